/*
 * Converts bitmaps and picture resources to wxWidgets images, cuts single buttons out of a tool
 * bar strip and reshapes the waypoint symbol groups for the image selector.
 */
#include "frame/VD_Images.h"

#include <utility>

#include "afx/AFX_Image.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"
#include "vdb/records/VDB_WaypointImages.h"

namespace vd {

wxImage ToWxImage(const gdi::DibSection_t& dib) { return afx::ToWxImage(dib); }

wxImage LoadResourceWxImage(int id, const std::wstring& type) { return ToWxImage(*gdi::LoadResourceImage(id, type)); }

wxBitmap GetToolBarButtonImage(unsigned toolBarId, std::size_t button) {
  constexpr int kButton = 19;
  const wxImage strip = LoadResourceWxImage(static_cast<int>(toolBarId), L"TOOLBAR");
  const int x = kButton * static_cast<int>(button);
  // Button 3 starts at 57 and needs a strip at least 76 wide; beyond the strip the caller still
  // gets a bitmap of button size.
  if (x + kButton > strip.GetWidth()) return wxBitmap(kButton, kButton);
  return wxBitmap(strip.GetSubImage(wxRect(x, 0, kButton, kButton)));
}

std::vector<afx::ImageSelectorGroupDesc_t> GetSymbolSelectorGroups(vdb::WaypointImages_t& images) {
  std::vector<afx::ImageSelectorGroupDesc_t> groups;
  for (const vdb::SymbolGroup_t& group : vdb::GetSymbolGroups(images)) {
    afx::ImageSelectorGroupDesc_t desc;
    desc.title = group.name;
    // Groups and entries keep their order, which is the order the selector receives.
    for (const vdb::SymbolEntry_t& entry : group.entries) desc.images.push_back({entry.imageIndex, 0});
    groups.push_back(std::move(desc));
  }
  return groups;
}

}  // namespace vd
