/*
 * Edits the list of a route's stops and rebuilds the route when their order changes. Load fills
 * the list from the working copy; an edit changes the list first and then calls Apply, which
 * rebuilds the working copy through BuildStraightRoute and stores it if needed. Deleting all stops
 * takes another path: it erases the route itself, because Apply returns early for an empty list.
 * Key and working copy are the caller's and are changed in place.
 */
#include "VD_RouteStops.h"

#include <algorithm>
#include <utility>

#include "art/ART_RouteSettings.h"
#include "glo/GLO_Exception.h"

namespace vd {

namespace {

constexpr const char* kRouteStopsSource = "RouteStopsListCtrl";

// The key has no name text yet, which is how IsNewRoute tells a route that is not stored.
vdb::RouteId_t NewRouteKey() {
  vdb::RouteId_t key;
  key.SetAutomaticName(true);
  return key;
}

}  // namespace

// Keeps references, so database, key and route must outlive this object. The list stays empty
// until Load is called.
RouteStops_t::RouteStops_t(vdb::Database_t& database, vdb::RouteId_t& key, vdb::Route_t& route)
    : m_database(database), m_key(key), m_route(route) {}

void RouteStops_t::Load() {
  m_stops.clear();
  for (const vdb::RoutePoint_t& point : m_route.points) {
    if (!point.key.IsAutoRoutePoint()) m_stops.push_back(point.key);
  }
}

// ---- Predicates ----

bool RouteStops_t::CanCutCopyDelete(const Rows_t& selected) const {
  // With three stops the "<end>" row is 3: the selection {3} gives false, {1, 3} gives true.
  const bool end = std::find(selected.begin(), selected.end(), GetEndRow()) != selected.end();
  return end ? selected.size() >= 2 : !selected.empty();
}

bool RouteStops_t::HasOneStopSelected(const Rows_t& selected) const {
  return selected.size() == 1 && selected.front() != GetEndRow();
}

bool RouteStops_t::CanMoveUp(const Rows_t& selected) const {
  return HasOneStopSelected(selected) && selected.front() != 0;
}

bool RouteStops_t::CanMoveDown(const Rows_t& selected) const {
  // With three stops the last one is row 2, and 2 < 3 - 1 fails, so it cannot trade places with
  // the "<end>" row.
  return HasOneStopSelected(selected) && selected.front() < GetEndRow() - 1;
}

bool RouteStops_t::CanPaste(const Rows_t& selected, bool clipboardHasWaypoints) const {
  return clipboardHasWaypoints && (m_stops.empty() || selected.size() == 1);
}

// ---- Edits ----

int RouteStops_t::InsertWaypoint(int row, const vdb::WaypointId_t& key) {
  glo::Assert(row >= 0 && row <= GetEndRow(), kRouteStopsSource, __LINE__);
  m_stops.insert(m_stops.begin() + row, key);
  // Counted before Apply, which reloads a shorter list when it drops a duplicate. C put at row 1
  // of A, B gives 2, still B; A put at row 0 of A, B collapses to A, B again and gives 0.
  const std::size_t count = m_stops.size();
  Apply();
  // The row selected before stays selected, unless a duplicate went.
  return m_stops.size() == count ? row + 1 : row;
}

int RouteStops_t::InsertWaypoints(int row, const Keys_t& keys) {
  glo::Assert(row >= 0 && row <= GetEndRow(), kRouteStopsSource, __LINE__);
  const int before = GetEndRow();
  m_stops.insert(m_stops.begin() + row, keys.begin(), keys.end());
  Apply();
  // Moves the row on by the net growth: two keys put at row 1 of three stops give 1 + 5 - 3 = 3,
  // the stop that was at row 1. A dropped duplicate lowers the result by one.
  return row + GetEndRow() - before;
}

int RouteStops_t::DeleteSelected(const Rows_t& selected) {
  std::vector<int> rows;
  for (int row : selected) {
    if (row >= 0 && row < GetEndRow()) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  if (rows.empty()) return -1;
  // The row, after the deletion, of the stop that followed the last deleted one: rows 1 and 3 of A
  // to E give 3 - 2 + 1 = 2, which is E in A, C, E.
  const int after = rows.back() - static_cast<int>(rows.size()) + 1;
  m_applied = {};
  if (rows.size() == m_stops.size()) {
    m_stops.clear();
    // A route not stored yet has nothing to erase. The erasure needs the old key, so the key is
    // replaced afterwards.
    if (!IsNewRoute()) {
      m_database.EraseRoute(m_key);
      m_database.EndTransaction();
    }
    m_key = NewRouteKey();
    m_route.points.clear();
    m_route.RecalculateBounds();
    m_route.RebuildPolyline();
    m_applied.erased = true;
    return after;
  }
  // From the highest row down, so that the lower rows still to be erased keep their indexes.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) m_stops.erase(m_stops.begin() + *it);
  Apply();
  return after;
}

int RouteStops_t::Reverse() {
  if (m_stops.size() < 2) return -1;
  std::reverse(m_stops.begin(), m_stops.end());
  Apply();
  return -1;
}

int RouteStops_t::MoveUp(int row) {
  if (row <= 0) return row;
  glo::Assert(row < GetEndRow(), kRouteStopsSource, 571);
  std::swap(m_stops[static_cast<std::size_t>(row)], m_stops[static_cast<std::size_t>(row - 1)]);
  Apply();
  return row - 1;
}

int RouteStops_t::MoveDown(int row) {
  if (row < 0 || row >= GetEndRow() - 1) return row;
  std::swap(m_stops[static_cast<std::size_t>(row)], m_stops[static_cast<std::size_t>(row + 1)]);
  Apply();
  return row + 1;
}

int RouteStops_t::Paste(int row, const Keys_t& keys) {
  Keys_t held;
  for (const vdb::WaypointId_t& key : keys) {
    if (m_database.HasWaypoint(key)) held.push_back(key);
  }
  if (held.empty()) return row;
  glo::Assert(row <= GetEndRow(), kRouteStopsSource, 299);
  const int at = row < 0 ? GetEndRow() : row;
  m_stops.insert(m_stops.begin() + at, held.begin(), held.end());
  Apply();
  // The row as given, not the adjusted one: it now holds the first pasted stop, and -1 still means
  // the "<end>" row.
  return row;
}

RouteStops_t::Keys_t RouteStops_t::GetSelectedKeys(const Rows_t& selected) const {
  std::vector<int> rows;
  for (int row : selected) {
    if (row >= 0 && row < GetEndRow()) rows.push_back(row);
  }
  // The rows may come in any order; sorting them gives the keys in route order.
  std::sort(rows.begin(), rows.end());
  Keys_t keys;
  for (int row : rows) {
    const vdb::WaypointId_t& key = m_stops[static_cast<std::size_t>(row)];
    glo::Assert(m_database.HasWaypoint(key), kRouteStopsSource, 724);
    keys.push_back(key);
  }
  return keys;
}

void RouteStops_t::RenameWaypoint(const vdb::WaypointId_t& oldKey, const vdb::WaypointId_t& newKey) {
  for (vdb::WaypointId_t& stop : m_stops) {
    // A waypoint can be a stop more than once, so the search goes on after a match. Nothing is
    // rebuilt or written here.
    if (stop == oldKey) stop = newKey;
  }
}

// ---- The rebuild ----

void RouteStops_t::BuildStraightRoute() {
  m_route.points.clear();
  m_route.SetPreferences(art::RouteSettings_t::Instance().GetRoutePreferences());
  for (std::size_t i = 0; i < m_stops.size(); ++i) {
    const vdb::WaypointId_t& stop = m_stops[i];
    // Of equal neighbours the last one stays: A, A, B becomes A, B, while A, B, A is kept whole.
    // The list itself is not shortened here; Apply does that with Load.
    if (i + 1 < m_stops.size() && m_stops[i + 1] == stop) {
      m_applied.duplicateDropped = true;
      continue;
    }
    if (m_route.points.empty()) {
      m_route.points.emplace_back(stop);
    } else {
      // The leg runs from the point added last, so it also joins up correctly across a dropped
      // duplicate.
      m_route.AppendVia(vdb::RoutePoint_t(stop), vdb::Path_t(m_route.points.back().key, stop, m_database));
    }
  }
  m_route.RecalculateBounds();
  m_route.RebuildPolyline();
}

void RouteStops_t::Apply() {
  m_applied = {};
  if (m_stops.empty()) return;
  // Read before the insertion, which gives the key a name and would make IsNewRoute false.
  const bool isNew = IsNewRoute();
  // The route as stored, with the new points: colour, links and notes
  // wait for the dialog's OK, the working copy keeps the user's.
  vdb::Route_t written;
  if (isNew) {
    m_key = NewRouteKey();
    // The first stop alone is enough to insert the route; the update below brings the full points
    // within the same transaction.
    written.points.emplace_back(m_stops.front());
    written.RecalculateBounds();
    m_database.InsertRoute(m_key, written);
  } else {
    const vdb::Route_t* stored = m_database.FindRoute(m_key);
    glo::Assert(stored != nullptr, kRouteStopsSource, 770);
    written = *stored;
  }
  BuildStraightRoute();
  // Must come before the comparison, which would otherwise count the dropped duplicates as a
  // difference and write an unchanged route.
  if (m_applied.duplicateDropped) Load();
  if (!isNew && !StopsDifferFromStoredRoute()) return;
  written.points = m_route.points;
  written.bounds = m_route.bounds;
  written.polyline = m_route.polyline;
  written.preferences = m_route.preferences;
  m_database.UpdateRoute(m_key, written);
  m_database.EndTransaction();
  m_applied.stored = true;
}

bool RouteStops_t::StopsDifferFromStoredRoute() const {
  const vdb::Route_t* stored = m_database.FindRoute(m_key);
  glo::Assert(stored != nullptr, kRouteStopsSource, 854);
  std::size_t i = 0;
  for (auto via = stored->BeginVias(); via != stored->EndVias(); ++via, ++i) {
    // The index is tested first, since the stored route may have more via points than there are
    // stops. Stored A, B against A, B, C ends the loop with i = 2, which differs from 3.
    if (i >= m_stops.size() || !(via->key == m_stops[i])) return true;
  }
  return i != m_stops.size();
}

}  // namespace vd
