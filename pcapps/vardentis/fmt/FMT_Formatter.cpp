/*
 * Feeds one database to a formatter, table by table: waypoints, routes, tracks and then maps, with
 * no start or end call around an empty table.
 */
#include "fmt/FMT_Formatter.h"

#include "vdb/database/VDB_Database.h"

namespace fmt {

void DriveFormatter(Formatter_t& formatter, const vdb::Database_t& database, const MapSize_t& mapSize) {
  formatter.Start();
  formatter.WriteHeader();
  if (!database.GetWaypoints().empty()) {
    formatter.StartWaypoints();
    for (const auto& [key, waypoint] : database.GetWaypoints()) formatter.WriteWaypoint(key, waypoint);
    formatter.EndWaypoints();
  }
  if (!database.GetRoutes().empty()) {
    formatter.StartRoutes();
    // A route point names its waypoint by key, so the formatter needs the database to look it up.
    for (const auto& [key, route] : database.GetRoutes()) formatter.WriteRoute(database, key, route);
    formatter.EndRoutes();
  }
  if (!database.GetTracks().empty()) {
    formatter.StartTracks();
    for (const auto& [key, track] : database.GetTracks()) formatter.WriteTrack(key, track);
    formatter.EndTracks();
  }
  if (!database.GetMaps().empty()) {
    formatter.StartMaps();
    // mapSize runs before WriteMap is entered, so if it throws, that map's record is not begun.
    for (const vdb::Map_t& map : database.GetMaps()) formatter.WriteMap(map.GetName().GetText(), map.mapText, mapSize(map));
    formatter.EndMaps();
  }
  formatter.Finish();
}

}  // namespace fmt
