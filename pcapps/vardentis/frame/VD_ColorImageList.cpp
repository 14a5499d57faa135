/*
 * Turns a strip of colour swatches into an image list on the first request and hands out that same
 * list afterwards.
 */
#include "frame/VD_ColorImageList.h"

#include <wx/bitmap.h>

#include "VD_ColorStrip.h"
#include "frame/VD_Images.h"
#include "gdi/GDI_Exception.h"

namespace vd {

wxImageList& ColorImageList_t::Get() {
  if (m_list) return *m_list;
  const gdi::DibSection_t strip = m_strip();
  // The swatches are opaque; the strip's pixels carry no alpha.
  wxImage image = ToWxImage(strip);
  if (image.HasAlpha()) image.ClearAlpha();
  const int count = strip.GetWidth() / kColorSwatchSize;
  auto list = std::make_unique<wxImageList>(kColorSwatchSize, kColorSwatchSize, false, count);
  // One Add cuts the whole strip into images, so the count is compared too: a strip 16 * n pixels
  // wide must yield n.
  if (list->Add(wxBitmap(image)) < 0 || list->GetImageCount() != count) throw gdi::RenderFailed_t("ColorImageList", 87);
  m_list = std::move(list);
  return *m_list;
}

wxImageList& GetColorImageList() {
  static ColorImageList_t list([] { return BuildColorStrip(vdb::GetColorTable()); });
  return list.Get();
}

}  // namespace vd
