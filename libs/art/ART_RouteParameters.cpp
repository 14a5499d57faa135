/*
 * Turns the user's route preferences into the parameter record of the routing engine. A record
 * starts as a copy of the engine's defaults, takes the general preferences, then the overrides of
 * the vehicle type, and last the avoided areas and roads. Later steps overwrite earlier ones, so
 * their order matters. The record owns its two avoidance lists, which lie on the C heap and go
 * with it through the deleter.
 */
#include "art/ART_RouteParameters.h"
#include "mpl/MDB_pub_route.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "glo/GLO_Exception.h"

namespace art {

namespace {

constexpr const char* kRouteConfigSource = "ART_RouteConfig";
constexpr std::uint16_t kMinMaxMaps = 255;
constexpr std::int32_t kAreaCost = 3600;
constexpr std::uint32_t kNoNode = vdb::RouteAvoidance_t::kUnset;

// A C-heap copy of the entries; the caller owns it.
template <class T>
T* CopyToCHeap(const T* entries, std::size_t count) {
  if (entries == nullptr || count == 0) return nullptr;
  void* block = std::malloc(count * sizeof(T));
  if (block == nullptr) throw std::bad_alloc();
  std::memcpy(block, entries, count * sizeof(T));
  return static_cast<T*>(block);
}

std::uint16_t RoundSpeed(double value) {
  // Halves round away from zero, then the result is held within 16 bits: 53.64 gives 54, and a
  // negative speed gives 0.
  const double rounded = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
  if (rounded <= 0) return 0;
  if (rounded >= 65535.0) return 65535;
  return static_cast<std::uint16_t>(rounded);
}

}  // namespace

void RouteParametersDeleter_t::operator()(MDB_route_params* record) const {
  if (record == nullptr) return;
  // The lists come from malloc in CopyToCHeap and the record from new, so each is released in its
  // own way. A list put into a record must therefore come from the C heap.
  std::free(const_cast<void*>(record->avoided_roads));
  std::free(const_cast<void*>(record->avoided_areas));
  delete record;
}

std::uint16_t MilesPerHourToRouteSpeed(double milesPerHour) {
  // Statute miles per hour to metres per second, then tenths.
  return RoundSpeed(milesPerHour * 1609.344 / 3600.0 * 10.0);
}

const MDB_route_params& GetDefaultRouteParameters() {
  static const MDB_route_params defaults = [] {
    MDB_route_params record;
    MDB_route_params_init(&record);
    return record;
  }();
  return defaults;
}

RouteParameters_t CopyRouteParameters(const MDB_route_params& other) {
  RouteParameters_t copy(new MDB_route_params(other));
  // The struct copy still points at the other record's lists. They are detached before anything is
  // allocated, because a throwing allocation would otherwise make the deleter free lists that the
  // other record owns.
  copy->avoided_roads = nullptr;
  copy->avoided_areas = nullptr;
  copy->avoided_roads = CopyToCHeap(static_cast<const MDB_route_avoided_road*>(other.avoided_roads),
                                    other.avoided_road_count);
  copy->avoided_areas = CopyToCHeap(static_cast<const MDB_route_avoided_area*>(other.avoided_areas),
                                    other.avoided_area_count);
  // A count without a list is reset, so a count above 0 in the copy has entries behind it.
  if (copy->avoided_roads == nullptr) copy->avoided_road_count = 0;
  if (copy->avoided_areas == nullptr) copy->avoided_area_count = 0;
  return copy;
}

void ApplyRoadsPreference(vdb::RoutePreferencesIntf_t::RoadPref_t roadsPref, MDB_route_params& record) {
  static constexpr std::uint8_t kWeights[5][4] = {
      {0x00, 0x00, 0xFE, 0xFE},  // -2 minor roads
      {0x00, 0x00, 0x00, 0xFE},  // -1
      {0x80, 0x80, 0x80, 0x80},  // 0 neutral
      {0xFE, 0xFE, 0x00, 0x00},  // 1
      {0xFE, 0xFE, 0xFE, 0x00},  // 2 highways
  };
  if (roadsPref < vdb::RoutePreferencesIntf_t::kMinRoadsPref || roadsPref > vdb::RoutePreferencesIntf_t::kMaxRoadsPref)
    throw glo::Assert_t(kRouteConfigSource, 61);
  // The preference -2 picks row 0 and 2 picks row 4; the range check above keeps the index within
  // the table.
  std::memcpy(record.class_weights, kWeights[roadsPref + 2], sizeof record.class_weights);
}

RouteParameters_t MakeRouteParameters(const vdb::RoutePreferencesIntf_t& preferences, std::uint32_t productKey) {
  // With calculation along roads turned off the result is null, which the caller must test for.
  if (!preferences.GetUseAutoroute()) return RouteParameters_t();
  RouteParameters_t record(new MDB_route_params(GetDefaultRouteParameters()));
  record->avoided_roads = nullptr;
  record->avoided_areas = nullptr;
  record->avoided_road_count = 0;
  record->avoided_area_count = 0;

  // Only raises the limit; a larger default stays.
  if (record->max_maps < kMinMaxMaps) record->max_maps = kMinMaxMaps;
  record->chain_switch_1 = 1;
  record->chain_switch_2 = 0;

  record->strict_access = preferences.GetAvoidCarpoolLanes() ? 1 : 0;
  record->avoid_ferries = preferences.GetAvoidFerries() ? 1 : 0;
  const bool uturnsAllowed = !preferences.GetAvoidUTurns();
  record->uturns_allowed = uturnsAllowed ? 1 : 0;
  record->vehicle_type = preferences.GetVehicleType();

  record->seasonal_flag = preferences.GetAvoidSeasonalClosures() ? 0 : 1;
  // When closures are to be avoided, the timed cost and time conditions keep the engine's
  // defaults.
  if (!preferences.GetAvoidSeasonalClosures()) {
    record->timed_cost = 0;
    record->time_conditions = 0;
    record->seasonal_flag = 1;
  }

  if (preferences.GetAvoidTollRoads()) {
    record->toll_weight = 2;
    record->level_count = 3;
  } else {
    record->toll_weight = 1;
  }
  record->second_avoid_weight = preferences.GetAvoidUnpavedRoads() ? 20 : 1;

  if (preferences.GetCalcType() == vdb::RoutePreferencesIntf_t::kShorterDistance) {
    record->cost_mode = 0;
    record->class0_flag = 0;
  } else {
    record->cost_mode = 1;
  }

  // Both values are multiplied from the defaults, so this must run only once on a record.
  record->extra_expansions = static_cast<std::uint16_t>(record->extra_expansions * 2);
  record->meetings_wanted = static_cast<std::uint8_t>(record->meetings_wanted * (uturnsAllowed ? 3 : 2));

  ApplyRoadsPreference(preferences.GetRoadsPref(), *record);

  // The custom speeds go to the slots from 2 on; slots 0 and 1 keep their defaults, and slot 7
  // repeats slot 6.
  for (std::size_t i = 0; i < vdb::RoutePreferencesIntf_t::kSpeedCount; ++i)
    record->estimate_speeds[i + 2] = RoundSpeed(preferences.GetCustomSpeed(i));
  record->estimate_speeds[7] = record->estimate_speeds[6];

  if (preferences.GetRoadsPref() == vdb::RoutePreferencesIntf_t::kMinRoadsPref) record->level_count = 3;
  record->level_profile = 4;

  // These overrides must follow the settings above: a pedestrian's fixed speeds, cost mode and
  // class weights replace the custom speeds, calculation type and road preference. 3 mph becomes
  // 13, in tenths of a metre per second.
  if (record->vehicle_type == MDB_VEHICLE_PEDESTRIAN) {
    const std::uint16_t walk = MilesPerHourToRouteSpeed(3.0);
    for (int c = 0; c < 8; ++c) record->class_speeds[c] = record->estimate_speeds[c] = walk;
    record->cost_mode = 0;
    record->class0_flag = 0;
    static constexpr std::uint8_t kWalkWeights[4] = {0x00, 0x00, 0x00, 0xFF};
    std::memcpy(record->class_weights, kWalkWeights, sizeof kWalkWeights);
    record->level_count = 3;
    record->reference_speed = 15;
    record->avoid_option = 0;
    record->class_speeds_only = record->kind8_switch = record->kind9_switch = record->kind10_switch = 1;
    record->seasonal_flag = 0;
  } else if (record->vehicle_type == MDB_VEHICLE_BICYCLE) {
    const std::uint16_t ride = MilesPerHourToRouteSpeed(12.0);
    for (int c = 0; c < 8; ++c) {
      // 12 mph becomes 54, which is a ceiling: a class speed of 80 drops to 54, one of 30 stays.
      // The estimates then follow the class speeds, so the custom speeds have no effect for a
      // bicycle.
      if (record->class_speeds[c] > ride) record->class_speeds[c] = ride;
      record->estimate_speeds[c] = record->class_speeds[c];
    }
  }

  std::vector<MDB_route_avoided_road> roads;
  const vdb::RouteAvoidancesIntf_t& avoidances = preferences.GetAvoidances();
  for (std::size_t i = 0; i < avoidances.GetCount(); ++i) {
    const vdb::RoadAvoidance_t avoidance = avoidances.GetAvoidance(i);
    // Links are identified by ids of their own map product, so avoidances of other products are
    // left out.
    if (avoidance.productId != productKey) continue;
    for (const vdb::RouteAvoidance_t& link : avoidance.links) {
      // A link lacking either end node is skipped; the avoidance's other links still count.
      if (link.startNodeId == kNoNode || link.stopNodeId == kNoNode) continue;
      MDB_route_avoided_road entry{};
      entry.map_id = link.mapId;
      entry.road = static_cast<std::int32_t>(link.linkId);
      entry.node_a = link.startNodeId;
      entry.node_b = link.stopNodeId;
      entry.index_a = entry.index_b = 0xFFFF;
      roads.push_back(entry);
    }
  }

  std::vector<MDB_route_avoided_area> areas;
  const vdb::RouteAreaAvoidancesIntf_t& boxes = preferences.GetAreaAvoidances();
  for (std::size_t i = 0; i < boxes.GetCount(); ++i) {
    const geo::Box_t box = boxes.GetBox(i).box;
    if (box.IsEmpty()) continue;
    MDB_route_avoided_area entry{};
    entry.box = MDB_rect_type{box.GetNorth(), box.GetEast(), box.GetSouth(), box.GetWest()};
    areas.push_back(entry);
  }
  // Areas are settled before roads because they change the penalty the roads take over: with at
  // least one area both cost 3600, with none the roads get the default penalty.
  if (!areas.empty()) {
    record->avoid_penalty = kAreaCost;
    record->avoided_areas = CopyToCHeap(areas.data(), areas.size());
    record->avoided_area_count = static_cast<std::uint16_t>(areas.size());
  }
  // An avoided road costs what an avoided area costs: barred while the
  // record's penalty is the engine's "prohibited".
  for (MDB_route_avoided_road& entry : roads) entry.penalty = record->avoid_penalty;
  if (!roads.empty()) {
    // The vector ends with this function, so the record gets its own copy, made after the
    // penalties are filled in.
    record->avoided_roads = CopyToCHeap(roads.data(), roads.size());
    record->avoided_road_count = static_cast<std::uint16_t>(roads.size());
  }
  return record;
}

}  // namespace art
