/*
 * Projects an unturned map, where a box stays an upright rectangle and clipping is a rectangle
 * intersection. Update turns the scale, centre and screen into the map edges of the view, hands
 * them to the linear converter and then takes the visible box back through it. The scale getters
 * and the projections read that converter, so they depend on Update having run.
 */
#include "map/geometry/MAP_CosProjector.h"

#include <cmath>

#include "map/geometry/impl/MAP_PolygonBridge.h"

namespace map {

CosProjector_t::CosProjector_t(const double& scale, const geo::Position_t& centre, const gdi::Rect_t& screen,
                               const double& referenceLatitude)
    : ConvertingProjector_t(LinearConverter_t(), scale, centre, screen, referenceLatitude) {
  Update();
}

void CosProjector_t::Update() {
  RequireFiniteScale(m_scale);
  RequireFiniteRect(m_screen);
  const double halfHeight = m_screen.height * m_scale * 0.5;
  // At 60 degrees, scale 1000 and width 800, the half width is 1000 / 0.5 * 800 * 0.5 = 800000
  // semicircles.
  const double halfWidth = m_scale / std::cos(m_referenceLatitude) * m_screen.width * 0.5;
  const double longitude = m_centre.GetLongitude();
  const double latitude = m_centre.GetLatitude();
  // The edges are doubles and may pass 180 degrees; wrapping them here could put east below west.
  m_converter = LinearConverter_t(longitude + halfWidth, latitude + halfHeight, longitude - halfWidth,
                                  latitude - halfHeight, m_screen);
  SetVisibleBox(ScreenRectToBox(m_screen));
}

double CosProjector_t::GetScale() const {
  const double sy = m_converter.GetSy();
  // Screen y falls as latitude rises, so the sign is turned: an sy of -0.001 gives a scale of
  // 1000.
  return sy == 0.0 ? 0.0 : -1.0 / sy;
}

double CosProjector_t::GetLongitudeScale() const {
  const double sx = m_converter.GetSx();
  return sx == 0.0 ? 0.0 : 1.0 / sx;
}

void CosProjector_t::SetView(const ProjectorView_t& view) {
  // The view's rotation is not taken over, as this projector does not turn.
  Apply([&](CosProjector_t& p) {
    p.m_scale = view.scale;
    p.m_centre = view.centre;
  });
}

glo::SmartPtr_t<geo::Region_t> CosProjector_t::GetVisibleRegion() const {
  return glo::SmartPtr_t<geo::Region_t>(new geo::Region_t(m_visibleBox));
}

geo::Box_t CosProjector_t::ScreenRectToBox(const gdi::Rect_t& rect) const {
  // The top right corner is the north-east one and the bottom left the south-west one only because
  // the map is upright.
  return geo::Box_t(ScreenToMap({rect.x + rect.width, rect.y}), ScreenToMap({rect.x, rect.y + rect.height}));
}

GenericMapBox_t CosProjector_t::ScreenRectToMapBox(const gdi::Rect_t& rect) const {
  return GenericMapBox_t(ScreenRectToBox(rect));
}

glo::AutoPtr_t<mat::Polygon_t> CosProjector_t::GetWorldRegion() const {
  // The seam is the west edge of the drawn world, and the longitude one below it the east edge.
  const gdi::Point_t q = MapToScreen(geo::Position_t(geo::kMaxLatitude, m_seam));
  const gdi::Point_t p = MapToScreen(geo::Position_t(geo::kMinLatitude, impl::WrapAddLongitude(m_seam, -1)));
  gdi::Rect_t shown;
  gdi::Rect_t::Intersect(gdi::Rect_t(q.x, q.y, p.x - q.x, p.y - q.y), m_screen, shown);
  return glo::AutoPtr_t<mat::Polygon_t>(new mat::Polygon_t(impl::ToPolygonRect(shown)));
}

glo::AutoPtr_t<mat::Polygon_t> CosProjector_t::ProjectBox(const geo::Box_t& box) const {
  glo::AutoPtr_t<mat::Polygon_t> area(new mat::Polygon_t);
  auto addShown = [&](const gdi::Rect_t& rect) {
    gdi::Rect_t shown;
    if (gdi::Rect_t::Intersect(rect, m_screen, shown)) impl::UniteInto(*area, mat::Polygon_t(impl::ToPolygonRect(shown)));
  };
  if (const auto edges = impl::UnsplitEdges(box, m_seam)) {
    const gdi::Point_t a = m_converter.MapToScreen(box.GetNorth(), edges->east);
    const gdi::Point_t b = m_converter.MapToScreen(box.GetSouth(), edges->west);
    addShown(gdi::Rect_t(b.x, a.y, a.x - b.x, b.y - a.y));
    return area;
  }
  const impl::SeamSplit_t split(m_converter, m_centre.GetLongitude(), box.GetCenter().GetLongitude());
  // A box cut by the seam is projected once with moved edges. Taking the shift off places one
  // piece and adding the world's x the other, each cut to the screen by itself.
  const gdi::Point_t a = m_converter.MapToScreen(box.GetNorth(), split.Move(box.GetEast()));
  const gdi::Point_t b = m_converter.MapToScreen(box.GetSouth(), split.Move(box.GetWest()));
  const float width = a.x - b.x;
  const float height = b.y - a.y;
  const float x = b.x - split.GetShift().x;
  addShown(gdi::Rect_t(x, a.y, width, height));
  addShown(gdi::Rect_t(x + split.GetWorld().x, a.y, width, height));
  return area;
}

gdi::Size_t CosProjector_t::ExtentToPixelSize(const Extent_t& extent) const {
  const gdi::Point_t size = m_converter.ExtentToPixelOffset(extent);
  return {size.x, size.y};
}

bool CosProjector_t::IsVisible(const geo::Position_t& position) const {
  // Points on the edges count as visible. The longitude test is left to the box, since a plain
  // comparison fails where the view crosses 180 degrees.
  return !m_visibleBox.IsEmpty() && position.GetLatitude() >= m_visibleBox.GetSouth() &&
         position.GetLatitude() <= m_visibleBox.GetNorth() && m_visibleBox.ContainsLongitude(position.GetLongitude());
}

}  // namespace map
