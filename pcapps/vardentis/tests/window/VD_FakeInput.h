#pragma once
// The test's own connection to the X server presses keys and buttons as a
// user would, through the XTEST extension. Xlib is reached through its
// symbols in the process, as GTK is: its header's macros would meet other
// files of the unity batch.

#include <dlfcn.h>
#include <wx/gdicmn.h>
#include <wx/utils.h>

#include "afx/AFX_ListCtrl.h"

namespace vdapptest {

class FakeInput_t {
 public:
  // Key symbols the tests press.
  enum : unsigned long { kShiftKey = 0xFFE1, kDeleteKey = 0xFFFF };

  FakeInput_t() {
    m_openDisplay = reinterpret_cast<OpenDisplay_t>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    m_closeDisplay = reinterpret_cast<CloseDisplay_t>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    m_sync = reinterpret_cast<Sync_t>(dlsym(RTLD_DEFAULT, "XSync"));
    m_keycode = reinterpret_cast<Keycode_t>(dlsym(RTLD_DEFAULT, "XKeysymToKeycode"));
    m_library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (m_library != nullptr) {
      m_button = reinterpret_cast<Button_t>(dlsym(m_library, "XTestFakeButtonEvent"));
      m_motion = reinterpret_cast<Motion_t>(dlsym(m_library, "XTestFakeMotionEvent"));
      m_key = reinterpret_cast<Key_t>(dlsym(m_library, "XTestFakeKeyEvent"));
    }
    if (m_openDisplay != nullptr) m_display = m_openDisplay(nullptr);
  }
  ~FakeInput_t() {
    if (m_display != nullptr) m_closeDisplay(m_display);
    if (m_library != nullptr) dlclose(m_library);
  }
  FakeInput_t(const FakeInput_t&) = delete;
  FakeInput_t& operator=(const FakeInput_t&) = delete;

  bool IsReady() const {
    return m_display != nullptr && m_closeDisplay != nullptr && m_sync != nullptr && m_keycode != nullptr &&
           m_button != nullptr && m_motion != nullptr && m_key != nullptr;
  }
  // A click of the left button (button 3: the right one), with Shift held
  // when asked.
  void Click(const wxPoint& screen, bool shift = false, unsigned button = 1) {
    if (shift) Press(kShiftKey, true);
    m_motion(m_display, -1, screen.x, screen.y, 0);
    m_button(m_display, button, 1, 0);
    m_sync(m_display, 0);
    wxMilliSleep(20);  // released a little later, as a hand's is
    m_button(m_display, button, 0, 0);
    m_sync(m_display, 0);
    if (shift) Press(kShiftKey, false);
  }
  // A lower-case letter (its key symbol is its code).
  void Type(char letter) { Stroke(static_cast<unsigned long>(letter)); }
  // A key pressed and released.
  void Stroke(unsigned long keysym) {
    Press(keysym, true);
    Press(keysym, false);
  }

 private:
  void Press(unsigned long keysym, bool down) {
    m_key(m_display, m_keycode(m_display, keysym), down ? 1 : 0, 0);
    m_sync(m_display, 0);
  }
  using OpenDisplay_t = void* (*)(const char*);
  using CloseDisplay_t = int (*)(void*);
  using Sync_t = int (*)(void*, int);
  using Keycode_t = unsigned char (*)(void*, unsigned long);
  using Button_t = int (*)(void*, unsigned, int, unsigned long);
  using Motion_t = int (*)(void*, int, int, int, unsigned long);
  using Key_t = int (*)(void*, unsigned, int, unsigned long);
  OpenDisplay_t m_openDisplay = nullptr;
  CloseDisplay_t m_closeDisplay = nullptr;
  Sync_t m_sync = nullptr;
  Keycode_t m_keycode = nullptr;
  void* m_library = nullptr;
  void* m_display = nullptr;
  Button_t m_button = nullptr;
  Motion_t m_motion = nullptr;
  Key_t m_key = nullptr;
};

// The screen point of a row of a report list, 30 pixels into the row, as
// GTK lays it out; false when GTK's functions are not in the process.
inline bool GetRowScreenPoint(afx::ListCtrlBase_t& list, int row, wxPoint& point) {
  using CellArea_t = void (*)(void*, void*, void*, int*);
  using ToWidget_t = void (*)(void*, int, int, int*, int*);
  using NewPath_t = void* (*)(int, ...);
  using FreePath_t = void (*)(void*);
  auto cellArea = reinterpret_cast<CellArea_t>(dlsym(RTLD_DEFAULT, "gtk_tree_view_get_cell_area"));
  auto toWidget = reinterpret_cast<ToWidget_t>(dlsym(RTLD_DEFAULT, "gtk_tree_view_convert_bin_window_to_widget_coords"));
  auto newPath = reinterpret_cast<NewPath_t>(dlsym(RTLD_DEFAULT, "gtk_tree_path_new_from_indices"));
  auto freePath = reinterpret_cast<FreePath_t>(dlsym(RTLD_DEFAULT, "gtk_tree_path_free"));
  if (cellArea == nullptr || toWidget == nullptr || newPath == nullptr || freePath == nullptr) return false;
  void* view = list.GtkGetTreeView();
  void* path = newPath(row, -1);
  int area[4] = {0, 0, 0, 0};  // x, y, width, height in the rows' window
  cellArea(view, path, nullptr, area);
  freePath(path);
  int x = 0;
  int y = 0;
  toWidget(view, 30, area[1] + area[3] / 2, &x, &y);
  point = list.ClientToScreen(wxPoint(x, y));
  return true;
}

}  // namespace vdapptest
