/*
 * Walks the X event queue without removing anything, to tell a running redraw whether certain
 * input waits. The public functions choose a kind and call Scan, which counts the queued events
 * and lets XPeekIfEvent hand them one by one to ScanQueuedEvent. That passes each to LookAt, which
 * records the first match in a PeekScan_t shared through the callback's argument. The count must
 * be taken before the walk, because it is what ends it.
 */
#include "mapw/MAP_InputPeek.h"

#include <wx/utils.h>
#include <wx/window.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>

#include "mapw/MAP_VirtualKeys.h"

namespace map {

namespace {

// The leading fields of an XInput 2 device event as the X library hands it
// over in a generic event's cookie (the XI2 client structure
// XIDeviceEvent); only these are read.
struct PeekedDeviceEvent_t {
  // The cookie's data is read through a cast to this type, so the order and types of the fields
  // must stay those of XIDeviceEvent, including the ones no code here uses.
  int type;
  unsigned long serial;
  Bool send_event;
  Display* display;
  int extension;
  int evtype;
  Time time;
  int deviceid;
  int sourceid;
  // The button number for button events, the keycode for key events.
  int detail;
  Window root;
  Window event;
  Window child;
  double root_x;
  double root_y;
  double event_x;
  double event_y;
};

enum class PeekKind_t { kLeftDown, kLeftUp, kRightDown, kKeyDown, kAnyInput };

// The state of one walk: what is sought, how many queued events are still to be visited, and the
// first match. For kAnyInput the value stays 0 and only found counts.
struct PeekScan_t {
  PeekKind_t kind;
  int xiOpcode;
  wxRect screenArea;
  int remaining;
  bool found = false;
  std::uint32_t value = 0;
};

Display* XDisplayOfToolkit() {
  const wxDisplayInfo info = wxGetDisplayInfo();
  // On another backend the handle is no X Display, so it must not be cast to one.
  if (info.type != wxDisplayX11) return nullptr;
  return static_cast<Display*>(info.dpy);
}

int InputExtensionOpcode(Display* display) {
  int opcode = -1, firstEvent = 0, firstError = 0;
  // Without the extension the opcode is -1, which no generic event carries, so just core events
  // can match.
  if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError)) return -1;
  return opcode;
}

// X numbers the left button 1 and the right one 3. Buttons never match a wanted key press.
bool IsWantedButton(PeekKind_t kind, bool press, unsigned button) {
  switch (kind) {
    case PeekKind_t::kLeftDown: return press && button == 1;
    case PeekKind_t::kLeftUp: return !press && button == 1;
    case PeekKind_t::kRightDown: return press && button == 3;
    case PeekKind_t::kKeyDown: return false;
    case PeekKind_t::kAnyInput: return true;
  }
  return false;
}

// Pointer and key events of any window of the program, core or XInput 2.
bool IsInputEvent(const XEvent& event, int xiOpcode) {
  switch (event.type) {
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case KeyPress:
    case KeyRelease: return true;
    default: break;
  }
  if (event.type != GenericEvent || event.xcookie.extension != xiOpcode) return false;
  switch (event.xcookie.evtype) {
    case XI_ButtonPress:
    case XI_ButtonRelease:
    case XI_Motion:
    case XI_KeyPress:
    case XI_KeyRelease: return true;
    default: return false;
  }
}

void LookAt(Display* display, const XEvent& event, PeekScan_t& scan) {
  // The walk goes on to the end of the queue after a match; this keeps the first one.
  if (scan.found) return;
  if (scan.kind == PeekKind_t::kAnyInput) {
    scan.found = IsInputEvent(event, scan.xiOpcode);
    return;
  }
  // The area and the events' root coordinates are both in screen pixels. A client area at x 100
  // and 300 wide takes x from 100 to 399.
  const auto inside = [&scan](double x, double y) { return scan.screenArea.Contains(int(x), int(y)); };
  if (event.type == ButtonPress || event.type == ButtonRelease) {
    const XButtonEvent& b = event.xbutton;
    if (IsWantedButton(scan.kind, event.type == ButtonPress, b.button) && inside(b.x_root, b.y_root)) {
      scan.found = true;
      scan.value = static_cast<std::uint32_t>(b.time);
    }
    return;
  }
  if (event.type == KeyPress && scan.kind == PeekKind_t::kKeyDown) {
    // Group 0, level 0 gives the key's unshifted symbol, whatever modifiers are held. A key
    // without a virtual key leaves the scan open for a later press.
    const std::uint32_t vk = VirtualKeyOfKeySym(XkbKeycodeToKeysym(display, KeyCode(event.xkey.keycode), 0, 0));
    if (vk != 0) {
      scan.found = true;
      scan.value = vk;
    }
    return;
  }
  // The opcode must be compared before the cast, since other extensions send generic events with
  // data of their own layout.
  if (event.type != GenericEvent || event.xcookie.extension != scan.xiOpcode || event.xcookie.data == nullptr) return;
  const auto* d = static_cast<const PeekedDeviceEvent_t*>(event.xcookie.data);
  switch (event.xcookie.evtype) {
    case XI_ButtonPress:
    case XI_ButtonRelease:
      if (IsWantedButton(scan.kind, event.xcookie.evtype == XI_ButtonPress, unsigned(d->detail)) &&
          inside(d->root_x, d->root_y)) {
        scan.found = true;
        scan.value = static_cast<std::uint32_t>(d->time);
      }
      break;
    case XI_KeyPress:
      if (scan.kind == PeekKind_t::kKeyDown) {
        const std::uint32_t vk = VirtualKeyOfKeySym(XkbKeycodeToKeysym(display, KeyCode(d->detail), 0, 0));
        if (vk != 0) {
          scan.found = true;
          scan.value = vk;
        }
      }
      break;
    default: break;
  }
}

Bool ScanQueuedEvent(Display* display, XEvent* event, XPointer arg) {
  auto& scan = *reinterpret_cast<PeekScan_t*>(arg);
  LookAt(display, *event, scan);
  // Stop at the last event that was queued, so that the peek never waits
  // for more.
  return --scan.remaining <= 0 ? True : False;
}

glo::Optional_t<std::uint32_t> Scan(const wxWindow& window, PeekKind_t kind) {
  Display* display = XDisplayOfToolkit();
  if (display == nullptr) return {};
  // QueuedAfterReading neither blocks nor flushes the output buffer.
  if (XEventsQueued(display, QueuedAfterReading) <= 0) return {};
  static const int opcode = InputExtensionOpcode(display);
  // With three events queued, remaining goes 3, 2, 1, 0 and the predicate returns True on the
  // third.
  PeekScan_t scan{kind, opcode, wxRect(window.ClientToScreen(wxPoint(0, 0)), window.GetClientSize()),
                  XQLength(display)};
  if (scan.remaining <= 0) return {};
  XEvent last;
  // XPeekIfEvent blocks until its predicate returns True, so the queue must not be empty here. The
  // copy in last is not used; the result is in scan.
  XPeekIfEvent(display, &last, &ScanQueuedEvent, reinterpret_cast<XPointer>(&scan));
  if (!scan.found) return {};
  return scan.value;
}

}  // namespace

glo::Optional_t<std::uint32_t> PeekWaitingMouse(const wxWindow& window, RedrawWatchIntf_t::MouseMessage_t message) {
  switch (message) {
    case RedrawWatchIntf_t::kLeftButtonDown: return Scan(window, PeekKind_t::kLeftDown);
    case RedrawWatchIntf_t::kLeftButtonUp: return Scan(window, PeekKind_t::kLeftUp);
    case RedrawWatchIntf_t::kRightButtonDown: return Scan(window, PeekKind_t::kRightDown);
  }
  return {};
}

glo::Optional_t<std::uint32_t> PeekWaitingKeyDown(const wxWindow& window) { return Scan(window, PeekKind_t::kKeyDown); }

bool IsInputWaiting(const wxWindow& window) { return Scan(window, PeekKind_t::kAnyInput).IsSet(); }

}  // namespace map
