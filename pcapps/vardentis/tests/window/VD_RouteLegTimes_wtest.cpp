// A route made in the main window with the route tool over the routable
// dense product, clicked with real input between the streets' shape
// points: its ends are where the user clicked, its road runs from one
// street to the other without turning back past either end, and the
// Routes page shows its time.

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <wx/toplevel.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ART_RoutableProduct.h"
#include "VD_Document.h"
#include "VD_UserDataDialogs.h"
#include "dialogs/VD_RouteDialog.h"
#include "dialogs/VD_RouteStopsPage.h"
#include "support/RealInput.h"
#include "VD_DrivingDirections.h"
#include "dialogs/VD_VerticalProfileDialog.h"
#include "VD_FrameTest.h"
#include "VD_MapToolTest.h"
#include "VD_ProfileByHand.h"
#include "VD_Pump.h"
#include "frame/VD_FormView.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "model/VD_RouteRows.h"
#include "pages/VD_RoutesPage.h"
#include "tools/VD_Router.h"
#include "afx/AFX_PropertySheet.h"
#include "geo/GEO_Box.h"
#include "mapkit/MapKitDense.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Waypoint.h"

namespace {

class RouteLegTimes : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    ASSERT_EQ(arttest::UseRoutableStore(), 0u);
  }
  static vdb::Database_t& Db() { return vd::Document_t::GetDocument().GetDatabase(); }
  static geo::Position_t At(const vdb::RoutePoint_t& point) { return Db().FindWaypoint(point.key)->position; }
};

TEST_F(RouteLegTimes, TwoClicksWithTheRouteToolGiveARouteFromClickToClickWhoseTimeTheRoutesPageShows) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  window.SetProduct(tdb::ProductDir_t::Instance().Find(mapkit::kDenseProductKey), L"", L"");
  frame.SetClientSize(900, 600);
  vdapptest::SettleFrame();
  // On the map with elevation data (the south-west one of the two by two),
  // so that the route has a profile.
  constexpr double kRows = 8;
  const geo::Position_t northWest = arttest::StreetGrid(kRows + 1, 1), southEast = arttest::StreetGrid(kRows + 7, 7.5);
  window.ZoomToBox(geo::Box_t(northWest.GetLatitude(), southEast.GetLatitude(), southEast.GetLongitude(),
                              northWest.GetLongitude()));
  vdapptest::SettleFrame();
  frame.Raise();
  vdapptest::SettleFrame();
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::MapWindow_t::kRouteToolCommand));
  ASSERT_EQ(window.GetTool(), &window.GetRouteTool());

  // On the street of the map's row 3 between two of its shape points, and
  // on the street of column 6 between two of its shape points.
  const geo::Position_t from = arttest::StreetGrid(kRows + 3, 2.5), to = arttest::StreetGrid(kRows + 5.5, 6);
  wxUIActionSimulator input;
  vdapptest::ClickOnScreen(input, window, window.GetProjector().MapToScreen(from));
  vdapptest::ClickOnScreen(input, window, window.GetProjector().MapToScreen(to));
  const auto routed = [] {
    return Db().GetRoutes().size() == 1u && Db().GetRoutes().begin()->second.points.size() > 2u;
  };
  vdapptest::PumpUntil(routed);
  ASSERT_TRUE(routed());
  const vdb::Route_t route = Db().GetRoutes().begin()->second;
  window.SetFocus();
  vdapptest::SettleFrame();
  input.Char(WXK_ESCAPE);
  vdapptest::PumpUntil([&] { return window.GetRouteTool().GetState() == vd::Router_t::kIdle; });

  // The via points are the clicks, to the pixel; the road starts on the
  // first click's street and ends on the last one's.
  const std::int32_t pixel = arttest::kStreetStep / 20;
  ASSERT_GE(route.points.size(), 4u);
  const geo::Position_t first = At(route.points.front()), last = At(route.points.back());
  EXPECT_NEAR(first.GetLatitude(), from.GetLatitude(), pixel);
  EXPECT_NEAR(first.GetLongitude(), from.GetLongitude(), pixel);
  EXPECT_NEAR(last.GetLatitude(), to.GetLatitude(), pixel);
  EXPECT_NEAR(last.GetLongitude(), to.GetLongitude(), pixel);
  const geo::Position_t roadStart = At(route.points[1]), roadEnd = At(route.points[route.points.size() - 2]);
  EXPECT_EQ(roadStart.GetLatitude(), from.GetLatitude());
  EXPECT_NEAR(roadStart.GetLongitude(), from.GetLongitude(), pixel);
  EXPECT_EQ(roadEnd.GetLongitude(), to.GetLongitude());
  EXPECT_NEAR(roadEnd.GetLatitude(), to.GetLatitude(), pixel);
  // Nowhere does the road run along a street and back.
  std::vector<geo::Position_t> way;
  for (const vdb::RoutePoint_t& p : route.points) {
    if (p.path.type != vdb::Path_t::kRoad) continue;
    for (const geo::Position_t& at : p.path.polyline.GetPoints())
      if (way.empty() || !(way.back() == at)) way.push_back(at);
  }
  ASSERT_GE(way.size(), 2u);
  EXPECT_TRUE(way.front() == roadStart);
  EXPECT_TRUE(way.back() == roadEnd);
  EXPECT_EQ(arttest::TurnBack(way), 0u) << "the way turns back there";

  // The route's time: the sum of its points' times, and on the Routes page.
  const glo::Optional_t<glo::TimeSpan_t> time = route.GetTime(Db());
  ASSERT_TRUE(time.IsSet());
  EXPECT_GT(time.Get().GetSeconds(), 10.0) << "some hundred metres of streets";
  vd::PropertySheet_t& sheet = frame.GetFormView().GetSheet();
  sheet.GetBook().SetSelection(static_cast<std::size_t>(vd::PropertySheet_t::IndexOf(vd::ListPage_t::kRoutes)));
  auto* routes = dynamic_cast<vd::RoutesPage_t*>(&sheet.GetPage(vd::ListPage_t::kRoutes));
  ASSERT_NE(routes, nullptr);
  routes->RefreshPage();
  vdapptest::SettleFrame();
  ASSERT_EQ(routes->GetList().GetItemCount(), 1);
  const std::wstring shown = routes->GetList().GetItemText(0, vd::kRouteTime);
  EXPECT_NE(shown.find_first_of(L"123456789"), std::wstring::npos) << "a time of zero: " << shown;
  // Each leg of the directions that follows a road has its time too.
  for (const vd::DirectionRow_t& row : vd::BuildDrivingDirections(route, Db())) {
    const std::wstring& legTime = row.cells[static_cast<std::size_t>(vd::kDirectionsLegTime)];
    const std::wstring& legLength = row.cells[static_cast<std::size_t>(vd::kDirectionsLegLength)];
    if (legTime.empty() || legLength.find_first_of(L"123456789") == std::wstring::npos) continue;
    EXPECT_NE(legTime.find_first_of(L"123456789"), std::wstring::npos) << row.point << ": " << legTime;
  }
  // Its profile, opened by hand, is as long as the route: the last sample
  // lies at the route's end (at most a step of 1/399 of it short).
  const vdb::RouteId_t key = Db().GetRoutes().begin()->first;
  const double length = route.GetLength();
  EXPECT_TRUE(vdapptest::ShowProfileByHand(key, [&](vd::VerticalProfileDialog_t& profile) {
    EXPECT_DOUBLE_EQ(profile.GetLength(), length);
    const auto& distances = profile.GetXSeries();
    ASSERT_EQ(distances.Size(), 400u);
    const double last = distances.FromDisplay(distances.At(distances.Size() - 1).GetValue());
    EXPECT_LE(last, length * 1.0001);
    EXPECT_GE(last, length * (1 - 1.0 / 399));
  }));
  vdapptest::LeaveTheFrame(frame, input);
  Stop();
}

// The route dialog's Recalculate: offered over a product that routes, and a
// real click on it calculates the road legs of a route whose leg ran direct.
TEST_F(RouteLegTimes, TheRouteDialogsRecalculateCalculatesTheRoadOfADirectLeg) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  window.SetProduct(tdb::ProductDir_t::Instance().Find(mapkit::kDenseProductKey), L"", L"");
  vdapptest::SettleFrame();
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  const vdb::WaypointId_t a(vdb::Name_t(L"A")), b(vdb::Name_t(L"B"));
  Db().InsertWaypoint(a, vdb::Waypoint_t(arttest::StreetGrid(3, 2.5)));
  Db().InsertWaypoint(b, vdb::Waypoint_t(arttest::StreetGrid(5.5, 6)));
  vdb::Route_t direct;
  direct.points.emplace_back(a);
  direct.AppendVia(vdb::RoutePoint_t(b), vdb::Path_t(a, b, Db()));
  vdb::RouteId_t key(vdb::Name_t(L"A to B"), false);
  Db().InsertRoute(key, direct);
  Db().EndTransaction();
  const auto roads = [&] {
    const vdb::Route_t* stored = Db().FindRoute(key);
    if (stored == nullptr) return false;
    for (const vdb::RoutePoint_t& p : stored->points)
      if (p.path.type == vdb::Path_t::kRoad) return true;
    return false;
  };
  ASSERT_FALSE(roads());

  bool offered = false, clicked = false;
  wxTheApp->CallAfter([&] {
    vd::RouteDialog_t* dialog = nullptr;
    vdtest::PumpUntil([&] {
      for (wxWindow* top : wxTopLevelWindows)
        if (auto* d = dynamic_cast<vd::RouteDialog_t*>(top); d != nullptr && d->IsModal() && d->IsShownOnScreen()) dialog = d;
      return dialog != nullptr;
    });
    if (dialog == nullptr) return;
    vdtest::PumpFor(300);
    wxWindow* recalculate = dialog->FindWindow(vd::RouteStopsPage_t::kRecalculate);
    offered = recalculate != nullptr && recalculate->IsEnabled() && recalculate->IsShownOnScreen();
    if (offered) {
      input.ClickMiddle(*recalculate);
      clicked = vdtest::PumpUntil(roads, 20000);
    }
    wxWindow* ok = dialog->FindWindow(vd::RouteDialog_t::kOk);
    if (ok != nullptr) input.ClickMiddle(*ok);
    vdtest::PumpUntil([&] { return !dialog->IsModal(); }, 3000);
    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
  });
  vd::GetUserDataDialogs().OpenRoute(key, false);
  vdapptest::SettleFrame();
  EXPECT_TRUE(offered) << "Recalculate is not offered over a product that routes";
  EXPECT_TRUE(clicked) << "the click on Recalculate calculated no road leg";
  EXPECT_TRUE(roads());
  Stop();
}

}  // namespace
