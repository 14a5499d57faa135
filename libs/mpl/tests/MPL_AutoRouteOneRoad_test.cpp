// A route whose ends lie on one road: the engine answers with a single
// step along it that names no node, and the route is its two goals.

#include <gtest/gtest.h>

#include <vector>

#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_AutoRoute.h"
#include "mpl/MPL_Maneuver.h"
#include "mpl/tests/RouteFakes.h"

namespace {

using namespace routefakes;

TEST(AutoRouteBuild, TheOneStepOfEndsOnOneRoadGivesTheTwoGoalsAndNoCrossing) {
  RouteFakeRoads_t roads;
  RouteFakeMaps_t maps;
  maps.Add(1, roads);
  // No node (0xFFFFFF) and manoeuvre 0, as the engine's same-road shortcut writes it.
  std::vector<MDB_route_step> steps{RouteStep(1, 77, 0, 0xFFFFFF, 0, 325)};
  std::vector<MDB_route_crossing> crossings;
  const MDB_route_result h = Header(steps, crossings);
  const mpl::AutoRouteImpl_t route(true, h, 0, EndPoint(5, 6, 1), EndPoint(8, 9, 1), maps);
  ASSERT_EQ(route.nodes.size(), 2u);
  EXPECT_EQ(route.nodes.front().GetManeuver().GetKind(), mpl::Maneuver_t::kStart);
  EXPECT_EQ(route.nodes.back().GetManeuver().GetKind(), mpl::Maneuver_t::kEnd);
  EXPECT_EQ(route.nodes.front().GetRoadNumber(), 77u);

  // A crossing step still takes the route's crossing record.
  std::vector<MDB_route_step> crossing{RouteStep(1, 77, 20, 0xFFFFFF)};
  const MDB_route_result none = Header(crossing, crossings);
  EXPECT_ANY_THROW(mpl::AutoRouteImpl_t(true, none, 0, EndPoint(5, 6, 1), EndPoint(8, 9, 1), maps));
}

}  // namespace
