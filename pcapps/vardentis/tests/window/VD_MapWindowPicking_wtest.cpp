// The program's map window and what lies under the pointer: where a right
// release goes, Enter on the one selected item, the tool and position
// panes, the hit tests on the document's data, waypoints made from map
// features, the overlapping-items menu of a right click, user mode, the
// text of a tile and the messages of a failed print.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cairo.h>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapView.h"
#include "mapview/VD_MapWindow.h"
#include "VD_Registry.h"
#include "VD_Selection.h"
#include "VD_StatusTexts.h"
#include "VD_TestKeys.h"
#include "VD_TileTopoProduct.h"
#include "geo/GEO_GridNames.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_DisplayList.h"
#include "map/maps/MAP_MapCache.h"
#include "map/features/MAP_NearestFeatureResults.h"
#include "map/style/MAP_DisplaySettings.h"
#include "mapw/MAP_MenuPresenter.h"
#include "mapw/MAP_Tool.h"
#include "mat/MAT_Units.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointPreferences.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"

// Last: the X headers define names as macros.
#include "support/RealInput.h"

namespace {

using vdapptest::Rte;
using vdapptest::Trk;
using vdapptest::Wpt;

// A tool that records what the window asks of it; it may throw when told
// to forget its right press, which ends a right click's menu sequence.
class RecordingTool_t : public map::Tool_t {
 public:
  explicit RecordingTool_t(bool handlesRightClick) : map::Tool_t(wxCursor(wxCURSOR_CROSS), handlesRightClick) {}
  void CancelRButton() override {
    ++cancels;
    if (onCancel) onCancel();
    map::Tool_t::CancelRButton();
  }
  void OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) override {
    ++releases;
    map::Tool_t::OnRButtonUp(flags, point);
  }
  std::wstring GetStatusText() const override { return status; }
  bool IsOperationPending() const override { return false; }
  int cancels = 0, releases = 0;
  std::wstring status;
  std::function<void()> onCancel;
};

// Answers each menu as the test says and keeps what it showed.
class ScriptedPresenter_t : public map::MenuPresenterIntf_t {
 public:
  int Track(const map::PopupMenu_t& menu, wxWindow&, const gdi::Point_t&) override {
    std::vector<std::wstring> texts;
    for (const map::PopupMenu_t::Item_t& item : menu.GetItems()) texts.push_back(item.text);
    menus.push_back(texts);
    return answer ? answer(menu) : 0;
  }
  std::vector<std::vector<std::wstring>> menus;
  std::function<int(const map::PopupMenu_t&)> answer;
};

// One map point, "Harbour", wherever the window looks.
class OnePointQuery_t : public map::NearestFeatureQueryIntf_t {
 public:
  void FindNearest(const map::NearestMapQuery_t& maps, const mpl::FeatureTypeFilter_t&,
                   map::NearestFeatureResults_t& results) override {
    map::NearestFeatureResult_t point;
    point.type = 0x2A;
    point.label = L"Harbour";
    point.position = maps.circle.centre;
    if (!maps.entries.empty()) point.map = maps.entries.front().map;
    results.Add(map::NearestFeatureResults_t::kMapPoints, point);
  }
};

std::wstring Text(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

std::vector<std::wstring>& PickingBoxes() {
  static std::vector<std::wstring> boxes;
  return boxes;
}
int RecordPickingBox(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned) {
  PickingBoxes().push_back(text);
  return win::kIdOk;
}

class MapWindowPicking : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    vdapptest::InstallTileTopoProduct("picking");
    PickingBoxes().clear();
    win::SetMessageBoxFunction(&RecordPickingBox);
    vd::SetWaypointCategoryFilter(16);
  }
  void TearDown() override {
    win::SetMessageBoxFunction(nullptr);
    vd::SetWaypointCategoryFilter(16);
    map::DisplaySettings_t::Instance().SetDrawDetailedMaps(true);
    FrameTest_t::TearDown();
  }
  // The frame over the tile product, the view on the middle tile.
  vd::MapWindow_t& StartOnTiles() {
    return vdapptest::ShowTileTopoView(Start());
  }
  static vdb::Database_t& Db() { return vd::Document_t::GetDocument().GetDatabase(); }
  static vd::Selection_t& Selected() { return vd::Selection_t::Instance(); }
  static geo::Position_t At(vd::MapWindow_t& window, float x, float y) {
    return window.GetProjector().ScreenToMap(gdi::Point_t(x, y));
  }
  static void AddWaypoint(vd::MapWindow_t& window, const std::wstring& name, float x, float y) {
    Db().InsertWaypoint(Wpt(name), vdb::Waypoint_t(At(window, x, y)));
    Db().EndTransaction();
  }
  // A route of two new waypoints along the row y, from x0 to x1.
  static void AddRoute(vd::MapWindow_t& window, const std::wstring& name, float y, float x0, float x1) {
    AddWaypoint(window, name + L".0", x0, y);
    AddWaypoint(window, name + L".1", x1, y);
    vdb::Route_t route;
    route.points.emplace_back(Wpt(name + L".0"), vdb::Path_t(Wpt(name + L".0"), Wpt(name + L".1"), Db()));
    route.points.emplace_back(Wpt(name + L".1"));
    route.RecalculateBounds();
    vdb::RouteId_t key = Rte(name);
    Db().InsertRoute(key, route);
    Db().EndTransaction();
  }
  static void AddTrack(vd::MapWindow_t& window, const std::wstring& name, float y, float x0, float x1) {
    vdb::Track_t track;
    for (int i = 0; i < 10; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(At(window, x0 + (x1 - x0) * i / 9, y)));
    Db().InsertTrack(Trk(name), track);
    Db().EndTransaction();
  }
  static std::wstring Pane(vd::MainFrame_t& frame, unsigned id) {
    return frame.GetStatusBar()->GetStatusText(frame.GetStatusPane(id)).ToStdWstring();
  }
};

TEST_F(MapWindowPicking, TheRightReleaseGoesToTheToolOrIntoTheMenuSequenceAndLeavesNoContextItem) {
  vd::MapWindow_t& window = StartOnTiles();
  const gdi::Point_t point(450, 300);
  AddWaypoint(window, L"Mark", 450, 300);
  auto presenter = std::make_shared<ScriptedPresenter_t>();
  window.SetMenuPresenter(presenter);
  RecordingTool_t plain(false), taking(true);
  window.AddTool(&plain);
  window.AddTool(&taking);

  struct Case_t {
    const char* what;
    map::Tool_t* tool;
    gdi::Point_t at;
    bool leftDown;
    int cancels, releases;
    bool sequence;
  };
  const Case_t cases[] = {
      {"outside the screen polygon", &plain, gdi::Point_t(-4, 300), false, 1, 0, false},
      {"with the left button down", &plain, point, true, 1, 0, false},
      {"a tool that takes right clicks", &taking, point, false, 0, 1, false},
      {"otherwise the menu sequence", &plain, point, false, 1, 0, true},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    auto* tool = static_cast<RecordingTool_t*>(c.tool);
    window.SetTool(c.tool);
    tool->cancels = tool->releases = 0;
    bool contextDuringSequence = false;
    tool->onCancel = [&] { contextDuringSequence = window.GetContextWaypoint().IsSet(); };
    Selected().Clear();
    Selected().SelectWaypoint(Wpt(L"Mark"));
    if (c.leftDown) tool->OnLButtonDown(map::kMouseKeyLeft, c.at);
    window.HandleRButtonUp(0, c.at);
    if (c.leftDown) tool->OnLButtonUp(0, c.at);
    EXPECT_EQ(tool->cancels, c.cancels);
    EXPECT_EQ(tool->releases, c.releases);
    // The one selected waypoint there was the click's object while the
    // sequence ran, and is forgotten after it.
    EXPECT_EQ(contextDuringSequence, c.sequence);
    EXPECT_FALSE(window.GetContextWaypoint().IsSet());
    EXPECT_FALSE(window.GetContextRoute().IsSet());
  }

  // The zoom tool takes the release itself: no menu.
  window.SetTool(&window.GetZoomTool());
  presenter->menus.clear();
  AddWaypoint(window, L"Other", 452, 300);
  window.HandleRButtonUp(0, point);
  EXPECT_TRUE(presenter->menus.empty());

  // A throw out of the sequence still forgets the context waypoint.
  window.SetTool(&plain);
  Selected().Clear();
  Selected().SelectWaypoint(Wpt(L"Mark"));
  plain.onCancel = [] { throw std::runtime_error("tool failed"); };
  EXPECT_THROW(window.HandleRButtonUp(0, point), std::runtime_error);
  EXPECT_FALSE(window.GetContextWaypoint().IsSet());
  plain.onCancel = nullptr;
  window.SetTool(&window.GetZoomTool());
  window.SetMenuPresenter(nullptr);
  Stop();
}

TEST_F(MapWindowPicking, EnterRunsPropertiesOnlyWithExactlyOneSelectedItem) {
  vd::MapWindow_t& window = StartOnTiles();
  AddWaypoint(window, L"A", 100, 100);
  AddWaypoint(window, L"B", 200, 100);
  int properties = 0;
  window.Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++properties; }, vd::ToWindowId(vd::cmd::kEditProperties));
  struct Case_t {
    const char* what;
    std::function<void()> select;
    int runs;
  };
  const Case_t cases[] = {
      {"nothing selected", [] {}, 0},
      {"one waypoint", [] { Selected().SelectWaypoint(Wpt(L"A")); }, 1},
      {"two waypoints", [] { Selected().SelectWaypoint(Wpt(L"A")); Selected().SelectWaypoint(Wpt(L"B")); }, 0},
      {"one map", [&] { Selected().SelectMap(window.MakeMapEntry(2)); }, 1},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    Selected().Clear();
    c.select();
    properties = 0;
    window.HandleKeyDown(0x0D, 1, 0);
    EXPECT_EQ(properties, c.runs);
    // Another key never does.
    window.HandleKeyDown(0x20, 1, 0);
    EXPECT_EQ(properties, c.runs);
  }
  Selected().Clear();
  Stop();
}

TEST_F(MapWindowPicking, TheToolAndPositionPanesFollowTheToolAndThePointer) {
  vd::MapWindow_t& window = StartOnTiles();
  vd::MainFrame_t& frame = vd::GetMainFrame();
  RecordingTool_t tool(false);
  tool.status = L"Drawing a band";
  window.AddTool(&tool);
  window.SetTool(&tool);
  window.OnUpdateToolStatusPane();
  EXPECT_EQ(Pane(frame, vd::MapWindow_t::kToolStatusPane), L"Drawing a band");

  const wxSize client = window.GetClientSize();
  const auto expected = [&](float x, float y) {
    std::wstring text;
    geo::FormatPosition(text, At(window, x, y));
    return text;
  };
  // Left and top edges are in; the right and bottom edges belong to no
  // pixel of the map.
  const auto inside = [&](int x, int y) {
    const std::wstring text = window.GetPositionPaneText(window.ClientToScreen(wxPoint(x, y)));
    return text.substr(0, expected(float(x), float(y)).size()) == expected(float(x), float(y)) && !text.empty();
  };
  EXPECT_TRUE(inside(0, 0));
  EXPECT_TRUE(inside(client.GetWidth() - 1, client.GetHeight() - 1));
  EXPECT_TRUE(inside(300, 200));
  EXPECT_EQ(window.GetPositionPaneText(window.ClientToScreen(wxPoint(client.GetWidth(), 10))), L"");
  EXPECT_EQ(window.GetPositionPaneText(window.ClientToScreen(wxPoint(10, client.GetHeight()))), L"");
  // Over the mini map the pointer is not over the map.
  vd::MapView_t& view = frame.GetMapView();
  if (!vd::Registry_t::Instance().ShowMiniMap().Get()) view.ToggleMiniMap();
  vdapptest::SettleFrame();
  wxWindow& mini = view.GetMiniMapWindow();
  ASSERT_TRUE(mini.IsShown());
  const wxPoint overMini = mini.ClientToScreen(wxPoint(mini.GetClientSize().GetWidth() / 2, 5));
  EXPECT_EQ(window.GetPositionPaneText(overMini), L"");
  // Over the tile whose maps give an elevation, the elevation follows in
  // the user's elevation unit.
  const gdi::Point_t onTile2 = window.GetProjector().MapToScreen(geo::Position_t(0x11000000, 0x0A600000));
  const wxPoint tile2Screen = window.ClientToScreen(wxPoint(int(onTile2.x), int(onTile2.y)));
  // Only the maps the display holds are asked. The map layer loads them
  // when it draws, which in a process whose tile queue an earlier test shut
  // down never happens: the view's maps are loaded here.
  ASSERT_TRUE(window.UsesDetailMaps());
  ASSERT_NE(window.GetMapCache(), nullptr);
  window.GetMapCache()->ApplyPendingUpdate();
  std::wstring withElevation;
  for (int i = 0; i < 2000 && (withElevation = window.GetPositionPaneText(tile2Screen)).find(L", ") == std::wstring::npos;
       ++i) {
    window.Refresh(false);
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
  EXPECT_EQ(withElevation,
            expected(float(int(onTile2.x)), float(int(onTile2.y))) + L", " +
                mat::GetUnitSettings().GetElevationConverter().FormatWithUnit(vdapptest::kTileElevation, true, {}));
  // A position the user's grid cannot show leaves the pane empty.
  geo::GetSettings().SetGrid(geo::kGridBritishNational);
  std::wstring british;
  bool gridFails = false;
  try {
    geo::FormatPosition(british, At(window, 300, 200));
  } catch (const glo::OutOfRange_t&) {
    gridFails = true;
  }
  EXPECT_TRUE(gridFails);
  EXPECT_EQ(window.GetPositionPaneText(window.ClientToScreen(wxPoint(300, 200))), L"");
  geo::GetSettings().SetGrid(geo::kGridLatLonDegMins);
  EXPECT_TRUE(inside(300, 200));
  // An inactive window shows nothing.
  window.OnAppActivate(false);
  EXPECT_EQ(window.GetPositionPaneText(window.ClientToScreen(wxPoint(300, 200))), L"");
  window.OnAppActivate(true);
  window.SetTool(&window.GetZoomTool());
  Stop();
}

TEST_F(MapWindowPicking, HitTestsFindRoutesWithinSixPixelsAndOnlyTheWaypointsTheListsShow) {
  vd::MapWindow_t& window = StartOnTiles();
  const gdi::Point_t point(450, 300);
  // Nothing there: three empty sets.
  const vd::MapWindow_t::UserData_t none = window.FindUserDataAt(point);
  EXPECT_TRUE(none.waypoints.empty());
  EXPECT_TRUE(none.routes.empty());
  EXPECT_TRUE(none.tracks.empty());

  AddRoute(window, L"Five", 305, 300, 600);
  AddRoute(window, L"Seven", 293, 300, 600);
  AddTrack(window, L"Near", 304, 350, 550);
  AddTrack(window, L"Far", 292, 350, 550);
  EXPECT_EQ(window.FindRoutesAt(point), (vd::MapWindow_t::RouteKeys_t{Rte(L"Five")}));
  EXPECT_EQ(window.FindTracksAt(point), (vd::MapWindow_t::TrackKeys_t{Trk(L"Near")}));

  // A waypoint the category filter hides, a route-calculation point and a
  // plain waypoint at the point.
  vdb::Waypoint_t hidden(At(window, 451, 301));
  hidden.categories = 1u << 3;
  Db().InsertWaypoint(Wpt(L"Hidden"), hidden);
  vdb::WaypointId_t turn = Wpt(L"Turn");
  turn.type = 8;
  turn.subclass = {0x1F, 0, 0, 0, 0, 0, 0, 0};
  Db().InsertWaypoint(turn, vdb::Waypoint_t(At(window, 449, 300)));
  Db().InsertWaypoint(Wpt(L"Plain"), vdb::Waypoint_t(At(window, 450, 299)));
  Db().EndTransaction();
  vd::SetWaypointCategoryFilter(17);  // waypoints in no category
  EXPECT_EQ(window.FindWaypointsAt(point), (vd::MapWindow_t::WaypointKeys_t{Wpt(L"Plain")}));
  vd::SetWaypointCategoryFilter(3);
  EXPECT_EQ(window.FindWaypointsAt(point), (vd::MapWindow_t::WaypointKeys_t{Wpt(L"Hidden")}));
  vd::SetWaypointCategoryFilter(16);
  EXPECT_EQ(window.FindWaypointsAt(point), (vd::MapWindow_t::WaypointKeys_t{Wpt(L"Hidden"), Wpt(L"Plain")}));
  // The window's tolerances.
  EXPECT_EQ(window.GetHitTolerance(0), 8);
  EXPECT_EQ(window.GetHitTolerance(1), 6);
  EXPECT_EQ(window.GetHitTolerance(2), 6);
  EXPECT_EQ(window.GetHitTolerance(3), 8);
  Stop();
}

TEST_F(MapWindowPicking, WaypointsMadeFromMapFeatures) {
  vd::MapWindow_t& window = StartOnTiles();
  vdb::WaypointPreferences_t& preferences = vdb::WaypointPreferences_t::Instance();
  preferences.symbol.Set(141);
  preferences.viaSymbol.Set(18);
  preferences.display.Set(1);
  const geo::Position_t given = At(window, 400, 300);
  map::NrstFeature_t poi;
  poi.kind = map::NrstFeature_t::kPoint;
  poi.type = 0x2A;
  poi.label = L"Harbour";
  poi.secondText = L" Inn  ";
  poi.symbol = 150;
  poi.featureIndex = 7;
  poi.position = At(window, 410, 310);
  poi.city = L"Portville";
  poi.street = L"1 Quay";
  poi.phone = L"555-0100";
  // Reference number 0x01020304, subclass bytes 0 to 7.
  poi.engineRecord = {4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7};
  AddWaypoint(window, L"Harbour", 50, 50);  // the name is taken

  struct Case_t {
    const char* what;
    std::function<void(map::NrstFeature_t&)> change;
    bool asRoutePoint;
    int choices;
    std::int32_t type;
    std::int32_t symbol, display;
    bool featureName;
  };
  const Case_t cases[] = {
      {"a point of interest as a route point", [](map::NrstFeature_t&) {}, true, 1, 8, 18, 0, true},
      // Its style code 150 is waypoint symbol 154.
      {"a point of interest as a new waypoint", [](map::NrstFeature_t&) {}, false, 1, 0, 154, 1, true},
      {"\"User's Options\" 0 gives a generated name", [](map::NrstFeature_t&) {}, false, 0, 0, 141, 1, false},
      {"a record too short for the reference gives a user waypoint",
       [](map::NrstFeature_t& f) { f.engineRecord.resize(10); }, true, 1, 0, 18, 0, true},
      {"a nameless feature", [](map::NrstFeature_t& f) { f.label.clear(); }, true, 1, 8, 141, 1, false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    preferences.choices.Set(c.choices);
    map::NrstFeature_t feature = poi;
    c.change(feature);
    const vdb::WaypointId_t key = window.CreateWaypointFromFeature(feature, given, c.asRoutePoint);
    Db().EndTransaction();
    const vdb::Waypoint_t* made = Db().FindWaypoint(key);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(key.type, c.type);
    EXPECT_EQ(made->symbol, c.symbol);
    EXPECT_EQ(made->displayMode, c.display);
    if (c.featureName) {
      // Made distinct from the stored "Harbour".
      EXPECT_EQ(key.GetName().GetText().substr(0, 7), L"Harbour");
      EXPECT_NE(key.GetName().GetText(), L"Harbour");
      EXPECT_EQ(made->city, L"Portville");
      EXPECT_EQ(made->streetAddress, L"1 Quay");
      ASSERT_EQ(made->phoneNumbers.size(), 1u);
      EXPECT_EQ(made->phoneNumbers[0].number, L"555-0100");
      EXPECT_EQ(made->comment, L"Harbour Inn");
      EXPECT_EQ(made->position.GetLatitude(), poi.position.Get().GetLatitude());
    } else {
      EXPECT_NE(key.GetName().GetText().substr(0, 7), L"Harbour");
    }
    if (c.type == 8 && !feature.engineRecord.empty()) {
      EXPECT_EQ(key.number1, 0x01020304u);
      EXPECT_EQ(key.number2, 7u);
      EXPECT_EQ(key.number3, 0x2A);
      EXPECT_EQ(key.subclass, (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    }
  }
  preferences.choices.Set(1);

  // A measured value is a depth for the marine types, else the altitude.
  for (const std::uint16_t type : {35, 36, 37, 67, 98, 0x2A}) {
    SCOPED_TRACE(type);
    map::NrstFeature_t sounding = poi;
    sounding.type = type;
    sounding.measuredValue = 12.5;
    const vdb::Waypoint_t* made = Db().FindWaypoint(window.CreateWaypointFromFeature(sounding, given, false));
    ASSERT_NE(made, nullptr);
    const bool depth = type != 0x2A;
    EXPECT_EQ(made->depth.IsSet(), depth);
    EXPECT_EQ(made->position.GetAltitude().IsSet(), !depth);
  }

  // With "No Map" shown, a generated name and the preference symbol.
  window.SetProduct(tdb::Product_t::GetEmpty(), L"", L"");
  const vdb::WaypointId_t plain = window.CreateWaypointFromFeature(poi, given, false);
  const vdb::Waypoint_t* made = Db().FindWaypoint(plain);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(plain.GetName().GetText().substr(0, 7), L"Harbour");
  EXPECT_EQ(plain.type, 0);
  EXPECT_EQ(made->symbol, 141);
  EXPECT_EQ(made->displayMode, 1);
  EXPECT_TRUE(made->city.empty());
  Db().EndTransaction();
  Stop();
}

TEST_F(MapWindowPicking, ARightClickAsksAmongOverlappingItemsOnlyWhenItMust) {
  vd::MapWindow_t& window = StartOnTiles();
  const gdi::Point_t point(450, 300);
  AddWaypoint(window, L"Fish & Chips", 450, 300);
  AddWaypoint(window, L"Second", 451, 300);
  AddWaypoint(window, L"Third", 450, 301);
  auto presenter = std::make_shared<ScriptedPresenter_t>();
  window.SetMenuPresenter(presenter);
  // The zoom tool would take the right clicks itself.
  window.SetTool(&window.GetHandTool());

  // The only selected item there: no menu, it stays selected.
  Selected().Clear();
  Selected().SelectWaypoint(Wpt(L"Second"));
  EXPECT_TRUE(window.PickFeatureAt(point));
  EXPECT_TRUE(presenter->menus.empty());
  EXPECT_EQ(Selected().GetCount(), 1u);
  EXPECT_TRUE(Selected().IsWaypointSelected(Wpt(L"Second")));
  EXPECT_TRUE(window.GetContextWaypoint().IsSet());
  // While a click has its waypoint, that is the waypoint wherever asked.
  EXPECT_EQ(window.GetWaypointForPoint(gdi::Point_t(30, 550)).GetName().GetText(), L"Second");

  // A waypoint and a map point: the waypoint first, "&" doubled; the map
  // point chosen is highlighted with nothing selected.
  Db().EraseWaypoint(Wpt(L"Second"));
  Db().EraseWaypoint(Wpt(L"Third"));
  Db().EndTransaction();
  window.SetNearestFeatureQuery(std::make_shared<OnePointQuery_t>());
  Selected().Clear();
  std::int32_t highlighted = -1;
  std::size_t selectedThen = 99;
  presenter->menus.clear();
  presenter->answer = [&](const map::PopupMenu_t& menu) {
    if (presenter->menus.size() == 1) return 2;
    // The context menu that follows.
    highlighted = window.GetCurrentFeature().kind;
    selectedThen = Selected().GetCount();
    return menu.GetItemCount() > 0 ? 0 : 0;
  };
  window.HandleRButtonUp(0, point);
  ASSERT_GE(presenter->menus.size(), 1u);
  ASSERT_EQ(presenter->menus[0].size(), 2u);
  EXPECT_EQ(presenter->menus[0][0], L"Waypoint - \"Fish && Chips\"");
  EXPECT_EQ(highlighted, map::NrstFeature_t::kPoint);
  EXPECT_EQ(selectedThen, 0u);

  // Dismissed: no context menu, nothing selected.
  presenter->menus.clear();
  presenter->answer = [](const map::PopupMenu_t&) { return 0; };
  Selected().Clear();
  window.HandleRButtonUp(0, point);
  EXPECT_EQ(presenter->menus.size(), 1u);
  EXPECT_TRUE(Selected().IsEmpty());

  // The features there: waypoints, routes, tracks, then map features.
  AddRoute(window, L"Road", 302, 300, 600);
  AddTrack(window, L"Walk", 298, 300, 600);
  std::vector<std::int32_t> kinds;
  for (const map::NrstFeature_t& f : window.FindFeaturesAt(point, false)) kinds.push_back(f.kind);
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{0, 1, 2, 3}));
  // Input that waits once the waypoints are found abandons the whole
  // query when it may be abandoned.
  vdtest::RealInput_t pointer;
  ASSERT_TRUE(pointer.IsReady());
  pointer.PostMove(window.ClientToScreen(wxPoint(30, 40)));
  pointer.PostMove(window.ClientToScreen(wxPoint(31, 40)));
  wxMilliSleep(20);
  ASSERT_FALSE(window.WaitForStillness(0));
  EXPECT_TRUE(window.FindFeaturesAt(point, true).empty());
  EXPECT_EQ(window.FindFeaturesAt(point, false).size(), 4u);
  vdapptest::SettleFrame();
  // The pointer rests on the map now: popups would answer for the label.
  window.HidePopups();
  // A label: the first of them.
  EXPECT_EQ(window.GetLabelAt(point).first, L"Fish & Chips");
  window.SetNearestFeatureQuery(nullptr);
  const std::pair<std::wstring, gdi::Point_t> nothing = window.GetLabelAt(gdi::Point_t(30, 550));
  EXPECT_EQ(nothing.first, L"");
  EXPECT_EQ(nothing.second, gdi::Point_t(0, 0));

  // The waypoint a click stands for: with no highlight, the first one
  // there; nothing there, one made from the map (a new one).
  EXPECT_EQ(window.GetWaypointForPoint(point).GetName().GetText(), L"Fish & Chips");
  const std::size_t before = Db().GetWaypoints().size();
  const vdb::WaypointId_t made = window.GetWaypointForPoint(gdi::Point_t(30, 550));
  EXPECT_EQ(Db().GetWaypoints().size(), before + 1);
  EXPECT_NE(Db().FindWaypoint(made), nullptr);
  // With a highlighted feature, one made from it at its position.
  map::NrstFeature_t feature;
  feature.kind = map::NrstFeature_t::kPoint;
  feature.label = L"Lighthouse";
  feature.position = At(window, 200, 200);
  window.SetCurrentFeature(feature);
  const vdb::WaypointId_t fromFeature = window.GetWaypointForPoint(point);
  EXPECT_EQ(fromFeature.GetName().GetText(), L"Lighthouse");
  EXPECT_EQ(fromFeature.type, 8);
  window.SetCurrentFeature(map::NrstFeature_t());
  Db().EndTransaction();
  Selected().Clear();
  window.SetMenuPresenter(nullptr);
  Stop();
}

TEST_F(MapWindowPicking, ShowThisMapOnlyKeepsOneUserModeLayerUntilAProductIsSet) {
  vd::MapWindow_t& window = StartOnTiles();
  map::DisplaySettings_t& settings = map::DisplaySettings_t::Instance();
  map::DisplayList_t& list = window.GetDisplay().GetDisplayList();
  const std::size_t layers = list.GetLayerCount(0);
  const auto userModeLayers = [&] {
    int count = 0;
    for (std::size_t i = 0; i < list.GetLayerCount(0); ++i) count += list.GetLayer(0, i).GetLayerOrder() == 1;
    return count;
  };
  const auto detailAtSomeZoom = [&] {
    const unsigned level = window.GetZoomLevel();
    bool any = false;
    for (std::size_t z = 0; z < vd::MapWindow_t::GetScaleNames().size(); ++z) {
      window.SetZoomLevel(int(z));
      any = any || window.UsesDetailMaps();
    }
    window.SetZoomLevel(int(level));
    return any;
  };
  ASSERT_TRUE(detailAtSomeZoom());
  const geo::Position_t middleTile(0x11000000, 0x0A600000);
  const gdi::Point_t onTile2 = window.GetProjector().MapToScreen(middleTile);

  window.ShowThisMapOnly(onTile2);
  EXPECT_TRUE(window.IsUserModeActive());
  EXPECT_TRUE(settings.IsUserMapMode());
  EXPECT_EQ(userModeLayers(), 1);
  EXPECT_EQ(list.GetLayerCount(0), layers + 1);
  EXPECT_EQ(window.GetUserModeMapCache().GetMapSet(), (std::set<std::uint32_t>{2}));
  EXPECT_FALSE(detailAtSomeZoom());
  // The chosen tile where it is drawn, and the basemap.
  const auto searched = [&](const gdi::Point_t& at) {
    map::NearestMapQuery_t maps;
    window.GetSearchMaps(maps, window.GetPickArea(at, 8));
    std::set<std::uint32_t> ids;
    for (const map::NearestMapEntry_t& entry : maps.entries) ids.insert(entry.map.GetMapId());
    return ids;
  };
  EXPECT_EQ(searched(onTile2), (std::set<std::uint32_t>{2, 999}));
  const gdi::Point_t onTile1 = window.GetProjector().MapToScreen(geo::Position_t(0x11000000, 0x0A200000));
  EXPECT_EQ(searched(onTile1), (std::set<std::uint32_t>{999}));

  // A second one takes the old layer away first.
  window.ShowThisMapOnly(onTile2);
  EXPECT_EQ(userModeLayers(), 1);
  EXPECT_EQ(list.GetLayerCount(0), layers + 1);

  // Setting a product, the current one too, leaves user mode.
  window.SetProduct(tdb::ProductDir_t::Instance().Find(vdapptest::kTileTopoProduct), L"", L"");
  EXPECT_FALSE(window.IsUserModeActive());
  EXPECT_FALSE(settings.IsUserMapMode());
  EXPECT_EQ(userModeLayers(), 0);
  EXPECT_TRUE(detailAtSomeZoom());

  // "DrawDetailedMaps" off: no detail maps at any zoom either.
  settings.SetDrawDetailedMaps(false);
  EXPECT_FALSE(detailAtSomeZoom());
  settings.SetDrawDetailedMaps(true);

  // Closing the window in user mode leaves no flag behind.
  window.ShowThisMapOnly(onTile2);
  EXPECT_TRUE(settings.IsUserMapMode());
  Stop();
  EXPECT_FALSE(settings.IsUserMapMode());
}

TEST_F(MapWindowPicking, TheTileTextNamesTheTileItsRegionAndSizeAndWarnsOnceOfAMissingRegion) {
  vd::MapWindow_t& window = StartOnTiles();
  const std::wstring separator = Text(9050);
  // The tile's name is the basemap's label of it.
  EXPECT_EQ(window.GetRegionText(2),
            L"2" + separator + L"Tile Country" + separator + win::FormatFileSize(vdapptest::kTileSubfileSize));
  EXPECT_TRUE(PickingBoxes().empty());
  // A region the directory lacks: the tile's name alone, and the warning
  // once in the run.
  EXPECT_EQ(window.GetRegionText(77), L"");
  ASSERT_EQ(PickingBoxes().size(), 1u);
  EXPECT_NE(PickingBoxes()[0].find(L"(77)"), std::wstring::npos);
  EXPECT_NE(PickingBoxes()[0].find(L"\"Tile Topo\""), std::wstring::npos);
  window.GetRegionText(77);
  EXPECT_EQ(PickingBoxes().size(), 1u);
  // Never while the mouse is held by a band: the next time instead.
  window.CaptureMouse();
  window.GetRegionText(78);
  EXPECT_EQ(PickingBoxes().size(), 1u);
  window.ReleaseMouse();
  window.GetRegionText(78);
  EXPECT_EQ(PickingBoxes().size(), 2u);
  Stop();
}

TEST_F(MapWindowPicking, PrintFailuresBecomeMessagesAndNothingIsThrown) {
  vd::MapWindow_t& window = StartOnTiles();
  EXPECT_NO_THROW(window.PrintMap(nullptr));
  ASSERT_EQ(PickingBoxes().size(), 1u);
  EXPECT_EQ(PickingBoxes()[0], L"Printer doesn't support bitmaps!");
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 100);
  cairo_surface_finish(surface);
  cairo_t* page = cairo_create(surface);
  EXPECT_NO_THROW(window.PrintMap(page));
  ASSERT_EQ(PickingBoxes().size(), 2u);
  EXPECT_EQ(PickingBoxes()[1], L"Unknown error while attempting to print");
  cairo_destroy(page);
  cairo_surface_destroy(surface);
  Stop();
}

// The pointer moved by the X server over the map and the mini map, and a
// real right click where a waypoint and a route overlap.
TEST_F(MapWindowPicking, EndToEndThePointerFillsThePositionPaneAndARightClickChoosesARoute) {
  vd::MapWindow_t& window = StartOnTiles();
  vd::MainFrame_t& frame = vd::GetMainFrame();
  frame.Raise();
  vdapptest::SettleFrame();
  wxUIActionSimulator mouse;
  const auto pointAt = [&](const wxPoint& screen) {
    mouse.MouseMove(screen);
    for (int i = 0; i < 50 && wxGetMousePosition() != screen; ++i) {
      wxTheApp->Yield(true);
      wxMilliSleep(5);
    }
    vdapptest::SettleFrame();
  };
  pointAt(window.ClientToScreen(wxPoint(300, 250)));
  EXPECT_FALSE(Pane(frame, vd::MapWindow_t::kPositionPane).empty());
  vd::MapView_t& view = frame.GetMapView();
  if (!vd::Registry_t::Instance().ShowMiniMap().Get()) view.ToggleMiniMap();
  vdapptest::SettleFrame();
  wxWindow& mini = view.GetMiniMapWindow();
  pointAt(mini.ClientToScreen(wxPoint(mini.GetClientSize().GetWidth() / 2, mini.GetClientSize().GetHeight() / 2)));
  EXPECT_EQ(Pane(frame, vd::MapWindow_t::kPositionPane), L"");

  AddWaypoint(window, L"Stop", 420, 320);
  AddRoute(window, L"Ring", 321, 300, 600);
  auto presenter = std::make_shared<ScriptedPresenter_t>();
  presenter->answer = [&](const map::PopupMenu_t&) { return presenter->menus.size() == 1 ? 2 : 0; };
  window.SetMenuPresenter(presenter);
  Selected().Clear();
  window.SetTool(&window.GetHandTool());
  pointAt(window.ClientToScreen(wxPoint(420, 320)));
  mouse.MouseClick(wxMOUSE_BTN_RIGHT);
  for (int i = 0; i < 200 && presenter->menus.empty(); ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
  vdapptest::SettleFrame();
  ASSERT_GE(presenter->menus.size(), 1u);
  EXPECT_EQ(presenter->menus[0],
            (std::vector<std::wstring>{L"Waypoint - \"Stop\"", L"Route - \"Ring\""}));
  EXPECT_EQ(Selected().GetRoutes().GetCount(), 1u);
  EXPECT_EQ(Selected().GetCount(), 1u);
  EXPECT_EQ(Pane(frame, 9195), vd::GetSelectionSummary(Selected(), mat::GetUnitSettings().GetDistanceConverter()));
  window.SetMenuPresenter(nullptr);
  Selected().Clear();
  Stop();
}

}  // namespace

// The X headers' macros would rewrite the same words in the files a unity
// batch compiles after this one (devsim's enumerator None).
#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef Always
#undef Success
