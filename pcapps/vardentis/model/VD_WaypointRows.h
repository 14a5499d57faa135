#pragma once
// What the waypoints lists show, without their window: which waypoints are
// listed, the texts of their ten columns, the order of each column, and
// where type-ahead lands. The Waypoints page and the waypoint select dialog
// both list through it.

#include <functional>
#include <string>
#include <vector>

#include "VD_RowValues.h"
#include "VD_WaypointCategoryFilter.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace vd {

// The columns by index (the index is the registry sub-key and the cell's
// place in a copied row).
enum WaypointColumn_t : int {
  kWaypointSymbol = 0,
  kWaypointName = 1,
  kWaypointComment = 2,
  kWaypointPosition = 3,
  kWaypointElevation = 4,
  kWaypointDepth = 5,
  kWaypointProximity = 6,
  kWaypointTemperature = 7,
  kWaypointDisplay = 8,
  kWaypointDateModified = 9,
  kWaypointColumnCount = 10
};

using WaypointColumnSpec_t = ListColumnSpec_t;
const WaypointColumnSpec_t& GetWaypointColumnSpec(int column);

// The user waypoints (key types 0 and 14) of the database in table order;
// with a filter, only those it accepts. With records, each one's record
// too, in the same order.
std::vector<vdb::WaypointId_t> CollectListedWaypoints(const vdb::Database_t& database,
                                                     const WaypointCategoryFilter_t* filter,
                                                     std::vector<const vdb::Waypoint_t*>* records = nullptr);

// The ten cell texts of a waypoint in column-index order. The Symbol cell is
// empty (the row's image shows it); the comment ends before its first
// carriage return; a position the user's grid cannot show leaves Position
// and Elevation empty; an absent value leaves its cell empty.
std::vector<std::wstring> MakeWaypointCells(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint);

// The order of two waypoint records in a column other than Name: -1, 0 or
// +1, 0 for a tie. A column outside 0 to 9 throws glo::Exception_t.
int CompareWaypointValues(const vdb::Waypoint_t& a, const vdb::Waypoint_t& b, int column);
// The order of two waypoints in a column: -1, 0 or +1, ties decided by the
// name order. A column outside 0 to 9 throws glo::Exception_t.
int CompareWaypoints(const vdb::WaypointId_t& a, const vdb::Waypoint_t& wa, const vdb::WaypointId_t& b,
                     const vdb::Waypoint_t& wb, int column);

// Type-ahead over a list of rows (0 to count - 1) named by name(row).
// Where the walk starts: without a selection the focused row (0 without
// one), else the row after the focused one when it is selected, wrapping
// (0 when the focused row is not selected).
int GetTypeAheadStart(int count, int focused, bool focusedIsSelected, bool anySelected);
// The first row from start on, wrapping, whose name begins with the
// character in any letter case; -1 when none does.
int FindByFirstChar(int count, int start, wchar_t typed, const std::function<const std::wstring&(int)>& name);
// Among the rows from start on whose name begins exactly with the text's
// first character, the one sharing the longest beginning with it (the first
// found on a tie); -1 when none.
int FindByPrefix(int count, int start, const std::wstring& text, const std::function<const std::wstring&(int)>& name);

}  // namespace vd
