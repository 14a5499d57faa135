#pragma once
// The country table of the find preferences: the database's country codes
// (exact wide strings) to English country names. The finding-places issue
// fills it from the map products; until then it is empty, so every code is
// written as itself, and tests add the rows they need.

#include <map>
#include <string>

namespace fnd {

std::map<std::wstring, std::string>& GetCountryNameTable();

}  // namespace fnd
