#pragma once
// The clearances of a marine feature in metres, from the engine's raw values
// and their unit flags.

#include <cstdint>
#include <functional>

struct MDB_work_area_tag_type;

namespace mpl {

struct Clearance_t {
  // Flag bit 0: the values are in feet, else metres; bits 3, 6, 8 and 12:
  // the vertical, maximum vertical, horizontal and open clearance is in
  // tenths of the unit. Raw values are unsigned.
  Clearance_t(std::uint32_t unitFlags, std::uint32_t vertical, std::uint32_t maxVertical, std::uint32_t horizontal,
              std::uint32_t open);

  double vertical;
  double maxVertical;
  double horizontal;
  double open;
};

// The clearance record of a marine feature as stored: the unit-flag word,
// then the vertical, maximum vertical, horizontal and open raw values.
struct ClearanceRecord_t {
  std::uint32_t unitFlags = 0;
  std::uint32_t vertical = 0, maxVertical = 0, horizontal = 0, open = 0;
};

// Reads the clearance record of an index from a map's engine context;
// answers the engine status (0 read).
using ClearanceReader_t = std::function<int(MDB_work_area_tag_type* ctx, std::uint32_t index,
                                            ClearanceRecord_t& record)>;

}  // namespace mpl
