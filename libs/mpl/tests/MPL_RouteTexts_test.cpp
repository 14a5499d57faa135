/*
 * Tests the sentences of route directions from the bottom up: the link geometry first, then the
 * choice of compass and travel-verb texts, then whole sentences for turns, ramps and road signs.
 * The route tests share one path. Links, signs and exits go into a RouteFakeRoads_t, which a
 * RouteFakeMaps_t holds under a map number; steps and crossings go through Header; an
 * AutoRouteImpl_t built from these gives a text per node. The first node is the start and the last
 * the goal, so the step at index i is node i + 1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_AutoRoute.h"
#include "mpl/MPL_Link.h"
#include "mpl/tests/RouteFakes.h"

namespace {

using namespace routefakes;

mpl::Link_t::Part_t LinkPart(std::vector<scposn_type> points, std::uint16_t type = 6, std::uint8_t subtype = 0) {
  return mpl::Link_t::Part_t{type, subtype, std::move(points)};
}

// A line of two parts: (1,1) (2,2) (3,3), then (4,4) (5,5).
mpl::Link_t TwoPartLink(std::uint8_t direction = 0) {
  // Each point's latitude equals its running number over the whole line, so a list of latitudes
  // shows both which points were taken and in what order.
  return mpl::Link_t(9, 1, L"Main", {LinkPart({{1, 1}, {2, 2}, {3, 3}}), LinkPart({{4, 4}, {5, 5}})}, direction);
}

std::vector<std::int32_t> Latitudes(const geo::Polyline_t& line) {
  std::vector<std::int32_t> out;
  for (const geo::Position_t& p : line.GetPoints()) out.push_back(p.GetLatitude());
  return out;
}

TEST(RouteLink, TheIteratorWalksThePointsAcrossTheParts) {
  const mpl::Link_t link = TwoPartLink();
  EXPECT_EQ(link.GetTotalPoints(), 5u);
  // At takes a part and a point, both from zero: (0, 2) is the point (3,3), the last of the first
  // part, so one step forward must enter the next part.
  mpl::Link_t::Iterator_t it = link.At(0, 2);
  ++it;
  EXPECT_TRUE(it == link.At(1, 0));
  mpl::Link_t::Iterator_t end = link.End();
  --end;
  EXPECT_TRUE(end == link.At(1, 1)) << "the last point of the last part";
  // The first increment goes from the last point back to the end; the second starts at the end and
  // must not move.
  ++end;
  ++end;
  EXPECT_TRUE(end == link.End()) << "the end stays";
  mpl::Link_t::Iterator_t first = link.Begin();
  --first;
  EXPECT_TRUE(first == link.Begin()) << "the first point stays";
  mpl::Link_t::Iterator_t back = link.At(1, 0);
  --back;
  EXPECT_TRUE(back == link.At(0, 2));
  // Order goes by part before point: (0, 2) comes before (1, 0) although its point index is
  // larger.
  EXPECT_TRUE(link.At(0, 2) < link.At(1, 0));
  // Both positions are one past the last valid index, part 2 of two and point 2 of a two-point
  // part. They must throw, not clamp to the end.
  EXPECT_THROW(link.At(2, 0), glo::Assert_t);
  EXPECT_THROW(link.At(1, 2), glo::Assert_t);
}

TEST(RouteLink, PolylinesRunFromTheFirstPointToTheSecondBothIncluded) {
  const mpl::Link_t link = TwoPartLink();
  // Equal ends give a line of one point, not an empty one.
  EXPECT_EQ(Latitudes(link.MakePolyline(link.At(0, 1), link.At(0, 1))), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(Latitudes(link.MakePolyline(link.At(0, 1), link.At(1, 1))), (std::vector<std::int32_t>{2, 3, 4, 5}));
  // Ends given backwards are not swapped: the points come out in reverse, across the part boundary
  // too.
  EXPECT_EQ(Latitudes(link.MakePolyline(link.At(1, 1), link.At(0, 1))), (std::vector<std::int32_t>{5, 4, 3, 2}));
  EXPECT_EQ(Latitudes(link.MakePolyline(link.At(1, 1), link.Begin())), (std::vector<std::int32_t>{5, 4, 3, 2, 1}));
  const mpl::Link_t reversed = TwoPartLink(1);
  // Positions count in the link's direction, so Begin() is latitude 3 here and At(1, 1) is
  // latitude 4, the point stored first in its part.
  EXPECT_EQ(Latitudes(reversed.MakePolyline(reversed.Begin(), reversed.At(1, 1))),
            (std::vector<std::int32_t>{3, 2, 1, 5, 4}))
      << "direction 1 reverses each part's points, not the parts";
}

TEST(RouteLink, RampsAndLabels) {
  struct Case {
    std::uint16_t type;
    std::uint8_t subtype;
    bool ramp;
  };
  // Types 8 and 9 are ramps here with subtype 0, whereas type 72 needs subtype 7 or 8. Subtype 7
  // alone decides nothing, as type 6 shows.
  for (const Case c : {Case{8, 0, true}, Case{9, 0, true}, Case{72, 7, true}, Case{72, 8, true}, Case{72, 6, false},
                       Case{6, 7, false}}) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << int{c.subtype});
    EXPECT_EQ(mpl::Link_t(1, 1, L"", {LinkPart({{0, 0}}, c.type, c.subtype)}).IsRamp(), c.ramp);
  }
  // Emptiness goes by the label number, not by the parts or the text: 0 and 0xFFFFFFFF both count
  // as no label, while 5 makes the link non-empty though it has neither parts nor name.
  EXPECT_TRUE(mpl::Link_t(1, 0, L"", {}).IsEmpty());
  EXPECT_TRUE(mpl::Link_t(1, 0xFFFFFFFF, L"", {}).IsEmpty());
  EXPECT_FALSE(mpl::Link_t(1, 5, L"", {}).IsEmpty());
}

// ---------------------------------------------------------------------------
// Direction sentences
// ---------------------------------------------------------------------------

TEST(RouteDirections, CompassSentencesByBearingAndTheTravelVerb) {
  struct Case {
    double bearing;
    unsigned id;
  };
  // Sectors are 45 degrees wide and centred on the compass points, so 22.5 still has the id of 0
  // while 22.6 has the next one. Past 337.5 the first id comes back.
  for (const Case c : {Case{0, 6525}, Case{22.5, 6525}, Case{22.6, 6526}, Case{67.5, 6526}, Case{180, 6529},
                       Case{337.5, 6532}, Case{337.6, 6525}}) {
    SCOPED_TRACE(c.bearing);
    EXPECT_EQ(mpl::CompassTextId(c.bearing), c.id);
  }
  // Every 5 degrees round the circle and at each of the eight boundaries
  // and just past it: a sector holds its upper bound, north both ends.
  struct Sector {
    double above, upTo;
    unsigned id;
  };
  // The first row starts at -1 because the lower bound is exclusive and a course of 0 must still
  // match. Id 6525 has two rows, as its sector lies on both sides of 0.
  const Sector sectors[] = {{-1, 22.5, 6525},    {22.5, 67.5, 6526},   {67.5, 112.5, 6527},  {112.5, 157.5, 6528},
                            {157.5, 202.5, 6529}, {202.5, 247.5, 6530}, {247.5, 292.5, 6531}, {292.5, 337.5, 6532},
                            {337.5, 360, 6525}};
  std::vector<double> courses;
  for (int d = 0; d < 360; d += 5) courses.push_back(d);
  for (int k = 0; k < 8; ++k) {
    courses.push_back(22.5 + 45 * k);
    // For k = 0 this gives 22.5, expected as 6525, and a hair more, expected as 6526. The step of
    // 1e-9 is far larger than the spacing of doubles near 360, so the sum does not round back onto
    // the boundary.
    courses.push_back(22.5 + 45 * k + 1e-9);
  }
  for (const double course : courses) {
    SCOPED_TRACE(course);
    // The rows do not overlap, so at most one sets the id. A course that no row covered would keep
    // 0 and fail the comparison instead of being passed over.
    unsigned expected = 0;
    for (const Sector& s : sectors)
      if (course > s.above && course <= s.upTo) expected = s.id;
    EXPECT_EQ(mpl::CompassTextId(course), expected);
  }
  // The same numbers are the third argument of AutoRouteImpl_t in the next test, where 5 reads
  // "ride" and 0 reads "drive".
  EXPECT_EQ(mpl::TravelVerbId(4), 6794u);
  EXPECT_EQ(mpl::TravelVerbId(5), 6795u);
  EXPECT_EQ(mpl::TravelVerbId(0), 6793u);
}

// Builds a road running due north: latitudes 0 to 12700 in steps of 100 at longitude 0, 128 points
// in each of two identical parts. A firstLabel of 0 makes the link count as empty, that is, as
// having no name.
mpl::Link_t StraightRoadLink(std::uint32_t road, const std::wstring& label, std::uint16_t type, std::uint32_t firstLabel = 1) {
  mpl::Link_t::Part_t part{type, 0, {}};
  for (std::int32_t k = 0; k < 128; ++k) part.points.push_back({k * 100, 0});
  return mpl::Link_t(road, firstLabel, label, {part, part});
}

TEST(RouteDirections, TheStartSentenceOfATwoGoalRoute) {
  RouteFakeRoads_t roads;
  RouteFakeMaps_t maps;
  maps.Add(1, roads);
  roads.links.emplace(77, StraightRoadLink(77, L"Elm", 6));
  // With no steps the route has just its start and goal, so front() and back() are the two ends.
  std::vector<MDB_route_step> steps;
  std::vector<MDB_route_crossing> crossings;
  const MDB_route_result h = Header(steps, crossings);
  const mpl::AutoRouteImpl_t near(true, h, 5, EndPoint(5, 6, 1), EndPoint(8, 9, 1, 77, 111, 5000), maps);
  EXPECT_EQ(near.nodes.front().GetDirectionText(), L"") << "the start lies within the skipped two metres";
  // Differs from the route above only in what the start is given, 77 and 5000, and that is enough
  // for a sentence to appear.
  const mpl::AutoRouteImpl_t north(true, h, 5, EndPoint(5, 6, 1, 77, 5000), EndPoint(8, 9, 1, 77, 111, 5000), maps);
  EXPECT_EQ(north.nodes.front().GetDirectionText(), L"Get on Elm and ride north");
  // The goal has nothing to follow it, so its text stays empty.
  EXPECT_EQ(north.nodes.back().GetDirectionText(), L"");
  // Two inputs change: the verb follows the third argument, the compass word the goal's position.
  // It reads east although Elm's own points run north, so the word does not come from the link's
  // geometry.
  const mpl::AutoRouteImpl_t east(true, h, 0, EndPoint(5, 6, 1, 77, 5000), EndPoint(8, 9, 1, 77, 111, 1000, 9000),
                                  maps);
  EXPECT_EQ(east.nodes.front().GetDirectionText(), L"Get on Elm and drive east");
}

// A route start - node 5 (the manoeuvre, on road 40) - goal on road 77.
std::wstring TurnSentence(RouteFakeRoads_t& roads, std::uint8_t manoeuvre) {
  RouteFakeMaps_t maps;
  maps.Add(1, roads);
  std::vector<MDB_route_step> steps{RouteStep(1, 40, manoeuvre, 5)};
  std::vector<MDB_route_crossing> crossings;
  const MDB_route_result h = Header(steps, crossings);
  const mpl::AutoRouteImpl_t route(false, h, 0, EndPoint(5, 6, 1), EndPoint(5, 9, 1), maps);
  // Node 0 is the start and node 2 the goal; the single step lies between them. The text is
  // returned by value, so it outlives the route and the vectors made here.
  return route.nodes.at(1).GetDirectionText();
}

TEST(RouteDirections, TurnSentencesOntoRampsAndRoads) {
  struct Case {
    std::uint8_t manoeuvre;
    std::uint16_t type40;     // the road at the point
    std::wstring name77;      // the road the ramp leads onto
    std::wstring sentence;
  };
  // This bit names the ramp after the road it leads to, without the word "ramp": manoeuvre 1 gives
  // "onto Oak ramp", and 1 with the bit set gives "onto Oak".
  const std::uint8_t fromNext = 0x20;
  // The shift binds tighter than the or, so this is 15 + 128 = 143. The count in the top two bits
  // starts at zero, hence 2 reads "3rd".
  const std::uint8_t thirdRight = 15 | 2 << 6;
  // Road 40 is named Ash, but that name shows only while its type is 6. As a ramp (type 8) it is
  // described by road 77's name or, if that is missing, by the bare word. With manoeuvre 10 the
  // same top bits are two separate flags: 0x40 picks left over right, and 0x80 picks "Exit" over
  // "Take".
  for (const Case& c : {Case{1, 8, L"", L"Bear right onto ramp"}, Case{1, 8, L"Oak", L"Bear right onto Oak ramp"},
                        Case{1 | fromNext, 8, L"Oak", L"Bear right onto Oak"}, Case{1, 6, L"Oak", L"Bear right onto Ash"},
                        Case{thirdRight, 8, L"", L"Take the 3rd right onto ramp"},
                        Case{thirdRight, 8, L"Oak", L"Take the 3rd right onto Oak ramp"},
                        Case{thirdRight, 6, L"Oak", L"Take the 3rd right onto Ash"},
                        Case{10 | 0x40 | 0x80, 8, L"", L"Exit left onto ramp"},
                        Case{10 | 0x80, 8, L"", L"Exit right onto ramp"}, Case{10, 8, L"", L"Take right ramp"},
                        Case{10 | 0x40, 8, L"Oak", L"Take left ramp onto Oak"}, Case{0, 6, L"Oak", L""},
                        Case{12, 6, L"Oak", L"Board ferry Ash"}, Case{17 | 0x40, 6, L"Oak", L"Exit onto Ash"}}) {
    SCOPED_TRACE(c.sentence);
    RouteFakeRoads_t roads;
    roads.links.emplace(40, StraightRoadLink(40, L"Ash", c.type40));
    // A blank name also gets label number 0, so that the link is empty by its label as well as by
    // its text.
    roads.links.emplace(77, StraightRoadLink(77, c.name77, 6, c.name77.empty() ? 0 : 1));
    EXPECT_EQ(TurnSentence(roads, c.manoeuvre), c.sentence);
  }
}

TEST(RouteDirections, CrossingPointsKeepTheirDescriptions) {
  RouteFakeRoads_t roads;
  RouteFakeMaps_t maps;
  maps.Add(1, roads);
  maps.Add(2, roads);
  // The two crossing steps carry 21 and 20 in the low five bits, with 1 and 2 above them: 21 + 32
  // = 53 and 20 + 64 = 84. Both have 0xFFFFFF in the node's place.
  std::vector<MDB_route_step> steps{RouteStep(1, 40, 8, 5), RouteStep(1, 0xFFFFFF, 21 | 1 << 5, 0xFFFFFF),
                                    RouteStep(2, 50, 20 | 2 << 5, 0xFFFFFF), RouteStep(2, 50, 2, 20)};
  std::vector<MDB_route_crossing> crossings{CrossingRecord(100, 3), CrossingRecord(200, 4)};
  const MDB_route_result h = Header(steps, crossings);
  const mpl::AutoRouteImpl_t route(false, h, 0, EndPoint(5, 6, 1), EndPoint(20, 9, 2, 50), maps);
  // The start, four steps and the goal. Nodes 2 and 3 are the crossing steps, for which no turn
  // sentence is made.
  ASSERT_EQ(route.nodes.size(), 6u);
  EXPECT_EQ(route.nodes.at(2).GetDirectionText(), L"");
  EXPECT_EQ(route.nodes.at(3).GetDirectionText(), L"");
  // The step after the crossing lies on map 2 and gets its usual sentence. No link was added for
  // road 50; the fake itself supplies the name "road 50".
  EXPECT_EQ(route.nodes.at(4).GetDirectionText(), L"Turn right onto road 50");
}

// ---------------------------------------------------------------------------
// Road-sign sentences
// ---------------------------------------------------------------------------

MDB_road_exit Exit(std::uint32_t road, std::uint32_t other, std::uint16_t a, std::uint16_t b, std::uint16_t sign) {
  // Fields not set below stay zero. Point a lies on `road` and point b on `other_road`; the sign
  // number is the key into the fake's signs.
  MDB_road_exit e{};
  e.road = road;
  e.other_road = other;
  e.point = a;
  e.other_point = b;
  e.sign = sign;
  return e;
}

TEST(RoadSignText, SentencesFromTheSignItemsTheRampAndTheName) {
  struct Case {
    std::vector<mpl::RoadSignItem_t> items;
    std::uint16_t type;
    std::uint8_t manoeuvre;
    std::wstring name;
    std::wstring sentence;
  };
  // The number in front of each text is its kind. Kind 0 is an exit number, and several are joined
  // as "12/12A"; kind 2 follows "onto"; kinds 4 and 5 follow "towards"; kind 6 does not appear in
  // the sentence.
  const std::vector<mpl::RoadSignItem_t> exitTowards{{0, L"12"}, {0, L"12A"}, {4, L"Springfield"}};
  // Sign items win over the name: with I-5 and Salem on the sign, the name "x" is not used.
  // Without items the sentence falls back on the name, and type 8 makes it a ramp sentence.
  for (const Case& c : {Case{exitTowards, 6, 1, L"", L"Take exit 12/12A to the right towards Springfield"},
                        Case{{}, 8, 1, L"Main St", L"Take the Main St ramp to the right"},
                        Case{{}, 6, 25, L"Main St", L"Keep right onto Main St"},
                        Case{{}, 6, 1, L"Main St", L"Turn right onto Main St"},
                        Case{{}, 6, 8, L"Main St", L"Continue on Main St"},
                        Case{{}, 6, 24, L"Main St", L"Keep left onto Main St"},
                        Case{{{0, L"7"}, {2, L"I-5"}, {5, L"Salem"}}, 6, 7, L"", L"Take exit 7 to the left onto I-5 towards Salem"},
                        Case{{{2, L"I-5"}, {4, L"Salem"}}, 6, 8, L"x", L"Continue on I-5 towards Salem"},
                        Case{{{4, L"Salem"}, {6, L"ignored"}}, 8, 1, L"x", L"Take ramp to the right towards Salem"},
                        Case{{}, 6, 1, L"", L"Take exit  to the right"}}) {
    SCOPED_TRACE(c.sentence);
    RouteFakeRoads_t roads;
    roads.signs[3] = c.items;
    // The link is there for its type, which tells a ramp from a road. Its label is blank because
    // the name reaches MakeRoadSignText as an argument.
    roads.links.emplace(50, StraightRoadLink(50, L"", c.type));
    EXPECT_EQ(mpl::MakeRoadSignText(roads, Exit(50, 77, 25, 15, 3), mpl::Maneuver_t::FromByte(c.manoeuvre), c.name),
              c.sentence);
  }
  // Manoeuvre 8 is the one that reads "Continue" above; it has no side to keep to and is refused
  // rather than given a default.
  EXPECT_THROW(mpl::FormatKeepTurnText(mpl::Maneuver_t{8}, 1, 2, 3, 4, {}), glo::Assert_t);
  EXPECT_EQ(mpl::GetTurnSide(mpl::Maneuver_t::FromByte(10 | 0x40)), 1);
  EXPECT_EQ(mpl::GetTurnSide(mpl::Maneuver_t::FromByte(10)), 0);
}

// A route over `roadNodes` (road, node) steps after a start at node 5 of road
// 77; the goal follows the last node. The text of each point.
std::vector<std::wstring> SignRoute(RouteFakeRoads_t& roads, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& roadNodes) {
  RouteFakeMaps_t maps;
  maps.Add(1, roads);
  std::vector<MDB_route_step> steps;
  // Each step uses manoeuvre 1, which is why the sign sentences below say "to the right" and the
  // plain ones "Bear right".
  for (const auto& [road, node] : roadNodes) steps.push_back(RouteStep(1, road, 1, node));
  std::vector<MDB_route_crossing> crossings;
  const MDB_route_result h = Header(steps, crossings);
  // Needs at least one pair, since back() on an empty vector is undefined.
  const std::uint32_t last = roadNodes.back().second;
  const mpl::AutoRouteImpl_t route(false, h, 0, EndPoint(5, 6, 1),
                                   EndPoint(static_cast<std::int32_t>(last), static_cast<std::int32_t>(last + 1), 1,
                                            static_cast<std::int32_t>(roadNodes.back().first)),
                                   maps);
  std::vector<std::wstring> texts;
  for (std::size_t i = 0; i < route.nodes.size(); ++i) texts.push_back(route.nodes.at(i).GetDirectionText());
  return texts;
}

TEST(RoadSignText, AnExitMatchesAPassageOfTheFourBeforeWithinItsRange) {
  // Points: start (node 6), 5, 10 on road 77; 20, 30 on road 50; the goal.
  // Passages: 0 road 77 [5, 6), 1 road 77 [5, 10), 2 road 77 [10, 20), 3 road
  // 50 [20, 30) ...
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> route{{77, 5}, {77, 10}, {50, 20}, {50, 30}};
  const std::vector<mpl::RoadSignItem_t> sign{{0, L"4"}, {4, L"Elm"}};
  {
    RouteFakeRoads_t roads;
    // Point 25 lies in passage 3 [20, 30) of road 50 and point 15 in passage 2 [10, 20) of road
    // 77. The sentence goes to the point that ends the matched passage of road 77, here node 20 at
    // index 3.
    roads.exits = {Exit(50, 77, 25, 15, 1)};
    roads.signs[1] = sign;
    EXPECT_EQ(SignRoute(roads, route).at(3), L"Take exit 4 to the right towards Elm");
  }
  {
    RouteFakeRoads_t roads;
    // Ranges exclude their upper bound: 20 is not in [10, 20), so the exit does not match and the
    // point keeps its turn sentence.
    roads.exits = {Exit(50, 77, 25, 20, 1)};
    roads.signs[1] = sign;
    EXPECT_EQ(SignRoute(roads, route).at(3), L"Bear right onto road 50") << "B on the passage's upper bound";
  }
  {
    // Passages 0 [5, 50), 1 [50, 60) and 2 [20, 60) on road 77: only
    // passage 0 matches, with the second entry; its point, the one after the
    // start, takes that entry's sign.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> farther{{77, 50}, {77, 60}, {50, 20}, {50, 30}};
    RouteFakeRoads_t roads;
    // 90 lies in none of the three passages, so the first entry fails. 10 lies in [5, 50) alone,
    // so the second entry puts sign 2 on the point that ends passage 0.
    roads.exits = {Exit(50, 77, 25, 90, 1), Exit(50, 77, 26, 10, 2)};
    roads.signs[1] = sign;
    roads.signs[2] = {{0, L"9"}};
    const std::vector<std::wstring> texts = SignRoute(roads, farther);
    // Sign 2 holds nothing but a number, so the road's own name fills in after "onto".
    EXPECT_EQ(texts.at(1), L"Take exit 9 to the right onto road 77");
    EXPECT_EQ(texts.at(3), L"Bear right onto road 50");
  }
  {
    // Road 77 runs over five passages before road 50: an exit back onto the
    // first of them is five places back.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> longer{{77, 5},  {77, 10}, {77, 11}, {77, 12},
                                                                     {77, 13}, {50, 20}, {50, 30}};
    RouteFakeRoads_t roads;
    // Road 50 begins with passage 6, so passages 2 to 5 are searched. Point 5 lies in passages 0
    // and 1, both too far back.
    roads.exits = {Exit(50, 77, 25, 5, 1)};
    roads.signs[1] = sign;
    const std::vector<std::wstring> texts = SignRoute(roads, longer);
    // Looks at each text, not just the one at the turn, since a match would put its sentence on
    // the point that ends the matched passage.
    for (const std::wstring& t : texts) EXPECT_EQ(t.find(L"exit"), std::wstring::npos) << t;
    // 12 lies in passage 4 [12, 13), two places back and within reach; that passage ends at index
    // 5, where the sentence is expected.
    roads.exits = {Exit(50, 77, 25, 12, 1)};
    EXPECT_EQ(SignRoute(roads, longer).at(5), L"Take exit 4 to the right towards Elm");
  }
}

}  // namespace
