// The program routing over a routable product end to end: mapkit's ladder
// product installed, the main window's route tool clicked twice on the
// ladder's street, the route recalculated from the Routes page with toll
// roads avoided, its directions in the route dialog, and Edit Undo.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_DrivingDirections.h"
#include "pages/VD_DrivingDirectionsListCtrl.h"
#include "pages/VD_DrivingDirectionsPage.h"
#include "frame/VD_FormView.h"
#include "VD_FrameTest.h"
#include "frame/VD_MainFrame.h"
#include "VD_MapToolTest.h"
#include "mapview/VD_MapWindow.h"
#include "frame/VD_PopupMenu.h"
#include "VD_Pump.h"
#include "dialogs/VD_RouteDialog.h"
#include "tools/VD_Router.h"
#include "pages/VD_RoutesPage.h"
#include "VD_Selection.h"
#include "afx/AFX_PropertySheet.h"
#include "art/ART_RouteSettings.h"
#include "geo/GEO_Box.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitLadder.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Waypoint.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegSettings.h"

namespace {

using mapkit::Ladder;

const std::filesystem::path& LadderStore() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path d = vdtest::MakeTempDir("ladder-window");
    mapkit::InstallDense(mapkit::GenerateDense(mapkit::LadderOptions()), d / "maps", d / "machine.sqlite");
    return d;
  }();
  return folder;
}

class RouteToolEndToEnd : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    win::GetSettingsKey().DeleteKeyTree(L"RouteDialog");
    win::GetSettingsKey().DeleteKeyTree(L"Driving Directions");
    // Installed before the frame starts, which must not hold a replaced directory.
    ASSERT_EQ(mapkit::UseMachineStore(LadderStore() / "machine.sqlite"), 0u);
    vd::SetPopupMenuHook([this](wxWindow&, wxMenu&) { return m_choice; });
    art::RouteSettings_t::Instance().GetRoutePreferences().SetAvoidTollRoads(false);
  }
  void TearDown() override {
    art::RouteSettings_t::Instance().GetRoutePreferences().SetAvoidTollRoads(false);
    vd::SetPopupMenuHook({});
    FrameTest_t::TearDown();
    tdb::ProductDir_t::ResetInstance();
  }
  static vdb::Database_t& Db() { return vd::Document_t::GetDocument().GetDatabase(); }
  // The latitudes of the route's generated points.
  static std::vector<std::int32_t> GeneratedLatitudes(const vdb::Route_t& route) {
    std::vector<std::int32_t> at;
    for (const vdb::RoutePoint_t& p : route.points)
      if (p.key.IsAutoRoutePoint()) at.push_back(Db().FindWaypoint(p.key)->position.GetLatitude());
    return at;
  }
  static bool OnRoad(const vdb::Route_t& route) {
    for (const vdb::RoutePoint_t& p : route.points) {
      if (!p.key.IsAutoRoutePoint()) continue;
      const geo::Position_t at = Db().FindWaypoint(p.key)->position;
      const std::int32_t lat = at.GetLatitude();
      bool onRung = false;
      for (int c : Ladder::kRungs) onRung = onRung || at.GetLongitude() == Ladder::Lon(c);
      if (lat != Ladder::kFastLat && lat != Ladder::kSlowLat && !onRung) return false;
    }
    return true;
  }
  static std::size_t OnFastRoad(const vdb::Route_t& route) {
    std::size_t n = 0;
    for (std::int32_t lat : GeneratedLatitudes(route)) n += lat == Ladder::kFastLat ? 1 : 0;
    return n;
  }
  unsigned m_choice = 0;
};

TEST_F(RouteToolEndToEnd, TwoClicksOnTheStreetRouteAlongTheFastRoadRecalculatedItsDirectionsShowAndUndoRestoresIt) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  window.SetProduct(tdb::ProductDir_t::Instance().Find(mapkit::kDenseProductKey), L"", L"");
  frame.SetClientSize(900, 600);
  vdapptest::SettleFrame();
  window.ZoomToBox(geo::Box_t(Ladder::kFastLat + 3 * Ladder::kStep, Ladder::kSlowLat - 3 * Ladder::kStep,
                              Ladder::Lon(Ladder::kNodes + 1), Ladder::Lon(0)));
  vdapptest::SettleFrame();
  frame.Raise();
  vdapptest::SettleFrame();
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::MapWindow_t::kRouteToolCommand));
  ASSERT_EQ(window.GetTool(), &window.GetRouteTool());

  // Two clicks on the street, near its ends.
  wxUIActionSimulator input;
  const auto street = [&](double column) {
    return window.GetProjector().MapToScreen(geo::Position_t(Ladder::kSlowLat, Ladder::Lon(column)));
  };
  vdapptest::ClickOnScreen(input, window, street(2.5));
  vdapptest::ClickOnScreen(input, window, street(13.5));
  // The leg is calculated as a task of its own before the point lands.
  const auto routed = [] {
    return Db().GetRoutes().size() == 1u && Db().GetRoutes().begin()->second.points.size() > 2u;
  };
  vdapptest::PumpUntil(routed);
  ASSERT_TRUE(routed());
  const vdb::RouteId_t key = Db().GetRoutes().begin()->first;
  const vdb::Route_t built = Db().GetRoutes().begin()->second;
  std::size_t roadLinks = 0;
  for (const vdb::RoutePoint_t& p : built.points) roadLinks += p.path.type == vdb::Path_t::kRoad ? 1 : 0;
  EXPECT_GE(roadLinks, 3u) << "up a rung, along the fast road, down a rung";
  EXPECT_TRUE(OnRoad(built));
  EXPECT_GT(OnFastRoad(built), 0u) << "the quicker way up a rung and along the fast road";
  window.SetFocus();
  vdapptest::SettleFrame();
  input.Char(WXK_ESCAPE);
  vdapptest::PumpUntil([&] { return window.GetRouteTool().GetState() == vd::Router_t::kIdle; });
  ASSERT_EQ(window.GetRouteTool().GetState(), vd::Router_t::kIdle);
  vdapptest::LeaveTheFrame(frame, input);

  // Recalculate Route from the Routes page, toll roads avoided now: the
  // street all the way.
  art::RouteSettings_t::Instance().GetRoutePreferences().SetAvoidTollRoads(true);
  vd::PropertySheet_t& sheet = frame.GetFormView().GetSheet();
  sheet.GetBook().SetSelection(static_cast<std::size_t>(vd::PropertySheet_t::IndexOf(vd::ListPage_t::kRoutes)));
  auto* routes = dynamic_cast<vd::RoutesPage_t*>(&sheet.GetPage(vd::ListPage_t::kRoutes));
  ASSERT_NE(routes, nullptr);
  routes->RefreshPage();
  vd::Selection_t::Instance().Clear();
  vd::Selection_t::Instance().SelectRoute(key);
  vdapptest::SettleFrame();
  m_choice = vd::ToWindowId(vd::RoutesPage_t::kRecalculateCommand);
  {
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, routes->GetList().GetId(),
                             routes->GetList().ClientToScreen(wxPoint(5, 5)));
    event.SetEventObject(&routes->GetList());
    routes->ProcessWindowEvent(event);
  }
  vdapptest::SettleFrame();
  const vdb::Route_t* recalculated = Db().FindRoute(key);
  ASSERT_NE(recalculated, nullptr);
  EXPECT_GT(recalculated->points.size(), 2u);
  EXPECT_TRUE(OnRoad(*recalculated));
  EXPECT_EQ(OnFastRoad(*recalculated), 0u);
  for (std::int32_t lat : GeneratedLatitudes(*recalculated)) EXPECT_EQ(lat, Ladder::kSlowLat);

  // The route dialog, opened as a double click on the route does, lists
  // the recalculated route's directions.
  std::vector<std::wstring> rows, expected;
  std::wstring summary;
  wxTheApp->CallAfter([&] {
    vd::RouteDialog_t* dialog = nullptr;
    for (int i = 0; i < 200 && dialog == nullptr; ++i) {
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<vd::RouteDialog_t*>(w); d != nullptr && d->IsModal()) dialog = d;
      if (dialog == nullptr) wxTheApp->Yield(true);
    }
    if (dialog == nullptr) return;
    dialog->GetSheet().GetBook().SetSelection(1);
    vdapptest::SettleFrame();
    vd::DrivingDirectionsPage_t& page = dialog->GetDirectionsPage();
    for (int i = 0; i < page.GetList().GetItemCount(); ++i)
      rows.push_back(page.GetList().GetItemText(i, vd::kDirectionsText));
    for (const vd::DirectionRow_t& row : vd::BuildDrivingDirections(dialog->GetRoute(), Db()))
      expected.push_back(row.cells[static_cast<std::size_t>(vd::kDirectionsText)]);
    summary = page.GetSummary().GetLabel().ToStdWstring();
    wxCommandEvent cancel(wxEVT_BUTTON, vd::RouteDialog_t::kCancel);
    dialog->ProcessWindowEvent(cancel);
  });
  {
    wxDataViewEvent activate(wxEVT_DATAVIEW_ITEM_ACTIVATED, &routes->GetList(), routes->GetList().GetItemAt(0));
    routes->GetList().ProcessWindowEvent(activate);
  }
  vdapptest::SettleFrame();
  EXPECT_GE(rows.size(), 3u);
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(summary.rfind(L"Total Distance: ", 0), 0u) << summary;

  // Edit Undo brings the route along the fast road back.
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kEditUndo));
  vdapptest::SettleFrame();
  const vdb::Route_t* restored = Db().FindRoute(key);
  ASSERT_NE(restored, nullptr);
  ASSERT_EQ(restored->points.size(), built.points.size());
  for (std::size_t i = 0; i < built.points.size(); ++i) {
    EXPECT_TRUE(restored->points[i].key.IsSameKey(built.points[i].key)) << i;
    EXPECT_EQ(restored->points[i].path.linkId, built.points[i].path.linkId) << i;
  }
  EXPECT_EQ(OnFastRoad(*restored), OnFastRoad(built));
  vd::Selection_t::Instance().Clear();
  Stop();
}

}  // namespace
