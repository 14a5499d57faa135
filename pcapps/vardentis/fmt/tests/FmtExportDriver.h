#pragma once
// The export driver of Save As, in its order of calls, for the tests of the
// formatters: the document's own driver belongs to the application.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fmt/FMT_Formatter.h"
#include "vdb/VDB_Database.h"

namespace fmttest {

// The size of each map-set entry's installed tile.
using MapSize_t = std::function<std::uint32_t(const vdb::Map_t&)>;

inline void RunExport(fmt::Formatter_t& formatter, const vdb::Database_t& database,
                      const MapSize_t& mapSize = [](const vdb::Map_t&) { return 0u; }) {
  formatter.Start();
  formatter.WriteHeader();
  if (!database.GetWaypoints().empty()) {
    formatter.StartWaypoints();
    for (const auto& [key, waypoint] : database.GetWaypoints()) formatter.WriteWaypoint(key, waypoint);
    formatter.EndWaypoints();
  }
  if (!database.GetRoutes().empty()) {
    formatter.StartRoutes();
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
    for (const vdb::Map_t& map : database.GetMaps())
      formatter.WriteMap(map.GetName().GetText(), map.mapText, mapSize(map));
    formatter.EndMaps();
  }
  formatter.Finish();
}

// The lines of an exported text, which must end every line in CR LF.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return lines;
}

}  // namespace fmttest
