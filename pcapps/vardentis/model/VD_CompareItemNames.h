#pragma once
// The name order of the waypoint, route and track lists, and the tie-break
// of their other sort columns: names that are plain decimal numbers compare
// as numbers, so "9" comes before "10"; every other pair compares by the
// names' upper-case comparison keys.

#include <string>

#include "vdb/records/VDB_Name.h"

namespace vd {

// -1, 0 or +1. A name is a number when it reads as a signed 32-bit decimal
// integer whose digits are the whole name: "+5", " 5", "007", "5a" and
// "2147483648" are text.
int CompareItemNames(const vdb::Name_t& a, const vdb::Name_t& b);

// The name as such a number; false for a name that is text.
bool ReadItemNumber(const std::wstring& name, int& value);

}  // namespace vd
