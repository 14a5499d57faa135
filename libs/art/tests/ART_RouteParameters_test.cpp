// The routing parameter record made from the route preferences and the
// stored avoidances, field by field against the engine's defaults.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "art/ART_RouteParameters.h"
#include "geo/GEO_Box.h"
#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_route.h"
#include "vdb/records/VDB_RoutePreferences.h"

namespace {

using Prefs_t = vdb::RoutePreferences_t;
using Weights_t = std::array<std::uint8_t, 4>;
// This is 0x510001. Avoidances stored for another product, such as kProduct + 1 below, are left
// out of the record.
constexpr std::uint32_t kProduct = (0x51u << 16) | 1u;

// The common starting point, from which each test changes what it needs: U-turns, carpool lanes
// and seasonal closures are avoided, tolls and unpaved roads are not, and routes are calculated
// along roads.
Prefs_t Preferences() {
  return Prefs_t(false, false, true, true, false, true, true, Prefs_t::kFasterTime, 0, 0,
                 {111.0, 156.0, 201.0, 259.0, 299.0}, 1, 1609.344, 10);
}

// Lets the tests state expectations relative to the engine, such as twice its extra_expansions,
// instead of repeating its numbers.
MDB_route_params Defaults() {
  MDB_route_params p;
  MDB_route_params_init(&p);
  return p;
}

// A std::array can be compared by content with ==, which the raw array in the record cannot.
Weights_t WeightsOf(const MDB_route_params& p) { return {p.class_weights[0], p.class_weights[1], p.class_weights[2], p.class_weights[3]}; }

TEST(RouteParameters, RoadsPreferenceGivesTheTablesWeightsAndTheStrongestMinorRoadsTheLevelCountOfThree) {
  // Preferences below zero raise the last weights and those above zero the first: -1 raises one, 1
  // raises two and 2 raises three. Zero leaves the engine's 0x80 on all four. Of the five, only -2
  // also lowers level_count from 4 to 3.
  const struct {
    std::int32_t pref;
    Weights_t weights;
    std::uint8_t levelCount;
  } cases[] = {
      {-2, {0x00, 0x00, 0xFE, 0xFE}, 3}, {-1, {0x00, 0x00, 0x00, 0xFE}, 4}, {0, {0x80, 0x80, 0x80, 0x80}, 4},
      {1, {0xFE, 0xFE, 0x00, 0x00}, 4},  {2, {0xFE, 0xFE, 0xFE, 0x00}, 4},
  };
  for (const auto& c : cases) {
    Prefs_t prefs = Preferences();
    prefs.SetRoadsPref(c.pref);
    const art::RouteParameters_t p = art::MakeRouteParameters(prefs, kProduct);
    ASSERT_TRUE(p) << c.pref;
    EXPECT_EQ(WeightsOf(*p), c.weights) << c.pref;
    EXPECT_EQ(p->level_count, c.levelCount) << c.pref;
  }
  // Valid preferences run from -2 to 2. Stored ones are brought into that range when the registry
  // is read, so 3 or -3 arriving here is an internal error and not a value to clamp.
  MDB_route_params p = Defaults();
  EXPECT_THROW(art::ApplyRoadsPreference(3, p), glo::Assert_t);
  EXPECT_THROW(art::ApplyRoadsPreference(-3, p), glo::Assert_t);
}

TEST(RouteParameters, TheFixedChangesOfEveryRecord) {
  const MDB_route_params d = Defaults();
  const art::RouteParameters_t p = art::MakeRouteParameters(Preferences(), kProduct);
  ASSERT_TRUE(p);
  EXPECT_GE(p->max_maps, 255);
  EXPECT_EQ(p->chain_switch_1, 1);
  EXPECT_EQ(p->chain_switch_2, 0);
  EXPECT_EQ(p->extra_expansions, d.extra_expansions * 2);
  EXPECT_EQ(p->level_profile, 4);
  EXPECT_EQ(p->strict_access, 1);  // carpool lanes avoided
  EXPECT_EQ(p->uturns_allowed, 0);  // U-turns avoided
  EXPECT_EQ(p->meetings_wanted, d.meetings_wanted * 2);
  EXPECT_EQ(p->cost_mode, 1);
  EXPECT_EQ(p->class0_flag, d.class0_flag);
  EXPECT_EQ(p->toll_weight, 1);
  EXPECT_EQ(p->second_avoid_weight, 1);
  EXPECT_EQ(p->seasonal_flag, 0);  // closures avoided
  EXPECT_EQ(p->time_conditions, d.time_conditions);
  EXPECT_EQ(p->timed_cost, d.timed_cost);
  // With nothing to avoid, the array pointers stay null and the penalty keeps the engine's
  // default.
  EXPECT_EQ(p->avoided_roads, nullptr);
  EXPECT_EQ(p->avoided_areas, nullptr);
  EXPECT_EQ(p->avoid_penalty, d.avoid_penalty);
}

TEST(RouteParameters, EachPreferenceMovesItsFields) {
  {
    // Each block starts from fresh preferences, so the changes of one cannot show up in the next.
    Prefs_t prefs = Preferences();
    prefs.SetCalcType(Prefs_t::kShorterDistance);
    const art::RouteParameters_t p = art::MakeRouteParameters(prefs, kProduct);
    EXPECT_EQ(p->cost_mode, 0);
    EXPECT_EQ(p->class0_flag, 0);
  }
  {
    Prefs_t prefs = Preferences();
    prefs.SetAvoidTollRoads(true);
    prefs.SetAvoidUnpavedRoads(true);
    const art::RouteParameters_t p = art::MakeRouteParameters(prefs, kProduct);
    EXPECT_EQ(p->toll_weight, 2);
    // The roads preference is still 0, which by itself gives four levels, so the drop to three
    // comes from the avoidances set above.
    EXPECT_EQ(p->level_count, 3);
    EXPECT_EQ(p->second_avoid_weight, 20);
  }
  {
    Prefs_t prefs = Preferences();
    prefs.SetAvoidUTurns(false);
    prefs.SetAvoidCarpoolLanes(false);
    prefs.SetAvoidFerries(true);
    prefs.SetAvoidSeasonalClosures(false);
    prefs.SetVehicleType(2);
    const art::RouteParameters_t p = art::MakeRouteParameters(prefs, kProduct);
    EXPECT_EQ(p->uturns_allowed, 1);
    EXPECT_EQ(p->meetings_wanted, Defaults().meetings_wanted * 3);
    EXPECT_EQ(p->strict_access, 0);
    EXPECT_EQ(p->avoid_ferries, 1);
    EXPECT_EQ(p->vehicle_type, 2);
    EXPECT_EQ(p->timed_cost, 0);
    EXPECT_EQ(p->time_conditions, 0);
    // The flag runs opposite to the preference: 0 while closures are avoided, 1 once they are not.
    EXPECT_EQ(p->seasonal_flag, 1);
  }
  {
    Prefs_t prefs = Preferences();
    prefs.SetUseAutoroute(false);
    // With calculation along roads turned off there is no record at all, so a caller must test the
    // result before using it.
    EXPECT_FALSE(art::MakeRouteParameters(prefs, kProduct));
  }
}

TEST(RouteParameters, CustomSpeedsAreRoundedIntoTheSecondSetEntriesTwoToSixAndTheFifthAlsoIntoSeven) {
  Prefs_t prefs = Preferences();
  // The halves 100.5 and 250.5 must go up to 101 and 251; rounding half to even would give 100 and
  // 250. 150.49 goes down to 150, and 300.7 becomes 301, which fills entries 6 and 7.
  const double speeds[5] = {100.5, 150.49, 200.0, 250.5, 300.7};
  for (std::size_t i = 0; i < 5; ++i) prefs.SetCustomSpeed(i, speeds[i]);
  const art::RouteParameters_t p = art::MakeRouteParameters(prefs, kProduct);
  const MDB_route_params d = Defaults();
  const std::uint16_t expected[8] = {d.estimate_speeds[0], d.estimate_speeds[1], 101, 150, 200, 251, 301, 301};
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(p->estimate_speeds[c], expected[c]) << c;
    // The custom speeds go into the estimate set alone; the class speeds keep the engine's values.
    EXPECT_EQ(p->class_speeds[c], d.class_speeds[c]) << c;
  }
}

TEST(RouteParameters, PedestrianAndBicycleRecords) {
  // These two results come back below: 13 is the speed of each class for the pedestrian, and 54 is
  // the upper limit for the bicycle.
  EXPECT_EQ(art::MilesPerHourToRouteSpeed(3.0), 13);
  EXPECT_EQ(art::MilesPerHourToRouteSpeed(12.0), 54);
  {
    Prefs_t prefs = Preferences();
    prefs.SetVehicleType(4);
    const art::RouteParameters_t p = art::MakeRouteParameters(prefs, kProduct);
    for (int c = 0; c < 8; ++c) {
      EXPECT_EQ(p->class_speeds[c], 13) << c;
      EXPECT_EQ(p->estimate_speeds[c], 13) << c;
    }
    EXPECT_EQ(WeightsOf(*p), (Weights_t{0x00, 0x00, 0x00, 0xFF}));
    // The preferences ask for the faster time, yet the record has the mode of the shorter
    // distance. With one speed on all classes, the shortest way is also the fastest.
    EXPECT_EQ(p->cost_mode, 0);
    EXPECT_EQ(p->class0_flag, 0);
    EXPECT_EQ(p->level_count, 3);
    EXPECT_EQ(p->reference_speed, 15);
    EXPECT_EQ(p->avoid_option, 0);
    // One check covers four switches: with each set to 1 the sum is 4.
    EXPECT_EQ(p->class_speeds_only + p->kind8_switch + p->kind9_switch + p->kind10_switch, 4);
    EXPECT_EQ(p->seasonal_flag, 0);
  }
  {
    Prefs_t prefs = Preferences();
    prefs.SetVehicleType(5);
    const art::RouteParameters_t p = art::MakeRouteParameters(prefs, kProduct);
    const MDB_route_params d = Defaults();
    for (int c = 0; c < 8; ++c) {
      // The bicycle's speed is a cap, not a replacement: the default 357 of class 7 comes down to
      // 54, while 22 in class 0 stays.
      EXPECT_EQ(p->class_speeds[c], std::min<std::uint16_t>(d.class_speeds[c], 54)) << c;
      EXPECT_EQ(p->estimate_speeds[c], p->class_speeds[c]) << c;
    }
    EXPECT_EQ(p->class_speeds[0], 22);  // below the bicycle's speed: kept
  }
}

TEST(RouteParameters, OnlyTheRoutedProductsLinksWithBothNodesAndEveryAreaWithItsCost) {
  Prefs_t prefs = Preferences();
  const geo::Polyline_t line;
  // Two of these four links have both nodes, those on roads 100 and 102. Road 101 lacks the first
  // node and road 103 the second, so both are dropped, as is road 200 of the other product.
  prefs.GetAvoidances().Add(L"own", kProduct, {}, {}, line,
                            {{7, 100, 1, 2}, {7, 101, vdb::RouteAvoidance_t::kUnset, 3}, {8, 102, 4, 5},
                             {8, 103, 6, vdb::RouteAvoidance_t::kUnset}});
  prefs.GetAvoidances().Add(L"other", kProduct + 1, {}, {}, line, {{9, 200, 1, 2}});
  prefs.GetAreaAvoidances().Add(L"a", geo::Box_t(100, 50, 300, 200, {}, {}));
  prefs.GetAreaAvoidances().Add(L"b", geo::Box_t(-10, -20, -30, -40, {}, {}));
  const art::RouteParameters_t p = art::MakeRouteParameters(prefs, kProduct);
  ASSERT_EQ(p->avoided_road_count, 2);
  // The record keeps its arrays behind untyped pointers with separate counts, so a reader has to
  // know the element type and stop at the count.
  const auto* roads = static_cast<const MDB_route_avoided_road*>(p->avoided_roads);
  EXPECT_EQ(roads[0].map_id, 7u);
  EXPECT_EQ(roads[0].road, 100);
  EXPECT_EQ(roads[0].node_a, 1u);
  EXPECT_EQ(roads[0].node_b, 2u);
  EXPECT_EQ(roads[1].map_id, 8u);
  EXPECT_EQ(roads[1].road, 102);
  EXPECT_EQ(roads[1].index_a, 0xFFFF);
  ASSERT_EQ(p->avoided_area_count, 2);
  EXPECT_EQ(p->avoid_penalty, 3600);
  EXPECT_EQ(roads[0].penalty, 3600);
  const auto* areas = static_cast<const MDB_route_avoided_area*>(p->avoided_areas);
  EXPECT_EQ(areas[0].box.north, 100);
  EXPECT_EQ(areas[0].box.south, 50);
  EXPECT_EQ(areas[0].box.east, 300);
  EXPECT_EQ(areas[0].box.west, 200);
  EXPECT_EQ(areas[1].box.west, -40);

  // A copy owns copies of both arrays.
  const art::RouteParameters_t copy = art::CopyRouteParameters(*p);
  // If the copy shared the arrays, its pointers would dangle once the first record was gone.
  EXPECT_NE(copy->avoided_roads, p->avoided_roads);
  EXPECT_EQ(static_cast<const MDB_route_avoided_road*>(copy->avoided_roads)[1].road, 102);
  EXPECT_EQ(static_cast<const MDB_route_avoided_area*>(copy->avoided_areas)[1].box.south, -20);
}

TEST(RouteParameters, RoadAvoidancesWithoutAreasAreBarred) {
  Prefs_t prefs = Preferences();
  prefs.GetAvoidances().Add(L"own", kProduct, {}, {}, geo::Polyline_t(), {{7, 100, 1, 2}});
  const art::RouteParameters_t p = art::MakeRouteParameters(prefs, kProduct);
  ASSERT_EQ(p->avoided_road_count, 1);
  // The penalty is -1 here and 3600 in the test above: without avoided areas the road is barred,
  // with them it only costs more.
  EXPECT_EQ(static_cast<const MDB_route_avoided_road*>(p->avoided_roads)[0].penalty, -1);
  EXPECT_EQ(p->avoided_area_count, 0);
}

TEST(RouteParameters, TheDefaultRecordIsTheEnginesOwn) {
  const MDB_route_params d = Defaults();
  const MDB_route_params& shared = art::GetDefaultRouteParameters();
  // Both calls must give the same object, so a caller may keep the reference and must not expect a
  // record of its own.
  EXPECT_EQ(&shared, &art::GetDefaultRouteParameters());
  EXPECT_EQ(shared.max_maps, d.max_maps);
  EXPECT_EQ(shared.class_speeds[7], 357);
  EXPECT_EQ(WeightsOf(shared), (Weights_t{0x80, 0x80, 0x80, 0x80}));
}

}  // namespace
