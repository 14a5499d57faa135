// The Routes and Tracks pages in the main window: columns, order, rebuilds,
// selection both ways, the route commands and the tracks' active track.

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "frame/VD_FormView.h"
#include "VD_FrameTest.h"
#include "frame/VD_PopupMenu.h"
#include "VD_Registry.h"
#include "VD_RecordedDialogs.h"
#include "VD_RouteRows.h"
#include "pages/VD_RoutesPage.h"
#include "VD_Selection.h"
#include "frame/VD_SystemClipboard.h"
#include "VD_TrackRows.h"
#include "pages/VD_TracksPage.h"
#include "VD_UserDataDialogs.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_Units.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Track.h"
#include "win/WIN_RegKey.h"
#include "support/TestEnv.h"
#include "win/WIN_RegValue.h"
#include "VD_LegsAsTasks.h"

namespace {

// Runs a route task at once on the calling thread, or cancels it unrun.
class InlineThreading_t : public tui::TaskThreadingIntf_t {
 public:
  bool cancel = false;
  // The call returns with the task finished or throws, so a command's result can be checked on the
  // next line without running the event loop.
  void RunTask(const glo::SmartPtr_t<tui::ProgressTask_t>& task) override {
    // Thrown before Run, so a cancelled task has done none of its work when the exception reaches
    // the command that started it.
    if (cancel) throw thr::Task_t::TaskAborted_t(__FILE__, __LINE__);
    task->Run();
  }
};

class RouteTrackPagesTest : public vdapptest::FrameTest_t {
 protected:
  // The test product does not route: its legs are calculated as tasks all the same.
  vdapptest::LegsAsTasks_t m_legsAsTasks;
  void SetUp() override {
    FrameTest_t::SetUp();
    // Column layouts outlive a run of the frame under these keys. Left in place, widths stored by
    // one test would reach the next, and the tests that count subkeys or expect default widths
    // would depend on the order they run in.
    win::GetSettingsKey().DeleteKeyTree(L"Tabs\\Routes");
    win::GetSettingsKey().DeleteKeyTree(L"Tabs\\Tracks");
    // The recorder writes its lines into calls, and the dialogs it displaces are held until
    // TearDown puts them back.
    m_previousDialogs = vd::SetUserDataDialogs(std::make_unique<vdapptest::RecordedDialogs_t>(calls));
    vd::RoutesPage_t::SetOpenMapQuery([this] { return openMap; });
    vd::TracksPage_t::SetOpenMapQuery([this] { return openMap; });
    // The reference return type is spelled out because a lambda would otherwise return threading
    // by value, and a cancel flag set later must act on the same object the page uses.
    vd::RoutesPage_t::SetTaskThreading([this]() -> tui::TaskThreadingIntf_t& { return threading; });
    // Takes the place of showing the menu, which would wait for a user. The labels are kept for
    // the checks and choice is returned as the entry picked. A separator comes out as an empty
    // label, which is why the expected lists contain empty strings.
    vd::SetPopupMenuHook([this](wxWindow&, wxMenu& menu) {
      labels.clear();
      for (const wxMenuItem* item : menu.GetMenuItems()) labels.push_back(item->GetItemLabel().ToStdWstring());
      return choice;
    });
  }
  // The hooks point into this fixture, so they are replaced by empty functions before it is
  // destroyed, and before the base class takes its own setup down.
  void TearDown() override {
    vd::SetPopupMenuHook({});
    vd::RoutesPage_t::SetTaskThreading({});
    vd::RoutesPage_t::SetOpenMapQuery({});
    vd::TracksPage_t::SetOpenMapQuery({});
    vd::SetUserDataDialogs(std::move(m_previousDialogs));
    FrameTest_t::TearDown();
  }
  // Needs StartFrame first. The page belongs to the running frame, so after Stop and another start
  // it has to be fetched again, as the restart test does.
  template <class Page>
  Page& PageOf(vd::ListPage_t kind) {
    auto* page = dynamic_cast<Page*>(&m_frame->GetFormView().GetSheet().GetPage(kind));
    EXPECT_NE(page, nullptr);
    return *page;
  }
  void StartFrame() { m_frame = &Start(); }
  vdb::Database_t& Database() { return m_app->GetDocument().GetDatabase(); }
  // The three points lie on one meridian at equal steps. A full circle is 2^32 units, so 100000
  // units are about 933 m: A to B and B to C are equally long, and A to C is twice that. The
  // sorting by length relies on these ratios.
  void AddWaypoints() {
    const std::pair<const wchar_t*, std::int32_t> points[] = {{L"A", 0}, {L"B", 100000}, {L"C", 200000}};
    for (const auto& [name, lat] : points) {
      Database().InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(name)), vdb::Waypoint_t(geo::Position_t(lat, 0)));
    }
  }
  // The stops must already be waypoints in the database, because the legs are built from their
  // records. The caller ends the transaction, so several additions can form one undo step and one
  // rebuild of the lists.
  void AddRoute(const std::wstring& name, std::initializer_list<const wchar_t*> stops) {
    vdb::Route_t route;
    for (const wchar_t* stop : stops) route.points.emplace_back(vdb::WaypointId_t(vdb::Name_t(stop)));
    // Direct legs, as a calculation without maps makes them.
    for (std::size_t i = 0; i + 1 < route.points.size(); ++i) {
      // A leg is stored at the point it starts from. Stops A, B, C give two paths, at A and at B,
      // and C keeps its default one. With no stops the loop does not run, since i + 1 is compared
      // instead of subtracting from a size of zero.
      route.points[i].path = vdb::Path_t(route.points[i].key, route.points[i + 1].key, Database());
    }
    vdb::RouteId_t key{vdb::Name_t(name)};
    Database().InsertRoute(key, route);
  }
  // The points are 1000 units of latitude apart, roughly 9 m, and carry no time, so a track made
  // here has no average speed to show.
  void AddTrack(const std::wstring& name, int points) {
    vdb::Track_t track;
    for (int i = 0; i < points; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(1000 * i, 0)));
    Database().InsertTrack(vdb::TrackId_t(vdb::Name_t(name)), track);
  }
  // Reads column 1, where both lists keep the name, from the top row down, so comparing the result
  // checks the sort order as well as the contents.
  template <class List>
  static std::vector<std::wstring> Rows(List& list) {
    std::vector<std::wstring> names;
    for (int i = 0; i < list.GetItemCount(); ++i) names.push_back(list.GetItemText(i, 1));
    return names;
  }
  // Selects exactly the given rows and then sends the events of a click by hand. The rows are set
  // before the first event, so a handler that reads the selection finds it complete. With no rows,
  // nothing is selected and row 0 merely serves as focus and event item.
  template <class List>
  static void ClickRows(List& list, std::vector<int> rows) {
    list.DeselectAllItems();
    for (int row : rows) list.SetItemSelected(row, true);
    list.SetFocusedItem(rows.empty() ? 0 : rows.front());
    wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, &list, list.GetItemAt(rows.empty() ? 0 : rows.front()));
    list.ProcessWindowEvent(event);
    // The button release comes after the selection change, the order in which a real click
    // delivers them.
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.SetEventObject(&list);
    list.ProcessWindowEvent(release);
  }
  // Labels are emptied first so that a page that opens no menu leaves an empty list and not the
  // previous menu's entries. Because the hook answers at once, the command in choice is sent on
  // before this returns; choice keeps its value, so another call picks the same command again.
  template <class Page>
  void ShowMenu(Page& page) {
    labels.clear();
    // A context menu event carries screen coordinates, hence the conversion from a point just
    // inside the list.
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, page.GetList().GetId(), page.GetList().ClientToScreen(wxPoint(5, 5)));
    event.SetEventObject(&page.GetList());
    page.ProcessWindowEvent(event);
  }
  // The page's items, up to the common "Cut".
  std::vector<std::wstring> PageItems() const {
    // The separator in front of "Cut" stays in the result as a trailing empty string. Without a
    // "Cut" the search yields the end, and the whole list is returned.
    const auto cut = std::find(labels.begin(), labels.end(), L"Cut");
    return std::vector<std::wstring>(labels.begin(), cut);
  }
  // Names come in the order of the database's container, independent of how the Routes page is
  // sorted at the time.
  std::vector<std::wstring> RouteNames() {
    std::vector<std::wstring> names;
    for (const auto& [key, route] : Database().GetRoutes()) names.push_back(key.GetName().GetText());
    return names;
  }

  // The label carries the row count, as in "Routes(3)", so it shows whether the tab followed a
  // change of the list.
  std::wstring RoutesTabText() {
    vd::PropertySheet_t& sheet = m_frame->GetFormView().GetSheet();
    return sheet.GetBook()
        .GetPageText(static_cast<std::size_t>(vd::PropertySheet_t::IndexOf(vd::ListPage_t::kRoutes)))
        .ToStdWstring();
  }

  vd::MainFrame_t* m_frame = nullptr;
  std::vector<std::wstring> calls;
  std::vector<std::wstring> labels;
  // The command the hook reports as picked; wxID_NONE stands for a menu closed without a choice.
  int choice = wxID_NONE;
  bool openMap = false;
  InlineThreading_t threading;

 private:
  std::unique_ptr<vd::UserDataDialogsIntf_t> m_previousDialogs;
};

TEST_F(RouteTrackPagesTest, ColumnsUnderTheirKeysNameFirstAndNamesSortAsNumbersOrText) {
  StartFrame();
  auto& routes = PageOf<vd::RoutesPage_t>(vd::ListPage_t::kRoutes);
  auto& tracks = PageOf<vd::TracksPage_t>(vd::ListPage_t::kTracks);
  ASSERT_EQ(routes.GetList().GetListColumnCount(), 6);
  ASSERT_EQ(tracks.GetList().GetListColumnCount(), 8);
  // The name is column 1 and is displayed first, while column 0 is displayed last. Column numbers
  // used for reading cells are therefore not display positions.
  EXPECT_EQ(routes.GetList().GetColumnOrder(), (std::vector<int>{1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(tracks.GetList().GetColumnOrder(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
  EXPECT_EQ(routes.GetHeader().GetColumn(vd::kRouteName).heading, L"Name");
  EXPECT_EQ(routes.GetHeader().GetColumn(vd::kRouteName).minimumWidth, 75);
  EXPECT_EQ(routes.GetHeader().GetColumn(vd::kRouteViaPoints).heading, L"Via Points");
  EXPECT_EQ(tracks.GetHeader().GetColumn(vd::kTrackAvgSpeed).heading, L"Avg Speed");
  // The start has written one subkey per column, matching the 6 and 8 columns counted above.
  EXPECT_EQ(win::RegKey_t(win::GetSettingsKey(), L"Tabs\\Routes").GetSubKeyCount(), 6u);
  EXPECT_EQ(win::RegKey_t(win::GetSettingsKey(), L"Tabs\\Tracks").GetSubKeyCount(), 8u);

  AddWaypoints();
  for (const wchar_t* name : {L"10", L"9", L"100", L"x", L"09"}) AddRoute(name, {L"A", L"B"});
  Database().EndTransaction();
  // Names that are numbers are ordered by value and come before text. "09" and "9" are both nine,
  // so their text decides and "09" goes first; "x" follows the numbers.
  EXPECT_EQ(Rows(routes.GetList()), (std::vector<std::wstring>{L"09", L"9", L"10", L"100", L"x"}));
  for (const wchar_t* name : {L"Track 9", L"Track 10", L"10", L"9", L"track 1"}) AddTrack(name, 2);
  Database().EndTransaction();
  // "Track 10" precedes "Track 9" because these are not pure numbers and are compared as text,
  // where 1 comes before 9. Case does not count: "track 1" stands ahead of "Track 10".
  EXPECT_EQ(Rows(tracks.GetList()), (std::vector<std::wstring>{L"9", L"10", L"track 1", L"Track 10", L"Track 9"}));
  // A click on Name reverses.
  tracks.GetList().OnColumnClick(vd::kTrackName);
  EXPECT_EQ(Rows(tracks.GetList()), (std::vector<std::wstring>{L"Track 9", L"Track 10", L"track 1", L"10", L"9"}));
  Stop();
}

TEST_F(RouteTrackPagesTest, EqualValuesFallBackToNamesReversedWhenDescendingAndAbsentTimesComeFirst) {
  StartFrame();
  auto& routes = PageOf<vd::RoutesPage_t>(vd::ListPage_t::kRoutes);
  auto& tracks = PageOf<vd::TracksPage_t>(vd::ListPage_t::kTracks);
  AddWaypoints();
  // "b" is inserted before "a" with the same two stops, so the lengths are equal and insertion
  // order cannot produce the expected result by chance.
  AddRoute(L"b", {L"A", L"B"});
  AddRoute(L"a", {L"A", L"B"});
  AddRoute(L"long", {L"A", L"C"});
  AddTrack(L"untimed", 3);
  vdb::Track_t timed;
  // Three points at 0, 10 and 20 seconds give this track a speed, in contrast to the one from
  // AddTrack.
  for (int i = 0; i < 3; ++i) {
    vdb::Trackpoint_t point(geo::Position_t(1000 * i, 0));
    point.time = glo::Time_t(2020, 1, 1, 0, 0, 0) + glo::TimeSpan_t(10.0 * i);
    timed.AppendTrackpoint(point);
  }
  Database().InsertTrack(vdb::TrackId_t(vdb::Name_t(L"timed")), timed);
  Database().EndTransaction();

  routes.GetList().OnColumnClick(vd::kRouteLength);
  EXPECT_EQ(Rows(routes.GetList()), (std::vector<std::wstring>{L"a", L"b", L"long"}));
  routes.GetList().OnColumnClick(vd::kRouteLength);
  // Descending order reverses the tie as well: "long" leads with twice the length, then "b" comes
  // before "a".
  EXPECT_EQ(Rows(routes.GetList()), (std::vector<std::wstring>{L"long", L"b", L"a"}));
  tracks.GetList().OnColumnClick(vd::kTrackAvgSpeed);
  // A track without times has an empty speed cell and sorts ahead of any speed in ascending order.
  EXPECT_EQ(Rows(tracks.GetList()), (std::vector<std::wstring>{L"untimed", L"timed"}));
  EXPECT_EQ(tracks.GetList().GetItemText(0, vd::kTrackAvgSpeed), L"");
  EXPECT_EQ(tracks.GetList().GetItemText(0, vd::kTrackPoints), L"3");
  Stop();
}

TEST_F(RouteTrackPagesTest, RoutesRebuildOnWaypointsOrRoutesAndTracksOnlyOnTracksAndBothAfterPreferences) {
  StartFrame();
  auto& routes = PageOf<vd::RoutesPage_t>(vd::ListPage_t::kRoutes);
  auto& tracks = PageOf<vd::TracksPage_t>(vd::ListPage_t::kTracks);
  // The counts are taken after the start, so rebuilds made while the frame opened do not matter.
  // From here r and t hold the expected values and are raised exactly where a rebuild is due.
  int r = routes.GetRebuildCount();
  int t = tracks.GetRebuildCount();
  AddWaypoints();
  Database().EndTransaction();
  // Three waypoints were inserted, yet one rebuild is expected: it follows the end of the
  // transaction, not the single insertion. Routes refer to waypoints, so their page takes part;
  // tracks do not.
  EXPECT_EQ(routes.GetRebuildCount(), ++r);
  EXPECT_EQ(tracks.GetRebuildCount(), t);
  AddRoute(L"R", {L"A", L"B"});
  Database().EndTransaction();
  EXPECT_EQ(routes.GetRebuildCount(), ++r);
  EXPECT_EQ(tracks.GetRebuildCount(), t);
  AddTrack(L"T", 2);
  Database().EndTransaction();
  EXPECT_EQ(routes.GetRebuildCount(), r);
  EXPECT_EQ(tracks.GetRebuildCount(), ++t);
  // The next refresh after a preferences change rebuilds both; a second
  // refresh does not.
  m_app->IncrementPreferencesGeneration();
  routes.RefreshPage();
  tracks.RefreshPage();
  EXPECT_EQ(routes.GetRebuildCount(), ++r);
  EXPECT_EQ(tracks.GetRebuildCount(), ++t);
  routes.RefreshPage();
  EXPECT_EQ(routes.GetRebuildCount(), r);
  // A single selected row is focused.
  vd::Selection_t::Instance().SelectTrack(vdb::TrackId_t(vdb::Name_t(L"T")));
  tracks.RefreshPage();
  EXPECT_EQ(tracks.GetList().GetFocusedItem(), 0);
  Stop();
}

TEST_F(RouteTrackPagesTest, TheRouteCommandsNeedOneSelectedRouteAndEachIsOneUndoStep) {
  StartFrame();
  auto& routes = PageOf<vd::RoutesPage_t>(vd::ListPage_t::kRoutes);
  AddWaypoints();
  AddRoute(L"Coast", {L"A", L"B"});
  AddRoute(L"Line", {L"A", L"B", L"C"});
  Database().EndTransaction();
  vd::Document_t& document = m_app->GetDocument();

  ShowMenu(routes);
  EXPECT_EQ(PageItems(), std::vector<std::wstring>{});
  ClickRows(routes.GetList(), {0, 1});
  ShowMenu(routes);
  EXPECT_EQ(PageItems(), std::vector<std::wstring>{});
  // True means the command was recognised, not that it did something. With two routes selected
  // nothing is duplicated, as the unchanged names show.
  EXPECT_TRUE(routes.OnContextMenuCommand(vd::RoutesPage_t::kDuplicateCommand));
  EXPECT_EQ(RouteNames(), (std::vector<std::wstring>{L"Coast", L"Line"}));

  ClickRows(routes.GetList(), {0});
  openMap = true;
  ShowMenu(routes);
  EXPECT_EQ(PageItems(), (std::vector<std::wstring>{L"Duplicate Route", L"Invert Route", L"Recalculate Route", L"",
                                                    L"Select Maps Around Route", L""}));
  choice = vd::ToWindowId(vd::RoutesPage_t::kDuplicateCommand);
  ShowMenu(routes);
  // The copy is named after its first and last stops. "Coast" runs from A to B, so it becomes "A
  // to B"; a second copy finds that name taken and becomes "A to B 1".
  EXPECT_EQ(RouteNames(), (std::vector<std::wstring>{L"A to B", L"Coast", L"Line"}));
  EXPECT_EQ(routes.GetList().GetItemCount(), 3);
  EXPECT_EQ(RoutesTabText(), L"Routes(3)");
  vd::Selection_t::Instance().Clear();
  // The source is selected again by name, so the second copy does not depend on what the first one
  // left selected.
  vd::Selection_t::Instance().SelectRoute(vdb::RouteId_t(vdb::Name_t(L"Coast")));
  ShowMenu(routes);
  EXPECT_EQ(RouteNames(), (std::vector<std::wstring>{L"A to B", L"A to B 1", L"Coast", L"Line"}));
  ASSERT_TRUE(document.CanUndo());
  // The two copies were made by two commands, so the first undo removes "A to B 1" and the second
  // removes "A to B".
  document.OnEditUndo();
  EXPECT_EQ(RouteNames(), (std::vector<std::wstring>{L"A to B", L"Coast", L"Line"}));
  document.OnEditUndo();
  EXPECT_EQ(RouteNames(), (std::vector<std::wstring>{L"Coast", L"Line"}));
  EXPECT_EQ(routes.GetList().GetItemCount(), 2);
  EXPECT_EQ(RoutesTabText(), L"Routes(2)");

  // Inverting Line (A, B, C) gives C, B, A under its name.
  vd::Selection_t::Instance().Clear();
  vd::Selection_t::Instance().SelectRoute(vdb::RouteId_t(vdb::Name_t(L"Line")));
  choice = vd::ToWindowId(vd::RoutesPage_t::kInvertCommand);
  ShowMenu(routes);
  // Looks the route up anew at every call, since inverting and undoing may replace the stored
  // record.
  auto stops = [&] {
    std::vector<std::wstring> names;
    for (const vdb::RoutePoint_t& point : Database().FindRoute(vdb::RouteId_t(vdb::Name_t(L"Line")))->points) {
      names.push_back(point.key.GetName().GetText());
    }
    return names;
  };
  EXPECT_EQ(stops(), (std::vector<std::wstring>{L"C", L"B", L"A"}));
  document.OnEditUndo();
  EXPECT_EQ(stops(), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  Stop();
}

TEST_F(RouteTrackPagesTest, ACancelledInversionOrRecalculationLeavesDatabaseListAndUndoAsBefore) {
  // A product on the map, so that the commands calculate legs; installed
  // before the frame starts, which must not hold a replaced one.
  vdapptest::LegsAsTasks_t::OpenProduct("routepages");
  StartFrame();
  vdapptest::LegsAsTasks_t::OpenSharedBaseMap();
  auto& routes = PageOf<vd::RoutesPage_t>(vd::ListPage_t::kRoutes);
  AddWaypoints();
  AddRoute(L"Line", {L"A", L"B", L"C"});
  Database().EndTransaction();
  vd::Document_t& document = m_app->GetDocument();
  document.OnEditUndo();  // the test's own setup step out of the way
  document.OnEditRedo();
  // Selected after the undo and redo above, because those take the route out of the list and bring
  // it back.
  ClickRows(routes.GetList(), {0});
  const int rebuilds = routes.GetRebuildCount();
  const std::vector<vdb::RoutePoint_t> before = Database().FindRoute(vdb::RouteId_t(vdb::Name_t(L"Line")))->points;
  // From here RunTask throws in place of running the task, as when a user cancels the progress
  // dialog.
  threading.cancel = true;
  for (unsigned command : {vd::RoutesPage_t::kInvertCommand, vd::RoutesPage_t::kRecalculateCommand}) {
    EXPECT_TRUE(routes.OnContextMenuCommand(command));
    EXPECT_EQ(Database().FindRoute(vdb::RouteId_t(vdb::Name_t(L"Line")))->points, before);
    EXPECT_EQ(Rows(routes.GetList()), std::vector<std::wstring>{L"Line"});
    // A command that changed the route and then undid its own step would leave something to redo.
    EXPECT_FALSE(document.CanRedo());
  }
  EXPECT_EQ(routes.GetRebuildCount(), rebuilds);
  // The undo history still ends with the route's insertion.
  document.OnEditUndo();
  // One undo must remove the route. Had a cancelled command recorded a step, this undo would have
  // used it up and "Line" would still be there.
  EXPECT_TRUE(Database().GetRoutes().empty());
  Stop();
}

TEST_F(RouteTrackPagesTest, AClickOnATrackMakesItTheActiveTrackAndDropsTheOtherKinds) {
  StartFrame();
  auto& tracks = PageOf<vd::TracksPage_t>(vd::ListPage_t::kTracks);
  AddWaypoints();
  AddRoute(L"R", {L"A", L"B"});
  AddTrack(L"T1", 3);
  AddTrack(L"T2", 3);
  Database().EndTransaction();
  vd::Selection_t& selection = vd::Selection_t::Instance();
  // A waypoint and a route are selected beforehand, so that the click on a track has something to
  // drop.
  selection.SelectWaypoint(vdb::WaypointId_t(vdb::Name_t(L"A")));
  selection.SelectRoute(vdb::RouteId_t(vdb::Name_t(L"R")));

  // Rows are in name order, so row 1 is "T2".
  EXPECT_NO_THROW(ClickRows(tracks.GetList(), {1}));
  EXPECT_TRUE(selection.GetWaypoints().IsEmpty());
  EXPECT_TRUE(selection.GetRoutes().IsEmpty());
  ASSERT_TRUE(selection.IsActiveTrackSet());
  EXPECT_EQ(selection.GetActiveTrackData().GetKey().GetName().GetText(), L"T2");
  openMap = true;
  EXPECT_NO_THROW(ShowMenu(tracks));
  EXPECT_EQ(PageItems(), (std::vector<std::wstring>{L"Select Maps Around Track", L"Join the selected tracks", L""}));
  openMap = false;
  EXPECT_NO_THROW(ShowMenu(tracks));
  // Without an open map the page adds no entries of its own, the one for joining tracks included.
  EXPECT_EQ(PageItems(), std::vector<std::wstring>{});

  // A double click with one track opens it; with two, nothing.
  wxDataViewEvent activate(wxEVT_DATAVIEW_ITEM_ACTIVATED, &tracks.GetList(), tracks.GetList().GetItemAt(1));
  EXPECT_NO_THROW(tracks.GetList().ProcessWindowEvent(activate));
  EXPECT_EQ(calls, std::vector<std::wstring>{L"track T2"});
  EXPECT_NO_THROW(ClickRows(tracks.GetList(), {0, 1}));
  EXPECT_FALSE(selection.IsActiveTrackSet());
  // The same event is sent again and still names row 1. The number of selected tracks decides
  // whether a dialog opens, not the row in the event.
  EXPECT_NO_THROW(tracks.GetList().ProcessWindowEvent(activate));
  EXPECT_EQ(calls.size(), 1u);

  // Selected on the map: the rows follow.
  selection.Clear();
  selection.SelectTrack(vdb::TrackId_t(vdb::Name_t(L"T1")));
  // No refresh is requested here: the page follows the change of the selection by itself.
  EXPECT_EQ(tracks.GetList().GetSelectedItems(), std::vector<int>{0});
  Stop();
}

TEST_F(RouteTrackPagesTest, UnitsShowAtTheNextRefreshActivationKeepsOnlyThePagesKindAndOneTrackIsCopiedWhole) {
  StartFrame();
  auto& routes = PageOf<vd::RoutesPage_t>(vd::ListPage_t::kRoutes);
  auto& tracks = PageOf<vd::TracksPage_t>(vd::ListPage_t::kTracks);
  AddWaypoints();
  AddRoute(L"R", {L"A", L"C"});
  AddTrack(L"T", 3);
  Database().EndTransaction();
  mat::Units_t& units = mat::GetUnitSettings();
  const mat::DistUnitsTypes_t before = units.GetDistanceUnitsType();
  const std::wstring metric = routes.GetList().GetItemText(0, vd::kRouteLength);
  // Chooses a unit that differs from the current one whatever the settings hold, so the two length
  // texts are bound to differ once the page rebuilds.
  units.SetDistanceUnitsType(before == mat::kStatuteDistance ? mat::kMetricDistance : mat::kStatuteDistance);
  m_app->IncrementPreferencesGeneration();
  routes.RefreshPage();
  const std::wstring other = routes.GetList().GetItemText(0, vd::kRouteLength);
  // The unit settings are shared by the whole process, so the old value is put back as soon as the
  // second text has been read.
  units.SetDistanceUnitsType(before);
  EXPECT_NE(other, metric);

  // Activation drops the other kinds.
  vd::Selection_t& selection = vd::Selection_t::Instance();
  selection.SelectWaypoint(vdb::WaypointId_t(vdb::Name_t(L"A")));
  selection.SelectRoute(vdb::RouteId_t(vdb::Name_t(L"R")));
  selection.SelectTrack(vdb::TrackId_t(vdb::Name_t(L"T")));
  routes.OnPageActivate();
  EXPECT_TRUE(selection.GetWaypoints().IsEmpty());
  EXPECT_TRUE(selection.GetTracks().IsEmpty());
  EXPECT_EQ(selection.GetRoutes().GetCount(), 1u);
  EXPECT_EQ(routes.GetList().GetSelectedItems(), std::vector<int>{0});
  selection.SelectTrack(vdb::TrackId_t(vdb::Name_t(L"T")));
  tracks.OnPageActivate();
  EXPECT_TRUE(selection.GetRoutes().IsEmpty());
  EXPECT_EQ(tracks.GetList().GetSelectedItems(), std::vector<int>{0});

  // Copy with the one track: its row as text and the track's own entries.
  ASSERT_TRUE(tracks.CopySelection());
  // Opened for reading after the copy is complete, to look at what really reached the system
  // clipboard.
  vd::SystemClipboard_t clipboard(vd::SystemClipboard_t::Mode_t::kRead);
  EXPECT_TRUE(vdb::ClipboardHasData(clipboard));
  EXPECT_TRUE(vdb::ClipboardHasDatabase(clipboard));
  Stop();
}

TEST_F(RouteTrackPagesTest, ColumnLayoutsSurviveARestartAndAStoredSetOfAnotherCountIsDiscarded) {
  // GTK lays out the columns of the tab shown: the Routes tab.
  vd::Registry_t::Instance().ActivePage().Set(static_cast<unsigned>(vd::PropertySheet_t::IndexOf(vd::ListPage_t::kRoutes)));
  StartFrame();
  auto& list = PageOf<vd::RoutesPage_t>(vd::ListPage_t::kRoutes).GetList();
  list.SetColumnWidth(vd::kRouteName, 170);
  // The layout stored at the close is the one GTK shows, and GTK shows a
  // new width at its next frame: on a loaded machine later than a few
  // passes of the event loop.
  ASSERT_TRUE(vdtest::PumpUntil([&] { return list.GetColumnWidth(vd::kRouteName) == 170; }))
      << "the width set never showed";
  Stop();
  // Another column count under the Tracks key: the defaults come back.
  win::RegValue_t<int>(win::RegKey_t(win::GetSettingsKey(), L"Tabs\\Tracks\\1"), L"Width", 105).Set(150);
  // Creating the key "8" beside 0 to 7 makes nine stored columns for a list that has eight. The
  // mismatch is what causes the stored set to be dropped, together with the width of 150 written
  // above.
  win::RegKey_t(win::GetSettingsKey(), L"Tabs\\Tracks\\8");
  StartFrame();
  EXPECT_EQ(PageOf<vd::RoutesPage_t>(vd::ListPage_t::kRoutes).GetList().GetColumnWidth(vd::kRouteName), 170);
  // 105 is the default width. Had the stored set been accepted, the 150 would have come back.
  EXPECT_EQ(PageOf<vd::TracksPage_t>(vd::ListPage_t::kTracks).GetList().GetColumnWidth(vd::kTrackName), 105);
  Stop();
}

TEST_F(RouteTrackPagesTest, StartedOnAFileTheRoutesTabDuplicatesAndUndoesAndATrackClickedIsTheActiveOne) {
  const auto folder = vdtest::MakeTempDir("routes-gpx");
  const std::filesystem::path path = folder / "trip.gpx";
  {
    // The stream lives in a block of its own so that it is closed, and the file fully written,
    // before the program opens it.
    std::ofstream gpx(path);
    gpx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
           "<rte><name>Coast</name><rtept lat=\"10\" lon=\"20\"><name>A</name></rtept>"
           "<rtept lat=\"10.5\" lon=\"20\"><name>B</name></rtept></rte>\n"
           "<trk><name>Walk</name><trkseg><trkpt lat=\"11\" lon=\"21\"/><trkpt lat=\"11.01\" lon=\"21\"/></trkseg></trk>\n"
           "<trk><name>Ride</name><trkseg><trkpt lat=\"12\" lon=\"22\"/><trkpt lat=\"12.01\" lon=\"22\"/></trkseg></trk>\n"
           "</gpx>\n";
  }
  vd::Application_t& app = MakeApp();
  ASSERT_TRUE(app.InitInstance({path.wstring()}));
  // StartFrame is bypassed because the file is passed on the command line, so m_frame has to be
  // set here for PageOf and RoutesTabText to work.
  m_frame = &vd::GetMainFrame();
  m_frame->OnFirstActivation();
  vdapptest::SettleFrame();
  vd::PropertySheet_t& sheet = m_frame->GetFormView().GetSheet();
  auto& routes = PageOf<vd::RoutesPage_t>(vd::ListPage_t::kRoutes);
  sheet.GetBook().SetSelection(static_cast<std::size_t>(vd::PropertySheet_t::IndexOf(vd::ListPage_t::kRoutes)));
  EXPECT_EQ(RoutesTabText(), L"Routes(1)");
  ASSERT_EQ(Rows(routes.GetList()), std::vector<std::wstring>{L"Coast"});

  ClickRows(routes.GetList(), {0});
  choice = vd::ToWindowId(vd::RoutesPage_t::kDuplicateCommand);
  ShowMenu(routes);
  EXPECT_EQ(Rows(routes.GetList()), (std::vector<std::wstring>{L"A to B", L"Coast"}));
  EXPECT_EQ(RoutesTabText(), L"Routes(2)");
  // The undo goes through the frame's command handling, as the menu entry would, and not straight
  // to the document. It removes the copy but leaves the route loaded from the file.
  vdapptest::SendCommandFrom(*m_frame, vd::ToWindowId(vd::cmd::kEditUndo));
  EXPECT_EQ(Rows(routes.GetList()), std::vector<std::wstring>{L"Coast"});
  EXPECT_EQ(RoutesTabText(), L"Routes(1)");

  auto& tracks = PageOf<vd::TracksPage_t>(vd::ListPage_t::kTracks);
  sheet.GetBook().SetSelection(static_cast<std::size_t>(vd::PropertySheet_t::IndexOf(vd::ListPage_t::kTracks)));
  // The file lists "Walk" first; the page shows the tracks by name, so "Walk" is row 1 in the
  // click that follows.
  ASSERT_EQ(Rows(tracks.GetList()), (std::vector<std::wstring>{L"Ride", L"Walk"}));
  ClickRows(tracks.GetList(), {1});
  vd::Selection_t& selection = vd::Selection_t::Instance();
  ASSERT_TRUE(selection.IsActiveTrackSet());
  EXPECT_EQ(selection.GetActiveTrackData().GetKey().GetName().GetText(), L"Walk");
  EXPECT_TRUE(selection.GetRoutes().IsEmpty());
  Stop();
}

TEST_F(RouteTrackPagesTest, ADoubleClickOnARouteOpensItsDialogAndEnterWithTwoRoutesNothing) {
  StartFrame();
  auto& routes = PageOf<vd::RoutesPage_t>(vd::ListPage_t::kRoutes);
  AddWaypoints();
  AddRoute(L"R1", {L"A", L"B"});
  AddRoute(L"R2", {L"B", L"C"});
  AddTrack(L"T", 2);
  Database().EndTransaction();
  // Selected first so that the click on a route can be seen to drop it.
  vd::Selection_t::Instance().SelectTrack(vdb::TrackId_t(vdb::Name_t(L"T")));
  ClickRows(routes.GetList(), {1});
  EXPECT_TRUE(vd::Selection_t::Instance().GetTracks().IsEmpty());
  wxDataViewEvent activate(wxEVT_DATAVIEW_ITEM_ACTIVATED, &routes.GetList(), routes.GetList().GetItemAt(1));
  routes.GetList().ProcessWindowEvent(activate);
  EXPECT_EQ(calls, std::vector<std::wstring>{L"route 'R2' empty"});
  ClickRows(routes.GetList(), {0, 1});
  wxKeyEvent enter(wxEVT_KEY_DOWN);
  enter.m_keyCode = WXK_RETURN;
  enter.SetEventObject(&routes.GetList());
  routes.GetList().ProcessWindowEvent(enter);
  // With two routes selected, neither Enter nor an activation event naming row 1 opens a dialog,
  // so the count stays at the one call from the double click on "R2".
  routes.GetList().ProcessWindowEvent(activate);
  EXPECT_EQ(calls.size(), 1u);
  Stop();
}

}  // namespace
