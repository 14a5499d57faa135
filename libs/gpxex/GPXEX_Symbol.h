#pragma once
// The symbol names of GPX files: fixed English texts, one per symbol code
// (0 to 248 built in, 500 to 563 "Custom 0" to "Custom 63"), not the names
// the user interface shows.

#include <cstdint>
#include <map>
#include <string>

#include "vdb/records/VDB_Waypoint.h"

namespace gpxex {

using SymbolTable_t = std::map<std::int32_t, std::wstring>;

// Code to name, ascending codes, 313 entries; built on first use.
const SymbolTable_t& GetSymbolTable();
// The code whose name equals the text with letter case ignored (the same in
// every locale); 18 ("Waypoint") when none does. Nothing is trimmed.
std::int32_t SymbolFromName(const std::wstring& name);
// The name of a code; a code without one raises glo::OutOfRange_t with an
// empty message.
std::wstring SymbolToName(std::int32_t symbol);

}  // namespace gpxex
