#pragma once
// Maps whose LBL subfile carries the marine and other record tables written
// by mapkit: the tide section, point properties, long texts and the
// Japanese address tables.

#include <optional>

#include "mapkit/MapKitMarine.h"
#include "mapkit/MapKitRecords.h"
#include "mpl/tests/LabelsFixture.h"

namespace mpltest {

// The small map with a LBL header long enough for every table (the housing
// area table included) and 8-bit labels.
inline mapkit::Map RecordsMap(const mapkit::Bytes& labels = mapkit::Bytes(1, '\0')) {
  mapkit::Map m = LabelMap(9, labels);
  m.lbl.common.headerLength = 374;
  return m;
}

// The tide section (header offset 196) and point properties (87) of a map.
inline void PutTideSection(mapkit::Map& m, const mapkit::Bytes& tide, const mapkit::Bytes& properties = {}) {
  m.lbl.sections[196] = {tide, std::nullopt, std::nullopt};
  if (!properties.empty()) m.lbl.sections[87] = {properties, std::nullopt, std::nullopt};
}

// The long-text section (header offset 222) with its shift and default
// code-table byte.
inline void PutLongTexts(mapkit::Map& m, const mapkit::Bytes& records, std::uint8_t shift, std::uint8_t table) {
  m.lbl.sections[222] = {records, std::nullopt, std::nullopt};
  m.lbl.common.fields.push_back({234, 1, shift});
  m.lbl.common.fields.push_back({235, 1, table});
}

}  // namespace mpltest
