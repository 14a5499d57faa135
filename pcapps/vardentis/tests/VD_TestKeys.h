#pragma once
// Keys of records by name, for the application's tests.

#include <string>

#include "vdb/VDB_RouteId.h"
#include "vdb/VDB_TrackId.h"
#include "vdb/VDB_WaypointId.h"

namespace vdapptest {

inline vdb::WaypointId_t Wpt(const std::wstring& name) { return vdb::WaypointId_t(vdb::Name_t(name)); }
inline vdb::RouteId_t Rte(const std::wstring& name) { return vdb::RouteId_t(vdb::Name_t(name)); }
inline vdb::TrackId_t Trk(const std::wstring& name) { return vdb::TrackId_t(vdb::Name_t(name)); }

}  // namespace vdapptest
