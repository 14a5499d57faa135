#pragma once
// The KML overlay record: raster pictures draped over the map, imported from
// a KML or KMZ file or built from the tiles of a raster overlay (JNX) file.
// Each picture is a ground overlay; the record numbers them 0, 1, 2 ...
//
// Images that the KML import unpacks live below the program's overlay image
// folder; deleting an overlay's files never reaches outside that folder
// (VDB_OverlayFiles.h), since the paths come from documents and the
// clipboard.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"
#include "vdb/records/VDB_DocContext.h"
#include "vdb/records/VDB_DocInfo.h"

namespace vdb {

// An overlay's image cannot be located.
class InvalidOverlay_t : public glo::Exception_t {
 public:
  InvalidOverlay_t(const char* sourceFile, unsigned line, const std::wstring& message)
      : glo::Exception_t(sourceFile, line, message) {}
};

class KmlGroundOverlay_t {
 public:
  // The KML altitude modes, stored as the integer the KML reader gives;
  // unknown values read from a stream are kept as they are.
  enum class AltitudeMode_t : std::int32_t { kClampToGround = 0, kRelativeToGround = 1, kAbsolute = 2 };

  struct Icon_t {
    enum class RefreshMode_t : std::int32_t { kOnChange = 0, kOnInterval = 1, kOnExpire = 2 };
    glo::Optional_t<std::wstring> href;
    glo::Optional_t<RefreshMode_t> refreshMode;
    glo::Optional_t<float> viewRefreshTime;
    glo::Optional_t<float> viewBoundScale;
    glo::Optional_t<std::wstring> viewFormat;
    glo::Optional_t<std::wstring> httpQuery;
    bool operator==(const Icon_t&) const = default;
  };

  struct LookAtType_t {
    glo::Optional_t<geo::Position_t> position;
    glo::Optional_t<double> heading;
    glo::Optional_t<double> tilt;
    glo::Optional_t<double> range;
    bool operator==(const LookAtType_t&) const = default;
  };

  // Degrees, as KML's LatLonBox has them.
  struct DegreesBox_t {
    glo::Optional_t<double> north;
    glo::Optional_t<double> south;
    glo::Optional_t<double> east;
    glo::Optional_t<double> west;
    glo::Optional_t<double> rotation;
    bool operator==(const DegreesBox_t&) const = default;
  };

  // One tile of a raster overlay file. value and text are carried exactly as
  // the raster overlay reader gives them (the 8 bytes of value unchanged).
  struct JnxTileMetadata_t {
    std::int64_t value = 0;
    std::int32_t order = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::wstring text;
    geo::Box_t box;
    bool operator==(const JnxTileMetadata_t&) const = default;
  };

  // Every KML part absent, visible, no image.
  KmlGroundOverlay_t() = default;
  // With tile metadata the draw order becomes the tile's order and the
  // picture size the tile's size.
  KmlGroundOverlay_t(const glo::Optional_t<std::wstring>& name, const glo::Optional_t<bool>& visibility,
                     const glo::Optional_t<bool>& open, const glo::Optional_t<std::wstring>& address,
                     const glo::Optional_t<std::wstring>& phoneNumber, const glo::Optional_t<std::wstring>& snippet,
                     const glo::Optional_t<std::wstring>& description, const glo::Optional_t<LookAtType_t>& lookAt,
                     const glo::Optional_t<std::wstring>& styleUrl, const glo::Optional_t<std::uint32_t>& color,
                     const glo::Optional_t<std::int32_t>& drawOrder, const glo::Optional_t<DegreesBox_t>& latLonBox,
                     const glo::Optional_t<JnxTileMetadata_t>& jnxTileMetadata);

  void SetSourcePath(const std::wstring& path) { sourcePath = path; }
  // The KML import passes (a path relative to the overlay image folder,
  // true, true); the raster overlay import (the tile file, false, false).
  // Forgets the resolved path, then refreshes the image information.
  void SetImage(const std::wstring& path, bool relative, bool isKmlImage);
  void SetIcon(const glo::Optional_t<Icon_t>& newIcon);
  // The metadata must be present (glo::Assert_t); draw order and picture
  // size follow it.
  void SetJnxTileMetadata(const glo::Optional_t<JnxTileMetadata_t>& metadata);

  // The full path of the image file: below the overlay image folder for a
  // relative image path, the image path itself, or the icon's reference in
  // the folder of the KML file. Cached. InvalidOverlay_t when none of these
  // is usable.
  std::wstring GetImagePath() const;
  // The tile's box, else the LatLonBox in semicircles (truncated toward
  // zero). glo::OutOfRange_t "Invalid map box in KML ground overlay." when
  // neither is complete or an edge is not a finite angle of the Earth.
  geo::Box_t GetMapBox() const;
  // Deletes the image file (only ever below the overlay image folder), then
  // forgets the image information: kind 0, no resolved path, sizes 0.
  void DeleteImage();
  // Reads the file size and the picture size from the image file, unless
  // the image is still being prepared by the KML import (not kind 4), both
  // are known already, or there is no file.
  void RefreshImageInfo();

  bool IsKind3() const { return kind == 3; }
  bool IsKind4() const { return kind == 4; }
  bool IsKmlImage() const { return kmlImage; }

  // The ground overlay body of the 'K' record; nothing below format version
  // 120. Reading assigns only when the stream is still good at the end.
  void Write(DocContext_t& context) const;
  void Read(DocContext_t& context);

  // Member by member, the resolved path (a cache) left out.
  bool operator==(const KmlGroundOverlay_t& other) const;

  glo::Optional_t<std::wstring> name;
  bool visibility = true;
  glo::Optional_t<bool> open;
  glo::Optional_t<std::wstring> address;
  glo::Optional_t<std::wstring> phoneNumber;
  glo::Optional_t<std::wstring> snippet;
  glo::Optional_t<std::wstring> description;
  glo::Optional_t<LookAtType_t> lookAt;
  glo::Optional_t<std::wstring> styleUrl;
  glo::Optional_t<std::uint32_t> color;
  glo::Optional_t<std::int32_t> drawOrder;
  glo::Optional_t<Icon_t> icon;
  glo::Optional_t<double> altitude;
  glo::Optional_t<AltitudeMode_t> altitudeMode;
  glo::Optional_t<DegreesBox_t> latLonBox;
  glo::Optional_t<JnxTileMetadata_t> jnxTileMetadata;
  // The KML file the overlay came from: the base of a relative icon
  // reference.
  std::wstring sourcePath;
  // Relative to the overlay image folder when relativeImagePath is set.
  // Whoever changes imagePath, relativeImagePath, icon or sourcePath
  // directly empties resolvedImagePath too (the setters do).
  std::wstring imagePath;
  mutable std::wstring resolvedImagePath;
  bool relativeImagePath = false;
  // Unpacked by the KML import; its picture size is taken only once it is
  // of kind 4.
  bool kmlImage = false;
  // 0 for every overlay this program makes; 3 and 4 count as finished for
  // the overlay's percentage. Carried as it is.
  std::int32_t kind = 0;
  float imageWidth = 0;
  float imageHeight = 0;
  std::int64_t imageFileSize = 0;
};

class KmlOverlayData_t {
 public:
  struct JnxLevel_t {
    std::wstring text1;
    std::wstring text2;
    std::wstring text3;
    std::uint32_t levelNumber = 0;
    bool operator==(const JnxLevel_t&) const = default;
  };
  // What a raster overlay file says about itself; stored as it is.
  struct JnxMetadata_t {
    std::wstring text1;
    std::wstring text2;
    std::wstring text3;
    std::uint16_t number = 0;
    geo::Box_t bounds;
    // Each level under its own level number.
    std::map<std::uint32_t, JnxLevel_t> levels;
    bool operator==(const JnxMetadata_t&) const = default;
  };
  using GroundOverlays_t = std::map<std::uint32_t, KmlGroundOverlay_t>;

  // No overlays, no metadata, both numbers 0, no time.
  KmlOverlayData_t() = default;
  // The overlays under 0, 1, 2 ... in order; kmlImageCount counts those
  // with the KML-image flag; percentDone as UpdatePercent(0).
  KmlOverlayData_t(const std::vector<KmlGroundOverlay_t>& overlays, const glo::Optional_t<JnxMetadata_t>& metadata);

  // percentDone from done of kmlImageCount: 100 when all are done (or none
  // are counted), at least 1 once a share below 1 % is done, else the share
  // truncated.
  void UpdatePercent(std::uint32_t done);
  // An index that is present is a failed check (glo::Assert_t).
  void InsertGroundOverlay(std::uint32_t index, const KmlGroundOverlay_t& overlay);
  // The overlay under the index, a default one inserted there first when
  // absent.
  KmlGroundOverlay_t& GetGroundOverlay(std::uint32_t index);
  // The metadata's bounds, else the union of the map boxes of the visible
  // ground overlays (glo::OutOfRange_t for one without a complete box).
  geo::Box_t GetBounds() const;
  // Deletes the image files of the ground overlays and the overlay's own
  // folder right below "KmlOverlays" or "QuvOverlays" that the first image
  // lies in. Nothing outside the program's overlay image folder is ever
  // deleted; an overlay whose image cannot be located ends it with
  // InvalidOverlay_t.
  void DeleteFiles();

  // The body of the 'K' record after the key; nothing below format version
  // 120. Reading assigns only when the stream is still good, then sets
  // percentDone from the overlays of kind 3 or 4.
  void Write(DocContext_t& context) const;
  void Read(DocContext_t& context);

  bool operator==(const KmlOverlayData_t& other) const = default;

  GroundOverlays_t groundOverlays;
  glo::Optional_t<JnxMetadata_t> jnxMetadata;
  std::uint32_t kmlImageCount = 0;
  std::uint32_t percentDone = 0;
  glo::Optional_t<glo::Time_t> time;
};

}  // namespace vdb
