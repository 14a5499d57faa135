#pragma once
// The routing engine's parameter record as a route calculation of the
// program fills it: the engine's defaults changed by the user's route
// preferences and stored avoidances. The two avoidance arrays of a record
// live on the C heap and go with the record.

#include <cstdint>
#include <memory>

#include "mpl/MDB_pub_route.h"
#include "vdb/records/VDB_RoutePreferences.h"

namespace art {

// Frees the record's avoidance arrays with the C allocator, then the record.
struct RouteParametersDeleter_t {
  void operator()(MDB_route_params* record) const;
};
using RouteParameters_t = std::unique_ptr<MDB_route_params, RouteParametersDeleter_t>;

// The speed the pedestrian and bicycle records use, in 0.1 m/s: so many
// miles per hour, rounded half away from zero (3 mph gives 13, 12 mph 54).
std::uint16_t MilesPerHourToRouteSpeed(double milesPerHour);

// The engine's defaults, made on first use and kept for the whole run
// (first used on the user interface thread, before any worker runs).
const MDB_route_params& GetDefaultRouteParameters();

// A record of its own with copies of the other's avoidance arrays.
RouteParameters_t CopyRouteParameters(const MDB_route_params& other);

// The four road-class weights for a road preference from -2 (minor roads)
// to 2 (highways); any other value is glo::Assert_t.
void ApplyRoadsPreference(vdb::RoutePreferencesIntf_t::RoadPref_t roadsPref, MDB_route_params& record);

// The record for the preferences and the product routed: empty when
// "UseAutoroute" is off. Road avoidances count only for that product and
// only with both node ids; every area avoidance counts.
RouteParameters_t MakeRouteParameters(const vdb::RoutePreferencesIntf_t& preferences, std::uint32_t productKey);

}  // namespace art
