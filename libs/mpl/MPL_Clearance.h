#pragma once
// The clearances of a marine feature in metres, from the engine's raw values
// and their unit flags.

#include <cstdint>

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

}  // namespace mpl
