/*
 * Drives mpl::CalcRoute with scripted engine callbacks, and builds AutoRouteImpl_t, Goal_t and
 * Node_t directly from hand-made records. A callback gets a request and a context pointer, returns
 * a status code, and on success leaves its result in the request's work memory and the end points
 * in the request, from which CalcRoute makes the route. The building tests need no engine: they
 * put steps and crossings into vectors, wrap these with Header and look map ids up in
 * RouteFakeMaps_t, so a map has to be added before a route over it is built. Many expected numbers
 * are those of the fakes in RouteFakes.h and change with them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_AutoRoute.h"
#include "mpl/MPL_CalcRoute.h"
#include "mpl/MPL_Goal.h"
#include "mpl/MPL_Node.h"
#include "mpl/tests/RouteFakes.h"

namespace {

using namespace routefakes;

// ---------------------------------------------------------------------------
// The calls of the engine
// ---------------------------------------------------------------------------

struct FakeEngine_t {
  // Status codes handed out in order, one a call; at() throws std::out_of_range when the engine is
  // called more often than the test scripted.
  std::vector<int> codes;
  // Work area size of each call, recorded before the status is chosen, so its size() is also the
  // number of attempts.
  std::vector<std::uint32_t> sizes{};
  std::size_t next = 0;
  // Static because the engine is passed as a plain function pointer; the object itself travels
  // through data.
  static int Call(MDB_route_request* request, void* data) {
    auto& self = *static_cast<FakeEngine_t*>(data);
    self.sizes.push_back(request->work_size);
    // These are EXPECT checks because a fatal ASSERT returns void, which does not compile in a
    // function returning int.
    EXPECT_EQ(request->snap_option, 1);
    EXPECT_EQ(request->snap_parameter, 45u);
    EXPECT_EQ(request->adapt_speed, 1);
    EXPECT_NE(request->work_memory, nullptr);
    return self.codes.at(self.next++);
  }
};

// Each status 2 doubles the work area, 1, 2, 4, then 8 MiB. After the attempt at 8 MiB the
// calculation gives up without throwing; a fifth call would run past the four scripted codes.
TEST(CalcRoute, StatusTwoFourTimesGrowsTheWorkAreaToEightMegabytesAndGivesAnEmptyRoute) {
  FakeEngine_t engine{{2, 2, 2, 2}};
  RouteFakeMaps_t maps;
  mpl::RouteCall_t call;
  call.maps = &maps;
  mpl::AutoRoute_t route;
  mpl::CalcRoute(route, call, &FakeEngine_t::Call, &engine);
  EXPECT_EQ(engine.sizes, (std::vector<std::uint32_t>{1u << 20, 2u << 20, 4u << 20, 8u << 20}));
  EXPECT_TRUE(route.IsEmpty());
  EXPECT_EQ(route.GetStartNode(), 0u);
  EXPECT_EQ(route.GetGoalNode(), 0u);
}

// Separates a failed search from an error: 3, 5, 6 and 7 end in an empty route, while 1, 4 and 9
// reach the caller as an MdbException_t that carries the code.
TEST(CalcRoute, NoRouteStatusesGiveAnEmptyRouteAtOnceAndOthersThrow) {
  RouteFakeMaps_t maps;
  mpl::RouteCall_t call;
  call.maps = &maps;
  for (const int code : {3, 5, 6, 7}) {
    SCOPED_TRACE(code);
    // The inner braces make a list holding the one code, not a vector of that many zeros. A retry
    // would therefore find no second code.
    FakeEngine_t engine{{code}};
    mpl::AutoRoute_t route;
    mpl::CalcRoute(route, call, &FakeEngine_t::Call, &engine);
    // One recorded size means that the work area was not grown for these statuses.
    EXPECT_EQ(engine.sizes.size(), 1u);
    EXPECT_TRUE(route.IsEmpty());
  }
  for (const int code : {1, 4, 9}) {
    SCOPED_TRACE(code);
    FakeEngine_t engine{{code}};
    mpl::AutoRoute_t route;
    // Written out as try and catch, since EXPECT_THROW would check the type but give no access to
    // the code in the exception.
    try {
      mpl::CalcRoute(route, call, &FakeEngine_t::Call, &engine);
      ADD_FAILURE() << "no exception";
    } catch (const mpl::MdbException_t& e) {
      EXPECT_EQ(e.GetCode(), code);
    }
  }
}

// Status 8 leads to another attempt just as status 2 does, and the route has to come from what the
// successful call wrote.
TEST(CalcRoute, StatusEightThenSuccessBuildsTheRouteFromTheSecondWorkArea) {
  // The fake writes a result without steps at the head of the work area and
  // the end points into the request.
  struct Engine_t {
    int calls = 0;
    static int Call(MDB_route_request* request, void* data) {
      auto& self = *static_cast<Engine_t*>(data);
      if (self.calls++ == 0) return 8;
      // The result record lies at the very start of the work area. Only its length is set here, so
      // the two-node route expected below depends on the step count reading as zero.
      auto* h = static_cast<MDB_route_result*>(request->work_memory);
      h->length = 1234;
      request->start_end = EndPoint(5, 6, 1);
      // A node of -1 means that this end has none; here the goal has node A, 8, but no node B.
      request->goal_end = EndPoint(8, -1, 1);
      return 0;
    }
  } engine;
  RouteFakeRoads_t roads;
  RouteFakeMaps_t maps;
  maps.Add(1, roads);
  // Zeroed so that start_heading is null before the call, which makes the null check after it
  // meaningful.
  MDB_route_params params{};
  params.vehicle_type = 5;
  mpl::RouteCall_t call;
  call.maps = &maps;
  call.parameters = &params;
  call.headingValid = true;
  call.heading = 64;
  mpl::AutoRoute_t route;
  mpl::CalcRoute(route, call, &Engine_t::Call, &engine);
  EXPECT_EQ(engine.calls, 2);
  ASSERT_EQ(route.GetNodes().size(), 2u);
  EXPECT_EQ(route.GetTotalLength(), 1234u);
  EXPECT_EQ(route.GetTravelMode(), 5);
  EXPECT_EQ(params.start_heading, nullptr) << "the block does not keep a pointer into the call";
}

// An engine that needs 4 MiB: in less it runs out of work memory after
// relaxing its block as the engine does on the way (U-turns allowed, ferries
// no longer avoided, prohibitions at 120), and a success leaves the toll
// weight changed in the block it was given.
TEST(CalcRoute, EveryAttemptStartsFromTheCallersParametersAndLeavesThemAsGiven) {
  // The parameter block as one attempt received it. The heading is true only if the pointer is set
  // and leads to the caller's value of 64, so a lost or dangling heading shows up.
  struct Seen {
    std::uint32_t size;
    std::uint8_t avoid_ferries, uturns_allowed, toll_weight;
    std::int32_t prohibition;
    bool heading;
  };
  struct Engine_t {
    std::vector<Seen> seen;
    static int Call(MDB_route_request* request, void* data) {
      auto& self = *static_cast<Engine_t*>(data);
      MDB_route_params* p = request->params;
      // The snapshot has to come before the changes below, otherwise it would show the fake's own
      // values instead of what the caller passed on.
      self.seen.push_back({request->work_size, p->avoid_ferries, p->uturns_allowed, p->toll_weight,
                           p->prohibition_value, p->start_heading && *p->start_heading == 64});
      // Attempts below 4 MiB fail with 8 after spoiling the block; the one at 4 MiB succeeds. That
      // gives three snapshots in all, the second and third of which would show 1, 0 and 120 if the
      // block were reused between attempts.
      if (request->work_size < (4u << 20)) {
        p->uturns_allowed = 1;
        p->avoid_ferries = 0;
        p->prohibition_value = 120;
        request->relax_flags = 0x4 | 0x8 | 0x20;
        return 8;
      }
      // Changed on the successful attempt too, so that the comparison at the end also covers a
      // block handed back after success.
      p->toll_weight = 255;
      request->start_end = EndPoint(5, 6, 1);
      request->goal_end = EndPoint(8, -1, 1);
      return 0;
    }
  } engine;
  RouteFakeRoads_t roads;
  RouteFakeMaps_t maps;
  maps.Add(1, roads);
  MDB_route_params params;
  MDB_route_params_init(&params);
  params.avoid_ferries = 1;
  params.uturns_allowed = 0;
  params.toll_weight = 3;
  params.prohibition_value = 4000;
  MDB_route_params given;
  // memcpy takes the padding bytes along, which a plain assignment need not do; the memcmp at the
  // end compares the whole block, padding included.
  std::memcpy(&given, &params, sizeof params);
  mpl::RouteCall_t call;
  call.maps = &maps;
  call.parameters = &params;
  call.headingValid = true;
  call.heading = 64;
  mpl::AutoRoute_t route;
  mpl::CalcRoute(route, call, &Engine_t::Call, &engine);
  // Fatal on a wrong count because seen[2] is indexed further down.
  ASSERT_EQ(engine.seen.size(), 3u);
  for (const Seen& s : engine.seen) {
    SCOPED_TRACE(s.size);
    EXPECT_EQ(s.avoid_ferries, 1);
    EXPECT_EQ(s.uturns_allowed, 0);
    EXPECT_EQ(s.toll_weight, 3);
    EXPECT_EQ(s.prohibition, 4000);
    EXPECT_TRUE(s.heading);
  }
  EXPECT_EQ(engine.seen[2].size, 4u << 20);
  EXPECT_EQ(route.GetNodes().size(), 2u);
  EXPECT_EQ(std::memcmp(&params, &given, sizeof params), 0) << "the caller's block is unchanged";
}

// RouteNodeBits yields the bits needed to tell bound values apart, capped at 28, but never less
// than the product's own value. The cap applies to the computed part only, so a product that
// already has 30 keeps 30.
TEST(CalcRoute, NodeBitsStayAtOrAboveTheProductsValueAndStopAt28) {
  struct Case {
    std::uint8_t product;
    std::uint32_t bound;
    std::uint8_t bits;
  };
  // 1000 needs 10 bits, so the product's 16 wins; 1024 fits exactly in 10, and 1025 needs 11. A
  // single value needs 0 bits. 0x80000000 would need 31 and is held at 28.
  for (const Case c : {Case{16, 1000, 16}, Case{10, 1024, 10}, Case{10, 1025, 11}, Case{0, 1, 0},
                       Case{20, 0x80000000u, 28}, Case{5, 0xFFFFFFFFu, 28}, Case{30, 0xFFFFFFFFu, 30}}) {
    SCOPED_TRACE(testing::Message() << int{c.product} << " " << c.bound);
    EXPECT_EQ(mpl::RouteNodeBits(c.product, c.bound), c.bits);
  }
  MDB_route_params params{};
  params.node_bits = 3;
  // With true as its second argument the call leaves the 3 alone, although 16 and 1 << 20 would
  // give 20; with false it overwrites the field with that 20, even though a value was set before.
  mpl::SetRouteNodeBits(params, true, 16, 1u << 20);
  EXPECT_EQ(params.node_bits, 3) << "a product that keeps its routing parameters";
  mpl::SetRouteNodeBits(params, false, 16, 1u << 20);
  EXPECT_EQ(params.node_bits, 20);
}

// ---------------------------------------------------------------------------
// Building the route
// ---------------------------------------------------------------------------

TEST(AutoRouteBuild, AResultWithoutStepsGivesTheStartAndEndGoalsOnly) {
  RouteFakeRoads_t roads;
  RouteFakeMaps_t maps;
  maps.Add(1, roads);
  std::vector<MDB_route_step> steps;
  std::vector<MDB_route_crossing> crossings;
  const MDB_route_result h = Header(steps, crossings);
  // The 4 is passed through as the travel mode. The totals 5000, 300 and 40 checked below are not
  // set in this test; they come with the record that Header makes.
  const mpl::AutoRouteImpl_t route(true, h, 4, EndPoint(5, 6, 1), EndPoint(8, 9, 1), maps);
  ASSERT_EQ(route.nodes.size(), 2u);
  // Without a first step there is nothing to compare with, so the start node is simply the start's
  // node A.
  EXPECT_EQ(route.startNode, 5u);
  EXPECT_EQ(route.nodes.front().GetManeuver().GetKind(), 22);
  EXPECT_EQ(route.nodes.back().GetManeuver().GetKind(), 23);
  EXPECT_DOUBLE_EQ(route.nodes.front().GetTime(), 7.0);
  EXPECT_DOUBLE_EQ(route.nodes.back().GetTime(), 0.0);
  EXPECT_EQ(route.totalLength, 5000u);
  EXPECT_EQ(route.totalTime, 300u);
  EXPECT_EQ(route.outsideLength, 40u);
  EXPECT_EQ(route.travelMode, 4);
}

// A route holds the start goal, one node for each step, and the end goal, so three steps give five
// nodes. The start and goal nodes are then taken from the end points: node A of an end by default,
// or node B if the neighbouring step already stands at A.
TEST(AutoRouteBuild, StepsGiveNodesAndTheStartAndGoalNodesOffTheEndRoads) {
  RouteFakeRoads_t roads;
  RouteFakeMaps_t maps;
  maps.Add(1, roads);
  // RouteStep takes map, road, manoeuvre and node in that order; a road of 0xFFFFFF means that the
  // step names none.
  std::vector<MDB_route_step> steps{RouteStep(1, 40, 8, 5), RouteStep(1, 0xFFFFFF, 2, 12), RouteStep(1, 41, 1, 8)};
  std::vector<MDB_route_crossing> crossings;
  const MDB_route_result h = Header(steps, crossings);
  const mpl::AutoRouteImpl_t route(false, h, 0, EndPoint(5, 6, 1), EndPoint(8, 9, 1), maps);
  ASSERT_EQ(route.nodes.size(), 5u);
  EXPECT_EQ(route.startNode, 6u) << "the first step is at the start's node A and node B exists";
  EXPECT_EQ(route.nodes.at(2).GetRoadNumber(), 40u) << "a step without a road takes the node's before it";
  EXPECT_EQ(route.goalNode, 9u) << "the last step is at the goal's node A";
  EXPECT_EQ(route.nodes.at(3).GetNodeId(), 8u);

  // Node 7 is neither end's node A, so both ends keep theirs, 5 and 8.
  std::vector<MDB_route_step> others{RouteStep(1, 40, 8, 7)};
  const MDB_route_result h2 = Header(others, crossings);
  const mpl::AutoRouteImpl_t other(false, h2, 0, EndPoint(5, 6, 1), EndPoint(8, 9, 1), maps);
  EXPECT_EQ(other.startNode, 5u);
  EXPECT_EQ(other.goalNode, 8u);
  // With node A absent on both ends, node B is the one left to take: 6 and 9.
  const mpl::AutoRouteImpl_t noNodeA(false, h2, 0, EndPoint(-1, 6, 1), EndPoint(-1, 9, 1), maps);
  EXPECT_EQ(noNodeA.startNode, 6u);
  EXPECT_EQ(noNodeA.goalNode, 9u);
}

// A map id is looked up for the steps and for both end points, and a miss in any of the three
// places throws instead of leaving a node without road data.
TEST(AutoRouteBuild, AMapTheMapSetLacksIsRefused) {
  RouteFakeRoads_t roads;
  RouteFakeMaps_t maps;
  maps.Add(1, roads);
  std::vector<MDB_route_crossing> crossings;
  // The first step's map is present and the second's is not, so the lookup has to go beyond the
  // first step.
  std::vector<MDB_route_step> steps{RouteStep(1, 40, 8, 5), RouteStep(2, 41, 8, 12)};
  const MDB_route_result h = Header(steps, crossings);
  EXPECT_THROW(mpl::AutoRouteImpl_t(false, h, 0, EndPoint(5, 6, 1), EndPoint(8, 9, 1), maps),
               mpl::AutoRoutingMapException_t);
  // With no steps the end points are the sole source of map ids; the start and then the goal is
  // placed on the absent map 3.
  std::vector<MDB_route_step> none;
  const MDB_route_result h2 = Header(none, crossings);
  EXPECT_THROW(mpl::AutoRouteImpl_t(false, h2, 0, EndPoint(5, 6, 3), EndPoint(8, 9, 1), maps),
               mpl::AutoRoutingMapException_t);
  EXPECT_THROW(mpl::AutoRouteImpl_t(false, h2, 0, EndPoint(5, 6, 1), EndPoint(8, 9, 3), maps),
               mpl::AutoRoutingMapException_t);
}

// Nodes are polymorphic and held by the route, so a copy must clone them; sharing them would let a
// change in one route show up in the other.
TEST(AutoRouteBuild, CopiesCloneEveryNode) {
  RouteFakeRoads_t roads;
  RouteFakeMaps_t maps;
  maps.Add(1, roads);
  std::vector<MDB_route_step> steps{RouteStep(1, 40, 8, 7)};
  std::vector<MDB_route_crossing> crossings;
  const MDB_route_result h = Header(steps, crossings);
  mpl::AutoRoute_t route(std::make_unique<mpl::AutoRouteImpl_t>(false, h, 0, EndPoint(5, 6, 1), EndPoint(8, 9, 1), maps));
  route.GetNodes().at(1).SetDirectionText(L"first");
  // Default-constructed first and assigned afterwards, so that it is the assignment operator that
  // runs and not the copy constructor.
  mpl::AutoRoute_t copy;
  copy = route;
  route.GetNodes().at(1).SetDirectionText(L"changed");
  ASSERT_EQ(copy.GetNodes().size(), 3u);
  EXPECT_EQ(copy.GetNodes().at(1).GetDirectionText(), L"first");
  EXPECT_NE(&copy.GetNodes().at(1), &route.GetNodes().at(1));
  // The three nodes have indices 0 to 2; an index one past the end asserts.
  EXPECT_THROW(copy.GetNodes().at(3), glo::Assert_t);
}

// ---------------------------------------------------------------------------
// Goals and nodes
// ---------------------------------------------------------------------------

TEST(RouteGoal, TheSideOfTheFirstRouteNodeChoosesNodeLengthAndPoint) {
  RouteFakeRoads_t roads;
  const MDB_route_end_point end = EndPoint(5, 6, 1);
  // The second argument is the route's first node. It equals node A, 5, so the goal takes the
  // opposite node, 6, with the length and point index that belong to that side.
  const mpl::Goal_t onA(end, 5, 1, roads, 0.0);
  EXPECT_EQ(onA.GetNodeId(), 6u);
  EXPECT_EQ(onA.GetLength(), 111u);
  EXPECT_EQ(onA.GetPointIndex(), 4);
  // Coming from node B, 6, turns all three around: node 5, length 222 and point 5.
  const mpl::Goal_t onB(end, 6, 1, roads, 0.0);
  EXPECT_EQ(onB.GetNodeId(), 5u);
  EXPECT_EQ(onB.GetLength(), 222u);
  EXPECT_EQ(onB.GetPointIndex(), 5);
  EXPECT_EQ(onB.GetDescription(), L"line 773");
  EXPECT_EQ(onB.GetLineType(), 5);
  EXPECT_EQ(onB.GetRoadWord(), 77u);
  EXPECT_EQ(onB.GetRoadOffset(), 900u);
  EXPECT_EQ(onB.GetPartIndex(), 1);
}

// A crossing step names no node, so its position comes from the route's crossing records, which
// are used up in step order. The manoeuvre byte holds the kind in its low five bits and the type
// above them: 20 | 2 << 5 is 84.
TEST(RouteGoal, CrossingGoalsTakeTheRoutesCrossingRecordsInTurn) {
  RouteFakeRoads_t roads;
  RouteFakeMaps_t maps;
  maps.Add(1, roads);
  maps.Add(2, roads);
  maps.Add(3, roads);
  // Leaving map 1 (kind 21 type 1), entering map 2 (kind 20 type 2), and a
  // second product's crossing (types 3 and 4) onto map 3.
  std::vector<MDB_route_step> steps{RouteStep(1, 40, 8, 7), RouteStep(1, 0xFFFFFF, 21 | 1 << 5, 0xFFFFFF),
                                    RouteStep(2, 50, 20 | 2 << 5, 0xFFFFFF), RouteStep(2, 50, 8, 20),
                                    RouteStep(2, 0xFFFFFF, 21 | 3 << 5, 0xFFFFFF), RouteStep(3, 60, 20 | 4 << 5, 0xFFFFFF)};
  std::vector<MDB_route_crossing> crossings{CrossingRecord(100, 3), CrossingRecord(200, 4), CrossingRecord(300, 5), CrossingRecord(400, 6)};
  const MDB_route_result h = Header(steps, crossings);
  const mpl::AutoRouteImpl_t route(false, h, 0, EndPoint(7, 6, 1), EndPoint(8, 9, 3), maps);
  ASSERT_EQ(route.nodes.size(), 8u);
  // Six steps and two goals make eight nodes. The crossing steps have indices 1, 2, 4 and 5, and
  // the start goal in front shifts them by one.
  for (std::size_t i : {2u, 3u, 5u, 6u}) {
    SCOPED_TRACE(i);
    const auto& goal = dynamic_cast<const mpl::Goal_t&>(route.nodes.at(i));
    EXPECT_EQ(goal.GetNodeId(), 0xFFFFFFFFu);
    EXPECT_EQ(goal.IsStart(), 1u);
  }
  // The latitudes 100 to 400 follow the order of the records although an ordinary step stands
  // between the second and third crossing; such a step uses up no record.
  EXPECT_EQ(route.nodes.at(2).GetPosition().GetLatitude(), 100);
  EXPECT_EQ(route.nodes.at(2).GetRoadNumber(), 40u) << "the road of the node before it";
  EXPECT_EQ(route.nodes.at(3).GetPosition().GetLatitude(), 200);
  EXPECT_EQ(route.nodes.at(5).GetPosition().GetLatitude(), 300);
  EXPECT_EQ(route.nodes.at(6).GetPosition().GetLatitude(), 400);
  EXPECT_EQ(dynamic_cast<const mpl::Goal_t&>(route.nodes.at(6)).GetPointIndex(), 6);
  EXPECT_EQ(dynamic_cast<const mpl::Goal_t&>(route.nodes.at(6)).GetPartIndex(), 0x410 % 7);

  MDB_route_step leave = RouteStep(1, 40, 20 | 2 << 5, 0xFFFFFF);
  std::vector<MDB_route_crossing> one{CrossingRecord(100, 3)};
  std::vector<MDB_route_step> noSteps;
  MDB_route_result single = Header(noSteps, one);
  // The last argument is the index of the crossing record to take: with one record, 0 is valid and
  // 1 asserts.
  EXPECT_EQ(mpl::Goal_t(leave, 40, roads, single, 0).GetPosition().GetLatitude(), 100);
  EXPECT_THROW(mpl::Goal_t(leave, 40, roads, single, 1), glo::Assert_t) << "no record is left";
  EXPECT_THROW(mpl::Goal_t(RouteStep(1, 40, 20, 0xFFFFFF), 40, roads, single, 0), glo::Assert_t) << "type 0";
  EXPECT_THROW(mpl::Goal_t(RouteStep(1, 40, 20 | 5 << 5, 0xFFFFFF), 40, roads, single, 0), glo::Assert_t) << "type 5";
  EXPECT_THROW(mpl::Goal_t(RouteStep(1, 40, 8, 0xFFFFFF), 40, roads, single, 0), glo::Assert_t) << "not a crossing";
}

TEST(RouteNode, FlagBitsOfTheRoadWordAndTheirExceptions) {
  RouteFakeRoads_t roads;
  roads.flaggedRoad = 40;
  const std::uint32_t bit6 = 1u << 6, bit7 = 1u << 7, bit8 = 1u << 8;
  struct Case {
    std::uint8_t manoeuvre;
    std::uint32_t road, flags, word;
  };
  // The flags are added above the road number, in bits 22 to 25 for the first case, so
  // GetRoadNumber has to mask them off to return 40 again. Start, end and crossing manoeuvres, 22,
  // 23 and 20 | 1 << 5, keep the bare number whatever flags the step has.
  for (const Case c : {Case{8, 40, bit7 | bit8, 40 + 0x400000 + 0x800000 + 0x1000000 + 0x2000000},
                       Case{8, 41, bit6 | bit7, 41 + 0x400000}, Case{8, 41, 0, 41},
                       Case{22, 40, bit7 | bit8, 40}, Case{23, 40, bit7, 40}, Case{20 | 1 << 5, 40, bit8, 40}}) {
    SCOPED_TRACE(testing::Message() << int{c.manoeuvre} << " " << c.flags);
    const mpl::Node_t node(RouteStep(1, c.road, c.manoeuvre, 7, c.flags), c.road, nullptr, roads);
    EXPECT_EQ(node.GetRoadWord(), c.word);
    EXPECT_EQ(node.GetRoadNumber(), c.road);
  }
  // A road whose line has no parts gives the node no place to stand, and the constructor asserts.
  roads.roadWithoutParts = 42;
  EXPECT_THROW(mpl::Node_t(RouteStep(1, 42, 8, 7), 42, nullptr, roads), glo::Assert_t);
}

// A node stands where two roads meet: on the line of the road the route
// arrives by it has another place than on its own road's line.
TEST(RouteNode, OnTheLineOfTheArrivingRoadTheNodeIsFoundThere) {
  struct TwoRoads_t : RouteFakeRoads_t {
    // Answers part 0, point 3 for road 40 and part 1, point 9 for any other road, so the result
    // tells which road was asked about.
    LineInfo_t GetLineInfo(std::uint32_t road, std::uint32_t node) override {
      return {road, node, static_cast<std::uint16_t>(road == 40 ? 0 : 1), static_cast<std::uint16_t>(road == 40 ? 3 : 9),
              0};
    }
  } roads;
  const mpl::Node_t node(RouteStep(1, 40, 8, 7), 40, nullptr, roads);
  const mpl::Link_t own = roads.LoadLink(40);
  const mpl::Link_t arriving = roads.LoadLink(41);
  EXPECT_EQ(node.GetLinkPosition(own).GetPartIndex(), 0u);
  EXPECT_EQ(node.GetLinkPosition(own).GetPointIndex(), 3u);
  // The lookup has to use the number of the link passed in; reusing the place found for the node's
  // own road would give 0 and 3.
  EXPECT_EQ(node.GetLinkPosition(arriving).GetPartIndex(), 1u);
  EXPECT_EQ(node.GetLinkPosition(arriving).GetPointIndex(), 9u);
}

TEST(RouteNode, LengthsInCircleUnitsRoundToTheNearestUnit) {
  RouteFakeRoads_t roads;
  // The last argument of RouteStep is the length in metres, which the node converts on
  // construction.
  EXPECT_EQ(mpl::Node_t(RouteStep(1, 40, 8, 7, 0, 0), 40, nullptr, roads).GetLength(), 0u);
  EXPECT_EQ(mpl::Node_t(RouteStep(1, 40, 8, 7, 0, 1000), 40, nullptr, roads).GetLength(), 107173u);  // 107172.8
  // A metre is 107.17 units: 3 m are 321.52, 2 m 214.35.
  EXPECT_EQ(mpl::MetresToCircleUnits(3), 322u);
  EXPECT_EQ(mpl::MetresToCircleUnits(2), 214u);
  // The argument is 21474836 m and the result lies above 2^31, so it fits an unsigned 32-bit value
  // but not a signed one.
  EXPECT_EQ(mpl::MetresToCircleUnits(0xFFFFFFFFu / 200), 2301526635u);
  EXPECT_EQ(mpl::MetresToCircleUnits(0xFFFFFFFFu), 0xFFFFFFFFu) << "beyond the circumference the length saturates";
}

TEST(RouteKeys, GoalsGiveKind33AndOrdinaryNodesKind31) {
  RouteFakeRoads_t roads;
  const MDB_route_end_point end = EndPoint(5, 6, 0x01020304);
  // This goal and the next differ in their third argument alone, and the crossing goal below is
  // built from a step; byte 8 is 33 for all of them.
  EXPECT_EQ(mpl::Goal_t(end, 5, 1, roads, 0.0).MakeKey()[8], 33);
  EXPECT_EQ(mpl::Goal_t(end, 5, 0, roads, 0.0).MakeKey()[8], 33);
  std::vector<MDB_route_crossing> one{CrossingRecord(100, 3)};
  std::vector<MDB_route_step> noSteps;
  MDB_route_result single = Header(noSteps, one);
  EXPECT_EQ(mpl::Goal_t(RouteStep(1, 40, 21 | 1 << 5, 0xFFFFFF), 40, roads, single, 0).MakeKey()[8], 33);
  // Distinct bytes in the map id and node make their places in the key visible. The map id is
  // stored low byte first from byte 0, and the node 0x123456 is split: 0x56 and 0x34 go to bytes
  // 12 and 13, 0x12 to byte 10.
  const mpl::Node_t node(RouteStep(0x01020304, 40, 2, 0x123456, 1u << 7), 40, nullptr, roads);
  const mpl::AbstNode_t::Key_t key = node.MakeKey();
  EXPECT_EQ(key[8], 31);
  EXPECT_EQ(key[9], 2) << "the manoeuvre";
  EXPECT_EQ(key[0], 0x04);
  EXPECT_EQ(key[3], 0x01);
  EXPECT_EQ(key[12], 0x56);
  EXPECT_EQ(key[13], 0x34);
  EXPECT_EQ(key[10], 0x12);
}

}  // namespace
