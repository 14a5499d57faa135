#pragma once
// How many bytes a map tile takes on its way to a device.
//
// Stand-in until the device model lands (which keeps this name): the sizes
// of the tile's image files, without what a device would add or leave out.

#include <cstdint>

#include "tdb/TDB_Region.h"

namespace kdx {

inline std::uint64_t GetRegionTransferSize(const tdb::LeafRegion_t& region) {
  std::uint64_t size = 0;
  for (const tdb::LeafRegion_t::Subfile_t& subfile : region.GetSubfiles()) size += subfile.size;
  return size;
}

}  // namespace kdx
