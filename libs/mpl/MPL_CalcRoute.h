#pragma once
// The map search layer's one entry into the routing engine: one road route
// of a leg between two positions, in a work area that grows on demand.

#include <cstdint>

#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_AutoRoute.h"

namespace mpl {

class Map_t;

// The engine call; tests put a fake in its place.
using RouteEngine_t = int (*)(MDB_route_request* request, void* data);

// The engine's work area starts at 1 MiB and doubles on its statuses 2 and 8
// up to 8 MiB.
inline constexpr std::uint32_t kRouteWorkAreaStart = 1u << 20;
inline constexpr std::uint32_t kRouteWorkAreaGrowth = 8;

// The largest node_bits the search sets: a map whose node offsets need more
// is not added to the search.
inline constexpr std::uint8_t kMaxRouteNodeBits = 28;

// The node bits for a product value and a map's bound of node offsets: the
// product's value, raised while 2^bits is below the bound, up to 28.
std::uint8_t RouteNodeBits(std::uint8_t productBits, std::uint32_t nodeBound);
// Sets params.node_bits from the product unless it keeps its routing
// parameters.
void SetRouteNodeBits(MDB_route_params& params, bool keepParameters, std::uint8_t productBits,
                      std::uint32_t nodeBound);
// The same for an open map: its installed product and its NOD subfile.
void SetRouteNodeBits(MDB_route_params& params, const Map_t& map);

// One route (see the header comment): an empty route when there is none,
// MdbException_t for other engine failures, AutoRoutingMapException_t when
// the engine names a map the map set lacks. `parameters` gets its node_bits
// (from `map`) and start heading set here.
void CalcRoute(AutoRoute_t& result, const Map_t& map, bool describeStart, std::int32_t startLat,
               std::int32_t startLon, std::int32_t goalLat, std::int32_t goalLon, MDB_route_params* parameters,
               bool headingValid, std::uint8_t heading, MDB_route_enum_maps_fn enumMaps,
               MDB_route_map_lookup_fn mapLookup, int (*jcv)(void*, int, struct MDB_jcv_ctx*),
               const RouteMapSet_t& maps, MDB_route_progress_fn progress, void* context,
               std::uint32_t snapRadius, const MDB_nearest_line_type* startCandidate, std::uint32_t candidateMapId);

// The part of CalcRoute after the node bits: the request filled from the
// arguments and the engine's calls over the growing work area, through
// `engine`.
struct RouteCall_t {
  bool describeStart = false;
  std::int32_t startLat = 0, startLon = 0, goalLat = 0, goalLon = 0;
  MDB_route_params* parameters = nullptr;
  bool headingValid = false;
  std::uint8_t heading = 0;
  MDB_route_enum_maps_fn enumMaps = nullptr;
  MDB_route_map_lookup_fn mapLookup = nullptr;
  int (*jcv)(void*, int, struct MDB_jcv_ctx*) = nullptr;
  const RouteMapSet_t* maps = nullptr;
  MDB_route_progress_fn progress = nullptr;
  void* context = nullptr;
  std::uint32_t snapRadius = 0;
  const MDB_nearest_line_type* startCandidate = nullptr;
  std::uint32_t candidateMapId = 0;
};
void CalcRoute(AutoRoute_t& result, const RouteCall_t& call, RouteEngine_t engine, void* engineData);

}  // namespace mpl
