// The route dialog's Directions page under the X server: its rows and
// summary, the row it selects again, the map it centres, the list's columns,
// copying and menu, and printing into a PDF file read back with pdftotext.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PRT_FileAnswer.h"
#include "VD_ClipboardText.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_DrivingDirections.h"
#include "pages/VD_DrivingDirectionsHeader.h"
#include "pages/VD_DrivingDirectionsListCtrl.h"
#include "pages/VD_DrivingDirectionsPage.h"
#include "frame/VD_FormView.h"
#include "VD_FrameTest.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "VD_PackFiles.h"
#include "frame/VD_PopupMenu.h"
#include "dialogs/VD_RouteDialog.h"
#include "pages/VD_RoutesPage.h"
#include "VD_Selection.h"
#include "VD_UserDataDialogs.h"
#include "WIN_TestSupport.h"
#include "afx/AFX_PropertySheet.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_Time.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "vdb/records/VDB_Route.h"
#include "support/GtkPrintAnswer.h"
#include "support/RealInput.h"
#include "win/WIN_Locale.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegSettings.h"
#include "win/WIN_RegValue.h"
#include "win/WIN_ResourceModule.h"
#include "win/WIN_UserTimeFormat.h"

namespace {

using DirectionsDlg_t = vd::RouteDialog_t;
using DirectionsPage_t = vd::DrivingDirectionsPage_t;
using DirectionsList_t = vd::DrivingDirectionsListCtrl_t;
using vdapptest::Boxes;
using vdapptest::SettleFrame;

vdb::WaypointId_t DirStopKey(const std::wstring& name) { return vdb::WaypointId_t(vdb::Name_t(name)); }
vdb::RouteId_t TripKey(const std::wstring& name) { return vdb::RouteId_t(vdb::Name_t(name)); }

// A failing program is reported with its error text but does not stop the test. The output is
// returned either way, so the caller's own text checks fail next.
std::string RunPoppler(const std::vector<std::string>& args) {
  const vdtest::ProgramResult_t result = vdtest::RunProgram(args);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  return result.output;
}

// Tests call Start, fill the database, then build a dialog in an inner block, so it is gone before
// Finish stops the program. The Directions page has index 1 in the sheet. Most helpers stand in
// for user input by changing a control and then sending the event or calling the handler that a
// real action would cause.
class DirectionsPageTest : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    // Widths, column order and the dialog's settings are saved between dialogs. Left over from an
    // earlier test they would upset checks such as the one that expects all nine columns to await
    // autosizing.
    win::GetSettingsKey().DeleteKeyTree(L"RouteDialog");
    win::GetSettingsKey().DeleteKeyTree(L"Driving Directions");
  }
  void Finish() {
    // The selection is a singleton that outlives the test, and OpenTrip puts a route key into it,
    // so it is emptied before the program stops.
    vd::Selection_t::Instance().Clear();
    Stop();
  }
  vdb::Database_t& Database() { return m_app->GetDocument().GetDatabase(); }
  // Waypoints P0 … Pn-1 eastwards from longitude 100000.
  void AddWaypoints(int count) {
    // All points share latitude 200000. P0 lies at longitude 100000, P1 at 200000 and P2 at
    // 300000.
    for (int i = 0; i < count; ++i) {
      Database().InsertWaypoint(DirStopKey(L"P" + std::to_wstring(i)),
                                vdb::Waypoint_t(geo::Position_t(200000, 100000 + 100000 * i)));
    }
    Database().EndTransaction();
  }
  // A stored route of road links: each link bends half way and starts a
  // little beside its waypoint, so its first position is its own.
  void AddRoute(const std::wstring& name, const std::vector<std::wstring>& stops, const std::wstring& notes = {}) {
    // AddWaypoints must have stored all the stops first, since the lookups are dereferenced
    // directly. For P0 to P1 the link runs from (201000, 100000) over (220000, 150000) to (200000,
    // 200000). The offset of the first position grows by 1000 with each stop, so the link leaving
    // the second stop starts 2000 beside its waypoint, and two visits of one waypoint can be told
    // apart.
    vdb::Route_t route;
    for (std::size_t i = 0; i < stops.size(); ++i) {
      vdb::RoutePoint_t point(DirStopKey(stops[i]));
      // The last stop gets no link, so its path stays as the route point was built.
      if (i + 1 < stops.size()) {
        const geo::Position_t from = Database().FindWaypoint(DirStopKey(stops[i]))->position;
        const geo::Position_t to = Database().FindWaypoint(DirStopKey(stops[i + 1]))->position;
        geo::Polyline_t shape;
        shape.Append(geo::Position_t(from.GetLatitude() + 1000 * static_cast<int>(i + 1), from.GetLongitude()));
        shape.Append(geo::Position_t(from.GetLatitude() + 20000, (from.GetLongitude() + to.GetLongitude()) / 2));
        shape.Append(to);
        point.path.type = vdb::Path_t::kRoad;
        point.path.SetPolyline(shape);
      }
      route.points.push_back(point);
    }
    route.comment = notes;
    // Bounds and polyline are derived from the points, so they are rebuilt after the last point is
    // added and before the route is stored.
    route.RecalculateBounds();
    route.RebuildPolyline();
    vdb::RouteId_t key = TripKey(name);
    Database().InsertRoute(key, route);
    Database().EndTransaction();
  }
  static void ShowPage(DirectionsDlg_t& dialog, int page) {
    dialog.GetSheet().GetBook().SetSelection(static_cast<std::size_t>(page));
  }
  static void Select(DirectionsList_t& list, const std::vector<int>& rows) {
    list.DeselectAllItems();
    for (int row : rows) list.SetItemSelected(row, true);
    // Selecting rows from code sends no selection event in wxWidgets, so one is sent by hand after
    // all rows are set, and the handlers see the finished selection. With no rows the event
    // carries row 0's item although nothing is selected, so handlers have to ask the list.
    wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, &list, list.GetItemAt(rows.empty() ? 0 : rows.front()));
    list.ProcessWindowEvent(event);
  }
  static std::vector<std::wstring> Column(DirectionsList_t& list, int column) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < list.GetItemCount(); ++i) texts.push_back(list.GetItemText(i, column));
    return texts;
  }
  // Hands the key straight to the list, so the test needs neither the focus nor an active window.
  static void Press(DirectionsList_t& list, int code, bool control, bool shift) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.m_controlDown = control;
    event.m_shiftDown = shift;
    event.SetEventObject(&list);
    list.ProcessWindowEvent(event);
  }
  // The map at zoom 10 over 0, 0; its centre.
  static geo::Position_t ParkMap(vd::MapWindow_t& window) {
    window.SetZoomLevel(10);
    window.CenterOn(geo::Position_t(0, 0));
    SettleFrame();
    // Read back from the window, so later comparisons use the centre the map really holds.
    return window.GetCenter();
  }
  static void Tick(DirectionsDlg_t& dialog, bool centre) {
    static_cast<wxCheckBox*>(dialog.FindWindow(DirectionsDlg_t::kCentre))->SetValue(centre);
    // SetValue sends no click event, so the handler is called directly. It must follow SetValue,
    // as it acts on the new state.
    dialog.OnCentreClicked();
  }
};

TEST_F(DirectionsPageTest, ANewRouteOrADialogNotYetSetUpShowsAnEmptyTableAndSummary) {
  Start();
  AddWaypoints(3);
  AddRoute(L"Trip", {L"P0", L"P1", L"P2"});
  {
    // An empty route id stands for a new route, which has no points.
    DirectionsDlg_t dialog(vdb::RouteId_t(), false);
    dialog.InitDialog();
    ShowPage(dialog, 1);
    DirectionsPage_t& page = dialog.GetDirectionsPage();
    // Being filled is a state of its own: the page counts as filled even with no rows.
    EXPECT_TRUE(page.IsFilled());
    EXPECT_EQ(page.GetList().GetItemCount(), 0);
    EXPECT_EQ(page.GetSummary().GetLabel(), wxString());
    dialog.OnCancel();
  }
  {
    DirectionsDlg_t dialog(TripKey(L"Trip"), false);
    DirectionsPage_t& page = dialog.GetDirectionsPage();
    // Before InitDialog a refresh must leave the page empty, even though the stored route has
    // three points. The same call after InitDialog gives the three rows.
    page.Refresh();
    EXPECT_EQ(page.GetList().GetItemCount(), 0);
    EXPECT_EQ(page.GetSummary().GetLabel(), wxString());
    dialog.InitDialog();
    page.Refresh();
    EXPECT_EQ(page.GetList().GetItemCount(), 3);
    dialog.OnCancel();
  }
  Finish();
}

TEST_F(DirectionsPageTest, TheRowsOfTheRouteAndTheRowSelectedOnLeavingIsSelectedOnReturn) {
  Start();
  AddWaypoints(7);
  AddRoute(L"Trip", {L"P0", L"P1", L"P2", L"P3", L"P4", L"P5", L"P6"});
  {
    DirectionsDlg_t dialog(TripKey(L"Trip"), false);
    dialog.InitDialog();
    ShowPage(dialog, 1);
    DirectionsPage_t& page = dialog.GetDirectionsPage();
    DirectionsList_t& list = page.GetList();
    // The expected rows are built from the dialog's own route, so this checks that the table and
    // summary carry the text over, not how the text is worked out.
    const std::vector<vd::DirectionRow_t> rows = vd::BuildDrivingDirections(dialog.GetRoute(), Database());
    ASSERT_EQ(list.GetItemCount(), 7);
    for (int i = 0; i < 7; ++i) {
      for (int c = 0; c < vd::kDirectionsColumnCount; ++c) {
        EXPECT_EQ(list.GetItemText(i, c), rows[static_cast<std::size_t>(i)].cells[static_cast<std::size_t>(c)]);
      }
      // Rows also carry the waypoint's key, which has to match the stop at the same index.
      EXPECT_TRUE(list.GetItemKey(i).IsSameKey(DirStopKey(L"P" + std::to_wstring(i))));
    }
    EXPECT_EQ(Column(list, vd::kDirectionsNumber),
              (std::vector<std::wstring>{L"1.", L"2.", L"3.", L"4.", L"5.", L"6.", L"7."}));
    EXPECT_EQ(page.GetSummary().GetLabel().ToStdWstring(),
              vd::MakeDirectionsSummary(dialog.GetRoute(), Database()));
    // A search backwards from position 0 can only match at the start, so a result of 0 means the
    // summary begins with this text.
    EXPECT_EQ(page.GetSummary().GetLabel().ToStdWstring().rfind(L"Total Distance: ", 0), 0u);
    // The first row is selected at first.
    EXPECT_EQ(list.GetSelectedItems(), std::vector<int>{0});
    Select(list, {5});
    // Leaving the page drops its filled state and stores the selected row. Coming back fills the
    // table again and gives row 5 both the selection and the focus.
    ShowPage(dialog, 2);
    EXPECT_FALSE(page.IsFilled());
    EXPECT_EQ(page.GetRememberedRow(), 5);
    ShowPage(dialog, 1);
    EXPECT_EQ(list.GetSelectedItems(), std::vector<int>{5});
    EXPECT_EQ(list.GetFocusedItem(), 5);
    // With nothing selected on leaving, the remembered row is 0, so the return selects the first
    // row instead of none.
    Select(list, {});
    ShowPage(dialog, 0);
    EXPECT_EQ(page.GetRememberedRow(), 0);
    ShowPage(dialog, 1);
    EXPECT_EQ(list.GetSelectedItems(), std::vector<int>{0});
    dialog.OnCancel();
  }
  Finish();
}

TEST_F(DirectionsPageTest, WithTheCentreBoxEachSingleSelectionCentresItsOwnPointAtZoom24AndCancelPutsTheViewBack) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  AddWaypoints(3);
  // The route passes P1 twice.
  AddRoute(L"Trip", {L"P0", L"P1", L"P2", L"P1"});
  const geo::Position_t centre = ParkMap(window);
  {
    DirectionsDlg_t dialog(TripKey(L"Trip"), false);
    dialog.InitDialog();
    ShowPage(dialog, 1);
    DirectionsPage_t& page = dialog.GetDirectionsPage();
    DirectionsList_t& list = page.GetList();
    ASSERT_EQ(list.GetItemCount(), 4);
    // A reference to the route the dialog works on; the expected positions below are read from its
    // points.
    const vdb::Route_t& route = dialog.GetRoute();
    // Without the box a selection moves nothing; Show On Map without a
    // selection moves nothing but lets Cancel put the view back.
    Select(list, {1});
    EXPECT_EQ(window.GetCenter().GetLongitude(), centre.GetLongitude());
    Select(list, {});
    EXPECT_FALSE(dialog.IsMapViewMoved());
    // The flag is set by the request to show, not by a real change of the centre, which stays
    // where it was.
    page.ShowSelectionOnMap();
    EXPECT_TRUE(dialog.IsMapViewMoved());
    EXPECT_EQ(window.GetCenter().GetLongitude(), centre.GetLongitude());

    Tick(dialog, true);
    // The second visit of P1: its own link's first position, not the first
    // visit's.
    Select(list, {1});
    // This link starts at latitude 202000 while P1 itself lies at 200000. The tolerance of 2 units
    // allows for rounding in the map and still tells the two apart.
    const geo::Position_t first = route.points[1].path.polyline.GetPoints().front();
    EXPECT_NEAR(window.GetCenter().GetLatitude(), first.GetLatitude(), 2);
    EXPECT_NEAR(window.GetCenter().GetLongitude(), first.GetLongitude(), 2);
    EXPECT_GE(window.GetZoomLevel(), 24);
    // Zooming back out makes the next check meaningful: the selection itself has to raise the zoom
    // to at least 24 again.
    window.SetZoomLevel(10);
    Select(list, {2});
    const geo::Position_t third = route.points[2].path.polyline.GetPoints().front();
    EXPECT_NEAR(window.GetCenter().GetLatitude(), third.GetLatitude(), 2);
    EXPECT_GE(window.GetZoomLevel(), 24);
    // The last point has no link: its waypoint.
    Select(list, {3});
    // Latitude 200000 here against 202000 for row 1 shows that row 3 uses the waypoint and not the
    // link of the earlier visit.
    const geo::Position_t p1 = Database().FindWaypoint(DirStopKey(L"P1"))->position;
    EXPECT_NEAR(window.GetCenter().GetLatitude(), p1.GetLatitude(), 2);
    EXPECT_NEAR(window.GetCenter().GetLongitude(), p1.GetLongitude(), 2);
    // Two rows: nothing moves.
    window.CenterOn(geo::Position_t(0, 0));
    Select(list, {0, 1});
    EXPECT_EQ(window.GetCenter().GetLongitude(), centre.GetLongitude());
    // Ticking the box on this page shows the selected row at once.
    Tick(dialog, false);
    // The box is cleared before this selection, so the selection moves nothing and the move
    // checked below comes from ticking the box.
    Select(list, {0});
    Tick(dialog, true);
    EXPECT_NEAR(window.GetCenter().GetLatitude(), route.points[0].path.polyline.GetPoints().front().GetLatitude(), 2);
    dialog.OnCancel();
  }
  // Cancel brings back zoom and centre as they were before the dialog moved the map, even though
  // the test has also moved the map in between.
  EXPECT_EQ(window.GetZoomLevel(), 10);
  EXPECT_EQ(window.GetCenter().GetLongitude(), centre.GetLongitude());
  Finish();
}

TEST_F(DirectionsPageTest, ARowTheRouteNoLongerHasShowsNothing) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  AddWaypoints(3);
  AddRoute(L"Trip", {L"P0", L"P1", L"P2"});
  const geo::Position_t centre = ParkMap(window);
  {
    DirectionsDlg_t dialog(TripKey(L"Trip"), false);
    dialog.InitDialog();
    ShowPage(dialog, 1);
    DirectionsList_t& list = dialog.GetDirectionsPage().GetList();
    ASSERT_EQ(list.GetItemCount(), 3);
    Select(list, {2});
    // The table stays while the page is active; the route loses a point.
    dialog.GetRoute().points.pop_back();
    EXPECT_NO_THROW(dialog.GetDirectionsPage().ShowSelectionOnMap());
    EXPECT_EQ(window.GetCenter().GetLongitude(), centre.GetLongitude());
    // As with an empty selection, the view counts as moved although the centre stayed the same.
    EXPECT_TRUE(dialog.IsMapViewMoved());
    dialog.OnCancel();
  }
  Finish();
}

TEST_F(DirectionsPageTest, NineAutosizedColumnsWhoseWidenedColumnKeepsItsWidthThenAndAfterReopening) {
  Start();
  AddWaypoints(3);
  AddRoute(L"Trip", {L"P0", L"P1", L"P2"});
  {
    DirectionsDlg_t dialog(TripKey(L"Trip"), false);
    dialog.InitDialog();
    DirectionsList_t& list = dialog.GetDirectionsPage().GetList();
    ASSERT_EQ(list.GetListColumnCount(), 9);
    const std::vector<std::wstring> titles = {L"",          L"Directions/Name", L"Distance  ",
                                              L"Leg Length", L"Leg Time",        L"Total Time",
                                              L"Course",    L"Position",        L"Elevation"};
    // One alignment code per column. The printing test below expects columns 0, 1 and 2, with
    // codes 2, 0 and 1, to come out centred, left and right.
    const std::vector<int> formats = {2, 0, 1, 1, 1, 1, 1, 0, 1};
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(list.GetColumnSettings(i).heading, titles[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(list.GetColumnSettings(i).format.Get(), formats[static_cast<std::size_t>(i)]) << i;
      // Autosizing waits until the page is first shown, so right after InitDialog all nine columns
      // are still pending.
      EXPECT_TRUE(list.GetDirectionsHeader().IsAutosizePending(i)) << i;
    }
    EXPECT_EQ(list.GetColumnSettings(0).minimumWidth, 20);
    // Valid column indexes are 0 to 8; the first one past the end must raise the assertion.
    EXPECT_THROW(list.GetColumnSettings(9), glo::Assert_t);
    // The chooser offers the eight titled columns.
    const std::vector<afx::ColumnMenuEntry_t> entries = list.GetColumnMenuEntries();
    // Nine columns less column 0, whose heading is empty, so the first entry is Directions/Name.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries.front().text, L"Directions/Name");
    EXPECT_TRUE(std::all_of(entries.begin(), entries.end(), [](const auto& e) { return e.checked; }));

    ShowPage(dialog, 1);
    // Showing the page fills the table and uses up the pending flags. That is why a width set
    // afterwards is not autosized away when the page is shown again.
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(list.GetDirectionsHeader().IsAutosizePending(i)) << i;
    EXPECT_GE(list.GetColumnWidth(0), 20);
    list.SetColumnWidth(1, 333);
    ShowPage(dialog, 0);
    ShowPage(dialog, 1);
    EXPECT_EQ(list.GetColumnWidth(1), 333);
    dialog.OnCancel();
  }
  {
    // A new dialog has a new list, so the width of 333 can only come from the saved settings.
    DirectionsDlg_t dialog(TripKey(L"Trip"), false);
    dialog.InitDialog();
    ShowPage(dialog, 1);
    EXPECT_EQ(dialog.GetDirectionsPage().GetList().GetColumnWidth(1), 333);
    dialog.OnCancel();
  }
  Finish();
}

TEST_F(DirectionsPageTest, TheCopyKeysAndTheMenusCopyGiveTheSameTextAndTheMenuGreysShowOnMap) {
  Start();
  AddWaypoints(4);
  AddRoute(L"Trip", {L"P0", L"P1", L"P2", L"P3"});
  {
    DirectionsDlg_t dialog(TripKey(L"Trip"), false);
    dialog.InitDialog();
    ShowPage(dialog, 1);
    DirectionsList_t& list = dialog.GetDirectionsPage().GetList();
    Select(list, {0, 1, 2});
    Press(list, 'C', true, false);
    const std::wstring copied = vdapptest::ClipboardText();
    std::wstring expected;
    for (int row = 0; row < 3; ++row) {
      // Cells are joined by tabs and each row ends with a carriage return and line feed. Nine
      // cells need eight tabs, so three rows give the 24 counted below.
      for (int c = 0; c < 9; ++c) expected += (c > 0 ? L"\t" : L"") + list.GetItemText(row, c);
      expected += L"\r\n";
    }
    EXPECT_EQ(copied, expected);
    EXPECT_EQ(std::count(copied.begin(), copied.end(), L'\t'), 24);
    // Other text is put on the clipboard first, so a key that copies nothing cannot pass on the
    // result of the previous one.
    vdapptest::PutClipboardText(L"other");
    Press(list, WXK_INSERT, true, false);
    EXPECT_EQ(vdapptest::ClipboardText(), expected);

    std::vector<std::wstring> seen;
    // Opens the context menu with a hook in place of the real popup. The hook notes the label of
    // each item, adding " (off)" to disabled ones, and returns the id to run, or wxID_NONE when
    // choose is 0. It is removed after the call because it refers to local variables.
    const auto menu = [&](unsigned choose) {
      seen.clear();
      vd::SetPopupMenuHook([&](wxWindow&, wxMenu& popup) {
        for (const wxMenuItem* item : popup.GetMenuItems()) {
          if (item->IsSeparator()) continue;
          seen.push_back(item->GetItemLabelText().ToStdWstring() + (item->IsEnabled() ? L"" : L" (off)"));
        }
        return choose == 0 ? wxID_NONE : vd::ToWindowId(choose);
      });
      list.ShowContextMenu(wxPoint(5, 5));
      vd::SetPopupMenuHook({});
    };
    vdapptest::PutClipboardText(L"other");
    menu(DirectionsList_t::kCopy);
    EXPECT_EQ(vdapptest::ClipboardText(), expected);
    // Three rows are selected, and Show On Map is disabled for more than one.
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"Copy", L"Select All", L"Show On Map (off)"}));

    // Ctrl+Shift+C copies nothing; no selection leaves the clipboard.
    vdapptest::PutClipboardText(L"kept");
    Press(list, 'C', true, true);
    EXPECT_EQ(vdapptest::ClipboardText(), L"kept");
    Select(list, {});
    Press(list, 'C', true, false);
    EXPECT_EQ(vdapptest::ClipboardText(), L"kept");
    menu(0);
    // With no selection the item stays enabled, though choosing it would not move the map.
    EXPECT_EQ(seen.back(), L"Show On Map");
    Press(list, 'A', true, false);
    EXPECT_EQ(list.GetSelectedItems(), (std::vector<int>{0, 1, 2, 3}));
    Select(list, {1});
    menu(DirectionsList_t::kSelectAll);
    EXPECT_EQ(list.GetSelectedItems().size(), 4u);
    Select(list, {1});
    menu(0);
    EXPECT_EQ(seen.back(), L"Show On Map");
    // While the box is ticked a selection centres the map by itself, and the menu item is disabled
    // even for a single row.
    Tick(dialog, true);
    menu(0);
    EXPECT_EQ(seen.back(), L"Show On Map (off)");
    Tick(dialog, false);
    // The menu's Show On Map shows the row.
    vd::MapWindow_t& window = vd::GetMainFrame().GetMapWindow();
    window.SetZoomLevel(10);
    // Row 1 is still selected and the box is clear, so the rise from zoom 10 comes from the menu
    // command.
    menu(DirectionsList_t::kShowOnMap);
    EXPECT_GE(window.GetZoomLevel(), 24);
    dialog.OnCancel();
  }
  Finish();
}

// Adds the checks that read a printed PDF back as text, and a way to open the route as a modal
// dialog. Tests that build the dialog themselves call the page directly; the end-to-end ones go
// through OpenTrip.
class DirectionsPrintTest : public DirectionsPageTest {
 protected:
  void SetUp() override {
    DirectionsPageTest::SetUp();
    // Skipping in SetUp keeps the test body from running, so the bodies can rely on both programs.
    if (!vdtest::HasProgram("pdftotext") || !vdtest::HasProgram("pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
  }
  // Opens the route "Trip" from the Routes page as a user does; once its
  // dialog shows the Directions page, press gets the dialog and its print
  // button (when on screen), then the dialog is closed with OK.
  static void OpenTrip(vd::MainFrame_t& frame, const std::function<void(DirectionsDlg_t&, wxWindow&)>& press) {
    auto* routes = dynamic_cast<vd::RoutesPage_t*>(&frame.GetFormView().GetSheet().GetPage(vd::ListPage_t::kRoutes));
    ASSERT_NE(routes, nullptr);
    // OnOpenItem does not return while the modal dialog is open, so this work is queued beforehand
    // and runs in the dialog's own event loop. The function is copied into the queued call.
    wxTheApp->CallAfter([press] {
      DirectionsDlg_t* dialog = nullptr;
      vdtest::PumpUntil([&] {
        for (wxWindow* window : wxTopLevelWindows) {
          // Only a dialog that is already modal counts; one still being set up could not be ended
          // with OK yet.
          if (auto* d = dynamic_cast<DirectionsDlg_t*>(window); d != nullptr && d->IsModal()) dialog = d;
        }
        return dialog != nullptr;
      });
      if (dialog == nullptr) return;
      SettleFrame();
      ShowPage(*dialog, 1);
      SettleFrame();
      wxWindow* button = dialog->FindWindow(DirectionsPage_t::kPrint);
      // If the button is not on screen, press is skipped without an error here. The callers notice
      // because the flag they set inside press stays false.
      if (button != nullptr && button->IsShownOnScreen()) press(*dialog, *button);
      // Sent whether or not press ran, since OnOpenItem would otherwise stay in the modal loop and
      // the test would hang.
      wxCommandEvent ok(wxEVT_BUTTON, DirectionsDlg_t::kOk);
      dialog->ProcessWindowEvent(ok);
    });
    // The page opens what the shared selection holds, so the route is selected first, then the
    // page is refreshed, and only then is the item opened.
    vd::Selection_t::Instance().SelectRoute(TripKey(L"Trip"));
    routes->RefreshPage();
    routes->OnOpenItem();
    SettleFrame();
  }
};

TEST_F(DirectionsPrintTest, APdfHoldsTheHeaderTheVisibleColumnsInIndexOrderTheNotesAndTheFooter) {
  Start();
  AddWaypoints(3);
  const std::wstring name = L"Harbour Loop by the Old Mill and the Quay";  // 41 characters
  AddRoute(name, {L"P0", L"P1", L"P2"}, L"Bring the tide table.");
  // The columns shown in reverse order.
  {
    vd::DrivingDirectionsHeader_t header(win::RegKey_t(win::GetSettingsKey(), L"Driving Directions"));
  }
  const win::RegKey_t headerKey(win::GetSettingsKey(), L"Driving Directions\\Header");
  for (int i = 0; i < 9; ++i) {
    // Column 0 goes to position 8 and column 8 to position 0. The values must be in place before
    // the dialog is built, because its list takes its order from them.
    win::RegValue_t<int>(win::RegKey_t(headerKey, std::to_wstring(i)), L"Position", 0).Set(8 - i);
  }
  const auto folder = vdtest::MakeTempDir("directions-print");
  const auto target = folder / "directions.pdf";
  {
    DirectionsDlg_t dialog(TripKey(name), false);
    dialog.InitDialog();
    ShowPage(dialog, 1);
    DirectionsList_t& list = dialog.GetDirectionsPage().GetList();
    EXPECT_EQ(list.GetColumnOrder(), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // Hiding one of the nine columns leaves eight to print, and its heading must be missing from
    // the PDF text.
    list.HideColumn(vd::kDirectionsLegLength);
    // Answers the print dialog with the target file and counts how often it was asked. It has to
    // exist before printing starts.
    prttest::FileAnswer_t answer(target, 1, 0);
    dialog.GetDirectionsPage().OnPrintDirections();
    EXPECT_EQ(answer.asked, 1);
    // The visible columns in index order with the list's alignments.
    const auto& columns = dialog.GetDirectionsPage().GetPrinter().GetGrid().GetColumns();
    // On screen the order is reversed, but the printer's grid starts with column 0 again.
    ASSERT_EQ(columns.size(), 8u);
    EXPECT_EQ(columns[0].alignment, prt::kTaCenter);
    EXPECT_EQ(columns[1].alignment, prt::kTaLeft);
    EXPECT_EQ(columns[2].alignment, prt::kTaRight);
    dialog.OnCancel();
  }
  ASSERT_TRUE(std::filesystem::exists(target));
  // The final "-" sends the text to standard output, and -layout keeps the headings of one row on
  // one text line, which the order checks need.
  const std::string text = RunPoppler({"pdftotext", "-layout", target.string(), "-"});
  const std::string today =
      glo::ToUtf8(win::MakeUserDateTimeFormat(glo::Time_t(), win::GetDateTimeLocale())->GetDate());
  const std::size_t header = text.find("Route: " + glo::ToUtf8(name));
  ASSERT_NE(header, std::string::npos) << text;
  EXPECT_NE(text.find(today), std::string::npos) << today;
  const std::size_t headings = text.find("Directions/Name");
  ASSERT_NE(headings, std::string::npos);
  // Cut down to a single line, so the order is compared within the heading row and not against
  // words elsewhere on the page.
  const std::string headingLine = text.substr(headings, text.find('\n', headings) - headings);
  EXPECT_LT(headingLine.find("Distance"), headingLine.find("Leg Time"));
  EXPECT_LT(headingLine.find("Total Time"), headingLine.find("Course"));
  EXPECT_LT(headingLine.find("Position"), headingLine.find("Elevation"));
  EXPECT_EQ(text.find("Leg Length"), std::string::npos);
  const std::size_t lastRow = text.find("P2");
  const std::size_t notes = text.find("Bring the tide table.");
  ASSERT_NE(lastRow, std::string::npos);
  ASSERT_NE(notes, std::string::npos);
  // The route's comment is printed below the table, so it has to follow the last row in the text.
  EXPECT_GT(notes, lastRow);
  EXPECT_NE(text.find("Page 1"), std::string::npos);
  // The job's name: the route's first 31 characters.
  const std::string info = RunPoppler({"pdfinfo", target.string()});
  const std::size_t title = info.find("Title:");
  ASSERT_NE(title, std::string::npos) << info;
  // Steps over the six characters of "Title:" and the padding after it. The value then runs to the
  // end of the line and should read "Harbour Loop by the Old Mill an".
  const std::size_t start = info.find_first_not_of(' ', title + 6);
  EXPECT_EQ(info.substr(start, info.find('\n', start) - start), glo::ToUtf8(name.substr(0, 31)));
  Finish();
}

TEST_F(DirectionsPrintTest, ARouteWithoutRowsSaysThereIsNoDataAndAsksNoPrintDialog) {
  Start();
  AddWaypoints(2);
  const auto target = vdtest::MakeTempDir("directions-none") / "none.pdf";
  {
    DirectionsDlg_t dialog(vdb::RouteId_t(), false);
    dialog.InitDialog();
    ShowPage(dialog, 1);
    prttest::FileAnswer_t answer(target, 1, 0);
    // Cleared so that the single box counted below belongs to this press of the button.
    Boxes().clear();
    wxCommandEvent print(wxEVT_BUTTON, DirectionsPage_t::kPrint);
    dialog.GetDirectionsPage().ProcessWindowEvent(print);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes().front().text, L"There is no data to print.");
    // The check for rows comes before the print dialog: the message appears, no dialog is asked
    // for, and no file is written.
    EXPECT_EQ(answer.asked, 0);
    dialog.OnCancel();
  }
  EXPECT_FALSE(std::filesystem::exists(target));
  Finish();
}

TEST_F(DirectionsPrintTest, EndToEndARouteOpenedFromTheRoutesPageShowsItsRowsAndPrintsThemIntoAFile) {
  vd::MainFrame_t& frame = Start();
  AddWaypoints(3);
  AddRoute(L"Trip", {L"P0", L"P1", L"P2"});
  const auto target = vdtest::MakeTempDir("directions-e2e") / "trip.pdf";
  // Must be in place before OpenTrip, because the printing happens while that call is still
  // running.
  prttest::FileAnswer_t answer(target, 1, 0);
  std::vector<std::wstring> names;
  bool printed = false;
  OpenTrip(frame, [&](DirectionsDlg_t& dialog, wxWindow& button) {
    // Copied while the dialog is open; once OpenTrip returns, the list may be gone.
    names = Column(dialog.GetDirectionsPage().GetList(), vd::kDirectionsText);
    wxCommandEvent print(wxEVT_BUTTON, DirectionsPage_t::kPrint);
    print.SetEventObject(&button);
    // A button event travels up through the parents, so it reaches its handler from wherever the
    // button sits in the dialog.
    button.GetEventHandler()->ProcessEvent(print);
    printed = true;
  });
  EXPECT_EQ(names, (std::vector<std::wstring>{L"P0", L"P1", L"P2"}));
  EXPECT_TRUE(printed);
  ASSERT_TRUE(std::filesystem::exists(target));
  const std::string text = RunPoppler({"pdftotext", "-layout", target.string(), "-"});
  EXPECT_NE(text.find("Route: Trip"), std::string::npos) << text;
  for (const char* row : {"P0", "P1", "P2"}) EXPECT_NE(text.find(row), std::string::npos) << row;
  Finish();
}

TEST_F(DirectionsPrintTest, PrintDirectionsThroughGtksDialogPutsTheRowsAndPageNumbersOnEverySheet) {
  vdtest::RealInput_t input;
  // This test sends real pointer input, which needs the XTEST extension, so it is skipped on a
  // server without it.
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MainFrame_t& frame = Start();
  // Enough rows to run over one sheet, which the check for at least two pages confirms.
  const int stops = 70;
  AddWaypoints(stops);
  std::vector<std::wstring> names;
  for (int i = 0; i < stops; ++i) names.push_back(L"P" + std::to_wstring(i));
  AddRoute(L"Trip", names);
  const auto target = vdtest::MakeTempDir("directions-gtk") / "trip.pdf";
  vdtest::GtkPrintAnswer_t answer(target);
  Boxes().clear();
  bool clicked = false;
  OpenTrip(frame, [&](DirectionsDlg_t&, wxWindow& button) {
    input.Click(button, wxPoint(button.GetClientSize().x / 2, button.GetClientSize().y / 2));
    // Waits until the answer has finished and the print dialog has closed, so the OK sent
    // afterwards does not reach the route dialog while the other is still open.
    clicked = vdtest::PumpUntil([&] { return answer.IsDone() && !vdtest::IsGtkPrintDialogShown(); }, 20000);
  });
  ASSERT_TRUE(clicked) << "stuck at " << answer.Waiting();
  // The file can still be in the making when the dialog closes, so pdfinfo is tried until it can
  // read it. RunProgram is used directly because RunPoppler would report the early failures.
  ASSERT_TRUE(vdtest::PumpUntil([&] { return vdtest::RunProgram({"pdfinfo", target.string()}).exitCode == 0; }, 10000));
  const std::string info = RunPoppler({"pdfinfo", target.string()});
  const std::size_t pagesAt = info.find("Pages:");
  ASSERT_NE(pagesAt, std::string::npos) << info;
  // Starts after the six characters of "Pages:"; stoi skips the spaces and stops at the end of the
  // number.
  const int pages = std::stoi(info.substr(pagesAt + 6));
  EXPECT_GE(pages, 2) << info;
  std::string all;
  // Each sheet is extracted by itself, with the same first and last page, so the header and page
  // number are proved for that sheet and not just somewhere in the file.
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    const std::string text =
        RunPoppler({"pdftotext", "-layout", "-f", std::to_string(page), "-l", std::to_string(page), target.string(), "-"});
    EXPECT_NE(text.find("Route: Trip"), std::string::npos) << text;
    EXPECT_NE(text.find("Page " + std::to_string(page)), std::string::npos) << text;
    all += text;
  }
  // The first, a middle and the last row are looked for in the joined text, since the sheet on
  // which a row falls is not fixed.
  for (const char* row : {"P0", "P35", "P69"}) EXPECT_NE(all.find(row), std::string::npos) << row;
  EXPECT_TRUE(Boxes().empty());
  Finish();
}

TEST_F(DirectionsPageTest, ThePackTemplateCarriesTheControls) {
  Start();
  AddWaypoints(3);
  AddRoute(L"Trip", {L"P0", L"P1", L"P2"});
  const auto folder = vdtest::MakeTempDir("directions-pack");
  // The pack is a zip archive under a .dll name. It holds the version text, the strings and the
  // dialog templates, taken from the program's own resource files.
  wintest::WriteZip(folder / "p.dll",
                    {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
                     {"strings.txt", vdapptest::ResourceFile("strings/en.txt")},
                     {"dialogs/9270.xrc", vdapptest::ResourceFile("dialogs/9270.xrc")},
                     {"dialogs/8710.xrc", vdapptest::ResourceFile("dialogs/8710.xrc")},
                     {"dialogs/8736.xrc", vdapptest::ResourceFile("dialogs/8736.xrc")},
                     {"dialogs/9421.xrc", vdapptest::ResourceFile("dialogs/9421.xrc")}});
  // Set before the dialog is built, so that its controls are created from the pack's templates.
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  {
    DirectionsDlg_t dialog(TripKey(L"Trip"), false);
    dialog.InitDialog();
    ShowPage(dialog, 1);
    DirectionsPage_t& page = dialog.GetDirectionsPage();
    // The button is found through the whole dialog, and its parent is not the page itself.
    EXPECT_NE(dialog.FindWindow(DirectionsPage_t::kPrint)->GetParent(), &page);
    EXPECT_EQ(page.GetList().GetItemCount(), 3);
    EXPECT_FALSE(page.GetSummary().GetLabel().empty());
    dialog.OnCancel();
  }
  // Takes the pack out again after the dialog is gone, so later tests do not build their dialogs
  // from it.
  win::SetResourceModule(nullptr);
  Finish();
}

}  // namespace
