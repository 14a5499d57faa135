// The auto-router and its builder over a routable mapkit product (a
// basemap with the motorways and a grid of detail maps) with a route
// calculation that the test writes: which legs are calculated, what the
// calculation receives, the generated points and their keys, cancels and
// failures, and the route commands.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "art/ART_DirectLegs.h"
#include "art/ART_ProjectSpecific.h"
#include "artw/ART_AutoRouteBuilder.h"
#include "artw/ART_AutoRouter.h"
#include "artw/ART_RouteUtils.h"
#include "glo/GLO_SmartPtr.h"
#include "mapkit/MapKitDense.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_CalcRoute.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapReference.h"
#include "mpl/MPL_MapRoadData.h"
#include "art/ART_RouteParameters.h"
#include "ART_RoutableProduct.h"
#include "ART_RouterTestSupport.h"
#include "support/ReadyRouteMaps.h"
#include "support/TestEnv.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_RoutePreferences.h"
#include "vdb/records/VDB_Waypoint.h"
#include "win/WIN_Event.h"
#include "win/WIN_MessageBox.h"

namespace {

// Grid positions count from the north-west corner of the detail maps: rows go south from kNorth
// and columns go east from kWest, both in steps of kCell.
constexpr std::int32_t kCell = mapkit::kDenseCell;
constexpr std::int32_t kNorth = mapkit::kDenseNorth;
constexpr std::int32_t kWest = mapkit::kDenseWest;

// ---- The installed products ----

std::filesystem::path InstallOnce(bool routable) {
  // One slot for the plain product and one for the routable one. An empty path means not installed
  // yet, so the costly generation runs once per variant however many tests ask for it.
  static std::filesystem::path folders[2];
  std::filesystem::path& folder = folders[routable ? 1 : 0];
  if (folder.empty()) {
    mapkit::DenseOptions options = arttest::RoutableDenseOptions();
    // The two products share their other options, so a difference a test sees between them comes
    // from this flag.
    options.routable = routable;
    folder = vdtest::MakeTempDir(routable ? "autoroute" : "autoroute-plain");
    mapkit::InstallDense(mapkit::GenerateDense(options), folder / "maps", folder / "machine.sqlite");
  }
  return folder;
}

// The routable product whose detail maps say their coverage is their
// background areas, with none over the first map.
std::filesystem::path InstallCoverageOnce() {
  // The initialiser of the function's static runs on the first call, so the product is written
  // once and later calls get the same folder.
  static const std::filesystem::path folder = [] {
    mapkit::DenseOptions options = arttest::RoutableDenseOptions();
    options.coverageAreas = true;
    return arttest::InstallDenseFolder(options, "autoroute-coverage");
  }();
  return folder;
}

// Returns nothing because a fatal gtest assertion can stand only in a void function. Calling it
// again with the other value switches the machine store, which one of the command tests does
// halfway and then undoes.
void UseProduct(bool routable) { ASSERT_EQ(mapkit::UseMachineStore(InstallOnce(routable) / "machine.sqlite"), 0u); }

// A position inside detail map (row, column) of the grid, at a fraction of
// its cell.
geo::Position_t InMap(int row, int column, double down = 0.5, double across = 0.5) {
  // Latitude falls as rows go down, hence the minus signs, while longitude grows with the column.
  // InMap(1, 1, 0.2, 0.2) lies 1.2 cells south of kNorth and 1.2 cells east of kWest, near the
  // north-west corner of its map.
  return geo::Position_t(kNorth - row * kCell - static_cast<std::int32_t>(down * kCell),
                         kWest + column * kCell + static_cast<std::int32_t>(across * kCell));
}

// ---- The calculation the builder calls ----

using arttest::FakeNode_t;

// What one calculation was asked for, copied by value so that the tests can read it after the
// router and its parameter record are gone.
struct Call_t {
  geo::Position_t start, goal;
  bool describeStart = false;
  bool headingValid = false;
  std::uint8_t heading = 0;
  std::int32_t followDistance = 0;
  MDB_route_params parameters{};
  std::uint16_t avoidedRoads = 0;
  // Tells a record full of zeros from no record at all: without one, parameters, followDistance
  // and avoidedRoads keep their zero defaults.
  bool hasParameters = false;
};

// The script for the fake calculation and its log. Call numbers are positions in the log, so
// clearing calls also makes the next call number 0 again.
struct Calculator_t {
  std::vector<Call_t> calls;
  int cancelAtCall = -1;  // the stop event is set during this call (0 the first)
  // Calls are numbered from 0, so the default of -1 matches none and the calculation succeeds.
  int failAtCall = -1;
  // Not owned: it points at the stop event of the fixture's threading object, the one a cancel
  // would set.
  win::Event_t* stop = nullptr;
  // One node is made for each entry, so this default gives a leg three generated points. Tests
  // that need another number or kind of points replace the list.
  std::vector<std::uint8_t> maneuvers = {22, 2, 23};
};
// The calculation is installed as a plain function, which can carry no state of its own, so it
// finds the test's script here. It is set in SetUp and must be set before a leg is calculated.
Calculator_t* g_calculator = nullptr;

// Logs the call, then ends in one of three ways the script picks: a cancel, a failure, or a route
// whose nodes are spread evenly on the straight line from start to goal.
void FakeCalculation(mpl::AutoRoute_t& result, const mpl::Map_t& map, bool describeStart, std::int32_t startLat,
                     std::int32_t startLon, std::int32_t goalLat, std::int32_t goalLon, MDB_route_params* parameters,
                     bool headingValid, std::uint8_t heading, MDB_route_enum_maps_fn, MDB_route_map_lookup_fn,
                     int (*)(void*, int, struct MDB_jcv_ctx*), const mpl::RouteMapSet_t& maps,
                     MDB_route_progress_fn progress, void* context, std::uint32_t, const MDB_nearest_line_type*,
                     std::uint32_t) {
  Calculator_t& c = *g_calculator;
  EXPECT_TRUE(map.IsOpen());
  EXPECT_TRUE(maps.Find(map.GetMapId()) != maps.End());  // the basemap is in the leg's set
  Call_t call;
  call.start = geo::Position_t(startLat, startLon);
  call.goal = geo::Position_t(goalLat, goalLon);
  call.describeStart = describeStart;
  call.headingValid = headingValid;
  call.heading = heading;
  // The pointer may be null, so the record is read only behind this check.
  if (parameters != nullptr) {
    call.parameters = *parameters;
    call.followDistance = parameters->follow_distance;
    call.avoidedRoads = parameters->avoided_road_count;
    call.hasParameters = true;
  }
  // Taken before the call is logged, so the first call is number 0.
  const int index = static_cast<int>(c.calls.size());
  // Logged before the throws below, so a cancelled or failed call counts too: a cancel at call 2
  // leaves three entries.
  c.calls.push_back(call);
  if (index == c.cancelAtCall) {
    // The event has to be set before progress is called, since the false answer expected next
    // depends on it.
    c.stop->Set();
    EXPECT_FALSE(progress(7, nullptr, nullptr, 50, context));  // the engine hears of the cancel
    // A cancel leaves through the same exception type as a failure. The tests expect the router to
    // turn this one into RouteAborted_t and the one below into RouteFailed_t.
    throw mpl::MdbException_t("FakeCalculation", 1, 1, L"");
  }
  if (index == c.failAtCall) throw mpl::MdbException_t("FakeCalculation", 2, 4, L"");
  // With no cancel pending the callback must tell the calculation to go on.
  EXPECT_TRUE(progress(7, nullptr, nullptr, 50, context));
  auto impl = std::make_unique<mpl::AutoRouteImpl_t>();
  impl->totalLength = 1000;
  // The same two ids for whatever leg is calculated, so the tests can look for 11 and 12 in the
  // route's start and stop node.
  impl->startNode = 11;
  impl->goalNode = 12;
  const std::size_t n = c.maneuvers.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The share of the way at which node i lies: three nodes give 0, 0.5 and 1, four give 0, 1/3,
    // 2/3 and 1. A single node sits at the start, which also avoids dividing zero by zero.
    const double f = n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1);
    const geo::Position_t at(startLat + static_cast<std::int32_t>(f * (goalLat - startLat)),
                             startLon + static_cast<std::int32_t>(f * (goalLon - startLon)));
    // The nodes belong to the map the leg was started on and are numbered from 1.
    impl->nodes.push_back(std::make_unique<FakeNode_t>(at, c.maneuvers[i], map.GetMapId(), static_cast<std::uint32_t>(i + 1)));
  }
  result = mpl::AutoRoute_t(std::move(impl));
}

using arttest::Hooks_t;
using arttest::Preferences;
using arttest::TestThreading_t;

// Runs the router with the fake calculation over real installed maps. SetUp swaps two process-wide
// hooks and TearDown puts the former ones back; without that the tests further down, which need
// the real calculation, would get the fake.
class AutoRouterTest : public testing::Test {
 protected:
  void SetUp() override {
    // The machine store is chosen before the factory is given its product, the order kept wherever
    // these tests switch products.
    UseProduct(true);
    m_previous = art::SetRouteCalculation(&FakeCalculation);
    // The test's nodes lie on no road of the maps: straight stretches.
    m_previousRoads = art::SetRouteRoadDataMaker([](mpl::MapReference_t&) { return std::unique_ptr<mpl::RouteRoadData_t>(); });
    g_calculator = &m_calculator;
    // Lets the fake cancel through the same event that the router's task is given.
    m_calculator.stop = &m_threading.stop;
    m_factory.SetProduct(mapkit::kDenseProductKey);
    m_factory.OpenBaseMap(InMap(0, 0), 24, L"");
  }
  void TearDown() override {
    art::SetRouteCalculation(m_previous);
    art::SetRouteRoadDataMaker(m_previousRoads);
    g_calculator = nullptr;
  }
  // Stores a waypoint in the document and returns its key, since routes name their points by key
  // and hold no position for them.
  vdb::WaypointId_t Add(const std::wstring& name, const geo::Position_t& at) {
    const vdb::WaypointId_t key{vdb::Name_t(name)};
    m_db.InsertWaypoint(key, vdb::Waypoint_t(at));
    return key;
  }
  // A route through waypoints at the given places, its legs direct.
  vdb::Route_t Route(const std::vector<geo::Position_t>& places) {
    vdb::Route_t route;
    // The first route's waypoints are A, B, ...; later ones' A1, B1, ...
    const std::wstring suffix = m_routes++ == 0 ? std::wstring() : std::to_wstring(m_routes - 1);
    // The letter comes from the place's index and the suffix from the route's: the second place of
    // the first route is B, that of the second route B1. Without the suffix two routes in one test
    // would claim the same names at different positions.
    for (std::size_t i = 0; i < places.size(); ++i)
      route.points.emplace_back(Add(std::wstring(1, wchar_t(L'A' + i)) + suffix, places[i]));
    // The direct legs are made from the positions in the database, so the waypoints must have been
    // inserted by now.
    art::MakeDirectLegs(route, 0, places.size(), m_db);
    return route;
  }
  // Builds a router for a single command; the tests make a fresh one for each call. The route is
  // taken by reference and changed in place. A heading is given in degrees.
  art::AutoRouter_t Router(vdb::Route_t& route, const vdb::RoutePreferencesIntf_t& preferences, bool directOnly = false,
                           const glo::Optional_t<double>& heading = {}, bool engineDefaults = false) {
    return art::AutoRouter_t(m_threading, preferences, &m_hooks, route, &m_factory, m_db, directOnly, heading, 0,
                             engineDefaults);
  }
  // Whatever is not a via point was generated: a route of nine points with three via points has
  // six.
  std::size_t GeneratedCount(const vdb::Route_t& route) const {
    return route.points.size() - art::CountVias(route);
  }

  art::RouteCalculation_t m_previous = nullptr;
  art::LegMapSet_t::RoadDataMaker_t m_previousRoads;
  Calculator_t m_calculator;
  TestThreading_t m_threading;
  Hooks_t m_hooks;
  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
  vdb::Database_t m_db{vdb::Name_t(L""), 32};
  vdb::RoutePreferences_t m_preferences = Preferences();
  // Counts the routes made in this test, for the name suffixes.
  int m_routes = 0;
};

// Two legs of three nodes each give the order A, three points, B, three points, C. Index 0 is
// therefore a via point, 1 to 3 belong to the first leg and 4 is B.
TEST_F(AutoRouterTest, EveryLegIsCalculatedInOneTaskAndItsPointsReachTheDocument) {
  vdb::Route_t route = Route({InMap(0, 0), InMap(0, 1), InMap(1, 1)});
  Router(route, m_preferences).RouteAllLegs();
  // One run for two legs: the legs share a task, and so a progress dialog.
  EXPECT_EQ(m_threading.runs, 1);
  ASSERT_EQ(m_calculator.calls.size(), 2u);
  EXPECT_EQ(m_calculator.calls[0].start, InMap(0, 0));
  EXPECT_EQ(m_calculator.calls[0].goal, InMap(0, 1));
  EXPECT_TRUE(m_calculator.calls[0].describeStart);
  // The start is described for the first leg alone; the second begins at a via point the route has
  // already reached.
  EXPECT_FALSE(m_calculator.calls[1].describeStart);
  // Three nodes a leg, each a generated point in the document.
  ASSERT_EQ(route.points.size(), 3u + 6u);
  for (const vdb::RoutePoint_t& p : route.points) EXPECT_TRUE(m_db.HasWaypoint(p.key)) << p.key.Describe();
  EXPECT_EQ(route.points[1].path.type, vdb::Path_t::kRoad);
  EXPECT_EQ(route.points[0].path.type, vdb::Path_t::kDirect);  // via point to the road
  EXPECT_EQ(route.points[3].path.type, vdb::Path_t::kDirect);  // road back to the via point
  // The ids the fake puts into its result have travelled through to the route.
  EXPECT_EQ(route.startNodeId, 11u);
  EXPECT_EQ(route.stopNodeId, 12u);
  // The parameter record comes from the preferences.
  ASSERT_TRUE(m_calculator.calls[0].hasParameters);
  EXPECT_EQ(m_calculator.calls[0].parameters.max_maps, 255);
  EXPECT_EQ(m_calculator.calls[0].parameters.level_profile, 4);
}

TEST_F(AutoRouterTest, AFinishedCalculationCountsThoughTheDialogSetsItsStopAsItGoes) {
  // The stop event is set although the calculation has ended well. A router that looked at the
  // event alone would take this for a cancel and throw the finished route away.
  m_threading.stopWhenDone = true;
  vdb::Route_t route = Route({InMap(0, 0), InMap(0, 1)});
  EXPECT_NO_THROW(Router(route, m_preferences).RouteAllLegs());
  ASSERT_EQ(route.points.size(), 2u + 3u);
  for (const vdb::RoutePoint_t& p : route.points) EXPECT_TRUE(m_db.HasWaypoint(p.key)) << p.key.Describe();
}

TEST_F(AutoRouterTest, InsertingAViaPointInTheMiddleCalculatesExactlyTheTwoLegsAroundIt) {
  vdb::Route_t route = Route({InMap(0, 0), InMap(0, 1), InMap(1, 1), InMap(1, 0)});
  Router(route, m_preferences).RouteAllLegs();
  // Forgets the three calls of the first run, so that the count below is that of the insertion.
  m_calculator.calls.clear();
  const vdb::WaypointId_t x = Add(L"X", InMap(1, 1, 0.2, 0.2));
  // Via iterators step over generated points, so two steps from A reach C, wherever it sits in the
  // list. X goes in before it, which splits the leg from B to C in two and leaves the other two
  // legs alone.
  auto inserted = Router(route, m_preferences).InsertWaypoint(std::next(route.BeginVias(), 2), x);
  EXPECT_EQ(inserted->key.GetName().GetText(), L"X");
  ASSERT_EQ(m_calculator.calls.size(), 2u);
  EXPECT_EQ(m_calculator.calls[0].start, InMap(0, 1));
  EXPECT_EQ(m_calculator.calls[0].goal, InMap(1, 1, 0.2, 0.2));
  EXPECT_EQ(m_calculator.calls[1].start, InMap(1, 1, 0.2, 0.2));
  EXPECT_EQ(m_calculator.calls[1].goal, InMap(1, 1));
  EXPECT_EQ(art::CountVias(route), 5u);
  // Five via points make four legs. Six of the twelve points come from the legs that were kept,
  // six from the two new ones.
  EXPECT_EQ(GeneratedCount(route), 4u * 3u);
}

TEST_F(AutoRouterTest, ErasingTheFirstViaPointAndRoutingTheLastOneCalculateNothing) {
  vdb::Route_t route = Route({InMap(0, 0), InMap(0, 1), InMap(1, 1)});
  Router(route, m_preferences).RouteAllLegs();
  m_calculator.calls.clear();
  m_threading.runs = 0;
  // With A gone, B has no leg arriving at it, so there is nothing to calculate and no task is
  // started.
  Router(route, m_preferences).RemoveViaPoint(route.BeginVias());
  EXPECT_TRUE(m_calculator.calls.empty());
  EXPECT_EQ(m_threading.runs, 0);
  EXPECT_EQ(route.points.front().key.GetName().GetText(), L"B");
  EXPECT_EQ(GeneratedCount(route), 3u);  // B's leg stays as it was

  // Generated points after the last via point (a route cut short) go, and
  // nothing is calculated.
  vdb::Route_t cut = route;
  // Drops the last via point, C, which leaves B followed by the three points of a leg that no
  // longer has an end.
  cut.points.erase(cut.points.end() - 1);
  const std::size_t before = GeneratedCount(cut);
  // B is now the last via point, so no leg starts there. The call just clears what follows it.
  Router(cut, m_preferences).RouteLeg(cut.BeginVias());
  EXPECT_TRUE(m_calculator.calls.empty());
  EXPECT_EQ(GeneratedCount(cut), 0u);
  EXPECT_GT(before, 0u);
  EXPECT_EQ(cut.points.size(), 1u);
}

// Three separate reasons for a leg to stay direct. None of them may open a progress dialog, which
// shows here as a task count of zero.
TEST_F(AutoRouterTest, DirectLegsWithoutAProgressDialog) {
  const struct {
    const char* what;
    bool useAutoroute, directOnly;
    geo::Position_t second;
  } cases[] = {
      {"one end off the routable maps", true, false, geo::Position_t(0, 0)},
      {"directOnly", true, true, InMap(0, 1)},
      {"UseAutoroute off", false, false, InMap(0, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both counters are shared by the cases and are reset, so that one case cannot hide or cause a
    // failure in the next.
    m_calculator.calls.clear();
    m_threading.runs = 0;
    vdb::Route_t route = Route({InMap(0, 0), c.second});
    const vdb::RoutePreferences_t prefs = Preferences(c.useAutoroute);
    Router(route, prefs, c.directOnly).RouteAllLegs();
    EXPECT_EQ(m_threading.runs, 0);
    EXPECT_TRUE(m_calculator.calls.empty());
    ASSERT_EQ(route.points.size(), 2u);
    EXPECT_EQ(route.points[0].path.type, vdb::Path_t::kDirect);
    // The leg has a usable shape, not just a type: its line ends at the second waypoint.
    EXPECT_EQ(route.points[0].path.polyline.GetPoints().back(), c.second);
  }
}

// Routing again with directOnly is more than a calculation left out. The points of the earlier run
// have to go, taking the route from nine points back to three.
TEST_F(AutoRouterTest, TheRangeOfADirectOnlyRouterLosesItsGeneratedPoints) {
  vdb::Route_t route = Route({InMap(0, 0), InMap(0, 1), InMap(1, 1)});
  Router(route, m_preferences).RouteAllLegs();
  ASSERT_GT(GeneratedCount(route), 0u);
  Router(route, m_preferences, true).RouteAllLegs();
  EXPECT_EQ(GeneratedCount(route), 0u);
  EXPECT_EQ(route.points.size(), 3u);
}

TEST_F(AutoRouterTest, EngineDefaultsRouteWithUseAutorouteOffAndNoStoredAvoidance) {
  vdb::RoutePreferences_t prefs = Preferences(false);
  // The avoidance names the product under test, so it would apply if the stored preferences were
  // read. The second half of the test shows that it does.
  prefs.GetAvoidances().Add(L"road", mapkit::kDenseProductKey, {}, {}, geo::Polyline_t(), {{81000001, 5, 1, 2}});
  prefs.SetRoadsPref(2);
  vdb::Route_t route = Route({InMap(0, 0), InMap(0, 1)});
  // The last argument asks for the engine's defaults: the leg is calculated although the
  // preferences switch routing off, and neither the avoidance nor the roads preference reaches the
  // record.
  Router(route, prefs, false, {}, true).RouteAllLegs();
  ASSERT_EQ(m_calculator.calls.size(), 1u);
  const MDB_route_params& p = m_calculator.calls[0].parameters;
  EXPECT_EQ(m_calculator.calls[0].avoidedRoads, 0);
  EXPECT_EQ(p.class_weights[0], 0x80);
  // The defaults allow 48 maps, where a record made from the fixture's preferences allows 255.
  EXPECT_EQ(p.max_maps, 48);
  // The same preferences with UseAutoroute on take the avoidance.
  prefs.SetUseAutoroute(true);
  m_calculator.calls.clear();
  // Routes the same route again; its earlier generated points are replaced and its one leg gives
  // one call.
  Router(route, prefs).RouteAllLegs();
  ASSERT_EQ(m_calculator.calls.size(), 1u);
  EXPECT_EQ(m_calculator.calls[0].avoidedRoads, 1);
  EXPECT_EQ(m_calculator.calls[0].parameters.class_weights[0], 0xFE);
}

TEST_F(AutoRouterTest, GeneratedPointsCarryTheirKeyTypeClassByteAndShortNamesContinuingTheDocumentsNumbering) {
  // Four nodes, two of them between the ends, to show that the first and last point get another
  // key type than those in the middle.
  m_calculator.maneuvers = {22, 2, 6, 23};
  vdb::WaypointId_t taken{vdb::Name_t(L"")};
  // Takes the first free name of at most six characters, 001, so the generated points have to
  // start at 002.
  m_db.AssignNewWaypointName(6, taken);  // 001: the document's numbering moves on
  m_db.InsertWaypoint(taken, vdb::Waypoint_t(InMap(1, 1)));
  vdb::Route_t route = Route({InMap(0, 0), InMap(0, 1)});
  Router(route, m_preferences).RouteAllLegs();
  ASSERT_EQ(route.points.size(), 2u + 4u);
  const struct {
    std::int32_t type;
    std::uint8_t classByte;
  } expected[] = {{12, 0x21}, {10, 0x1F}, {10, 0x1F}, {12, 0x21}};
  for (std::size_t i = 0; i < 4; ++i) {
    // Index 0 is the via point A, so the generated points start at 1.
    const vdb::WaypointId_t& key = route.points[1 + i].key;
    SCOPED_TRACE(i);
    EXPECT_EQ(key.type, expected[i].type);
    // Checked fatally because reading the front of an empty subclass is undefined.
    ASSERT_FALSE(key.subclass.empty());
    EXPECT_EQ(key.subclass.front(), expected[i].classByte);
    EXPECT_LE(key.GetName().GetText().size(), 6u);
    EXPECT_NE(key.GetName().GetText(), L"001");
    const vdb::Waypoint_t* stored = m_db.FindWaypoint(key);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->symbol, 18);
    EXPECT_EQ(stored->displayMode, 0);
  }
  EXPECT_EQ(route.points[1].key.GetName().GetText(), L"002");
}

TEST_F(AutoRouterTest, ADocumentWaypointWithTheGeneratedKeyMakesThePointTakeANewName) {
  // The document already has what the temporary database will call 001.
  m_db.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"001")), vdb::Waypoint_t(InMap(1, 1)));
  // The waypoint named 001 was inserted directly, without asking the database for a new name, so
  // the clash appears when the leg's points are moved into the document.
  vdb::Route_t route = Route({InMap(0, 0), InMap(0, 1)});
  Router(route, m_preferences).RouteAllLegs();
  ASSERT_EQ(route.points.size(), 5u);
  EXPECT_NE(route.points[1].key.GetName().GetText(), L"001");
  EXPECT_TRUE(route.points[1].key.IsAutoRoutePoint());
  EXPECT_TRUE(m_db.HasWaypoint(route.points[1].key));
  // The document's own waypoint is untouched: a generated point stored over it would have brought
  // a maneuver along.
  EXPECT_FALSE(m_db.FindWaypoint(vdb::WaypointId_t(vdb::Name_t(L"001")))->maneuver.IsSet());
}

TEST_F(AutoRouterTest, AStartHeadingReachesTheEngineOnTheFirstLegOnly) {
  vdb::Route_t route = Route({InMap(0, 0), InMap(0, 1), InMap(1, 1)});
  Router(route, m_preferences, false, 90.0).RouteAllLegs();
  ASSERT_EQ(m_calculator.calls.size(), 2u);
  EXPECT_TRUE(m_calculator.calls[0].headingValid);
  // The engine counts headings in 256 parts of a turn: 90 / 360 * 256 = 64, which is due east.
  EXPECT_EQ(m_calculator.calls[0].heading, 64);
  EXPECT_EQ(m_calculator.calls[0].followDistance, 5);  // the hooks' extension
  EXPECT_FALSE(m_calculator.calls[1].headingValid);
  // The extension goes with the start heading, so the second leg gets none.
  EXPECT_EQ(m_calculator.calls[1].followDistance, 0);
  // The second leg starts with the course in which the first arrived
  // (eastward here: 64 in 1/256 turn), without the flag.
  EXPECT_EQ(m_calculator.calls[1].heading, 64);
}

TEST_F(AutoRouterTest, ACancelDuringTheThirdOfFiveLegsReachesTheCallerAndTheDocumentGetsNoGeneratedPoint) {
  vdb::Route_t route = Route({InMap(0, 0), InMap(0, 1), InMap(1, 1), InMap(1, 0), InMap(0, 0, 0.8, 0.8),
                              InMap(0, 1, 0.8, 0.2)});
  // Counted after the six via points are stored, so an extra waypoint would be a generated one
  // that slipped through.
  const std::size_t before = m_db.GetWaypoints().size();
  // Number 2 is the third call. By then two legs are complete, which is what makes the undoing
  // worth testing.
  m_calculator.cancelAtCall = 2;
  EXPECT_THROW(Router(route, m_preferences).RouteAllLegs(), art::RouteAborted_t);
  // The cancelled call is logged as well; the fourth and fifth legs are not started.
  EXPECT_EQ(m_calculator.calls.size(), 3u);
  EXPECT_EQ(m_db.GetWaypoints().size(), before);
  // The legs finished before the cancel are direct again: the route names
  // only waypoints the document has.
  EXPECT_EQ(GeneratedCount(route), 0u);
  // Stops one short of the end because the last point has no leg leaving it.
  for (std::size_t i = 0; i + 1 < route.points.size(); ++i) EXPECT_EQ(route.points[i].path.type, vdb::Path_t::kDirect);
  for (const vdb::RoutePoint_t& p : route.points) EXPECT_TRUE(m_db.HasWaypoint(p.key));
}

TEST_F(AutoRouterTest, AFailureGivesRouteFailedAndDirectLegs) {
  vdb::Route_t route = Route({InMap(0, 0), InMap(0, 1), InMap(1, 1)});
  const std::size_t before = m_db.GetWaypoints().size();
  // The second of two legs fails, so the points of the first, successful one must go as well.
  m_calculator.failAtCall = 1;
  EXPECT_THROW(Router(route, m_preferences).RouteAllLegs(), art::RouteFailed_t);
  EXPECT_EQ(m_db.GetWaypoints().size(), before);
  EXPECT_EQ(GeneratedCount(route), 0u);
}

TEST_F(AutoRouterTest, FindRoutableMapNamesTheDetailMapThatHoldsThePosition) {
  EXPECT_EQ(art::AutoRouter_t::FindRoutableMap(InMap(0, 0), m_factory).Get(), mapkit::kDenseFirstDetailId);
  // Map ids run along the rows of a grid two maps wide, so row 1, column 1 is 1 * 2 + 1 = 3 after
  // the first.
  EXPECT_EQ(art::AutoRouter_t::FindRoutableMap(InMap(1, 1), m_factory).Get(), mapkit::kDenseFirstDetailId + 3);
  EXPECT_FALSE(art::AutoRouter_t::FindRoutableMap(geo::Position_t(0, 0), m_factory).IsSet());
}

// A map that says its coverage is its background areas is no answer where
// none of them lies, though the position is inside its bounds; where one
// lies it is, as a map without the flag is anywhere in its bounds.
TEST(FindRoutableMap, AMapWithCoverageAreasIsTheAnswerOnlyWhereOneOfThemLies) {
  // Switches to the product with coverage areas, so this test makes its own factory instead of
  // using the fixture, which selects the other product.
  ASSERT_EQ(mapkit::UseMachineStore(InstallCoverageOnce() / "machine.sqlite"), 0u);
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(mapkit::kDenseProductKey);
  factory.OpenBaseMap(InMap(0, 0), 24, L"");
  // The middle of the first map and, below, a place near its north-east corner: both are inside
  // its bounds, but no area covers them.
  EXPECT_FALSE(art::AutoRouter_t::FindRoutableMap(InMap(0, 0), factory).IsSet());
  EXPECT_FALSE(art::AutoRouter_t::FindRoutableMap(InMap(0, 0, 0.1, 0.9), factory).IsSet());
  EXPECT_EQ(art::AutoRouter_t::FindRoutableMap(InMap(0, 1), factory).Get(), mapkit::kDenseFirstDetailId + 1);
  EXPECT_EQ(art::AutoRouter_t::FindRoutableMap(InMap(1, 1), factory).Get(), mapkit::kDenseFirstDetailId + 3);
}

// ---- The route commands ----

class RouteCommandsTest : public AutoRouterTest {
 protected:
  // Puts the route into the document under the fixed name Trip and ends the transaction, so the
  // command under test starts from a stored route. One route per test, as the key does not vary.
  vdb::RouteId_t Store(vdb::Route_t route) {
    vdb::RouteId_t key{vdb::Name_t(L"Trip")};
    m_db.InsertRoute(key, route);
    m_db.EndTransaction();
    return key;
  }
  // Stands in for the message box: notes the text and gives the answer set beforehand. It is
  // static because the hook takes a plain function.
  static int Answer(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned) {
    s_asked.push_back(text);
    return s_answer;
  }
  void TearDown() override {
    // Runs after each test of this fixture, also those that set no function, so that an answer
    // cannot leak into another test.
    win::SetMessageBoxFunction(nullptr);
    AutoRouterTest::TearDown();
  }
  // Static members outlive a test, so a test that looks at the questions clears this list first.
  static inline std::vector<std::wstring> s_asked;
  static inline int s_answer = win::kIdNo;
};

TEST_F(RouteCommandsTest, DuplicatingTwiceGivesThreeDistinctKeysWithTheSamePoints) {
  const vdb::RouteId_t key = Store(Route({InMap(0, 0), InMap(0, 1)}));
  art::DuplicateRoute(key, m_db);
  art::DuplicateRoute(key, m_db);
  ASSERT_EQ(m_db.GetRoutes().size(), 3u);
  std::vector<std::wstring> names;
  for (const auto& [k, r] : m_db.GetRoutes()) {
    names.push_back(k.GetName().GetText());
    // The original is among the three and is compared with itself; the other two are the copies.
    EXPECT_TRUE(r.IsEquivalent(*m_db.FindRoute(key)));
  }
  EXPECT_NE(names[0], names[1]);
  EXPECT_NE(names[1], names[2]);
  EXPECT_NE(names[0], names[2]);
  // A key the document does not hold is an error of the caller and ends in an assertion, not in an
  // empty route.
  EXPECT_THROW(art::DuplicateRoute(vdb::RouteId_t(vdb::Name_t(L"None")), m_db), glo::Assert_t);
}

TEST_F(RouteCommandsTest, InvertingAOneWayRouteOnAProductWithoutRoutingAnsweredNoChangesNothing) {
  vdb::Route_t route = Route({InMap(0, 0), InMap(0, 1), InMap(1, 1)});
  Router(route, m_preferences).RouteAllLegs();
  const vdb::RouteId_t key = Store(route);
  // A copy, not a reference into the database: the comparison below needs the route as it was
  // before the command.
  const vdb::Route_t stored = *m_db.FindRoute(key);

  // From here the machine store is that of the product without routing, and a factory made after
  // the switch works on it. The fixture's own factory was set up for the routable one.
  UseProduct(false);
  mpl::MapFactory_t plain = mpl::MapFactory_t::CreatePrivate();
  plain.SetProduct(mapkit::kDenseProductKey);
  plain.OpenBaseMap(InMap(0, 0), 24, L"");
  s_asked.clear();
  s_answer = win::kIdNo;
  win::SetMessageBoxFunction(&Answer);
  const vdb::Route_t result = art::InvertRoute(m_threading, m_hooks, &plain, key, m_db, true, false);
  ASSERT_EQ(s_asked.size(), 1u);
  // The question has to name the reason, since turning the route round could lead it the wrong way
  // along such roads.
  EXPECT_NE(s_asked[0].find(L"one-way roads"), std::wstring::npos);
  // After the answer No, both the stored route and the returned one equal the copy taken before.
  EXPECT_TRUE(*m_db.FindRoute(key) == stored);
  EXPECT_TRUE(result == stored);
  UseProduct(true);
}

TEST_F(RouteCommandsTest, InvertingOnAProductWithRoutingAsksNothingAndCalculatesTheNewDirection) {
  vdb::Route_t route = Route({InMap(0, 0), InMap(0, 1)});
  Router(route, m_preferences).RouteAllLegs();
  const vdb::RouteId_t key = Store(route);
  s_asked.clear();
  // Installed although no question is expected, so that one asked by mistake would be noted
  // instead of opening a real box.
  win::SetMessageBoxFunction(&Answer);
  m_calculator.calls.clear();
  const vdb::Route_t result = art::InvertRoute(m_threading, m_hooks, &m_factory, key, m_db, true, false);
  EXPECT_TRUE(s_asked.empty());
  ASSERT_EQ(m_calculator.calls.size(), 1u);
  // The new direction is calculated afresh from the old goal; the points of the old direction are
  // not just reversed.
  EXPECT_EQ(m_calculator.calls[0].start, InMap(0, 1));
  EXPECT_EQ(result.points.front().key.GetName().GetText(), L"B");
  EXPECT_EQ(m_db.FindRoute(key)->points.front().key.GetName().GetText(), L"B");
}

TEST_F(RouteCommandsTest, ACancelledRecalculationLeavesTheStoredRoute) {
  const vdb::RouteId_t key = Store(Route({InMap(0, 0), InMap(0, 1), InMap(1, 1)}));
  const vdb::Route_t stored = *m_db.FindRoute(key);
  // The stored route is still direct. The cancel comes during the second leg, when the first one
  // already has its points.
  m_calculator.cancelAtCall = 1;
  EXPECT_THROW(art::RecalculateRoute(m_threading, m_hooks, &m_factory, key, m_db, false), art::RouteAborted_t);
  EXPECT_TRUE(*m_db.FindRoute(key) == stored);
  // No call matches -1, so the second attempt runs to its end: three via points and two legs of
  // three points, nine in all.
  m_calculator.cancelAtCall = -1;
  const vdb::Route_t result = art::RecalculateRoute(m_threading, m_hooks, &m_factory, key, m_db, false);
  EXPECT_EQ(art::CountVias(result), 3u);
  EXPECT_EQ(result.points.size(), 3u + 6u);
  EXPECT_EQ(m_db.FindRoute(key)->points.size(), 9u);
}

// ---- Over the maps' own roads ----

class AutoRouterOverMapsTest : public testing::Test {
 protected:
  void SetUp() override {
    UseProduct(true);
    m_factory.SetProduct(mapkit::kDenseProductKey);
    m_factory.OpenBaseMap(InMap(0, 0), 24, L"");
  }
  vdb::WaypointId_t Add(const std::wstring& name, const geo::Position_t& at) {
    const vdb::WaypointId_t key{vdb::Name_t(name)};
    m_db.InsertWaypoint(key, vdb::Waypoint_t(at));
    return key;
  }
  TestThreading_t m_threading;
  Hooks_t m_hooks;
  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
  vdb::Database_t m_db{vdb::Name_t(L""), 32};
};

TEST_F(AutoRouterOverMapsTest, TheLegFollowsTheRoadsADirectCalculationWithTheSameRecordFinds) {
  // An eighth of a cell. Half a step is added along the row in the positions below, which keeps
  // both ends away from the nodes.
  const std::int32_t step = kCell / 8;
  // From a street of the western map to one of the eastern map, each
  // between two nodes.
  const geo::Position_t start(kNorth - 3 * step, kWest + 2 * step + step / 2);
  const geo::Position_t goal(kNorth - 5 * step, kWest + kCell + 4 * step + step / 2);
  vdb::Route_t route;
  route.points.emplace_back(Add(L"A", start));
  route.points.emplace_back(Add(L"B", goal));
  art::MakeDirectLegs(route, 0, 2, m_db);
  const vdb::RoutePreferences_t prefs = Preferences();
  // The leg crosses from one detail map into the next, so the router has to bring in both by
  // itself.
  art::AutoRouter_t(m_threading, prefs, &m_hooks, route, &m_factory, m_db).RouteAllLegs();
  EXPECT_EQ(m_threading.runs, 1);
  ASSERT_GT(route.points.size(), 4u);
  std::vector<std::int32_t> roads;
  for (std::size_t i = 1; i + 1 < route.points.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(route.points[i].key.IsAutoRoutePoint());
    EXPECT_TRUE(m_db.HasWaypoint(route.points[i].key));
    // The last generated point is left out because its path leads off the road to the via point B.
    // Paths that are not roads are skipped as well.
    if (i + 2 < route.points.size() && route.points[i].path.type == vdb::Path_t::kRoad)
      roads.push_back(route.points[i].path.linkId);
  }

  // The same leg straight through the route calculation.
  vdtest::ReadyRouteMaps_t maps;
  // The reference calculation gets its maps by hand: the basemap and the two detail maps that hold
  // the start and the goal.
  maps.Add(m_factory.GetBaseMap(), 1);
  mpl::Map_t details[2];
  for (int k = 0; k < 2; ++k) {
    m_factory.OpenNamedMap(details[k], mpl::ImageNameOf(mapkit::kDenseFirstDetailId + k), InMap(0, k), L"", 24);
    maps.Add(details[k], 0);
  }
  const art::RouteParameters_t record = art::MakeRouteParameters(prefs, mapkit::kDenseProductKey);
  // Built from the same preferences and product as the router's own record; a copy is what goes
  // into the calculation.
  const art::RouteParameters_t local = art::CopyRouteParameters(*record);
  mpl::AutoRoute_t direct;
  mpl::CalcRoute(direct, details[0], true, start.GetLatitude(), start.GetLongitude(), goal.GetLatitude(),
                 goal.GetLongitude(), local.get(), false, 0, &vdtest::ReadyRouteMaps_t::Enum, nullptr, nullptr, maps, nullptr,
                 &maps, 10000, nullptr, 0);
  ASSERT_FALSE(direct.IsEmpty());
  // Each node became one generated point, and the two via points come on top.
  EXPECT_EQ(route.points.size(), direct.GetNodes().size() + 2);
  std::vector<std::int32_t> directRoads;
  for (std::size_t i = 0; i + 1 < direct.GetNodes().size(); ++i) {
    const mpl::AbstNode_t& q = direct.GetNodes().at(i);
    // A node where the route leaves a map stands for no stretch of road, so it is skipped to match
    // the list taken from the route. The last node is outside the loop for the same reason as
    // above.
    if (q.GetManeuver().GetKind() != mpl::Maneuver_t::kLeaveMap)
      directRoads.push_back(static_cast<std::int32_t>(q.GetRoadNumber()));
  }
  EXPECT_EQ(roads, directRoads);
  EXPECT_EQ(route.startNodeId, direct.GetStartNode());
  EXPECT_EQ(route.stopNodeId, direct.GetGoalNode());
}

TEST_F(AutoRouterOverMapsTest, AnAreaAvoidanceAcrossTheRouteMovesItAndItsRemovalRestoresIt) {
  const std::int32_t step = kCell / 8;
  const geo::Position_t start(kNorth - 3 * step, kWest + 1 * step + step / 2);
  const geo::Position_t goal(kNorth - 3 * step, kWest + kCell + 6 * step + step / 2);
  // Makes a new route on each call but names the same two waypoints, which must be in the document
  // before the first call. The generated points of earlier runs stay there, so their routes can
  // still be looked up at the end.
  const auto calculate = [&](const vdb::RoutePreferences_t& prefs) {
    vdb::Route_t route;
    route.points.emplace_back(vdb::WaypointId_t(vdb::Name_t(L"A")));
    route.points.emplace_back(vdb::WaypointId_t(vdb::Name_t(L"B")));
    art::MakeDirectLegs(route, 0, 2, m_db);
    art::AutoRouter_t(m_threading, prefs, &m_hooks, route, &m_factory, m_db).RouteAllLegs();
    return route;
  };
  Add(L"A", start);
  Add(L"B", goal);
  vdb::RoutePreferences_t prefs = Preferences();
  const vdb::Route_t plain = calculate(prefs);
  ASSERT_GT(plain.points.size(), 4u);
  // A box over the middle of the route's road, away from both ends.
  const geo::Position_t middle = m_db.FindWaypoint(plain.points[plain.points.size() / 2].key)->position;
  // North, south, east, west. The box is half a step on each side, small enough to leave the
  // neighbouring parallel roads open for a detour.
  const geo::Box_t box(middle.GetLatitude() + step / 4, middle.GetLatitude() - step / 4,
                       middle.GetLongitude() + step / 4, middle.GetLongitude() - step / 4);
  prefs.GetAreaAvoidances().Add(L"works", box);
  const vdb::Route_t detour = calculate(prefs);
  ASSERT_GT(detour.points.size(), 4u);
  const auto positions = [&](const vdb::Route_t& route) {
    std::vector<geo::Position_t> at;
    for (const vdb::RoutePoint_t& p : route.points) at.push_back(m_db.FindWaypoint(p.key)->position);
    return at;
  };
  // Compared by position, since the generated points of two runs have different names even where
  // they coincide.
  EXPECT_NE(positions(detour), positions(plain));
  // The via points at both ends are left out; just the generated points have to keep clear of the
  // box.
  for (std::size_t i = 1; i + 1 < detour.points.size(); ++i)
    EXPECT_FALSE(box.ContainsPosition(m_db.FindWaypoint(detour.points[i].key)->position)) << i;
  prefs.GetAreaAvoidances().Clear();
  const vdb::Route_t again = calculate(prefs);
  ASSERT_EQ(again.points.size(), plain.points.size());
  for (std::size_t i = 0; i < again.points.size(); ++i) {
    EXPECT_EQ(m_db.FindWaypoint(again.points[i].key)->position, m_db.FindWaypoint(plain.points[i].key)->position) << i;
    // Equal positions alone could still hide another road between the same nodes, so the road of
    // each point is compared too.
    EXPECT_EQ(again.points[i].path.linkId, plain.points[i].path.linkId) << i;
  }
}

}  // namespace
