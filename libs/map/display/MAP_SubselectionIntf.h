#pragma once
// The stretch of a track's points, or of a route's via points, that the
// user picked inside one record; the display draws it over the record.
// The application's selection supplies it.

#include "vdb/records/VDB_Key.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Track.h"

namespace map {

class SubselectionIntf_t {
 public:
  virtual ~SubselectionIntf_t() = default;
  // True when a track-point range is picked and holds at least one point.
  virtual bool HasTrackPointRange() const = 0;
  // The three below only while HasTrackPointRange answers true.
  virtual const vdb::Key_t& GetTrackKey() const = 0;
  // [first, end) are the picked points.
  virtual vdb::Track_t::point_iterator GetTrackPointsBegin() const = 0;
  virtual vdb::Track_t::point_iterator GetTrackPointsEnd() const = 0;
  virtual bool HasRouteRange() const = 0;
  // [first, end) are the picked via points; only while HasRouteRange
  // answers true.
  virtual vdb::Route_t::const_via_iterator GetRouteRangeBegin() const = 0;
  virtual vdb::Route_t::const_via_iterator GetRouteRangeEnd() const = 0;
};

}  // namespace map
