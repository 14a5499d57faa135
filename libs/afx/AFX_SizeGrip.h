#pragma once
// The sizing grip in the bottom-right corner of a resizable dialog. GTK
// windows have no grip of their own (the window manager's border resizes
// them), so this is a small drawn corner that dialogs create and keep in
// place from their size handling; resizing itself stays with the window
// manager.

#include <wx/window.h>

#include "afx/AFX_ResizableWndBase.h"

namespace afx {

class SizeGrip_t : public wxWindow {
 public:
  SizeGrip_t() = default;
  // Creates the grip as a child of the dialog (which must exist) and places it.
  void Create(wxWindow* parent);
  // Puts the grip back into the parent's bottom-right corner; without a
  // parent this is an internal error.
  void Reposition();
  // The grip's rectangle in the parent's client coordinates.
  Rect_t GetGripRect() const;
  // The side of the square grip, in pixels.
  static int GetGripSide();

 private:
  void OnPaint(wxPaintEvent& event);
};

}  // namespace afx
