#pragma once
// One record of the map-caching file: header values, a bounding box and a
// list of positions (each as two uint32, latitude first).

#include <cstdint>
#include <utility>
#include <vector>

#include "bin/BIN_istream.h"

namespace mpl {

struct CachedMapRecord_t {
  std::uint16_t kind = 0;
  std::uint8_t flags = 0;
  std::uint32_t first = 0, second = 0;
  std::uint32_t north = 0, west = 0, south = 0, east = 0;  // the bounding box's two positions
  // Filled while the map is cached, not stored.
  std::uint32_t cachedOffset = 0, cachedSize = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> positions;
  std::uint32_t cachedState = 0;
};

// Reads one record: the positions are appended as they are read; when the
// stream is still good after them, the header values and the box are stored
// and the cache fields cleared. A position count larger than the bytes the
// stream has left fails the stream before anything is appended; a stream
// that fails or ends leaves the stored values as they were.
bin::istream& ReadCachedMapRecord(bin::istream& in, CachedMapRecord_t& record);

}  // namespace mpl
