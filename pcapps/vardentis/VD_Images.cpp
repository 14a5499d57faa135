/*
 * Turns picture resources into wxWidgets images and cuts single toolbar buttons out of a strip.
 */
#include "VD_Images.h"

#include "afx/AFX_Image.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"

namespace vd {

wxImage ToWxImage(const gdi::DibSection_t& dib) { return afx::ToWxImage(dib); }

wxImage LoadResourceWxImage(int id, const std::wstring& type) { return ToWxImage(*gdi::LoadResourceImage(id, type)); }

wxBitmap GetToolBarButtonImage(unsigned toolBarId, std::size_t button) {
  constexpr int kButton = 19;
  const wxImage strip = LoadResourceWxImage(static_cast<int>(toolBarId), L"TOOLBAR");
  const int x = kButton * static_cast<int>(button);
  // Button 2 covers x 38 to 56, so the strip must be at least 57 wide; past its end the caller
  // gets a bitmap with no picture.
  if (x + kButton > strip.GetWidth()) return wxBitmap(kButton, kButton);
  return wxBitmap(strip.GetSubImage(wxRect(x, 0, kButton, kButton)));
}

}  // namespace vd
