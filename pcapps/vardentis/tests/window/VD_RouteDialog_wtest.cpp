// The route dialog under the X server over the program's document: a new
// route and the route its first via points make, the name rules, colour and
// notes kept for OK, the via points list with its own undo, the map, one
// document Undo step, and the dialog opened from the Waypoints page.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VD_Document.h"
#include "dialogs/VD_FindNameDialog.h"
#include "VD_TileTopoProduct.h"
#include "frame/VD_FormView.h"
#include "VD_FrameTest.h"
#include "frame/VD_Images.h"
#include "frame/VD_MainFrame.h"
#include "VD_CommandIds.h"
#include "mapview/VD_MapWindow.h"
#include "frame/VD_PopupMenu.h"
#include "VD_PackFiles.h"
#include "VD_RecordedDialogs.h"
#include "dialogs/VD_RouteDialog.h"
#include "dialogs/VD_RouteNotesPage.h"
#include "VD_RouteRows.h"
#include "dialogs/VD_RouteStopsListCtrl.h"
#include "dialogs/VD_RouteStopsPage.h"
#include "tools/VD_RouteTaskThreading.h"
#include "pages/VD_RoutesPage.h"
#include "VD_Selection.h"
#include "VD_UserDataDialogs.h"
#include "dialogs/VD_WaypointDialog.h"
#include "dialogs/VD_WaypointSelectDialog.h"
#include "pages/VD_WaypointsListCtrl.h"
#include "pages/VD_WaypointsPage.h"
#include "afx/AFX_LinkBarDialog.h"
#include "fndw/FND_NameDialog.h"
#include "fnd/FND_WaypointResult.h"
#include "afx/AFX_ToolBar.h"
#include "geo/GEO_Settings.h"
#include "afx/AFX_PropertySheet.h"
#include "afx/AFX_SizeGrip.h"
#include "WIN_TestSupport.h"
#include "support/TestEnv.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_WaypointType.h"
#include "win/WIN_ResourceModule.h"
#include "VD_LegsAsTasks.h"

namespace {

using RouteDlg_t = vd::RouteDialog_t;
using vdapptest::Boxes;
using vdapptest::SettleFrame;

// The key is made from the name alone. A test that needs another type sets it on the key
// afterwards, as is done for "Tower".
vdb::WaypointId_t StopKey(const std::wstring& name) { return vdb::WaypointId_t(vdb::Name_t(name)); }
vdb::RouteId_t RouteKey(const std::wstring& name) { return vdb::RouteId_t(vdb::Name_t(name)); }

// Runs the calculation on the calling thread, or cancels it.
class StopsThreading_t : public tui::TaskThreadingIntf_t {
 public:
  // Read at each run, so a test can have one calculation cancelled and the next one done within
  // the same dialog.
  bool cancel = false;
  void RunTask(const glo::SmartPtr_t<tui::ProgressTask_t>& task) override {
    // Thrown before the task has run at all, so a cancelled calculation leaves no partly finished
    // legs behind.
    if (cancel) throw thr::Task_t::TaskAborted_t(__FILE__, __LINE__);
    task->Run();
  }
};

// Most of the work is done on a dialog that is not shown: a test builds it on the stack, calls
// InitDialog, drives its pages by their methods and ends it with OnOK or OnCancel. The tests that
// need a modal loop or real input say so by queuing a callback or by showing the dialog. Dialogs
// are closed before Finish stops the program, since they work on its document.
class RouteDialogTest : public vdapptest::FrameTest_t {
 protected:
  // The test product does not route: its legs are calculated as tasks all the same.
  vdapptest::LegsAsTasks_t m_legsAsTasks;
  void SetUp() override {
    FrameTest_t::SetUp();
    // The dialog's stored settings are removed, so that a test starts from the defaults whatever
    // ran before it.
    win::GetSettingsKey().DeleteKeyTree(L"RouteDialog");
    // The hook hands out a reference to a member of this fixture, so it must not outlive the test.
    // TearDown takes it out again.
    vd::SetRouteTaskThreading([this]() -> tui::TaskThreadingIntf_t& { return threading; });
  }
  void TearDown() override {
    // An empty function removes the hook before the fixture, and the threading object it refers
    // to, are destroyed.
    vd::SetRouteTaskThreading({});
    FrameTest_t::TearDown();
  }
  // The selection is a single shared object that outlives the test. A route or waypoint left
  // selected there would still be selected when the next test starts.
  void Finish() {
    vd::Selection_t::Instance().Clear();
    Stop();
  }
  vdb::Database_t& Database() { return m_app->GetDocument().GetDatabase(); }
  void AddWaypoints() {
    // A, B and C get the longitudes 100000, 200000 and 300000 at the one latitude 200000. The map
    // and nearest place tests check against these numbers.
    std::int32_t lon = 100000;
    for (const wchar_t* name : {L"A", L"B", L"C"}) {
      Database().InsertWaypoint(StopKey(name), vdb::Waypoint_t(geo::Position_t(200000, lon)));
      lon += 100000;
    }
    Database().EndTransaction();
  }
  // A stored route over the named waypoints.
  void AddRoute(const std::wstring& name, const std::vector<const wchar_t*>& stops) {
    // The waypoints must be in the database first, since each leg is made from two keys and the
    // database. The first stop has no leg. Every later one brings the leg from the stop before it,
    // so A, B, C gives three points and the two legs A-B and B-C.
    vdb::Route_t route;
    for (const wchar_t* stop : stops) {
      if (route.points.empty()) {
        route.points.emplace_back(StopKey(stop));
      } else {
        const vdb::Path_t leg(route.points.back().key, StopKey(stop), Database());
        route.AppendVia(vdb::RoutePoint_t(StopKey(stop)), leg);
      }
    }
    vdb::RouteId_t key = RouteKey(name);
    Database().InsertRoute(key, route);
    Database().EndTransaction();
  }
  static std::wstring Field(RouteDlg_t& dialog, int id) {
    return static_cast<wxTextCtrl*>(dialog.FindWindow(id))->GetValue().ToStdWstring();
  }
  // Reads what the list shows, which includes the closing "<end>" row. A route of n stops gives n
  // + 1 texts, and row n is never a stop.
  static std::vector<std::wstring> Rows(RouteDlg_t& dialog) {
    vd::RouteStopsListCtrl_t& list = dialog.GetStopsPage().GetList();
    std::vector<std::wstring> rows;
    for (int i = 0; i < list.GetItemCount(); ++i) rows.push_back(list.GetItemText(i, 0));
    return rows;
  }
  static void SelectRows(RouteDlg_t& dialog, const std::vector<int>& rows) {
    vd::RouteStopsListCtrl_t& list = dialog.GetStopsPage().GetList();
    list.DeselectAllItems();
    for (int row : rows) list.SetItemSelected(row, true);
    // The event is sent by hand so that the page and the dialog react to the new selection, for
    // instance by moving the map. With no rows given it names item 0, which exists even in an
    // empty route because of the "<end>" row.
    wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, &list, list.GetItemAt(rows.empty() ? 0 : rows.front()));
    list.ProcessWindowEvent(event);
  }
  // Goes straight to the list, without the dialog that picks waypoints. The names land before the
  // selected stop, or after the last one when nothing has been selected.
  static void Insert(RouteDlg_t& dialog, const std::vector<const wchar_t*>& names) {
    vd::RouteStops_t::Keys_t keys;
    for (const wchar_t* name : names) keys.push_back(StopKey(name));
    dialog.GetStopsPage().GetList().InsertWaypoints(keys);
  }
  // Reads the database and not the dialog, which shows what an edit has already stored before OK.
  // A route that does not exist gives an empty list, so a comparison with expected names fails
  // instead of crashing.
  std::vector<std::wstring> StoredVias(const std::wstring& route) {
    std::vector<std::wstring> names;
    const vdb::Route_t* stored = Database().FindRoute(RouteKey(route));
    if (stored == nullptr) return names;
    for (auto via = stored->BeginVias(); via != stored->EndVias(); ++via) names.push_back(via->key.GetName().GetText());
    return names;
  }

  // Shared by every dialog of the test through the hook set in SetUp. Setting its cancel flag
  // affects the next calculation.
  StopsThreading_t threading;
};

TEST_F(RouteDialogTest, ANewRouteComesWithItsFirstViaPointsUnderItsGeneratedName) {
  Start();
  AddWaypoints();
  // Adding the waypoints may itself have left a step to undo, so the state is compared with this
  // one and not with a fixed value.
  const bool couldUndo = m_app->GetDocument().CanUndo();
  {
    // An empty key asks for a new route. Nothing is stored for it until it gets via points.
    RouteDlg_t dialog(vdb::RouteId_t(), false);
    dialog.InitDialog();
    EXPECT_EQ(dialog.GetTitle().ToStdWstring(), L"Route Properties");
    auto* name = static_cast<wxTextCtrl*>(dialog.FindWindow(RouteDlg_t::kName));
    auto* autoName = static_cast<wxCheckBox*>(dialog.FindWindow(RouteDlg_t::kAutoName));
    EXPECT_EQ(name->GetValue(), "");
    EXPECT_FALSE(name->IsEditable());
    EXPECT_TRUE(autoName->GetValue());
    // Automatic naming is on and cannot be switched off while there is no route that could carry a
    // typed name.
    EXPECT_FALSE(autoName->IsEnabled());
    EXPECT_FALSE(dialog.GetLinkBar().IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(RouteDlg_t::kShowOnMap)->IsEnabled());
    EXPECT_EQ(Rows(dialog), std::vector<std::wstring>{L"<end>"});
    // OK without via points changes nothing.
    dialog.OnOK();
  }
  EXPECT_TRUE(Database().GetRoutes().empty());
  EXPECT_EQ(m_app->GetDocument().CanUndo(), couldUndo);
  {
    RouteDlg_t dialog(vdb::RouteId_t(), false);
    dialog.InitDialog();
    Insert(dialog, {L"A", L"B"});
    // The name is made from the stops as soon as they are in, so the key of the dialog changes
    // from empty to "A to B" without OK.
    EXPECT_EQ(dialog.GetRouteKey().GetName().GetText(), L"A to B");
    EXPECT_EQ(Field(dialog, RouteDlg_t::kName), L"A to B");
    // The route is already in the database while the dialog is open. That is why Cancel has
    // something to take back below.
    EXPECT_EQ(StoredVias(L"A to B"), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(Rows(dialog), (std::vector<std::wstring>{L"A", L"B", L"<end>"}));
    EXPECT_TRUE(static_cast<wxCheckBox*>(dialog.FindWindow(RouteDlg_t::kAutoName))->IsEnabled());
    EXPECT_TRUE(dialog.GetLinkBar().IsEnabled());
    EXPECT_TRUE(dialog.FindWindow(RouteDlg_t::kShowOnMap)->IsEnabled());
    // The dialog also selects the route it has just made, which is one reason why Finish clears
    // the selection.
    EXPECT_TRUE(vd::Selection_t::Instance().IsRouteSelected(RouteKey(L"A to B")));
    dialog.OnCancel();
  }
  EXPECT_TRUE(Database().GetRoutes().empty());
  // Cancel removes the route without leaving a step for Undo, so the user cannot bring back a
  // route that was never accepted.
  EXPECT_EQ(m_app->GetDocument().CanUndo(), couldUndo);
  Finish();
}

TEST_F(RouteDialogTest, NamesAreRefusedWithTheirMessagesAndAutomaticNamingRenames) {
  Start();
  AddWaypoints();
  AddRoute(L"Trip", {L"A", L"B"});
  AddRoute(L"Other", {L"B", L"C"});
  {
    RouteDlg_t dialog(RouteKey(L"Trip"), false);
    dialog.InitDialog();
    auto* name = static_cast<wxTextCtrl*>(dialog.FindWindow(RouteDlg_t::kName));
    EXPECT_TRUE(name->IsEditable());
    struct Case_t {
      const wchar_t* text;
      const wchar_t* message;
    };
    // "OTHER" differs from the stored "Other" only in case and is refused all the same: route
    // names are compared without regard to case.
    const Case_t cases[] = {
        {L"", L"Please enter a route name."},
        {L"OTHER", L"The route name is in use by another route. Please enter a different name."},
    };
    for (const Case_t& c : cases) {
      Boxes().clear();
      // ChangeValue sends no text event, so nothing is checked until ApplyField is called.
      name->ChangeValue(wxString(c.text));
      EXPECT_FALSE(dialog.ApplyField(RouteDlg_t::kName));
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0].text, c.message);
      EXPECT_TRUE(Database().HasRoute(RouteKey(L"Trip")));
    }
    Boxes().clear();
    // Under the comparison without case this is the route's own name, so it is no clash, and the
    // new spelling is taken.
    name->ChangeValue("TRIP");
    EXPECT_TRUE(dialog.ApplyField(RouteDlg_t::kName));
    EXPECT_TRUE(Boxes().empty());
    // HasRoute could not tell "TRIP" from "Trip". The key is looked up in any case and its stored
    // spelling is read instead.
    EXPECT_EQ(Database().GetRoutes().find(RouteKey(L"trip"))->first.GetName().GetText(), L"TRIP");
    auto* autoName = static_cast<wxCheckBox*>(dialog.FindWindow(RouteDlg_t::kAutoName));
    autoName->SetValue(true);
    // Setting the box from code sends no click event, so the handler is called directly.
    dialog.OnAutoNameClicked();
    EXPECT_EQ(dialog.GetRouteKey().GetName().GetText(), L"A to B");
    EXPECT_TRUE(Database().HasRoute(RouteKey(L"A to B")));
    // While the name is generated it cannot be typed, or the next change of the stops would
    // compete with the user's text.
    EXPECT_FALSE(name->IsEditable());
    dialog.OnOK();
  }
  m_app->GetDocument().OnEditUndo();
  EXPECT_TRUE(Database().HasRoute(RouteKey(L"Trip")));
  // One Undo goes back past both renames, from "A to B" over "TRIP" to the first spelling, because
  // the dialog's changes became a single step with OK.
  EXPECT_EQ(Database().GetRoutes().find(RouteKey(L"trip"))->first.GetName().GetText(), L"Trip");
  Finish();
}

TEST_F(RouteDialogTest, TabOntoAutoNameRefusesAnotherRoutesNameWhileClickingCancelClosesSilently) {
  Start();
  AddWaypoints();
  AddRoute(L"Trip", {L"A", L"B"});
  AddRoute(L"Other", {L"B", L"C"});
  auto pump = [](const std::function<bool()>& done) {
    // At most 400 turns with 5 ms of sleep each, so about two seconds of waiting besides the
    // events themselves. It returns without a word when the time is up, and the checks after it
    // then fail instead of the test hanging.
    for (int i = 0; i < 400 && !done(); ++i) {
      wxTheApp->Yield(true);
      wxMilliSleep(5);
    }
  };
  // Real key and mouse input is needed here: the name is checked when the focus leaves its box,
  // and which control the focus goes to decides whether a message is shown.
  wxUIActionSimulator input;
  for (const bool byTab : {true, false}) {
    Boxes().clear();
    // Shown without a modal loop and therefore made on the heap. The test hides and deletes it
    // itself at the end of each round.
    auto* dialog = new RouteDlg_t(RouteKey(L"Trip"), false);
    dialog->Show();
    dialog->Raise();
    // Simulated input goes to whichever window is active, so the dialog must be that window before
    // a key or a click is sent.
    pump([&] { return dialog->IsActive(); });
    auto* name = static_cast<wxTextCtrl*>(dialog->FindWindow(RouteDlg_t::kName));
    name->SetFocus();
    pump([&] { return wxWindow::FindFocus() == name; });
    // The clashing name is put in silently. Only the move of the focus that follows can bring up
    // the message.
    name->ChangeValue("Other");
    if (byTab) {
      input.Char(WXK_TAB);
      pump([&] { return !Boxes().empty(); });
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0].text, L"The route name is in use by another route. Please enter a different name.");
      EXPECT_TRUE(Database().HasRoute(RouteKey(L"Trip")));
      // The refused name is still in the box. Cancel must leave without checking it once more.
      dialog->OnCancel();
    } else {
      bool cancelled = false;
      // Only watches for the click. Skip passes the event on, so that the dialog's own Cancel
      // handler still runs.
      dialog->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        cancelled = true;
        event.Skip();
      }, RouteDlg_t::kCancel);
      wxWindow* cancel = dialog->FindWindow(RouteDlg_t::kCancel);
      // The pointer goes to screen coordinates, a little inside the top left corner of the button
      // so that the click does not land on its border.
      input.MouseMove(cancel->GetScreenRect().GetPosition() + wxPoint(10, 8));
      input.MouseClick();
      pump([&] { return cancelled; });
      // Gives a message box that comes late the chance to appear. Without this the check that
      // there is none could pass too early.
      SettleFrame();
      EXPECT_TRUE(cancelled);
      EXPECT_TRUE(Boxes().empty());
    }
    dialog->Hide();
    delete dialog;
    SettleFrame();
    // Checked after both ways out: neither the refused nor the abandoned name has replaced a
    // route.
    EXPECT_TRUE(Database().HasRoute(RouteKey(L"Trip")));
    EXPECT_TRUE(Database().HasRoute(RouteKey(L"Other")));
  }
  Finish();
}

TEST_F(RouteDialogTest, ColourLinksAndNotesReachTheRouteOnlyWithOkAndOnlyWhenTheyDiffer) {
  Start();
  AddWaypoints();
  AddRoute(L"Trip", {L"A", L"B"});
  // A copy and not a reference, since the dialogs below work on the stored record.
  const vdb::Route_t before = *Database().FindRoute(RouteKey(L"Trip"));
  // The position in the colour list is the colour's number, so choosing 3 selects the fourth
  // entry. A number beyond the list leaves the choice as it was.
  auto choose = [](RouteDlg_t& dialog, std::int32_t colour) {
    auto* box = static_cast<wxBitmapComboBox*>(dialog.FindWindow(RouteDlg_t::kColour));
    for (unsigned i = 0; i < box->GetCount(); ++i) {
      if (static_cast<std::int32_t>(i) == colour) box->SetSelection(static_cast<int>(i));
    }
  };
  {
    RouteDlg_t dialog(RouteKey(L"Trip"), false);
    dialog.InitDialog();
    choose(dialog, 3);
    // Unlike ChangeValue, SetValue sends the text event, so the dialog takes the notes over as if
    // they had been typed.
    dialog.GetNotesPage().GetEdit().SetValue("typed");
    dialog.OnCancel();
  }
  EXPECT_EQ(Database().FindRoute(RouteKey(L"Trip"))->color, before.color);
  EXPECT_EQ(Database().FindRoute(RouteKey(L"Trip"))->comment, L"");
  {
    // Typed and typed back: nothing to store.
    const bool couldUndo = m_app->GetDocument().CanUndo();
    RouteDlg_t dialog(RouteKey(L"Trip"), false);
    dialog.InitDialog();
    dialog.GetNotesPage().GetEdit().SetValue("typed");
    dialog.GetNotesPage().GetEdit().SetValue("");
    dialog.OnOK();
    // The notes are compared with what the route had, not marked as changed by the first key. The
    // same text again therefore adds no step to the undo list.
    EXPECT_EQ(m_app->GetDocument().CanUndo(), couldUndo);
  }
  {
    RouteDlg_t dialog(RouteKey(L"Trip"), false);
    dialog.InitDialog();
    choose(dialog, 3);
    dialog.GetNotesPage().GetEdit().SetValue("line one\nline two");
    // The notes stop at 15,000 characters.
    dialog.GetNotesPage().GetEdit().SetValue(wxString(std::wstring(15010, L'x')));
    // 15,010 characters go in and 15,000 are kept. The rest is dropped without a message, and the
    // dialog's copy of the route is cut right away, before OK.
    EXPECT_EQ(dialog.GetRoute().comment.size(), 15000u);
    dialog.GetNotesPage().GetEdit().SetValue("line one\nline two");
    // Editing the via points meanwhile leaves them waiting for OK.
    Insert(dialog, {L"C"});
    // Inserting C has stored the route, yet the typed notes are not in it. They stay in the
    // dialog's copy until OK, and the stops edit must not lose them.
    EXPECT_EQ(Database().FindRoute(RouteKey(L"Trip"))->comment, L"");
    dialog.OnOK();
  }
  const vdb::Route_t& after = *Database().FindRoute(RouteKey(L"Trip"));
  EXPECT_EQ(after.color, 3u);
  EXPECT_EQ(after.comment, L"line one\nline two");
  // The stops edited in between and the notes and colour held back both end up in the same route.
  EXPECT_EQ(StoredVias(L"Trip"), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  Finish();
}

TEST_F(RouteDialogTest, TheStopsListEndsWithEndRefusesDuplicatesAndDeletingAllMakesTheRouteNewAgain) {
  Start();
  AddWaypoints();
  AddRoute(L"Trip", {L"A", L"B"});
  {
    RouteDlg_t dialog(RouteKey(L"Trip"), false);
    dialog.InitDialog();
    EXPECT_EQ(Rows(dialog), (std::vector<std::wstring>{L"A", L"B", L"<end>"}));
    // Row 1 is B, so the A inserted next goes between A and B. That would give A, A, B, with the
    // same stop twice in a row.
    SelectRows(dialog, {1});
    Insert(dialog, {L"A"});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, L"Consecutive duplicate via points are not allowed.");
    EXPECT_EQ(Rows(dialog), (std::vector<std::wstring>{L"A", L"B", L"<end>"}));
    // A waypoint renamed elsewhere is renamed in the list.
    vdb::WaypointId_t bee = StopKey(L"Bee");
    Database().ChangeWaypointKey(StopKey(L"B"), bee);
    Database().EndTransaction();
    EXPECT_EQ(Rows(dialog), (std::vector<std::wstring>{L"A", L"Bee", L"<end>"}));
    // Row 2 is the "<end>" row. It may be part of the selection, but Delete passes over it and it
    // stays in the list.
    SelectRows(dialog, {0, 1, 2});
    dialog.GetStopsPage().OnDelete();
    // Without any stops the route itself leaves the database, and the dialog falls back to the
    // state of a new route: no name, and automatic naming locked on.
    EXPECT_FALSE(Database().HasRoute(RouteKey(L"Trip")));
    EXPECT_EQ(Field(dialog, RouteDlg_t::kName), L"");
    EXPECT_FALSE(dialog.FindWindow(RouteDlg_t::kAutoName)->IsEnabled());
    EXPECT_EQ(Rows(dialog), std::vector<std::wstring>{L"<end>"});
    // With no stops there are no legs, so nothing is left to calculate.
    EXPECT_FALSE(dialog.RouteNeedsRecalculation());
    dialog.OnCancel();
    // The rename happened while the dialog recorded: Cancel takes it back too.
    EXPECT_EQ(StoredVias(L"Trip"), (std::vector<std::wstring>{L"A", L"B"}));
  }
  Finish();
}

TEST_F(RouteDialogTest, ThePagesUndoTakesTheNewRouteBackAndRedoBringsItAndLeavingRecalculates) {
  // A product on the map, so that leaving the page calculates its legs;
  // installed before the frame starts, which must not hold a replaced one.
  vdapptest::LegsAsTasks_t::OpenProduct("routedialog");
  Start();
  vdapptest::LegsAsTasks_t::OpenSharedBaseMap();
  AddWaypoints();
  {
    RouteDlg_t dialog(vdb::RouteId_t(), false);
    dialog.InitDialog();
    vd::RouteStopsPage_t& page = dialog.GetStopsPage();
    EXPECT_FALSE(page.IsCommandEnabled(vd::RouteStopsPage_t::kUndo));
    Insert(dialog, {L"A", L"B"});
    ASSERT_TRUE(page.IsCommandEnabled(vd::RouteStopsPage_t::kUndo));
    // The page has its own undo for the edits made in this dialog. It is separate from the Undo of
    // the document and works before OK.
    page.OnUndo();
    // The first insertion made the route, so undoing it removes the route as well and not only its
    // stops.
    EXPECT_TRUE(Database().GetRoutes().empty());
    EXPECT_EQ(Field(dialog, RouteDlg_t::kName), L"");
    EXPECT_EQ(Rows(dialog), std::vector<std::wstring>{L"<end>"});
    EXPECT_FALSE(dialog.RouteNeedsRecalculation());
    ASSERT_TRUE(page.IsCommandEnabled(vd::RouteStopsPage_t::kRedo));
    page.OnRedo();
    EXPECT_TRUE(Database().HasRoute(RouteKey(L"A to B")));
    EXPECT_EQ(Field(dialog, RouteDlg_t::kName), L"A to B");
    EXPECT_EQ(Rows(dialog), (std::vector<std::wstring>{L"A", L"B", L"<end>"}));
    // The legs that come back with Redo count as not yet calculated.
    EXPECT_TRUE(dialog.RouteNeedsRecalculation());
    // Leaving the page recalculates; a cancelled calculation keeps it.
    threading.cancel = true;
    EXPECT_FALSE(page.OnKillActive());
    // The need for a calculation survives the cancelled one, so the next attempt to leave the page
    // calculates again.
    EXPECT_TRUE(dialog.RouteNeedsRecalculation());
    threading.cancel = false;
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_FALSE(dialog.RouteNeedsRecalculation());
    // Ctrl+Z undoes only while Undo is enabled; Ctrl+Shift+Z never.
    auto key = [&](bool shift) {
      // No key is pressed: the event is filled in by hand and sent to the list, where the shortcut
      // is handled.
      wxKeyEvent event(wxEVT_KEY_DOWN);
      event.m_keyCode = 'Z';
      event.m_controlDown = true;
      event.m_shiftDown = shift;
      event.SetEventObject(&page.GetList());
      page.GetList().ProcessWindowEvent(event);
    };
    ASSERT_FALSE(page.IsCommandEnabled(vd::RouteStopsPage_t::kRedo));
    // The shifted key goes first, while Redo is disabled. Had it undone anything, Redo would have
    // become enabled, which the next check would show.
    key(true);
    EXPECT_FALSE(page.IsCommandEnabled(vd::RouteStopsPage_t::kRedo));
    key(false);
    // The plain key has undone the insertion, so there is now something to redo.
    EXPECT_TRUE(page.IsCommandEnabled(vd::RouteStopsPage_t::kRedo));
    dialog.OnCancel();
    EXPECT_TRUE(Database().GetRoutes().empty());
  }
  Finish();
}

TEST_F(RouteDialogTest, TheCentreBoxFollowsTheSelectedViaPointsShowOnMapThenCancelPutsTheViewBack) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  AddWaypoints();
  AddRoute(L"Trip", {L"A", L"B", L"C"});
  window.SetZoomLevel(10);
  window.CenterOn(geo::Position_t(0, 0));
  SettleFrame();
  // Read back from the window and not assumed to be 0, 0, so that the later comparisons are with
  // what the map itself reports.
  const geo::Position_t centre = window.GetCenter();
  {
    RouteDlg_t dialog(RouteKey(L"Trip"), false);
    dialog.InitDialog();
    dialog.OnShowOnMap();
    EXPECT_TRUE(dialog.IsMapViewMoved());
    // The route lies at longitudes 100000 to 300000, so showing it has to move the map away from
    // where it was put.
    EXPECT_NE(window.GetCenter().GetLongitude(), centre.GetLongitude());
    auto* box = static_cast<wxCheckBox*>(dialog.FindWindow(RouteDlg_t::kCentre));
    box->SetValue(true);
    dialog.OnCentreClicked();
    SelectRows(dialog, {1});
    // Row 1 is B at longitude 200000. The centre may be off by 2 units.
    EXPECT_NEAR(window.GetCenter().GetLongitude(), 200000, 2);
    // A single stop is also zoomed in on, from whatever level the whole route was shown at.
    EXPECT_GE(window.GetZoomLevel(), 24);
    // The view is put back by hand, so that the next selection can prove that it leaves the map
    // alone.
    window.SetZoomLevel(10);
    window.CenterOn(geo::Position_t(0, 0));
    SelectRows(dialog, {3});  // "<end>" alone
    // The "<end>" row has no position, so selecting it alone must not move the map.
    EXPECT_EQ(window.GetCenter().GetLongitude(), centre.GetLongitude());
    // A and C together: both are to be shown, so the centre has to lie east of A, which is at
    // 100000.
    SelectRows(dialog, {0, 2});
    EXPECT_GT(window.GetCenter().GetLongitude(), 100000);
    dialog.OnCancel();
  }
  // Cancel returns to the view from before the first move, with its zoom level as well as its
  // centre, although the dialog has moved the map several times since.
  EXPECT_EQ(window.GetZoomLevel(), 10);
  EXPECT_EQ(window.GetCenter().GetLongitude(), centre.GetLongitude());
  {
    RouteDlg_t dialog(RouteKey(L"Trip"), false);
    dialog.InitDialog();
    // The state of the box is remembered from one dialog to the next, even though the last one was
    // cancelled.
    EXPECT_TRUE(dialog.IsCentreChecked());
    dialog.OnCancel();
  }
  Finish();
}

TEST_F(RouteDialogTest, OkMakesOneUndoStepOfEverythingAndCancelLeavesTheUndoListAlone) {
  Start();
  AddWaypoints();
  AddRoute(L"Trip", {L"A", L"B"});
  // The size of the journal is compared, because CanUndo alone could not tell one step from
  // several.
  const std::size_t undoSize = m_app->GetDocument().GetUndoJournal().GetSize();
  {
    RouteDlg_t dialog(RouteKey(L"Trip"), false);
    dialog.InitDialog();
    Insert(dialog, {L"C"});
    SelectRows(dialog, {0});
    // False moves the stop down. A, B, C with the first row moved down becomes B, A, C.
    dialog.GetStopsPage().OnMove(false);
    static_cast<wxTextCtrl*>(dialog.FindWindow(RouteDlg_t::kName))->ChangeValue("Tour");
    EXPECT_TRUE(dialog.ApplyField(RouteDlg_t::kName));
    dialog.OnCancel();
  }
  EXPECT_EQ(StoredVias(L"Trip"), (std::vector<std::wstring>{L"A", L"B"}));
  // Three separate edits have changed the database in the meantime. After Cancel neither they nor
  // their undo steps may remain.
  EXPECT_EQ(m_app->GetDocument().GetUndoJournal().GetSize(), undoSize);
  {
    RouteDlg_t dialog(RouteKey(L"Trip"), false);
    dialog.InitDialog();
    Insert(dialog, {L"C"});
    SelectRows(dialog, {0});
    dialog.GetStopsPage().OnMove(false);
    static_cast<wxTextCtrl*>(dialog.FindWindow(RouteDlg_t::kName))->ChangeValue("Tour");
    EXPECT_TRUE(dialog.ApplyField(RouteDlg_t::kName));
    dialog.GetNotesPage().GetEdit().SetValue("notes");
    dialog.OnOK();
  }
  // The same edits once more, this time with notes and OK. The route is now found under its new
  // name.
  EXPECT_EQ(StoredVias(L"Tour"), (std::vector<std::wstring>{L"B", L"A", L"C"}));
  EXPECT_EQ(Database().FindRoute(RouteKey(L"Tour"))->comment, L"notes");
  // A single Undo must bring back the stops, the name and the notes together, though they were
  // changed one after the other.
  m_app->GetDocument().OnEditUndo();
  EXPECT_EQ(StoredVias(L"Trip"), (std::vector<std::wstring>{L"A", L"B"}));
  EXPECT_FALSE(Database().HasRoute(RouteKey(L"Tour")));
  EXPECT_EQ(Database().FindRoute(RouteKey(L"Trip"))->comment, L"");
  Finish();
}

TEST_F(RouteDialogTest, ThePackTemplatesCarryTheControls) {
  Start();
  AddWaypoints();
  const auto folder = vdtest::MakeTempDir("route-pack");
  // The language pack is a zip archive despite its file name. It holds a version text that begins
  // with the program's own, the strings, and the templates for the dialogs used below.
  wintest::WriteZip(folder / "p.dll",
                    {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
                     {"strings.txt", vdapptest::ResourceFile("strings/en.txt")},
                     {"dialogs/4134.xrc", vdapptest::ResourceFile("dialogs/4134.xrc")},
                     {"dialogs/9270.xrc", vdapptest::ResourceFile("dialogs/9270.xrc")},
                     {"dialogs/8710.xrc", vdapptest::ResourceFile("dialogs/8710.xrc")},
                     {"dialogs/9421.xrc", vdapptest::ResourceFile("dialogs/9421.xrc")}});
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  {
    RouteDlg_t dialog(vdb::RouteId_t(), false);
    dialog.InitDialog();
    // With the template loaded the name box sits inside another window of the template and not
    // directly on the dialog. Lookups by id must therefore search the whole tree of windows, as
    // FindWindow does.
    EXPECT_NE(dialog.FindWindow(RouteDlg_t::kName)->GetParent(), &dialog);
    Insert(dialog, {L"A", L"B"});
    EXPECT_EQ(Field(dialog, RouteDlg_t::kName), L"A to B");
    dialog.GetNotesPage().GetEdit().SetValue("notes");
    EXPECT_EQ(dialog.GetRoute().comment, L"notes");
    dialog.OnCancel();
  }
  // The resource module is a setting of the whole program. It is taken out only after the dialog
  // built from it has been destroyed, and before the next test can see it.
  win::SetResourceModule(nullptr);
  Finish();
}

TEST_F(RouteDialogTest, EndToEndARouteFromTheSelectedWaypointsShowsOnTheRoutesPageAndOneUndoRemovesIt) {
  vd::MainFrame_t& frame = Start();
  AddWaypoints();
  vd::Selection_t& selection = vd::Selection_t::Instance();
  selection.SelectWaypoint(StopKey(L"A"));
  selection.SelectWaypoint(StopKey(L"B"));
  auto& sheet = frame.GetFormView().GetSheet();
  auto* waypoints = dynamic_cast<vd::WaypointsPage_t*>(&sheet.GetPage(vd::ListPage_t::kWaypoints));
  auto* routes = dynamic_cast<vd::RoutesPage_t*>(&sheet.GetPage(vd::ListPage_t::kRoutes));
  ASSERT_NE(waypoints, nullptr);
  ASSERT_NE(routes, nullptr);
  std::wstring listed;
  // Queued before the command, because the command runs the dialog modally and does not return
  // until it is closed. The callback then runs inside that loop, so the locals it refers to are
  // still alive.
  wxTheApp->CallAfter([&] {
    RouteDlg_t* dialog = nullptr;
    for (int i = 0; i < 200 && dialog == nullptr; ++i) {
      for (wxWindow* window : wxTopLevelWindows) {
        // A top level window can be found before its modal loop runs. Waiting for IsModal makes
        // sure that OK will have a loop to end.
        if (auto* d = dynamic_cast<RouteDlg_t*>(window); d != nullptr && d->IsModal()) dialog = d;
      }
      if (dialog == nullptr) wxTheApp->Yield(true);
    }
    if (dialog == nullptr) return;
    SettleFrame();
    // The page is read while the dialog is still open: the new route is in the database before OK
    // and has to be listed already.
    routes->RefreshPage();
    auto& list = routes->GetList();
    if (list.GetItemCount() == 1) listed = list.GetItemText(0, vd::kRouteName);
    // Sent to the dialog as a button event, so that OK goes through the same handler as a click
    // and ends the modal loop.
    wxCommandEvent ok(wxEVT_BUTTON, RouteDlg_t::kOk);
    dialog->ProcessWindowEvent(ok);
  });
  waypoints->OnContextMenuCommand(vd::WaypointsPage_t::kCreateRouteCommand);
  SettleFrame();
  // Stays empty when the dialog was not found or when the page did not list exactly one route, so
  // this check covers both.
  EXPECT_EQ(listed, L"A to B");
  EXPECT_EQ(StoredVias(L"A to B"), (std::vector<std::wstring>{L"A", L"B"}));
  m_app->GetDocument().OnEditUndo();
  EXPECT_TRUE(Database().GetRoutes().empty());
  Finish();
}

// The modal top-level window of the type, after letting the loop run.
template <class Dialog_t>
Dialog_t* FindModal() {
  // Looks first and yields afterwards, so a dialog that is already up is returned at once. After
  // 200 rounds the result is null, which every caller has to check for.
  for (int i = 0; i < 200; ++i) {
    for (wxWindow* window : wxTopLevelWindows) {
      if (auto* d = dynamic_cast<Dialog_t*>(window); d != nullptr && d->IsModal()) return d;
    }
    // Passing true makes a nested call return quietly when a yield is already going on, which can
    // happen here because callers are themselves run from the event loop.
    wxTheApp->Yield(true);
  }
  return nullptr;
}

TEST_F(RouteDialogTest, EndToEndANewRouteWhoseInsertWaypointPicksAAndBIsListedAndOneUndoRemovesIt) {
  vd::MainFrame_t& frame = Start();
  AddWaypoints();
  auto* routes =
      dynamic_cast<vd::RoutesPage_t*>(&frame.GetFormView().GetSheet().GetPage(vd::ListPage_t::kRoutes));
  ASSERT_NE(routes, nullptr);
  // Through the seam, and from the Edit menu's New Route (Ctrl+R), which the
  // map window opens.
  wxMenuItem* newRoute = frame.GetMenuBar()->FindItem(vd::ToWindowId(9203));
  ASSERT_NE(newRoute, nullptr);
  // The part after the tab is what wxWidgets takes as the shortcut, so this checks the key along
  // with the text.
  EXPECT_EQ(newRoute->GetItemLabel().ToStdWstring(), L"New &Route...\tCtrl+R");
  // The same script is run once for each way of opening the dialog. Each round must end with an
  // empty route list, or the next would list two routes.
  const std::function<void()> openers[] = {
      [] { vd::GetUserDataDialogs().OpenRoute(vdb::RouteId_t(), false); },
      [&frame] { vdapptest::SendCommandFrom(frame, vd::ToWindowId(9203)); }};
  for (const std::function<void()>& open : openers) {
    std::wstring listed;
    bool picked = false;
    wxTheApp->CallAfter([&] {
      RouteDlg_t* dialog = FindModal<RouteDlg_t>();
      if (dialog == nullptr) return;
      // In a new route row 0 is the "<end>" row. Selecting it is enough to say where the waypoints
      // go, and it enables the command.
      SelectRows(*dialog, {0});
      EXPECT_TRUE(dialog->GetStopsPage().IsCommandEnabled(vd::RouteStopsPage_t::kInsertWaypoint));
      // Queued from within the first callback and before the button event, since that event opens
      // the second modal dialog and returns only when it has closed.
      wxTheApp->CallAfter([&] {
        vd::WaypointSelectDialog_t* select = FindModal<vd::WaypointSelectDialog_t>();
        if (select == nullptr) return;
        vd::WaypointsListCtrl_t& list = select->GetList();
        // The rows are chosen by name and not by number, so the test does not depend on how the
        // list is sorted. Setting the others to false clears any selection the list came with.
        for (int row = 0; row < list.GetItemCount(); ++row) {
          const std::wstring name = list.GetItemKey(row).GetName().GetText();
          list.SetItemSelected(row, name == L"A" || name == L"B");
        }
        picked = true;
        select->OnOK();
      });
      wxCommandEvent insert(wxEVT_BUTTON, vd::RouteStopsPage_t::kInsertWaypoint);
      insert.SetEventObject(dialog->FindWindow(vd::RouteStopsPage_t::kInsertWaypoint));
      // By the time this returns, the selection dialog has been answered and its waypoints are in
      // the route.
      dialog->FindWindow(vd::RouteStopsPage_t::kInsertWaypoint)->GetEventHandler()->ProcessEvent(insert);
      SettleFrame();
      routes->RefreshPage();
      auto& rows = routes->GetList();
      if (rows.GetItemCount() == 1) listed = rows.GetItemText(0, vd::kRouteName);
      wxCommandEvent ok(wxEVT_BUTTON, RouteDlg_t::kOk);
      dialog->ProcessWindowEvent(ok);
    });
    open();
    SettleFrame();
    // Kept apart from the check of the list, so that a failure tells whether the selection dialog
    // was missing or the route was not listed.
    EXPECT_TRUE(picked);
    EXPECT_EQ(listed, L"A to B");
    EXPECT_EQ(StoredVias(L"A to B"), (std::vector<std::wstring>{L"A", L"B"}));
    m_app->GetDocument().OnEditUndo();
    // Needed by the next round as well, which counts on being the only one with a route.
    EXPECT_TRUE(Database().GetRoutes().empty());
  }
  Finish();
}

TEST_F(RouteDialogTest, AViaPointMovedInItsPropertiesMarksTheRouteForRecalculation) {
  Start();
  AddWaypoints();
  AddRoute(L"Trip", {L"A", L"B"});
  std::wstring moveTo;
  // The position of C is turned into text in the format of the program's settings, so that the
  // position box can read it back as typed input.
  geo::FormatPosition(moveTo, Database().FindWaypoint(StopKey(L"C"))->position);
  {
    RouteDlg_t dialog(RouteKey(L"Trip"), false);
    dialog.InitDialog();
    SelectRows(dialog, {0});
    std::wstring title;
    // Queued before the properties are opened below, because that call blocks until the waypoint
    // dialog is closed.
    wxTheApp->CallAfter([&] {
      vd::WaypointDialog_t* via = FindModal<vd::WaypointDialog_t>();
      if (via == nullptr) return;
      // Copied out while the dialog exists. It is compared after the call has returned, when the
      // dialog is gone.
      title = via->GetTitle().ToStdWstring();
      static_cast<wxTextCtrl*>(via->FindWindow(vd::WaypointDialog_t::kPosition))->ChangeValue(wxString(moveTo));
      via->ApplyField(vd::WaypointDialog_t::kPosition);
      wxCommandEvent ok(wxEVT_BUTTON, vd::WaypointDialog_t::kOk);
      via->ProcessWindowEvent(ok);
    });
    EXPECT_FALSE(dialog.RouteNeedsRecalculation());
    dialog.GetStopsPage().OnViaPointProperties();
    EXPECT_EQ(title, L"Via Point Properties");
    // The names and the order of the stops are the same as before. Only a position has changed,
    // and that alone makes the legs out of date.
    EXPECT_TRUE(dialog.RouteNeedsRecalculation());
    EXPECT_EQ(Rows(dialog), (std::vector<std::wstring>{L"A", L"B", L"<end>"}));
    dialog.OnOK();
    // OK does the calculation that is still due before it closes the dialog.
    EXPECT_FALSE(dialog.RouteNeedsRecalculation());
  }
  const vdb::Route_t& stored = *Database().FindRoute(RouteKey(L"Trip"));
  const geo::Position_t moved = Database().FindWaypoint(StopKey(L"A"))->position;
  // The position went through text, which rounds it, so A comes only near to C and 1000 units of
  // difference are allowed.
  EXPECT_NEAR(moved.GetLongitude(), Database().FindWaypoint(StopKey(L"C"))->position.GetLongitude(), 1000);
  // This one is exact: the first leg starts at the position A now has in the database, so the leg
  // was made anew and not kept from before the move.
  EXPECT_EQ(stored.points.front().path.polyline.GetPoints().front().GetLongitude(), moved.GetLongitude());
  Finish();
}

TEST_F(RouteDialogTest, InsertWaypointNeedsAUserWaypointAndInvertTwoViaPoints) {
  Start();
  vdb::WaypointId_t tower = StopKey(L"Tower");
  // With this type it is no user waypoint. The database then holds a waypoint, but none that the
  // command could offer.
  tower.type = vdb::WaypointType_t::kAirport;
  Database().InsertWaypoint(tower, vdb::Waypoint_t(geo::Position_t(5, 5)));
  Database().EndTransaction();
  using Page_t = vd::RouteStopsPage_t;
  {
    RouteDlg_t dialog(vdb::RouteId_t(), false);
    dialog.InitDialog();
    SelectRows(dialog, {0});
    // The "<end>" row is selected, so it is not a missing selection that disables the command but
    // the lack of user waypoints.
    EXPECT_FALSE(dialog.GetStopsPage().IsCommandEnabled(Page_t::kInsertWaypoint));
    dialog.OnCancel();
  }
  AddWaypoints();
  {
    RouteDlg_t dialog(vdb::RouteId_t(), false);
    dialog.InitDialog();
    Page_t& page = dialog.GetStopsPage();
    SelectRows(dialog, {0});
    EXPECT_TRUE(page.IsCommandEnabled(Page_t::kInsertWaypoint));
    Insert(dialog, {L"A"});
    // With a single stop there is no leg, and so nothing to invert, calculate or draw a profile
    // of.
    for (int command : {int(Page_t::kInvert), int(Page_t::kRecalculate), int(Page_t::kShowProfile)}) {
      EXPECT_FALSE(page.IsCommandEnabled(command)) << command;
    }
    Insert(dialog, {L"B"});
    EXPECT_TRUE(page.IsCommandEnabled(Page_t::kInvert));
    // The test product does not route.
    EXPECT_FALSE(page.IsCommandEnabled(Page_t::kRecalculate));
    // Row 2 is "<end>" now that there are two stops. It can be neither moved nor copied.
    SelectRows(dialog, {2});
    EXPECT_FALSE(page.IsCommandEnabled(Page_t::kMoveUp));
    EXPECT_FALSE(page.IsCommandEnabled(Page_t::kCopy));
    // Row 1 is the last stop. It can go up but not down, since "<end>" must stay below every stop.
    SelectRows(dialog, {1});
    EXPECT_TRUE(page.IsCommandEnabled(Page_t::kMoveUp));
    EXPECT_FALSE(page.IsCommandEnabled(Page_t::kMoveDown));
    EXPECT_TRUE(page.IsCommandEnabled(Page_t::kDelete));
    dialog.OnCancel();
  }
  Finish();
}

TEST_F(RouteDialogTest, CopiedStopsPasteBeforeTheSelectedRowAndNeverCarryTheEndRow) {
  Start();
  AddWaypoints();
  AddRoute(L"Trip", {L"A", L"B", L"C"});
  {
    RouteDlg_t dialog(RouteKey(L"Trip"), false);
    dialog.InitDialog();
    vd::RouteStopsPage_t& page = dialog.GetStopsPage();
    // Row 3 is "<end>", which by itself gives nothing to copy.
    SelectRows(dialog, {3});
    EXPECT_FALSE(page.IsCommandEnabled(vd::RouteStopsPage_t::kCopy));
    // The "<end>" row is selected along with B and C. Copy is allowed for the two stops and leaves
    // the third row out, as the result of the paste shows.
    SelectRows(dialog, {1, 2, 3});
    ASSERT_TRUE(page.IsCommandEnabled(vd::RouteStopsPage_t::kCopy));
    page.OnClipboard(vd::RouteStopsPage_t::kCopy);
    SettleFrame();
    SelectRows(dialog, {0});
    ASSERT_TRUE(page.IsCommandEnabled(vd::RouteStopsPage_t::kPaste));
    SelectRows(dialog, {0, 1});
    // Paste needs one row to insert before. With two rows selected the place would not be clear.
    EXPECT_FALSE(page.IsCommandEnabled(vd::RouteStopsPage_t::kPaste));
    SelectRows(dialog, {0});
    page.OnClipboard(vd::RouteStopsPage_t::kPaste);
    // B and C go in before A. Stops may repeat as long as the same one does not follow itself,
    // which is the case here.
    EXPECT_EQ(StoredVias(L"Trip"), (std::vector<std::wstring>{L"B", L"C", L"A", L"B", L"C"}));
    // Cut takes the copied stops away.
    SelectRows(dialog, {0, 1});
    page.OnClipboard(vd::RouteStopsPage_t::kCut);
    // The two pasted rows are gone and the first B and C are still there: Cut works on rows and
    // not on names.
    EXPECT_EQ(StoredVias(L"Trip"), (std::vector<std::wstring>{L"A", L"B", L"C"}));
    dialog.OnCancel();
  }
  Finish();
}

TEST_F(RouteDialogTest, TheStopsContextMenuOffersWhatTheSelectionAllowsAndRunsTheChoice) {
  Start();
  AddWaypoints();
  AddRoute(L"Trip", {L"A", L"B", L"C"});
  {
    RouteDlg_t dialog(RouteKey(L"Trip"), false);
    dialog.InitDialog();
    SelectRows(dialog, {0});
    std::vector<std::wstring> seen;
    // The hook takes the place of the popup menu: it gets the finished menu and returns the
    // command that counts as chosen, so no menu has to be clicked.
    vd::SetPopupMenuHook([&](wxWindow&, wxMenu& menu) {
      for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        // The state of an entry is put into its text, so that one comparison covers the wording,
        // the order and what is enabled.
        seen.push_back(item->GetItemLabelText().ToStdWstring() + (item->IsEnabled() ? L"" : L" (off)"));
      }
      return vd::ToWindowId(vd::RouteStopsPage_t::kMoveDown);
    });
    dialog.GetStopsPage().ShowContextMenu(wxPoint(5, 5));
    // Removed at once, since the hook refers to the local list of labels.
    vd::SetPopupMenuHook({});
    // The fourth entry is taken from the menu itself, so only its place is fixed and not its
    // wording. The size is checked first because fewer labels may have been seen. Move up is off
    // because the first stop is selected.
    const std::vector<std::wstring> expected = {
        L"Cut", L"Copy", L"Delete", seen.size() > 3 ? seen[3] : L"", L"Properties...",
        L"Find and Insert Nearest Place", L"Move up (off)", L"Move down", L"Show On Map", L"Select All"};
    EXPECT_EQ(seen, expected);
    // The command returned by the hook was carried out: A has changed places with B.
    EXPECT_EQ(StoredVias(L"Trip"), (std::vector<std::wstring>{L"B", L"A", L"C"}));
    dialog.OnCancel();
  }
  Finish();
}

TEST_F(RouteDialogTest, TheFoundPlaceOfTheNearestAndRecentDialogsGoesBeforeTheSelectedStop) {
  Start();
  AddWaypoints();
  AddRoute(L"Trip", {L"A", L"B", L"C"});
  const geo::Position_t at(300000, 150000);
  Database().InsertWaypoint(StopKey(L"D"), vdb::Waypoint_t(at));
  Database().EndTransaction();
  const fnd::WaypointResult_t place(StopKey(L"D"), *Database().FindWaypoint(StopKey(L"D")), nullptr);
  std::vector<std::wstring> calls;
  auto owned = std::make_unique<vdapptest::RecordedDialogs_t>(calls);
  // The object is handed over to the seam on the next line. The reference stays good until the
  // previous dialogs are put back at the end.
  vdapptest::RecordedDialogs_t& recorded = *owned;
  auto previous = vd::SetUserDataDialogs(std::move(owned));
  // Only the address is kept, so the place has to live as long as the dialog is in use.
  recorded.chosenPlace = &place;
  {
    RouteDlg_t dialog(RouteKey(L"Trip"), false);
    dialog.InitDialog();
    vd::RouteStopsPage_t& page = dialog.GetStopsPage();
    SelectRows(dialog, {1});
    // Without map products there is nothing to search near the map's
    // centre; the recent places and the via point's surroundings remain.
    EXPECT_FALSE(page.IsCommandEnabled(vd::RouteStopsPage_t::kFindNearest));
    EXPECT_TRUE(page.IsCommandEnabled(vd::RouteStopsPage_t::kFindRecent));
    EXPECT_TRUE(page.IsCommandEnabled(vd::RouteStopsPage_t::kFindNearestStop));
    // Cancel in the dialog inserts nothing.
    page.OnFindAndInsert(vd::RouteStopsPage_t::kFindRecent);
    EXPECT_EQ(StoredVias(L"Trip"), (std::vector<std::wstring>{L"A", L"B", L"C"}));
    // A result of 1 stands for OK. Only then does the recorder call the action with the chosen
    // place; with its default of 2 the call before inserted nothing.
    recorded.findRecentResult = 1;
    page.OnFindAndInsert(vd::RouteStopsPage_t::kFindRecent);
    // Row 1 was B, so D stands before it.
    EXPECT_EQ(StoredVias(L"Trip"), (std::vector<std::wstring>{L"A", L"D", L"B", L"C"}));
    // The list is now A, D, B, C, which makes row 3 the stop C. D goes in a second time, before C,
    // and has no D next to it.
    SelectRows(dialog, {3});
    recorded.findNearestResult = 1;
    page.OnFindAndInsert(vd::RouteStopsPage_t::kFindNearestStop);
    EXPECT_EQ(StoredVias(L"Trip"), (std::vector<std::wstring>{L"A", L"D", L"B", L"D", L"C"}));
    // The nearest dialog searched around the selected via point (C), in
    // the route's form.
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"recent places 1", L"recent places 1", L"nearest 200000 1"}));
    EXPECT_TRUE(page.IsCommandEnabled(vd::RouteStopsPage_t::kUndo));
    dialog.OnCancel();
  }
  // Put back only after the route dialog is gone, since this destroys the recorder that the page
  // has been calling.
  vd::SetUserDataDialogs(std::move(previous));
  Finish();
}

TEST_F(RouteDialogTest, TheViaPointBarsShowTheProgramsPicturesTheFindButtonsAmongThem) {
  Start();
  AddWaypoints();
  {
    RouteDlg_t dialog(vdb::RouteId_t(), false);
    dialog.InitDialog();
    std::vector<afx::DialogToolBar_t*> bars;
    // The bars are looked up by type among the children of the page, so the test needs no ids for
    // them.
    for (wxWindow* child : dialog.GetStopsPage().GetChildren()) {
      if (auto* bar = dynamic_cast<afx::DialogToolBar_t*>(child)) bars.push_back(bar);
    }
    ASSERT_EQ(bars.size(), 2u);
    int pictured = 0;
    for (afx::DialogToolBar_t* bar : bars) {
      // The bar with two tools is the one that moves stops. Its pictures are 18 pixels wide, those
      // of the other bar 19.
      const bool moving = bar->GetToolsCount() == 2;
      const wxSize size = moving ? wxSize(18, 19) : wxSize(19, 19);
      EXPECT_EQ(bar->GetToolBitmapSize(), size);
      const wxImage strip = vd::LoadResourceWxImage(moving ? 8737 : 9267, L"TOOLBAR");
      // Counts the buttons and not the positions in the bar. Separators have no picture in the
      // strip, so the button after one takes the very next picture.
      int button = 0;
      for (std::size_t i = 0; i < bar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
        if (tool->IsSeparator()) continue;
        SCOPED_TRACE(tool->GetId());
        const wxImage shown = tool->GetNormalBitmap().ConvertToImage();
        // The strip holds the pictures side by side. The third one of the 19 pixel bar, for
        // instance, starts at x = 38.
        const wxImage expected = strip.GetSubImage(wxRect(size.GetWidth() * button++, 0, size.GetWidth(), size.GetHeight()));
        ASSERT_EQ(shown.GetSize(), size);
        // Counts the pixels that can be seen. Two empty pictures would be equal too, and this
        // keeps them from passing.
        int inked = 0;
        bool same = true;
        for (int y = 0; y < size.GetHeight(); ++y) {
          for (int x = 0; x < size.GetWidth(); ++x) {
            if (expected.GetAlpha(x, y) > 128) ++inked;
            same = same && shown.GetAlpha(x, y) == expected.GetAlpha(x, y) && shown.GetRed(x, y) == expected.GetRed(x, y);
          }
        }
        EXPECT_GT(inked, 10);
        EXPECT_TRUE(same);
        ++pictured;
      }
    }
    // Taken over both bars. It makes sure that the loop has really compared every button and did
    // not skip any.
    EXPECT_EQ(pictured, 11);
    dialog.OnCancel();
  }
  Finish();
}

TEST_F(RouteDialogTest, TheSizeGripSitsInTheCornerAndFollowsAResize) {
  Start();
  AddWaypoints();
  {
    RouteDlg_t dialog(vdb::RouteId_t(), false);
    // The grip is not made by the constructor. Code that runs before InitDialog has to expect
    // null.
    EXPECT_EQ(dialog.GetSizeGrip(), nullptr);
    dialog.InitDialog();
    afx::SizeGrip_t* grip = dialog.GetSizeGrip();
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->GetParent(), &dialog);
    const int side = afx::SizeGrip_t::GetGripSide();
    // Worked out anew at each call, so the same check serves for the first size and for the
    // changed one.
    const auto corner = [&] {
      const wxSize client = dialog.GetClientSize();
      return afx::Rect_t{client.GetWidth() - side, client.GetHeight() - side, client.GetWidth(), client.GetHeight()};
    };
    EXPECT_EQ(grip->GetGripRect(), corner());
    const wxSize larger = dialog.GetClientSize() + wxSize(120, 80);
    dialog.SetClientSize(larger);
    // The dialog is not on the screen, so the size event is made by hand to let it lay itself out
    // again.
    wxSizeEvent resized(dialog.GetSize(), dialog.GetId());
    resized.SetEventObject(&dialog);
    dialog.ProcessWindowEvent(resized);
    EXPECT_EQ(grip->GetGripRect(), corner());
    // The check above compares with the current size, whatever that is. This one makes sure that
    // the dialog really became wider.
    EXPECT_EQ(grip->GetGripRect().right, larger.GetWidth());
    dialog.OnCancel();
  }
  Finish();
}

}  // namespace

namespace {

// Find and Insert Place (9245) on the via points page: the Find Places
// dialog in its second form, whose OK inserts the place before the
// selected stop.
class RouteFindPlaceTest : public RouteDialogTest {};

TEST_F(RouteFindPlaceTest, FindAndInsertPlaceShowsAddToRouteWithoutMakeWaypointAndInsertsTheFoundPlace) {
  // Installed before the program starts, since the frame must not hold a product that is then
  // replaced.
  vdapptest::InstallTileTopoProduct("routefindplace", false, 0, true);
  vd::MainFrame_t& frame = Start();
  vdapptest::ShowTileTopoView(frame);
  AddWaypoints();
  // The name is the one automatic naming would give to these stops, but here it is simply stored
  // with the route.
  AddRoute(L"A to C", {L"A", L"C"});
  bool found = false;
  // Two callbacks, one inside the other, for two modal dialogs: the outer one handles the route
  // dialog and queues the inner one for the find dialog that it then opens.
  wxTheApp->CallAfter([&] {
    RouteDlg_t* dialog = FindModal<RouteDlg_t>();
    if (dialog == nullptr) return;
    vd::RouteStopsPage_t& page = dialog->GetStopsPage();
    SelectRows(*dialog, {0, 1});
    EXPECT_FALSE(page.IsCommandEnabled(vd::RouteStopsPage_t::kFindPlace)) << "one stop at a time";
    // Row 1 is C, so the found place is to land between A and C.
    SelectRows(*dialog, {1});
    EXPECT_TRUE(page.IsCommandEnabled(vd::RouteStopsPage_t::kFindPlace));
    wxTheApp->CallAfter([&] {
      auto* find = FindModal<vd::FindNameDialog_t>();
      if (find == nullptr) return;
      EXPECT_EQ(find->GetMode(), 1);
      EXPECT_EQ(find->GetTitle(), "Find and Insert Place");
      EXPECT_EQ(find->FindWindow(wxID_OK)->GetLabel(), "Add to Route");
      EXPECT_FALSE(find->FindWindow(fnd::NameDialog_t::kIdMakeWaypoint)->IsShown());
      // Set without an event. The search starts only with the Find button below.
      static_cast<wxTextCtrl*>(find->FindWindow(fnd::NameWaypointPage_t::kIdName))->ChangeValue("B");
      wxCommandEvent search(wxEVT_BUTTON, fnd::NamePageIntf_t::kIdFind);
      find->FindWindow(fnd::NamePageIntf_t::kIdFind)->GetEventHandler()->ProcessEvent(search);
      // The results are there as soon as the event has been processed, so they can be read without
      // waiting.
      found = find->GetResults().Size() == 1;
      // The button is not only hidden in this form of the dialog but stays disabled even when
      // there is a result.
      EXPECT_FALSE(find->FindWindow(fnd::NameDialog_t::kIdMakeWaypoint)->IsEnabled());
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      find->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    wxCommandEvent tool(wxEVT_TOOL, vd::RouteStopsPage_t::kFindPlace);
    // Returns only after the find dialog has been closed by the inner callback, which is why the
    // rows can be checked right after it.
    page.GetEventHandler()->ProcessEvent(tool);
    EXPECT_EQ(Rows(*dialog), (std::vector<std::wstring>{L"A", L"B", L"C", L"<end>"}));
    // Ends the modal loop of the route dialog, without which OpenRoute below would not return.
    wxCommandEvent cancel(wxEVT_BUTTON, RouteDlg_t::kCancel);
    dialog->ProcessWindowEvent(cancel);
  });
  vd::GetUserDataDialogs().OpenRoute(RouteKey(L"A to C"), false);
  SettleFrame();
  // Set only in the inner callback, so this also proves that both dialogs were reached.
  EXPECT_TRUE(found);
  // The found place's marker draws from the thread's waypoint pictures,
  // which the program's end releases.
  frame.GetMapWindow().ClearFound();
  SettleFrame();
  Finish();
}

}  // namespace
