/*
 * Builds a GPX document as text and writes it to a path, with nothing drawn from the clock or at
 * random, so equal sizes give equal bytes. WriteBenchGpx gathers elements in one string and hands
 * it to stdio in pieces: the waypoints together, then the routes together, then the tracks about a
 * mebibyte at a time. Coordinate and IsoTime turn computed numbers into attribute and element
 * text. Waypoints, routes, tracks is also the order the GPX 1.1 schema sets.
 */
#pragma once
// A large GPX 1.1 file made the same way on every run: 10,000 waypoints with
// the maker's extensions (every tenth a geocache), 200 routes of 10 points
// with shaping points, and 12 tracks of 50,000 points (600,000 in all) with
// elevation and time; about 61 MB. Smaller files of the same form for tests
// hold fewer of each.

#include <cstdint>
#include <cstdio>
#include <string>

namespace gpxbench {

inline std::string Coordinate(double degrees) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", degrees);
  return text;
}

// Expects seconds from 1970 on, since / and % round towards zero. For 1200000000, day is 13888 and
// rest 76800, and the text is 2008-01-10T21:20:00Z.
inline std::string IsoTime(std::int64_t seconds) {
  const std::int64_t day = seconds / 86400, rest = seconds % 86400;
  // Days since 1970-01-01 to a civil date.
  std::int64_t z = day + 719468, era = z / 146097, doe = z - era * 146097;
  // An era is 400 years or 146097 days, and years start on 1 March so that a leap day comes last.
  // Day 13888 gives z 733356, era 5, doe 2871, yoe 7 and y 2007, then doy 315, mp 10, d 10 and m
  // 1.
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365, y = yoe + era * 400;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
  std::int64_t d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
  char text[128];  // room for any value of each field
  // January and February end a year counted from March, so they print the next one: y 2007 with m
  // 1 becomes 2008.
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(y + (m <= 2)),
                static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(rest / 3600),
                static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
  return text;
}

// How many of each the file holds; the benchmark's own by default.
struct BenchGpxSize_t {
  int waypoints = 10000;
  int routes = 200;
  int tracks = 12;
  int pointsPerTrack = 50000;
};

// Writes the file; false when it cannot be written.
inline bool WriteBenchGpx(const std::string& path, const BenchGpxSize_t& size = {}) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const std::string v3 = "http://www.korvex.example/xmlschemas/GpxExtensions/v3";
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" "
      "creator=\"bench\" xmlns:gpxx=\"" + v3 + "\" xmlns:gc=\"http://www.cachequest.example/cache/1/0\">\n";
  auto flush = [&] {
    std::fwrite(text.data(), 1, text.size(), out);
    text.clear();
  };
  // Latitude climbs 0.0007 degrees a waypoint from 40, so a larger size stays within 90 only up to
  // i = 71428.
  for (int i = 0; i < size.waypoints; ++i) {
    text += "<wpt lat=\"" + Coordinate(40.0 + i * 0.0007) + "\" lon=\"" + Coordinate(-120.0 + i * 0.0011) +
            "\"><ele>" + std::to_string(100 + i % 900) + ".5</ele><time>" + IsoTime(1200000000 + i * 60) +
            "</time><name>WPT" + std::to_string(i) + "</name><cmt>Comment " + std::to_string(i) +
            "</cmt><sym>Flag, Blue</sym><extensions><gpxx:WaypointExtension><gpxx:Proximity>" +
            std::to_string(i % 100) + "</gpxx:Proximity><gpxx:DisplayMode>SymbolAndName</gpxx:DisplayMode>"
            "<gpxx:Address><gpxx:StreetAddress>" + std::to_string(i) + " Main Street</gpxx:StreetAddress>"
            "<gpxx:City>Springfield</gpxx:City></gpxx:Address></gpxx:WaypointExtension>";
    // The cache goes beside the maker's extension, inside the same extensions element, which is
    // closed only after this.
    if (i % 10 == 0)
      text += "<gc:cache id=\"" + std::to_string(i) + "\" available=\"True\" archived=\"False\"><gc:name>Cache " +
              std::to_string(i) + "</gc:name><gc:owner id=\"1\">Owner</gc:owner><gc:short_description html=\"False\">"
              "A short description.</gc:short_description><gc:logs><gc:log id=\"1\"><gc:date>2008-01-01</gc:date>"
              "<gc:type>Found it</gc:type><gc:finder id=\"2\">Finder</gc:finder><gc:text encoded=\"False\">Found."
              "</gc:text></gc:log></gc:logs></gc:cache>";
    text += "</extensions></wpt>\n";
  }
  flush();
  for (int r = 0; r < size.routes; ++r) {
    text += "<rte><name>Route " + std::to_string(r) + "</name><extensions><gpxx:RouteExtension><gpxx:IsAutoNamed>"
            "false</gpxx:IsAutoNamed><gpxx:DisplayColor>Red</gpxx:DisplayColor></gpxx:RouteExtension></extensions>\n";
    for (int p = 0; p < 10; ++p) {
      const double lat = 35.0 + r * 0.01 + p * 0.001, lon = -100.0 + r * 0.01 + p * 0.001;
      text += "<rtept lat=\"" + Coordinate(lat) + "\" lon=\"" + Coordinate(lon) + "\"><name>R" + std::to_string(r) +
              "P" + std::to_string(p) + "</name><extensions><gpxx:RoutePointExtension><gpxx:Subclass>"
              "000000000000FFFFFFFFFFFFFFFFFFFFFFFF</gpxx:Subclass>";
      // Route points lie 0.001 degrees apart, so shaping points at 0.0002, 0.0004 and 0.0006 fall
      // before the next one.
      for (int s = 1; s <= 3; ++s)
        text += "<gpxx:rpt lat=\"" + Coordinate(lat + s * 0.0002) + "\" lon=\"" + Coordinate(lon + s * 0.0002) + "\"/>";
      text += "</gpxx:RoutePointExtension></extensions></rtept>\n";
    }
    text += "</rte>\n";
  }
  flush();
  for (int t = 0; t < size.tracks; ++t) {
    text += "<trk><name>Track " + std::to_string(t) + "</name><trkseg>\n";
    for (int p = 0; p < size.pointsPerTrack; ++p) {
      // Points are one second apart and tracks start 100000 seconds apart, so tracks of 50000
      // points don't overlap in time.
      text += "<trkpt lat=\"" + Coordinate(45.0 + t * 0.1 + p * 1e-5) + "\" lon=\"" +
              Coordinate(-110.0 + t * 0.1 + p * 1.3e-5) + "\"><ele>" + std::to_string(1000 + p % 700) +
              "</ele><time>" + IsoTime(1250000000 + t * 100000 + p) + "</time></trkpt>\n";
      // Tracks are the bulk of the file; writing past 1 MiB keeps the string from growing to tens
      // of megabytes.
      if (text.size() > (1u << 20)) flush();
    }
    text += "</trkseg></trk>\n";
  }
  text += "</gpx>\n";
  flush();
  return std::fclose(out) == 0;
}

}  // namespace gpxbench
