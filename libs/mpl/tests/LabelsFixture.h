#pragma once
// Maps whose label data holds labels written by mapkit in one encoding.

#include <string>

#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitNetwork.h"
#include "mpl/tests/MapFixture.h"

namespace mpltest {

// The small map with the given label data and encoding; the RGN header
// reaches its code-table section, whose table 0 is an 8-bit flat table.
inline mapkit::Map LabelMap(std::uint8_t encoding, const mapkit::Bytes& labels, std::uint16_t codePage = 1252) {
  mapkit::Map m = mapkit::SmallMap();
  m.lbl.encoding = encoding;
  m.lbl.labels = labels;
  m.lbl.codePage = codePage;
  m.rgn.common.headerLength = 125;
  m.rgn.fifth = mapkit::CodeTableBlock(mapkit::FlatCodeTable(8));
  return m;
}

// Narrow text of a label reference and the status.
inline int ReadLabel(MDB_work_area_tag_type* ctx, std::uint32_t ref, std::string* text, std::uint32_t size = 152,
                     std::uint32_t options = 0, std::uint32_t* next = nullptr) {
  std::string buffer(size, '\x7F');
  const int st = MDB_lbl_read_text(ctx, ref, buffer.data(), size, options, next);
  *text = buffer.c_str();
  return st;
}

}  // namespace mpltest
