// The route operations of the database: insertion with validation and
// automatic names, update, erasure, re-keying, the route reference index
// and the route-only waypoints that go with routes.

#include <functional>
#include <set>
#include <utility>

#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_Actions.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Exception.h"
#include "vdb/database/VDB_Utilities.h"

namespace vdb {

// Tests the points against this database's own waypoints. The overload below takes the test as a
// function, so a caller can accept waypoints from elsewhere.
void Database_t::ValidateNewRoute(const RouteId_t& key, const Route_t& route) const {
  ValidateNewRoute(key, route, [this](const WaypointId_t& waypoint) { return m_waypoints.count(waypoint) != 0; });
}

// Checks in a fixed order that decides which exception the caller sees: key taken, then no points
// or an auto route point in front, then the first unknown waypoint. It changes nothing.
void Database_t::ValidateNewRoute(const RouteId_t& key, const Route_t& route,
                                  const std::function<bool(const WaypointId_t&)>& hasWaypoint) const {
  if (m_routes.count(key)) throw KeyExists_t(key, __FILE__, __LINE__);
  if (route.points.empty() || route.points.front().key.IsAutoRoutePoint())
    throw InvalidRoute_t(key, __FILE__, __LINE__);
  for (const RoutePoint_t& point : route.points)
    if (!hasWaypoint(point.key)) throw KeyNotFound_t(point.key, __FILE__, __LINE__);
}

// Enters the route under each waypoint it passes. Every change to m_routes must keep this index in
// step.
void Database_t::LinkRoute(const RouteId_t& key, const Route_t& route) {
  for (const RoutePoint_t& point : route.points) m_routeIndex[point.key].insert(key);
}

// Needs the same points the route was linked with, so it must run before those points are lost. A
// waypoint whose last route goes keeps an entry with nothing in it.
void Database_t::UnlinkRoute(const RouteId_t& key, const Route_t& route) {
  for (const RoutePoint_t& point : route.points) {
    auto entry = m_routeIndex.find(point.key);
    if (entry != m_routeIndex.end()) entry->second.erase(key);
  }
}

// The set removes repeats, so a waypoint passed twice is listed once. The keys are copies and stay
// valid after the route is erased.
std::vector<WaypointId_t> Database_t::RouteOnlyWaypoints(const Route_t& route) const {
  std::set<WaypointId_t, NameOrder_t> keys;
  for (const RoutePoint_t& point : route.points)
    if (!point.key.IsUserWaypoint()) keys.insert(point.key);
  return {keys.begin(), keys.end()};
}

// Only an automatic key is worked out from the route. While an open transaction is replayed, the
// given key is kept even if automatic. current is the key the route is stored under, or null for a
// new route.
RouteId_t Database_t::FinalRouteKey(const RouteId_t& key, const Route_t& route, const RouteId_t* current) {
  if (!key.IsAutomaticName() || IsReplayingOpenTransaction()) return key;
  return MakeAutoRouteId(route, {this}, current);
}

void Database_t::DropRoute0MarkOf(const RouteId_t& key) {
  if (m_route0.empty() || !(m_route0.front().route == key)) return;
  EraseAllRoute0();
}

// Both arguments are changed: the route gets its rebuilt polyline, and key receives the final
// name, which the caller must use from then on.
Database_t::RouteTable_t::const_iterator Database_t::InsertRoute(RouteId_t& key, Route_t& route) {
  route.RebuildPolyline();
  key = FinalRouteKey(key, route, nullptr);
  return InsertRouteAsIs(key, route);
}

// Takes key and polyline as they stand. Validation comes before BeginChange, so a refused route
// leaves no change flag or recorded action behind.
Database_t::RouteTable_t::const_iterator Database_t::InsertRouteAsIs(const RouteId_t& key, const Route_t& route) {
  ValidateNewRoute(key, route);
  BeginChange();
  SetFlag(kRoutesChanged);
  if (IsRecording()) RecordAction(RteInsert_t(this, key));
  auto [it, inserted] = m_routes.emplace(key, route);
  glo::Assert(inserted, __FILE__, __LINE__);
  LinkRoute(it->first, it->second);
  // Sent once table and index both hold the route, so an observer that looks it up finds it.
  m_broadcaster.NotifyRouteInserted(it->first, it->second);
  return it;
}

Database_t::RouteTable_t::const_iterator Database_t::UpdateRoute(RouteId_t& key, Route_t& route) {
  auto stored = m_routes.find(key);
  if (stored == m_routes.end()) throw KeyNotFound_t(key, __FILE__, __LINE__);
  route.RebuildPolyline();
  // Copied, because the stored entry is erased below while the old key is still needed for the
  // notification.
  const RouteId_t oldKey = stored->first;
  const RouteId_t newKey = FinalRouteKey(key, route, &oldKey);

  // Everything is checked while the stored route is still in place: a
  // failure changes nothing. The stored route itself is no clash.
  if (!(newKey == oldKey) && m_routes.count(newKey)) throw KeyExists_t(newKey, __FILE__, __LINE__);
  if (route.points.empty() || route.points.front().key.IsAutoRoutePoint())
    throw InvalidRoute_t(newKey, __FILE__, __LINE__);
  for (const RoutePoint_t& point : route.points)
    if (!m_waypoints.count(point.key)) throw KeyNotFound_t(point.key, __FILE__, __LINE__);

  // Route-only waypoints the new route no longer uses.
  std::vector<WaypointId_t> dropped;
  {
    // If the stored route has route-only waypoints A, B and C and the new one uses A and C, only B
    // is dropped.
    std::set<WaypointId_t, NameOrder_t> kept;
    for (const RoutePoint_t& point : route.points) kept.insert(point.key);
    for (const WaypointId_t& old : RouteOnlyWaypoints(stored->second))
      if (!kept.count(old)) dropped.push_back(old);
  }
  const Route_t newRoute = route;
  key = newKey;

  BeginChange();
  SetFlag(kRoutesChanged);
  // The mark goes before the route's own actions are recorded, so an undo
  // restores the route before it restores the mark.
  DropRoute0MarkOf(oldKey);
  // Looked up again, since dropping the mark runs other database code in between.
  stored = m_routes.find(oldKey);
  // Text and automatic flag are compared directly, so a difference that key equality might pass
  // over is still recorded and announced.
  const bool keyChanged =
      oldKey.GetName().GetText() != newKey.GetName().GetText() || oldKey.IsAutomaticName() != newKey.IsAutomaticName();
  if (IsRecording()) {
    // The key change is recorded first and the update under the new key second. Undone in reverse,
    // the old content returns under the new key, and then the key itself goes back.
    if (keyChanged) RecordAction(RteChangeKey_t(this, oldKey, newKey));
    RecordAction(RteUpdate_t(this, newKey, stored->second));
  }
  UnlinkRoute(oldKey, stored->second);
  m_routes.erase(stored);
  auto [it, inserted] = m_routes.emplace(newKey, newRoute);
  glo::Assert(inserted, __FILE__, __LINE__);
  LinkRoute(it->first, it->second);

  if (keyChanged) m_broadcaster.NotifyRouteKeyChanged(oldKey, newKey);
  m_broadcaster.NotifyRouteUpdated(it->first, it->second);
  for (const WaypointId_t& waypoint : dropped) EraseWaypoint(waypoint);
  // Erasing waypoints may run further changes, so the iterator is fetched afresh instead of
  // returning the earlier one.
  return m_routes.find(newKey);
}

// Returns the number of routes erased, 0 for an unknown key, in which case no change is begun.
std::size_t Database_t::EraseRoute(const RouteId_t& key) {
  auto stored = m_routes.find(key);
  if (stored == m_routes.end()) return 0;
  const RouteId_t erasedKey = stored->first;
  // Collected now, because the points are gone once the route is erased.
  const std::vector<WaypointId_t> routeOnly = RouteOnlyWaypoints(stored->second);
  BeginChange();
  SetFlag(kRoutesChanged);
  DropRoute0MarkOf(erasedKey);
  stored = m_routes.find(erasedKey);
  // Recorded before the notification: an observer that throws must not
  // leave an erase that cannot be undone.
  if (IsRecording()) RecordAction(RteErase_t(this, stored->first, stored->second));
  UnlinkRoute(erasedKey, stored->second);
  m_routes.erase(stored);
  m_broadcaster.NotifyRouteErased(erasedKey);
  // Erased after the route, so that an undo in reverse order has the waypoints back before the
  // route that needs them.
  for (const WaypointId_t& waypoint : routeOnly) EraseWaypoint(waypoint);
  return 1;
}

// newKeyArg is both input and output: with automaticNaming an automatic key is replaced by one
// worked out from the stored route. The two arguments must be different objects, as one is written
// while the other may still be read.
void Database_t::ChangeRouteKey(const RouteId_t& oldKeyArg, RouteId_t& newKeyArg, bool automaticNaming) {
  glo::Assert(&oldKeyArg != &newKeyArg, __FILE__, __LINE__);
  // Two equal names that are not automatic return here before the lookup, so no exception is
  // thrown even if no such route exists.
  if (!oldKeyArg.IsAutomaticName() && !newKeyArg.IsAutomaticName() &&
      oldKeyArg.GetName().GetText() == newKeyArg.GetName().GetText())
    return;
  auto stored = m_routes.find(oldKeyArg);
  if (stored == m_routes.end()) throw KeyNotFound_t(oldKeyArg, __FILE__, __LINE__);
  // The arguments may be keys stored in tables this changes.
  const RouteId_t oldKey = stored->first;
  const RouteId_t newKey = automaticNaming ? FinalRouteKey(newKeyArg, stored->second, &oldKey) : RouteId_t(newKeyArg);
  newKeyArg = newKey;
  // An automatic name can come out the same as before; then nothing is recorded or announced.
  if (oldKey.GetName().GetText() == newKey.GetName().GetText() && oldKey.IsAutomaticName() == newKey.IsAutomaticName())
    return;
  if (!(newKey == oldKey) && m_routes.count(newKey)) throw KeyExists_t(newKey, __FILE__, __LINE__);

  BeginChange();
  SetFlag(kRoutesChanged);
  DropRoute0MarkOf(oldKey);
  stored = m_routes.find(oldKey);
  if (IsRecording()) RecordAction(RteChangeKey_t(this, oldKey, newKey));
  Route_t route = std::move(stored->second);
  UnlinkRoute(oldKey, route);
  // The old entry must go before the new one is added: if the keys compare equal, emplace would
  // otherwise insert nothing and the assertion would fail.
  m_routes.erase(stored);
  auto [it, inserted] = m_routes.emplace(newKey, std::move(route));
  glo::Assert(inserted, __FILE__, __LINE__);
  LinkRoute(it->first, it->second);
  m_broadcaster.NotifyRouteKeyChanged(oldKey, newKey);
}

void Database_t::EraseAllRoutes() {
  if (m_routes.empty()) return;
  BeginChange();
  SetFlag(kRoutesChanged);
  // One set across all routes, so a waypoint shared by two of them is erased once.
  std::set<WaypointId_t, NameOrder_t> routeOnly;
  for (const auto& [key, route] : m_routes)
    for (const RoutePoint_t& point : route.points)
      if (!point.key.IsUserWaypoint()) routeOnly.insert(point.key);
  // Recorded mark first, routes next, waypoints last: an undo then brings
  // back the waypoints before the routes that use them, and the routes
  // before the mark.
  const bool hadMark = !m_route0.empty();
  if (hadMark) SetFlag(kRoute0Changed);
  if (IsRecording()) {
    if (hadMark) RecordAction(Rt0Erase_t(this, m_route0.front()));
    RecordErasures<RteErase_t>(m_routes);
  }
  m_routes.clear();
  // With no routes left the whole index can be emptied, without unlinking route by route.
  m_routeIndex.clear();
  m_broadcaster.NotifyRoutesCleared();
  m_route0.clear();
  for (const WaypointId_t& waypoint : routeOnly) EraseWaypoint(waypoint);
}

}  // namespace vdb
