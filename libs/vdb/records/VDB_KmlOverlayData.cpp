/*
 * Keeps the ground overlays of a KML overlay record, finds their picture files and map boxes, and
 * deletes the files again. GetImagePath works out a picture's path once and keeps it in
 * resolvedImagePath, which RefreshImageInfo and DeleteImage then use. Whatever changes the source
 * of that path must clear the kept one before asking again. KmlOverlayData_t holds the overlays
 * under running indexes and derives its bounds, progress and folder removal from them.
 */
#include "vdb/records/VDB_KmlOverlayData.h"

#include <cmath>
#include <cstdint>

#include "gdi/GDI_ImageCodec.h"
#include "vdb/records/VDB_DocOverlay.h"
#include "vdb/records/VDB_OverlayFiles.h"
#include "win/WIN_FileSearch.h"
#include "win/WIN_Path.h"

namespace vdb {

KmlGroundOverlay_t::KmlGroundOverlay_t(
    const glo::Optional_t<std::wstring>& name, const glo::Optional_t<bool>& visibility,
    const glo::Optional_t<bool>& open, const glo::Optional_t<std::wstring>& address,
    const glo::Optional_t<std::wstring>& phoneNumber, const glo::Optional_t<std::wstring>& snippet,
    const glo::Optional_t<std::wstring>& description, const glo::Optional_t<LookAtType_t>& lookAt,
    const glo::Optional_t<std::wstring>& styleUrl, const glo::Optional_t<std::uint32_t>& color,
    const glo::Optional_t<std::int32_t>& drawOrder, const glo::Optional_t<DegreesBox_t>& latLonBox,
    const glo::Optional_t<JnxTileMetadata_t>& jnxTileMetadata)
    : name(name),
      visibility(visibility.IsSet() ? visibility.Get() : true),
      open(open),
      address(address),
      phoneNumber(phoneNumber),
      snippet(snippet),
      description(description),
      lookAt(lookAt),
      styleUrl(styleUrl),
      color(color),
      drawOrder(drawOrder),
      latLonBox(latLonBox) {
  // Has to follow the initialisers, because the tile's order replaces the drawOrder passed in. The
  // test is needed since the setter fails its check on unset metadata.
  if (jnxTileMetadata.IsSet()) SetJnxTileMetadata(jnxTileMetadata);
}

void KmlGroundOverlay_t::SetImage(const std::wstring& path, bool relative, bool isKmlImage) {
  imagePath = path;
  relativeImagePath = relative;
  kmlImage = isKmlImage;
  // Cleared before the refresh; otherwise GetImagePath would hand back the previous picture's
  // path.
  resolvedImagePath.clear();
  RefreshImageInfo();
}

void KmlGroundOverlay_t::SetIcon(const glo::Optional_t<Icon_t>& newIcon) {
  icon = newIcon;
  resolvedImagePath.clear();
  RefreshImageInfo();
}

void KmlGroundOverlay_t::SetJnxTileMetadata(const glo::Optional_t<JnxTileMetadata_t>& metadata) {
  glo::Assert(metadata.IsSet(), __FILE__, __LINE__);
  jnxTileMetadata = metadata;
  drawOrder = metadata.Get().order;
  // With both sides known from the metadata, RefreshImageInfo has only the file size left to find
  // and need not open the picture.
  imageWidth = metadata.Get().width;
  imageHeight = metadata.Get().height;
}

// A relative image path goes below the overlay image folder and must not be empty, any other image
// path is taken as it is, and only without one does the icon's href count, placed in the folder of
// the source file.
std::wstring KmlGroundOverlay_t::GetImagePath() const {
  if (!resolvedImagePath.empty()) return resolvedImagePath;
  std::wstring path;
  if (relativeImagePath) {
    if (imagePath.empty()) throw InvalidOverlay_t(__FILE__, __LINE__, L"GroundOverlay: Empty relative image path!");
    path = GetOverlayImageFolder() + imagePath;
  } else if (!imagePath.empty()) {
    path = imagePath;
  } else {
    if (!icon.IsSet()) throw InvalidOverlay_t(__FILE__, __LINE__, L"No icon specified.");
    if (!icon.Get().href.IsSet()) throw InvalidOverlay_t(__FILE__, __LINE__, L"No icon path specified.");
    const win::SplitPath_t source(sourcePath);
    path = source.GetDrive() + source.GetDirectory() + icon.Get().href.Get();
  }
  resolvedImagePath = path;
  return path;
}

namespace {

// Degrees to semicircles, truncated toward zero. Values come from KML files
// and documents: an edge that is not a finite angle within the Earth's
// range makes the box invalid instead of overflowing. +180 degrees is the
// longitude -2^31.
bool ToSemicircles(double degrees, double limit, std::int32_t& semicircles) {
  // The finite test is needed for NaN, which compares false with the limit and would otherwise
  // pass.
  if (!std::isfinite(degrees) || std::fabs(degrees) > limit) return false;
  // 90 degrees gives 1073741824. 180 degrees gives 2147483648, one more than a signed 32-bit value
  // holds, so the result is taken in 64 bits and wrapped through the unsigned type.
  const auto value = static_cast<std::int64_t>(degrees * (2147483648.0 / 180.0));
  semicircles = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return true;
}

}  // namespace

geo::Box_t KmlGroundOverlay_t::GetMapBox() const {
  // The tile's box is already a map box and wins over latLonBox, which is then not looked at.
  if (jnxTileMetadata.IsSet()) return jnxTileMetadata.Get().box;
  if (latLonBox.IsSet()) {
    const DegreesBox_t& box = latLonBox.Get();
    std::int32_t north = 0, south = 0, east = 0, west = 0;
    // All four edges must be present and in range; one bad edge leads to the exception below
    // rather than a partial box.
    if (box.north.IsSet() && box.south.IsSet() && box.east.IsSet() && box.west.IsSet() &&
        ToSemicircles(box.north.Get(), 90.0, north) && ToSemicircles(box.south.Get(), 90.0, south) &&
        ToSemicircles(box.east.Get(), 180.0, east) && ToSemicircles(box.west.Get(), 180.0, west))
      return geo::Box_t(north, south, east, west);
  }
  throw glo::OutOfRange_t(__FILE__, __LINE__, L"Invalid map box in KML ground overlay.");
}

void KmlGroundOverlay_t::DeleteImage() {
  // The path is resolved first, while the members it depends on are intact. An overlay without a
  // usable path throws here, before anything is reset.
  DeleteOverlayImageFile(GetImagePath());
  kind = 0;
  resolvedImagePath.clear();
  imageWidth = 0;
  imageHeight = 0;
  imageFileSize = 0;
}

void KmlGroundOverlay_t::RefreshImageInfo() {
  if (kmlImage && kind != 4) return;
  if (imageFileSize != 0 && imageWidth != 0 && imageHeight != 0) return;
  // Outside the try block, so an overlay that has no path to resolve raises InvalidOverlay_t to
  // the caller.
  const std::wstring path = GetImagePath();
  if (!win::FileExists(path)) return;
  imageFileSize = static_cast<std::int64_t>(win::GetFileSize(path));
  if (imageWidth != 0 && imageHeight != 0) return;
  // A picture whose headers cannot be read keeps an unknown size (0): the
  // overlay stays usable and is drawn without its picture.
  try {
    // Both sides are assigned only after the call returns, so a failure cannot leave one new and
    // one old.
    const gdi::Size_t size = gdi::GetImageFileSize(path);
    imageWidth = size.width;
    imageHeight = size.height;
  } catch (const glo::ExceptionBase_t&) {
  }
}

// resolvedImagePath is left out: it is only a kept result, and two equal overlays must not differ
// because one was asked for its path.
bool KmlGroundOverlay_t::operator==(const KmlGroundOverlay_t& other) const {
  return name == other.name && visibility == other.visibility && open == other.open && address == other.address &&
         phoneNumber == other.phoneNumber && snippet == other.snippet && description == other.description &&
         lookAt == other.lookAt && styleUrl == other.styleUrl && color == other.color &&
         drawOrder == other.drawOrder && icon == other.icon && altitude == other.altitude &&
         altitudeMode == other.altitudeMode && latLonBox == other.latLonBox &&
         jnxTileMetadata == other.jnxTileMetadata && sourcePath == other.sourcePath &&
         imagePath == other.imagePath && relativeImagePath == other.relativeImagePath &&
         kmlImage == other.kmlImage && kind == other.kind && imageWidth == other.imageWidth &&
         imageHeight == other.imageHeight && imageFileSize == other.imageFileSize;
}

KmlOverlayData_t::KmlOverlayData_t(const std::vector<KmlGroundOverlay_t>& overlays,
                                   const glo::Optional_t<JnxMetadata_t>& metadata)
    : jnxMetadata(metadata) {
  std::uint32_t index = 0;
  for (const KmlGroundOverlay_t& overlay : overlays) {
    InsertGroundOverlay(index++, overlay);
    if (overlay.IsKmlImage()) ++kmlImageCount;
  }
  // Comes after the loop because the percentage is taken of kmlImageCount. Without KML images it
  // is 100 at once, with four it starts at 0.
  UpdatePercent(0);
}

// One of three gives 33; one of 200 is 0.5 and shows as 1.
void KmlOverlayData_t::UpdatePercent(std::uint32_t done) { percentDone = PercentPrepared(done, kmlImageCount); }

void KmlOverlayData_t::InsertGroundOverlay(std::uint32_t index, const KmlGroundOverlay_t& overlay) {
  // emplace does not replace, so an index in use keeps its overlay and fails the check.
  const bool inserted = groundOverlays.emplace(index, overlay).second;
  glo::Assert(inserted, "VDB_KmlOverlayData", __LINE__);
}

// An index not in use gets a new default overlay; kmlImageCount does not change.
KmlGroundOverlay_t& KmlOverlayData_t::GetGroundOverlay(std::uint32_t index) { return groundOverlays[index]; }

geo::Box_t KmlOverlayData_t::GetBounds() const {
  // The record's own bounds settle it, without a look at the overlays. Otherwise only visible
  // overlays count, and one without a valid box makes the whole call throw.
  if (jnxMetadata.IsSet()) return jnxMetadata.Get().bounds;
  geo::Box_t bounds;
  for (const auto& [index, overlay] : groundOverlays)
    if (overlay.visibility) bounds.Extend(overlay.GetMapBox());
  return bounds;
}

void KmlOverlayData_t::DeleteFiles() {
  std::wstring firstPath;
  for (auto& [index, overlay] : groundOverlays) {
    // Taken before DeleteImage; the first overlay's path stands for the folder of them all.
    if (firstPath.empty()) firstPath = overlay.GetImagePath();
    overlay.DeleteImage();
  }
  if (firstPath.empty()) return;
  // The overlay's own folder is the one right below the unpack folder:
  // ".../KmlOverlays/<overlay>/...". Its name has at least one character,
  // so the search for the separator after it starts past that.
  for (const std::wstring name : {L"KmlOverlays", L"QuvOverlays"}) {
    const std::size_t at = firstPath.find(name);
    if (at == std::wstring::npos) continue;
    // In "/d/KmlOverlays/ab/t.png" the name is found at 3 and is 11 long, so the search starts at
    // 16 and stops at 17, which leaves "/d/KmlOverlays/ab". A picture lying directly in the unpack
    // folder has no later separator, and no folder is deleted.
    const std::size_t end = firstPath.find_first_of(L"/\\", at + name.size() + 2);
    if (end != std::wstring::npos) DeleteOverlayImageFolder(firstPath.substr(0, end));
    return;
  }
}

}  // namespace vdb
