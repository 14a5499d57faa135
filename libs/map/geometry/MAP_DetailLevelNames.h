#pragma once
// The names of the seven map detail levels (the values of the display's
// Detail setting), from "Lowest" (-3) through "Medium" (0) to "Highest" (3).

#include <cstdint>
#include <map>
#include <string>

namespace map {

// Read from the string table on first use and kept for the process.
const std::map<std::int32_t, std::wstring>& GetDetailLevelNames();

}  // namespace map
