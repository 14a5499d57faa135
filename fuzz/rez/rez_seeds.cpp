// Writes the seed corpus of fuzz_rez with the file writer: the four files of
// a database holding user and map waypoints (one with a proximity
// distance), a route through them and a track, and an empty waypoint file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fil/FIL_MemoryFile.h"
#include "rez/REZ_FileWriter.h"
#include "win/WIN_ResourceModule.h"

namespace {

using SeedWriteOp_t = void (rez::FileWriter_t::*)(fil::FileIntf_t&, thr::Progress_t&);

void WriteSeed(const std::filesystem::path& folder, const std::string& name, const vdb::Database_t& database,
               SeedWriteOp_t op) {
  fil::MemoryFile_t file;
  thr::Progress_t progress;
  rez::FileWriter_t writer(database);
  (writer.*op)(file, progress);
  std::ofstream out(folder / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.GetBytes().data()), static_cast<std::streamsize>(file.GetSize()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: rez_seeds <folder>\n");
    return 2;
  }
  win::SetResourceModule(nullptr);
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  vdb::Database_t empty(vdb::Name_t(L"WPT"), 30);
  WriteSeed(folder, "empty.wpt", empty, &rez::FileWriter_t::WriteWaypoints);

  vdb::Database_t db(vdb::Name_t(L"WPT"), 30);
  vdb::Waypoint_t home(geo::Position_t(570000000, 130000000));
  home.comment = L"front door";
  home.symbol = 10;
  home.depth = 2.5;
  home.temperature = 18.0;
  home.modifiedTime = glo::Time_t(2020, 6, 1, 12, 0, 0);
  db.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"HOME")), home);
  vdb::Waypoint_t shop(geo::Position_t(570100000, 130200000));
  shop.proximity = 150.0;
  shop.streetAddress = L"1 Main St";
  shop.crossRoad = L"Side St";
  db.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"SHOP"), 11, L"", 77, 88, std::vector<std::uint8_t>(8, 0xFF), 5,
                                      vdb::WaypointId_t::kUnset),
                    shop);
  vdb::Route_t route;
  const vdb::WaypointId_t a = db.GetWaypoints().find(vdb::WaypointId_t(vdb::Name_t(L"HOME")))->first;
  const vdb::WaypointId_t b = db.GetWaypoints().find(vdb::WaypointId_t(vdb::Name_t(L"SHOP")))->first;
  route.AppendVia(vdb::RoutePoint_t(a), vdb::Path_t());
  route.AppendVia(vdb::RoutePoint_t(b), vdb::Path_t(a, b, db));
  vdb::RouteId_t routeKey(vdb::Name_t(L"ERRAND"));
  db.InsertRoute(routeKey, route);
  vdb::Track_t track;
  track.color = 3;
  for (int i = 0; i < 5; ++i)
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(570000000 + i * 1000, 130000000, 10.0 + i),
                                             glo::Time_t(2020, 6, 1, 12, i, 0)));
  db.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"WALK")), track);

  WriteSeed(folder, "user.wpt", db, &rez::FileWriter_t::WriteWaypoints);
  WriteSeed(folder, "proximity.prx", db, &rez::FileWriter_t::WriteProximityWaypoints);
  WriteSeed(folder, "route.rte", db, &rez::FileWriter_t::WriteRoutes);
  WriteSeed(folder, "track.trk", db, &rez::FileWriter_t::WriteTracks);
  return 0;
}
