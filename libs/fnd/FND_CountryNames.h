#pragma once
// The country or region named by a waypoint's two-character region code
// (the prefixes of the aviation location indicators, with "K1" to "K7",
// "S1" and "P "), as the text and DXF exports write it beside each
// waypoint; a code the table lacks is written as the code itself. Built on
// first use and kept for the run.

#include <map>
#include <string>

namespace fnd {

std::map<std::wstring, std::string>& GetCountryNameTable();

}  // namespace fnd
