#pragma once
// The input that waits for a map window while it redraws, looked at
// without taking it off the queue, so that the window handles it as usual
// once the redraw gave way.
//
// The window system is X: everything the server has sent is read into the
// X connection's queue without blocking and looked at in order; pointer
// events (core or XInput 2, which GTK asks for) count for the window when
// they happen inside its client area on the screen, key presses when the
// window has the focus. Input the toolkit had already taken from X before
// the redraw began has been dispatched or is about to be, and is not seen.
// Without an X display nothing is found.

#include <cstdint>

#include "glo/GLO_Optional.h"
#include "map/maps/MAP_RedrawAbort.h"

class wxWindow;

namespace map {

// The server time (milliseconds) of the first waiting mouse event of that
// kind over the window.
glo::Optional_t<std::uint32_t> PeekWaitingMouse(const wxWindow& window, RedrawWatchIntf_t::MouseMessage_t message);
// The virtual key of the first waiting key press (the caller checks the
// focus).
glo::Optional_t<std::uint32_t> PeekWaitingKeyDown(const wxWindow& window);
// Whether any pointer or key event waits for the program, whichever of its
// windows it is for.
bool IsInputWaiting(const wxWindow& window);

}  // namespace map
