// The avoidances map window and its tools on a routable mapkit product, with
// a known view: what the pointer selects, which boxes the area tool makes
// and how it names them, and the avoider's roads, their ends, names and
// failures. The route calculation runs here under the dummy progress
// dialog; message boxes are recorded.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ART_RoutableProduct.h"
#include "ART_RouterTestSupport.h"
#include "art/ART_AvoidancesDatabase.h"
#include "art/ART_AvoidancesSelection.h"
#include "art/ART_RoadProductMap.h"
#include "art/ART_RouteSettings.h"
#include "artw/ART_AutoRouteBuilder.h"
#include "artw/ART_AvoidancesMapWindow.h"
#include "artw/ART_AvoidancesPointer.h"
#include "artw/ART_Avoider.h"
#include "geo/GEO_Box.h"
#include "glo/GLO_SmartPtr.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitDenseRoutes.h"
#include "mapw/MAP_ToolIntf.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_AutoRoute.h"
#include "mpl/MPL_MapReference.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Registry.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_RoutePreferences.h"
#include "vdb/records/VDB_Waypoint.h"
#include "win/WIN_Event.h"
#include "win/WIN_MessageBox.h"

namespace {

constexpr std::int32_t kCell = mapkit::kDenseCell;
constexpr std::int32_t kNorth = mapkit::kDenseNorth;
constexpr std::int32_t kWest = mapkit::kDenseWest;
constexpr std::int32_t kStep = arttest::kStreetStep;
constexpr int kClientWidth = 400, kClientHeight = 300;

// ---- The installed product ----

using arttest::StreetGrid;

// ---- The calculation and the messages ----

std::vector<std::wstring>* g_messages = nullptr;
int RecordMessage(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned) {
  if (g_messages != nullptr) g_messages->push_back(text);
  return win::kIdOk;
}

const std::wstring kNoRoad =
    L"An auto-route could not be created between these two points.  Only auto-routes can be used to create "
    L"avoidances.";

// ---- A route calculation of the test's own, for answers the maps never give ----

using arttest::FakeNode_t;

// The maneuvers of the fake route, spread from the start to the goal or
// all at the start.
struct FakeRoute_t {
  std::vector<std::uint8_t> maneuvers;
  bool allAtStart = false;
};
FakeRoute_t g_fakeRoute;

void FakeCalculation(mpl::AutoRoute_t& result, const mpl::Map_t& map, bool, std::int32_t startLat,
                     std::int32_t startLon, std::int32_t goalLat, std::int32_t goalLon, MDB_route_params*, bool,
                     std::uint8_t, MDB_route_enum_maps_fn, MDB_route_map_lookup_fn, int (*)(void*, int, struct MDB_jcv_ctx*),
                     const mpl::RouteMapSet_t&, MDB_route_progress_fn, void*, std::uint32_t,
                     const MDB_nearest_line_type*, std::uint32_t) {
  auto impl = std::make_unique<mpl::AutoRouteImpl_t>();
  impl->totalLength = 1000;
  const std::size_t n = g_fakeRoute.maneuvers.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double f = g_fakeRoute.allAtStart || n == 1 ? 0.0 : double(i) / double(n - 1);
    const geo::Position_t at(startLat + std::int32_t(f * (goalLat - startLat)), startLon + std::int32_t(f * (goalLon - startLon)));
    impl->nodes.push_back(std::make_unique<FakeNode_t>(at, g_fakeRoute.maneuvers[i], map.GetMapId(), std::uint32_t(i + 1)));
  }
  result = mpl::AutoRoute_t(std::move(impl));
}

// Puts the fake calculation in place while it lives.
class FakeCalculationScope_t {
 public:
  explicit FakeCalculationScope_t(const FakeRoute_t& route)
      : m_calculation(art::SetRouteCalculation(&FakeCalculation)),
        m_roads(art::SetRouteRoadDataMaker([](mpl::MapReference_t&) { return std::unique_ptr<mpl::RouteRoadData_t>(); })) {
    g_fakeRoute = route;
  }
  ~FakeCalculationScope_t() {
    art::SetRouteCalculation(m_calculation);
    art::SetRouteRoadDataMaker(m_roads);
  }

 private:
  art::RouteCalculation_t m_calculation;
  art::LegMapSet_t::RoadDataMaker_t m_roads;
};

// The maps' roads carry no names: this window names a road after the
// latitude of the place asked about.
class NamingWindow_t : public art::AvoidancesMapWindow_t {
 public:
  using art::AvoidancesMapWindow_t::AvoidancesMapWindow_t;
  glo::Optional_t<std::wstring> GetRoadName(const geo::Position_t& position) override {
    ++roadNameCalls;
    if (!namesRoads) return art::AvoidancesMapWindow_t::GetRoadName(position);
    return std::wstring(L"Row ") + std::to_wstring((kNorth - position.GetLatitude()) / kStep);
  }
  bool namesRoads = true;
  int roadNameCalls = 0;
};

class AvoidancesMap : public testing::Test {
 protected:
  void SetUp() override {
    EXPECT_EQ(arttest::KeepRoutableStore(), 0u);
    m_previousMessages = g_messages;
    g_messages = &m_messages;
    win::SetMessageBoxFunction(&RecordMessage);
    m_frame = new wxFrame(nullptr, wxID_ANY, "avoidances");
    m_window = new NamingWindow_t(m_frame, m_database, m_roadProducts, m_selection);
    m_frame->Show();
    m_frame->SetClientSize(kClientWidth, kClientHeight);
    m_window->SetSize(0, 0, kClientWidth, kClientHeight);
    Pump();
    m_window->SetTaskThreading(&m_threading);
    m_window->SetProduct(tdb::ProductDir_t::Instance().Find(mapkit::kDenseProductKey), L"", L"");
    m_productId = m_window->GetShownProductId();
    ASSERT_NE(m_productId, 0u);
    // Streets 4 pixels apart... the view of the first detail map's north
    // west quarter and the margin west of it.
    View(StreetGrid(3, 1), double(kStep) / 40.0);
  }
  void TearDown() override {
    win::SetMessageBoxFunction(nullptr);
    g_messages = m_previousMessages;
    if (m_frame != nullptr) m_frame->Destroy();
    m_frame = nullptr;
    m_window = nullptr;
    Pump();
  }
  static void Pump() {
    for (int i = 0; i < 10; ++i) {
      wxTheApp->Yield(true);
      wxMilliSleep(2);
    }
  }
  void View(const geo::Position_t& centre, double scale) {
    map::ProjectorView_t view;
    view.centre = centre;
    view.scale = scale;
    m_window->GetScale().SetView(view);
    // The detail maps are found where the window has drawn them.
    m_window->Refresh(false);
    m_window->Update();
    Pump();
  }
  gdi::Point_t At(const geo::Position_t& position) const { return m_window->GetProjector().MapToScreen(position); }
  void Press(const gdi::Point_t& p) { m_window->HandleLButtonDown(map::kMouseKeyLeft, p); }
  void Release(const gdi::Point_t& p) { m_window->HandleLButtonUp(0, p); }
  void Drag(const gdi::Point_t& from, const gdi::Point_t& to) {
    Press(from);
    m_window->HandleMouseMove(map::kMouseKeyLeft, gdi::Point_t((from.x + to.x) / 2, (from.y + to.y) / 2));
    m_window->HandleMouseMove(map::kMouseKeyLeft, to);
    Release(to);
  }
  void Click(const gdi::Point_t& p) {
    m_window->HandleMouseMove(0, p);
    Press(p);
    Release(p);
  }
  // A road avoidance of the product along the street row, from one column
  // to another, as the avoider leaves one: its legs' lines included.
  vdb::RouteId_t Road(const std::wstring& name, double row, double from, double to, std::uint32_t product) {
    const vdb::WaypointId_t a(vdb::Name_t(name + L" start")), b(vdb::Name_t(name + L" stop"));
    m_database.InsertWaypoint(a, vdb::Waypoint_t(StreetGrid(row, from)));
    m_database.InsertWaypoint(b, vdb::Waypoint_t(StreetGrid(row, to)));
    vdb::Route_t route;
    route.points.emplace_back(a);
    route.points.emplace_back(b);
    geo::Polyline_t line;
    line.Append(StreetGrid(row, from));
    line.Append(StreetGrid(row, to));
    route.points[0].path.SetPolyline(line);
    vdb::RouteId_t key{vdb::Name_t(name)};
    m_database.InsertRoute(key, route);
    m_database.EndTransaction();
    m_roadProducts[key] = product;
    return key;
  }
  void Area(std::wstring name, const geo::Box_t& box) {
    m_database.InsertAreaAvoidance(name, box);
    m_database.NotifyAreaAvoidancesChanged();
  }
  std::wstring SelectedRoad() const {
    return m_selection.GetRoad().IsSet() ? m_selection.GetRoad().Get().GetName().GetText() : L"";
  }
  std::wstring SelectedArea() const { return m_selection.GetArea().IsSet() ? m_selection.GetArea().Get() : L""; }
  std::vector<std::wstring> AreaNames() const {
    std::vector<std::wstring> names;
    for (const auto& [name, box] : m_database.GetAreaAvoidances()) names.push_back(name);
    return names;
  }
  const vdb::Waypoint_t& WaypointOf(const vdb::WaypointId_t& key) const { return *m_database.FindWaypoint(key); }

  art::AvoidancesDatabase_t m_database{vdb::Name_t(L"AV"), 10};
  art::AvoidancesSelection_t m_selection{m_database};
  art::RoadProductMap_t m_roadProducts;
  arttest::TestThreading_t m_threading;
  std::vector<std::wstring> m_messages;
  std::vector<std::wstring>* m_previousMessages = nullptr;
  wxFrame* m_frame = nullptr;
  NamingWindow_t* m_window = nullptr;
  std::uint32_t m_productId = 0;
};

// ---- The pointer ----

TEST_F(AvoidancesMap, APointerClickWithoutMovementChangesNothing) {
  Road(L"north", 2, 0.5, 2.5, m_productId);
  Area(L"Works", geo::Box_t::FromCorners(StreetGrid(4, 0.2), StreetGrid(5, 0.8)));
  m_selection.SelectAreaAvoidance(L"Works", art::kSelectionFromList);
  ASSERT_TRUE(m_window->IsPointerCurrent());
  Click(At(StreetGrid(2, 1.5)));  // on the road
  EXPECT_EQ(SelectedArea(), L"Works");
  EXPECT_EQ(SelectedRoad(), L"");
}

TEST_F(AvoidancesMap, AShortDragSelectsWhatLiesUnderTheReleasePoint) {
  Road(L"north", 2, 0.5, 2.5, m_productId);
  Area(L"Works", geo::Box_t::FromCorners(StreetGrid(4, 0.2), StreetGrid(5, 0.8)));
  const gdi::Point_t road = At(StreetGrid(2, 1.5));
  Drag(gdi::Point_t(road.x - 4, road.y - 4), road);
  EXPECT_EQ(SelectedRoad(), L"north");
  const gdi::Point_t area = At(StreetGrid(4.5, 0.5));
  Drag(gdi::Point_t(area.x + 3, area.y + 5), area);
  EXPECT_EQ(SelectedArea(), L"Works");
  // A short drag that ends on nothing leaves nothing selected.
  const gdi::Point_t empty = At(StreetGrid(6.5, 3.5));
  Drag(gdi::Point_t(empty.x - 3, empty.y + 2), empty);
  EXPECT_EQ(SelectedArea(), L"");
  EXPECT_EQ(SelectedRoad(), L"");
}

TEST_F(AvoidancesMap, ABoxOverARoadAndAnAreaSelectsTheRoad) {
  Area(L"Works", geo::Box_t::FromCorners(StreetGrid(1.5, 1), StreetGrid(2.5, 2)));
  Road(L"north", 2, 0.5, 2.5, m_productId);
  Drag(At(StreetGrid(1, 0.8)), At(StreetGrid(3, 2.2)));
  EXPECT_EQ(SelectedRoad(), L"north");
}

TEST_F(AvoidancesMap, ARoadOfAnotherProductCannotBeSelected) {
  Road(L"other", 2, 0.5, 2.5, m_productId + 1);
  Drag(At(StreetGrid(1, 0.8)), At(StreetGrid(3, 2.2)));
  EXPECT_EQ(SelectedRoad(), L"");
  const gdi::Point_t road = At(StreetGrid(2, 1.5));
  Drag(gdi::Point_t(road.x - 4, road.y - 4), road);
  EXPECT_EQ(SelectedRoad(), L"");
}

// ---- Products ----

TEST_F(AvoidancesMap, AProductIsShownAtItsStoredViewAndTheRegistryStaysAsItWas) {
  tdb::Registry_t& registry = tdb::Registry_t::Instance();
  const double scale = double(kStep) / 20.0;
  registry.SaveView(mapkit::kDenseProductKey, StreetGrid(5, 5), scale, 0.0);
  constexpr std::uint32_t kOtherProduct = 0x00990001;
  registry.SetMRUProduct(kOtherProduct);
  auto* second = new NamingWindow_t(m_frame, m_database, m_roadProducts, m_selection, wxID_ANY);
  second->SetSize(0, 0, kClientWidth, kClientHeight);
  Pump();
  second->SetProduct(tdb::ProductDir_t::Instance().Find(mapkit::kDenseProductKey), L"", L"");
  const geo::Position_t centre = second->GetProjector().GetCenter();
  EXPECT_NEAR(centre.GetLatitude(), StreetGrid(5, 5).GetLatitude(), 2 * scale);
  EXPECT_NEAR(centre.GetLongitude(), StreetGrid(5, 5).GetLongitude(), 2 * scale);
  EXPECT_EQ(registry.GetMRUProduct().Get(), kOtherProduct);
  // Another view, and the window goes: the stored view is the one before.
  map::ProjectorView_t view;
  view.centre = StreetGrid(1, 1);
  view.scale = scale * 2;
  second->GetScale().SetView(view);
  second->Destroy();
  Pump();
  ASSERT_TRUE(registry.GetView(mapkit::kDenseProductKey).IsSet());
  EXPECT_EQ(registry.GetView(mapkit::kDenseProductKey).Get().centre, StreetGrid(5, 5));
  EXPECT_EQ(registry.GetMRUProduct().Get(), kOtherProduct);
}

// ---- The area tool, near the north pole where no map lies ----

class AreaTool : public AvoidancesMap {
 protected:
  void SetUp() override {
    AvoidancesMap::SetUp();
    // The pole 100 pixels above the centre: the rows above it are no map.
    View(geo::Position_t(geo::kMaxLatitude - 100 * 4000, 0), 4000.0);
    m_window->SelectAreaTool();
    ASSERT_TRUE(m_window->IsAreaToolCurrent());
    m_pole = At(geo::Position_t(geo::kMaxLatitude, 0)).y;
    ASSERT_GT(m_pole, 20.0f);
  }
  float m_pole = 0;
};

TEST_F(AreaTool, ABoxOfTenPixelsOneWayIsNoAreaElevenByElevenIs) {
  Drag(gdi::Point_t(100, 150), gdi::Point_t(110, 190));
  Drag(gdi::Point_t(100, 150), gdi::Point_t(140, 160));
  EXPECT_TRUE(AreaNames().empty());
  Drag(gdi::Point_t(100, 150), gdi::Point_t(111, 161));
  ASSERT_EQ(AreaNames(), std::vector<std::wstring>{L"Area"});
  // The box as drawn, and the pointer current again with the area selected.
  const geo::Box_t& box = m_database.GetAreaAvoidances().begin()->second;
  EXPECT_NEAR(At(box.GetNorthEast()).x, 111, 1.0);
  EXPECT_NEAR(At(box.GetSouthWest()).y, 161, 1.0);
  EXPECT_TRUE(m_window->IsPointerCurrent());
  EXPECT_EQ(SelectedArea(), L"Area");
}

TEST_F(AreaTool, ABoxPartlyOutsideTheMapIsCutToIt) {
  // 40 pixels high, 8 of them on the map: too low once cut.
  const float top = m_pole - 32;
  Drag(gdi::Point_t(100, top), gdi::Point_t(160, top + 40));
  EXPECT_TRUE(AreaNames().empty());
  // 40 pixels high, 20 on the map.
  Drag(gdi::Point_t(100, m_pole - 20), gdi::Point_t(160, m_pole + 20));
  ASSERT_EQ(AreaNames().size(), 1u);
  const geo::Box_t& box = m_database.GetAreaAvoidances().begin()->second;
  EXPECT_EQ(box.GetNorth(), geo::kMaxLatitude);
  EXPECT_NEAR(At(box.GetSouthWest()).y, m_pole + 20, 1.0);
}

TEST_F(AreaTool, AreasWhereNoMapAreaLiesAreNamedAreaArea0Area1) {
  for (int i = 0; i < 3; ++i) {
    m_window->SelectAreaTool();
    Drag(gdi::Point_t(50 + 60 * i, 150), gdi::Point_t(90 + 60 * i, 190));
  }
  EXPECT_EQ(AreaNames(), (std::vector<std::wstring>{L"Area", L"Area 0", L"Area 1"}));
  EXPECT_EQ(SelectedArea(), L"Area 1");
}

// ---- The avoider ----

// A leg for the oracle below: the avoidance between two places.
struct OracleCase_t {
  const char* what;
  geo::Position_t from, to;
};

class AvoiderTool : public AvoidancesMap {
 protected:
  // Each case's avoidance follows the grid lines of a plain Dijkstra's
  // quickest way over the maps' roads.
  void ExpectTheQuickestWays(const std::vector<OracleCase_t>& cases);
  void SetUp() override {
    AvoidancesMap::SetUp();
    // Both detail maps of the first row and the margin west of them, 15
    // pixels between two streets.
    View(StreetGrid(4, 7), double(kStep) / 15.0);
    m_window->BeginAddRoad();
    ASSERT_TRUE(m_window->IsAddingRoad());
  }
  art::Avoider_t& Avoider() { return m_window->GetAvoider(); }
  // The road avoidance made by two clicks, or nothing.
  const vdb::Route_t* Draw(const geo::Position_t& from, const geo::Position_t& to) {
    Click(At(from));
    Click(At(to));
    return m_database.FindRoute(Avoider().GetRouteKey());
  }
  std::vector<std::int32_t> Links(const vdb::Route_t& route) const {
    std::vector<std::int32_t> links;
    for (const vdb::RoutePoint_t& p : route.points) {
      if (p.path.type == vdb::Path_t::kRoad) links.push_back(p.path.linkId);
    }
    return links;
  }
};

TEST_F(AvoiderTool, AFinishedAvoidanceRunsFromTheFirstToTheLastCalculatedPointAndKeepsItsName) {
  EXPECT_EQ(m_window->GetMapFactory().GetProduct(), mapkit::kDenseProductKey);
  EXPECT_TRUE(m_window->GetMapFactory().GetBaseMap().IsOpen());
  const vdb::Route_t* route = Draw(StreetGrid(3, 2.5), StreetGrid(3, 12.5));
  EXPECT_TRUE(m_messages.empty());
  EXPECT_EQ(m_threading.runs, 1);
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(Avoider().GetEditing(), art::Avoider_t::kIdle);
  EXPECT_FALSE(Avoider().HasRubberBand());
  ASSERT_GE(route->points.size(), 4u);
  const std::size_t n = route->points.size();
  EXPECT_FALSE(route->points.front().key.IsAutoRoutePoint());
  EXPECT_FALSE(route->points.back().key.IsAutoRoutePoint());
  EXPECT_EQ(WaypointOf(route->points[0].key).position, WaypointOf(route->points[1].key).position);
  EXPECT_EQ(WaypointOf(route->points[n - 1].key).position, WaypointOf(route->points[n - 2].key).position);
  EXPECT_TRUE(route->points[0].path.polyline.GetPoints().empty());
  EXPECT_TRUE(route->points[n - 2].path.polyline.GetPoints().empty());
  // On the street of row 3.
  EXPECT_EQ(WaypointOf(route->points[0].key).position.GetLatitude(), StreetGrid(3, 0).GetLatitude());
  EXPECT_EQ(WaypointOf(route->points[n - 1].key).position.GetLatitude(), StreetGrid(3, 0).GetLatitude());
  // Named after the roads at both ends, fixed and selected.
  EXPECT_EQ(route->points.front().key.GetName().GetText(), L"Row 3");
  const vdb::RouteId_t key = Avoider().GetRouteKey();
  EXPECT_FALSE(key.IsAutomaticName());
  EXPECT_EQ(key.GetName().GetText(), L"Row 3 to " + route->points.back().key.GetName().GetText());
  EXPECT_EQ(SelectedRoad(), key.GetName().GetText());
  EXPECT_EQ(m_database.GetRoutes().size(), 1u);
  // A later rename of its end leaves the avoidance's name.
  const vdb::WaypointId_t first = route->points.front().key;
  m_database.ChangeWaypointKey(first, vdb::WaypointId_t(vdb::Name_t(L"Elsewhere")));
  m_database.EndTransaction();
  ASSERT_EQ(m_database.GetRoutes().size(), 1u);
  EXPECT_EQ(m_database.GetRoutes().begin()->first.GetName().GetText(), key.GetName().GetText());
}

TEST_F(AvoiderTool, EndsWithoutARoadNameNearbyKeepTheirNames) {
  // The maps' own search: their roads carry no names.
  m_window->namesRoads = false;
  const vdb::Route_t* route = Draw(StreetGrid(3, 2.5), StreetGrid(3, 12.5));
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(m_window->roadNameCalls, 2);
  const std::wstring first = route->points.front().key.GetName().GetText();
  EXPECT_EQ(first.rfind(L"AV", 0), 0u) << first;
  EXPECT_EQ(Avoider().GetRouteKey().GetName().GetText(), first + L" to " + route->points.back().key.GetName().GetText());
}

TEST_F(AvoiderTool, AFirstClickOffTheMapDoesNothing) {
  View(geo::Position_t(geo::kMaxLatitude - 100 * 4000, 0), 4000.0);
  m_window->BeginAddRoad();
  const float pole = At(geo::Position_t(geo::kMaxLatitude, 0)).y;
  Click(gdi::Point_t(200, pole - 30));
  EXPECT_TRUE(m_database.GetRoutes().empty());
  EXPECT_TRUE(m_database.GetWaypoints().empty());
  EXPECT_EQ(Avoider().GetEditing(), art::Avoider_t::kIdle);
}

TEST_F(AvoiderTool, ASecondClickWithoutARoadErasesTheFirstPointAndSaysSo) {
  struct Case_t {
    const char* what;
    FakeRoute_t route;  // none: the maps' own calculation
    geo::Position_t from, to;
  } cases[] = {
      {"a direct line: no road start or end", {{2, 2, 2}}, StreetGrid(3, 2.5), StreetGrid(3, 12.5)},
      {"a road start without its end", {{22, 2, 2}}, StreetGrid(3, 2.5), StreetGrid(3, 12.5)},
      {"road start and end at one place", {{22, 2, 23}, true}, StreetGrid(3, 2.5), StreetGrid(3, 12.5)},
      // The maps' own calculation: from west of the detail maps, where no
      // map routes, and both ends on one place of a street.
      {"no routable map", {}, geo::Position_t(StreetGrid(3, 0).GetLatitude(), kWest - 3 * kStep), StreetGrid(3, 2.5)},
      {"one place of the road", {}, StreetGrid(2.7, 2.5), StreetGrid(3.3, 2.5)},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    m_messages.clear();
    std::unique_ptr<FakeCalculationScope_t> fake;
    if (!c.route.maneuvers.empty()) fake = std::make_unique<FakeCalculationScope_t>(c.route);
    EXPECT_EQ(Draw(c.from, c.to), nullptr);
    EXPECT_EQ(m_messages, std::vector<std::wstring>{kNoRoad});
    EXPECT_TRUE(m_database.GetRoutes().empty());
    EXPECT_EQ(Avoider().GetEditing(), art::Avoider_t::kIdle);
    EXPECT_FALSE(Avoider().HasRubberBand());
  }
}

TEST_F(AvoiderTool, ARightClickAfterTheFirstClickRemovesTheOnePointRoute) {
  Click(At(StreetGrid(3, 2.5)));
  ASSERT_EQ(m_database.GetRoutes().size(), 1u);
  EXPECT_TRUE(Avoider().HasRubberBand());
  m_window->HandleRButtonDown(map::kMouseKeyRight, At(StreetGrid(3, 4)));
  m_window->HandleRButtonUp(0, At(StreetGrid(3, 4)));
  EXPECT_TRUE(m_database.GetRoutes().empty());
  EXPECT_EQ(Avoider().GetEditing(), art::Avoider_t::kIdle);
  EXPECT_FALSE(Avoider().HasRubberBand());
}

TEST_F(AvoiderTool, CancellingTheToolAfterTheFirstClickRemovesItsRouteAndMakesThePointerCurrent) {
  Click(At(StreetGrid(3, 2.5)));
  ASSERT_EQ(m_database.GetRoutes().size(), 1u);
  EXPECT_TRUE(m_window->CancelTool());
  EXPECT_TRUE(m_database.GetRoutes().empty());
  EXPECT_TRUE(m_window->IsPointerCurrent());
  // With the pointer current the key is the dialog's.
  EXPECT_FALSE(m_window->CancelTool());
  m_window->SelectAreaTool();
  EXPECT_TRUE(m_window->CancelTool());
  EXPECT_TRUE(m_window->IsPointerCurrent());
}

TEST_F(AvoiderTool, AfterDeactivationTheRubberBandComesBackFromTheAnchor) {
  Click(At(StreetGrid(3, 2.5)));
  const geo::Position_t anchor = Avoider().GetAnchor();
  m_window->SelectPointerTool();
  EXPECT_FALSE(Avoider().HasRubberBand());
  EXPECT_EQ(m_database.GetRoutes().size(), 1u);
  m_window->SelectAvoider();
  EXPECT_TRUE(Avoider().HasRubberBand());
  EXPECT_EQ(Avoider().GetAnchor(), anchor);
  Click(At(StreetGrid(3, 12.5)));
  ASSERT_EQ(m_database.GetRoutes().size(), 1u);
  EXPECT_GE(m_database.GetRoutes().begin()->second.points.size(), 4u);
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(AvoiderTool, TheRoadIsTheSameWithoutAutoroutingAndWithOtherAvoidancesStored) {
  const vdb::Route_t* plain = Draw(StreetGrid(3, 2.5), StreetGrid(3, 12.5));
  ASSERT_NE(plain, nullptr);
  const std::vector<std::int32_t> links = Links(*plain);
  ASSERT_FALSE(links.empty());
  m_database.EraseRoute(Avoider().GetRouteKey());
  m_database.EndTransaction();

  vdb::RoutePreferencesIntf_t& stored = art::RouteSettings_t::Instance().GetRoutePreferences();
  const bool autoroute = stored.GetUseAutoroute();
  stored.SetUseAutoroute(false);
  stored.GetAreaAvoidances().Add(L"on the road", geo::Box_t::FromCorners(StreetGrid(2.5, 5.5), StreetGrid(3.5, 6.5)));
  m_window->BeginAddRoad();
  const vdb::Route_t* again = Draw(StreetGrid(3, 2.5), StreetGrid(3, 12.5));
  stored.SetUseAutoroute(autoroute);
  stored.GetAreaAvoidances().Clear();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Links(*again), links);
}

TEST_F(AvoiderTool, AMovedEndThatGivesNoRoadLeavesTheAvoidanceAsItWas) {
  const vdb::Route_t* route = Draw(StreetGrid(3, 2.5), StreetGrid(3, 12.5));
  ASSERT_NE(route, nullptr);
  const vdb::RouteId_t key = Avoider().GetRouteKey();
  const vdb::Route_t before = *route;
  m_window->BeginChangeStop();
  EXPECT_TRUE(m_window->IsChangingStop());
  EXPECT_TRUE(Avoider().HasRubberBand());
  {
    // The recalculation with the moved end finds only a direct line.
    FakeCalculationScope_t directLine({{2, 2, 2}});
    Click(At(StreetGrid(3, 14.5)));
  }
  EXPECT_EQ(m_messages, std::vector<std::wstring>{kNoRoad});
  EXPECT_EQ(Avoider().GetEditing(), art::Avoider_t::kIdle);
  const vdb::Route_t* after = m_database.FindRoute(key);
  ASSERT_NE(after, nullptr);
  ASSERT_EQ(after->points.size(), before.points.size());
  for (std::size_t i = 0; i < before.points.size(); ++i) EXPECT_EQ(after->points[i].key.GetName(), before.points[i].key.GetName());

  // Moving it along the road works.
  m_messages.clear();
  m_window->BeginChangeStop();
  Click(At(StreetGrid(3, 13.5)));
  EXPECT_TRUE(m_messages.empty());
  const vdb::Route_t* moved = m_database.FindRoute(Avoider().GetRouteKey());
  ASSERT_NE(moved, nullptr);
  EXPECT_GT(WaypointOf(moved->points.back().key).position.GetLongitude(),
            WaypointOf(before.points.back().key).position.GetLongitude());
}

// ---- The oracle: a plain Dijkstra over mapkit's description of the roads ----

// The roads of the detail maps timed at the engine's default class speeds,
// as the avoider's calculation times them.
mapkit::DenseRoadGraph RoadGraph(const mapkit::DenseProduct& product) {
  MDB_route_params defaults;
  MDB_route_params_init(&defaults);
  std::array<std::uint16_t, 8> speeds{};
  std::copy(std::begin(defaults.class_speeds), std::end(defaults.class_speeds), speeds.begin());
  return mapkit::DenseRoadGraph(product, speeds);
}

// The grid lines a way follows, each once in a row: "row n" or "column n".
std::vector<std::string> GridLines(const std::vector<geo::Position_t>& way) {
  std::vector<std::string> lines;
  for (std::size_t i = 1; i < way.size(); ++i) {
    const geo::Position_t& a = way[i - 1];
    const geo::Position_t& b = way[i];
    std::string line;
    if (a.GetLatitude() == b.GetLatitude() && a.GetLongitude() != b.GetLongitude()) {
      line = "row " + std::to_string((kNorth - a.GetLatitude()) / kStep);
    } else if (a.GetLongitude() == b.GetLongitude() && a.GetLatitude() != b.GetLatitude()) {
      line = "column " + std::to_string((a.GetLongitude() - kWest) / kStep);
    } else if (a == b) {
      continue;
    } else {
      line = "ramp";
    }
    if (lines.empty() || lines.back() != line) lines.push_back(line);
  }
  return lines;
}

void AvoiderTool::ExpectTheQuickestWays(const std::vector<OracleCase_t>& cases) {
  mapkit::DenseRoadGraph graph = RoadGraph(arttest::RoutableDenseProduct());
  for (const OracleCase_t& c : cases) {
    SCOPED_TRACE(c.what);
    m_window->BeginAddRoad();
    const vdb::Route_t* route = Draw(c.from, c.to);
    ASSERT_NE(route, nullptr);
    // The way of the avoidance: its legs' lines from the road's start to
    // its end.
    std::vector<geo::Position_t> way;
    for (const vdb::RoutePoint_t& p : route->points) {
      for (const geo::Position_t& at : p.path.polyline.GetPoints()) {
        if (way.empty() || !(way.back() == at)) way.push_back(at);
      }
    }
    const geo::Position_t start = WaypointOf(route->points.front().key).position;
    const geo::Position_t end = WaypointOf(route->points.back().key).position;
    std::vector<geo::Position_t> quickest;
    for (const mapkit::LatLon& p : graph.Quickest({start.GetLatitude(), start.GetLongitude()},
                                                   {end.GetLatitude(), end.GetLongitude()}))
      quickest.emplace_back(p.first, p.second);
    ASSERT_GE(quickest.size(), 2u);
    EXPECT_EQ(GridLines(way), GridLines(quickest));
    // Nor does it turn back along a line.
    EXPECT_EQ(arttest::TurnBack(way), 0u) << "the way turns back there";
    m_database.EraseRoute(Avoider().GetRouteKey());
    m_database.EndTransaction();
  }
}

TEST_F(AvoiderTool, TheRoadIsTheQuickestWayOfAPlainDijkstraOverTheMapsRoads) {
  ExpectTheQuickestWays({
      {"along a street across both maps", StreetGrid(3, 2.5), StreetGrid(3, 12.5)},
      // Both ends on one road: the engine needs no search.
      {"along one road of a map", StreetGrid(12, 14.5), StreetGrid(12, 9.5)},
      {"along one road within one stretch", StreetGrid(12, 10.3), StreetGrid(12, 10.7)},
      {"back along one road", StreetGrid(3, 6.5), StreetGrid(3, 1.5)},
  });
}

// Both maps hold the road along their shared edge, so a junction there lies
// half in each: the road goes straight through it, neither leaving the
// street a block early for the side street nor turning back. (Row 12's
// crossings inside the maps are roundabouts, whose turns a plain Dijkstra
// does not charge.)
TEST_F(AvoiderTool, TheRoadAcrossAMapBoundaryIsTheQuickestWayOfAPlainDijkstra) {
  ExpectTheQuickestWays({
      {"along a street of the second map row", StreetGrid(10, 10.5), StreetGrid(10, 5.5)},
      {"down a street across the map rows", StreetGrid(5.5, 5), StreetGrid(10.5, 5)},
  });
}

}  // namespace
