/*
 * Resolves the image paths of ground overlays and deletes their files, then the one folder they
 * were unpacked into.
 */
#include "vdb/VDB_KmlOverlayData.h"

#include "vdb/VDB_OverlayFiles.h"

namespace vdb {

std::wstring KmlGroundOverlay_t::GetImagePath() const {
  if (imagePath.empty()) return {};
  if (relativeImagePath) return GetOverlayImageFolder() + imagePath;
  return imagePath;
}

void KmlGroundOverlay_t::DeleteImage() {
  DeleteOverlayImageFile(GetImagePath());
  imagePath.clear();
  relativeImagePath = false;
}

void KmlOverlayData_t::DeleteFiles() {
  std::wstring firstPath;
  for (auto& [index, overlay] : groundOverlays) {
    // Taken before DeleteImage, which clears the path.
    if (firstPath.empty()) firstPath = overlay.GetImagePath();
    overlay.DeleteImage();
  }
  if (firstPath.empty()) return;
  // The overlay's own folder is the one right below the unpack folder:
  // ".../KmlOverlays/<overlay>/...".
  for (const std::wstring name : {L"KmlOverlays", L"QuvOverlays"}) {
    const std::size_t at = firstPath.find(name);
    if (at == std::wstring::npos) continue;
    // Skips the separator and the folder name's first character: "C:/x/KmlOverlays/ab/1.png"
    // yields "C:/x/KmlOverlays/ab". An image directly in "KmlOverlays" has no further separator,
    // so no folder is deleted.
    const std::size_t end = firstPath.find_first_of(L"/\\", at + name.size() + 2);
    if (end != std::wstring::npos) DeleteOverlayImageFolder(firstPath.substr(0, end));
    return;
  }
}

}  // namespace vdb
