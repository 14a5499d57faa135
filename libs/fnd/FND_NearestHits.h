#pragma once
// What the nearest-places search reports, one record a hit; the listener
// copies what it keeps (a record lives only during the call).

#include <cstdint>
#include <string>

#include "geo/GEO_Position.h"

namespace fnd {

// Distances are map units.
struct NearestAreaHit_t {
  std::uint32_t productId = 0;
  std::uint32_t mapId = 0;  // 0: the basemap
  std::uint32_t areaId = 0;
  std::uint32_t distance = 0;
  geo::Position_t position;  // the middle of the area's bounds
};

struct NearestWaypointHit_t {
  std::wstring name;
  std::uint32_t distance = 0;
  geo::Position_t position;
  std::int32_t symbol = 0;
};

struct NearestPointHit_t {
  std::uint32_t productId = 0;
  std::uint32_t mapId = 0;
  std::uint32_t objectId = 0;
  std::uint32_t distance = 0;
  geo::Position_t position;
};

}  // namespace fnd
