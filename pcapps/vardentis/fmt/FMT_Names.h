#pragma once
// The fixed English names the text exports write for colours, waypoint
// types, display modes and symbols (not the names the user interface shows).

#include <cstdint>
#include <map>
#include <string>

#include "glo/GLO_TwoWayLookupTable.h"

namespace fmt {

using NameTable_t = glo::TwoWayLookupTable_t<std::int32_t, std::string>;

// Colours 0 ("Unknown") to 17 ("Transparent").
const NameTable_t& ColorNames();
// Waypoint types 0 ("User Waypoint") to 13 ("POI").
const NameTable_t& WaypointTypeNames();
// Display modes 0 ("Symbol") to 4 ("Image & Name").
const NameTable_t& DisplayModeNames();
// The GPX symbol names, but 132 "Contact, Kung Fu" and 159 "Weedbed".
const std::map<std::int32_t, std::string>& SymbolNames();

// Each raises glo::OutOfRange_t with an empty message for a code without a
// name. A waypoint made from a photo (type 14) is the user's own: it is
// written as "User Waypoint".
std::string ColorToName(std::int32_t color);
std::string WaypointTypeToName(std::int32_t type);
std::string DisplayModeToName(std::int32_t mode);
std::string SymbolToName(std::int32_t symbol);

}  // namespace fmt
