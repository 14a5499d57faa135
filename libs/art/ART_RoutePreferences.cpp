#include "art/ART_RoutePreferences.h"

#include "mpl/MDB_pub_route.h"

namespace art {

RoutePreferences_t::RoutePreferences_t() {
  MDB_route_params engine;
  MDB_route_params_init(&engine);
  SetAvoidTollRoads(false);
  SetAvoidUnpavedRoads(false);
  SetAvoidUTurns(engine.uturns_allowed == 0);
  // The engine bars the access-restricted lanes unless told otherwise.
  SetAvoidCarpoolLanes(engine.strict_access == 1);
  SetAvoidFerries(engine.avoid_ferries == 1);
  // The engine's flag says that seasonal closures are not avoided.
  SetAvoidSeasonalClosures(engine.seasonal_flag == 0);
  SetUseAutoroute(true);
  SetCalcType(kFasterTime);
  SetVehicleType(0);
  SetRoadsPref(0);
  // Residential streets are road class 2, interstate highways class 6.
  for (std::size_t i = 0; i < kSpeedCount; ++i) SetCustomSpeed(i, engine.class_speeds[i + 2]);
  SetViapointCreateMethod(kDefaultViapointMethod);
  SetViapointCreateCount(kDefaultViapointCount);
}

const RoutePreferences_t& GetDefaultRoutePreferences() {
  static const RoutePreferences_t defaults;
  return defaults;
}

}  // namespace art
