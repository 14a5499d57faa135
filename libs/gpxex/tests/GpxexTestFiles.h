#pragma once
// Small GPX documents made by the tests, and files to hold them.

#include <filesystem>
#include <string>

#include "support/TestEnv.h"

namespace gpxtest {

inline const std::string kGpx11Open =
    "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"test\"";
inline const std::string kGpx10Open =
    "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\" creator=\"test\"";
inline const std::string kV3 = "http://www.korvex.example/xmlschemas/GpxExtensions/v3";
inline const std::string kV2 = "http://www.korvex.example/xmlschemas/GpxExtensions/v2";
inline const std::string kTpxV1 = "http://www.korvex.example/xmlschemas/TrackPointExtension/v1";
inline const std::string kWptxV1 = "http://www.korvex.example/xmlschemas/WaypointExtension/v1";
inline const std::string kCacheNs = "http://www.cachequest.example/cache/1/0";

// A GPX 1.1 document in UTF-8 around the body (extra root attributes first).
inline std::string Gpx11(const std::string& body, const std::string& rootAttributes = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + kGpx11Open + rootAttributes + ">" + body + "</gpx>\n";
}
inline std::string Gpx10(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + kGpx10Open + ">" + body + "</gpx>\n";
}

// Writes the bytes into a fresh folder of the test run.
inline std::filesystem::path WriteTestFile(const std::string& bytes, const std::string& name = "t.gpx") {
  const std::filesystem::path path = vdtest::MakeTempDir("gpx") / name;
  vdtest::WriteFileBytes(path, bytes);
  return path;
}

}  // namespace gpxtest
