#pragma once
// The KML overlay record: ground overlays whose images the program may have
// unpacked into its overlay image folder. This holds what the table
// operations and the undo journal use; the full record, its bounds and its
// stream form build on it.

#include <cstdint>
#include <map>
#include <string>

#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"

namespace vdb {

class KmlGroundOverlay_t {
 public:
  // The image file: below the overlay image folder when the path is
  // relative to it, else the path itself; empty when there is none.
  std::wstring GetImagePath() const;
  // Deletes the image file (only ever below the overlay image folder) and
  // forgets it.
  void DeleteImage();

  bool operator==(const KmlGroundOverlay_t& other) const {
    return imagePath == other.imagePath && relativeImagePath == other.relativeImagePath;
  }

  std::wstring imagePath;
  bool relativeImagePath = false;
};

class KmlOverlayData_t {
 public:
  // Deletes the image files of the ground overlays and the folder of the
  // overlay below "KmlOverlays" or "QuvOverlays" that the first image lies
  // in. Nothing outside the program's overlay image folder is ever deleted.
  void DeleteFiles();

  bool operator==(const KmlOverlayData_t& other) const {
    return groundOverlays == other.groundOverlays && time == other.time;
  }

  std::map<std::uint32_t, KmlGroundOverlay_t> groundOverlays;
  glo::Optional_t<glo::Time_t> time;
};

}  // namespace vdb
