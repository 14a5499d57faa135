// The Waypoints page and its list under the X server: columns and their
// shared layout, sorting, the category combo, the selection kept in step
// both ways, opening items through the dialog seam, type-ahead, the context
// menu, the waypoint select dialog, and the program started on a GPX file.

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "VD_ClipboardText.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_FakeInput.h"
#include "frame/VD_FormView.h"
#include "VD_FrameTest.h"
#include "VD_PackFiles.h"
#include "frame/VD_PopupMenu.h"
#include "VD_RecordedDialogs.h"
#include "VD_Selection.h"
#include "frame/VD_SystemClipboard.h"
#include "VD_UserDataDialogs.h"
#include "VD_WaypointCategoryFilter.h"
#include "VD_WaypointRows.h"
#include "dialogs/VD_WaypointSelectDialog.h"
#include "pages/VD_WaypointsPage.h"
#include "glo/GLO_Exception.h"
#include "support/TestEnv.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_WaypointCategoryNames.h"
#include "WIN_TestSupport.h"
#include "win/WIN_Library.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceModule.h"

namespace {

using vdapptest::ResourceFile;
using vdapptest::SettleFrame;

// Starts the real program for each test, puts waypoints into its document, and plays user actions
// on the page as window events or direct calls. Results are read back from the list's rows, the
// selection singleton, a rebuild counter and a log of dialog calls. Rows follow the database only
// once a transaction ends, so tests call Add() and then EndTransaction() before they look.
// Settings, category filter, selection, dialog factory and menu hook are shared by the whole
// process, so the fixture resets or restores those it touches around each test. Each test body
// closes the program with Stop().
vdb::WaypointId_t Key(const std::wstring& name) { return vdb::WaypointId_t(vdb::Name_t(name)); }

// Type 8 makes the key a map point, a different key from Key() of the same name. Map points live
// in the same database table as user waypoints but must not appear as rows.
vdb::WaypointId_t MapPointKey(const std::wstring& name) {
  vdb::WaypointId_t key = Key(name);
  key.type = 8;
  return key;
}


// Counts notifications, so a test can tell one change from several. It is registered by address,
// so a test has to remove it from the selection before the local goes out of scope.
class CountingListener_t : public vd::SelectionListener_t {
 public:
  void OnSelectionChanged() override { ++changes; }
  int changes = 0;
};

// A separator comes back as an empty string, which is why the expected menus below contain L""
// entries.
std::vector<std::wstring> MenuLabels(wxMenu& menu) {
  std::vector<std::wstring> labels;
  for (const wxMenuItem* item : menu.GetMenuItems()) labels.push_back(item->GetItemLabel().ToStdWstring());
  return labels;
}


// Holds what the tests share: a recorder in place of the real dialogs, a switch that says whether
// a map is open, and helpers that imitate the keyboard and the mouse. The helpers send the events
// themselves, so most tests need no real input.
class WaypointsPageTest : public vdapptest::FrameTest_t {
 protected:
  // The base comes first because the rest builds on its environment. Everything here has to be in
  // place before StartPage(), since the page reads its layout and filter while it is being built.
  void SetUp() override {
    FrameTest_t::SetUp();
    // Stored before the program starts, because some tests count on the Waypoints page being the
    // active one without switching to it.
    vd::Registry_t::Instance().ActivePage().Set(1);
    // Column widths outlive a run of the program, as the first test shows, so a layout left by an
    // earlier test would upset the default widths expected there.
    win::GetSettingsKey().DeleteKeyTree(L"Tabs\\Waypoints");
    vd::SetWaypointCategoryFilter(vd::kAllWaypointCategories);
    m_previousDialogs = vd::SetUserDataDialogs(std::make_unique<vdapptest::RecordedDialogs_t>(calls));
    // The query reads the member at each call, so a test can open or close the map halfway through
    // just by setting openMap.
    vd::WaypointsPage_t::SetOpenMapQuery([this] { return openMap; });
  }
  // The query captures this fixture and the recorder writes into its calls vector, so both are
  // taken out before the fixture is destroyed. The menu hook may refer to locals of a finished
  // test and goes too. The base is torn down last.
  void TearDown() override {
    vd::WaypointsPage_t::SetOpenMapQuery({});
    vd::SetUserDataDialogs(std::move(m_previousDialogs));
    vd::SetWaypointCategoryFilter(vd::kAllWaypointCategories);
    vd::SetPopupMenuHook({});
    FrameTest_t::TearDown();
  }
  // Starts the frame and fetches the page from its property sheet; the cast also checks the page's
  // type. EXPECT is used because ASSERT cannot appear in a function that returns a value.
  vd::WaypointsPage_t& StartPage() {
    vd::MainFrame_t& frame = Start();
    auto* page = dynamic_cast<vd::WaypointsPage_t*>(
        &frame.GetFormView().GetSheet().GetPage(vd::ListPage_t::kWaypoints));
    EXPECT_NE(page, nullptr);
    return *page;
  }
  vdb::Database_t& Database() { return m_app->GetDocument().GetDatabase(); }
  // Leaves the transaction open, so several calls followed by one EndTransaction() reach the list
  // as a single change. The default position has no altitude.
  void Add(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint = vdb::Waypoint_t(geo::Position_t(1, 1))) {
    Database().InsertWaypoint(key, waypoint);
  }
  // The names of the rows, top to bottom.
  static std::vector<std::wstring> Rows(vd::WaypointsListCtrl_t& list) {
    std::vector<std::wstring> names;
    for (int i = 0; i < list.GetItemCount(); ++i) names.push_back(list.GetItemText(i, vd::kWaypointName));
    return names;
  }
  // Names come in the order of GetSelectedItems(), which the tests expect to be top to bottom,
  // whatever the order of selecting.
  static std::vector<std::wstring> SelectedRows(vd::WaypointsListCtrl_t& list) {
    std::vector<std::wstring> names;
    for (int i : list.GetSelectedItems()) names.push_back(list.GetItemText(i, vd::kWaypointName));
    return names;
  }
  // A user's move to a row with the keyboard: the list's state, then its
  // event.
  static void MoveToRow(vd::WaypointsListCtrl_t& list, int row) {
    // Clearing first makes this a move and not an extension: exactly one row is selected when the
    // event arrives.
    list.DeselectAllItems();
    list.SetItemSelected(row, true);
    list.SetFocusedItem(row);
    wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, &list, list.GetItemAt(row));
    list.ProcessWindowEvent(event);
  }
  // A click on a row: the same on the button's press, then its release.
  static void ClickRow(vd::WaypointsListCtrl_t& list, int row) {
    MoveToRow(list, row);
    // The release is all that sets a click apart from a keyboard move. On it the page drops
    // routes, maps and map points from the selection; without it they stay.
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.SetEventObject(&list);
    list.ProcessWindowEvent(release);
  }
  // Both ways end in the same activation event. Enter is preceded by its key press and a double
  // click is not, so any difference in what opens comes from that key event.
  static void Activate(vd::WaypointsListCtrl_t& list, int row, bool byEnter) {
    if (byEnter) {
      wxKeyEvent key(wxEVT_KEY_DOWN);
      key.m_keyCode = WXK_RETURN;
      key.SetEventObject(&list);
      list.ProcessWindowEvent(key);
    }
    wxDataViewEvent event(wxEVT_DATAVIEW_ITEM_ACTIVATED, &list, list.GetItemAt(row));
    list.ProcessWindowEvent(event);
  }

  // Written by the recording dialogs, one line per dialog that would have opened, for example
  // "waypoint A 0". Tests clear it between steps.
  std::vector<std::wstring> calls;
  bool openMap = false;

 private:
  // The dialogs in force before the test, owned here until TearDown() hands them back.
  std::unique_ptr<vd::UserDataDialogsIntf_t> m_previousDialogs;
};

// Runs the program twice: the page stores the layout in the first run and the dialog reads it in
// the second.
TEST_F(WaypointsPageTest, TenColumnsUnderTabsWaypointsNameFirstAndTheSelectDialogSharesTheirLayout) {
  vd::WaypointsPage_t& page = StartPage();
  vd::WaypointsListCtrl_t& list = page.GetList();
  ASSERT_EQ(list.GetListColumnCount(), 10);
  const std::vector<int> order = list.GetColumnOrder();
  // The order holds column numbers by place on screen: Name is column 1 and comes first, Symbol is
  // column 0 and comes second.
  EXPECT_EQ(order, (std::vector<int>{1, 0, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(list.GetColumnWidth(vd::kWaypointName), 95);
  EXPECT_EQ(list.GetHeader().GetColumn(vd::kWaypointName).minimumWidth, 75);
  EXPECT_EQ(list.GetHeader().GetColumn(vd::kWaypointName).heading, L"Name");
  EXPECT_EQ(list.GetHeader().GetColumn(vd::kWaypointSymbol).heading, L"Symbol");
  EXPECT_EQ(list.GetHeader().GetColumn(vd::kWaypointDateModified).heading, L"Date Modified");
  // A column with a minimum cannot be hidden from the column menu.
  for (const afx::ColumnMenuEntry_t& entry : list.GetColumnMenuEntries()) {
    // Menu ids are the column number plus one, so that Name, column 1, has id 2. It is the one
    // greyed entry, because it has a minimum width of 75.
    EXPECT_EQ(entry.greyed, entry.id == vd::kWaypointName + 1) << entry.id;
  }
  EXPECT_EQ(win::RegKey_t(win::GetSettingsKey(), L"Tabs\\Waypoints").GetSubKeyCount(), 10u);
  list.SetColumnWidth(vd::kWaypointName, 140);
  // A width of 0 has to survive the restart as a stored value and not be taken for a missing one.
  list.SetColumnWidth(vd::kWaypointComment, 0);
  // GTK reports a width once it has laid the column out, at its next frame.
  ASSERT_TRUE(vdtest::PumpUntil([&] { return list.GetColumnWidth(vd::kWaypointName) == 140; }))
      << "the width set never showed";
  // The first run has to end before the next application is made; by then the widths must be in
  // the settings.
  Stop();

  // The next list, the select dialog's, starts from what the page left.
  MakeApp();
  ASSERT_TRUE(m_app->InitInstance({}));
  SettleFrame();
  {
    // The dialog stays in a block of its own so that it is gone before Stop() takes the program
    // down.
    vd::WaypointSelectDialog_t dialog;
    EXPECT_EQ(dialog.GetList().GetColumnWidth(vd::kWaypointName), 140);
    EXPECT_EQ(dialog.GetList().GetColumnWidth(vd::kWaypointComment), 0);
    EXPECT_EQ(dialog.GetList().GetColumnOrder().front(), vd::kWaypointName);
  }
  Stop();
}

TEST_F(WaypointsPageTest, NameSortsAscendingAtStartAndAClickOnItsHeadingTogglesWithTheIndicator) {
  vd::WaypointsPage_t& page = StartPage();
  vd::WaypointsListCtrl_t& list = page.GetList();
  for (const wchar_t* name : {L"Alpha", L"10", L"9"}) Add(Key(name));
  Database().EndTransaction();
  // Digits in a name compare as a number, so 9 comes before 10; plain text order would put "10"
  // first.
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"9", L"10", L"Alpha"}));
  // The indicator is 0 for a column that is not sorted, 1 for ascending and 2 for descending.
  EXPECT_EQ(list.GetSortIndicator(vd::kWaypointName), 1);
  EXPECT_EQ(list.GetSortIndicator(vd::kWaypointSymbol), 0);

  // The heading's click as GTK reports it (GTK is in the process through
  // wx; its headers are not needed).
  auto clickHeading = [&](int column) {
    // Looked up by model column, because the place on screen differs: Name is model column 1 but
    // stands at place 0.
    wxDataViewColumn* heading = nullptr;
    for (unsigned i = 0; i < list.GetColumnCount(); ++i) {
      if (list.GetColumn(i)->GetModelColumn() == static_cast<unsigned>(column)) heading = list.GetColumn(i);
    }
    // An ASSERT inside this lambda leaves only the lambda; the test itself goes on and the checks
    // after the click then fail too.
    ASSERT_NE(heading, nullptr);
    using Clicked_t = void (*)(void*);
    // Found by name among the libraries already loaded, so the signature declared above has to
    // match GTK's function: one pointer in, nothing returned.
    auto clicked = win::FindLoadedFunction<Clicked_t>("gtk_tree_view_column_clicked");
    ASSERT_NE(clicked, nullptr);
    clicked(heading->GetGtkHandle());
  };
  clickHeading(vd::kWaypointName);
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"Alpha", L"10", L"9"}));
  EXPECT_EQ(list.GetSortIndicator(vd::kWaypointName), 2);
  {
    // GTK's down arrow on the Name heading only.
    int marked = 0;
    for (unsigned i = 0; i < list.GetColumnCount(); ++i) {
      wxDataViewColumn* c = list.GetColumn(i);
      // wx keeps its own sort mark on each heading. It has to agree with the list's indicator and
      // sit on one column alone.
      if (!c->IsSortKey()) continue;
      ++marked;
      EXPECT_EQ(c->GetModelColumn(), static_cast<unsigned>(vd::kWaypointName));
      EXPECT_FALSE(c->IsSortOrderAscending());
    }
    EXPECT_EQ(marked, 1);
  }
  clickHeading(vd::kWaypointName);
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"9", L"10", L"Alpha"}));
  EXPECT_EQ(list.GetSortIndicator(vd::kWaypointName), 1);
  // "Twice" from another sort column: ascending, then descending.
  clickHeading(vd::kWaypointComment);
  // A newly clicked column starts ascending and takes the mark from the old one. Name therefore
  // needs two more clicks to reach descending.
  EXPECT_EQ(list.GetSortIndicator(vd::kWaypointComment), 1);
  EXPECT_EQ(list.GetSortIndicator(vd::kWaypointName), 0);
  clickHeading(vd::kWaypointName);
  clickHeading(vd::kWaypointName);
  EXPECT_EQ(list.GetSortIndicator(vd::kWaypointName), 2);
  Stop();
}

TEST_F(WaypointsPageTest, ColumnsSortByTheirValuesWithNamesBreakingTiesReversedWhenDescending) {
  vd::WaypointsPage_t& page = StartPage();
  vd::WaypointsListCtrl_t& list = page.GetList();
  // The three flag waypoints tie on symbol 18 and altitude 50, which leaves the name to decide.
  // The other one has symbol 0 and no altitude, so it sorts apart in both columns.
  vdb::Waypoint_t flag(geo::Position_t(1, 1, 50.0));
  flag.symbol = 18;
  vdb::Waypoint_t other(geo::Position_t(2, 2));
  other.symbol = 0;
  other.comment = L"a\r\nb";
  Add(Key(L"B"), flag);
  Add(Key(L"A"), flag);
  Add(Key(L"C"), flag);
  Add(Key(L"Z"), other);
  Database().EndTransaction();
  // SetSortColumn() records the column and direction; the rows are put in order by SortItems().
  list.SetSortColumn(vd::kWaypointSymbol, true);
  list.SortItems();
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"Z", L"A", L"B", L"C"}));
  list.SetSortColumn(vd::kWaypointSymbol, false);
  list.SortItems();
  // Descending reverses the ties as well: the whole order Z, A, B, C is turned round to C, B, A,
  // Z, and not just the symbols.
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"C", L"B", L"A", L"Z"}));
  // Without an altitude first.
  list.SetSortColumn(vd::kWaypointElevation, true);
  list.SortItems();
  EXPECT_EQ(Rows(list).front(), L"Z");
  // The comment's first line; Z's position has no altitude, so no
  // elevation.
  const int z = 0;
  EXPECT_EQ(list.GetItemText(z, vd::kWaypointComment), L"a");
  EXPECT_EQ(list.GetItemText(z, vd::kWaypointElevation), L"");
  // Row 1 is one of the flag waypoints, whichever it is, and those have an altitude to show.
  EXPECT_FALSE(list.GetItemText(1, vd::kWaypointElevation).empty());
  Stop();
}

TEST_F(WaypointsPageTest, TheComboListsTheFilterValuesAndChoosingOneFiltersTheListAndClearsTheWaypointSelection) {
  vd::WaypointsPage_t& page = StartPage();
  vd::WaypointsListCtrl_t& list = page.GetList();
  vdb::Waypoint_t none(geo::Position_t(1, 1));
  vdb::Waypoint_t four(geo::Position_t(1, 1));
  // Categories are a bit mask counted from zero: bit 4 is the fifth category. A mask of 0 is what
  // "No Categories" matches.
  four.categories = 1u << 4;
  vdb::Waypoint_t three(geo::Position_t(1, 1));
  three.categories = 1u << 3;
  Add(Key(L"None"), none);
  Add(Key(L"Four"), four);
  Add(Key(L"Three"), three);
  // Shares category 4 with "Four" but stays out of the rows, because the list goes by the key's
  // type before any filter.
  Add(MapPointKey(L"MapPoint"), four);
  Database().EndTransaction();
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"Four", L"None", L"Three"}));

  wxControlWithItems& combo = page.GetCategoryCombo();
  // Two fixed entries and then sixteen category names, so category n stands at combo index n + 2.
  ASSERT_EQ(combo.GetCount(), 18u);
  EXPECT_EQ(combo.GetString(0).ToStdWstring(), L"All Categories");
  EXPECT_EQ(combo.GetString(1).ToStdWstring(), L"No Categories");
  std::vector<std::wstring> names;
  vdb::WaypointCategoryNames_t::Instance().GetNames(names);
  EXPECT_EQ(combo.GetString(2).ToStdWstring(), names[0]);
  EXPECT_EQ(combo.GetString(17).ToStdWstring(), names[15]);
  EXPECT_EQ(combo.GetSelection(), 0);

  vd::Selection_t& selection = vd::Selection_t::Instance();
  selection.SelectWaypoint(Key(L"Four"));
  combo.SetSelection(1);  // "No Categories"
  // Setting a wx selection from code sends no event, so the handler is called by hand, as in the
  // other combo steps here.
  page.OnCategoryChanged();
  // Filter values differ from combo indexes: 0 to 15 name a category, 16 is all and 17 is none.
  // Index 0 therefore gives 16, index 1 gives 17 and index 5 gives 3.
  EXPECT_EQ(vd::GetWaypointCategoryFilter(), 17u);
  EXPECT_TRUE(selection.GetWaypoints().IsEmpty());
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"None"}));

  // The entry already chosen still clears the waypoints.
  selection.SelectWaypoint(Key(L"None"));
  // Taken so that choosing the same entry again can be shown to clear the waypoints without
  // building the rows anew.
  const int rebuilds = list.GetRebuildCount();
  page.OnCategoryChanged();
  EXPECT_TRUE(selection.GetWaypoints().IsEmpty());
  EXPECT_EQ(list.GetRebuildCount(), rebuilds);

  combo.SetSelection(2 + 3);  // the fourth category
  page.OnCategoryChanged();
  EXPECT_EQ(vd::GetWaypointCategoryFilter(), 3u);
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"Three"}));

  // Select All: the listed user waypoints only, in one notification.
  selection.SelectRoute(vdb::RouteId_t(vdb::Name_t(L"R")));
  CountingListener_t listener;
  selection.AddSelectionListener(&listener);
  selection.Clear();
  // Clear() may notify too; zeroing the count here leaves only what SelectAll() sends.
  listener.changes = 0;
  page.SelectAll();
  EXPECT_EQ(listener.changes, 1);
  // Filter 3 lists one row, so "Four", "None" and the map point stay unselected although they are
  // in the database.
  EXPECT_EQ(selection.GetWaypoints().GetCount(), 1u);
  EXPECT_TRUE(selection.IsWaypointSelected(Key(L"Three")));
  EXPECT_EQ(selection.GetCount(), 1u);
  selection.RemoveSelectionListener(&listener);

  // Paste under a filter first shows every category, as a new document does.
  {
    // The block ends the writing clipboard object's life before OnPaste() opens the clipboard to
    // read.
    vd::SystemClipboard_t clipboard(vd::SystemClipboard_t::Mode_t::kWrite);
    vdb::Database_t pasted(vdb::Name_t(L"WPT"), 10);
    vdb::Waypoint_t five(geo::Position_t(3, 3));
    // Category 5 lies outside the filter in force, 3. If the paste kept that filter, the new
    // waypoint would arrive without a row.
    five.categories = 1u << 5;
    pasted.InsertWaypoint(Key(L"Pasted"), five);
    pasted.EndTransaction();
    vdb::CopyDatabase(clipboard, pasted);
  }
  page.OnPaste();
  EXPECT_EQ(vd::GetWaypointCategoryFilter(), 16u);
  EXPECT_EQ(combo.GetSelection(), 0);
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"Four", L"None", L"Pasted", L"Three"}));
  Stop();
}

TEST_F(WaypointsPageTest, SelectionsFollowEachOtherOneNotificationEachWay) {
  vd::WaypointsPage_t& page = StartPage();
  vd::WaypointsListCtrl_t& list = page.GetList();
  for (const wchar_t* name : {L"A", L"B", L"C"}) Add(Key(name));
  Add(MapPointKey(L"M"));
  Database().EndTransaction();
  vd::Selection_t& selection = vd::Selection_t::Instance();
  CountingListener_t listener;
  selection.AddSelectionListener(&listener);

  // On the map: the row follows.
  selection.SelectWaypoint(Key(L"B"));
  EXPECT_EQ(listener.changes, 1);
  EXPECT_EQ(SelectedRows(list), (std::vector<std::wstring>{L"B"}));

  // In the list: the selection follows, once, and the list does not echo.
  selection.Clear();
  listener.changes = 0;
  // A click is two events, the selection change and the release, yet listeners must hear of it
  // once.
  ClickRow(list, 2);
  EXPECT_EQ(listener.changes, 1);
  EXPECT_TRUE(selection.IsWaypointSelected(Key(L"C")));
  EXPECT_EQ(SelectedRows(list), (std::vector<std::wstring>{L"C"}));
  listener.changes = 0;
  // The helper deselects the row and selects it again, but the page compares the end state with
  // the selection and finds nothing to pass on.
  ClickRow(list, 2);  // already so: nothing changes
  EXPECT_EQ(listener.changes, 0);

  // A click leaves only user waypoints: routes, tracks, maps and map points
  // go.
  vdb::Route_t route;
  for (const wchar_t* name : {L"A", L"B"}) route.points.emplace_back(Key(name));
  Database().InsertRouteAsIs(vdb::RouteId_t(vdb::Name_t(L"R")), route);
  // Has the same values as the map selected below, so the selection refers to a map the database
  // holds.
  Database().InsertMap(vdb::Map_t(1, L"North", 7, L"Topo", L"M"));
  Database().EndTransaction();
  selection.SelectRoute(vdb::RouteId_t(vdb::Name_t(L"R")));
  selection.SelectMap(vdb::Map_t(1, L"North", 7, L"Topo", L"M"));
  selection.SelectWaypoint(MapPointKey(L"M"));
  // A move with the keyboard changes the waypoints only.
  MoveToRow(list, 1);
  EXPECT_TRUE(selection.IsWaypointSelected(Key(L"B")));
  EXPECT_FALSE(selection.IsWaypointSelected(Key(L"C")));
  EXPECT_FALSE(selection.GetRoutes().IsEmpty());
  EXPECT_TRUE(selection.IsWaypointSelected(MapPointKey(L"M")));
  ClickRow(list, 0);  // A; B is unselected by the click
  EXPECT_TRUE(selection.IsWaypointSelected(Key(L"A")));
  EXPECT_FALSE(selection.IsWaypointSelected(Key(L"B")));
  EXPECT_FALSE(selection.IsWaypointSelected(MapPointKey(L"M")));
  EXPECT_TRUE(selection.GetRoutes().IsEmpty());
  EXPECT_TRUE(selection.GetMaps().empty());
  // One item in total, so nothing of any other kind is left over beside A.
  EXPECT_EQ(selection.GetCount(), 1u);
  selection.RemoveSelectionListener(&listener);
  Stop();
}

// The one test that uses real input through the X server, so the path from pointer and keyboard to
// the page's handlers is covered and not just the handlers.
TEST_F(WaypointsPageTest, AMouseClickOnARowSelectsItsWaypointAloneAndATypedLetterMovesToTheNextOfItsInitial) {
  vd::WaypointsPage_t& page = StartPage();
  vd::WaypointsListCtrl_t& list = page.GetList();
  for (const wchar_t* name : {L"A", L"B", L"C"}) Add(Key(name));
  Database().EndTransaction();
  vd::Selection_t& selection = vd::Selection_t::Instance();
  selection.SelectRoute(vdb::RouteId_t(vdb::Name_t(L"R")));
  // The rows have to be laid out before one can be asked for its place on the screen.
  SettleFrame();
  vdtest::RealInput_t input;
  if (!input.IsReady()) {
    // GTEST_SKIP() returns at once, so the program is stopped before it.
    Stop();
    GTEST_SKIP() << "no XTEST on this X server";
  }
  wxPoint row;
  ASSERT_TRUE(vdapptest::GetRowScreenPoint(list, 1, row));
  // The click goes to whatever window lies under the pointer, so the frame is brought to the front
  // first.
  wxGetTopLevelParent(&list)->Raise();
  input.PostClick(row);
  // Input arrives through the X server some time later. Events are handled in steps of 5 ms, up to
  // 100 times, about half a second; after that the checks below simply fail.
  for (int i = 0; i < 100 && list.GetSelectedItems().empty(); ++i) {
    wxYield();
    wxMilliSleep(5);
  }
  EXPECT_EQ(SelectedRows(list), (std::vector<std::wstring>{L"B"}));
  EXPECT_TRUE(selection.IsWaypointSelected(Key(L"B")));
  EXPECT_EQ(selection.GetCount(), 1u);  // the route went with the click

  // A letter typed on the keyboard goes to the list's type-ahead.
  input.PostType('c');
  for (int i = 0; i < 100 && SelectedRows(list) != std::vector<std::wstring>{L"C"}; ++i) {
    wxYield();
    wxMilliSleep(5);
  }
  EXPECT_EQ(SelectedRows(list), (std::vector<std::wstring>{L"C"}));
  EXPECT_TRUE(selection.IsWaypointSelected(Key(L"C")));
  EXPECT_EQ(selection.GetCount(), 1u);
  Stop();
}

TEST_F(WaypointsPageTest, OnlyTransactionsThatChangeWaypointsRebuildTheListUndoIncluded) {
  vd::WaypointsPage_t& page = StartPage();
  vd::WaypointsListCtrl_t& list = page.GetList();
  Add(Key(L"A"));
  Add(Key(L"B"));
  Database().EndTransaction();
  // The baseline. Below, ++rebuilds inside an expectation both demands exactly one more rebuild
  // and moves the baseline along.
  int rebuilds = list.GetRebuildCount();
  Add(MapPointKey(L"Unlisted"));  // waypoints change, and nothing else
  Database().EndTransaction();
  // The rebuild depends on whether waypoints changed at all, not on whether a row did: a map point
  // has no row and still causes one.
  EXPECT_EQ(list.GetRebuildCount(), ++rebuilds);
  vdb::Route_t legs;
  for (const wchar_t* name : {L"A", L"B"}) legs.points.emplace_back(Key(name));
  Database().InsertRouteAsIs(vdb::RouteId_t(vdb::Name_t(L"R")), legs);
  Database().EndTransaction();
  vdb::TrackId_t track(vdb::Name_t(L"T"));
  vdb::Track_t points;
  Database().InsertTrack(track, points);
  Database().EndTransaction();
  // Covers both transactions above, the route's and the track's: neither may touch the list.
  EXPECT_EQ(list.GetRebuildCount(), rebuilds);

  vd::Selection_t::Instance().SelectWaypoint(Key(L"B"));
  // The route runs through A, so it goes first, in its own transaction. The count is read again
  // afterwards, which leaves the erasing of A to be measured alone.
  Database().EraseRoute(vdb::RouteId_t(vdb::Name_t(L"R")));
  Database().EndTransaction();
  rebuilds = list.GetRebuildCount();
  Database().EraseWaypoint(Key(L"A"));
  Database().EndTransaction();
  EXPECT_EQ(list.GetRebuildCount(), ++rebuilds);
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"B"}));
  // Row numbers shift when A goes: B moves from row 1 to row 0. The selected row has to be found
  // again by its waypoint and not by its old number.
  EXPECT_EQ(SelectedRows(list), (std::vector<std::wstring>{L"B"}));
  ASSERT_TRUE(m_app->GetDocument().CanUndo());
  // Takes back the last transaction, which brings A back through the same path as any other
  // change: one rebuild.
  m_app->GetDocument().OnEditUndo();
  EXPECT_EQ(list.GetRebuildCount(), ++rebuilds);
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"A", L"B"}));
  Stop();
}

TEST_F(WaypointsPageTest, EnterOpensWhatTheSelectionHoldsAndADoubleClickFirstKeepsOnlyUserWaypoints) {
  vd::WaypointsPage_t& page = StartPage();
  vd::WaypointsListCtrl_t& list = page.GetList();
  Add(Key(L"A"));
  Add(Key(L"B"));
  Add(MapPointKey(L"M"));
  Database().EndTransaction();
  vd::Selection_t& selection = vd::Selection_t::Instance();

  // A route and a user waypoint: Enter opens nothing, a double click the
  // waypoint (its click dropped the route).
  selection.SelectRoute(vdb::RouteId_t(vdb::Name_t(L"R")));
  selection.SelectWaypoint(Key(L"A"));
  // A mixed selection has no single dialog to open, so the activated row alone is not enough.
  Activate(list, 0, true);
  EXPECT_TRUE(calls.empty());
  // Only the activation is sent here, without a click before it, so dropping the route has to
  // happen in the activation itself.
  Activate(list, 0, false);
  EXPECT_EQ(calls, (std::vector<std::wstring>{L"waypoint A 0"}));

  // One map point selected on the map, Enter: the map point dialog.
  calls.clear();
  selection.Clear();
  selection.SelectWaypoint(MapPointKey(L"M"));
  // Row 0 is A, yet the dialog is for M: the selection decides what opens, not the row that got
  // the event.
  Activate(list, 0, true);
  EXPECT_EQ(calls, (std::vector<std::wstring>{L"map point M 0"}));

  // Two user waypoints, Enter: one dialog for both.
  calls.clear();
  selection.Clear();
  selection.SelectWaypoint(Key(L"B"));
  selection.SelectWaypoint(Key(L"A"));
  Activate(list, 1, true);
  // Selected as B and then A but handed to the dialog as A and B, so the order is by name and not
  // by time of selection.
  EXPECT_EQ(calls, (std::vector<std::wstring>{L"waypoints A B"}));

  // Nothing selected: nothing opens.
  calls.clear();
  selection.Clear();
  page.OnOpenItem();
  EXPECT_TRUE(calls.empty());
  Stop();
}

TEST_F(WaypointsPageTest, TypingALetterSelectsTheNextWaypointOfThatInitialWrappingButNotWithCtrl) {
  vd::WaypointsPage_t& page = StartPage();
  vd::WaypointsListCtrl_t& list = page.GetList();
  for (const wchar_t* name : {L"alpha", L"Kappa", L"bravo", L"kilo", L"zulu"}) Add(Key(name));
  Database().EndTransaction();
  // Order ignores case, so Kappa stands right before kilo and the two share an initial for the
  // steps below.
  ASSERT_EQ(Rows(list), (std::vector<std::wstring>{L"alpha", L"bravo", L"Kappa", L"kilo", L"zulu"}));
  // Sends the character event straight to the list. Both the Unicode and the key code field are
  // set, as a typed letter would have them.
  auto type = [&](wxChar c, bool ctrl) {
    wxKeyEvent key(wxEVT_CHAR);
    key.m_uniChar = c;
    key.m_keyCode = c;
    key.m_controlDown = ctrl;
    key.SetEventObject(&list);
    list.ProcessWindowEvent(key);
  };
  vd::Selection_t& selection = vd::Selection_t::Instance();
  type('k', false);
  EXPECT_EQ(SelectedRows(list), (std::vector<std::wstring>{L"Kappa"}));
  EXPECT_TRUE(selection.IsWaypointSelected(Key(L"Kappa")));  // as a click would
  // The search starts after the selected row, so the same letter moves on from Kappa to kilo
  // instead of staying.
  type('k', false);
  EXPECT_EQ(SelectedRows(list), (std::vector<std::wstring>{L"kilo"}));
  EXPECT_EQ(selection.GetWaypoints().GetCount(), 1u);
  type('K', false);
  EXPECT_EQ(SelectedRows(list), (std::vector<std::wstring>{L"Kappa"}));  // wrapped
  // With Ctrl held the letter is a shortcut and not typing: zulu exists and is still not selected.
  type('z', true);
  EXPECT_EQ(SelectedRows(list), (std::vector<std::wstring>{L"Kappa"}));
  // No row begins with q; the selection stays where it was instead of being cleared.
  type('q', false);
  EXPECT_EQ(SelectedRows(list), (std::vector<std::wstring>{L"Kappa"}));
  // A composed text: the longest shared beginning.
  list.SelectByPrefix(L"ki");
  // "ki" shares two letters with kilo and only one with Kappa, so kilo wins although Kappa comes
  // first.
  EXPECT_EQ(SelectedRows(list), (std::vector<std::wstring>{L"kilo"}));
  Stop();
}

TEST_F(WaypointsPageTest, TheContextMenuAddsTheRouteItemAndTheMapItemsOnlyWithAnOpenMap) {
  vd::WaypointsPage_t& page = StartPage();
  vd::WaypointsListCtrl_t& list = page.GetList();
  vdb::Waypoint_t a(geo::Position_t(4000, 1));
  // The unusual first coordinate lets the recorded "nearest 4000 0" be traced to A; B sits at the
  // default position.
  Add(Key(L"A"), a);
  Add(Key(L"B"));
  Database().EndTransaction();
  std::vector<std::wstring> labels;
  int choice = wxID_NONE;
  // Stands in for showing the menu: it keeps the labels and answers with the command in choice.
  // wxID_NONE means the menu was closed without choosing.
  vd::SetPopupMenuHook([&](wxWindow&, wxMenu& menu) {
    labels = MenuLabels(menu);
    return choice;
  });
  // The page's items, ahead of the common ones from "Cut" on.
  auto with = [&](std::vector<std::wstring> head) {
    head.push_back(L"Cut");
    return head;
  };
  auto pageItems = [&] {
    const auto cut = std::find(labels.begin(), labels.end(), L"Cut");
    // Keeps everything up to and including "Cut". Without a "Cut" the whole menu is returned, so
    // the comparison fails visibly instead of reading past the end.
    return std::vector<std::wstring>(labels.begin(), cut == labels.end() ? cut : cut + 1);
  };
  const std::wstring route = L"Create Route using Selected Waypoint(s)...";
  auto showMenu = [&] {
    // A context menu event carries screen coordinates, hence the conversion from a point inside
    // the list.
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, list.GetId(), list.ClientToScreen(wxPoint(5, 5)));
    event.SetEventObject(&list);
    // Turns a program exception into a test failure with its source position, so it does not
    // escape through the event code.
    try {
      page.ProcessWindowEvent(event);
    } catch (const glo::Exception_t& e) {
      ADD_FAILURE() << e.GetSourceFile() << ":" << e.GetLine();
    }
  };

  ClickRow(list, 0);
  openMap = false;
  showMenu();
  EXPECT_EQ(pageItems(), with({route, L""}));

  openMap = true;
  showMenu();
  // The built-in web links of the waypoint behind a separator of their own.
  EXPECT_EQ(pageItems(), with({route, L"", L"Find Nearest Places...", L"", L"Find Nearby Geocaches on geocaching.com",
                               L"View Satellite Imagery on maps.google.com", L"", L"Select Maps Around Waypoint", L""}));

  // Row and selection are both set by hand, because changing the row's state here sends no event.
  // Two waypoints turn the map item to the plural and remove the items that need a single place.
  list.SetItemSelected(1, true);
  vd::Selection_t::Instance().SelectWaypoint(Key(L"B"));
  showMenu();
  EXPECT_EQ(pageItems(), with({route, L"", L"Select Maps Around Waypoints", L""}));

  // The page's commands go through the dialog seam.
  choice = vd::ToWindowId(vd::WaypointsPage_t::kCreateRouteCommand);
  showMenu();
  ClickRow(list, 0);
  choice = vd::ToWindowId(vd::WaypointsPage_t::kFindNearestCommand);
  showMenu();
  EXPECT_EQ(calls, (std::vector<std::wstring>{L"route '' with selected", L"nearest 4000 0"}));
  // Not from another window of the page.
  labels.clear();
  wxContextMenuEvent elsewhere(wxEVT_CONTEXT_MENU, wxID_ANY, page.ClientToScreen(wxPoint(1, 1)));
  elsewhere.SetEventObject(&page);
  page.ProcessWindowEvent(elsewhere);
  EXPECT_TRUE(labels.empty());
  Stop();
}

TEST_F(WaypointsPageTest, TheSelectDialogReturnsTheChosenWaypointsByNameAndLeavesTheSelectionAlone) {
  StartPage();
  {
    // With no waypoints there is no first row to preselect. OK still closes the dialog as
    // accepted, with an empty result.
    vd::WaypointSelectDialog_t empty;
    EXPECT_EQ(empty.GetList().GetItemCount(), 0);
    empty.OnOK();
    EXPECT_EQ(empty.GetReturnCode(), wxID_OK);
    EXPECT_TRUE(empty.GetResult().empty());
  }
  vdb::Waypoint_t four(geo::Position_t(1, 1));
  four.categories = 1u << 4;
  for (const wchar_t* name : {L"Delta", L"alpha", L"Charlie", L"Bravo"}) Add(Key(name), four);
  Database().EndTransaction();
  // The waypoints are all in category 4, so under filter 3 the page would list none. The dialog is
  // expected to show them all regardless.
  vd::SetWaypointCategoryFilter(3);  // none of them is in it
  vd::Selection_t& selection = vd::Selection_t::Instance();
  selection.SelectWaypoint(Key(L"Delta"));
  {
    vd::WaypointSelectDialog_t dialog;
    vd::WaypointsListCtrl_t& list = dialog.GetList();
    EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"alpha", L"Bravo", L"Charlie", L"Delta"}));
    // The dialog starts on its first row and not on Delta, which is selected in the program.
    EXPECT_EQ(SelectedRows(list), (std::vector<std::wstring>{L"alpha"}));
    list.DeselectAllItems();
    // Picked out of order on purpose: rows 2, 0, 1 are Charlie, alpha, Bravo, and the result must
    // still come back by name.
    for (int row : {2, 0, 1}) {
      list.SetItemSelected(row, true);
      wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, &list, list.GetItemAt(row));
      list.ProcessWindowEvent(event);
    }
    dialog.OnOK();
    std::vector<std::wstring> names;
    for (const vdb::WaypointId_t& key : dialog.GetResult()) names.push_back(key.GetName().GetText());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"alpha", L"Bravo", L"Charlie"}));
  }
  EXPECT_EQ(selection.GetWaypoints().GetCount(), 1u);
  EXPECT_TRUE(selection.IsWaypointSelected(Key(L"Delta")));
  Stop();
}

TEST_F(WaypointsPageTest, ACategoryNameChangedOnAWorkerThreadRefillsTheComboOnTheUserInterfaceThread) {
  vd::WaypointsPage_t& page = StartPage();
  vdb::WaypointCategoryNames_t& names = vdb::WaypointCategoryNames_t::Instance();
  std::vector<std::wstring> before;
  names.GetNames(before);
  std::thread worker([&] { names.SetName(2, L"From Device"); });
  // Joining first makes sure the name has been changed. The combo still showing the old one
  // therefore means that the update is waiting and not that it is late.
  worker.join();
  // Nothing of the combo was touched on the worker.
  EXPECT_EQ(page.GetCategoryCombo().GetString(2 + 2).ToStdWstring(), before[2]);
  // Handling the pending events lets the refill run on this thread.
  SettleFrame();
  EXPECT_EQ(page.GetCategoryCombo().GetString(2 + 2).ToStdWstring(), L"From Device");
  // Changed on the user interface thread, the name shows at once without settling. This also puts
  // the shared name back for later tests.
  names.SetName(2, before[2]);
  EXPECT_EQ(page.GetCategoryCombo().GetString(2 + 2).ToStdWstring(), before[2]);
  Stop();
}

TEST_F(WaypointsPageTest, StartedOnAGpxFileTheTabListsItsWaypointsByNameAndCopiesTheSelectedRows) {
  const auto folder = vdtest::MakeTempDir("waypoints-gpx");
  const std::filesystem::path path = folder / "three.gpx";
  {
    // The block closes the stream, so the file is complete on disk before the program opens it.
    std::ofstream gpx(path);
    gpx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
           "<wpt lat=\"10.5\" lon=\"20.25\"><name>C</name></wpt>\n"
           "<wpt lat=\"11\" lon=\"21\"><name>a</name></wpt>\n"
           "<wpt lat=\"12\" lon=\"22\"><name>B</name></wpt>\n"
           "</gpx>\n";
  }
  vd::Application_t& app = MakeApp();
  ASSERT_TRUE(app.InitInstance({path.wstring()}));
  vd::MainFrame_t& frame = vd::GetMainFrame();
  // Called by hand, since the test does not wait for the window system to activate the frame.
  frame.OnFirstActivation();
  SettleFrame();
  vd::PropertySheet_t& sheet = frame.GetFormView().GetSheet();
  auto& page = dynamic_cast<vd::WaypointsPage_t&>(sheet.GetPage(vd::ListPage_t::kWaypoints));
  EXPECT_EQ(sheet.GetActivePage(), &page);
  // The tab's caption carries the number of listed waypoints.
  EXPECT_EQ(sheet.GetBook().GetPageText(static_cast<std::size_t>(vd::PropertySheet_t::IndexOf(vd::ListPage_t::kWaypoints)))
                .ToStdWstring(),
            L"Waypoints(3)");
  vd::WaypointsListCtrl_t& list = page.GetList();
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"a", L"B", L"C"}));

  // Selected on the map (what its selection tool does): the row follows.
  vd::Selection_t::Instance().SelectWaypoint(Key(L"B"));
  EXPECT_EQ(SelectedRows(list), (std::vector<std::wstring>{L"B"}));

  // Sent from the frame, so the command has to find its way to the active page as it would from
  // the menu.
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kEditSelectAll));
  EXPECT_EQ(SelectedRows(list), (std::vector<std::wstring>{L"a", L"B", L"C"}));
  EXPECT_EQ(vd::Selection_t::Instance().GetWaypoints().GetCount(), 3u);

  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kEditCopy));
  const std::wstring text = vdapptest::ClipboardText();
  std::vector<std::wstring> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find(L"\r\n", at);
    // Stops the test when a line end is missing; otherwise the next start would be computed from
    // npos.
    ASSERT_NE(end, std::wstring::npos) << "every row ends in CR LF";
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Ten cells: Symbol (empty), Name, Comment, Position, ...
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), L'\t'), 9) << i;
    // The empty Symbol cell makes each line start with a tab, so the name begins at index 1 and
    // runs to the next tab. For "\tC\t" the tab is found at 2, which gives a length of 1.
    const std::wstring name = lines[i].substr(1, lines[i].find(L'\t', 1) - 1);
    EXPECT_EQ(name, (std::vector<std::wstring>{L"a", L"B", L"C"})[i]);
    EXPECT_EQ(lines[i].front(), L'\t');
  }
  // An empty symbol, the name and an empty comment take up indexes 0 to 3, so the position text
  // starts at 4 with its N.
  EXPECT_EQ(lines[2].substr(0, 4), L"\tC\t\t");
  EXPECT_EQ(lines[2].find(L"N"), 4u);  // the position follows the empty comment
  Stop();
}

TEST_F(WaypointsPageTest, ThePackTemplatesOfThePageAndTheSelectDialogCarryTheirControls) {
  StartPage();
  Add(Key(L"B"));
  Add(Key(L"A"));
  Database().EndTransaction();
  wxSize builtPage;
  wxSize builtDialog;
  {
    // The sizes are taken from the controls built in code, before a pack is loaded, to serve as
    // the measure for the templates. The frame owns the page and deletes it.
    wxFrame frame(nullptr, wxID_ANY, "pages");
    builtPage = (new vd::WaypointsPage_t(&frame))->GetClientSize();
    vd::WaypointSelectDialog_t dialog;
    builtDialog = dialog.GetClientSize();
  }
  const auto folder = vdtest::MakeTempDir("waypoint-pack");
  // A language pack is a zip under a .dll name. This one holds the two dialog templates, the
  // strings and a version text that carries the program's own version.
  wintest::WriteZip(folder / "p.dll",
                    {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
                     {"strings.txt", ResourceFile("strings/en.txt")},
                     {"dialogs/217.xrc", ResourceFile("dialogs/217.xrc")},
                     {"dialogs/8714.xrc", ResourceFile("dialogs/8714.xrc")}});
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  {
    wxFrame frame(nullptr, wxID_ANY, "pages");
    auto* page = new vd::WaypointsPage_t(&frame);
    // A template must give the same client size as the layout built in code, for the page here and
    // for the dialog below.
    EXPECT_EQ(page->GetClientSize(), builtPage);
    // A page made outside the property sheet fills itself from the same document, so its rows need
    // no new transaction.
    EXPECT_EQ(Rows(page->GetList()), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(page->GetList().GetId(), vd::WaypointsPage_t::kList);
    EXPECT_NE(page->GetList().GetParent(), page);  // the template's panel holds the controls
    EXPECT_EQ(page->GetCategoryCombo().GetId(), vd::WaypointsPage_t::kCategoryCombo);
    EXPECT_EQ(page->GetCategoryCombo().GetString(0).ToStdWstring(), L"All Categories");
    vd::WaypointSelectDialog_t dialog;
    EXPECT_EQ(dialog.GetClientSize(), builtDialog);
    EXPECT_EQ(Rows(dialog.GetList()), (std::vector<std::wstring>{L"A", L"B"}));
    for (int id : {int(vd::WaypointSelectDialog_t::kOk), int(vd::WaypointSelectDialog_t::kCancel)}) {
      EXPECT_NE(dialog.FindWindow(id), nullptr) << id;
    }
  }
  // Back to the built-in resources before the program stops, since the module is set for the whole
  // process.
  win::SetResourceModule(nullptr);
  Stop();
}

TEST_F(WaypointsPageTest, TooNarrowForMoreThanItsButtonTheComboGoesAndComesBackWhenWider) {
  vd::WaypointsPage_t& page = StartPage();
  wxControlWithItems& combo = page.GetCategoryCombo();
  page.UpdateCategoryComboVisibility();
  EXPECT_TRUE(combo.IsShown());
  const wxSize size = combo.GetSize();
  // Narrower than it is high, which leaves no room beyond the drop-down button. The combo is
  // resized directly, so the page's own layout plays no part.
  combo.SetSize(wxSize(size.GetHeight() / 2, size.GetHeight()));
  page.UpdateCategoryComboVisibility();
  EXPECT_FALSE(combo.IsShown());
  // Hiding and disabling go together, and both have to be undone when the width returns.
  EXPECT_FALSE(combo.IsEnabled());
  combo.SetSize(size);
  page.UpdateCategoryComboVisibility();
  EXPECT_TRUE(combo.IsShown());
  EXPECT_TRUE(combo.IsEnabled());
  Stop();
}

TEST_F(WaypointsPageTest, ARefreshRebuildsOnlyAfterThePreferencesOrTheFilterChanged) {
  vd::WaypointsPage_t& page = StartPage();
  vd::WaypointsListCtrl_t& list = page.GetList();
  int rebuilds = list.GetRebuildCount();
  page.RefreshPage();
  // Nothing has changed since the page was built, so a refresh must leave the rows, and with them
  // the user's place in the list, alone.
  EXPECT_EQ(list.GetRebuildCount(), rebuilds);
  m_app->IncrementPreferencesGeneration();  // the Preferences sheet applied
  page.RefreshPage();
  EXPECT_EQ(list.GetRebuildCount(), ++rebuilds);
  page.RefreshPage();
  // The page remembers the generation it last built for, so one change of the preferences causes
  // one rebuild and not one at each refresh.
  EXPECT_EQ(list.GetRebuildCount(), rebuilds);
  // The document's views are updated: the active page refreshes.
  vd::SetWaypointCategoryFilter(17);
  m_app->GetDocument().GetHost().UpdateAllViews(0);
  EXPECT_EQ(list.GetRebuildCount(), ++rebuilds);
  Stop();
}

}  // namespace
