// GPX 1.1 files written by other programs (GDAL, GPSBabel) import with what
// GDAL reads from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "GpxexImport.h"
#include "GpxexOracles.h"
#include "vdb/records/VDB_Route.h"

namespace {

// Builds one small GPX file from integer semicircles, has ogr2ogr and gpsbabel each convert it,
// and imports both results. Each import must agree with GDAL's own reading of the same file in the
// number of waypoints, routes, tracks and their points, and in the position of the track points. A
// half circle is 2^31 semicircles, so one degree is about 11930464.71 of them.
constexpr double kSemicirclesPerDegree = 2147483648.0 / 180.0;

// A coordinate the database holds exactly, written with all its digits.
std::string Degrees(std::int32_t semicircles) {
  char text[40];
  // Seventeen significant digits bring back the same double when read.
  std::snprintf(text, sizeof text, "%.17g", semicircles / kSemicirclesPerDegree);
  return text;
}

std::string Point(const char* element, std::int32_t lat, std::int32_t lon, const std::string& content = "") {
  return std::string("<") + element + " lat=\"" + Degrees(lat) + "\" lon=\"" + Degrees(lon) + "\">" + content + "</" +
         element + ">";
}

// A GPX 1.0 source: 3 waypoints, routes of 3 and 2 points, tracks of 12 and
// 7 points in several segments.
std::string SourceFile() {
  std::string body;
  for (int i = 0; i < 3; ++i) body += Point("wpt", 120000000 + i * 7919, -1400000000 + i * 104729, "<name>W" + std::to_string(i) + "</name>");
  body += "<rte><name>R1</name>";
  for (int i = 0; i < 3; ++i) body += Point("rtept", 100000000 + i * 3331, 200000000 - i * 1117);
  // Five and seven semicircles either side of zero put both signs of a tiny coordinate into the
  // file.
  body += "</rte><rte><name>R2</name>" + Point("rtept", 5, 7) + Point("rtept", -5, -7) + "</rte>";
  // Runs on through all segments of both tracks, 0 to 18, so no two track points share a position
  // or a time. The seconds stay valid only while it is below 60.
  int k = 0;
  for (const auto& [name, segments] : {std::pair<const char*, std::vector<int>>{"T1", {5, 7}}, {"T2", {3, 4}}}) {
    body += std::string("<trk><name>") + name + "</name>";
    for (const int count : segments) {
      body += "<trkseg>";
      for (int i = 0; i < count; ++i, ++k)
        body += Point("trkpt", -300000000 + k * 123457, 900000000 + k * 654321,
                      "<ele>" + std::to_string(k) + ".5</ele><time>2008-05-01T12:00:" + (k < 10 ? "0" : "") +
                          std::to_string(k) + "Z</time>");
      body += "</trkseg>";
    }
    body += "</trk>";
  }
  return gpxtest::Gpx10(body);
}

void ExpectImportMatchesGdal(const std::string& path) {
  const auto db = gpxtest::ImportFile(path);
  const auto counts = gpxtest::OgrLayerCounts(path);
  long userWaypoints = 0, routePoints = 0, trackPoints = 0;
  // Only keys of type 0 are set against GDAL's waypoints layer; other types in the same table are
  // left out.
  for (const auto& [key, record] : db->GetWaypoints()) userWaypoints += key.type == 0;
  for (const auto& [key, route] : db->GetRoutes()) routePoints += static_cast<long>(route.points.size());
  std::vector<std::pair<double, double>> ours;
  for (const auto& [key, track] : db->GetTracks()) {
    trackPoints += static_cast<long>(track.GetPointCount());
    for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it)
      ours.emplace_back(it->position.GetLongitude() / kSemicirclesPerDegree,
                        it->position.GetLatitude() / kSemicirclesPerDegree);
  }
  EXPECT_EQ(counts.at("waypoints"), userWaypoints);
  EXPECT_EQ(counts.at("routes"), static_cast<long>(db->GetRoutes().size()));
  EXPECT_EQ(counts.at("route_points"), routePoints);
  EXPECT_EQ(counts.at("tracks"), static_cast<long>(db->GetTracks().size()));
  EXPECT_EQ(counts.at("track_points"), trackPoints);

  std::vector<std::pair<double, double>> theirs = gpxtest::OgrPoints(path, "track_points");
  ASSERT_EQ(theirs.size(), ours.size());
  // Sorting takes the order of the tracks out of the comparison. Neighbouring longitudes differ by
  // 654321 semicircles, about 0.055 degrees, so rounding cannot pair the wrong points.
  std::sort(ours.begin(), ours.end());
  std::sort(theirs.begin(), theirs.end());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    // One semicircle is about 8.4e-8 degrees, so a coordinate off by a single unit fails.
    EXPECT_NEAR(ours[i].first, theirs[i].first, 1e-9);
    EXPECT_NEAR(ours[i].second, theirs[i].second, 1e-9);
  }
}

TEST(Oracle11, FilesOfGdalAndGpsBabelImportAsGdalReadsThem) {
  if (!gpxtest::HaveGdal() || !vdtest::HasProgram("gpsbabel")) GTEST_SKIP() << "gdal-bin or gpsbabel missing";
  const auto source = gpxtest::WriteTestFile(SourceFile(), "source.gpx");
  const std::string byGdal = (source.parent_path() / "gdal.gpx").string();
  const std::string byBabel = (source.parent_path() / "babel.gpx").string();
  // Both conversions must succeed before either result is imported.
  ASSERT_EQ(vdtest::RunProgram({"ogr2ogr", "-f", "GPX", byGdal, source.string(), "waypoints", "routes", "tracks"})
                .exitCode,
            0);
  ASSERT_EQ(vdtest::RunProgram(
                {"gpsbabel", "-i", "gpx", "-f", source.string(), "-o", "gpx,gpxver=1.1", "-F", byBabel})
                .exitCode,
            0);
  for (const std::string& path : {byGdal, byBabel}) {
    SCOPED_TRACE(path);
    ExpectImportMatchesGdal(path);
  }
}

}  // namespace
