#pragma once
// Placing the records of one database (the source: a paste, a receive from
// a device) into another (the target). A record whose name is free in the
// target goes in unchanged. Otherwise the first numbered variant of its
// name that is free in both databases takes it, unless the target already
// holds an equal record under one of the candidate names: that one is
// reused and nothing is inserted.

#include "vdb/database/VDB_Database.h"

namespace vdb {

// Places a waypoint; returns the target's key for it. When the key's own
// name was taken, the key map records the chosen key for the incoming one.
// Candidates stay within the target's longest waypoint name; when no number
// fits any more, glo::OutOfRange_t.
WaypointId_t PlaceWaypoint(const WaypointId_t& key, const Waypoint_t& waypoint, const Database_t& source,
                           Database_t& target, MergeKeyMap_t& keyMap);

// Places the route's waypoints first (Database_t::PrepareMergedRoute), then
// the route; returns the key it is stored under in the target.
RouteId_t PlaceRoute(const RouteId_t& key, Route_t route, const Database_t& source, Database_t& target,
                     MergeKeyMap_t& keyMap);

}  // namespace vdb
