/*
 * Turns the drawing code's 32-bit pixels and PNG resources into wxWidgets images, cursors and
 * paint. ToWxImage splits the pixels into the separate colour and alpha buffers wxImage wants, and
 * DrawWithOverlay uses it on a temporary section, so the back buffer stays as it was. Missing
 * pixels, a missing resource or an undecodable picture give an empty or invalid object.
 */
#include "afx/AFX_Image.h"

#include <cstdlib>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/mstream.h>

#include "afx/AFX_Marquee.h"
#include "gdi/GDI_DibSection.h"
#include "win/WIN_CustomResource.h"
#include "win/WIN_Error.h"

namespace afx {

wxImage ToWxImage(const gdi::DibSection_t& dib) {
  const int w = dib.GetWidth();
  const int h = dib.GetHeight();
  if (!dib.HasPixels() || w <= 0 || h <= 0) return {};
  // wxImage takes malloc'ed buffers.
  auto* rgb = static_cast<unsigned char*>(std::malloc(std::size_t(w) * std::size_t(h) * 3));
  auto* alpha = static_cast<unsigned char*>(std::malloc(std::size_t(w) * std::size_t(h)));
  if (rgb == nullptr || alpha == nullptr) {
    std::free(rgb);
    std::free(alpha);
    return {};
  }
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = dib.GetRow(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = row[x];
      const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
      // For p = 0x80FF4020 this stores red 0xFF, green 0x40 and blue 0x20, then alpha 0x80; the
      // casts keep the low byte.
      rgb[i * 3] = static_cast<unsigned char>(p >> 16);
      rgb[i * 3 + 1] = static_cast<unsigned char>(p >> 8);
      rgb[i * 3 + 2] = static_cast<unsigned char>(p);
      alpha[i] = static_cast<unsigned char>(p >> 24);
    }
  }
  // The image takes over both buffers and frees them, so they must not be freed here.
  return wxImage(w, h, rgb, alpha);
}

wxCursor LoadCursorResource(unsigned id, int hotSpotX, int hotSpotY) {
  win::CustomResource_t resource;
  try {
    resource = win::LoadCustomResource(id, L"CURSOR");
  } catch (const win::Error_t&) {
    return wxCursor();
  }
  // The handler list is global and owns the handler, so one is added only when PNG has none yet.
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream stream(resource.data, resource.size);
  wxImage image(stream, wxBITMAP_TYPE_PNG);
  if (!image.IsOk()) return wxCursor();
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotSpotX);
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotSpotY);
  return wxCursor(image);
}

void DrawWithOverlay(wxDC& dc, const gdi::DibSection_t& back, const MarqueeOverlay_t& overlay) {
  if (!back.HasPixels()) return;
  gdi::DibSection_t composed(back.GetWidth(), back.GetHeight());
  overlay.Compose(back, composed);
  dc.DrawBitmap(wxBitmap(ToWxImage(composed)), 0, 0, false);
}

}  // namespace afx
