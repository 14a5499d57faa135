#pragma once
// mapkit: generated maps of many objects in two levels, with the list of what
// was put in, for tests that compare a whole enumeration and for benchmarks.
//
// Level 1 (22 bits) has `parents` subdivisions; each has `children`
// subdivisions in level 0 (24 bits). Every subdivision holds classic points,
// lines and areas at positions drawn from a fixed pseudo-random sequence, so
// the same options always give the same bytes.

#include <cstdint>
#include <vector>

#include "mapkit/MapKitNetwork.h"

namespace mapkit {

struct GeneratedObject {
  std::uint32_t id;
  std::uint16_t type;
  std::uint32_t label;
  bool direction = false;
  std::vector<std::pair<std::int32_t, std::int32_t>> points;  // (lat, lon), map units
};

struct GeneratedMap {
  Map map;
  // By level (0, 1), in the order of the enumeration.
  std::vector<GeneratedObject> points[2], lines[2], areas[2];
  std::size_t objects = 0;
};

struct GenerateOptions {
  int parents = 2;
  int children = 3;
  int pointsPerSubdivision = 3;
  int linesPerSubdivision = 2;
  int areasPerSubdivision = 2;
  int pointsPerLine = 5;
  std::uint32_t seed = 1;
  // When not 0, points carry information references below this number (in
  // their label field) instead of labels.
  std::uint32_t infoReferences = 0;
};

GeneratedMap Generate(const GenerateOptions& options);

}  // namespace mapkit
