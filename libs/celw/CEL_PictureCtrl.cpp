/*
 * Turns paint events into calls of the derived class's Draw and offers it DrawPicture to put a
 * finished picture on the parent's background.
 */
#include "celw/CEL_PictureCtrl.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "afx/AFX_Image.h"
#include "gdi/GDI_DibSection.h"

namespace cel {

PictureCtrl_t::PictureCtrl_t(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
    : wxWindow(parent, id, position, size, wxBORDER_NONE) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    // A paint handler must create a wxPaintDC, even when Draw then paints nothing.
    wxPaintDC dc(this);
    Draw(dc);
  });
}

void PictureCtrl_t::RefreshWithParent() {
  Refresh(true);
  // GetRect is in the parent's coordinates, as RefreshRect on the parent expects.
  if (wxWindow* parent = GetParent(); parent != nullptr) parent->RefreshRect(GetRect(), true);
}

void PictureCtrl_t::DrawPicture(wxDC& dc, const gdi::DibSection_t& picture) const {
  const wxColour background = GetParent() != nullptr ? GetParent()->GetBackgroundColour() : GetBackgroundColour();
  dc.SetBackground(wxBrush(background));
  dc.Clear();
  const wxImage image = afx::ToWxImage(picture);
  // An image that could not be made leaves just the background.
  if (image.IsOk()) dc.DrawBitmap(wxBitmap(image), 0, 0, true);
}

}  // namespace cel
