#pragma once
// Other programs' readings of a GPX file (GDAL's ogrinfo and ogr2ogr), for
// comparison with the program's own.

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/TestProcess.h"

namespace gpxtest {

// Feature counts by layer name ("waypoints", "routes", "tracks",
// "route_points", "track_points") as ogrinfo reports them.
inline std::map<std::string, long> OgrLayerCounts(const std::string& path) {
  const vdtest::ProgramResult_t result = vdtest::RunProgram({"ogrinfo", "-ro", "-al", "-so", path});
  std::map<std::string, long> counts;
  std::istringstream lines(result.output);
  std::string line, layer;
  while (std::getline(lines, line)) {
    if (line.rfind("Layer name: ", 0) == 0) layer = line.substr(12);
    if (line.rfind("Feature Count: ", 0) == 0) counts[layer] = std::stol(line.substr(15));
  }
  return counts;
}

// (longitude, latitude) of every feature of a point layer, as ogr2ogr writes
// them to CSV.
inline std::vector<std::pair<double, double>> OgrPoints(const std::string& path, const std::string& layer) {
  const vdtest::ProgramResult_t result =
      vdtest::RunProgram({"ogr2ogr", "-f", "CSV", "/vsistdout/", path, layer, "-lco", "GEOMETRY=AS_XY"});
  std::vector<std::pair<double, double>> points;
  std::istringstream lines(result.output);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string x, y;
    if (std::getline(fields, x, ',') && std::getline(fields, y, ','))
      points.emplace_back(std::stod(x), std::stod(y));
  }
  return points;
}

inline bool HaveGdal() { return vdtest::HasProgram("ogrinfo") && vdtest::HasProgram("ogr2ogr"); }

}  // namespace gpxtest
