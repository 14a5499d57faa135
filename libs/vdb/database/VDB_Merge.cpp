#include "vdb/database/VDB_Merge.h"

#include <string>

#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_Utilities.h"

namespace vdb {

WaypointId_t PlaceWaypoint(const WaypointId_t& key, const Waypoint_t& waypoint, const Database_t& source,
                           Database_t& target, MergeKeyMap_t& keyMap) {
  if (!target.HasWaypoint(key)) {
    target.InsertWaypoint(key, waypoint);
    return key;
  }
  const unsigned maxLength = target.GetMaxWaypointNameLength();
  const auto choose = [&](const WaypointId_t& chosen) {
    keyMap.erase(key);
    keyMap.emplace(key, chosen);
  };
  // Distinct numbers of one digit count give distinct names, so a free
  // candidate turns up long before the numbers outgrow the name.
  for (std::uint32_t n = 0;; ++n) {
    if (std::to_wstring(n).size() > maxLength)
      throw glo::OutOfRange_t(__FILE__, __LINE__, L"No free name for " + key.Describe());
    const WaypointId_t candidate = n == 0 ? key : MakeNumberedWaypointId(key, n, maxLength);
    const auto here = target.GetWaypoints().find(candidate);
    const Waypoint_t* there = source.FindWaypoint(candidate);
    if (here == target.GetWaypoints().end()) {
      if (there) continue;
      choose(candidate);
      target.InsertWaypoint(candidate, waypoint);
      return candidate;
    }
    if (here->second.Matches(waypoint) && (!there || there->Matches(waypoint))) {
      const WaypointId_t reused = here->first;
      choose(reused);
      return reused;
    }
  }
}

RouteId_t PlaceRoute(const RouteId_t& key, Route_t route, const Database_t& source, Database_t& target,
                     MergeKeyMap_t& keyMap) {
  target.PrepareMergedRoute(source, route, keyMap, key.IsAutomaticName());
  if (!target.HasRoute(key)) {
    RouteId_t stored = key;
    target.InsertRoute(stored, route);
    return stored;
  }
  // Every taken candidate is a route of one of the two tables, and the
  // candidates' names all differ: one beyond their sum is free.
  const std::size_t limit = target.GetRoutes().size() + source.GetRoutes().size() + 1;
  for (std::uint32_t n = 0; n <= limit; ++n) {
    const RouteId_t candidate = n == 0 ? key : MakeNumberedRouteId(key, n);
    const auto here = target.GetRoutes().find(candidate);
    const Route_t* there = source.FindRoute(candidate);
    if (here == target.GetRoutes().end()) {
      if (there) continue;
      RouteId_t stored = candidate;
      target.InsertRoute(stored, route);
      return stored;
    }
    if (here->second == route && (!there || *there == route)) return here->first;
  }
  throw glo::Assert_t(__FILE__, __LINE__);
}

}  // namespace vdb
