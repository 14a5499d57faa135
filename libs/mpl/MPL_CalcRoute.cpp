/*
 * Runs the routing engine for one leg and turns its answer into an AutoRoute_t. The outer
 * CalcRoute checks the map, sets the node bits from its product and packs the arguments; the inner
 * one fills the engine's request and repeats the call with a doubled work area while the engine
 * reports a lack of room. An empty route stands both for no route and for a search that did not
 * fit the largest area.
 */
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_CalcRoute.h"

#include <memory>
#include <vector>

#include "glo/GLO_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_Utilities.h"
#include "tdb/TDB_ProductDir.h"

namespace mpl {

namespace {
constexpr const char* kCalcRouteSource = "MPL_CalcRoute";

// Gives MDB_calc_route the shape of RouteEngine_t; the data pointer has no use here.
int CallEngine(MDB_route_request* request, void*) { return MDB_calc_route(request); }

}  // namespace

// With a product value of 10 and a bound of 5000 the result is 13, as 2^12 is 4096 and 2^13 is
// 8192. A bound of exactly 8192 also gives 13. A product value above the cap is returned
// unchanged.
std::uint8_t RouteNodeBits(std::uint8_t productBits, std::uint32_t nodeBound) {
  std::uint8_t bits = productBits;
  // 2^bits is compared in 64 bits: a bound of 2^31 or more then ends the
  // loop at the cap instead of running on.
  while (bits < kMaxRouteNodeBits && (std::uint64_t{1} << bits) < nodeBound) ++bits;
  return bits;
}

void SetRouteNodeBits(MDB_route_params& params, bool keepParameters, std::uint8_t productBits,
                      std::uint32_t nodeBound) {
  if (keepParameters) return;
  params.node_bits = RouteNodeBits(productBits, nodeBound);
}

void SetRouteNodeBits(MDB_route_params& params, const Map_t& map) {
  const tdb::ProductRecord_t& product = tdb::ProductDir_t::Instance().Find(map.GetProductKey()).GetRecord();
  // Leaves before the map descriptor is filled, so there is nothing to release on this path.
  if (product.keepRoutingParameters) return;
  MDB_route_map_desc desc{};
  GetRouteMapInfo(map, desc);
  // Node offsets count in units of 2^node_shift bytes of the node section,
  // as the search's map table addresses them.
  const std::uint32_t bound = desc.node_shift < 32 ? desc.node_length >> desc.node_shift : 0;
  MDB_route_desc_release(&desc);
  SetRouteNodeBits(params, false, product.nodeBits, bound);
}

void CalcRoute(AutoRoute_t& result, const RouteCall_t& call, RouteEngine_t engine, void* engineData) {
  MDB_route_request request{};
  request.start_lat = call.startLat;
  request.start_lon = call.startLon;
  request.goal_lat = call.goalLat;
  request.goal_lon = call.goalLon;
  request.snap_radius = static_cast<std::int32_t>(call.snapRadius);
  request.start_candidate = call.startCandidate;
  request.candidate_map_id = call.candidateMapId;
  request.start_heading_valid = call.headingValid ? 1 : 0;
  request.start_heading = call.headingValid ? call.heading : 0;
  request.snap_option = 1;
  request.snap_parameter = 45;
  request.params = call.parameters;
  request.enum_maps = call.enumMaps;
  request.enum_ctx = call.context;
  request.map_lookup_cb = call.mapLookup;
  // The request's context pointer is not const, so the const of the map set has to be cast away.
  request.map_lookup_ctx = const_cast<RouteMapSet_t*>(call.maps);
  request.progress_cb = call.progress;
  request.progress_ctx = call.context;
  request.jcv_cb = call.jcv;
  request.jcv_ctx = call.context;
  request.adapt_speed = 1;
  // Lives outside the loop because each attempt's parameter block points to it. It is 0 when the
  // caller gave no valid heading.
  const std::uint8_t heading = request.start_heading;

  // Runs at most four attempts, with 1, 2, 4 and 8 MiB.
  for (std::uint32_t k = 1; k <= kRouteWorkAreaGrowth; k *= 2) {
    const std::uint32_t size = k * kRouteWorkAreaStart;
    // Elements of 64 bits align the area for the structures the engine places in it, and each
    // attempt begins with zeroed memory.
    std::vector<std::uint64_t> area(size / sizeof(std::uint64_t), 0);
    request.work_memory = area.data();
    request.work_size = size;
    // The engine relaxes the block it is given and changes some of its
    // values while it works: every attempt starts from the caller's own
    // settings, and the caller's block is left as it was given. The relax
    // flags of the request then tell what the last attempt relaxed.
    MDB_route_params attempt{};
    if (call.parameters != nullptr) {
      attempt = *call.parameters;
      attempt.start_heading = &heading;
      request.params = &attempt;
    }
    const int code = engine(&request, engineData);
    switch (code) {
      case MDB_OK: {
        // The result begins at the start of the work area, which is freed at the end of this pass,
        // so the route is built from it right here.
        const auto* header = static_cast<const MDB_route_result*>(request.work_memory);
        // Read from the caller's block, since the engine may have changed the attempt's copy.
        const std::uint8_t travelMode = call.parameters != nullptr ? call.parameters->vehicle_type : 0;
        result = AutoRoute_t(std::make_unique<AutoRouteImpl_t>(call.describeStart, *header, travelMode,
                                                               request.start_end, request.goal_end, *call.maps));
        return;
      }
      case MDB_NO_ROOM:
      case MDB_SEARCH_NO_ROOM:
        // Continues the loop around the switch, which doubles the area for the next attempt.
        continue;
      case MDB_ABSENT:
      case MDB_NO_START_ROAD:
      case MDB_NO_GOAL_ROAD:
      case MDB_NO_ROUTE:
        result = AutoRoute_t();
        return;
      default:
        // On this path result keeps the value it had before the call.
        throw MdbException_t(kCalcRouteSource, 190, code);
    }
  }
  // Reached only when even the 8 MiB attempt reported a lack of room.
  result = AutoRoute_t();
}

void CalcRoute(AutoRoute_t& result, const Map_t& map, bool describeStart, std::int32_t startLat,
               std::int32_t startLon, std::int32_t goalLat, std::int32_t goalLon, MDB_route_params* parameters,
               bool headingValid, std::uint8_t heading, MDB_route_enum_maps_fn enumMaps,
               MDB_route_map_lookup_fn mapLookup, int (*jcv)(void*, int, struct MDB_jcv_ctx*),
               const RouteMapSet_t& maps, MDB_route_progress_fn progress, void* context,
               std::uint32_t snapRadius, const MDB_nearest_line_type* startCandidate, std::uint32_t candidateMapId) {
  if (!map.IsOpen()) throw glo::Assert_t(kCalcRouteSource, 78);
  // Writes node_bits into the caller's own block, before the inner function copies it for its
  // attempts.
  if (parameters != nullptr) SetRouteNodeBits(*parameters, map);
  RouteCall_t call;
  call.describeStart = describeStart;
  call.startLat = startLat;
  call.startLon = startLon;
  call.goalLat = goalLat;
  call.goalLon = goalLon;
  call.parameters = parameters;
  call.headingValid = headingValid;
  call.heading = heading;
  call.enumMaps = enumMaps;
  call.mapLookup = mapLookup;
  call.jcv = jcv;
  call.maps = &maps;
  call.progress = progress;
  call.context = context;
  call.snapRadius = snapRadius;
  call.startCandidate = startCandidate;
  call.candidateMapId = candidateMapId;
  CalcRoute(result, call, &CallEngine, nullptr);
}

}  // namespace mpl
