#pragma once
// A small set of user data the file-based devices' tests send, and the
// reading back of what a device's GPX or user-data image file holds.

#include <filesystem>
#include <iterator>
#include <memory>

#include <string>

#include "devfile/DevFile.h"
#include "geo/GEO_Position.h"
#include "kdx/core/KDX_Kinds.h"
#include "kdx/mapset/KDX_UserDataImage.h"
#include "kdx/tests/KDX_MassStorageRig.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "vdb/database/VDB_Database.h"

namespace kdxtest {

// One file entry of a description written by devsim's unit writer.
inline devfile::File DescriptionFile(const std::string& identifier, const std::string& path,
                                     const std::string& baseName, const std::string& extension) {
  devfile::File f;
  f.identifier = identifier;
  f.path = path;
  f.baseName = baseName;
  f.extension = extension;
  return f;
}

// Waypoints A (with a proximity distance) and B, a route A-B, a track.
inline std::unique_ptr<vdb::Database_t> UserDataSample() {
  auto db = std::make_unique<vdb::Database_t>(vdb::Name_t(L""), 32);
  for (int i = 0; i < 2; ++i) {
    vdb::Waypoint_t waypoint(geo::Position_t(0x10000000 + i * 0x10000, 0x01000000 + i * 0x20000));
    if (i == 0) waypoint.proximity = 120.0;
    db->InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(i == 0 ? L"A" : L"B")), waypoint);
  }
  vdb::Route_t route;
  const vdb::WaypointId_t a = db->GetWaypoints().begin()->first;
  const vdb::WaypointId_t b = std::next(db->GetWaypoints().begin())->first;
  route.AppendVia(vdb::RoutePoint_t(a), vdb::Path_t());
  route.AppendVia(vdb::RoutePoint_t(b), vdb::Path_t(a, b, *db));
  vdb::RouteId_t routeKey(vdb::Name_t(L"A TO B"));
  db->InsertRoute(routeKey, route);
  vdb::Track_t track;
  for (int i = 0; i < 3; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(0x10000000 + i * 100, i * 50)));
  vdb::TrackId_t trackKey(vdb::Name_t(L"WALK"));
  db->InsertTrack(trackKey, track);
  return db;
}

inline const kdx::DataKinds_t kAllUserData{1, 3, 4};

// What a GPX or user-data image file of the unit holds.
inline std::unique_ptr<vdb::Database_t> ReadUserDataBack(const std::filesystem::path& path, bool rez) {
  auto db = std::make_unique<vdb::Database_t>(vdb::Name_t(L""), 32);
  thr::Progress_t progress;
  if (rez) {
    RecordingMessageBox_t messages;
    thr::CancelRequestedFunctor_t cancel;
    kdx::ReadRezFile(messages, progress, cancel, WidePath(path), kAllUserData, *db);
  } else {
    kdx::ReadGpxFile(progress, WidePath(path), kAllUserData, *db);
  }
  return db;
}

}  // namespace kdxtest
