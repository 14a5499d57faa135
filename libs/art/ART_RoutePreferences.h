#pragma once
// The default route preferences. They are not constants of their own: the
// flags and the five driving speeds follow the routing engine's default
// calculation parameters, and the via-point distance is one of the user's
// large distance units at the moment the object is built.

#include "vdb/records/VDB_RoutePreferences.h"

namespace art {

class RoutePreferences_t : public vdb::RoutePreferences_t {
 public:
  // Toll and unpaved roads allowed; U-turns, carpool lanes and seasonal
  // closures avoided and ferries allowed as the engine defaults say;
  // calculation along roads for the faster time by car without a road bias;
  // speeds of road classes 2 to 6; via-point method 1, count 10.
  RoutePreferences_t();
};

// The process-wide defaults, built on first use: the via-point distance
// stays the one of that moment for the rest of the run.
const RoutePreferences_t& GetDefaultRoutePreferences();

}  // namespace art
