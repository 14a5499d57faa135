/*
 * The filter accepts every route, track and waypoint whatever its id, and the subselection reports
 * no range of either kind, so neither holds back any user data.
 */
#pragma once
// Stand-ins for what a document gives the user-data drawing, for tests
// whose document shows everything and picks no stretch of points.

#include "map/display/MAP_SubselectionIntf.h"
#include "vdb/records/VDB_Filter.h"
#include "vdb/records/VDB_Key.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_TrackId.h"
#include "vdb/records/VDB_WaypointId.h"

namespace maptest {

class AllFilter_t : public vdb::FilterIntf_t {
 public:
  bool AcceptRoute(const vdb::RouteId_t&) const override { return true; }
  bool AcceptTrack(const vdb::TrackId_t&) const override { return true; }
  bool AcceptWaypoint(const vdb::WaypointId_t&) const override { return true; }
};

class NoSubselection_t : public map::SubselectionIntf_t {
 public:
  bool HasTrackPointRange() const override { return false; }
  const vdb::Key_t& GetTrackKey() const override { return key; }
  // Begin and end are both value-initialised and mark no points; the false from HasTrackPointRange
  // tells a caller that there is no range to walk.
  vdb::Track_t::point_iterator GetTrackPointsBegin() const override { return {}; }
  vdb::Track_t::point_iterator GetTrackPointsEnd() const override { return {}; }
  bool HasRouteRange() const override { return false; }
  vdb::Route_t::const_via_iterator GetRouteRangeBegin() const override { return {}; }
  vdb::Route_t::const_via_iterator GetRouteRangeEnd() const override { return {}; }
  // GetTrackKey hands out a reference to this member, so that reference is good only as long as
  // the object lives.
  vdb::TrackId_t key;
};

}  // namespace maptest
