// Distances, travel times, turn, junction, arc and avoidance costs, and the
// composition of a successor label's cost.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "RouteFixture.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"

namespace {

const scposn_type kOrigin{0, 0};

struct CostSetup {
  MDB_route_params params;
  MDB_route_costs costs;
  CostSetup() {
    MDB_route_params_init(&params);
    Reset();
  }
  void Reset() { MDB_route_costs_init(&costs, &params); }
};

TEST(RouteDistance, EqualPositionsAndOneDegreeOfLatitude) {
  const scposn_type a{100000, -5000};
  EXPECT_EQ(MDB_route_distance(&a, &a, 0x80000000u), 0u);
  const scposn_type b{0, 0}, c{static_cast<std::int32_t>((std::uint64_t{1} << 32) / 360), 0};
  EXPECT_EQ(MDB_route_distance(&b, &c, 0x80000000u), 111324u);
  EXPECT_EQ(MDB_route_distance(&c, &b, 0x80000000u), 111324u);
  // Longitude counts by the scale: at half scale a degree east is half a degree.
  const scposn_type d{0, c.lat};
  EXPECT_EQ(MDB_route_distance(&b, &d, 0x40000000u), 55662u);
}

TEST(RouteTravelTime, FixedTopSpeedAndClassSpeeds) {
  CostSetup s;
  // 10240 / 361 = 28; ((28 x 1000) >> 9 = 54, plus 1, >> 1) = 27.
  EXPECT_EQ(MDB_route_travel_time(&s.costs, 6, 7, 0, 1000), 27u);
  // Miles per hour: 10240 / 357 = 28 as well.
  EXPECT_EQ(MDB_route_travel_time(&s.costs, 6, 7, 1, 1000), 27u);
  // Sub-step 7 takes the class speed's factor: class 0 at 22 gives 465.
  EXPECT_EQ(s.costs.speeds[0].time_factor, 465u);
  EXPECT_EQ(MDB_route_travel_time(&s.costs, 7, 0, 0, 100), ((465u * 100 >> 9) + 1) >> 1);
  // 50 km/h + 2 x 5: (60 x 2850) >> 10 = 166; 10240 / 166 = 61.
  EXPECT_EQ(MDB_route_travel_time(&s.costs, 2, 3, 0, 1000), ((61u * 1000 >> 9) + 1) >> 1);
  // A class without speed counts as speed 1 instead of dividing by zero.
  EXPECT_EQ(MDB_route_travel_time(&s.costs, 0, 0, 0, 1), ((10240u >> 9) + 1) >> 1);
  s.params.class_speeds_only = 1;
  EXPECT_EQ(MDB_route_travel_time(&s.costs, 2, 3, 0, 1000),
            ((s.costs.speeds[3].time_factor * 1000 >> 9) + 1) >> 1);
}

MDB_route_turn_query Turn(std::uint8_t angle, bool minor) {
  MDB_route_turn_query q{};
  q.in_class = q.out_class = minor ? 1 : 4;
  q.in_step = q.out_step = 7;
  q.in_road_class = q.out_road_class = minor ? 0 : 1;
  q.in_heading = 10;
  q.out_heading = static_cast<std::uint8_t>(10 + angle);
  q.arc_count = 3;
  return q;
}

TEST(RouteTurnCost, AngleBandsForBothSides) {
  struct Row {
    std::uint8_t angle;
    int side, alt;
    std::uint32_t minor, other;
  };
  const Row rows[] = {
      {40, 1, 0, 2, 2},    {64, 1, 0, 4, 4},    {90, 1, 0, 4, 6},    {100, 1, 0, 6, 10},
      {128, 1, 0, 20, 20}, {150, 1, 0, 4, 8},   {170, 1, 0, 2, 4},   {190, 1, 0, 2, 2},
      {215, 1, 0, 1, 1},   {40, 0, 0, 1, 1},    {64, 0, 0, 2, 2},    {90, 0, 0, 2, 4},
      {100, 0, 0, 4, 8},   {128, 0, 0, 20, 20}, {150, 0, 0, 6, 10},  {170, 0, 0, 4, 8},
      {190, 0, 0, 4, 4},   {215, 0, 0, 2, 2},   {100, 1, 1, 12, 24}, {150, 1, 1, 18, 30},
      {100, 0, 1, 18, 30}, {150, 0, 1, 12, 24}, {33, 1, 0, 2, 2},    {223, 0, 0, 2, 2},
  };
  for (const Row& r : rows) {
    CostSetup s;
    s.params.alternative_model = static_cast<std::uint8_t>(r.alt);
    s.costs.side_flag = static_cast<std::uint8_t>(r.side);
    bool sharp = false;
    MDB_route_turn_query minor = Turn(r.angle, true), other = Turn(r.angle, false);
    // Scaled by A (1 minor, 4 other) and the factor 3.
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &minor, &sharp), r.minor * 3)
        << int{r.angle} << " side " << r.side << " alt " << r.alt;
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &other, &sharp), r.other * 12)
        << int{r.angle} << " side " << r.side << " alt " << r.alt;
    // Without scaling the base itself.
    s.params.turn_cost_factor = 0;
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &other, &sharp), r.other) << int{r.angle};
  }
}

TEST(RouteTurnCost, StraightUTurnMarkersAndReductions) {
  CostSetup s;
  bool sharp = false;
  for (std::uint8_t side : {0, 1}) {
    s.costs.side_flag = side;
    MDB_route_turn_query q = Turn(0, false);
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 0u);
    q.in_marker = true;  // one marker on a straight turn: 1, not scaled
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 1u);
    q.out_marker = true;
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 0u);
    q = Turn(250, false);
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 0u);
  }
  s.params.turn_cost_factor = 0;
  for (std::uint8_t side : {0, 1}) {
    s.costs.side_flag = side;
    MDB_route_turn_query q = Turn(128, false);
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 20u);
    q.out_marker = true;  // one marker halves
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 10u);
    q.in_marker = true;  // both: nothing
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 0u);
    q = Turn(128, false);
    s.costs.in_bridge = true;  // major classes below 3: (20 x 3 + 3) / 4
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 15u);
    q.in_road_class = q.out_road_class = 4;  // otherwise (20 + 3) / 4
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 5u);
    s.costs.in_bridge = false;
    q = Turn(128, false);
    q.in_road_class = q.out_road_class = 0;  // not minor, class 0: 3 / 4 in mode 1
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 15u);
    s.params.cost_mode = 0;  // a quarter in mode 0
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 5u);
    s.params.cost_mode = 1;
  }
}

TEST(RouteTurnCost, OneWayCrossingAndVehicleTypes) {
  CostSetup s;
  bool sharp = false;
  s.costs.side_flag = 1;
  MDB_route_turn_query q = Turn(64, false);  // crosses with the side flag set
  q.in_one_way = true;
  EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 48u * 3 / 4);
  s.costs.side_flag = 0;  // does not cross with it clear
  EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 24u);
  s.params.vehicle_type = 6;
  EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 96u);
  s.params.vehicle_type = 4;
  EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 0u);
  s.params.vehicle_type = 0;
  s.params.cost_mode = 0;  // times the metres per second of class A (4: 20)
  EXPECT_EQ(MDB_route_turn_cost(&s.costs, &q, &sharp), 24u * 20);
}

TEST(RouteTurnCost, SharpTurnFlagInTheUTurnBand) {
  struct Row {
    std::uint8_t angle;
    bool one_way, marker;
    std::uint32_t arcs;
    std::int32_t min_length;
    std::uint8_t vehicle, uturns;
    bool sharp;
  };
  const Row rows[] = {
      {120, true, false, 3, 0, 0, 0, true},   {112, true, false, 3, 0, 0, 0, true},
      {144, true, false, 3, 0, 0, 0, true},   {111, true, false, 3, 0, 0, 0, false},
      {145, true, false, 3, 0, 0, 0, false},  {120, true, false, 2, 0, 0, 0, false},
      {120, true, true, 3, 0, 0, 0, false},   {120, false, false, 3, 0, 0, 0, false},
      {120, false, false, 3, 100, 0, 0, true}, {120, true, false, 3, 0, 4, 0, false},
      {120, true, false, 3, 100, 4, 0, true}, {120, true, false, 3, 100, 4, 1, false},
  };
  for (const Row& r : rows) {
    CostSetup s;
    s.params.no_shortcut = r.min_length;
    s.params.vehicle_type = r.vehicle;
    s.params.uturns_allowed = r.uturns;
    MDB_route_turn_query q = Turn(r.angle, false);
    q.in_one_way = q.out_one_way = r.one_way;
    q.in_marker = r.marker;
    q.arc_count = r.arcs;
    bool sharp = !r.sharp;
    MDB_route_turn_cost(&s.costs, &q, &sharp);
    EXPECT_EQ(sharp, r.sharp) << int{r.angle} << " arcs " << r.arcs << " vehicle " << int{r.vehicle};
  }
}

MDB_route_arc CostArc(std::uint8_t heading, std::uint32_t speed_class, std::uint32_t road_class,
                  bool one_way = false) {
  MDB_route_arc a{};
  a.heading = heading;
  a.flags = speed_class << MDB_ARC_SPEED_CLASS_SHIFT | road_class << MDB_ARC_ROAD_CLASS_SHIFT |
            (one_way ? MDB_ARC_CLOSED_FORWARD : 0u);
  return a;
}

TEST(RouteJunctionCost, CrossingArcsCount) {
  CostSetup s;
  MDB_route_arc arcs[4] = {CostArc(128, 4, 1), CostArc(0, 4, 1), CostArc(64, 4, 1), CostArc(192, 3, 1)};
  MDB_route_junction_query q{arcs, 3, 0, 1, 0, 0, 4, 1, false};
  // One crossing arc: 4 x 4, halved once for n = 1.
  EXPECT_EQ(MDB_route_junction_cost(&s.costs, &q), 8u);
  q.count = 4;  // two: not halved
  EXPECT_EQ(MDB_route_junction_cost(&s.costs, &q), 16u);
  q.out_class = 3;  // slower out: one unit more
  EXPECT_EQ(MDB_route_junction_cost(&s.costs, &q), 20u);
  q.out_class = 4;
  q.out_road_class = 0;  // a lower road class out: (1 - 0 + 1) units more
  EXPECT_EQ(MDB_route_junction_cost(&s.costs, &q), 24u);
  q.out_road_class = 3;  // higher: 2 units less
  EXPECT_EQ(MDB_route_junction_cost(&s.costs, &q), 8u);
  // Arcs below the threshold, on the used headings or not at about a right
  // angle do not count.
  MDB_route_arc none[5] = {CostArc(128, 4, 1), CostArc(0, 4, 1), CostArc(64, 1, 1), CostArc(0, 4, 1), CostArc(20, 4, 1)};
  MDB_route_junction_query n{none, 5, 0, 1, 0, 0, 4, 1, false};
  EXPECT_EQ(MDB_route_junction_cost(&s.costs, &n), 0u);
  // All crossing arcs one-way: halved again.
  MDB_route_arc ow[3] = {CostArc(128, 4, 1), CostArc(0, 4, 1), CostArc(64, 4, 1, true)};
  MDB_route_junction_query o{ow, 3, 0, 1, 0, 0, 4, 1, false};
  EXPECT_EQ(MDB_route_junction_cost(&s.costs, &o), 4u);
}

// A crossing arc lies at about a right angle to the way in or out: 48-80
// or 176-208 steps of a turn from it, both edges included.
TEST(RouteJunctionCost, RightAngleBandsEdgesIncluded) {
  const struct {
    std::uint8_t heading;
    std::uint32_t cost;
  } rows[] = {{47, 0}, {48, 8}, {80, 8}, {81, 0}, {175, 0}, {176, 8}, {208, 8}, {209, 0}};
  for (const auto& r : rows) {
    CostSetup s;
    MDB_route_arc arcs[3] = {CostArc(128, 4, 1), CostArc(0, 4, 1), CostArc(r.heading, 4, 1)};
    MDB_route_junction_query q{arcs, 3, 0, 1, 0, 0, 4, 1, false};
    EXPECT_EQ(MDB_route_junction_cost(&s.costs, &q), r.cost) << int{r.heading};
  }
}

TEST(RouteArcCost, WeightsTollsAndAvoidance) {
  CostSetup s;
  MDB_route_arc_query q{};
  q.cost = 100;
  q.level_class = q.prev_level_class = 1;
  EXPECT_EQ(MDB_route_arc_cost(&s.costs, &q), 200);  // weight 128: a x 128 / 64
  q.flags = MDB_ARC_TOLL;
  EXPECT_EQ(MDB_route_arc_cost(&s.costs, &q), 200);  // toll weight 1: free
  s.params.toll_weight = 2;
  EXPECT_EQ(MDB_route_arc_cost(&s.costs, &q), 300);
  s.params.toll_weight = 255;
  EXPECT_EQ(MDB_route_arc_cost(&s.costs, &q), -1);
  s.params.toll_weight = 1;
  q.flags = MDB_ARC_SECOND_AVOID;
  s.params.second_avoid_weight = 20;
  EXPECT_EQ(MDB_route_arc_cost(&s.costs, &q), 200 + 1900);
  q.flags = 0;
  s.params.class_weights[1] = 0;
  EXPECT_EQ(MDB_route_arc_cost(&s.costs, &q), 0);
  s.params.class_weights[1] = 200;  // a + a x 73 x 8 / 128
  EXPECT_EQ(MDB_route_arc_cost(&s.costs, &q), 100 + 456);
  q.prev_level_class = 0;  // rising from weight 128 to 200: ((73) x 120) >> 8 more
  EXPECT_EQ(MDB_route_arc_cost(&s.costs, &q), 100 + 456 + (73 * 120 >> 8));
  q.backward = true;  // backward only a fall counts
  EXPECT_EQ(MDB_route_arc_cost(&s.costs, &q), 100 + 456);
  q.avoid_applies = true;
  q.avoid_penalty = 3600;
  EXPECT_EQ(MDB_route_arc_cost(&s.costs, &q), 100 + 456 + 3600);
  q.avoid_penalty = -1;
  EXPECT_EQ(MDB_route_arc_cost(&s.costs, &q), -1);
}

TEST(RouteAvoidCost, AreasBarOrPenalise) {
  CostSetup s;
  MDB_route_avoided_area areas[2] = {};
  areas[0].box = {1000, 2000, 0, 1000};
  areas[1].box = {5000, -0x7FFF0000, 4000, 0x7FFF0000};  // across 180 degrees
  s.params.avoided_areas = areas;
  s.params.avoided_area_count = 2;
  const scposn_type in{500, 1500}, out{500, 2500}, across{4500, -0x7FFFFFFF};
  const auto ending = [](scposn_type end) {
    MDB_route_avoid_query q{};
    q.road = -1;
    q.from = q.to = end;
    return q;
  };
  const MDB_route_avoid_query q_in = ending(in), q_out = ending(out), q_across = ending(across);
  EXPECT_EQ(MDB_route_avoid_cost(&s.costs, &q_in), -1);
  EXPECT_EQ(MDB_route_avoid_cost(&s.costs, &q_across), -1);
  EXPECT_EQ(MDB_route_avoid_cost(&s.costs, &q_out), 0);
  s.params.avoid_penalty = 3600;
  EXPECT_EQ(MDB_route_avoid_cost(&s.costs, &q_in), 3600);
  s.params.cost_mode = 0;  // metres at the heuristic speed
  EXPECT_EQ(MDB_route_avoid_cost(&s.costs, &q_in), 3600 * 27);
  // The count bounds the walk: the second area is not read with a count of 1.
  s.params.avoided_area_count = 1;
  EXPECT_EQ(MDB_route_avoid_cost(&s.costs, &q_across), 0);
}

TEST(RouteComposition, TollOnceBarredAreaUTurnAndClamp) {
  CostSetup s;
  s.params.toll_weight = 2;
  MDB_route_arc_query q{};
  q.cost = 100;
  q.level_class = q.prev_level_class = 1;
  const std::int32_t plain = MDB_route_arc_cost(&s.costs, &q);
  q.flags = MDB_ARC_TOLL;
  const std::int32_t toll = MDB_route_arc_cost(&s.costs, &q);
  // The toll arc costs its travel time once more, not twice.
  EXPECT_EQ(MDB_route_successor_g(0, 100, 0, 0, 0, toll) -
                MDB_route_successor_g(0, 100, 0, 0, 0, plain),
            100u);

  // An avoided area barred by -1 drops the arc.
  MDB_route_avoided_area area{};
  area.box = {10, 10, -10, -10};
  s.params.avoided_areas = &area;
  s.params.avoided_area_count = 1;
  MDB_route_avoid_query at_end{};
  at_end.road = -1;
  q.avoid_penalty = MDB_route_avoid_cost(&s.costs, &at_end);
  q.avoid_applies = q.avoid_penalty != 0;
  EXPECT_EQ(MDB_route_arc_cost(&s.costs, &q), -1);

  // A U-turn manoeuvre over a short arc: 15 turn costs, 3 with U-turns allowed.
  s.costs.side_flag = 1;
  std::int64_t extra = 0;
  EXPECT_EQ(MDB_route_uturn_manoeuvre(&s.costs, 60, 64, 10, &extra), 0);
  EXPECT_EQ(extra, 150);
  s.params.uturns_allowed = 1;
  extra = 0;
  MDB_route_uturn_manoeuvre(&s.costs, 60, 64, 10, &extra);
  EXPECT_EQ(extra, 30);
  extra = 0;
  MDB_route_uturn_manoeuvre(&s.costs, 60, 100, 10, &extra);  // b outside 48-80
  EXPECT_EQ(extra, 0);
  // Two left turns where traffic keeps right: 190 + 190 is a turn of 124;
  // the same turns with the side flag set are no U-turn.
  s.costs.side_flag = 0;
  MDB_route_uturn_manoeuvre(&s.costs, 190, 190, 10, &extra);
  EXPECT_EQ(extra, 30);
  extra = 0;
  MDB_route_uturn_manoeuvre(&s.costs, 60, 64, 10, &extra);
  EXPECT_EQ(extra, 0);
  s.costs.side_flag = 1;
  MDB_route_uturn_manoeuvre(&s.costs, 190, 190, 10, &extra);
  EXPECT_EQ(extra, 0);
  s.costs.side_flag = 0;
  s.params.alternative_model = 1;
  EXPECT_EQ(MDB_route_uturn_manoeuvre(&s.costs, 200, 200, 10, &extra), -1);  // 144
  s.params.alternative_model = 0;
  s.params.alternative_model = 1;
  s.costs.side_flag = 1;
  EXPECT_EQ(MDB_route_uturn_manoeuvre(&s.costs, 60, 64, 10, &extra), -1);

  // g never wraps below 0.
  EXPECT_EQ(MDB_route_successor_g(10, 5, 0, 0, 0, -100), 0u);
  EXPECT_EQ(MDB_route_successor_g(10, 5, 1, 2, -3, 0), 15u);
}

TEST(RouteEstimate, ByCostMode) {
  CostSetup s;
  EXPECT_EQ(s.costs.heuristic_factor, 37u);
  EXPECT_EQ(MDB_route_estimate(&s.costs, 1000), ((1000u * 37 >> 9) + 1) >> 1);
  s.params.cost_mode = 0;  // profile 2: 51 / 256 more
  EXPECT_EQ(MDB_route_estimate(&s.costs, 1000), 1000u + (1000u * 51 >> 8));
  s.params.cost_mode = 2;
  EXPECT_EQ(MDB_route_estimate(&s.costs, 1000), 4000u);
}

TEST(RouteCostTerms, RoadChangeSpeedDropAndClassTerms) {
  CostSetup s;
  // Road change: only between two major roads.
  EXPECT_EQ(MDB_route_road_change(&s.costs, true, true, true, 5), 2u);
  EXPECT_EQ(MDB_route_road_change(&s.costs, false, true, true, 5), 0u);
  EXPECT_EQ(MDB_route_road_change(&s.costs, true, false, true, 5), 0u);
  EXPECT_EQ(MDB_route_road_change(&s.costs, true, true, false, 5), 0u);
  s.params.cost_mode = 0;
  EXPECT_EQ(MDB_route_road_change(&s.costs, true, true, true, 5), 2u * s.costs.speeds[5].mps);

  // Speed drop: two classes down.
  s.params.cost_mode = 1;
  EXPECT_EQ(MDB_route_speed_drop(&s.costs, 5, 4, 7, 0), 0u);
  EXPECT_EQ(MDB_route_speed_drop(&s.costs, 5, 3, 7, 0), 12u * MDB_route_travel_time(&s.costs, 7, 3, 0, 50));
  EXPECT_EQ(MDB_route_speed_drop(&s.costs, 3, 1, 7, 0), 0u);  // from below class 4
  s.params.cost_mode = 0;
  EXPECT_EQ(MDB_route_speed_drop(&s.costs, 3, 1, 7, 0), 50u);
  s.params.vehicle_type = 4;
  EXPECT_EQ(MDB_route_speed_drop(&s.costs, 5, 1, 7, 0), 0u);
  s.params.vehicle_type = 0;

  // Mode 0 on class-0 roads: the turn again from a higher class, and 51/256
  // of the time at speed class 1.
  EXPECT_EQ(MDB_route_class_terms(&s.costs, 256, 10, 0, 2, 1, false), 10 + 51);
  EXPECT_EQ(MDB_route_class_terms(&s.costs, 256, 10, 0, 0, 1, false), 51);
  EXPECT_EQ(MDB_route_class_terms(&s.costs, 256, 10, 1, 2, 1, false), 0);
  s.params.class0_flag = 0;
  EXPECT_EQ(MDB_route_class_terms(&s.costs, 256, 10, 0, 2, 1, false), 0);
  // A class speed of the block other than the engine's: time x r / 128 - time.
  s.params.class_speeds[3] = 312;  // twice the engine's 156: r = 64
  EXPECT_EQ(MDB_route_class_terms(&s.costs, 100, 0, 2, 2, 3, false), 50 - 100);
  s.params.vehicle_type = 5;
  EXPECT_EQ(MDB_route_class_terms(&s.costs, 100, 0, 2, 2, 3, false), 0);
  // Vehicle type 6 in any mode unless the load test marks the arc.
  s.params.vehicle_type = 6;
  s.params.cost_mode = 1;
  EXPECT_EQ(MDB_route_class_terms(&s.costs, 256, 0, 2, 2, 1, false), 768);
  EXPECT_EQ(MDB_route_class_terms(&s.costs, 256, 0, 2, 2, 1, true), 0);
}

TEST(RouteCostTerms, AlternativeModelAndRegionLevel) {
  CostSetup s;
  bool wide = false;
  EXPECT_EQ(MDB_route_region_level(2u << 20, &kOrigin, &wide), 1u);
  const scposn_type europe{650000000, 0}, elsewhere{0, 0};
  EXPECT_EQ(MDB_route_region_level(0, &europe, &wide), 2u);
  EXPECT_TRUE(wide);
  EXPECT_EQ(MDB_route_region_level(0, &elsewhere, &wide), 1u);
  EXPECT_FALSE(wide);
  // s from the estimate.
  struct Shift {
    std::uint8_t mode;
    std::uint32_t estimate;
    std::uint8_t s;
  };
  for (const Shift& c : {Shift{1, 143, 0}, Shift{1, 144, 1}, Shift{1, 18431, 3}, Shift{1, 80000, 4},
                         Shift{0, 3218, 0}, Shift{0, 412000, 4}}) {
    s.params.cost_mode = c.mode;
    EXPECT_EQ(MDB_route_alt_shift(&s.params, c.estimate), c.s) << c.estimate;
  }
  s.params.cost_mode = 1;
  s.costs.alt_shift = 2;
  // J = g >> 5 (at least 1), K = g >> s (at least 2), U below the region level.
  EXPECT_EQ(MDB_route_alternative_g(&s.costs, 320, 0, false, 10, 3, 2, false), 320u + 10 + 80);
  EXPECT_EQ(MDB_route_alternative_g(&s.costs, 320, 1u << 6, true, 10, 3, 2, false), 320u);
  EXPECT_EQ(MDB_route_alternative_g(&s.costs, 320, 0, false, 10, 3, 2, true), 320u + 40 + 80);
  EXPECT_EQ(MDB_route_alternative_g(&s.costs, 0, 0, false, 10, 3, 2, false), 0u + 1 + 2);
  EXPECT_EQ(MDB_route_alternative_g(&s.costs, 320, 1u << 6, true, 10, 1, 2, false), 320u + (10u << 5));
}

TEST(RouteCostTerms, ClassWeightsAndTheCorridor) {
  CostSetup s;
  EXPECT_EQ(MDB_route_class_weight(&s.costs, 4, 2, 0), 1u);  // no tables
  std::int32_t table[MDB_ROUTE_CONSUMPTION_COLUMNS_KMH + MDB_ROUTE_CONSUMPTION_COLUMNS_MPH];
  for (int i = 0; i < MDB_ROUTE_CONSUMPTION_COLUMNS_KMH + MDB_ROUTE_CONSUMPTION_COLUMNS_MPH; ++i) table[i] = 100 + i;
  s.params.consumption_table = table;
  s.Reset();
  EXPECT_EQ(MDB_route_class_weight(&s.costs, 4, 2, 0), 100u + 14 + 2);  // class 4 starts at step 14
  EXPECT_EQ(MDB_route_class_weight(&s.costs, 4, 2, 1), 100u + 29 + 8 + 2);
  // Without sub-step the average of the class's steps 14-17.
  EXPECT_EQ(MDB_route_class_weight(&s.costs, 4, 7, 0), 100u + (14 + 15 + 16 + 17) / 4);
  EXPECT_EQ(s.costs.class0_factor, 100u);  // steps 0 and 1 of class 0
  EXPECT_EQ(MDB_route_class_weight(&s.costs, 7, 6, 0), 100u + 28);  // past the columns: the last

  EXPECT_EQ(MDB_route_corridor_distance(&s.costs, &kOrigin), 0u);
  const std::int32_t line[6] = {0, 0, 0, 10000, 10000, 10000};
  s.params.corridor = line;
  s.params.corridor_count = 3;
  const scposn_type north_of_first{500, 5000};
  const scposn_type foot{0, 5000};
  EXPECT_EQ(MDB_route_corridor_distance(&s.costs, &north_of_first), MDB_route_distance(&north_of_first, &foot, s.costs.lon_scale));
  s.params.corridor_count = 1;  // a single point
  const scposn_type origin{0, 0};
  EXPECT_EQ(MDB_route_corridor_distance(&s.costs, &north_of_first), MDB_route_distance(&north_of_first, &origin, s.costs.lon_scale));
}

// Cost mode 2 charges a change of speed at a node: over every 5-unit speed
// step between the two arcs' speeds, the mean of the consumption factors at
// the step's ends. The oracle steps through the table itself: the lowest
// step of each class (km/h 0, 2, 6, 10, 14, 18, 20, 26; mph 0, 1, 4, 6, 8,
// 11, 13, 16) plus the sub-step.
TEST(RouteSpeedChange, EveryStepBetweenTheTwoSpeedsChargesTheMeanOfItsFactors) {
  constexpr std::uint32_t kKmhLowest[8] = {0, 2, 6, 10, 14, 18, 20, 26};
  constexpr std::uint32_t kMphLowest[8] = {0, 1, 4, 6, 8, 11, 13, 16};
  std::int32_t table[MDB_ROUTE_CONSUMPTION_COLUMNS_KMH + MDB_ROUTE_CONSUMPTION_COLUMNS_MPH];
  for (int i = 0; i < MDB_ROUTE_CONSUMPTION_COLUMNS_KMH + MDB_ROUTE_CONSUMPTION_COLUMNS_MPH; ++i)
    table[i] = 100 + 7 * i;
  // A step past the table's columns takes its last.
  auto factor = [&](std::uint32_t step, bool mph) {
    step = std::min<std::uint32_t>(step, (mph ? MDB_ROUTE_CONSUMPTION_COLUMNS_MPH : MDB_ROUTE_CONSUMPTION_COLUMNS_KMH) - 1);
    return static_cast<std::uint64_t>(mph ? table[MDB_ROUTE_CONSUMPTION_COLUMNS_KMH + step] : table[step]);
  };
  auto oracle = [&](std::uint32_t a, std::uint32_t b, bool mph) {
    std::uint64_t sum = 0;
    for (std::uint32_t s = std::min(a, b); s < std::max(a, b); ++s) sum += (factor(s, mph) + factor(s + 1, mph)) / 2;
    return sum;
  };
  CostSetup s;
  s.params.cost_mode = 2;
  s.params.consumption_table = table;
  s.Reset();
  // Every pair of classes and sub-steps 0-6 in each unit, both ways round.
  for (int mph = 0; mph < 2; ++mph)
    for (std::uint32_t ca = 0; ca < 8; ++ca)
      for (std::uint32_t cb = 0; cb < 8; ++cb)
        for (std::uint32_t sa : {0u, 3u, 6u})
          for (std::uint32_t sb : {0u, 2u, 5u}) {
            const std::uint32_t top = mph ? 22 : 32;
            const std::uint32_t a = std::min((mph ? kMphLowest : kKmhLowest)[ca] + sa, top);
            const std::uint32_t b = std::min((mph ? kMphLowest : kKmhLowest)[cb] + sb, top);
            EXPECT_EQ(MDB_route_speed_change(&s.costs, ca, sa, mph, cb, sb, mph), oracle(a, b, mph != 0))
                << "mph " << mph << " class " << ca << "/" << sa << " to " << cb << "/" << sb;
          }
  // Without a sub-step an arc goes at its class speed: class 3 at 15.6 m/s,
  // 16 m/s, 57 km/h, step 11; class 5 at 25.9 m/s, 26 m/s, 93 km/h, step 19.
  EXPECT_EQ(MDB_route_speed_change(&s.costs, 3, 7, 0, 5, 7, 0), oracle(11, 19, false));
  // Different units: 30 mph (class 3 of the mph arcs) is 48 km/h, step 10,
  // which is 50 km/h, class 3 of the km/h arcs: no change.
  EXPECT_EQ(MDB_route_speed_change(&s.costs, 3, 0, 1, 3, 0, 0), 0u);
  EXPECT_EQ(MDB_route_speed_change(&s.costs, 3, 0, 1, 4, 0, 0), oracle(10, 14, false));
  // The engine's own tables weigh every step 1.
  CostSetup plain;
  plain.params.cost_mode = 2;
  plain.Reset();
  EXPECT_EQ(MDB_route_speed_change(&plain.costs, 2, 0, 0, 4, 1, 0), 15u - 6u);
}

// The change of speed adds to the turn and to the junction in mode 2 only.
TEST(RouteSpeedChange, TheTurnAndTheJunctionChargeItInMode2Alone) {
  for (int mode = 0; mode < 3; ++mode) {
    CostSetup s;
    s.params.cost_mode = static_cast<std::uint8_t>(mode);
    s.Reset();
    const std::uint32_t change = mode == 2 ? 14u - 6u : 0u;  // class 2 (step 6) onto class 4 (step 14)
    bool sharp = false;
    // A right turn of angle 64 (side flag clear: base 2, not crossing) from
    // class 2 onto class 4: A = 3, times the factor 3; mode 0 times 16 m/s.
    MDB_route_turn_query t = Turn(64, false);
    t.in_class = 2;
    t.in_step = 0;
    t.out_step = 0;
    const std::uint32_t turn = 2u * 3 * 3 * (mode == 0 ? 16 : 1);
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &t, &sharp), turn + change) << "mode " << mode;
    // Near straight on: no turn cost and no change of speed charged there
    // (the junction charges it).
    MDB_route_turn_query straight = t;
    straight.out_heading = static_cast<std::uint8_t>(t.in_heading + 10);
    EXPECT_EQ(MDB_route_turn_cost(&s.costs, &straight, &sharp), 0u) << "mode " << mode;
    // A node of two arcs: the junction is the change alone; with a crossing
    // arc it adds to D (4 units of class 4, halved once for n = 1).
    MDB_route_arc arcs[3] = {CostArc(128, 2, 1), CostArc(0, 4, 1), CostArc(64, 4, 1)};
    MDB_route_junction_query j{arcs, 2, 0, 1, 0, 0, 4, 1, false};
    EXPECT_EQ(MDB_route_junction_cost(&s.costs, &j), change) << "mode " << mode;
    j.count = 3;
    EXPECT_EQ(MDB_route_junction_cost(&s.costs, &j), (mode == 0 ? 4u * 4 * 20 / 2 : 4u * 4 / 2) + change)
        << "mode " << mode;
    // A start has no arc in: nothing to change from.
    j.in_index = -1;
    j.count = 2;
    EXPECT_EQ(MDB_route_junction_cost(&s.costs, &j), 0u) << "mode " << mode;
  }
}

// A crossing: road 1 from south to north through node C, road 2 leaving
// C eastwards.
mapkit::RouteNet Crossing() {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  mapkit::RouteLink one, two;
  one.road = 1;
  one.speedClass = 2;
  two.road = 2;
  two.speedClass = 2;
  g.links = {one, two};
  mapkit::RouteNode c, n, so, e;
  n.lat = 256 * 10;
  so.lat = -256 * 10;
  e.lon = 256 * 10;
  auto arc = [](int target, std::uint8_t link, bool against, std::uint8_t heading) {
    mapkit::RouteArc a;
    a.target = target;
    a.link = link;
    a.against = against;
    a.heading = heading;
    a.length = 10;
    return a;
  };
  c.arcs = {arc(1, 0, false, 0), arc(2, 0, true, 128), arc(3, 1, false, 64)};
  n.arcs = {arc(0, 0, true, 128)};
  so.arcs = {arc(0, 0, false, 0)};
  e.arcs = {arc(0, 1, true, 192)};
  g.nodes = {c, n, so, e};
  net.groups = {g};
  return net;
}

TEST(RouteManoeuvreCost, TurnOrJunctionAtANode) {
  mpltest::RouteNodFile file(Crossing());
  ASSERT_EQ(file.status, 0);
  MDB_route_params params;
  MDB_route_params_init(&params);
  params.max_maps = 2;
  std::unique_ptr<std::uint8_t[]> memory(new std::uint8_t[32 * 1024]);
  MDB_route_ctx ctx{};
  ASSERT_EQ(MDB_route_ctx_init(&ctx, &params, memory.get(), 32 * 1024), 0);
  const std::uint32_t c = file.layout.nodeOffset[0][0];
  std::uint32_t cost = 99;
  // Arriving northwards on road 1 and turning east onto road 2: a quarter
  // turn, base 2 at speed class 2, times the factor 3.
  ASSERT_EQ(MDB_route_manoeuvre_cost(&ctx, &file.desc, c, 1, false, 2, false, &cost), 0);
  EXPECT_EQ(cost, 2u * 2 * 3);
  // Straight on: no turn, the crossing of road 2 costs 4 x 2 units halved
  // twice (minor roads, one crossing arc).
  ASSERT_EQ(MDB_route_manoeuvre_cost(&ctx, &file.desc, c, 1, false, 1, false, &cost), 0);
  EXPECT_EQ(cost, 2u);
  // A road the node does not have.
  EXPECT_EQ(MDB_route_manoeuvre_cost(&ctx, &file.desc, c, 1, false, 9, false, &cost), 1);
}

// The path extraction's manoeuvre cost weighs a node as mode 2 does, but the
// change of speed from the arc in to the arc out is mode 2's own term: a
// route calculated in mode 0 or 1 costs as it did without it. Road 1 from
// the south at speed class 2 goes on north as road 3 at class 4, road 2
// leaves east at class 4.
TEST(RouteManoeuvreCost, AChangeOfSpeedCountsInMode2Alone) {
  mapkit::RouteNet net = Crossing();
  mapkit::RouteLink three;
  three.road = 3;
  three.speedClass = 4;
  net.groups[0].links[1].speedClass = 4;
  net.groups[0].links.push_back(three);
  // North of C the road is road 3 (link 2), both ways.
  net.groups[0].nodes[0].arcs[0].link = 2;
  net.groups[0].nodes[1].arcs[0].link = 2;
  mpltest::RouteNodFile file(net);
  ASSERT_EQ(file.status, 0);
  const std::uint32_t c = file.layout.nodeOffset[0][0];
  std::uint32_t straight[3] = {}, turn[3] = {};
  for (std::uint8_t mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(int{mode});
    MDB_route_params params;
    MDB_route_params_init(&params);
    params.max_maps = 2;
    params.cost_mode = mode;
    std::unique_ptr<std::uint8_t[]> memory(new std::uint8_t[32 * 1024]);
    MDB_route_ctx ctx{};
    ASSERT_EQ(MDB_route_ctx_init(&ctx, &params, memory.get(), 32 * 1024), 0);
    ASSERT_EQ(MDB_route_manoeuvre_cost(&ctx, &file.desc, c, 1, false, 3, false, &straight[mode]), 0);
    ASSERT_EQ(MDB_route_manoeuvre_cost(&ctx, &file.desc, c, 1, false, 2, false, &turn[mode]), 0);
  }
  // Straight on from class 2 to class 4, road 2 crossing at a right angle
  // on the east side only: mode 2 adds the change, modes 0 and 1 do not.
  EXPECT_EQ(straight[0], straight[1]);
  EXPECT_EQ(turn[0], turn[1]);
  EXPECT_GT(straight[2], straight[0]);
  EXPECT_GT(turn[2], turn[0]);
  EXPECT_EQ(straight[2] - straight[0], turn[2] - turn[0]) << "the same change of speed either way";
}

}  // namespace
