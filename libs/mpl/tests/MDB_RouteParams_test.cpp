// Routing parameter defaults, calendar arithmetic, speed steps and the
// straight-ahead arc of a junction.

#include <gtest/gtest.h>

#include <cstring>

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"

namespace {

// Calls the routing library's small helpers directly, on structs filled in by hand, so no map has
// to be opened. Each test sets up its inputs, makes the calls and compares the results with
// literal values; several walk a table of cases. The tests share no state and can run in any
// order. Only the junction test has a builder of its own, which makes one arc from a road and a
// heading.
TEST(RouteParams, DefaultsOfEveryField) {
  MDB_route_params p;
  // The fill pattern is not zero, so a field that the init leaves untouched reads as 0xAB bytes
  // and cannot pass for a default of 0 or a null pointer.
  std::memset(&p, 0xAB, sizeof p);
  ASSERT_EQ(MDB_route_params_init(&p), &p);
  // One list serves both tables: the estimate speeds start out equal to the class speeds.
  const std::uint16_t speeds[8] = {22, 58, 111, 156, 201, 259, 299, 357};
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(p.class_speeds[c], speeds[c]) << c;
    EXPECT_EQ(p.estimate_speeds[c], speeds[c]) << c;
  }
  EXPECT_EQ(p.strict_access, 1);
  EXPECT_EQ(p.avoid_ferries, 0);
  EXPECT_EQ(p.toll_weight, 1);
  EXPECT_EQ(p.second_avoid_weight, 1);
  EXPECT_EQ(p.uturns_allowed, 0);
  EXPECT_EQ(p.cost_mode, 1);
  EXPECT_EQ(p.class0_flag, 1);
  EXPECT_EQ(p.time_conditions, 1);
  EXPECT_EQ(p.announce_switch, 0);
  EXPECT_EQ(p.fork_switch, 1);
  EXPECT_EQ(p.vehicle_type, 0);
  EXPECT_EQ(p.ferry_cost, 600);
  EXPECT_EQ(p.kind3_cost, 30);
  EXPECT_EQ(p.timed_cost, 600);
  EXPECT_EQ(p.prohibition_value, -1);
  EXPECT_EQ(p.road_change_cost, 2);
  EXPECT_EQ(p.barred_arc_penalty, -1);
  EXPECT_EQ(p.departure_date, nullptr);
  EXPECT_EQ(p.departure_time, nullptr);
  EXPECT_EQ(p.extra_expansions, 736);
  EXPECT_EQ(p.level_profile, 2);
  EXPECT_EQ(p.level_count, 4);
  EXPECT_EQ(p.expansions_per_turn, 20);
  EXPECT_EQ(p.reference_speed, 27);
  EXPECT_EQ(p.meetings_wanted, 12);
  EXPECT_EQ(p.bridge_fallback_level, 2);
  EXPECT_EQ(p.pending_size, 15);
  EXPECT_EQ(p.flush_stall, 250);
  EXPECT_EQ(p.flush_expansions, 1024);
  EXPECT_EQ(p.bridge_search_radius, 1000);
  EXPECT_EQ(p.bridge_speed_factor, 10);
  EXPECT_EQ(p.flush_progress, 50);
  EXPECT_EQ(p.flush_progress_2, 75);
  EXPECT_EQ(p.free_memory_percent, 75);
  EXPECT_EQ(p.checkpoint_interval, 15);
  EXPECT_EQ(p.group_cache_size, 25);
  EXPECT_EQ(p.link_cache_size, 32);
  EXPECT_EQ(p.hash_bits, 6);
  EXPECT_EQ(p.node_bits, 24);
  EXPECT_EQ(p.spare_descriptors, 4);
  EXPECT_EQ(p.max_maps, 48);
  EXPECT_EQ(p.open_maps, 16);
  for (std::uint8_t w : p.class_weights) EXPECT_EQ(w, 128);
  EXPECT_EQ(p.mixed_products, 0);
  EXPECT_EQ(p.no_label_callbacks, 1);
  EXPECT_EQ(p.long_progress_form, 0);
  EXPECT_EQ(p.speed_drop_distance, 50);
  EXPECT_EQ(p.level_raise_option, 0);
  EXPECT_EQ(p.avoid_option, 1);
  EXPECT_EQ(p.crossing_class_threshold, 2);
  EXPECT_EQ(p.junction_cost_unit, 4);
  EXPECT_EQ(p.turn_cost_factor, 3);
  EXPECT_EQ(p.start_heading, nullptr);
  EXPECT_EQ(p.follow_distance, 0);
  EXPECT_EQ(p.avoided_roads, nullptr);
  EXPECT_EQ(p.avoided_road_count, 0);
  EXPECT_EQ(p.avoid_penalty, -1);
  EXPECT_EQ(p.avoided_areas, nullptr);
  EXPECT_EQ(p.avoided_area_count, 0);
  EXPECT_EQ(p.assembly_option_a, 12);
  EXPECT_EQ(p.junction_option, 2);
  EXPECT_EQ(p.expand_option, 0);
  EXPECT_EQ(p.side_attribute, 0);
  EXPECT_EQ(p.corridor_limit, 0);
  EXPECT_EQ(p.corridor, nullptr);
  EXPECT_EQ(p.corridor_count, 0);
  EXPECT_EQ(p.slack_divisor, 100);
  EXPECT_EQ(p.class_speeds_only, 0);
  EXPECT_EQ(p.kind8_switch, 0);
  EXPECT_EQ(p.kind9_switch, 0);
  EXPECT_EQ(p.kind10_switch, 0);
  EXPECT_EQ(p.seasonal_flag, 0);
  EXPECT_EQ(p.loop_check_km, 6);
  EXPECT_EQ(p.no_shortcut, 0);
  EXPECT_EQ(p.chain_switch_1, 0);
  EXPECT_EQ(p.chain_switch_2, 0);
  EXPECT_NE(p.consumption_table, nullptr);
  // An ASSERT, because the next two lines read through the pointer.
  ASSERT_NE(p.speed_step_table, nullptr);
  // The table holds eight km/h entries followed by the mph ones, so class 7 is at index 7 for km/h
  // and at 8 + 7 = 15 for mph.
  EXPECT_EQ(p.speed_step_table[7], 26);   // km/h class 7
  EXPECT_EQ(p.speed_step_table[15], 16);  // mph class 7
  EXPECT_EQ(p.mode2_estimate_factor, 4);
  EXPECT_EQ(p.alternative_model, 0);
  for (std::uint16_t v : p.vehicle_limits) EXPECT_EQ(v, 0);
  EXPECT_EQ(p.load_class, 0);
  EXPECT_EQ(p.hazardous, 0);
  EXPECT_EQ(p.kind15_cost, 0);
  EXPECT_EQ(p.class_byte, 0);
}

TEST(RouteCalendar, WeekdaysLeapYearsAndWeeks) {
  // The initialisers run month, day, year. Weekdays count from Sunday = 1, so the Monday that
  // opens year 1 gives 2 and the Saturday of 1 January 2000 gives 7.
  const MDB_date year1{1, 1, 1}, y2000{1, 1, 2000};
  EXPECT_EQ(MDB_date_day_number(&year1), 1u);
  EXPECT_EQ(MDB_date_weekday(&year1), 2u);
  EXPECT_EQ(MDB_date_weekday(&y2000), 7u);
  EXPECT_TRUE(MDB_date_is_leap(2000));
  EXPECT_TRUE(MDB_date_is_leap(2004));
  // A century year is leap only when 400 divides it: 2000 is, 1900 is not.
  EXPECT_FALSE(MDB_date_is_leap(1900));
  const MDB_date feb2004{2, 10, 2004}, feb1900{2, 10, 1900};
  EXPECT_EQ(MDB_date_days_in_month(&feb2004), 29u);
  EXPECT_EQ(MDB_date_days_in_month(&feb1900), 28u);
  EXPECT_EQ(MDB_date_days_in_year(&feb2004), 366u);
  EXPECT_EQ(MDB_date_days_in_year(&feb1900), 365u);
  const MDB_date mar2004{3, 1, 2004};
  // 31 + 29 + 1 = 61; in a common year 1 March would be day 60.
  EXPECT_EQ(MDB_date_day_of_year(&mar2004), 61u);
  // Week 1 is whichever week holds 1 January, however short. ISO 8601 numbering differs: it puts
  // Friday, 1 January 1999 into week 53 of 1998.
  for (std::uint16_t y : {1999, 2000, 2004, 2026}) {
    const MDB_date jan1{1, 1, y};
    EXPECT_EQ(MDB_date_week_of_year(&jan1), 1u) << y;
    EXPECT_EQ(MDB_date_week_of_month(&jan1), 1u) << y;
  }
  // 1 January 2000 is a Saturday: the 2nd opens week 2.
  const MDB_date jan2{1, 2, 2000};
  EXPECT_EQ(MDB_date_week_of_year(&jan2), 2u);
  EXPECT_EQ(MDB_date_weeks_in_month(&y2000), 6u);  // 1 Sat ... 31 Mon
  // 1 January stands alone in week 1, the 364 days from 2 January to 30 December fill 52 weeks,
  // and 31 December opens week 54.
  EXPECT_EQ(MDB_date_weeks_in_year(&y2000), 54u);  // 31 December 2000 is a Sunday
}

// The cases carry minutes into hours, days, months and years. In the last one 1440 minutes lead
// from 28 February 2001, 12:00 to 1 March, since 2001 has no 29th, and the other 61 give 13:01.
TEST(RouteCalendar, AddMinutes) {
  struct Case {
    MDB_date date;
    MDB_time_of_day time;
    std::uint32_t minutes;
    MDB_date wantDate;
    MDB_time_of_day wantTime;
  } cases[] = {
      {{1, 31, 2001}, {23, 0}, 1440, {2, 1, 2001}, {23, 0}},
      {{12, 31, 2001}, {23, 30}, 60, {1, 1, 2002}, {0, 30}},
      {{1, 30, 2001}, {10, 0}, 1440, {1, 31, 2001}, {10, 0}},
      {{2, 28, 2004}, {12, 0}, 1440, {2, 29, 2004}, {12, 0}},
      {{2, 28, 2001}, {12, 0}, 1440 + 61, {3, 1, 2001}, {13, 1}},
  };
  for (const Case& c : cases) {
    // The call changes date and time in place, so it works on copies of the constant case.
    MDB_date d = c.date;
    MDB_time_of_day t = c.time;
    MDB_date_add_minutes(&d, &t, c.minutes);
    EXPECT_EQ(d.year, c.wantDate.year);
    EXPECT_EQ(d.month, c.wantDate.month);
    EXPECT_EQ(d.day, c.wantDate.day);
    EXPECT_EQ(t.hours, c.wantTime.hours);
    EXPECT_EQ(t.minutes, c.wantTime.minutes);
  }
  EXPECT_EQ(MDB_route_step_row(20, true), 10);
  EXPECT_EQ(MDB_route_step_row(20, false), 8);
}

// Neighbouring values straddle the class limits, where the step starts again at 0: 54 mph is class
// 4 step 2, 55 mph is class 5 step 0. Speeds past the top stay at class 7 step 5, as 200 mph
// shows.
TEST(RouteSpeedStep, ClassesAndSteps) {
  struct Case {
    std::uint32_t value;
    int mph;
    int cls, step;
  } cases[] = {
      {5, 1, 0, 1},   {6, 1, 1, 0},   {54, 1, 4, 2},  {55, 1, 5, 0},  {81, 1, 7, 0},
      {105, 1, 7, 5}, {106, 1, 7, 5}, {200, 1, 7, 5}, {10, 0, 0, 2},  {11, 0, 1, 0},
      {130, 0, 6, 6}, {131, 0, 7, 0}, {156, 0, 7, 5}, {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // 99 is no expected result, so an output left unwritten fails even in the case that wants 0
    // and 0.
    std::uint8_t cls = 99, step = 99;
    MDB_route_speed_step(c.value, c.mph, &cls, &step);
    EXPECT_EQ(cls, c.cls) << c.value << (c.mph ? " mph" : " km/h");
    EXPECT_EQ(step, c.step) << c.value << (c.mph ? " mph" : " km/h");
  }
}

// Headings are bytes with 256 units to the circle: 64 is a quarter turn, 128 a half turn, and 250
// lies 6 units short of 0. Fields not set here are zero, so at level 0 no closed bit is set.
MDB_route_arc Arc(std::uint32_t road, std::uint8_t heading, std::uint32_t level = 0) {
  MDB_route_arc a{};
  a.target = 1;
  a.road = road;
  a.heading = heading;
  a.flags = level << MDB_ARC_LEVEL_SHIFT;
  return a;
}

// The last argument is the index of the arc back, here 0 throughout. The result is the index of
// the arc that goes straight on, or -1 if there is none.
TEST(RouteStraightArc, ArrivingRoadWinsAndTiesFindNone) {
  // Arriving from the south (the arc back heads 128): straight on is 0.
  {
    // Index 1 is exactly straight, but index 2 continues road 1 and wins despite its bend of 20
    // units, about 28 degrees.
    const MDB_route_arc arcs[] = {Arc(1, 128), Arc(2, 0), Arc(1, 20), Arc(3, 64)};
    EXPECT_EQ(MDB_route_straight_arc(arcs, 4, 0), 2);  // its own road, though bent
  }
  {
    // The candidates are 4 and 6 units off straight; the smaller deviation does not break the tie.
    const MDB_route_arc arcs[] = {Arc(1, 128), Arc(2, 4), Arc(3, 250), Arc(4, 64)};
    EXPECT_EQ(MDB_route_straight_arc(arcs, 4, 0), -1);  // two nearly straight arcs
  }
  {
    // Only index 1 is nearly straight; the others turn off by 60 and 64 units.
    const MDB_route_arc arcs[] = {Arc(1, 128), Arc(2, 4), Arc(3, 60), Arc(4, 192)};
    EXPECT_EQ(MDB_route_straight_arc(arcs, 4, 0), 1);
  }
  {
    // A sharp bend alone qualifies only at a node of two arcs.
    const MDB_route_arc two[] = {Arc(1, 128), Arc(2, 80)};
    EXPECT_EQ(MDB_route_straight_arc(two, 2, 0), 1);
    // The two ways on bend by 80 and 76 units, and with a choice between them neither counts as
    // straight.
    const MDB_route_arc three[] = {Arc(1, 128), Arc(2, 80), Arc(3, 180)};
    EXPECT_EQ(MDB_route_straight_arc(three, 3, 0), -1);
  }
  {
    // Index 1 would be the straight arc if it were open. With it closed, the side road at 64 does
    // not take its place.
    MDB_route_arc arcs[] = {Arc(1, 128), Arc(2, 0), Arc(3, 64)};
    arcs[1].flags |= MDB_ARC_CLOSED_FORWARD;
    EXPECT_EQ(MDB_route_straight_arc(arcs, 3, 0), -1);  // the one-way against us is no way on
  }
}

}  // namespace
