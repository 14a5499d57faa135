// The waypoint operations of the database.

#include <utility>

#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_Actions.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Exception.h"

namespace vdb {

// Both InsertWaypoint overloads end here: the forwarding reference copies a const record and moves
// a temporary one into the table. A taken key throws before BeginChange, so a refused insert opens
// no change and records nothing.
template <class Record_t>
Database_t::WaypointTable_t::const_iterator Database_t::EmplaceWaypoint(const WaypointId_t& key,
                                                                        Record_t&& waypoint) {
  if (m_waypoints.count(key)) throw KeyExists_t(key, __FILE__, __LINE__);
  BeginChange();
  SetFlag(kWaypointsChanged);
  // The key alone is enough to undo an insert, as there is no earlier value to keep.
  if (IsRecording()) RecordAction(WptInsert_t(this, key));
  auto [it, inserted] = m_waypoints.emplace(key, std::forward<Record_t>(waypoint));
  glo::Assert(inserted, __FILE__, __LINE__);
  // Observers get the stored key and record, not the arguments: the waypoint passed in may have
  // been moved from by now.
  m_broadcaster.NotifyWaypointInserted(it->first, it->second);
  return it;
}

Database_t::WaypointTable_t::const_iterator Database_t::InsertWaypoint(const WaypointId_t& key,
                                                                       const Waypoint_t& waypoint) {
  return EmplaceWaypoint(key, waypoint);
}

Database_t::WaypointTable_t::const_iterator Database_t::InsertWaypoint(const WaypointId_t& key,
                                                                       Waypoint_t&& waypoint) {
  return EmplaceWaypoint(key, std::move(waypoint));
}

Database_t::WaypointTable_t::const_iterator Database_t::InsertNewWaypoint(const WaypointId_t& key,
                                                                          Waypoint_t& waypoint) {
  // The time is set on the caller's own object, which is then copied into the table. It stays set
  // there even when the key is taken and the insert throws.
  waypoint.modifiedTime = glo::Time_t();
  return InsertWaypoint(key, waypoint);
}

Database_t::WaypointTable_t::const_iterator Database_t::UpdateWaypoint(const WaypointId_t& key,
                                                                       const Waypoint_t& waypoint) {
  auto it = m_waypoints.find(key);
  if (it == m_waypoints.end()) throw KeyNotFound_t(key, __FILE__, __LINE__);
  // The caller may pass the stored record itself.
  const Waypoint_t newValue = waypoint;
  BeginChange();
  SetFlag(kWaypointsChanged);
  // Must come before the assignment below, while the stored record still holds the old value.
  if (IsRecording()) RecordAction(WptUpdate_t(this, it->first, it->second));
  it->second = newValue;
  m_broadcaster.NotifyWaypointUpdated(it->first, it->second);
  return it;
}

std::size_t Database_t::EraseWaypoint(const WaypointId_t& key) {
  auto used = m_routeIndex.find(key);
  // A waypoint that some route still uses is refused with 0, the same result as for an unknown
  // key.
  if (used != m_routeIndex.end() && !used->second.empty()) return 0;
  auto it = m_waypoints.find(key);
  if (it == m_waypoints.end()) return 0;
  BeginChange();
  SetFlag(kWaypointsChanged);
  // The entry is about to go, and the argument may refer to the key inside it, so the notification
  // uses this copy.
  const WaypointId_t erasedKey = it->first;
  // Recorded before the notification: an observer that throws must not
  // leave an erase that cannot be undone.
  if (IsRecording()) RecordAction(WptErase_t(this, it->first, it->second));
  m_waypoints.erase(it);
  // Here the entry can only hold an empty route set; it goes along with its waypoint.
  if (used != m_routeIndex.end()) m_routeIndex.erase(used);
  m_broadcaster.NotifyWaypointErased(erasedKey);
  return 1;
}

// The old key is taken by value because it is still needed after its table entry is erased. Names
// that match but for letter case count as the same name: "Camp" to "CAMP" skips the clash check
// and is carried out, while "Camp" to "Camp" returns at once.
void Database_t::ChangeWaypointKey(WaypointId_t oldKey, const WaypointId_t& newKey) {
  const bool sameName = oldKey.GetName() == newKey.GetName();
  if (sameName && oldKey.GetName().GetText() == newKey.GetName().GetText()) return;
  // A change of letter case keeps the entry's place: no clash with itself.
  if (!sameName && m_waypoints.count(newKey)) throw KeyExists_t(newKey, __FILE__, __LINE__);
  auto it = m_waypoints.find(oldKey);
  if (it == m_waypoints.end()) throw KeyNotFound_t(oldKey, __FILE__, __LINE__);
  const WaypointId_t newKeyCopy = newKey;  // newKey may live in a table this changes
  BeginChange();
  SetFlag(kWaypointsChanged);
  if (IsRecording()) RecordAction(WptChangeKey_t(this, oldKey, newKeyCopy));
  Waypoint_t waypoint = std::move(it->second);
  // The old entry has to go before the new one is added: after a mere change of letter case both
  // keys are equal to the table, and emplace would insert nothing.
  m_waypoints.erase(it);
  m_waypoints.emplace(newKeyCopy, std::move(waypoint));
  m_broadcaster.NotifyWaypointKeyChanged(oldKey, newKeyCopy);
  RekeyWaypointAcrossRoutes(oldKey, newKeyCopy);
}

void Database_t::RekeyWaypointAcrossRoutes(const WaypointId_t& oldKey, const WaypointId_t& newKey) {
  auto used = m_routeIndex.find(oldKey);
  if (used == m_routeIndex.end()) return;
  // A copy, since the index entry is taken out and perhaps merged away below while the loop still
  // needs its routes.
  const RouteKeySet_t routes = used->second;
  // The index entry moves to the new key; with a change of letter case it is
  // the same entry under its new key.
  auto node = m_routeIndex.extract(used);
  node.key() = newKey;
  // The insert fails when the new key already has an entry; the two route sets are then joined, so
  // {R1, R2} merged into {R2, R3} gives {R1, R2, R3}.
  auto moved = m_routeIndex.insert(std::move(node));
  if (!moved.inserted) moved.position->second.merge(moved.node.mapped());

  std::vector<RouteId_t> renamed;  // automatic names that follow an end point
  std::vector<RouteId_t> updated;
  // All points of all routes are rewritten before the first route notification goes out, so no
  // observer sees a route with the old key. Keys are collected instead of iterators because the
  // renames change the route table.
  for (const RouteId_t& routeKey : routes) {
    auto route = m_routes.find(routeKey);
    glo::Assert(route != m_routes.end(), __FILE__, __LINE__);
    Route_t::Points_t& points = route->second.points;
    for (RoutePoint_t& point : points)
      if (point.key.GetName() == oldKey.GetName()) point.key = newKey;
    // The points already carry the new key here, so the ends are compared with that one.
    const bool endPoint = !points.empty() && (points.front().key.GetName() == newKey.GetName() ||
                                              points.back().key.GetName() == newKey.GetName());
    if (route->first.IsAutomaticName() && endPoint)
      renamed.push_back(route->first);
    else
      updated.push_back(route->first);
  }
  for (const RouteId_t& routeKey : updated) {
    auto route = m_routes.find(routeKey);
    glo::Assert(route != m_routes.end(), __FILE__, __LINE__);
    m_broadcaster.NotifyRouteUpdated(route->first, route->second);
  }
  for (const RouteId_t& routeKey : renamed) {
    RouteId_t newRouteKey = routeKey;
    ChangeRouteKey(routeKey, newRouteKey, true);
  }
}

void Database_t::EraseAllWaypoints() {
  m_waypointNameCounter = 1;
  if (m_waypoints.empty()) return;
  // Routes refer to waypoints by key, so they go first. The name counter above restarts even when
  // the table is empty.
  if (!m_routes.empty()) EraseAllRoutes();
  BeginChange();
  SetFlag(kWaypointsChanged);
  // Needs the records, so it must run before the table is cleared.
  RecordErasures<WptErase_t>(m_waypoints);
  m_waypoints.clear();
  m_routeIndex.clear();
  m_broadcaster.NotifyWaypointsCleared();
}

}  // namespace vdb
