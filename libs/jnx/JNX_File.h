#pragma once
// The raster overlay file: a raster overlay's metadata and its tiles, each
// tile an image with its place on the map.
//
// Layout (integers little-endian; a text is a u16 byte count and that many
// bytes of UTF-8; a box is u8 present, then i32 north, east, south, west in
// semicircles):
//   "KVXJNX01"
//   u8 has unit id, u32 unit id (0 when absent)
//   metadata: text 1, text 2, text 3, u16 number, box,
//             u32 level count, per level: text 1, text 2, text 3, u32 level number
//   u32 tile count, per tile: i64 value, i32 order, u16 width, u16 height,
//             text, box, text image name (only its extension is used),
//             u32 image byte count, the image bytes
// Counts and sizes are checked against the bytes left before anything is
// allocated.

#include <cstdint>
#include <string>
#include <vector>

#include "fil/FIL_FileError.h"
#include "glo/GLO_Optional.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_KmlOverlayData.h"

namespace jnx {

constexpr std::size_t kMaxJnxFileBytes = std::size_t(512) << 20;

// The file is not a raster overlay file or is damaged; names the file.
class BadJnxFile_t : public fil::FileError_t {
 public:
  BadJnxFile_t(const char* sourceFile, unsigned line, const std::wstring& fileName, const std::wstring& reason)
      : fil::FileError_t(sourceFile, line, fileName, reason) {}
};

struct JnxTile_t {
  vdb::KmlGroundOverlay_t::JnxTileMetadata_t metadata;
  std::wstring imageName;
  std::vector<std::uint8_t> image;
};

struct JnxContents_t {
  glo::Optional_t<std::uint32_t> unitId;
  vdb::KmlOverlayData_t::JnxMetadata_t metadata;
  std::vector<JnxTile_t> tiles;
};

// Parses the bytes; false with a reason when they are not a valid file.
bool ParseJnx(const std::uint8_t* data, std::size_t size, JnxContents_t& contents, std::wstring& reason);

// Reads the file into the database as a KML overlay named after the file,
// with the file's metadata and each tile as a ground overlay with its tile
// metadata. The tile images are written below the overlay image folder
// under names of our own, whatever the file calls them. A missing,
// unreadable or damaged file raises BadJnxFile_t (fil errors for a file that
// cannot be opened) and leaves the database and the folder as they were.
vdb::KmlOverlayDataId_t ReadJnxFile(const std::wstring& path, vdb::Database_t& database);

// Writes the overlay's metadata and every ground overlay that has tile
// metadata, with its image file's bytes, through a temporary file renamed
// over the path. The overlay must have metadata (glo::Assert_t).
void WriteJnxFile(const vdb::KmlOverlayData_t& overlay, const std::wstring& path,
                  const glo::Optional_t<std::uint32_t>& unitId = {});

}  // namespace jnx
