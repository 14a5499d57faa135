/*
 * Runs a left drag as a rubber band from press to release and turns its final rectangle into a new
 * map scale. The press creates the band if it lands on the map area, moves and overlay repaints
 * drag its free corner through MoveCorner, and the release clips it with ClipBandToMapArea and
 * chooses between a box zoom and a click. The band pointer is the state the handlers share: while
 * it is null, moves and left releases leave the scale alone. Release and loss of the mouse capture
 * drop the band before the base tool is told.
 */
#include "mapw/MAP_Zoomer.h"

#include <cfloat>
#include <cmath>

#include "glo/GLO_Exception.h"
#include "mapw/MAP_ToolCursors.h"
#include "mapw/MAP_Window.h"

namespace map {

namespace {

constexpr int kBandThickness = 2;
// A drag up to this size both ways is a click.
constexpr float kClickPixels = 10.0f;

}  // namespace

gdi::Rect_t ClipBandToMapArea(const std::array<float, 4>& m, const ProjectorIntf_t& projector) {
  glo::AutoPtr_t<mat::Polygon_t> area = projector.GetWorldRegion();
  glo::Assert(area.Get() != nullptr, __FILE__, __LINE__);
  // A band with no width or no height encloses no area to intersect, so it is returned as it is,
  // judged by its first corner alone. That is how a plain click gets through.
  if ((m[2] <= FLT_EPSILON || m[3] <= FLT_EPSILON) && area->Contains(mat::PointF_t{m[0], m[1]})) {
    return gdi::Rect_t(m[0], m[1], m[2], m[3]);
  }
  mat::Polygon_t inside = *area & mat::Polygon_t(mat::RectF_t{m[0], m[1], m[2], m[3]});
  const mat::RectF_t& b = inside.GetBounds();
  return gdi::Rect_t(b.x, b.y, b.width, b.height);
}

Zoomer_t::Zoomer_t(Window_t& window) : Tool_t(LoadToolCursor(kZoomCursor), false, &window), m_window(window) {}

Zoomer_t::~Zoomer_t() = default;

void Zoomer_t::OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive()) return;
  Tool_t::OnLButtonDown(flags, point);
  glo::AutoPtr_t<mat::Polygon_t> area = m_window.GetProjector().GetWorldRegion();
  glo::Assert(area.Get() != nullptr, __FILE__, __LINE__);
  if (!area->Contains(mat::PointF_t{point.x, point.y})) return;
  // Dropped first because make_unique would otherwise build the new band while the old one still
  // exists.
  m_band.reset();
  m_band = std::make_unique<afx::Marquee_t>(wxRealPoint(point.x, point.y), m_window, kBandThickness, true);
}

gdi::Point_t Zoomer_t::SnapScreenPoint(const gdi::Point_t& point) const {
  const ProjectorIntf_t& projector = m_window.GetProjector();
  return projector.MapToScreen(projector.ScreenToMap(point));
}

void Zoomer_t::MoveCorner(const gdi::Point_t& point) {
  const gdi::Point_t snapped = SnapScreenPoint(point);
  // The band's corners are whole pixels, as the screen has them: a map
  // position's screen point is a hair off the pixel it came from, and a
  // drag of exactly ten pixels must stay a click.
  const wxRealPoint corner = m_band->ClampPoint(wxRealPoint(std::round(snapped.x), std::round(snapped.y)));
  if (float(corner.x) == m_band->cornerX && float(corner.y) == m_band->cornerY) return;
  // Drawing at the old corner takes the band off the screen, so it must come before the corner
  // changes.
  m_band->Draw();
  m_band->cornerX = float(corner.x);
  m_band->cornerY = float(corner.y);
  m_band->Draw();
}

void Zoomer_t::OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) {
  Tool_t::OnMouseMove(flags, point);
  if (IsLButtonDown() && m_band != nullptr) MoveCorner(point);
}

void Zoomer_t::DrawOverlay(const gdi::Point_t& point) {
  // The overlay keeps the band across repaints: it only follows the
  // pointer here.
  if (IsLButtonDown() && m_band != nullptr) MoveCorner(point);
}

void Zoomer_t::OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive()) return;
  if (m_band == nullptr) {
    Tool_t::OnLButtonUp(flags, point);
    return;
  }
  ProjectorIntf_t& projector = m_window.GetProjector();
  const gdi::Rect_t r = ClipBandToMapArea(m_band->GetRect(), projector);
  try {
    // The zero rectangle means that the band missed the map, so the scale stays.
    if (!(r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0)) {
      // The size is taken after clipping: a 50-pixel drag with 5 pixels on the map counts as a
      // click, while 11 by 0 pixels is a box.
      if (r.width > kClickPixels || r.height > kClickPixels) {
        m_window.GetScale().ZoomToMapBox(projector.ScreenRectToMapBox(r));
      } else {
        m_window.GetScale().SetCenter(projector.ScreenToMap(point));
        if ((flags & kMouseKeyControl) == 0) m_window.GetScale().ZoomIn();
      }
    }
  } catch (...) {
    // A failed zoom must not leave the operation pending, so the band and the base tool's button
    // state are cleared here too.
    m_band.reset();
    Tool_t::OnLButtonUp(flags, point);
    throw;
  }
  m_band.reset();
  Tool_t::OnLButtonUp(flags, point);
}

void Zoomer_t::OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive()) return;
  Tool_t::OnRButtonUp(flags, point);
  m_window.ZoomOut();
}

void Zoomer_t::OnMouseCaptureLost() {
  m_band.reset();
  Tool_t::OnMouseCaptureLost();
}

}  // namespace map
