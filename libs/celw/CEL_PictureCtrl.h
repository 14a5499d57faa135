#pragma once
// A child window that shows a picture drawn by the drawing code: it paints
// the whole client area itself (no erasing), over its parent's background
// where the picture is transparent.

#include <wx/window.h>

#include <memory>

#include "glo/GLO_NonCopyable.h"

class wxDC;

namespace gdi {
class DibSection_t;
}

namespace cel {

class PictureCtrl_t : public wxWindow, private glo::NonCopyable_t {
 public:
  PictureCtrl_t(wxWindow* parent, int id, const wxPoint& position, const wxSize& size);

  // Draws the control into the device context.
  virtual void Draw(wxDC& dc) = 0;
  // The control and the parent's area under it are drawn again.
  void RefreshWithParent();

 protected:
  // The picture at (0, 0) over the parent's background colour.
  void DrawPicture(wxDC& dc, const gdi::DibSection_t& picture) const;
};

}  // namespace cel
