#pragma once
// Keys of records by name, and small records, for the application's tests.

#include <cstdint>
#include <string>

#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_TrackId.h"
#include "vdb/records/VDB_WaypointId.h"

namespace vdapptest {

inline vdb::WaypointId_t Wpt(const std::wstring& name) { return vdb::WaypointId_t(vdb::Name_t(name)); }
inline vdb::RouteId_t Rte(const std::wstring& name) { return vdb::RouteId_t(vdb::Name_t(name)); }
inline vdb::TrackId_t Trk(const std::wstring& name) { return vdb::TrackId_t(vdb::Name_t(name)); }

// A track of points 1000 semicircles apart northwards from lat, on the
// prime meridian.
inline vdb::Track_t TrackNorthFrom(std::int32_t lat, int points) {
  vdb::Track_t track;
  for (int i = 0; i < points; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(lat + 1000 * i, 0)));
  return track;
}

}  // namespace vdapptest
