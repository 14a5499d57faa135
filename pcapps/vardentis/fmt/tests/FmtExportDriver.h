#pragma once
// The export driver of Save As for the tests of the formatters, the line
// splitting of their texts, DXF groups, and the courses the two files give
// the points of their routes.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fmt/FMT_Formatter.h"
#include "vdb/database/VDB_Database.h"

namespace fmttest {

// The export driver's order, as the document runs it; maps are not installed.
inline void RunExport(fmt::Formatter_t& formatter, const vdb::Database_t& database,
                      const fmt::MapSize_t& mapSize = [](const vdb::Map_t&) { return 0u; }) {
  fmt::DriveFormatter(formatter, database, mapSize);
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

// The (code, value) pairs of a DXF text.
inline std::vector<std::pair<std::string, std::string>> DxfGroups(const std::string& text) {
  const auto lines = CrLfLines(text);
  std::vector<std::pair<std::string, std::string>> groups;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) groups.emplace_back(lines[i], lines[i + 1]);
  return groups;
}

// The columns of a line of a tab-separated export.
inline std::vector<std::string> TabColumns(const std::string& line) {
  std::vector<std::string> columns;
  std::size_t start = 0;
  for (std::size_t at = line.find('\t'); at != std::string::npos; at = line.find('\t', start)) {
    columns.push_back(line.substr(start, at - start));
    start = at + 1;
  }
  columns.push_back(line.substr(start));
  return columns;
}

// Each route's points' courses in file order, as a tab-separated export
// writes them (the Course column of its "Route Waypoint" lines; the first
// point has none, an empty text).
inline std::vector<std::vector<std::string>> TabRouteCourses(const std::string& text) {
  std::vector<std::vector<std::string>> routes;
  for (const std::string& line : CrLfLines(text)) {
    const std::vector<std::string> columns = TabColumns(line);
    if (columns[0] == "Route") routes.emplace_back();
    if (columns[0] == "Route Waypoint" && !routes.empty()) routes.back().push_back(columns.size() > 4 ? columns[4] : "");
  }
  return routes;
}

// The same of a DXF export: each ROUTE insertion's ROUTEPOINT insertions'
// LegCourse attribute (empty where a point has none).
inline std::vector<std::vector<std::string>> DxfRouteCourses(const std::string& text) {
  std::vector<std::vector<std::string>> routes;
  const auto groups = DxfGroups(text);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].first != "  0") continue;
    // The entity's groups up to the next one: its block or tag (2) and its
    // value (1).
    std::string name, value;
    for (std::size_t k = i + 1; k < groups.size() && groups[k].first != "  0"; ++k) {
      if (groups[k].first == "  2") name = groups[k].second;
      if (groups[k].first == "  1") value = groups[k].second;
    }
    const std::string& type = groups[i].second;
    if (type == "INSERT" && name == "ROUTE") routes.emplace_back();
    if (type == "INSERT" && name == "ROUTEPOINT" && !routes.empty()) routes.back().emplace_back();
    if (type == "ATTRIB" && name == "LegCourse" && !routes.empty() && !routes.back().empty()) routes.back().back() = value;
  }
  return routes;
}

}  // namespace fmttest
