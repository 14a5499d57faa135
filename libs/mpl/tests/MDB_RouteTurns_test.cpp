// Junction records, the turn classifier and the passes over finished steps,
// on junctions laid out by their arcs' headings: the route arrives heading
// north (its arriving arc, arc 0, points back south at 128) unless a case
// says otherwise.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "RouteFixture.h"
#include "mapkit/MapKitRouting.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/tests/RoadsFixture.h"

namespace {

struct ArcSpec {
  std::uint8_t heading;
  std::uint8_t kind = 0;
  std::uint8_t road_class = 2, speed_class = 3;
  bool closed = false;
};

struct Junction {
  std::vector<MDB_route_arc> arcs;
  std::vector<std::uint8_t> kinds;
  MDB_route_junction record{};
};

// Arc 0 is the arriving arc; `leaving` indexes the arcs.
Junction Lay(std::vector<ArcSpec> specs, int leaving, std::uint8_t arriving_kind = 0, bool fork = false,
             const std::vector<std::uint8_t>* real = nullptr) {
  Junction j;
  for (std::size_t k = 0; k < specs.size(); ++k) {
    MDB_route_arc a{};
    a.target = 100 + static_cast<std::uint32_t>(k);
    a.road = 10 + static_cast<std::uint32_t>(k);
    a.heading = specs[k].heading;
    a.flags = (std::uint32_t{specs[k].road_class} << MDB_ARC_ROAD_CLASS_SHIFT) |
              (std::uint32_t{specs[k].speed_class} << MDB_ARC_SPEED_CLASS_SHIFT) |
              (specs[k].closed ? std::uint32_t{MDB_ARC_CLOSED_FORWARD} : 0u);
    j.arcs.push_back(a);
    j.kinds.push_back(specs[k].kind);
  }
  j.record.fork = fork ? 1 : 0;
  MDB_route_junction_arcs in{};
  in.arcs = j.arcs.data();
  in.count = static_cast<std::uint32_t>(j.arcs.size());
  in.kinds = j.kinds.data();
  in.real_headings = real != nullptr ? real->data() : nullptr;
  in.arriving = 0;
  in.leaving = leaving;
  in.arriving_kind = arriving_kind;
  in.leaving_kind = specs[leaving].kind;
  MDB_route_count_junction(&in, &j.record);
  return j;
}

MDB_route_turn_case CaseOfTurn(const Junction& j, int leaving, std::int32_t arriving_label = 1,
                         std::int32_t leaving_label = 2) {
  MDB_route_turn_case t{};
  t.angle = static_cast<std::uint8_t>(j.arcs[leaving].heading - (j.arcs[0].heading - 128));
  t.arriving_kind = 0;
  t.leaving_kind = j.kinds[leaving];
  t.arriving_label = arriving_label;
  t.leaving_label = leaving_label;
  t.arriving_speed = t.leaving_speed = 3;
  t.arriving_class = t.leaving_class = 2;
  return t;
}

TEST(RouteAngleBucket, EdgesOfTheBuckets) {
  const struct { int angle, bucket; } cases[] = {
      {0, 0},   {15, 0},  {16, 1},  {31, 1},  {32, 2},  {96, 2},  {97, 3},  {127, 3}, {128, 4},
      {129, 5}, {159, 5}, {160, 6}, {224, 6}, {225, 7}, {240, 7}, {241, 0}, {255, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MDB_route_angle_bucket(static_cast<std::uint8_t>(c.angle)), c.bucket) << c.angle;
}

TEST(RouteJunction, CountsFollowTheHeadingsOfTheArcs) {
  // A crossroads with a ramp to the right of the road straight on, a closed
  // road behind on the left, and the route leaving straight ahead.
  const Junction j = Lay({{128}, {0}, {64}, {20, 3}, {192}, {170, 0, 2, 3, true}}, 1);
  const MDB_route_junction& r = j.record;
  EXPECT_EQ(r.arc_count, 6);
  EXPECT_EQ(r.arriving_found, 1);
  EXPECT_EQ(r.others, 4);  // the closed arc does not count
  EXPECT_EQ(r.ahead, 4);   // within 80 of straight on: 0, 20, 64 and 192
  EXPECT_EQ(r.best_found, 1);
  EXPECT_EQ(r.leaving_is_best, 1);
  EXPECT_EQ(r.no_alternative, 0);
  // Only the ramp lies within 32 of the leaving arc.
  EXPECT_EQ(r.competing, 1);
  EXPECT_EQ(r.right, 1);
  EXPECT_EQ(r.right_ramps, 1);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.same, 0);
  EXPECT_EQ(r.competing_ramps, 1);
  EXPECT_EQ(r.all_ramps, 0);  // the route does not leave on a ramp
  EXPECT_EQ(r.smallest_angle, 20);
  EXPECT_EQ(r.largest_near_class, 2);
  EXPECT_EQ(r.closest_road, 13);
  EXPECT_EQ(r.closest_node, 103);

  // Only the two roads of the route: nothing else to choose.
  const Junction plain = Lay({{128}, {10}}, 1);
  EXPECT_EQ(plain.record.no_alternative, 1);
  EXPECT_EQ(plain.record.competing, 0);
  EXPECT_EQ(plain.record.smallest_angle, 128);
  EXPECT_EQ(plain.record.closest_road, -1);

  // Without the arriving arc the turn angle gives the arrival heading.
  Junction lost = Lay({{250}, {40}, {60}}, 1);
  MDB_route_junction_arcs in{lost.arcs.data(), 3, lost.kinds.data(), nullptr, -1, 1, 40, 0, 0, false};
  MDB_route_count_junction(&in, &lost.record);
  EXPECT_EQ(lost.record.arriving_found, 0);
  EXPECT_EQ(lost.record.others, 3);
  EXPECT_EQ(lost.record.competing, 2);
  EXPECT_EQ(lost.record.right, 1);  // 60 lies clockwise of the leaving arc
  EXPECT_EQ(lost.record.left, 1);   // 250 lies within 16 of straight on
}

TEST(RouteJunction, EqualHeadingsArePartedBeforeCounting) {
  // Two roads leave at heading 0; their shapes show arc 2 a little to the
  // right of arc 1, so arc 1 moves one unit to the left.
  const std::vector<std::uint8_t> real{128, 250, 6};
  const Junction j = Lay({{128}, {0}, {0}}, 2, 0, false, &real);
  EXPECT_EQ(j.arcs[1].heading, 255);
  EXPECT_EQ(j.record.same, 0);
  EXPECT_EQ(j.record.left, 1);
  EXPECT_EQ(j.record.right, 0);
  const std::vector<std::uint8_t> mirrored{128, 6, 250};
  const Junction m = Lay({{128}, {0}, {0}}, 2, 0, false, &mirrored);
  EXPECT_EQ(m.arcs[1].heading, 1);
  EXPECT_EQ(m.record.right, 1);
  // Without the shapes the two stay on one heading.
  const Junction same = Lay({{128}, {0}, {0}}, 2);
  EXPECT_EQ(same.record.same, 1);
}

struct KindCase {
  const char* name;
  std::vector<ArcSpec> arcs;
  int leaving;
  std::uint8_t arriving_kind;
  bool fork, both_flag7, same_label, silent, kind0;
  int arriving_speed;
  int expected;  // the manoeuvre byte after the adjustments
};

// The junctions of the classifier's table: arc 0 arrives.
const std::vector<KindCase>& KindCases() {
  static const std::vector<KindCase> cases = {
      {"entering a roundabout", {{128}, {40, 2}, {200, 2}}, 1, 0, false, false, false, false, false, 3, 14},
      {"leaving a roundabout, exit ahead", {{128, 2}, {0}, {192, 2}}, 1, 2, false, false, false, false, false, 3, 15},
      {"leaving with a roundabout arc on the right", {{128, 2}, {200}, {30, 2}}, 1, 2, false, false, false, false,
       false, 3, 16},
      {"boarding a ferry", {{128}, {0, 4}, {64}}, 1, 0, false, false, false, false, false, 3, 12},
      {"leaving a ferry", {{128, 4}, {0}, {64}}, 1, 4, false, false, false, false, false, 3, 13},
      {"ferry to ferry", {{128, 4}, {0, 4}}, 1, 4, false, false, false, false, false, 3, 0},
      {"motorway exit on the right", {{128, 0, 4, 6}, {20, 3}, {0, 0, 4, 6}}, 1, 0, false, false, false, false,
       false, 6, 10 | 0x80},
      {"motorway exit on the left", {{128, 0, 4, 6}, {236, 3}, {0, 0, 4, 6}}, 1, 0, false, false, false, false,
       false, 6, 10 | 0x40 | 0x80},
      {"ramp turn off a slow road", {{128}, {20, 3}, {0}}, 1, 0, false, false, false, false, false, 3, 10},
      {"fork: keep left", {{128}, {244}, {12}}, 1, 0, true, false, false, false, false, 3, 24},
      {"fork: keep right", {{128}, {12}, {244}}, 1, 0, true, false, false, false, false, 3, 25},
      {"split without a fork record: keep right", {{128}, {10}, {246}}, 1, 0, false, false, false, false, false, 3,
       25},
      {"ramps meeting ramps: one more ramp on the right", {{128, 3}, {250, 3}, {20, 3}}, 1, 3, false, false, false,
       false, false, 3, 24},
      {"U-turn on a divided road", {{128}, {140}, {64}}, 1, 0, false, true, true, false, false, 3, 4},
      {"the same without flag 7 is a sharp left", {{128}, {140}, {64}}, 1, 0, false, false, true, false, false, 3,
       5},
      {"a right turn", {{128}, {64}, {0}}, 1, 0, false, false, false, false, false, 3, 2},
      {"silent node", {{128}, {64}, {0}}, 1, 0, false, false, false, true, false, 3, 0},
      {"kind-0 record", {{128}, {64}, {0}}, 1, 0, false, false, false, false, true, 3, 27},
  };
  return cases;
}

TEST(RouteClassify, KindsOfTheJunctions) {
  for (const auto& c : KindCases()) {
    SCOPED_TRACE(c.name);
    Junction j = Lay(c.arcs, c.leaving, c.arriving_kind, c.fork);
    j.record.silent = c.silent ? 1 : 0;
    j.record.kind0 = c.kind0 ? 1 : 0;
    MDB_route_turn_case t = CaseOfTurn(j, c.leaving, 1, c.same_label ? 1 : 2);
    t.arriving_kind = c.arriving_kind;
    t.both_flag7 = c.both_flag7;
    t.arriving_speed = static_cast<std::uint8_t>(c.arriving_speed);
    t.arriving_class = c.arriving_speed > 3 ? 4 : 2;
    const std::uint8_t kind = MDB_route_classify_turn(&t, &j.record);
    EXPECT_EQ(MDB_route_adjust_turn(&t, &j.record, 1, kind), c.expected) << int{kind};
  }
}

// A junction of the table written as a routing node: arc k on road k + 1
// (link k) to node k + 1, which lies on the arc's heading; arc 0 arrives
// against its road. The fork, silent and kind-0 flags come from node
// records of kinds 7, 15 and 0 on the turn from road 1 to the leaving road.
mapkit::RouteNet WrittenJunction(const KindCase& c) {
  mapkit::RouteGroup g;
  std::vector<mapkit::RouteNode> nodes(c.arcs.size() + 1);
  const double u = 256 * 40;
  for (std::size_t k = 0; k < c.arcs.size(); ++k) {
    mapkit::RouteLink link;
    link.road = static_cast<std::uint32_t>(k + 1);
    link.roadClass = c.arcs[k].road_class;
    link.speedClass = c.arcs[k].speed_class;
    g.links.push_back(link);
    // Headings are clockwise from north; the arriving arc points back
    // along the road it came by.
    const double turn = c.arcs[k].heading / 256.0 * 2 * M_PI;
    nodes[k + 1].lat = static_cast<std::int32_t>(std::lround(u * std::cos(turn) / 256)) * 256;
    nodes[k + 1].lon = static_cast<std::int32_t>(std::lround(u * std::sin(turn) / 256)) * 256;
    mapkit::RouteArc arc;
    arc.link = static_cast<std::uint8_t>(k);
    arc.target = static_cast<int>(k + 1);
    arc.against = k == 0;
    arc.heading = c.arcs[k].heading;
    arc.length = 40;
    nodes[0].arcs.push_back(arc);
  }
  auto record = [&](std::uint8_t kind, std::uint16_t flags) {
    mapkit::RouteRestriction r;
    r.kind = kind;
    r.subtype = flags;
    r.nodes = {{1}, {0}, {static_cast<int>(c.leaving + 1)}};
    r.arcs = {0, static_cast<std::uint8_t>(c.leaving)};
    nodes[0].records.push_back(r);
  };
  if (c.fork) record(7, 1);
  if (c.silent) record(15, 0);
  if (c.kind0) record(0, 1);
  g.nodes = nodes;
  mapkit::RouteNet net;
  net.groups = {g};
  return net;
}

std::uint8_t KindOfWrittenRoad(void* data, std::uint32_t road) {
  const auto* c = static_cast<const KindCase*>(data);
  return road >= 1 && road <= c->arcs.size() ? c->arcs[road - 1].kind : 0;
}

TEST(RouteClassify, KindsOfTheWrittenJunctions) {
  for (const auto& c : KindCases()) {
    SCOPED_TRACE(c.name);
    mpltest::RouteNodFile file{WrittenJunction(c)};
    ASSERT_EQ(file.status, 0);
    MDB_route_junction_ctx jc{&file.desc, nullptr, KindOfWrittenRoad, nullptr, const_cast<KindCase*>(&c), false,
                              false};
    MDB_route_junction j{};
    scposn_type position{};
    bool single_in = false, single_out = false;
    const auto leaving_road = static_cast<std::uint32_t>(c.leaving + 1);
    // Node records are read only for an arriving road of a kind other than
    // 0; an ordinary road of kind 1 stands in for kind 0.
    const std::uint8_t analysed_kind = c.arriving_kind == 0 ? 1 : c.arriving_kind;
    ASSERT_EQ(MDB_route_analyse_junction(&jc, file.layout.nodeOffset[0][0], &position, 0, 1, false, analysed_kind,
                                         leaving_road, false, c.arcs[c.leaving].kind, &j, &single_in, &single_out),
              MDB_OK);
    EXPECT_EQ(j.arc_count, c.arcs.size());
    EXPECT_EQ(j.arriving_found, 1);
    EXPECT_EQ(j.fork, c.fork ? 1 : 0);
    EXPECT_EQ(j.silent, c.silent ? 1 : 0);
    EXPECT_EQ(j.kind0, c.kind0 ? 1 : 0);
    MDB_route_turn_case t{};
    t.angle = static_cast<std::uint8_t>(c.arcs[c.leaving].heading - (c.arcs[0].heading - 128));
    t.arriving_kind = c.arriving_kind;
    t.leaving_kind = c.arcs[c.leaving].kind;
    t.arriving_label = 1;
    t.leaving_label = c.same_label ? 1 : 2;
    t.arriving_speed = static_cast<std::uint8_t>(c.arriving_speed);
    t.leaving_speed = 3;
    t.arriving_class = c.arriving_speed > 3 ? 4 : 2;
    t.leaving_class = 2;
    t.both_flag7 = c.both_flag7;
    const std::uint8_t kind = MDB_route_classify_turn(&t, &j);
    EXPECT_EQ(MDB_route_adjust_turn(&t, &j, 1, kind), c.expected) << int{kind};
  }
}

TEST(RouteClassify, UTurnNeedsTheAngleOfTheTrafficSide) {
  const Junction j = Lay({{128}, {140}, {64}}, 1);
  MDB_route_turn_case t = CaseOfTurn(j, 1, 7, 7);
  t.both_flag7 = true;
  for (int a = 120; a <= 170; ++a) {
    t.angle = static_cast<std::uint8_t>(a);
    t.left_hand = false;
    const std::uint8_t right_hand = MDB_route_classify_turn(&t, &j.record);
    t.left_hand = true;
    const std::uint8_t left_hand = MDB_route_classify_turn(&t, &j.record);
    EXPECT_EQ(right_hand == 4, a >= 128 && a <= 159) << a;
    EXPECT_EQ(left_hand == 4, a >= 97 && a <= 128) << a;
  }
}

TEST(RouteRoundabout, ExitNumbers) {
  const struct {
    std::uint8_t kind;
    std::uint32_t right, left;
    int expected;
  } cases[] = {
      {15, 1, 0, 15},              // no exit passed: the first exit
      {15, 0, 0, 15},              // nothing counted at all
      {15, 3, 0, 15 | (2 << 6)},   // third exit
      {15, 4, 0, 15 | (3 << 6)},   // fourth
      {15, 5, 0, 18},              // fifth
      {15, 8, 0, 18 | (3 << 6)},   // eighth
      {15, 9, 0, 2},               // ninth: a plain right
      {16, 0, 12, 6},              // twelfth on the left: a plain left
      {16, 0, 2, 16 | (1 << 6)},
      {16, 6, 0, 18 | (1 << 6)},  // no left exits: counted on the right, sixth
  };
  for (const auto& c : cases) {
    std::uint8_t m = c.kind;
    MDB_route_number_exit(&m, c.right, c.left);
    EXPECT_EQ(m, c.expected) << int{c.kind} << " " << c.right << " " << c.left;
  }
}

// --- passes -----------------------------------------------------------------

struct Steps {
  std::vector<MDB_route_step> steps;
  MDB_route_result result{};
  MDB_route_result* operator->() {
    result.steps = steps.data();
    result.step_count = static_cast<std::uint32_t>(steps.size());
    return &result;
  }
  MDB_route_result* get() { return operator->(); }
  std::vector<int> Kinds() const {
    std::vector<int> k;
    for (std::uint32_t i = 0; i < result.step_count; ++i) k.push_back(steps[i].manoeuvre);
    return k;
  }
};

MDB_route_step Step(std::uint32_t road, std::uint8_t manoeuvre, std::uint32_t length, std::uint32_t angle4 = 0) {
  MDB_route_step s{};
  s.road[0] = static_cast<std::uint8_t>(road);
  s.manoeuvre = manoeuvre;
  s.length = length;
  s.flags = angle4;
  s.speed_class = 3;
  return s;
}

TEST(RoutePasses, AKeepRightJustBeforeARightTurnFallsSilent) {
  const struct {
    std::vector<MDB_route_step> steps;
    std::vector<int> expected;
  } cases[] = {
      {{Step(1, 0, 500), Step(2, 25, 40), Step(3, 2, 300), Step(4, 0, 10)}, {0, 0, 2, 0}},
      {{Step(1, 0, 500), Step(2, 25, 30), Step(3, 0, 25), Step(4, 2, 9)}, {0, 0, 0, 2}},  // 55 m
      {{Step(1, 0, 500), Step(2, 25, 61), Step(3, 2, 300), Step(4, 0, 10)}, {0, 25, 2, 0}},
      {{Step(1, 0, 500), Step(2, 25, 40), Step(3, 6, 300), Step(4, 0, 10)}, {0, 25, 6, 0}},  // other side
      {{Step(1, 0, 500), Step(2, 24, 40), Step(3, 6, 300), Step(4, 0, 10)}, {0, 0, 6, 0}},
      {{Step(1, 0, 500), Step(2, 25, 20), Step(3, 8, 20), Step(4, 2, 10)}, {0, 25, 8, 2}},  // a manoeuvre between
  };
  for (const auto& c : cases) {
    Steps s{c.steps};
    MDB_route_cancel_keeps(s.get());
    EXPECT_EQ(s.Kinds(), c.expected);
  }
}

bool RightHandMaps(void*, std::uint32_t) { return false; }
bool LeftHandMaps(void*, std::uint32_t) { return true; }
bool RoadFlag7(void* data, const MDB_route_step* s) {
  return MDB_route_step_road(*s) == *static_cast<std::uint32_t*>(data);
}

TEST(RoutePasses, AShortStepBeforeALeftTurnOnADividedRoadBecomesAUTurn) {
  std::uint32_t divided = 3;
  const MDB_route_step_facts right_hand{RightHandMaps, RoadFlag7, &divided};
  const MDB_route_step_facts left_hand{LeftHandMaps, RoadFlag7, &divided};
  const struct {
    const char* name;
    const MDB_route_step_facts* facts;
    std::uint32_t short_length, angle1, angle2, second_road;
    std::uint8_t turn;
    bool uturn;
  } cases[] = {
      {"angles add to 112", &right_hand, 30, 14, 14, 3, 6, true},
      {"angles add to 140", &right_hand, 12, 20, 15, 3, 6, true},
      {"angles add to 144", &right_hand, 12, 20, 16, 3, 6, true},
            {"angles add to 108", &right_hand, 12, 14, 13, 3, 6, false},
      {"angles add to 148", &right_hand, 12, 20, 17, 3, 6, false},
      {"step of 31 m", &right_hand, 31, 14, 14, 3, 6, false},
      {"road without flag 7", &right_hand, 12, 14, 14, 4, 6, false},
      {"a right turn with right-hand traffic", &right_hand, 12, 14, 14, 3, 2, false},
      {"a right turn with left-hand traffic", &left_hand, 12, 14, 14, 3, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Steps s{{Step(1, 0, 800), Step(2, 0, c.short_length, c.angle1), Step(c.second_road, c.turn | 0x20, 400, c.angle2),
             Step(5, 0, 9)}};
    s.steps[1].manoeuvre |= 0x80;
    MDB_route_fix_short_turns(c.facts, false, s.get());
    if (c.uturn)
      EXPECT_EQ(s.Kinds(), (std::vector<int>{0, 0x80 | 0x20 | 4, 0, 0}));
    else
      EXPECT_EQ(s.Kinds(), (std::vector<int>{0, 0x80, c.turn | 0x20, 0}));
  }
  // Pedestrians keep their steps.
  Steps s{{Step(1, 0, 800), Step(2, 0, 12, 14), Step(3, 6, 400, 14), Step(5, 0, 9)}};
  MDB_route_fix_short_turns(&right_hand, true, s.get());
  EXPECT_EQ(s.Kinds(), (std::vector<int>{0, 0, 6, 0}));
}

TEST(RoutePasses, QuietStepsOnTheSameRoadMergeIntoTheOneBefore) {
  Steps s{{Step(1, 2, 100), Step(1, 0, 50), Step(1, 0, 25), Step(2, 6, 70), Step(2, 0, 10), Step(2, 0, 5)}};
  s.steps[4].speed_class = 5;  // another speed class stays
  MDB_route_merge_steps(s.get());
  ASSERT_EQ(s.result.step_count, 4u);
  EXPECT_EQ(s.steps[0].length, 175u);
  EXPECT_EQ(s.steps[1].length, 70u);
  EXPECT_EQ(s.steps[2].length, 10u);
  EXPECT_EQ(s.steps[3].length, 5u);  // the last step is never merged

  // A chain mark, a junction view and a crossing before it keep a step.
  Steps kept{{Step(1, 0, 100), Step(1, 0, 50), Step(1, 0, 25), Step(1, 21, 9), Step(1, 0, 8), Step(2, 0, 1)}};
  MDB_route_step_set_chain(kept.steps[1], 2);
  kept.steps[2].flags |= MDB_STEP_JUNCTION_VIEW;
  MDB_route_merge_steps(kept.get());
  EXPECT_EQ(kept.result.step_count, 6u);
}

TEST(RoutePasses, ChainsWithoutAManoeuvreDissolve) {
  // 1 2 2 3 with no manoeuvre inside: all marks go and the steps merge.
  Steps s{{Step(1, 2, 100), Step(1, 0, 10), Step(1, 0, 10), Step(1, 0, 10), Step(1, 0, 10), Step(2, 0, 5)}};
  const int marks[] = {0, 1, 2, 2, 3, 0};
  for (int i = 0; i < 6; ++i) MDB_route_step_set_chain(s.steps[i], marks[i]);
  MDB_route_mark_chains(s.get());
  ASSERT_EQ(s.result.step_count, 2u);
  EXPECT_EQ(s.steps[0].length, 140u);
  EXPECT_EQ(MDB_route_step_chain(s.steps[0]), 0u);

  // A manoeuvre inside keeps the chain and marks the step before it.
  Steps k{{Step(1, 2, 100), Step(1, 0, 10), Step(1, 6, 10), Step(3, 0, 10), Step(2, 0, 5)}};
  MDB_route_step_set_chain(k.steps[1], 1);
  MDB_route_step_set_chain(k.steps[2], 2);
  MDB_route_mark_chains(k.get());
  ASSERT_EQ(k.result.step_count, 5u);
  EXPECT_EQ(MDB_route_step_chain(k.steps[0]), 3u);
  EXPECT_EQ(MDB_route_step_chain(k.steps[1]), 1u);
  EXPECT_EQ(MDB_route_step_chain(k.steps[2]), 2u);
}

// The relabelling of the step before a manoeuvre, over three steps: the
// previous one (road 1 unless a case says otherwise), the step judged
// (road 2) and a last one. The arriving road is unnamed unless said.
struct RelabelCase {
  const char* what;
  std::uint8_t previous;  // manoeuvre byte
  std::uint32_t previous_length, previous_angle4;
  std::uint8_t found;  // the classifier's byte at the step
  std::uint32_t angle4;
  MDB_route_relabel_case facts;
  std::uint8_t expect_previous, expect_step;
  int expect_status;
};

MDB_route_relabel_case Facts() { return MDB_route_relabel_case{}; }
MDB_route_relabel_case With(void (*set)(MDB_route_relabel_case&)) {
  MDB_route_relabel_case c{};
  set(c);
  return c;
}

TEST(RoutePasses, RelabellingMovesTheManoeuvreOfAShortStep) {
  constexpr int kChanged = MDB_RELABEL_PREVIOUS_CHANGED;
  const RelabelCase cases[] = {
      // A keep right and a slight right just after it: one right turn.
      {"keep then right", 25, 50, 5, 2, 8, Facts(), 0x20 | 2, 0, kChanged},
      {"previous long enough", 25, 200, 5, 2, 8, Facts(), 25, 2, 0},
      {"previous not shorter than the step", 25, 100, 5, 2, 8, Facts(), 25, 2, 0},
      {"arriving stretch flag with a long step", 25, 200, 5, 2, 8,
       With([](MDB_route_relabel_case& c) { c.arriving_stretch = 1; }), 0x20 | 2, 0, kChanged},
      {"named arriving road", 25, 50, 5, 2, 8, With([](MDB_route_relabel_case& c) { c.arriving_named = true; }),
       25, 2, 0},
      {"named arriving ramp", 25, 50, 5, 2, 8,
       With([](MDB_route_relabel_case& c) {
         c.arriving_named = true;
         c.arriving_kind = MDB_ROAD_KIND_RAMP;
       }),
       2, 0, kChanged},
      {"leaving stretch test without the arriving flag", 25, 50, 5, 2, 8,
       With([](MDB_route_relabel_case& c) { c.leaving_stretch = true; }), 25, 2, 0},
      {"turns too far apart", 25, 50, 5, 2, 20, Facts(), 0x20 | 25, 2, 0},
      {"a slight left moved becomes a left", 2, 50, 60, 7, 61, Facts(), 0x20 | 6, 0, kChanged},
      {"quiet previous step", 0, 50, 5, 2, 8, Facts(), 0, 2, 0},
      {"previous entered a roundabout", 14, 50, 5, 2, 8, Facts(), 14, 2, 0},
      // After a ramp exit (11) the step takes its own angle's bucket.
      {"after an exit", 11, 50, 5, 0, 20, With([](MDB_route_relabel_case& c) { c.arriving_stretch = 1; }), 0x20,
       2, kChanged},
      {"after an exit, straight on", 11, 50, 5, 3, 0, Facts(), 0x20, 1, kChanged},
      // An exit (11) right behind an exit onto a ramp (10) is one manoeuvre.
      {"exit behind exit", 10, 50, 4, 11, 0, Facts(), 0x20 | 1, 0, kChanged},
      {"exit behind a keep", 25, 50, 4, 11, 0, Facts(), 0x20 | 2, 0, kChanged},
      {"exit behind exit at a fork", 10, 50, 4, 11, 0,
       With([](MDB_route_relabel_case& c) { c.previous_fork = true; }), 0x20 | 10, 11, 0},
      {"exit onto a ramp after a right", 3, 50, 10, 10, 30, Facts(), 0x20 | 3, 0, 0},
      // The exit bit goes with the kind; a keep left before it gives it the left bit.
      {"exit onto a ramp after a keep left", 24, 50, 10, 0x80 | 10, 30, Facts(), 0x80 | 0x40 | 0x20 | 10, 0,
       kChanged},
      {"ferry after a right", 2, 50, 10, 12, 30, Facts(), 0x20 | 12, 0, kChanged},
      {"behind a roundabout exit", 15, 50, 10, 2, 30, Facts(), 0x20 | 15, 0, 0},
      {"roundabout behind a keep right", 25, 50, 10, 14, 30, Facts(), 0x20 | 14, 0, kChanged},
      {"roundabout behind an exit onto a ramp", 10, 50, 10, 14, 30, Facts(), 0x20 | 10, 14, 0},
      {"ramp to ramp keeps both", 25, 50, 5, 2, 8, With([](MDB_route_relabel_case& c) { c.both_ramps = true; }),
       0x20 | 25, 2, 0},
      // A fork of ramps before a manoeuvre goes quiet.
      {"fork of ramps", 0x40 | 8, 50, 5, 2, 8, Facts(), 0x20, 2, kChanged},
      // Attribute flag 5 changing on a quiet step makes kind 26, bit 6 when it goes.
      {"flag 5 ends", 0, 500, 0, 0, 0, With([](MDB_route_relabel_case& c) { c.previous_flag5 = true; }), 0,
       0x40 | 26, 0},
      {"flag 5 begins", 0, 500, 0, 0, 0, With([](MDB_route_relabel_case& c) { c.current_flag5 = true; }), 0, 26,
       0},
      {"flag 5 at a silent node", 0, 500, 0, 0, 0,
       With([](MDB_route_relabel_case& c) {
         c.current_flag5 = true;
         c.silent = true;
       }),
       0, 0, 0},
      {"flag 8 announced", 0, 500, 0, 0, 0,
       With([](MDB_route_relabel_case& c) {
         c.current_flag8 = true;
         c.announce = true;
       }),
       0, 8, 0},
      {"flag 8 without the switch", 0, 500, 0, 0, 0,
       With([](MDB_route_relabel_case& c) { c.current_flag8 = true; }), 0, 0, 0},
      // A quiet step onto a named road after a manoeuvre from an unnamed one.
      {"quiet onto a named road", 2, 500, 0, 0, 0, With([](MDB_route_relabel_case& c) { c.current_named = true; }),
       0x20 | 2, 0, 0},
  };
  for (const auto& c : cases) {
    Steps s{{Step(1, c.previous, c.previous_length, c.previous_angle4), Step(2, 0, 100, c.angle4), Step(3, 0, 9)}};
    MDB_route_relabel_case facts = c.facts;
    facts.manoeuvre = c.found;
    MDB_route_result* r = s.get();
    EXPECT_EQ(MDB_route_relabel_step(r, 1, &facts), c.expect_status) << c.what;
    ASSERT_EQ(r->step_count, 3u) << c.what;
    EXPECT_EQ(int{s.steps[0].manoeuvre}, int{c.expect_previous}) << c.what;
    EXPECT_EQ(int{s.steps[1].manoeuvre}, int{c.expect_step}) << c.what;
    EXPECT_EQ((s.steps[1].flags & MDB_STEP_ROAD_FLAG8) != 0, c.facts.current_flag8) << c.what;
  }
}

TEST(RoutePasses, RelabellingRemovesAQuietStepOnTheSameRoad) {
  Steps s{{Step(1, 2, 100), Step(1, 0, 50), Step(1, 0, 25), Step(2, 0, 9)}};
  MDB_route_relabel_case facts{};
  MDB_route_result* r = s.get();
  EXPECT_EQ(MDB_route_relabel_step(r, 1, &facts), MDB_RELABEL_STEP_REMOVED);
  ASSERT_EQ(r->step_count, 3u);
  EXPECT_EQ(s.steps[0].length, 150u);
  EXPECT_EQ(MDB_route_relabel_step(r, 1, &facts), MDB_RELABEL_STEP_REMOVED);
  ASSERT_EQ(r->step_count, 2u);
  EXPECT_EQ(s.steps[0].length, 175u);
  EXPECT_EQ(MDB_route_relabel_step(r, 1, &facts), 0);  // the last step stays
  EXPECT_EQ(r->step_count, 2u);

  // Another speed class, a chain mark, a junction view or a manoeuvre keep it.
  for (int keep = 0; keep < 4; ++keep) {
    Steps k{{Step(1, 2, 100), Step(1, 0, 50), Step(2, 0, 9)}};
    MDB_route_relabel_case f{};
    if (keep == 0) k.steps[1].speed_class = 5;
    if (keep == 1) MDB_route_step_set_chain(k.steps[1], 2);
    if (keep == 2) k.steps[1].flags |= MDB_STEP_JUNCTION_VIEW;
    if (keep == 3) f.manoeuvre = 2;
    MDB_route_result* kr = k.get();
    EXPECT_EQ(MDB_route_relabel_step(kr, 1, &f) & MDB_RELABEL_STEP_REMOVED, 0) << keep;
    EXPECT_EQ(kr->step_count, 3u) << keep;
  }

  // Crossing steps on either side are left alone.
  Steps x{{Step(1, 21, 100), Step(1, 0, 50), Step(2, 0, 9)}};
  MDB_route_result* xr = x.get();
  EXPECT_EQ(MDB_route_relabel_step(xr, 1, &facts), 0);
  EXPECT_EQ(xr->step_count, 3u);
}

}  // namespace

// --- roundabout exits over a written network -------------------------------

namespace {

// A one-way ring road 1 through `n` nodes travelled anticlockwise (right-hand
// traffic), heading 192 - 256 k / n at node k; node k has an exit road 10 + k
// to the right of the ring, except nodes listed in `no_exit`. With `broken`
// the ring's last arc leads back to node 1 instead of node 0, so a walk to a
// node off the ring never ends by itself.
mapkit::RouteNet Roundabout(int n, std::vector<int> no_exit = {}, bool broken = false, std::uint8_t exit_turn = 64) {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  mapkit::RouteLink ring;
  ring.road = 1;
  ring.oneWay = true;
  g.links.push_back(ring);
  for (int k = 0; k < n; ++k) {
    mapkit::RouteLink exit;
    exit.road = 10 + static_cast<std::uint32_t>(k);
    g.links.push_back(exit);
  }
  for (int k = 0; k < n; ++k) {
    mapkit::RouteNode node;
    node.lat = (k % 4) * 256 * 16;
    node.lon = (k / 4) * 256 * 16;
    const auto c = static_cast<std::uint8_t>(192 - 256 * k / n);
    mapkit::RouteArc back;
    back.target = (k + n - 1) % n;
    back.against = true;
    back.length = 50;
    back.heading = static_cast<std::uint8_t>(192 - 256 * ((k + n - 1) % n) / n + 128);
    mapkit::RouteArc on;
    on.target = broken && k == n - 1 ? 1 : (k + 1) % n;
    on.length = 50;
    on.heading = c;
    node.arcs = {back, on};
    if (std::find(no_exit.begin(), no_exit.end(), k) == no_exit.end()) {
      mapkit::RouteArc exit;
      exit.link = static_cast<std::uint8_t>(1 + k);
      exit.target = n;  // the outer node
      exit.length = 80;
      exit.heading = static_cast<std::uint8_t>(c + exit_turn);
      node.arcs.push_back(exit);
    }
    g.nodes.push_back(node);
  }
  mapkit::RouteNode outer;
  outer.lat = outer.lon = 256 * 200;
  g.nodes.push_back(outer);
  net.groups = {g};
  return net;
}

bool RingIsRoad1(void*, std::uint32_t road) { return road == 1; }

struct RingRoute {
  std::vector<MDB_route_step> steps;
  MDB_route_result result{};
  RingRoute(const mpltest::RouteNodFile& file, int from, int to) {
    steps.resize(2);
    const std::uint32_t a = file.layout.nodeOffset[0][from], b = file.layout.nodeOffset[0][to];
    steps[0] = Step(1, 0, 100);
    steps[1] = Step(10 + static_cast<std::uint32_t>(to), 0, 100);
    for (int i = 0; i < 3; ++i) {
      steps[0].node[i] = static_cast<std::uint8_t>(a >> (8 * i));
      steps[1].node[i] = static_cast<std::uint8_t>(b >> (8 * i));
    }
    result.steps = steps.data();
    result.step_count = 2;
  }
};

TEST(RouteRoundabout, ExitsPassedAreCountedOnTheirSide) {
  const struct {
    int nodes, from, to;
    std::vector<int> no_exit;
    std::uint32_t right;
    int expected;  // the manoeuvre byte for kind 15
  } cases[] = {
      {6, 0, 1, {}, 1, 15},          // the first exit
      {6, 0, 3, {}, 3, 15 | 2 << 6},  // the third
      {6, 0, 3, {2}, 2, 15 | 1 << 6},  // node 2 has no exit
      {12, 0, 5, {}, 5, 18},          // the fifth
      {12, 0, 9, {}, 9, 2},           // the ninth: a plain right
  };
  for (const auto& c : cases) {
    mpltest::RouteNodFile file{Roundabout(c.nodes, c.no_exit)};
    ASSERT_EQ(file.status, 0);
    RingRoute route(file, c.from, c.to);
    MDB_route_ring_query q{&file.desc, nullptr, RingIsRoad1, nullptr, 0, false, false, -1};
    std::uint32_t right = 99, left = 99;
    ASSERT_EQ(MDB_route_count_roundabout_exits(&route.result, 0, &q, &right, &left), 0) << c.to;
    EXPECT_EQ(right, c.right) << c.to;
    EXPECT_EQ(left, 0u) << c.to;
    std::uint8_t m = 15;
    MDB_route_number_exit(&m, right, left);
    EXPECT_EQ(m, c.expected) << c.to;
  }
  // Exits straight back (112-144 from the ring) count on the right, with
  // left-hand traffic on the left; beyond 144 always on the left.
  for (const std::uint8_t turn : {112, 144, 145}) {
    for (const bool left_hand : {false, true}) {
      mpltest::RouteNodFile file{Roundabout(6, {}, false, turn)};
      RingRoute route(file, 0, 2);
      MDB_route_ring_query q{&file.desc, nullptr, RingIsRoad1, nullptr, 0, false, left_hand, -1};
      std::uint32_t right = 9, left = 9;
      ASSERT_EQ(MDB_route_count_roundabout_exits(&route.result, 0, &q, &right, &left), 0);
      const bool on_left = turn > 144 || left_hand;
      EXPECT_EQ(right, on_left ? 0u : 2u) << int{turn} << left_hand;
      EXPECT_EQ(left, on_left ? 2u : 0u) << int{turn} << left_hand;
    }
  }
}

TEST(RouteRoundabout, ARingThatNeverReachesTheNodeEnds) {
  // The next step's node is the outer node, off the ring: the walk comes
  // back to its first node.
  mpltest::RouteNodFile file{Roundabout(6)};
  ASSERT_EQ(file.status, 0);
  RingRoute round(file, 0, 6);
  MDB_route_ring_query q{&file.desc, nullptr, RingIsRoad1, nullptr, 0, false, false, -1};
  std::uint32_t right = 0, left = 0;
  EXPECT_EQ(MDB_route_count_roundabout_exits(&round.result, 0, &q, &right, &left), 1);
  // A ring whose last arc leads back to node 1 never comes to node 0 again:
  // the walk stops after 64 nodes.
  mpltest::RouteNodFile loop{Roundabout(6, {}, true)};
  ASSERT_EQ(loop.status, 0);
  RingRoute endless(loop, 0, 6);
  MDB_route_ring_query lq{&loop.desc, nullptr, RingIsRoad1, nullptr, 0, false, false, -1};
  EXPECT_EQ(MDB_route_count_roundabout_exits(&endless.result, 0, &lq, &right, &left), 1);
  // A step that is the last has no next node.
  round.result.step_count = 1;
  EXPECT_EQ(MDB_route_count_roundabout_exits(&round.result, 0, &q, &right, &left), 1);
}

}  // namespace

// --- the junction analysis over a written node ------------------------------

namespace {

// Node 0 at the origin: road 1 arrives from node 1 in the south, road 2
// leaves north to node 2, road 3 east to node 3, road 4 (a ramp) to node 4
// at heading 20, and road 5, listed first, leaves on road 2's heading byte
// towards node 5 a little east of north. With `fork`, a kind-7 record names
// the turn from road 1 to road 2.
mapkit::RouteNet JunctionCrossing(bool fork, std::vector<mapkit::RouteRestriction> more = {}) {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  for (std::uint32_t road = 1; road <= 5; ++road) {
    mapkit::RouteLink link;
    link.road = road;
    link.roadClass = static_cast<std::uint8_t>(road == 3 ? 3 : 2);
    link.speedClass = 3;
    g.links.push_back(link);
  }
  const std::int32_t u = 256 * 40;
  const std::int32_t at[6][2] = {{0, 0}, {-u, 0}, {u, 0}, {0, u}, {u, u * 3 / 8 / 256 * 256}, {u, u / 8 / 256 * 256}};
  std::vector<mapkit::RouteNode> nodes(6);
  for (int k = 0; k < 6; ++k) {
    nodes[k].lat = at[k][0];
    nodes[k].lon = at[k][1];
  }
  const struct {
    std::uint8_t link;
    int target;
    bool against;
    std::uint8_t heading;
  } arcs[] = {{4, 5, false, 0}, {0, 1, true, 128}, {1, 2, false, 0}, {2, 3, false, 64}, {3, 4, false, 20}};
  for (const auto& a : arcs) {
    mapkit::RouteArc arc;
    arc.link = a.link;
    arc.target = a.target;
    arc.against = a.against;
    arc.heading = a.heading;
    arc.length = 40;
    nodes[0].arcs.push_back(arc);
  }
  if (fork) {
    mapkit::RouteRestriction r;
    r.kind = 7;
    r.subtype = 1;
    r.nodes = {{1}, {0}, {2}};
    r.arcs = {0, 1};
    nodes[0].records = {r};
  }
  for (const mapkit::RouteRestriction& r : more) nodes[0].records.push_back(r);
  g.nodes = nodes;
  net.groups = {g};
  return net;
}

std::uint8_t Road4IsARamp(void*, std::uint32_t road) { return road == 4 ? MDB_ROAD_KIND_RAMP : 0; }

TEST(RouteJunction, AnalysedFromTheWrittenNode) {
  for (const bool fork : {false, true}) {
    SCOPED_TRACE(fork);
    mpltest::RouteNodFile file{JunctionCrossing(fork)};
    ASSERT_EQ(file.status, 0);
    MDB_route_junction_ctx jc{&file.desc, nullptr, Road4IsARamp, nullptr, nullptr, false, false};
    MDB_route_junction j{};
    scposn_type position{1, 1};
    bool single_in = false, single_out = false;
    // The node records are read only for an arriving road of a kind other than 0.
    ASSERT_EQ(MDB_route_analyse_junction(&jc, file.layout.nodeOffset[0][0], &position, 0, 1, false, 3, 2, false, 0,
                                         &j, &single_in, &single_out),
              0);
    EXPECT_EQ(position.lat, 0);
    EXPECT_EQ(position.lon, 0);
    EXPECT_TRUE(single_in);
    EXPECT_TRUE(single_out);
    EXPECT_EQ(j.arc_count, 5);
    EXPECT_EQ(j.arriving_found, 1);
    EXPECT_EQ(j.arriving.road, 1u);
    EXPECT_EQ(j.fork, fork ? 1 : 0);
    // Road 5 shares road 2's heading byte but lies to the east of it: it is
    // moved one unit right and counts as a competing arc on the right.
    EXPECT_EQ(j.same, 0);
    EXPECT_EQ(j.others, 4);
    // Roads 5 (at 1) and 4 (at 20) compete; road 3 (at 64) neither within
    // 32 nor, with the fork's limits, below 64.
    EXPECT_EQ(j.competing, 2);
    EXPECT_EQ(j.right, 2);
    EXPECT_EQ(j.right_ramps, 1);
    EXPECT_EQ(j.left, 0);
    EXPECT_EQ(j.closest_road, 5);
    EXPECT_EQ(j.smallest_angle, 1);
    EXPECT_EQ(j.leaving_is_best, 1);
    // Keep left at the fork: right arcs only.
    MDB_route_turn_case t{};
    t.angle = 0;
    t.arriving_label = 1;
    t.leaving_label = 2;
    t.arriving_speed = t.leaving_speed = 3;
    t.arriving_class = t.leaving_class = 2;
    if (fork) { EXPECT_EQ(MDB_route_classify_turn(&t, &j), 24); }
  }
}

}  // namespace

namespace {

mapkit::RouteRestriction ChainRecordOf(std::uint8_t kind, std::vector<std::uint32_t> nodes, std::vector<std::uint8_t> links,
                               bool both = false) {
  mapkit::RouteRestriction r;
  r.kind = kind;
  r.bothWays = both;
  for (std::uint32_t n : nodes) r.nodes.push_back(mapkit::RouteChainNode{static_cast<int>(n)});
  r.arcs = std::move(links);
  return r;
}

TEST(RouteJunction, ChainRecordsMatchTheRouteAheadOrTheArrivingRoad) {
  // The route arrives on road 1 from node 1 and leaves on road 2 to node 2;
  // ahead it reaches node 3 on road 3 (or on road 4).
  struct Case {
    const char* what;
    mapkit::RouteRestriction record;
    bool with_chain;
    std::uint32_t ahead_road, ahead_count, countdown;
    int match, countdown_out;
  };
  const Case cases[] = {
      {"kind 12 along the route", ChainRecordOf(12, {1, 0, 2, 3}, {0, 1, 2}), true, 3, 1, 0, 1, 1},
      {"kind 12 of three nodes", ChainRecordOf(12, {1, 0, 2}, {0, 1}), true, 3, 0, 0, 1, 0},
      {"kind 12, the route goes on another road", ChainRecordOf(12, {1, 0, 2, 3}, {0, 1, 2}), true, 4, 1, 0, 0, 0},
      {"kind 12 beyond the route's end", ChainRecordOf(12, {1, 0, 2, 3}, {0, 1, 2}), true, 3, 0, 0, 0, 0},
      {"kind 12 while a chain runs", ChainRecordOf(12, {1, 0, 2, 3}, {0, 1, 2}), true, 3, 1, 2, 0, 0},
      {"kind 12 without the chain switch", ChainRecordOf(12, {1, 0, 2, 3}, {0, 1, 2}), false, 3, 1, 0, 0, 0},
      {"kind 12 of another turn", ChainRecordOf(12, {1, 0, 3}, {0, 2}), true, 3, 1, 0, 0, 0},
      {"kind 13 on the arriving road", ChainRecordOf(13, {1, 0}, {0}), true, 3, 1, 0, 1, 0},
      {"kind 13 the other way", ChainRecordOf(13, {0, 1}, {0}), true, 3, 1, 0, 0, 0},
      {"kind 13 the other way, two-way", ChainRecordOf(13, {0, 1}, {0}, true), true, 3, 1, 0, 1, 0},
      {"kind 13 on the leaving road", ChainRecordOf(13, {0, 2}, {1}), true, 3, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mpltest::RouteNodFile file{JunctionCrossing(false, {c.record})};
    ASSERT_EQ(file.status, 0);
    const std::uint32_t nodes[1] = {file.layout.nodeOffset[0][3]};
    const std::uint32_t roads[1] = {c.ahead_road};
    const MDB_route_chain_ahead ahead{nodes, roads, c.ahead_count, c.countdown};
    MDB_route_junction_ctx jc{&file.desc, nullptr, Road4IsARamp, nullptr, nullptr, false, false,
                              c.with_chain ? &ahead : nullptr};
    MDB_route_junction j{};
    ASSERT_EQ(MDB_route_analyse_junction(&jc, file.layout.nodeOffset[0][0], nullptr, 0, 1, false, 3, 2, false, 0, &j,
                                         nullptr, nullptr),
              0);
    EXPECT_EQ(j.chain_match, c.match);
    EXPECT_EQ(j.chain_countdown, c.countdown_out);
  }
}

}  // namespace

namespace {

// A road (1) north from node 0 through node 1, where a road (2) branches
// off to the right, to node 2, where the route keeps right onto road 3 to
// node 3. Road 2 ends at node 4.
mapkit::RouteNet MotorwayBeforeAKeep(std::uint8_t branch_class, std::uint8_t branch_heading) {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  for (std::uint32_t road = 1; road <= 3; ++road) {
    mapkit::RouteLink link;
    link.road = road;
    link.roadClass = static_cast<std::uint8_t>(road == 2 ? branch_class : 3);
    link.speedClass = 4;
    g.links.push_back(link);
  }
  const std::int32_t u = 256 * 40;
  const std::int32_t at[5][2] = {{0, 0}, {u, 0}, {2 * u, 0}, {3 * u, u}, {2 * u, u}};
  std::vector<mapkit::RouteNode> nodes(5);
  for (int k = 0; k < 5; ++k) {
    nodes[k].lat = at[k][0];
    nodes[k].lon = at[k][1];
  }
  const auto add = [&](int node, std::uint8_t link, int target, bool against, std::uint8_t heading) {
    mapkit::RouteArc arc;
    arc.link = link;
    arc.target = static_cast<std::uint32_t>(target);
    arc.against = against;
    arc.heading = heading;
    arc.length = 40;
    nodes[node].arcs.push_back(arc);
  };
  add(0, 0, 1, false, 0);
  add(1, 0, 0, true, 128);
  add(1, 0, 2, false, 0);
  add(1, 1, 4, false, branch_heading);
  add(2, 0, 1, true, 128);
  add(2, 2, 3, false, 10);
  add(3, 2, 2, true, 138);
  add(4, 1, 1, true, 148);
  g.nodes = nodes;
  net.groups = {g};
  return net;
}

std::uint8_t Road2IsARamp(void*, std::uint32_t road) { return road == 2 ? MDB_ROAD_KIND_RAMP : 0; }

MDB_route_step StepAt(std::uint32_t road, std::uint32_t node, std::uint8_t manoeuvre, std::uint32_t length) {
  MDB_route_step s = Step(road, manoeuvre, length);
  for (int k = 0; k < 3; ++k) s.node[k] = static_cast<std::uint8_t>(node >> (8 * k));
  s.speed_class = 4;
  return s;
}

TEST(RoutePasses, AKeepAfterAMotorwayExitGetsTheOppositeKeepAtTheExit) {
  const struct {
    const char* what;
    std::uint8_t branch_class, branch_heading;
    std::uint8_t keep;
    bool keep_ramps_right;
    std::uint8_t expect;  // 0: nothing inserted
  } cases[] = {
      {"exit ramp to the right, keep right", 3, 20, 25, true, 24},
      {"exit ramp to the left, keep left", 3, 236, 24, false, 25},
      {"keep right after an exit to the left", 3, 236, 25, true, 0},
      {"a small road branching off", 2, 20, 25, true, 0},
      {"nothing near straight ahead", 3, 64, 25, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mpltest::RouteNodFile file{MotorwayBeforeAKeep(c.branch_class, c.branch_heading)};
    ASSERT_EQ(file.status, 0);
    const auto& off = file.layout.nodeOffset[0];
    const std::uint32_t units = 2 * (((40ull << 32) / 40076594u));
    std::vector<MDB_route_step> steps{StepAt(1, off[0], 0, units), StepAt(3, off[2], c.keep, 500),
                                      StepAt(3, off[3], 0, 9), MDB_route_step{}};
    MDB_route_result r{};
    r.steps = steps.data();
    r.step_count = 3;
    MDB_route_junction keep{};
    keep.arriving_found = 1;
    keep.arriving.target = off[1];
    keep.arriving.length = 40;
    keep.arriving.flags = 4u << MDB_ARC_SPEED_CLASS_SHIFT;
    (c.keep_ramps_right ? keep.right_ramps : keep.left_ramps) = 1;
    MDB_route_junction_ctx jc{&file.desc, nullptr, Road2IsARamp, nullptr, nullptr, false, false};
    std::uint32_t index = 1;
    bool added = true;
    ASSERT_EQ(MDB_route_keep_split(&jc, &keep, 0, &r, &index, steps.data() + steps.size(), &added), 0);
    EXPECT_EQ(added, c.expect != 0);
    if (c.expect == 0) {
      EXPECT_EQ(r.step_count, 3u);
      EXPECT_EQ(index, 1u);
      continue;
    }
    ASSERT_EQ(r.step_count, 4u);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(MDB_route_step_node(steps[1]), off[1]);
    EXPECT_EQ(MDB_route_step_road(steps[1]), 1u);
    EXPECT_EQ(int{steps[1].manoeuvre}, int{c.expect});
    EXPECT_EQ(steps[1].length, units / 2);
    EXPECT_EQ(steps[0].length, units - units / 2);
    EXPECT_EQ(steps[1].lat, 256 * 40);
    EXPECT_EQ(MDB_route_step_kind(steps[2]), c.keep);

    // No room for the step.
    std::vector<MDB_route_step> full{StepAt(1, off[0], 0, units), StepAt(3, off[2], c.keep, 500),
                                     StepAt(3, off[3], 0, 9)};
    r.steps = full.data();
    r.step_count = 3;
    index = 1;
    EXPECT_EQ(MDB_route_keep_split(&jc, &keep, 0, &r, &index, full.data() + full.size(), &added), 2);
    EXPECT_EQ(r.step_count, 3u);
  }
}


// Road A of the roads fixture: nodes at its shape points 0, 2 (the end of
// its first line), 4 (the middle of its second) and 8 (its end); and a
// road of six points with nodes at 0, 3 and 5.
class RouteTurnGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::Map m = mpltest::ThreeLevelMap();
    mapkit::ClassicNetwork n;
    n.roads = {mpltest::RoadA(), mpltest::CandidateRoad(5, {true, false, false, true, false, true})};
    m_placed = mapkit::AddClassicNetwork(m, n);
    ASSERT_EQ(m_map.Open(m), MDB_OK);
    m_map->search.current_level = 2;
  }
  std::int32_t Ref(std::size_t road) const { return static_cast<std::int32_t>(m_placed[road].reference); }
  std::uint32_t Node(std::size_t road, std::size_t k) const { return m_placed[road].nodes[k]; }

  mpltest::OpenMap m_map;
  std::vector<mapkit::PlacedRoad> m_placed;
};

TEST_F(RouteTurnGeometry, TheShapePointsBetweenTwoNodesLowerFirst) {
  ASSERT_EQ(m_placed[0].nodes.size(), 4u);
  ASSERT_EQ(m_placed[1].nodes.size(), 3u);
  const struct {
    const char* name;
    std::size_t road, from, to;
    std::uint32_t first, last;
  } cases[] = {
      {"along road A into its last line", 0, 2, 3, 4, 8},
      {"against road A over its first line", 0, 1, 0, 0, 2},
      {"across the joint of two lines", 0, 1, 2, 2, 4},
      {"over two points without a node", 1, 0, 1, 0, 3},
      {"backwards to the end point", 1, 2, 1, 3, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MDB_route_turn_stretch g{};
    g.start_bits = g.end_bits = 0xFF;
    g.stretch_test = true;
    ASSERT_EQ(MDB_route_turn_geometry(m_map.get(), Ref(c.road), Node(c.road, c.from), Node(c.road, c.to), 17, &g),
              MDB_OK);
    EXPECT_EQ(g.first, c.first);
    EXPECT_EQ(g.last, c.last);
    // No road record layout carries per-segment attributes: none are set
    // and the stretch test is not passed.
    EXPECT_EQ(g.start_bits, 0);
    EXPECT_EQ(g.end_bits, 0);
    EXPECT_FALSE(g.stretch_test);
  }
  EXPECT_EQ(m_map->search.current_level, 2);
  MDB_route_turn_stretch g{};
  // A node the road does not reach, no road, no map.
  EXPECT_EQ(MDB_route_turn_geometry(m_map.get(), Ref(0), Node(0, 0), Node(1, 1), 17, &g), MDB_ABSENT);
  EXPECT_EQ(MDB_route_turn_geometry(m_map.get(), -1, Node(0, 0), Node(0, 1), 17, &g), MDB_FAIL);
  EXPECT_EQ(MDB_route_turn_geometry(nullptr, Ref(0), Node(0, 0), Node(0, 1), 17, &g), MDB_FAIL);
}

TEST_F(RouteTurnGeometry, TheStretchesOfAStepsTurn) {
  // Along road A from its second node over its third to its end; then a
  // step in another map.
  MDB_route_step steps[4] = {};
  const std::size_t at[3] = {1, 2, 3};
  for (int k = 0; k < 4; ++k) {
    steps[k].map_id = k < 3 ? 77u : 78u;
    const std::uint32_t road = k < 3 ? static_cast<std::uint32_t>(Ref(0)) : 0xFFFFFF;
    const std::uint32_t node = k < 3 ? Node(0, at[k]) : 0;
    for (int b = 0; b < 3; ++b) {
      steps[k].road[b] = static_cast<std::uint8_t>(road >> (8 * b));
      steps[k].node[b] = static_cast<std::uint8_t>(node >> (8 * b));
    }
  }
  MDB_route_result r{};
  r.steps = steps;
  r.step_count = 4;
  const struct {
    std::uint32_t index;
    std::uint32_t arriving_first, arriving_last, leaving_first, leaving_last;
  } cases[] = {
      {0, 0, 0, 2, 4},  // no step before the first
      {1, 2, 4, 4, 8},
      {2, 4, 8, 0, 0},  // the next step lies in another map
      {3, 0, 0, 0, 0},  // nor a road before, nor a step after the last
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    MDB_route_turn_stretch arriving{}, leaving{};
    ASSERT_EQ(MDB_route_turn_stretches(m_map.get(), &r, c.index, &arriving, &leaving), MDB_OK);
    EXPECT_EQ(arriving.first, c.arriving_first);
    EXPECT_EQ(arriving.last, c.arriving_last);
    EXPECT_EQ(leaving.first, c.leaving_first);
    EXPECT_EQ(leaving.last, c.leaving_last);
  }
  // A road that does not reach the next node leaves its stretch empty.
  for (int b = 0; b < 3; ++b) steps[1].road[b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(Ref(1)) >> (8 * b));
  MDB_route_turn_stretch arriving{}, leaving{};
  ASSERT_EQ(MDB_route_turn_stretches(m_map.get(), &r, 1, &arriving, &leaving), MDB_OK);
  EXPECT_EQ(arriving.last, 4u);
  EXPECT_EQ(leaving.last, 0u);
  EXPECT_EQ(MDB_route_turn_stretches(m_map.get(), &r, 4, &arriving, &leaving), MDB_FAIL);
}

TEST_F(RouteTurnGeometry, TheKeepCheckReadsTheClosestCompetingRoad) {
  // A split with the same name on both branches: the keep right stands
  // only when the closest competing road's start attribute lacks bit 4.
  Junction j = Lay({{128}, {10}, {246}}, 1);
  MDB_route_turn_case t = CaseOfTurn(j, 1, 7, 7);
  t.leaving_speed = 4;
  const struct {
    const char* name;
    bool map;
    std::int32_t road;
    std::size_t node;  // of road A, as the closest arc's target
    std::uint8_t kind;
  } cases[] = {
      {"the competing road's stretch is read", true, 0, 3, 25},
      {"no map: counted as bit 4 set", false, 0, 3, 0},
      {"a road that does not reach the target", true, 1, 3, 0},
      {"the closest arc unknown", true, -1, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    j.record.node = Node(0, 2);
    j.record.closest_road = c.road < 0 ? -1 : Ref(static_cast<std::size_t>(c.road));
    j.record.closest_node = static_cast<std::int32_t>(Node(0, c.node));
    t.map = c.map ? m_map.get() : nullptr;
    EXPECT_EQ(MDB_route_classify_turn(&t, &j.record), c.kind);
  }
}

}  // namespace
