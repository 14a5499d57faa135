/*
 * Turns mouse events into markers on the profile curve or, in zoom mode, into a click or a dragged
 * distance range. The drag and click points are kept in pixels and become data values only when
 * the Get...Value methods are called. They are therefore stored before the listener is told, and
 * it should read them during the callback, because later mouse events and ValidateMarkers clear
 * them.
 */
#include <algorithm>
#include <cmath>

#include "glo/GLO_Exception.h"
#include "plt/PLT_Selector.h"

namespace plt {

VerticalProfileSelector_t::VerticalProfileSelector_t(const SelectorSettings_t& settings,
                                                     const ProjectorIntf_t* projector, const DataSeries_t* x,
                                                     const DataSeries_t* y, const gdi::Rect_t* plotArea,
                                                     ProfileListenerIntf_t* listener)
    : BasicSelector_t(settings, projector, x, y, plotArea), m_listener(listener) {}

// With a plot at x = 10 and 100 wide, the hit area starts at 5 and is 110 wide, so the ends of the
// curve are easier to reach.
bool VerticalProfileSelector_t::IsInHitArea(const gdi::Point_t& point) const {
  const gdi::Rect_t& a = *m_plotArea;
  return gdi::Rect_t::Contains(gdi::Rect_t(a.x - 5, a.y - 3, a.width + 10, a.height + 6), point);
}

// Brings a point from the margin of the hit area back onto the plot: with a left edge at 10, x = 7
// becomes 10. The height stays as it is.
gdi::Point_t VerticalProfileSelector_t::Clamp(const gdi::Point_t& point) const {
  return {std::clamp(point.x, m_plotArea->x, m_plotArea->Right()), point.y};
}

// The caller passes its own line number, so a failed assertion names the place of the call.
BasicSelector_t::Marker_t& VerticalProfileSelector_t::ModeMarker(unsigned line) {
  glo::Assert(m_mode == kMarkerAMode || m_mode == kMarkerBMode, __FILE__, line);
  return m_mode == kMarkerAMode ? m_markerA : m_markerB;
}

// A marker holds the pair as InterpolateAtPoint gives it, without the FromDisplay step that
// ValueAt adds. Moving or releasing outside the hit area removes the marker of the current mode.
void VerticalProfileSelector_t::PlaceMarker(const gdi::Point_t& point, bool inside) {
  Marker_t& marker = ModeMarker(__LINE__);
  if (inside) marker = m_projectorA->InterpolateAtPoint(point);
  else marker.Reset();
}

void VerticalProfileSelector_t::ResetPoints() {
  m_dragStart.Reset();
  m_click.Reset();
  m_dragEnd.Reset();
}

void VerticalProfileSelector_t::OnLButtonDown(const gdi::Point_t& point) {
  glo::Assert(m_mode >= kMarkerAMode && m_mode <= kZoomMode, __FILE__, __LINE__);
  const bool inside = IsInHitArea(point);
  ResetPoints();
  if (m_mode == kZoomMode && inside) m_dragStart = Clamp(point);
}

void VerticalProfileSelector_t::OnMouseMove(const gdi::Point_t& point, std::uint32_t flags) {
  glo::Assert(m_mode >= kMarkerAMode && m_mode <= kZoomMode, __FILE__, __LINE__);
  const bool inside = IsInHitArea(point);
  // A move without the left button ends a drag whose release was not seen here.
  if ((flags & kLeftButtonFlag) == 0) {
    ResetPoints();
    return;
  }
  m_click.Reset();
  if (m_mode != kZoomMode) {
    // The marker follows the mouse along the curve.
    PlaceMarker(point, inside);
    return;
  }
  // The distance must exceed 9 pixels: from a start at 100, x = 109 is no range yet and 110 is.
  // Moving back towards the start or out of the hit area takes the range away again.
  if (inside && m_dragStart.IsSet() && std::fabs(m_dragStart.Get().x - point.x) > 9) m_dragEnd = Clamp(point);
  else m_dragEnd.Reset();
}

void VerticalProfileSelector_t::OnLButtonUp(const gdi::Point_t& point) {
  glo::Assert(m_mode >= kMarkerAMode && m_mode <= kZoomMode, __FILE__, __LINE__);
  const bool inside = IsInHitArea(point);
  m_click.Reset();
  if (m_mode != kZoomMode) {
    PlaceMarker(point, inside);
    return;
  }
  if (!inside) return;
  // m_dragEnd is set only if the last move was far enough from the start, so its presence tells a
  // range from a click.
  if (m_dragStart.IsSet() && m_dragEnd.IsSet()) {
    m_dragEnd = Clamp(point);
    if (m_listener != nullptr) m_listener->OnZoomRange();
    return;
  }
  // A drag too short to be a range is a click.
  m_dragStart.Reset();
  m_dragEnd.Reset();
  m_click = Clamp(point);
  if (m_listener != nullptr) m_listener->OnZoomIn();
}

void VerticalProfileSelector_t::OnRButtonUp(const gdi::Point_t& point) {
  if (m_mode != kZoomMode) return;
  m_dragStart.Reset();
  m_dragEnd.Reset();
  if (!IsInHitArea(point)) {
    m_click.Reset();
    return;
  }
  m_click = Clamp(point);
  if (m_listener != nullptr) m_listener->OnZoomOut();
}

void VerticalProfileSelector_t::DrawOverlay(gdi::RenderIntf_t& renderer) {
  if (!m_dragStart.IsSet() || !m_dragEnd.IsSet()) return;
  // A drag may run to the left: from 200 to 150 the band starts at 150 and is 50 wide.
  const float left = std::min(m_dragStart.Get().x, m_dragEnd.Get().x);
  const float right = std::max(m_dragStart.Get().x, m_dragEnd.Get().x);
  const gdi::Rect_t band(left, m_plotArea->y, right - left, m_plotArea->height + 1);
  renderer.SetSolidBrush(gdi::Color_t(0xFFFFFFFFu, 70));
  renderer.SetSolidPen(gdi::Color_t(0xFF000000u, 100), 3.0f);
  renderer.FillRectangle(band);
  renderer.DrawRectangle(band);
}

// Asking for a point that is not set fails the assertion with the getter's line.
DataPair_t VerticalProfileSelector_t::ValueAt(const glo::Optional_t<gdi::Point_t>& point, unsigned line) const {
  glo::Assert(point.IsSet(), __FILE__, line);
  const DataPair_t v = m_projectorA->InterpolateAtPoint(point.Get());
  return {m_xA->FromDisplay(v.first), m_yA->FromDisplay(v.second)};
}

DataPair_t VerticalProfileSelector_t::GetDragStartValue() const { return ValueAt(m_dragStart, __LINE__); }
DataPair_t VerticalProfileSelector_t::GetClickValue() const { return ValueAt(m_click, __LINE__); }
DataPair_t VerticalProfileSelector_t::GetDragEndValue() const { return ValueAt(m_dragEnd, __LINE__); }

DataPair_t VerticalProfileSelector_t::GetDataCentre() const {
  return {m_xA->FromDisplay((m_xA->GetMin() + m_xA->GetMax()) / 2),
          m_yA->FromDisplay((m_yA->GetMin() + m_yA->GetMax()) / 2)};
}

void VerticalProfileSelector_t::ValidateMarkers() {
  for (Marker_t* marker : {&m_markerA, &m_markerB}) {
    if (!marker->IsSet()) continue;
    const double x = marker->Get().first;
    // Emptiness is tested before the range is read. A marker still within the new distances keeps
    // its distance and gets the new curve's height; one beyond them is dropped.
    if (!m_xA->IsEmpty() && m_xA->GetMin() <= x && x <= m_xA->GetMax()) *marker = m_projectorA->Interpolate(x);
    else marker->Reset();
  }
  // The pixel points belong to the picture before the change, so they are dropped as well.
  ResetPoints();
}

}  // namespace plt
