// Calculated legs over the routable dense product, held against what the
// routing engine found and against a plain quickest-way search over the
// product's own road description: a leg leaves the road where its end
// lies, on a node, on a shape point or between two, and never runs on to
// the next point of the road and back; its generated points carry the
// engine's times, so the leg and the route have a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ART_RoutableProduct.h"
#include "ART_RouterTestSupport.h"
#include "art/ART_DirectLegs.h"
#include "art/ART_RouteParameters.h"
#include "artw/ART_AutoRouteBuilder.h"
#include "artw/ART_AutoRouter.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitDenseRoutes.h"
#include "mapkit/MapKitLadder.h"
#include "geo/GEO_Vector.h"
#include "mpl/MPL_AutoRoute.h"
#include "mpl/MPL_MapFactory.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Waypoint.h"

namespace {

// What the engine answered for the last leg: the program's own
// calculation runs, this only looks at its result.
struct Answer_t {
  std::uint32_t length = 0, time = 0;
  std::vector<double> nodeTimes;
};
Answer_t& LastAnswer() {
  static Answer_t answer;
  return answer;
}
art::RouteCalculation_t& Program() {
  static art::RouteCalculation_t calculation = nullptr;
  return calculation;
}
void Watched(mpl::AutoRoute_t& result, const mpl::Map_t& map, bool describeStart, std::int32_t startLat,
             std::int32_t startLon, std::int32_t goalLat, std::int32_t goalLon, MDB_route_params* parameters,
             bool headingValid, std::uint8_t heading, MDB_route_enum_maps_fn enumMaps, MDB_route_map_lookup_fn mapLookup,
             int (*jcv)(void*, int, struct MDB_jcv_ctx*), const mpl::RouteMapSet_t& maps,
             MDB_route_progress_fn progress, void* context, std::uint32_t snapRadius,
             const MDB_nearest_line_type* startCandidate, std::uint32_t candidateMapId) {
  Program()(result, map, describeStart, startLat, startLon, goalLat, goalLon, parameters, headingValid, heading,
            enumMaps, mapLookup, jcv, maps, progress, context, snapRadius, startCandidate, candidateMapId);
  Answer_t& answer = LastAnswer();
  answer = Answer_t{result.GetTotalLength(), result.GetTotalTime(), {}};
  for (std::size_t i = 0; i < result.GetNodes().size(); ++i) answer.nodeTimes.push_back(result.GetNodes().at(i).GetTime());
}

bool SamePlace(const geo::Position_t& a, const geo::Position_t& b) {
  return a.GetLatitude() == b.GetLatitude() && a.GetLongitude() == b.GetLongitude();
}

mapkit::LatLon Place(const geo::Position_t& p) { return {p.GetLatitude(), p.GetLongitude()}; }

class AutoRouteLegEndsTest : public testing::Test, protected arttest::LegRouter_t {
 protected:
  void SetUp() override {
    arttest::UseRoutableProduct();
    m_factory.SetProduct(mapkit::kDenseProductKey);
    m_factory.OpenBaseMap(arttest::StreetGrid(3, 2.5), 24, L"");
    Program() = art::SetRouteCalculation(&Watched);
  }
  void TearDown() override { art::SetRouteCalculation(Program()); }

  const vdb::Waypoint_t& WaypointOf(const vdb::RoutePoint_t& point) const { return *m_db.FindWaypoint(point.key); }

  // The places the leg's road links pass, each once in a row.
  static std::vector<geo::Position_t> RoadWay(const vdb::Route_t& route) {
    std::vector<geo::Position_t> way;
    for (const vdb::RoutePoint_t& p : route.points) {
      if (p.path.type != vdb::Path_t::kRoad) continue;
      for (const geo::Position_t& at : p.path.polyline.GetPoints())
        if (way.empty() || !SamePlace(way.back(), at)) way.push_back(at);
    }
    return way;
  }
  static double RoadLength(const vdb::Route_t& route) {
    double metres = 0;
    for (const vdb::RoutePoint_t& p : route.points)
      if (p.path.type == vdb::Path_t::kRoad) metres += p.path.GetLength();
    return metres;
  }

  // The leg's road part runs from where the engine put the start on the
  // road to where it put the goal, as long as the engine says (it counts
  // whole metres a step on its own earth, about 1 % longer here), and never
  // turns back along a street of the grid.
  void ExpectTheLegBetweenItsEnds(const vdb::Route_t& route) {
    ASSERT_GE(route.points.size(), 4u);
    const std::vector<geo::Position_t> way = RoadWay(route);
    ASSERT_GE(way.size(), 1u);
    EXPECT_TRUE(SamePlace(way.front(), WaypointOf(route.points[1]).position));
    EXPECT_TRUE(SamePlace(way.back(), WaypointOf(route.points[route.points.size() - 2]).position));
    const Answer_t& answer = LastAnswer();
    EXPECT_NEAR(RoadLength(route), answer.length, 1.0 + answer.length * 0.015);
    EXPECT_EQ(arttest::TurnBack(way), 0u) << "the way turns back there";
  }
};

// Ends on the grid of the first detail map in street steps from its
// north-west corner: whole rows and columns cross where the streets meet
// (a node where both are routed there), a half step lies between two
// shape points of a street.
struct LegCase_t {
  const char* what;
  double fromRow, fromColumn, toRow, toColumn;
};
const LegCase_t kLegCases[] = {
    {"both ends between shape points", 3, 2.5, 5.5, 6},
    {"the goal on the node the leg arrives at", 2.5, 2, 2, 3},
    {"the start on the node the leg leaves from", 4, 2, 2, 3},
    {"the start on a node, the goal between shape points", 4, 2, 1, 4.5},
    {"the goal on a shape point of its street", 2.5, 5.25, 3, 4},
    {"both ends in one stretch of one street, eastward", 3, 4.25, 3, 4.75},
    {"both ends in one stretch of one street, westward", 3, 4.75, 3, 4.25},
    {"into the neighbouring map", 3, 6.5, 5, 8 + 2.5},
};

TEST_F(AutoRouteLegEndsTest, ALegRunsOnTheRoadsFromWhereItsStartLiesToWhereItsGoalLies) {
  for (const LegCase_t& c : kLegCases) {
    SCOPED_TRACE(c.what);
    const vdb::Route_t route = Leg(arttest::StreetGrid(c.fromRow, c.fromColumn), arttest::StreetGrid(c.toRow, c.toColumn));
    ExpectTheLegBetweenItsEnds(route);
  }
}

// The leg's first and last road links against the plain quickest way over
// the kit's description between their two ends: from where the engine put
// the start on its road to the first point the leg reaches, and from the
// last such point to where it put the goal. A link that runs on past an end
// and back shows as a way longer than the quickest one.
TEST_F(AutoRouteLegEndsTest, TheFirstAndLastRoadLinksOfALegAreThePlainQuickestWaysBetweenTheirEnds) {
  const art::RouteParameters_t record = art::MakeRouteParameters(m_prefs, mapkit::kDenseProductKey);
  std::array<std::uint16_t, 8> speeds{};
  std::copy(std::begin(record->class_speeds), std::end(record->class_speeds), speeds.begin());
  mapkit::DenseRoadGraph graph(arttest::RoutableDenseProduct(), speeds);
  const auto quickest = [&](const geo::Position_t& from, const geo::Position_t& to) {
    std::vector<mapkit::LatLon> way;
    for (const mapkit::LatLon& p : graph.Quickest(Place(from), Place(to)))
      if (way.empty() || way.back() != p) way.push_back(p);
    if (way.size() == 1) way.push_back(way.back());  // the link of two points at one place
    return way;
  };
  const auto wayOf = [](const vdb::Path_t& path) {
    std::vector<mapkit::LatLon> way;
    for (const geo::Position_t& at : path.polyline.GetPoints())
      if (way.empty() || way.back() != Place(at)) way.push_back(Place(at));
    if (way.size() == 1) way.push_back(way.back());
    return way;
  };
  for (const LegCase_t& c : kLegCases) {
    SCOPED_TRACE(c.what);
    const vdb::Route_t route = Leg(arttest::StreetGrid(c.fromRow, c.fromColumn), arttest::StreetGrid(c.toRow, c.toColumn));
    ASSERT_GE(route.points.size(), 4u);
    const std::size_t first = 1, last = route.points.size() - 3;
    for (const std::size_t link : {first, last}) {
      SCOPED_TRACE(link);
      ASSERT_EQ(route.points[link].path.type, vdb::Path_t::kRoad);
      EXPECT_EQ(wayOf(route.points[link].path),
                quickest(WaypointOf(route.points[link]).position, WaypointOf(route.points[link + 1]).position));
    }
  }
}

TEST_F(AutoRouteLegEndsTest, SeededLegsOverTheStreetsNeverRunPastTheirEnds) {
  // Ends on the streets of both maps' first rows of cells, at quarter
  // steps: nodes, shape points and places between them.
  std::mt19937 random(208);
  std::uniform_int_distribution<int> quarter(4, 4 * 14), line(1, 7);
  const auto onStreet = [&] {
    const double along = quarter(random) / 4.0, across = line(random);
    return random() % 2 == 0 ? arttest::StreetGrid(across, along) : arttest::StreetGrid(along / 2, across);
  };
  for (int i = 0; i < 60; ++i) {
    const geo::Position_t from = onStreet(), to = onStreet();
    SCOPED_TRACE(testing::Message() << "leg " << i << " from " << from.GetLatitude() << " " << from.GetLongitude()
                                    << " to " << to.GetLatitude() << " " << to.GetLongitude());
    const vdb::Route_t route = Leg(from, to);
    if (route.points.size() < 4) continue;  // ends on one place: no road between
    ExpectTheLegBetweenItsEnds(route);
  }
}

TEST_F(AutoRouteLegEndsTest, EveryGeneratedPointCarriesTheEnginesTimeToTheNextAndTheRouteTheirSum) {
  for (const LegCase_t& c : kLegCases) {
    SCOPED_TRACE(c.what);
    const vdb::Route_t route = Leg(arttest::StreetGrid(c.fromRow, c.fromColumn), arttest::StreetGrid(c.toRow, c.toColumn));
    const Answer_t& answer = LastAnswer();
    ASSERT_EQ(route.points.size(), answer.nodeTimes.size() + 2);
    std::vector<double> times;
    for (std::size_t i = 1; i + 1 < route.points.size(); ++i) times.push_back(WaypointOf(route.points[i]).ete);
    // A leg of its two ends alone has no step between them to carry the
    // time: the start takes the whole.
    std::vector<double> expected = answer.nodeTimes;
    if (expected.size() == 2) expected = {double(answer.time), 0.0};
    EXPECT_EQ(times, expected);
    const glo::Optional_t<glo::TimeSpan_t> total = route.GetTime(m_db);
    ASSERT_TRUE(total.IsSet());
    EXPECT_DOUBLE_EQ(total.Get().GetSeconds(), answer.time);
    // No road of the kit is faster than its fastest class speed (tenths of
    // a metre a second), so a leg of a street's length takes a while.
    if (RoadLength(route) > 20) {
      const art::RouteParameters_t record = art::MakeRouteParameters(m_prefs, mapkit::kDenseProductKey);
      const double fastest = *std::max_element(std::begin(record->class_speeds), std::end(record->class_speeds)) / 10.0;
      EXPECT_GE(total.Get().GetSeconds() + 1, RoadLength(route) / fastest);
    }
  }
}

}  // namespace

namespace {

// The compass word of an initial course: eight sectors of 45 degrees, each
// holding its upper bound, north on both sides of 0.
std::wstring CompassWord(double course) {
  static const wchar_t* const kWords[] = {L"north", L"northeast", L"east",      L"southeast",
                                          L"south", L"southwest", L"west",      L"northwest"};
  for (int k = 0; k < 8; ++k)
    if (course <= 22.5 + 45 * k) return kWords[k];
  return kWords[0];
}

// The ladder in place of the routable product.
class LadderLegsTest : public AutoRouteLegEndsTest {
 protected:
  void SetUp() override {
    static const std::filesystem::path store =
        arttest::InstallDenseFolder(mapkit::LadderOptions(), "ladder-legs") / "machine.sqlite";
    ASSERT_EQ(mapkit::UseMachineStore(store), 0u);
    arttest::ActiveMachineStore() = store;  // the next routable test builds its directory again
    m_factory.SetProduct(mapkit::kDenseProductKey);
    m_factory.OpenBaseMap(geo::Position_t(mapkit::Ladder::kSlowLat, mapkit::Ladder::Lon(3)), 24, L"");
    Program() = art::SetRouteCalculation(&Watched);
  }
};

// The start sentence of a leg names the way its first road link leaves the
// start: the initial course from the link's first point to the first point
// off it. Legs over the ladder, its toll road open and avoided, from the
// rails and the rungs (at, just off and between their nodes) to places on
// all three, among them a start on the top of a rung to a goal on the
// rung's first stretch and a start where the street's two halves meet.
TEST_F(LadderLegsTest, TheStartSentenceNamesTheWayTheFirstRoadLinkLeavesTheStart) {
  using mapkit::Ladder;
  const std::int32_t middle = (Ladder::kSlowLat + Ladder::kFastLat) / 2;
  int legs = 0, said = 0;
  std::map<std::wstring, int> words;
  for (const bool avoidTolls : {false, true}) {
    m_prefs.SetAvoidTollRoads(avoidTolls);
    for (double a = 0.5; a <= 15.5; a += 0.5)
      for (double b = 0.5; b <= 15.5; b += 1.0)
        for (int ends = 0; ends < 9; ++ends) {
          // Rails, or a third of a step off the middle of a rung.
          const std::int32_t lats[3] = {Ladder::kSlowLat, Ladder::kFastLat,
                                        middle + (legs % 3 - 1) * Ladder::kStep / 3};
          if (ends % 3 == 2 && (a != static_cast<int>(a) || Ladder::Rung(static_cast<int>(a)) < 0)) continue;
          const geo::Position_t from(lats[ends % 3], Ladder::Lon(a)), to(lats[ends / 3], Ladder::Lon(b));
          if (SamePlace(from, to)) continue;
          SCOPED_TRACE(testing::Message() << (avoidTolls ? "tolls avoided, " : "") << from.GetLatitude() << ", "
                                          << from.GetLongitude() << " to " << to.GetLatitude() << ", "
                                          << to.GetLongitude());
          ++legs;
          const vdb::Route_t route = Leg(from, to);
          ASSERT_GE(route.points.size(), 4u);
          // A start sentence is left out within two metres of the start.
          const std::wstring text = WaypointOf(route.points[1]).routeText;
          if (text.empty()) continue;
          const std::vector<geo::Position_t> way = RoadWay(route);
          if (way.size() < 2) continue;  // both ends snapped to one place
          const double course = geo::InitialBearing(geo::ToUnitVector(way[0]), geo::ToUnitVector(way[1]));
          const std::wstring word = CompassWord(course);
          ++words[word];
          EXPECT_EQ(text, L"Get on Road and drive " + word) << "course " << course;
          ++said;
        }
  }
  EXPECT_GT(said, 1000);
  EXPECT_EQ(words.size(), 4u) << "the ladder's ways run north, east, south and west";
}

}  // namespace
