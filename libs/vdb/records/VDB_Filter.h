#pragma once
// The caller's filter of the database queries: each record is offered by
// its key alone.

#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_TrackId.h"
#include "vdb/records/VDB_WaypointId.h"

namespace vdb {

class FilterIntf_t {
 public:
  virtual ~FilterIntf_t() = default;
  virtual bool AcceptRoute(const RouteId_t& key) const = 0;
  virtual bool AcceptTrack(const TrackId_t& key) const = 0;
  virtual bool AcceptWaypoint(const WaypointId_t& key) const = 0;
};

// Accepts everything.
class Filter_t : public FilterIntf_t {
 public:
  bool AcceptRoute(const RouteId_t&) const override { return true; }
  bool AcceptTrack(const TrackId_t&) const override { return true; }
  bool AcceptWaypoint(const WaypointId_t&) const override { return true; }
};

}  // namespace vdb
