/*
 * Turns the database's waypoints into list rows: one function picks the keys to list, one renders
 * a record as ten cell texts, and two compare a pair of rows by one column. The spec table, the
 * cell vector and the comparison switch share one column index, so a change to the enumeration
 * must be carried through all three. Type-ahead stands apart: GetTypeAheadStart gives a row, and
 * either finder walks all the rows from there, wrapping, reading names through a callback.
 */
#include "VD_WaypointRows.h"

#include "VD_CompareItemNames.h"
#include "VD_RowValues.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "vdb/records/VDB_WaypointImages.h"
#include "vdb/records/VDB_WaypointType.h"

namespace vd {

namespace {

// An entry's place is its column index, because GetWaypointColumnSpec subscripts the table
// directly; entries must keep the order of the enumeration.
constexpr WaypointColumnSpec_t kWaypointColumns[kWaypointColumnCount] = {
    {8981, 1, 0, 50, 0},  {9060, 0, 0, 95, 75}, {9161, 2, 0, 92, 0}, {8954, 3, 0, 175, 0}, {8983, 4, 1, 74, 0},
    {8952, 5, 1, 68, 0},  {8984, 6, 1, 80, 0},  {9180, 7, 1, 80, 0}, {8985, 8, 2, 73, 0},  {9179, 9, 2, 90, 0}};

}  // namespace

// Compares only what the records hold. The name is part of the key, so the Name column reports a
// tie here and CompareWaypoints settles it.
int CompareWaypointValues(const vdb::Waypoint_t& a, const vdb::Waypoint_t& b, int column) {
  switch (column) {
    case kWaypointSymbol: {
      // Symbols are ordered by their image index, not by the stored symbol value.
      const vdb::WaypointImages_t& images = vdb::WaypointImages_t::ForCurrentThread();
      return OrderValues(images.GetImageIndex(a.symbol), images.GetImageIndex(b.symbol));
    }
    case kWaypointComment: return OrderTexts(a.comment, b.comment);
    case kWaypointPosition:
      // Latitude decides first, then longitude, and altitude only when both are equal: (10, 50)
      // against (10, 40) ties on latitude and is decided by longitude.
      if (int o = OrderValues(a.position.GetLatitude(), b.position.GetLatitude())) return o;
      if (int o = OrderValues(a.position.GetLongitude(), b.position.GetLongitude())) return o;
      return OrderOptionalValues(a.position.GetAltitude(), b.position.GetAltitude());
    case kWaypointElevation: return OrderOptionalValues(a.position.GetAltitude(), b.position.GetAltitude());
    case kWaypointDepth: return OrderOptionalValues(a.depth, b.depth);
    case kWaypointProximity: return OrderOptionalValues(a.proximity, b.proximity);
    case kWaypointTemperature: return OrderOptionalValues(a.temperature, b.temperature);
    case kWaypointDisplay:
      // The displayed names are compared instead of the mode values, so the order follows what the
      // column shows.
      return OrderTexts(vdb::GetDisplayModeName(a.displayMode), vdb::GetDisplayModeName(b.displayMode));
    case kWaypointDateModified: return OrderOptionalValues(a.modifiedTime, b.modifiedTime);
    case kWaypointName: return 0;
    default: throw glo::Exception_t("WaypointsListCtrl", 552);
  }
}

const WaypointColumnSpec_t& GetWaypointColumnSpec(int column) {
  glo::Assert(column >= 0 && column < kWaypointColumnCount, __FILE__, __LINE__);
  return kWaypointColumns[column];
}

// Keys and records are pushed in the same pass, so records[i] belongs to keys[i]. The pointers are
// addresses of the table's own records, not copies, and hold only while those entries stay in
// place. Earlier contents of records are dropped.
std::vector<vdb::WaypointId_t> CollectListedWaypoints(const vdb::Database_t& database,
                                                     const WaypointCategoryFilter_t* filter,
                                                     std::vector<const vdb::Waypoint_t*>* records) {
  std::vector<vdb::WaypointId_t> keys;
  keys.reserve(database.GetWaypoints().size());
  if (records != nullptr) {
    records->clear();
    records->reserve(database.GetWaypoints().size());
  }
  for (const auto& [key, waypoint] : database.GetWaypoints()) {
    if (!key.IsUserWaypoint()) continue;
    if (filter != nullptr && !filter->Accepts(key, waypoint)) continue;
    keys.push_back(key);
    if (records != nullptr) records->push_back(&waypoint);
  }
  return keys;
}

std::vector<std::wstring> MakeWaypointCells(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  std::vector<std::wstring> cells(kWaypointColumnCount);
  const mat::Units_t& units = mat::GetUnitSettings();
  cells[kWaypointName] = key.GetName().GetText();
  // Without a carriage return find gives npos and substr keeps the whole comment; "Gate\r\nLocked"
  // gives "Gate".
  cells[kWaypointComment] = waypoint.comment.substr(0, waypoint.comment.find(L'\r'));
  // Elevation is filled after the position inside the same block, so a position that cannot be
  // formatted skips it too. The handler clears whatever was already put in the position cell.
  try {
    geo::FormatPosition(cells[kWaypointPosition], waypoint.position);
    cells[kWaypointElevation] = MeasureText(units.GetElevationConverter(), waypoint.position.GetAltitude(), {});
  } catch (const glo::OutOfRange_t&) {
    cells[kWaypointPosition].clear();
  }
  cells[kWaypointDepth] = MeasureText(units.GetDepthConverter(), waypoint.depth, 1);
  cells[kWaypointProximity] = MeasureText(units.GetDistanceConverter(), waypoint.proximity, {});
  cells[kWaypointTemperature] = MeasureText(units.GetTemperatureConverter(), waypoint.temperature, 1);
  cells[kWaypointDisplay] = vdb::GetDisplayModeName(waypoint.displayMode);
  if (waypoint.modifiedTime.IsSet()) cells[kWaypointDateModified] = UserDateTimeText(waypoint.modifiedTime.Get());
  return cells;
}

int CompareWaypoints(const vdb::WaypointId_t& a, const vdb::Waypoint_t& wa, const vdb::WaypointId_t& b,
                     const vdb::Waypoint_t& wb, int column) {
  if (column != kWaypointName) {
    if (const int order = CompareWaypointValues(wa, wb, column)) return order;
  }
  return CompareItemNames(a.GetName(), b.GetName());
}

// With 5 rows and row 2 focused, the walk starts at 2 when nothing is selected and at 3 when row 2
// is selected, so repeated typing moves on. Row 4 focused and selected wraps to 0.
int GetTypeAheadStart(int count, int focused, bool focusedIsSelected, bool anySelected) {
  if (count <= 0) return 0;
  if (!anySelected) return focused >= 0 && focused < count ? focused : 0;
  if (!focusedIsSelected || focused < 0) return 0;
  return focused + 1 < count ? focused + 1 : 0;
}

// With 5 rows and start 3 the order is 3, 4, 0, 1, 2. The start must not be negative, and a count
// of 0 returns before the remainder is taken.
int FindByFirstChar(int count, int start, wchar_t typed, const std::function<const std::wstring&(int)>& name) {
  const glo::NoCaseLess_t less;
  const std::wstring one(1, typed);
  for (int step = 0; step < count; ++step) {
    const int row = (start + step) % count;
    const std::wstring& text = name(row);
    const std::wstring_view head = std::wstring_view(text).substr(0, 1);
    // Neither side sorting before the other means equal in the caseless order. An empty name has
    // no first character and is passed over.
    if (!head.empty() && !less(head, one) && !less(one, head)) return row;
  }
  return -1;
}

// Matching is case-sensitive here, unlike FindByFirstChar. For "Cam" over "Car", "Camp", "Cam" the
// shared lengths are 2, 3, 3: "Camp" replaces "Car", and "Cam" does not replace it because only a
// longer match wins.
int FindByPrefix(int count, int start, const std::wstring& text, const std::function<const std::wstring&(int)>& name) {
  if (text.empty()) return -1;
  int best = -1;
  std::size_t bestLength = 0;
  for (int step = 0; step < count; ++step) {
    const int row = (start + step) % count;
    const std::wstring& candidate = name(row);
    if (candidate.empty() || candidate[0] != text[0]) continue;
    std::size_t common = 0;
    while (common < candidate.size() && common < text.size() && candidate[common] == text[common]) ++common;
    if (best == -1 || common > bestLength) {
      best = row;
      bestLength = common;
    }
  }
  return best;
}

}  // namespace vd
