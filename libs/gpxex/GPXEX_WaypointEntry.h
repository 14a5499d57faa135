#pragma once
// The key and record a GPX reader builds for a waypoint before storing it.

#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace gpxex {

struct WaypointEntry_t {
  // What a GPX waypoint is when the file says nothing else: a user waypoint
  // of empty name and default map reference (0, 0xFFFFFFFF, eight 0xFF
  // class bytes, item code 0, alternate 0xFFFFFFFF), at 0/0 without
  // altitude, shown with symbol and name, symbol 141, all else empty.
  WaypointEntry_t() = default;
  WaypointEntry_t(const vdb::WaypointId_t& key, const vdb::Waypoint_t& record) : key(key), record(record) {}

  vdb::WaypointId_t key;
  vdb::Waypoint_t record;
};

}  // namespace gpxex
