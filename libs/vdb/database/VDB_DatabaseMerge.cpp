// Taking over the records of a second database (a paste, a receive from a
// device), and the table operations that go with it. Every change goes
// through the ordinary journaled operations, so the application can undo
// the whole merge as one transaction.

#include <set>

#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/database/VDB_Merge.h"
#include "vdb/database/VDB_Utilities.h"

namespace vdb {

namespace {

// Gives the stored waypoint a name that neither database has; the routes
// that use it follow.
void RenameFreely(Database_t& database, const Database_t& other, const WaypointId_t& key) {
  WaypointId_t renamed = key;
  // The uniquifier only reads the databases it is given.
  MakeUniqueWaypointId(renamed, {&database, const_cast<Database_t*>(&other)});
  database.ChangeWaypointKey(key, renamed);
}

bool StartsOrEndsRouteOnly(const Route_t& route) {
  return !route.points.empty() &&
         (!route.points.front().key.IsUserWaypoint() || !route.points.back().key.IsUserWaypoint());
}

}  // namespace

void Database_t::EraseWaypointsWithoutRoutes() {
  if (m_waypoints.empty()) return;
  std::set<WaypointId_t, NameOrder_t> used;
  for (const auto& [key, route] : m_routes)
    for (const RoutePoint_t& point : route.points) used.insert(point.key);
  std::vector<WaypointId_t> unused;
  for (const auto& [key, waypoint] : m_waypoints)
    if (!used.count(key)) unused.push_back(key);
  for (const WaypointId_t& key : unused) EraseWaypoint(key);
}

Database_t::TrackKeySet_t Database_t::MergeTracks(const Database_t& other) {
  TrackKeySet_t differing;
  for (const auto& [key, track] : other.m_tracks) {
    auto here = m_tracks.find(key);
    if (here == m_tracks.end()) {
      Track_t copy = track;  // the other database stays as it is
      InsertTrack(key, copy);
    } else if (!(here->second == track)) {
      differing.insert(key);
    }
  }
  return differing;
}

void Database_t::MergeMaps(const Database_t& other) {
  for (const Map_t& map : other.m_maps)
    if (!m_maps.count(map)) InsertMap(map);
}

Database_t::WaypointKeySet_t Database_t::MergeWaypoints(const Database_t& other, MergeKeyMap_t& keyMap) {
  WaypointKeySet_t conflicts;
  for (const auto& [incomingKey, incoming] : other.m_waypoints) {
    auto here = m_waypoints.find(incomingKey);
    if (here == m_waypoints.end()) {
      // A route-only point comes with the routes that use it.
      if (incomingKey.IsUserWaypoint()) InsertWaypoint(incomingKey, incoming);
      continue;
    }
    if (here->second.Matches(incoming)) continue;
    const WaypointId_t existingKey = here->first;
    if (incomingKey.IsUserWaypoint() && existingKey.IsUserWaypoint()) {
      conflicts.insert(existingKey);
    } else if (incomingKey.IsUserWaypoint()) {
      RenameFreely(*this, other, existingKey);
      InsertWaypoint(incomingKey, incoming);
    } else {
      keyMap.emplace(incomingKey, glo::Optional_t<WaypointId_t>());  // the routes decide
    }
  }
  return conflicts;
}

void Database_t::PrepareMergedRoute(const Database_t& other, Route_t& route, MergeKeyMap_t& keyMap,
                                    bool automaticName) {
  for (RoutePoint_t& point : route.points) {
    const auto mapped = keyMap.find(point.key);
    if (mapped != keyMap.end() && mapped->second.IsSet()) {
      point.key = mapped->second.Get();
      continue;
    }
    const auto found = other.m_waypoints.find(point.key);
    if (found == other.m_waypoints.end()) throw glo::Assert_t("VDB_Database", 2223);
    const WaypointId_t incomingKey = found->first;
    const Waypoint_t& incoming = found->second;
    const auto here = m_waypoints.find(incomingKey);
    if (here == m_waypoints.end()) {
      InsertWaypoint(incomingKey, incoming);
      continue;
    }
    if (here->second.Matches(incoming)) continue;
    const WaypointId_t existingKey = here->first;
    if (incomingKey.IsUserWaypoint() && existingKey.IsUserWaypoint()) {
      point.key = existingKey;
      keyMap.insert_or_assign(incomingKey, glo::Optional_t<WaypointId_t>(existingKey));
    } else if (incomingKey.IsUserWaypoint() || !(existingKey.IsUserWaypoint() || automaticName)) {
      RenameFreely(*this, other, existingKey);
      InsertWaypoint(incomingKey, incoming);
    } else {
      const WaypointId_t chosen = PlaceWaypoint(incomingKey, incoming, other, *this, keyMap);
      if (!(chosen.GetName() == point.key.GetName())) point.key = chosen;
    }
  }
}

Database_t::RouteKeySet_t Database_t::MergeRoutes(const Database_t& other, MergeKeyMap_t& keyMap) {
  RouteKeySet_t conflicts;
  for (const auto& [incomingKey, incoming] : other.m_routes) {
    const auto here = m_routes.find(incomingKey);
    if (here == m_routes.end()) {
      PlaceRoute(incomingKey, incoming, other, *this, keyMap);
      continue;
    }
    if (here->second.IsEquivalent(incoming)) continue;
    if (incomingKey.IsAutomaticName() && StartsOrEndsRouteOnly(incoming)) {
      // Goes in beside the existing route under another name.
      PlaceRoute(incomingKey, incoming, other, *this, keyMap);
      continue;
    }
    if (!(here->first.IsAutomaticName() && StartsOrEndsRouteOnly(here->second))) {
      conflicts.insert(incomingKey);
      continue;
    }
    // The existing route is named after a route-only end point: renaming
    // that point renames the route and frees the name for the incoming one.
    Route_t copy = incoming;
    PrepareMergedRoute(other, copy, keyMap, false);
    const auto still = m_routes.find(incomingKey);
    if (still != m_routes.end()) {
      const Route_t::Points_t& points = still->second.points;
      const WaypointId_t end = !points.front().key.IsUserWaypoint() ? points.front().key : points.back().key;
      if (!end.IsUserWaypoint()) {
        RenameFreely(*this, other, end);
        const auto sameName = other.m_waypoints.find(end);
        if (sameName != other.m_waypoints.end() && !HasWaypoint(sameName->first))
          InsertWaypoint(sameName->first, sameName->second);
      }
    }
    RouteId_t key = incomingKey;
    InsertRoute(key, copy);
  }
  return conflicts;
}

}  // namespace vdb
