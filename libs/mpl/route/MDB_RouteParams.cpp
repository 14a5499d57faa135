// Defaults of the routing parameter block.

#include "mpl/MDB_pub_route.h"

namespace {

// Road classes 0-7 in miles per hour; the defaults are derived from them.
constexpr std::uint16_t kClassMph[8] = {5, 13, 25, 35, 45, 58, 67, 80};

// The consumption factors are parameter data; the engine's own tables weigh
// every speed alike, which makes cost mode 2 rank routes as mode 1 does.
struct ConsumptionTables {
  std::int32_t values[MDB_ROUTE_CONSUMPTION_COLUMNS_KMH + MDB_ROUTE_CONSUMPTION_COLUMNS_MPH];
  // The empty initialiser zeroes the array first, so that the constructor can be
  // constant-evaluated; the loop then sets each factor to 1.
  constexpr ConsumptionTables() : values() {
    for (std::int32_t& v : values) v = 1;
  }
};
// Static storage: parameter blocks keep a pointer into this table, which stays valid for the whole
// run.
constexpr ConsumptionTables kConsumption{};

// Lowest speed step of speed classes 0-7: kilometres per hour, then miles
// per hour (steps of 5 units).
constexpr std::uint8_t kSpeedSteps[16] = {0, 2, 6, 10, 14, 18, 20, 26, 0, 1, 4, 6, 8, 11, 13, 16};

}  // namespace

// Overwrites the block whole, so it must run before a caller sets fields of its own; pointers
// already held there are dropped, not freed. `p` must not be null, and it is returned as given.
MDB_route_params* MDB_route_params_init(MDB_route_params* p) {
  *p = MDB_route_params{};
  p->strict_access = 1;
  p->avoid_ferries = 0;
  p->toll_weight = 1;
  p->second_avoid_weight = 1;
  p->uturns_allowed = 0;
  // With mode 0 the path code takes an end road's length as its cost; with other modes it
  // multiplies travel time by a class weight.
  p->cost_mode = 1;
  p->class0_flag = 1;
  p->time_conditions = 1;
  p->announce_switch = 0;
  p->fork_switch = 1;
  p->vehicle_type = MDB_VEHICLE_CAR;
  p->ferry_cost = 600;
  p->kind3_cost = 30;
  p->timed_cost = 600;
  p->prohibition_value = -1;
  p->road_change_cost = 2;
  p->barred_arc_penalty = -1;
  p->departure_date = nullptr;
  p->departure_time = nullptr;
  for (int c = 0; c < 8; ++c) {
    // The product is formed as int, so 80 * 4580 = 366400 does not wrap at 16 bits; the division
    // drops the fraction, giving 357 for 80 and 22 for 5.
    p->class_speeds[c] = static_cast<std::uint16_t>(kClassMph[c] * 4580 / 1024);
    // A copy, not a link: changing a class speed later leaves the estimate as it was.
    p->estimate_speeds[c] = p->class_speeds[c];
  }
  p->extra_expansions = 736;
  p->level_profile = 2;
  p->level_count = 4;
  p->expansions_per_turn = 20;
  p->reference_speed = 27;
  p->meetings_wanted = 12;
  p->bridge_fallback_level = 2;
  p->pending_size = 15;
  p->flush_stall = 250;
  p->flush_expansions = 1024;
  p->bridge_search_radius = 1000;
  p->bridge_speed_factor = 10;
  p->flush_progress = 50;
  p->flush_progress_2 = 75;
  p->free_memory_percent = 75;
  p->checkpoint_interval = 15;
  p->group_cache_size = 25;
  p->link_cache_size = 32;
  p->hash_bits = 6;
  // Splitting a 32-bit node id at 24 bits leaves 8 for the map slot: 0x02000005 is node 5 in slot
  // 2.
  p->node_bits = 24;
  p->spare_descriptors = 4;
  p->max_maps = 48;
  p->open_maps = 16;
  for (std::uint8_t& w : p->class_weights) w = 128;
  p->mixed_products = 0;
  p->no_label_callbacks = 1;
  p->long_progress_form = 0;
  p->speed_drop_distance = 50;
  p->level_raise_option = 0;
  p->avoid_option = 1;
  p->crossing_class_threshold = 2;
  p->junction_cost_unit = 4;
  // At 0 the path's turn angles are still stored, but no turn cost is added.
  p->turn_cost_factor = 3;
  // When null, the path takes its first heading from the start's end road.
  p->start_heading = nullptr;
  p->follow_distance = 0;
  p->avoided_roads = nullptr;
  p->avoided_road_count = 0;
  p->avoid_penalty = -1;
  p->avoided_areas = nullptr;
  p->avoided_area_count = 0;
  p->assembly_option_a = 12;
  p->junction_option = 2;
  p->expand_option = 0;
  p->side_attribute = 0;
  p->corridor_limit = 0;
  p->corridor = nullptr;
  p->corridor_count = 0;
  p->slack_divisor = 100;
  p->class_speeds_only = 0;
  p->kind8_switch = 0;
  p->kind9_switch = 0;
  p->kind10_switch = 0;
  p->seasonal_flag = 0;
  p->loop_check_km = 6;
  p->no_shortcut = 0;
  p->chain_switch_1 = 0;
  p->chain_switch_2 = 0;
  // Both tables are referenced, not copied.
  p->consumption_table = kConsumption.values;
  p->speed_step_table = kSpeedSteps;
  p->mode2_estimate_factor = 4;
  p->alternative_model = 0;
  for (std::uint16_t& v : p->vehicle_limits) v = 0;
  p->load_class = 0;
  p->hazardous = 0;
  p->kind15_cost = 0;
  p->class_byte = 0;
  return p;
}
