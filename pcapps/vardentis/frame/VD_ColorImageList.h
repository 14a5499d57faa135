#pragma once
// The one image list of colour swatches that the route and track dialogs and
// pages share: image n is the swatch of the display colour table's n-th
// entry (the colour code). Made on the user interface thread from the strip
// of VD_ColorStrip.h.

#include <wx/imaglist.h>

#include <functional>
#include <memory>

#include "gdi/GDI_DibSection.h"

namespace vd {

// An image list made on first use from a strip of 16-pixel-wide images;
// a failed build leaves nothing, and the next use builds again.
class ColorImageList_t {
 public:
  explicit ColorImageList_t(std::function<gdi::DibSection_t()> strip) : m_strip(std::move(strip)) {}
  wxImageList& Get();
  bool IsBuilt() const { return m_list != nullptr; }

 private:
  std::function<gdi::DibSection_t()> m_strip;
  std::unique_ptr<wxImageList> m_list;
};

// The program's list, built from the colour table.
wxImageList& GetColorImageList();

}  // namespace vd
