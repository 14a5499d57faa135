#pragma once
// What the dialog of converted waypoint names lists and copies.

#include <string>
#include <vector>

#include "VD_DocumentHost.h"

namespace vd {

// The conversions whose name changed, in the order given.
std::vector<RenamedWaypoint_t> GetChangedNames(const std::vector<RenamedWaypoint_t>& names);

// The text Copy All puts on the clipboard: the two column headers and one
// line per row, each "old<TAB>new" ended by a line feed; empty without rows.
std::wstring FormatConvertedNamesForCopy(const std::vector<RenamedWaypoint_t>& rows);

}  // namespace vd
