#pragma once

#include "vdb/records/VDB_RouteId.h"

namespace vdb {

// The route-0 mark: the route a device held as its route number 0.
class Route0Entry_t {
 public:
  Route0Entry_t() = default;
  Route0Entry_t(const RouteId_t& route, bool alsoNumbered) : route(route), alsoNumbered(alsoNumbered) {}
  bool operator==(const Route0Entry_t& other) const {
    return route == other.route && alsoNumbered == other.alsoNumbered;
  }

  RouteId_t route;
  // The device also held the route under a number of its own.
  bool alsoNumbered = false;
};

}  // namespace vdb
