#pragma once
// A line of a map as the projector reads it: the bounding corners and the
// points of a map line record, each a latitude and a longitude in
// semicircles. The map access layer's line records hand themselves to the
// projector in this form without copying their points.

#include <cstdint>
#include <span>

namespace map {

struct MapLinePoint_t {
  std::int32_t lat = 0;
  std::int32_t lon = 0;
};

struct MapLineView_t {
  MapLinePoint_t northEast;
  MapLinePoint_t southWest;
  std::span<const MapLinePoint_t> points;
};

}  // namespace map
