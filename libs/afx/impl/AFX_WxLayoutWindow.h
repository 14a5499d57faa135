#pragma once
// A wx window as the anchoring sees it: children by their window (as map
// keys only, inside their own window), rectangles in its client coordinates.

#include <wx/window.h>

#include <algorithm>

#include "afx/AFX_Dialog.h"
#include "afx/AFX_ResizableWndBase.h"

namespace afx::impl {

class WxLayoutWindow_t : public LayoutWindowIntf_t {
 public:
  explicit WxLayoutWindow_t(wxWindow& window) : m_window(window) {}
  Size_t GetClientSize() const override {
    const wxSize s = m_window.GetClientSize();
    return {s.GetWidth(), s.GetHeight()};
  }
  Rect_t GetControlRect(ControlKey_t control) const override {
    return GetWindowRect(*reinterpret_cast<const wxWindow*>(control));
  }
  ControlKey_t FindControl(unsigned controlId) const override {
    return reinterpret_cast<ControlKey_t>(GetDlgItem(&m_window, static_cast<int>(controlId)));
  }
  bool IsResizable() const override { return (m_window.GetWindowStyleFlag() & wxRESIZE_BORDER) != 0 || !m_window.IsTopLevel(); }
  // A window smaller than its controls' margins places them inside out:
  // they come to no size, as the system's move makes them, since GTK
  // refuses a negative size (with a critical warning) and keeps the old.
  void MoveControls(const std::vector<ControlMove_t>& moves) override {
    m_window.Freeze();
    for (const auto& m : moves) {
      reinterpret_cast<wxWindow*>(m.control)
          ->SetSize(m.rect.left, m.rect.top, std::max(0, m.rect.right - m.rect.left),
                    std::max(0, m.rect.bottom - m.rect.top), wxSIZE_ALLOW_MINUS_ONE);
    }
    m_window.Thaw();
  }
  void UpdateControl(ControlKey_t control) override { reinterpret_cast<wxWindow*>(control)->Update(); }

 private:
  wxWindow& m_window;
};

}  // namespace afx::impl
