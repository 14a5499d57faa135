/*
 * A press records the start point, a move with the button held pans by the distance since the last
 * point, and the release pans the rest before the base tool handles it, since the base keeps the
 * button state tested here.
 */
#include "mapw/MAP_Hand.h"

#include "mapw/MAP_ToolCursors.h"
#include "mapw/MAP_Window.h"

namespace map {

Hand_t::Hand_t(Window_t& window)
    : Tool_t(LoadToolCursor(kOpenHandCursor), false, &window),
      m_window(window),
      m_openHand(LoadToolCursor(kOpenHandCursor)),
      m_closedHand(LoadToolCursor(kClosedHandCursor)) {}

bool Hand_t::OnSetCursor(wxWindow& /*window*/, int /*hitTest*/, std::uint32_t /*message*/) {
  ShowCursor(IsLButtonDown() ? m_closedHand : m_openHand);
  return true;
}

void Hand_t::OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive()) return;
  Tool_t::OnLButtonDown(flags, point);
  m_last = point;
  ShowCursor(m_closedHand);
}

void Hand_t::OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) {
  Tool_t::OnMouseMove(flags, point);
  if (IsLButtonDown()) PanTo(point);
}

void Hand_t::OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive() || !IsLButtonDown()) return;
  PanTo(point);
  ShowCursor(m_openHand);
  Tool_t::OnLButtonUp(flags, point);
}

void Hand_t::PanTo(const gdi::Point_t& point) {
  // The centre moves against the drag: with the centre at (400, 300), a move from (100, 100) to
  // (130, 90) centres the map point now at (370, 310).
  const float dx = point.x - m_last.x, dy = point.y - m_last.y;
  m_last = point;
  ProjectorIntf_t& projector = m_window.GetProjector();
  const gdi::Point_t c = projector.GetCenterPoint();
  m_window.GetScale().SetCenter(projector.ScreenToMap(gdi::Point_t(c.x - dx, c.y - dy)));
}

}  // namespace map
