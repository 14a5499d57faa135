#pragma once
// Sort descriptors of the collation tests.

#include <cstdint>
#include <vector>

#include "mapkit/MapKitLabels.h"

namespace mpltest {

// UTF-8 names: ASCII from the single-byte table (Z weighs 0xFB00), one
// Unicode page (U+0100-U+01FF) whose U+0101 weighs as A.
inline mapkit::SrtDescriptor UnicodeSortDescriptor() {
  mapkit::SrtDescriptor d;
  d.sortId1 = 9;
  d.flags = 2 | (1u << 8) | (3u << 10);
  d.singleRecordSize = 4;
  const std::vector<int> widths{16, 4, 4};
  for (int b = 1; b < 256; ++b) {
    const std::uint32_t primary = b == 'Z' ? 0xFB00 : static_cast<std::uint32_t>(b);
    d.single += mapkit::SortRecord(0, mapkit::SortElement({primary, 1, 2}, widths, 3), 4);
  }
  d.firstPage = 1;
  d.lastPage = 1;
  mapkit::Put(d.pageTable, 0, 0, 4);
  d.unicodeRecordSize = 4;
  for (int c = 0; c < 256; ++c)
    d.unicode += mapkit::SortRecord(0, mapkit::SortElement({c == 1 ? 'A' : 0x200u + c, 2, 2}, widths, 3), 4);
  return d;
}

}  // namespace mpltest
