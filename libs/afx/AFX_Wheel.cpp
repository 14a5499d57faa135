/*
 * Turns wheel events into scroll displacements. The event handler converts the rotation to 120
 * units a notch, HandleWheel gathers the bars and the window's line and page sizes into one
 * request, and ComputeWheelScroll decides from that request alone. The window's own ScrollBy then
 * does the moving. A turn that is not handled is skipped, so that wx goes on looking for another
 * handler; a turn over a disabled bar counts as handled and ends here.
 */
#include "afx/AFX_Wheel.h"

#include <algorithm>
#include <cmath>

namespace afx {

namespace {

// a * b / c rounded half away from zero, as the system's MulDiv.
int WheelMulDiv(int a, int b, int c) {
  // The product is formed in double, so it cannot overflow an int; c must not be 0. For example 20
  // * 3 / 120 is 0.5 and gives 1, and -0.5 gives -1.
  return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

// Lines x line size, at most a page either way; a page a notch when lines
// is -1 (up for a turn away from the user).
int WheelAxisScroll(int delta, int lines, int line, int page) {
  if (lines == -1) return delta >= 1 ? -page : page;
  // The sign turns round because a turn away from the user is positive but scrolls towards the
  // start. With delta 120, 3 lines and a line size of 20 the step is -60; a page of 50 limits it
  // to -50.
  const long long step = static_cast<long long>(line) * WheelMulDiv(-delta, lines, 120);
  return static_cast<int>(std::clamp<long long>(step, -static_cast<long long>(page), page));
}

}  // namespace

WheelScroll_t ComputeWheelScroll(const WheelRequest_t& r) {
  WheelScroll_t scroll;
  if (r.shiftOrControl || (!r.verticalBar && !r.horizontalBar)) return scroll;
  scroll.handled = true;
  if (r.verticalBar) {
    // A disabled vertical bar still takes the turn: the horizontal bar is not tried in its place.
    if (r.verticalEnabled) scroll.dy = WheelAxisScroll(r.delta, r.lines, r.vertLine, r.vertPage);
  } else if (r.horizontalEnabled) {
    scroll.dx = WheelAxisScroll(r.delta, r.lines, r.horzLine, r.horzPage);
  }
  return scroll;
}

int ScrollCodeOf(const wxScrollEvent& event) {
  // The wx event types are variables set at run time, not constants, so they cannot be the cases
  // of a switch.
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_SCROLL_LINEUP) return 0;
  if (type == wxEVT_SCROLL_LINEDOWN) return 1;
  if (type == wxEVT_SCROLL_PAGEUP) return 2;
  if (type == wxEVT_SCROLL_PAGEDOWN) return 3;
  if (type == wxEVT_SCROLL_THUMBRELEASE) return 4;
  if (type == wxEVT_SCROLL_THUMBTRACK) return 5;
  if (type == wxEVT_SCROLL_TOP) return 6;
  if (type == wxEVT_SCROLL_BOTTOM) return 7;
  return 8;
}

int GetWheelScrollLines() {
  static const int lines = 3;
  return lines;
}

// The default constructor binds too, since such a window is created later through Create and does
// not pass through the other constructor.
WheelSupportWindow_t::WheelSupportWindow_t() { Bind(wxEVT_MOUSEWHEEL, &WheelSupportWindow_t::OnMouseWheel, this); }

WheelSupportWindow_t::WheelSupportWindow_t(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                           const wxSize& size, long style, const wxString& name)
    : wxWindow(parent, id, position, size, style, name) {
  Bind(wxEVT_MOUSEWHEEL, &WheelSupportWindow_t::OnMouseWheel, this);
}

WheelSupportWindow_t::Bars_t WheelSupportWindow_t::GetWheelBars() const {
  Bars_t bars;
  bars.vertical = HasFlag(wxVSCROLL);
  bars.verticalEnabled = bars.vertical && GetScrollRange(wxVERTICAL) > GetScrollThumb(wxVERTICAL);
  bars.horizontal = HasFlag(wxHSCROLL);
  bars.horizontalEnabled = bars.horizontal && GetScrollRange(wxHORIZONTAL) > GetScrollThumb(wxHORIZONTAL);
  return bars;
}

bool WheelSupportWindow_t::HandleWheel(int delta, bool shiftOrControl, const wxPoint& cursor) {
  const Bars_t bars = GetWheelBars();
  WheelRequest_t request;
  request.delta = delta;
  request.shiftOrControl = shiftOrControl;
  request.verticalBar = bars.vertical;
  request.verticalEnabled = bars.verticalEnabled;
  request.horizontalBar = bars.horizontal;
  request.horizontalEnabled = bars.horizontalEnabled;
  request.lines = GetWheelScrollLines();
  request.vertLine = GetVertLineSize();
  request.vertPage = GetVertPageSize();
  request.horzLine = GetHorzLineSize();
  request.horzPage = GetHorzPageSize();
  const WheelScroll_t scroll = ComputeWheelScroll(request);
  if (!scroll.handled) return false;
  if (ScrollBy(scroll.dx, scroll.dy, cursor)) Update();
  // True even when nothing moved, so a turn at the end of the range is not passed on.
  return true;
}

void WheelSupportWindow_t::OnMouseWheel(wxMouseEvent& event) {
  // Tilting the wheel is a message of its own on the system this mirrors.
  if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() <= 0) {
    event.Skip();
    return;
  }
  // The test above guarantees a positive divisor. A rotation of 30 on a wheel with 60 a notch
  // becomes 60, half a notch.
  const int delta = WheelMulDiv(event.GetWheelRotation(), 120, event.GetWheelDelta());
  if (!HandleWheel(delta, event.ShiftDown() || event.ControlDown(), event.GetPosition())) event.Skip();
}

}  // namespace afx
