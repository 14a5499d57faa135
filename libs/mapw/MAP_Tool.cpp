/*
 * Keeps the button and pointer state of a map tool and shows its cursor on the window given at
 * construction. Presses set the state, while moves correct it from their flags.
 */
#include "mapw/MAP_Tool.h"

#include <wx/event.h>
#include <wx/window.h>

#include "glo/GLO_Exception.h"

namespace map {

Tool_t::Tool_t(const wxCursor& cursor, bool handlesRightButtonUp, wxWindow* cursorWindow)
    : m_cursor(cursor), m_cursorWindow(cursorWindow), m_handlesRightButtonUp(handlesRightButtonUp) {
  if (!m_cursor.IsOk()) throw glo::Exception_t(__FILE__, __LINE__);
}

void Tool_t::Activate() {
  // GetCursor is virtual, so a deriving tool can show another cursor than the stored one.
  ShowCursor(GetCursor());
  m_active = true;
}

bool Tool_t::OnSetCursor(wxWindow& /*window*/, int /*hitTest*/, std::uint32_t /*message*/) {
  ShowCursor(GetCursor());
  return false;
}

void Tool_t::OnMouseMove(std::uint32_t flags, const gdi::Point_t& /*point*/) {
  const bool left = (flags & kMouseKeyLeft) != 0;
  const bool right = (flags & kMouseKeyRight) != 0;
  if (left != m_leftDown) m_leftDown = left;
  if (right != m_rightDown) m_rightDown = right;
}

void Tool_t::OnMouseLeave() {
  // A button still held when the pointer returns is picked up again from the next move's flags.
  m_leftDown = false;
  m_rightDown = false;
  m_mouseInside = false;
}

void Tool_t::OnUpdateCmdUI(wxUpdateUIEvent& command) { command.Enable(true); }

void Tool_t::OnMouseCaptureLost() {
  m_leftDown = false;
  m_rightDown = false;
}

void Tool_t::ShowCursor(const wxCursor& cursor) const {
  if (m_cursorWindow != nullptr) m_cursorWindow->SetCursor(cursor);
}

}  // namespace map
