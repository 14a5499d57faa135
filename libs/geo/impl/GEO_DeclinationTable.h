#pragma once
// The built-in magnetic declination grid (generated; see
// tools/gen_declination_table.py): rows from -90 to 90 degrees latitude by
// 5, columns from -180 to 175 degrees longitude by 5, in units of 180/32768
// degree, east positive.

#include <cstdint>

namespace geo::impl {

extern const std::int16_t kDeclinationTable[37][72];

}  // namespace geo::impl
