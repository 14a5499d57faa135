// The program routing over a routable product end to end: mapkit's ladder
// product installed, the main window's route tool clicked twice on the
// ladder's street, the route recalculated from the Routes page with toll
// roads avoided, its directions in the route dialog, and Edit Undo; and a
// goal clicked just past a node, whose directions, print and text export
// give the way the route drives there.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PRT_FileAnswer.h"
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
#include "fmt/FMT_TabFormatter.h"
#include "fmt/tests/FmtExportDriver.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_StringConv.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitLadder.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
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
  // The map over the ladder between the columns, the route tool chosen.
  static vd::MapWindow_t& ShowLadder(vd::MainFrame_t& frame, double west, double east) {
    vd::MapWindow_t& window = frame.GetMapWindow();
    window.SetProduct(tdb::ProductDir_t::Instance().Find(mapkit::kDenseProductKey), L"", L"");
    frame.SetClientSize(900, 600);
    vdapptest::SettleFrame();
    window.ZoomToBox(geo::Box_t(Ladder::kFastLat + 3 * Ladder::kStep, Ladder::kSlowLat - 3 * Ladder::kStep,
                                Ladder::Lon(east), Ladder::Lon(west)));
    vdapptest::SettleFrame();
    frame.Raise();
    vdapptest::SettleFrame();
    vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::MapWindow_t::kRouteToolCommand));
    return window;
  }
  // Real clicks of the route tool at the two places; once the leg between
  // them is calculated (a task of its own before the point lands), the
  // route's key.
  static vdb::RouteId_t ClickRoute(vd::MapWindow_t& window, wxUIActionSimulator& input, const geo::Position_t& from,
                                   const geo::Position_t& to) {
    vdapptest::ClickOnScreen(input, window, window.GetProjector().MapToScreen(from));
    vdapptest::ClickOnScreen(input, window, window.GetProjector().MapToScreen(to));
    const auto routed = [] {
      return Db().GetRoutes().size() == 1u && Db().GetRoutes().begin()->second.points.size() > 2u;
    };
    vdapptest::PumpUntil(routed);
    return routed() ? Db().GetRoutes().begin()->first : vdb::RouteId_t();
  }
  // The route tool put away with Escape and the pointer off the frame.
  static void EndRoute(vd::MainFrame_t& frame, vd::MapWindow_t& window, wxUIActionSimulator& input) {
    window.SetFocus();
    vdapptest::SettleFrame();
    input.Char(WXK_ESCAPE);
    vdapptest::PumpUntil([&] { return window.GetRouteTool().GetState() == vd::Router_t::kIdle; });
    EXPECT_EQ(window.GetRouteTool().GetState(), vd::Router_t::kIdle);
    vdapptest::LeaveTheFrame(frame, input);
  }
  // The Routes page shown with the route selected.
  static vd::RoutesPage_t* SelectOnRoutesPage(vd::MainFrame_t& frame, const vdb::RouteId_t& key) {
    vd::PropertySheet_t& sheet = frame.GetFormView().GetSheet();
    sheet.GetBook().SetSelection(static_cast<std::size_t>(vd::PropertySheet_t::IndexOf(vd::ListPage_t::kRoutes)));
    auto* routes = dynamic_cast<vd::RoutesPage_t*>(&sheet.GetPage(vd::ListPage_t::kRoutes));
    if (routes == nullptr) return nullptr;
    routes->RefreshPage();
    vd::Selection_t::Instance().Clear();
    vd::Selection_t::Instance().SelectRoute(key);
    vdapptest::SettleFrame();
    return routes;
  }
  // Opens the route's dialog from the Routes page, as a double click on its
  // row does, and has `look` see its Directions page; Cancel closes it.
  static void OnDirectionsPage(vd::MainFrame_t& frame, const vdb::RouteId_t& key,
                               const std::function<void(vd::RouteDialog_t&)>& look) {
    vd::RoutesPage_t* routes = SelectOnRoutesPage(frame, key);
    ASSERT_NE(routes, nullptr);
    wxTheApp->CallAfter([look] {
      vd::RouteDialog_t* dialog = nullptr;
      for (int i = 0; i < 200 && dialog == nullptr; ++i) {
        for (wxWindow* w : wxTopLevelWindows)
          if (auto* d = dynamic_cast<vd::RouteDialog_t*>(w); d != nullptr && d->IsModal()) dialog = d;
        if (dialog == nullptr) wxTheApp->Yield(true);
      }
      if (dialog == nullptr) return;
      dialog->GetSheet().GetBook().SetSelection(1);
      vdapptest::SettleFrame();
      look(*dialog);
      wxCommandEvent cancel(wxEVT_BUTTON, vd::RouteDialog_t::kCancel);
      dialog->ProcessWindowEvent(cancel);
    });
    wxDataViewEvent activate(wxEVT_DATAVIEW_ITEM_ACTIVATED, &routes->GetList(), routes->GetList().GetItemAt(0));
    routes->GetList().ProcessWindowEvent(activate);
    vdapptest::SettleFrame();
  }
  unsigned m_choice = 0;
};

TEST_F(RouteToolEndToEnd, TwoClicksOnTheStreetRouteAlongTheFastRoadRecalculatedItsDirectionsShowAndUndoRestoresIt) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = ShowLadder(frame, 0, Ladder::kNodes + 1);
  ASSERT_EQ(window.GetTool(), &window.GetRouteTool());

  // Two clicks on the street, near its ends.
  wxUIActionSimulator input;
  const vdb::RouteId_t key = ClickRoute(window, input, geo::Position_t(Ladder::kSlowLat, Ladder::Lon(2.5)),
                                        geo::Position_t(Ladder::kSlowLat, Ladder::Lon(13.5)));
  ASSERT_FALSE(key.GetName().GetText().empty());
  const vdb::Route_t built = Db().GetRoutes().begin()->second;
  std::size_t roadLinks = 0;
  for (const vdb::RoutePoint_t& p : built.points) roadLinks += p.path.type == vdb::Path_t::kRoad ? 1 : 0;
  EXPECT_GE(roadLinks, 3u) << "up a rung, along the fast road, down a rung";
  EXPECT_TRUE(OnRoad(built));
  EXPECT_GT(OnFastRoad(built), 0u) << "the quicker way up a rung and along the fast road";
  EndRoute(frame, window, input);

  // Recalculate Route from the Routes page, toll roads avoided now: the
  // street all the way.
  art::RouteSettings_t::Instance().GetRoutePreferences().SetAvoidTollRoads(true);
  vd::RoutesPage_t* routes = SelectOnRoutesPage(frame, key);
  ASSERT_NE(routes, nullptr);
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
  OnDirectionsPage(frame, key, [&](vd::RouteDialog_t& dialog) {
    vd::DrivingDirectionsPage_t& page = dialog.GetDirectionsPage();
    for (int i = 0; i < page.GetList().GetItemCount(); ++i)
      rows.push_back(page.GetList().GetItemText(i, vd::kDirectionsText));
    for (const vd::DirectionRow_t& row : vd::BuildDrivingDirections(dialog.GetRoute(), Db()))
      expected.push_back(row.cells[static_cast<std::size_t>(vd::kDirectionsText)]);
    summary = page.GetSummary().GetLabel().ToStdWstring();
  });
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

// A goal clicked 3 m east of a street node, the route driven west to it:
// the calculation moves the goal onto the node, so the route drives past it
// and steps back 3 m. The directions, their print and the text export give
// the goal the way the route drives there, west, and ask for no U-turn.
TEST_F(RouteToolEndToEnd, AGoalClickedJustPastANodeListsTheWayTheRouteDrivesThereInTheDirectionsTheirPrintAndTheExport) {
  const geo::Headings_t heading = geo::GetSettings().GetHeadingType();
  geo::GetSettings().SetHeadingType(geo::kHeadingTrue);
  art::RouteSettings_t::Instance().GetRoutePreferences().SetAvoidTollRoads(true);
  vd::MainFrame_t& frame = Start();
  // Columns 4 to 11: a quarter of a metre a pixel.
  vd::MapWindow_t& window = ShowLadder(frame, 4, 11);
  ASSERT_EQ(window.GetTool(), &window.GetRouteTool());
  // 3 m east of the node at column 5, in longitude units there.
  const double unitMetres = 40075016.68557844 / 4294967296.0 * std::cos(Ladder::kSlowLat / 2147483648.0 * M_PI);
  const geo::Position_t goal(Ladder::kSlowLat, Ladder::Lon(5) + static_cast<std::int32_t>(std::lround(3.0 / unitMetres)));
  wxUIActionSimulator input;
  const vdb::RouteId_t key = ClickRoute(window, input, geo::Position_t(Ladder::kSlowLat, Ladder::Lon(10.5)), goal);
  ASSERT_FALSE(key.GetName().GetText().empty());
  EndRoute(frame, window, input);
  const vdb::Route_t built = *Db().FindRoute(key);
  // The goal as clicked lies 2.5 to 3.5 m east of the node, its route's
  // last step back from the node to it.
  const vdb::Waypoint_t& clicked = *Db().FindWaypoint(built.points.back().key);
  const double east = (clicked.position.GetLongitude() - Ladder::Lon(5)) * unitMetres;
  EXPECT_GT(east, 2.5);
  EXPECT_LT(east, 3.5);
  const std::wstring goalName = built.points.back().key.GetName().GetText();

  std::vector<std::wstring> texts, courses;
  const auto target = vdtest::MakeTempDir("goal-past-node") / "directions.pdf";
  prttest::FileAnswer_t answer(target, 1, 0);
  OnDirectionsPage(frame, key, [&](vd::RouteDialog_t& dialog) {
    vd::DrivingDirectionsListCtrl_t& list = dialog.GetDirectionsPage().GetList();
    for (int i = 0; i < list.GetItemCount(); ++i) {
      texts.push_back(list.GetItemText(i, vd::kDirectionsText));
      courses.push_back(list.GetItemText(i, vd::kDirectionsCourse));
    }
    // Print Directions..., clicked; the print dialog answers "to a file".
    wxWindow* button = dialog.FindWindow(vd::DrivingDirectionsPage_t::kPrint);
    vdtest::RealInput_t real;
    if (button != nullptr && real.IsReady()) {
      real.Click(*button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
      vdtest::PumpUntil([&] { return answer.asked > 0 && std::filesystem::exists(target); }, 20000);
    }
  });
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts.back(), goalName);
  EXPECT_EQ(courses.back(), L"270\u00b0 true") << "the way the route drives to the goal";
  for (const std::wstring& text : texts) EXPECT_EQ(text.find(L"U-Turn"), std::wstring::npos) << glo::ToUtf8(text);

  // The print's goal line ends with the same course.
  ASSERT_TRUE(std::filesystem::exists(target));
  const vdtest::ProgramResult_t pdf = vdtest::RunProgram({"pdftotext", "-layout", target.string(), "-"});
  ASSERT_EQ(pdf.exitCode, 0) << pdf.errors;
  const std::size_t row = pdf.output.find(glo::ToUtf8(goalName), pdf.output.find("Directions/Name"));
  ASSERT_NE(row, std::string::npos) << pdf.output;
  const std::string line = pdf.output.substr(row, pdf.output.find('\n', row) - row);
  EXPECT_NE(line.find("270\u00b0 true"), std::string::npos) << line;
  EXPECT_EQ(pdf.output.find("U-Turn"), std::string::npos) << pdf.output;

  // The text export that File > Save As makes of the document writes the
  // goal's point with it too.
  const std::filesystem::path text = vdtest::MakeTempDir("goal-past-node-text") / "routes";
  {
    fmt::TabFormatter_t formatter(glo::FromUtf8(text.string()), true, geo::GetSettings());
    fmttest::RunExport(formatter, Db());
  }
  const std::vector<std::vector<std::string>> exported =
      fmttest::TabRouteCourses(vdtest::ReadFileBytes(text.string() + ".txt"));
  ASSERT_EQ(exported.size(), 1u);
  EXPECT_EQ(exported[0].back(), "270\u00b0 true");

  vd::Selection_t::Instance().Clear();
  Stop();
  art::RouteSettings_t::Instance().GetRoutePreferences().SetAvoidTollRoads(false);
  geo::GetSettings().SetHeadingType(heading);
}

}  // namespace
