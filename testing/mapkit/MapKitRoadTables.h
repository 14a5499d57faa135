#pragma once
// Writes the exit and sign tables of a road as they follow its NET record:
// the flags byte (bit 7; bit 0 with an extra block), the tables byte and the
// two tables, each behind its block size.

#include <cstdint>
#include <optional>
#include <vector>

#include "mapkit/MapKit.h"

namespace mapkit {

struct RoadExitEntry {
  std::uint32_t a = 0, b = 0, c = 0;  // point here, point on the other road, sign number / 4
  std::uint32_t otherRoad = 0;
  std::uint32_t signLow = 0;  // the sign number's low two bits
};

struct RoadExitTable {
  std::uint8_t aCode = 2, bCode = 2;  // widths 2 << code bits
  bool cField = false;                // two bits of C
  bool counted = false;               // the byte length follows the layout byte
  std::vector<RoadExitEntry> entries;
};

struct RoadSignItem {
  std::uint32_t ref = 0;
  bool variant = false;
};

struct RoadSign {
  std::vector<RoadSignItem> groups[4];
  std::vector<std::uint8_t> languages;  // one byte per item; the last gets bit 6
  bool languageList = false;
};

struct RoadSignEntry {
  std::uint32_t key = 0;
  std::vector<RoadSign> signs;
};

struct RoadSignTable {
  std::uint8_t pCode = 2, qCode = 2;
  bool wideCount = false;
  std::vector<RoadSignEntry> entries;
};

struct RoadTables {
  bool extraBlock = false;
  std::optional<RoadExitTable> exits;
  std::optional<RoadSignTable> signs;
};

// The NET variable-length size (1 to 3 bytes here).
void AppendNetSize(Bytes& out, std::uint32_t value);
Bytes WriteRoadTables(const RoadTables& tables);

}  // namespace mapkit
