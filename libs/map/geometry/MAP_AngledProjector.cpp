/*
 * Projects boxes and the whole world as turned screen rectangles cut to the screen, and leaves the
 * point arithmetic to the angled converter. Update rebuilds the converter and the visible box from
 * the scale, centre, rotation and screen, and drops the cached region. ProjectBox and
 * GetWorldRegion build a turned box from projected corners and pass it through ClipToScreen.
 */
#include "map/geometry/MAP_AngledProjector.h"

#include <algorithm>
#include <cmath>

#include "glo/GLO_Exception.h"
#include "map/geometry/impl/MAP_PolygonBridge.h"

namespace map {

// The base gets a placeholder converter, since m_rotation is set only after the base is built;
// Update then makes the real one.
AngledProjector_t::AngledProjector_t(const double& rotation, const double& scale, const geo::Position_t& centre,
                                     const gdi::Rect_t& screen, const double& referenceLatitude)
    : ConvertingProjector_t(AngledConverter_t(0.0, gdi::Rect_t(), DoublePoint_t(), 0.0, 0.0), scale, centre, screen,
                            referenceLatitude),
      m_rotation(rotation) {
  Update();
}

void AngledProjector_t::Update() {
  RequireFiniteScale(m_scale);
  // At a reference latitude of 60 degrees the cosine is 0.5, so a pixel spans twice as many
  // semicircles of longitude as of latitude.
  const double longitudeScale = m_scale / std::cos(m_referenceLatitude);
  m_converter = AngledConverter_t(m_rotation, m_screen, DoublePoint_t(m_centre), m_scale, longitudeScale);
  SetVisibleBox(m_converter.GetVisibleBox());
  // IsVisible would otherwise keep answering for the old view.
  m_visibleRegion = nullptr;
}

void AngledProjector_t::SetRotation(double degrees) {
  Apply([&](AngledProjector_t& p) { p.m_rotation = degrees; });
}

void AngledProjector_t::SetView(const ProjectorView_t& view) {
  Apply([&](AngledProjector_t& p) {
    p.m_scale = view.scale;
    p.m_centre = view.centre;
    p.m_rotation = view.rotation;
  });
}

// Takes the box by value because the trim changes it, while ProjectBox goes on to move and clip
// its own box again.
mat::Polygon_t AngledProjector_t::ClipToScreen(GenericScreenBox_t box) const {
  GenericScreenBox_t screenBox(m_screen);
  const mat::Polygon_t screenPolygon(impl::ToPolygonRect(m_screen));
  if (!box.Intersects(screenBox)) return mat::Polygon_t();
  if (box.ContainsBox(screenBox)) return screenPolygon;
  const gdi::Point_t screenCorners[4] = {screenBox.GetTop(), screenBox.GetRight(), screenBox.GetBottom(),
                                         screenBox.GetLeft()};
  if (std::any_of(std::begin(screenCorners), std::end(screenCorners),
                  [&](const gdi::Point_t& p) { return box.ContainsPoint(p); })) {
    // Shrink the box to the screen's extent first, in the box's own frame,
    // so the polygon clip never works on far-away corners.
    const gdi::Point_t centre = box.GetCenter();
    const double angle = box.GetAngle();
    // Turning both back by the box's angle makes the box upright, so its overhang can be measured
    // along its own sides.
    box.Rotate(centre, -angle);
    screenBox.Rotate(centre, -angle);
    // Screen y grows downwards: a box top at -5000 and a screen top at 0 give 5000 to cut. A side
    // that does not overhang gives 0, so the box never grows.
    const float top = std::max(0.0f, screenBox.GetTop().y - box.GetTop().y);
    const float bottom = std::max(0.0f, box.GetBottom().y - screenBox.GetBottom().y);
    const float right = std::max(0.0f, box.GetRight().x - screenBox.GetRight().x);
    const float left = std::max(0.0f, screenBox.GetLeft().x - box.GetLeft().x);
    gdi::Rect_t trimmed = box.GetBoundingRect();
    trimmed.x += left;
    trimmed.y += top;
    trimmed.width -= left + right;
    trimmed.height -= top + bottom;
    box = GenericScreenBox_t(trimmed);
    // The pivot is the centre from before the trim; turning about the trimmed box's own centre
    // would displace it.
    box.Rotate(centre, angle);
  }
  return box.ToPolygon() & screenPolygon;
}

glo::AutoPtr_t<mat::Polygon_t> AngledProjector_t::GetWorldRegion() const {
  // The longitude one step below the seam is the far end of the band; the seam itself would give a
  // strip of no width.
  const std::int32_t east = impl::WrapAddLongitude(m_seam, -1);
  const GenericScreenBox_t world(m_converter.MapToScreen(geo::kMaxLatitude, east),
                                 m_converter.MapToScreen(geo::kMaxLatitude, m_seam),
                                 m_converter.MapToScreen(geo::kMinLatitude, m_seam),
                                 m_converter.MapToScreen(geo::kMinLatitude, east), m_rotation);
  return glo::AutoPtr_t<mat::Polygon_t>(new mat::Polygon_t(ClipToScreen(world)));
}

GenericMapBox_t AngledProjector_t::ScreenRectToMapBox(const gdi::Rect_t& rect) const {
  const float right = rect.x + rect.width;
  const float bottom = rect.y + rect.height;
  const geo::Box_t box = ScreenRectToBox(rect);
  // An east edge below the west one means the box crosses 180 degrees, for example from 170 to
  // -170.
  const bool wrapped = !box.IsEmpty() && box.GetEast() < box.GetWest();
  return GenericMapBox_t(DoublePoint_t(ScreenToMap({rect.x, rect.y})), DoublePoint_t(ScreenToMap({right, rect.y})),
                         DoublePoint_t(ScreenToMap({right, bottom})), DoublePoint_t(ScreenToMap({rect.x, bottom})),
                         m_rotation, wrapped);
}

glo::AutoPtr_t<mat::Polygon_t> AngledProjector_t::ProjectBox(const geo::Box_t& box) const {
  const std::int32_t north = box.GetNorth();
  const std::int32_t south = box.GetSouth();
  const auto edges = impl::UnsplitEdges(box, m_seam);
  const bool split = !edges;
  std::int32_t east = split ? box.GetEast() : edges->east;
  std::int32_t west = split ? box.GetWest() : edges->west;
  const impl::SeamSplit_t seamSplit(m_converter, m_centre.GetLongitude(),
                                    split ? box.GetCenter().GetLongitude() : m_centre.GetLongitude());
  if (split) {
    east = seamSplit.Move(east);
    west = seamSplit.Move(west);
  }
  GenericScreenBox_t shape(m_converter.MapToScreen(north, west), m_converter.MapToScreen(north, east),
                           m_converter.MapToScreen(south, east), m_converter.MapToScreen(south, west), m_rotation);
  if (!split) return glo::AutoPtr_t<mat::Polygon_t>(new mat::Polygon_t(ClipToScreen(shape)));
  const gdi::Point_t& shift = seamSplit.GetShift();
  // The edges were projected after Move, so the shift is taken off again; the second copy lies one
  // world vector further on, and the two clipped pieces are united.
  shape.Translate({-shift.x, -shift.y});
  glo::AutoPtr_t<mat::Polygon_t> area(new mat::Polygon_t(ClipToScreen(shape)));
  shape.Translate(seamSplit.GetWorld());
  impl::UniteInto(*area, ClipToScreen(shape));
  return area;
}

// Asks the turned outline and not the visible box, which in a turned view can also take in ground
// beyond the screen.
bool AngledProjector_t::IsVisible(const geo::Position_t& position) const {
  if (!m_visibleRegion) m_visibleRegion = m_converter.GetVisibleRegion();
  glo::Assert(static_cast<bool>(m_visibleRegion), __FILE__, __LINE__);
  return m_visibleRegion->Contains(position);
}

}  // namespace map
