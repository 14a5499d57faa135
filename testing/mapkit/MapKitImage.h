#pragma once
// Writes the image container of map image files on its own (it shares no
// code with libs/dsk), so the container's reader is tested against a second
// reading of the layout: header sector, partitions from sector 1, in each
// the allocation table, the directory (its own entry first) and the files
// in order, each in consecutive blocks.

#include <cstdint>
#include <string>
#include <vector>

#include "mapkit/MapKit.h"

namespace mapkit {

struct ImageFile {
  std::string name;
  Bytes bytes;
};

struct ImagePartition {
  std::string name = "MAPS";
  std::uint8_t exponent = 0;
  std::uint16_t directoryEntries = 0;  // 0: one per file and the directory's own
  std::uint16_t spareBlocks = 0;       // free blocks after the files
  std::vector<ImageFile> files;
};

struct Image {
  std::uint8_t flags = 1;  // written by the PC
  std::uint16_t heads = 1, sectorsPerTrack = 63, cylinders = 1;
  std::uint32_t spareSectors = 0;  // free sectors after the partitions
  std::vector<ImagePartition> partitions;
};

Bytes ImageBytes(const Image& image);

// An image of one partition holding the map's subfiles as "<name><ext>".
Bytes MapImage(const std::string& name, const std::vector<Subfile>& subfiles);

}  // namespace mapkit
