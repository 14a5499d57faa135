#pragma once
// A test's own connection to the X server that moves the pointer through
// the server's XTEST extension, as a hand would: the motion arrives in the
// program's queue like real input, which the program has not taken yet
// when the call returns.

#include <X11/Xlib.h>
#include <dlfcn.h>
// Xlib's short macros would rename what the files after this one in a
// unity batch declare by those names (devsim's directions, the test
// server's replies).
#undef None
#undef Status

#include <wx/gdicmn.h>

namespace vdwx {

class PointerMover_t {
 public:
  PointerMover_t() {
    m_library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    m_display = XOpenDisplay(nullptr);
    if (m_library != nullptr) m_motion = reinterpret_cast<Motion_t>(dlsym(m_library, "XTestFakeMotionEvent"));
  }
  ~PointerMover_t() {
    if (m_display != nullptr) XCloseDisplay(m_display);
    if (m_library != nullptr) dlclose(m_library);
  }
  PointerMover_t(const PointerMover_t&) = delete;
  PointerMover_t& operator=(const PointerMover_t&) = delete;

  bool IsReady() const { return m_display != nullptr && m_motion != nullptr; }
  void MoveTo(const wxPoint& screen) {
    m_motion(m_display, -1, screen.x, screen.y, 0);
    XSync(m_display, False);
  }

 private:
  using Motion_t = int (*)(Display*, int, int, int, unsigned long);
  void* m_library = nullptr;
  Display* m_display = nullptr;
  Motion_t m_motion = nullptr;
};

}  // namespace vdwx

// Xlib's None and Status would rename what later files of a unity batch
// declare (devsim's Dir::None, the test server's Reply_t::Status).
#undef None
#undef Status
