/*
 * Builds a repeatable in-memory database for timing: names, positions and times come from loop
 * indexes alone, so two calls with the same parts insert the same data. MakeDocument fills an
 * empty database with waypoints, then routes that refer back to the waypoint keys, then tracks,
 * and ends the transaction once, after the last insert.
 */
#pragma once
// The large document of the document benchmarks: 100,000 waypoints, 1,000
// routes of 20 points each and 100 tracks of 10,000 points, or some of these
// parts.

#include <string>
#include <vector>

#include "vdb/database/VDB_Database.h"

namespace vdbbench {

constexpr int kWaypoints = 100000;
constexpr int kRoutes = 1000;
constexpr int kRoutePoints = 20;
constexpr int kTracks = 100;
constexpr int kTrackPoints = 10000;

inline vdb::Database_t FreshDatabase() { return vdb::Database_t(vdb::Name_t(L""), 32); }

inline std::wstring Numbered(const wchar_t* prefix, int n) { return prefix + std::to_wstring(n); }

// Bits tested by MakeDocument: 1 waypoints, 2 routes, 4 tracks. Routes take their points from the
// keys made in the same call, so bit 2 needs bit 1: hence 3, and no value for routes alone.
enum Parts_t { kWaypointsOnly = 1, kWithRoutes = 3, kTracksOnly = 4, kAll = 7 };

inline vdb::Database_t MakeDocument(int parts) {
  {
    vdb::Database_t db = FreshDatabase();
    std::vector<vdb::WaypointId_t> keys;
    keys.reserve(kWaypoints);
    for (int i = 0; i < kWaypoints && (parts & 1); ++i) {
      vdb::WaypointId_t key{vdb::Name_t(Numbered(L"WPT", i))};
      vdb::Waypoint_t waypoint(geo::Position_t(400000000 + i * 977, -100000000 + i * 1231, 100.0 + i % 50));
      waypoint.comment = Numbered(L"Comment ", i);
      waypoint.modifiedTime = glo::Time_t::FromSeconds(1300000000 + i);
      db.InsertWaypoint(key, waypoint);
      keys.push_back(key);
    }
    for (int r = 0; r < kRoutes && (parts & 2); ++r) {
      vdb::Route_t route;
      // Route 2, point 3 takes key 2 * 97 + 3 * 13 = 233, which is WPT233.
      for (int p = 0; p < kRoutePoints; ++p) route.points.emplace_back(keys[(r * 97 + p * 13) % kWaypoints]);
      vdb::RouteId_t key(vdb::Name_t(Numbered(L"Route ", r)), false);
      db.InsertRouteAsIs(key, route);
    }
    for (int t = 0; t < kTracks && (parts & 4); ++t) {
      vdb::Track_t track;
      track.name = Numbered(L"Track ", t);
      for (int p = 0; p < kTrackPoints; ++p) {
        // Times run on from track to track: track 0 ends at 1300009999 and track 1 starts at
        // 1300010000.
        track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(400000000 + t * 5000 + p * 31, -100000000 + p * 47,
                                                                 200.0 + p % 100),
                                                 glo::Time_t::FromSeconds(1300000000 + t * kTrackPoints + p)));
      }
      db.InsertTrack(vdb::TrackId_t(vdb::Name_t(track.name)), track);
    }
    db.EndTransaction();
    return db;
  }
}

}  // namespace vdbbench
