// The waypoint dialog under the X server over the program's document: one
// undo step or none, Show On Map with the category filter, several
// waypoints at once, the name and position rules, the measured values and
// the descriptive fields, the details layout, and the dialog opened from
// the Waypoints page by Enter.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VD_Document.h"
#include "frame/VD_FormView.h"
#include "VD_FrameTest.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "VD_PackFiles.h"
#include "VD_Registry.h"
#include "tools/VD_RouteTaskThreading.h"
#include "VD_Selection.h"
#include "VD_UserDataDialogs.h"
#include "VD_WaypointCategoryFilter.h"
#include "dialogs/VD_WaypointDialog.h"
#include "VD_WaypointMeasures.h"
#include "VD_WaypointRows.h"
#include "pages/VD_WaypointsPage.h"
#include "WIN_TestSupport.h"
#include "afx/AFX_ImageSelector.h"
#include "afx/AFX_LinkBarDialog.h"
#include "mat/MAT_UnitConverter.h"
#include "support/TestEnv.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_WaypointImages.h"
#include "win/WIN_ResourceModule.h"
#include "VD_LegsAsTasks.h"

namespace {

using WptDialog_t = vd::WaypointDialog_t;
using vdapptest::Boxes;
using vdapptest::SettleFrame;

// Drives the waypoint dialog against the running document, mostly without showing it. Tests insert
// waypoints through the database, Open fills the dialog, and Type, Leave and ClickBox stand in for
// the user. Edits reach the database while the dialog is still open, so Stored can check them
// before OnOK keeps them or OnCancel takes them back. The category filter, the registry, the
// selection and the route threading live outside the dialog, so tests have to set them up and put
// them back. Cases that need real focus or a modal dialog wait with PumpUntil.
vdb::WaypointId_t WptKey(const std::wstring& name) { return vdb::WaypointId_t(vdb::Name_t(name)); }

// Runs the task on the calling thread, or cancels it as the user would.
class CountingThreading_t : public tui::TaskThreadingIntf_t {
 public:
  bool cancel = false;
  int tasks = 0;
  void RunTask(const glo::SmartPtr_t<tui::ProgressTask_t>& task) override {
    // Counted before the check, so a cancelled task counts as well. The abort is thrown in place
    // of Run, which means a cancelled task has done none of its work.
    ++tasks;
    if (cancel) throw thr::Task_t::TaskAborted_t(__FILE__, __LINE__);
    task->Run();
  }
};

// Runs pending events until the condition holds, for at most 400 rounds with 5 ms of sleep, so
// about two seconds of sleeping. It gives up without reporting it, so the caller has to check the
// outcome.
template <class Done_t>
void PumpUntil(Done_t done) {
  for (int i = 0; i < 400 && !done(); ++i) {
    // With true, a yield inside another yield returns quietly where it would otherwise assert.
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
}

class WaypointDialogTest : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    vd::SetWaypointCategoryFilter(vd::WaypointCategoryFilter_t::kAll);
    // The full layout is the starting point, because the compact one hides fields such as the
    // comment that many tests use.
    vd::Registry_t::Instance().MoreWptDetails().Set(true);
    // The function hands out a reference to a member of this fixture, so it must not stay
    // installed after the test. TearDown puts an empty function in its place.
    vd::SetRouteTaskThreading([this]() -> tui::TaskThreadingIntf_t& { return threading; });
  }
  void TearDown() override {
    vd::SetRouteTaskThreading({});
    vd::SetWaypointCategoryFilter(vd::WaypointCategoryFilter_t::kAll);
    FrameTest_t::TearDown();
  }
  vdb::Database_t& Database() { return m_app->GetDocument().GetDatabase(); }
  // Ending the transaction makes the insertion an undo step of its own. Undoing a later dialog
  // then takes back the dialog's edits and leaves the waypoint standing.
  vdb::WaypointId_t Add(const std::wstring& name, const vdb::Waypoint_t& waypoint) {
    const vdb::WaypointId_t key = WptKey(name);
    Database().InsertWaypoint(key, waypoint);
    Database().EndTransaction();
    return key;
  }
  vdb::WaypointId_t Add(const std::wstring& name) { return Add(name, vdb::Waypoint_t(geo::Position_t(1000, 2000))); }
  // A missing name fails the test but still yields an empty waypoint, so the caller's next access
  // does not go through a null pointer. Copy the result when it is to be compared after later
  // edits, as the Cancel test does.
  const vdb::Waypoint_t& Stored(const std::wstring& name) {
    const vdb::Waypoint_t* waypoint = Database().FindWaypoint(WptKey(name));
    EXPECT_NE(waypoint, nullptr) << std::string(name.begin(), name.end());
    static const vdb::Waypoint_t none;
    return waypoint != nullptr ? *waypoint : none;
  }
  // A text control gives its value, other controls their label. The id has to belong to a control
  // of the dialog.
  static std::wstring Text(WptDialog_t& dialog, int id) {
    wxWindow* window = dialog.FindWindow(id);
    if (auto* text = dynamic_cast<wxTextCtrl*>(window)) return text->GetValue().ToStdWstring();
    return window->GetLabel().ToStdWstring();
  }
  // A keystroke's result in a field: the edit says its text changed.
  static void Type(WptDialog_t& dialog, int id, const std::wstring& text) {
    // SetValue sends the text event that typing would send. ChangeValue would set the same text
    // silently, and the dialog would not hear of the edit.
    static_cast<wxTextCtrl*>(dialog.FindWindow(id))->SetValue(wxString(text));
  }
  // The user leaves the field (to a window that is no Cancel).
  static bool Leave(WptDialog_t& dialog, int id) { return dialog.ApplyField(id); }
  static wxCheckBoxState Box(WptDialog_t& dialog, int id) {
    return static_cast<wxCheckBox*>(dialog.FindWindow(id))->Get3StateValue();
  }
  // Setting the state from code sends no event, so the handler is called by hand. As after a real
  // click, the box already has its new state by then.
  static void ClickBox(WptDialog_t& dialog, int id, wxCheckBoxState state) {
    static_cast<wxCheckBox*>(dialog.FindWindow(id))->Set3StateValue(state);
    dialog.OnUnknownClicked(id);
  }
  static std::vector<std::wstring> BoxTexts() {
    std::vector<std::wstring> texts;
    for (const auto& box : Boxes()) texts.push_back(box.text);
    return texts;
  }
  // InitDialog sends the event on which a dialog fills itself, which otherwise comes with showing
  // it. This lets the tests work on a dialog that never appears on the screen.
  static void Open(WptDialog_t& dialog) { dialog.InitDialog(); }

  CountingThreading_t threading;
};

// ---- One step ----

TEST_F(WaypointDialogTest, OneStepCancelAfterANewWaypointLeavesNothingOkAfterThreeEditsIsOneUndo) {
  vd::MainFrame_t& frame = Start();
  ASSERT_FALSE(m_app->GetDocument().CanUndo());
  {
    WptDialog_t dialog(frame.GetMapWindow(), geo::Position_t(1000, 2000));
    Open(dialog);
    // Opening has already put the new waypoint into the database. Cancel therefore has to remove a
    // stored record, and must leave no undo step behind for the insertion.
    ASSERT_EQ(Database().GetWaypoints().size(), 1u);
    EXPECT_EQ(dialog.GetCopies().size(), 1u);
    dialog.OnCancel();
  }
  EXPECT_TRUE(Database().GetWaypoints().empty());
  EXPECT_FALSE(m_app->GetDocument().CanUndo());

  vdb::Waypoint_t mill(geo::Position_t(1000, 2000, 3.0));
  mill.comment = L"old";
  Add(L"Mill", mill);
  {
    WptDialog_t dialog(WptKey(L"Mill"), 0);
    Open(dialog);
    Type(dialog, WptDialog_t::kName, L"Weir");
    EXPECT_TRUE(Leave(dialog, WptDialog_t::kName));
    Type(dialog, WptDialog_t::kComment, L"new");
    EXPECT_TRUE(Leave(dialog, WptDialog_t::kComment));
    // No Leave is needed here: a measured value is stored as its text changes.
    Type(dialog, WptDialog_t::kAltitude, L"12");
    dialog.OnOK();
  }
  const vdb::Waypoint_t& weir = Stored(L"Weir");
  EXPECT_EQ(weir.comment, L"new");
  EXPECT_TRUE(weir.position.GetAltitude().IsSet());
  // A single undo has to bring back the name, the comment and the altitude together. Were one of
  // the edits a step of its own, "new", "Weir" or 12 would survive this call.
  m_app->GetDocument().OnEditUndo();
  ASSERT_EQ(Database().GetWaypoints().size(), 1u);
  EXPECT_EQ(Stored(L"Mill").comment, L"old");
  EXPECT_EQ(Stored(L"Mill").position.GetAltitude().Get(), 3.0);
  // The step before it is the insertion.
  m_app->GetDocument().OnEditUndo();
  EXPECT_TRUE(Database().GetWaypoints().empty());
  Stop();
}

// Uses real focus and a real mouse click because the order of events matters. Pressing Cancel can
// take the focus from the position field before the button event arrives, and leaving the field
// with "garbage" in it must not bring up a message then.
TEST_F(WaypointDialogTest, ClickingCancelWhileFieldsHoldInvalidValuesClosesWithoutAMessage) {
  Start();
  Add(L"Mill");
  const vdb::Waypoint_t before = Stored(L"Mill");
  auto* dialog = new WptDialog_t(WptKey(L"Mill"), 0);
  dialog->Show();
  dialog->Raise();
  PumpUntil([&] { return dialog->IsActive(); });
  auto* altitude = static_cast<wxTextCtrl*>(dialog->FindWindow(WptDialog_t::kAltitude));
  auto* position = static_cast<wxTextCtrl*>(dialog->FindWindow(WptDialog_t::kPosition));
  altitude->SetFocus();
  PumpUntil([&] { return wxWindow::FindFocus() == altitude; });
  altitude->SetValue("x");  // a first keystroke that is no number: silent
  position->SetFocus();
  PumpUntil([&] { return wxWindow::FindFocus() == position; });
  position->SetValue("garbage");
  SettleFrame();
  EXPECT_TRUE(Boxes().empty());
  bool cancelled = false;
  // Handlers bound later are called first, so this one sets the flag before the dialog's own
  // handler runs. Without Skip the event would end here and the dialog would not see the click.
  dialog->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
    cancelled = true;
    event.Skip();
  }, WptDialog_t::kCancel);
  wxWindow* cancel = dialog->FindWindow(WptDialog_t::kCancel);
  wxUIActionSimulator mouse;
  // The simulator moves the real pointer, so it needs screen coordinates. The offset of 10 and 8
  // pixels leads from the button's corner to its inside.
  mouse.MouseMove(cancel->GetScreenRect().GetPosition() + wxPoint(10, 8));
  mouse.MouseClick();
  PumpUntil([&] { return cancelled; });
  SettleFrame();
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(Boxes().empty()) << std::string(BoxTexts().empty() ? "" : "a message");
  EXPECT_TRUE(Stored(L"Mill") == before);
  dialog->Hide();
  delete dialog;
  SettleFrame();
  Stop();
}

// ---- Map and filter ----

TEST_F(WaypointDialogTest, ShowOnMapCentresOneOrFitsSeveralSetsTheFilterAndCancelPutsAllBack) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  window.GetScale().SetCenter(geo::Position_t(0, 0));
  SettleFrame();
  // Read back after settling, so that the comparisons after Cancel use what the window really
  // holds and not the position asked for.
  const geo::Position_t centre = window.GetCenter();
  const int zoom = window.GetZoomLevel();
  const geo::Position_t far(400000000, 300000000);
  Add(L"Far", vdb::Waypoint_t(far));
  Add(L"Near", vdb::Waypoint_t(geo::Position_t(400100000, 300100000)));
  vd::SetWaypointCategoryFilter(3);
  {
    WptDialog_t dialog(WptKey(L"Far"), 0);
    Open(dialog);
    dialog.OnShowOnMap();
    EXPECT_NEAR(window.GetCenter().GetLatitude(), far.GetLatitude(), 2);
    EXPECT_EQ(window.GetZoomLevel(), zoom);
    // Far has no category, so filter 3 would leave it out. Showing it therefore has to change the
    // filter too, and Cancel has to return it to 3 along with the centre and the zoom level.
    EXPECT_EQ(vd::GetWaypointCategoryFilter(), 16u);
    dialog.OnCancel();
  }
  EXPECT_EQ(window.GetCenter().GetLatitude(), centre.GetLatitude());
  EXPECT_EQ(window.GetCenter().GetLongitude(), centre.GetLongitude());
  EXPECT_EQ(window.GetZoomLevel(), zoom);
  EXPECT_EQ(vd::GetWaypointCategoryFilter(), 3u);
  {
    WptDialog_t dialog(vdb::Database_t::WaypointKeySet_t{WptKey(L"Far"), WptKey(L"Near")});
    Open(dialog);
    dialog.OnShowOnMap();
    const geo::Position_t shown = window.GetCenter();
    const int shownZoom = window.GetZoomLevel();
    // One waypoint is only centred and the zoom level stays. Several are fitted into the window,
    // so here the zoom level has to change.
    EXPECT_NE(shownZoom, zoom);
    // Far and Near have latitudes 400000000 and 400100000, so a centre between them is near
    // 400050000. The bound only has to tell this from the starting centre near 0.
    EXPECT_GT(shown.GetLatitude(), 399000000);
    dialog.OnOK();
    EXPECT_EQ(window.GetCenter().GetLatitude(), shown.GetLatitude());
    EXPECT_EQ(window.GetZoomLevel(), shownZoom);
    EXPECT_EQ(vd::GetWaypointCategoryFilter(), 16u);
  }
  Stop();
}

TEST_F(WaypointDialogTest, ANewWaypointTakesTheFilteredCategoryAndOkDropsWhatTheFilterRejectsFromTheSelection) {
  vd::MainFrame_t& frame = Start();
  struct Case_t {
    unsigned filter;
    std::uint16_t categories;
  };
  // With filter 3 the new waypoint gets bit 3, the value 8. With 16 and 17 it gets no category at
  // all. Cancel at the end of each round removes the waypoint again.
  for (const Case_t& c : {Case_t{3, 1u << 3}, Case_t{16, 0}, Case_t{17, 0}}) {
    vd::SetWaypointCategoryFilter(c.filter);
    WptDialog_t dialog(frame.GetMapWindow(), geo::Position_t(1000, 2000 + static_cast<std::int32_t>(c.filter)));
    Open(dialog);
    const vdb::WaypointId_t key = dialog.GetCopies().begin()->first;
    EXPECT_EQ(Database().FindWaypoint(key)->categories, c.categories) << c.filter;
    dialog.OnCancel();
  }
  vd::SetWaypointCategoryFilter(3);
  vdb::Waypoint_t inThree(geo::Position_t(1000, 2000));
  inThree.categories = 1u << 3;
  Add(L"A", inThree);
  Add(L"B", inThree);
  vd::Selection_t& selection = vd::Selection_t::Instance();
  selection.SelectWaypoint(WptKey(L"A"));
  selection.SelectWaypoint(WptKey(L"B"));
  {
    WptDialog_t dialog(WptKey(L"A"), 0);
    Open(dialog);
    // State 2 is a checked category. The click takes A from 8 to 0, so A no longer passes filter
    // 3. B keeps its bit, so after OK the selection must have lost A alone.
    ASSERT_EQ(dialog.GetCategoryState(3), 2);
    dialog.OnCategoryClicked(3);
    EXPECT_EQ(Stored(L"A").categories, 0);
    dialog.OnOK();
  }
  EXPECT_FALSE(selection.IsWaypointSelected(WptKey(L"A")));
  EXPECT_TRUE(selection.IsWaypointSelected(WptKey(L"B")));
  selection.Clear();
  Stop();
}

// ---- Several waypoints ----

TEST_F(WaypointDialogTest, SeveralWaypointsDisableNameAndPositionAndKeepWhatIsLeftAlone) {
  Start();
  // The three waypoints are set up so that the fields meet different kinds of mix: comments that
  // all differ, a city on one only, a depth that A and B share and C lacks, and altitudes on A and
  // C but not on B.
  vdb::Waypoint_t a(geo::Position_t(1000, 2000, 5.0));
  a.comment = L"one";
  a.city = L"Olathe";
  a.depth = 2.0;
  a.links = {L"http://a.example/"};
  a.displayMode = 0;
  a.symbol = 18;
  vdb::Waypoint_t b(geo::Position_t(3000, 4000));
  b.comment = L"two";
  b.depth = 2.0;
  b.links = {L"http://b.example/"};
  b.displayMode = 1;
  b.symbol = 141;
  vdb::Waypoint_t c(geo::Position_t(5000, 6000, 7.25));
  c.comment = L"three";
  Add(L"A", a);
  Add(L"B", b);
  Add(L"C", c);
  const vdb::Database_t::WaypointKeySet_t keys{WptKey(L"A"), WptKey(L"B"), WptKey(L"C")};
  {
    WptDialog_t dialog(keys);
    Open(dialog);
    EXPECT_EQ(Text(dialog, WptDialog_t::kName), L"3 Waypoints Selected");
    for (int id : {int(WptDialog_t::kNameLabel), int(WptDialog_t::kName), int(WptDialog_t::kPositionLabel),
                   int(WptDialog_t::kPosition), int(WptDialog_t::kDateLabel)}) {
      EXPECT_FALSE(dialog.FindWindow(id)->IsEnabled()) << id;
    }
    EXPECT_EQ(Text(dialog, WptDialog_t::kPosition), L"");
    EXPECT_EQ(Text(dialog, WptDialog_t::kDate), L"");
    EXPECT_EQ(Text(dialog, WptDialog_t::kComment), L"<Various Comments>");
    EXPECT_EQ(Text(dialog, WptDialog_t::kCity), L"<Mixed>");
    // Depths 2, 2 and unknown.
    EXPECT_EQ(Box(dialog, WptDialog_t::kDepthUnknown), wxCHK_UNDETERMINED);
    // Two of the depths agree, yet the field stays empty and disabled while one is unknown.
    // Showing 2 would suggest a depth that C does not have.
    EXPECT_EQ(Text(dialog, WptDialog_t::kDepth), L"");
    EXPECT_FALSE(dialog.FindWindow(WptDialog_t::kDepth)->IsEnabled());
    EXPECT_EQ(Box(dialog, WptDialog_t::kAltitudeUnknown), wxCHK_UNDETERMINED);
    // No selection stands for display modes that differ, and -1 does the same for the symbol. OK
    // must not take either of them for a choice to store.
    EXPECT_EQ(static_cast<wxChoice*>(dialog.FindWindow(WptDialog_t::kDisplay))->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(dialog.GetSymbolSelector().GetImage(), -1);
    EXPECT_TRUE(dialog.GetLinkBar().GetCombo().IsVarious());
    EXPECT_EQ(dialog.GetLinkBar().GetCombo().GetText(), L"<Various Links>");
    // The position commit writes nothing for several.
    EXPECT_TRUE(Leave(dialog, WptDialog_t::kPosition));
    dialog.OnOK();
  }
  // Whole records are compared, so a placeholder such as "<Mixed>" written back by OK would show
  // up in whichever field it landed.
  EXPECT_TRUE(Stored(L"A") == a);
  EXPECT_TRUE(Stored(L"B") == b);
  EXPECT_TRUE(Stored(L"C") == c);
  EXPECT_FALSE(Stored(L"A").modifiedTime.IsSet());
  Stop();
}

// ---- Name ----

TEST_F(WaypointDialogTest, NamesAreRefusedTrimmedRenamedOrTakenFromAnAutomaticRoutePoint) {
  Start();
  Add(L"Mill");
  Add(L"Other");
  // Neither Tower nor Turn is a user waypoint, and a rename treats them differently. The airport's
  // name is refused, while Turn counts as an automatic route point and gives its name up.
  vdb::WaypointId_t mapPoint = WptKey(L"Tower");
  mapPoint.type = vdb::WaypointType_t::kAirport;
  Database().InsertWaypoint(mapPoint, vdb::Waypoint_t(geo::Position_t(5, 5)));
  vdb::WaypointId_t turn = WptKey(L"Turn");
  turn.type = 10;
  turn.subclass = {0x1F};
  Database().InsertWaypoint(turn, vdb::Waypoint_t(geo::Position_t(6, 6)));
  Database().EndTransaction();
  struct Case_t {
    const wchar_t* text;
    const wchar_t* message;
  };
  // Blanks alone count as an empty name. "OTHER" and "tower" are spelled unlike the stored names,
  // so they are refused only if names are compared without regard to case.
  const Case_t refused[] = {
      {L"", L"Please enter a waypoint name."},
      {L"   ", L"Please enter a waypoint name."},
      {L"OTHER", L"The waypoint name is in use by another waypoint. Please enter a different name."},
      {L"tower", L"The name is used by a via point in a route. Please enter a different name."},
  };
  {
    WptDialog_t dialog(WptKey(L"Mill"), 0);
    Open(dialog);
    for (const Case_t& c : refused) {
      // Cleared in each round so that the comparison below sees exactly one message, the one for
      // this text.
      Boxes().clear();
      Type(dialog, WptDialog_t::kName, c.text);
      EXPECT_FALSE(Leave(dialog, WptDialog_t::kName));
      EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{c.message}) << std::wstring(c.text).size();
      EXPECT_NE(Database().FindWaypoint(WptKey(L"Mill")), nullptr);
      // The lookup ignores case, so finding an entry proves little. Its text shows that Other did
      // not become "OTHER".
      EXPECT_EQ(Database().GetWaypoints().find(WptKey(L"Other"))->first.GetName().GetText(), L"Other");
    }
    Boxes().clear();
    Type(dialog, WptDialog_t::kName, L" Weir ");
    EXPECT_TRUE(Leave(dialog, WptDialog_t::kName));
    EXPECT_EQ(Database().GetWaypoints().find(WptKey(L"Weir"))->first.GetName().GetText(), L"Weir");
    // A lookup for "WEIR" finds the waypoint being edited. That must not count as a name in use,
    // and the new spelling has to be stored although the two names compare as equal.
    Type(dialog, WptDialog_t::kName, L"WEIR");
    EXPECT_TRUE(Leave(dialog, WptDialog_t::kName));
    EXPECT_EQ(Database().GetWaypoints().find(WptKey(L"Weir"))->first.GetName().GetText(), L"WEIR");
    EXPECT_TRUE(Boxes().empty());
    dialog.OnOK();
  }
  {
    // The automatic route point gives way; Cancel gives both names back.
    WptDialog_t dialog(WptKey(L"WEIR"), 0);
    Open(dialog);
    Type(dialog, WptDialog_t::kName, L"turn");
    EXPECT_TRUE(Leave(dialog, WptDialog_t::kName));
    const auto taken = Database().GetWaypoints().find(WptKey(L"turn"));
    ASSERT_NE(taken, Database().GetWaypoints().end());
    // The lookup would find the route point under this name as well, as it does after Cancel
    // below. The kind of the key tells which of the two holds the name now.
    EXPECT_TRUE(taken->first.IsUserWaypoint());
    EXPECT_EQ(Database().FindWaypoint(WptKey(L"WEIR")), nullptr);
    dialog.OnCancel();
  }
  EXPECT_NE(Database().FindWaypoint(WptKey(L"WEIR")), nullptr);
  const auto back = Database().GetWaypoints().find(WptKey(L"Turn"));
  ASSERT_NE(back, Database().GetWaypoints().end());
  EXPECT_TRUE(back->first.IsAutoRoutePoint());
  EXPECT_TRUE(Boxes().empty());
  Stop();
}

// ---- Position ----

class WaypointPositionTest : public WaypointDialogTest {
 protected:
  // The test product does not route: its legs are calculated as tasks all the same.
  vdapptest::LegsAsTasks_t m_legsAsTasks;
  // Mill on two routes, with direct legs from where it stood.
  void AddRoutes() {
    // The odd last digits and the altitude of 4.5 are there for the exact comparisons: a position
    // that had been written out as text and read in again would be likely to differ.
    Add(L"Mill", vdb::Waypoint_t(geo::Position_t(100000007, 200000003, 4.5)));
    Add(L"East", vdb::Waypoint_t(geo::Position_t(100000000, 210000000)));
    Add(L"West", vdb::Waypoint_t(geo::Position_t(100000000, 190000000)));
    for (const wchar_t* other : {L"East", L"West"}) {
      // The path takes its end points from the database, so the waypoints have to be inserted
      // before the routes. Both routes begin at Mill, which makes the first point of their first
      // leg follow Mill's position.
      vdb::Route_t route({vdb::RoutePoint_t(WptKey(L"Mill"), vdb::Path_t(WptKey(L"Mill"), WptKey(other), Database())),
                          vdb::RoutePoint_t(WptKey(other))});
      vdb::RouteId_t key(vdb::Name_t(std::wstring(L"To ") + other));
      Database().InsertRoute(key, route);
    }
    Database().EndTransaction();
  }
  // Where the first leg of the route starts.
  geo::Position_t LegStart(const std::wstring& route) {
    const vdb::Route_t* stored = Database().FindRoute(vdb::RouteId_t(vdb::Name_t(route)));
    EXPECT_NE(stored, nullptr);
    // A missing route or an empty line gives a default position, since front() may not be called
    // on an empty list.
    if (stored == nullptr || stored->points.front().path.polyline.GetPoints().empty()) return {};
    return stored->points.front().path.polyline.GetPoints().front();
  }
};

TEST_F(WaypointPositionTest, AnUnchangedTextIsNeverReadAgainAndGarbageIsRefusedWithTheParsersText) {
  Start();
  AddRoutes();
  const geo::Position_t exact = Stored(L"Mill").position;
  {
    WptDialog_t dialog(WptKey(L"Mill"), 0);
    Open(dialog);
    const std::wstring shown = Text(dialog, WptDialog_t::kPosition);
    EXPECT_FALSE(shown.empty());
    // The field is left without having been edited. It must accept this and write nothing, neither
    // a position rounded by its own text nor a new calculation of the two routes.
    EXPECT_TRUE(Leave(dialog, WptDialog_t::kPosition));
    Type(dialog, WptDialog_t::kComment, L"touched");
    EXPECT_TRUE(Leave(dialog, WptDialog_t::kComment));
    EXPECT_TRUE(Stored(L"Mill").position == exact);
    EXPECT_EQ(threading.tasks, 0);
    Type(dialog, WptDialog_t::kPosition, L"garbage");
    EXPECT_FALSE(Leave(dialog, WptDialog_t::kPosition));
    ASSERT_EQ(Boxes().size(), 1u);
    // rfind from position 0 only finds the text at the very start, so this checks the beginning of
    // the message. The size check after it makes sure that a reason follows.
    EXPECT_EQ(Boxes()[0].text.rfind(L"Invalid position: ", 0), 0u);
    EXPECT_GT(Boxes()[0].text.size(), std::wstring(L"Invalid position: ").size());
    EXPECT_TRUE(Stored(L"Mill").position == exact);
    // OK comes while the field still holds "garbage". The stored position must remain exact even
    // so.
    dialog.OnOK();
  }
  EXPECT_TRUE(Stored(L"Mill").position == exact);
  Stop();
}

TEST_F(WaypointPositionTest, AMoveRecalculatesBothRoutesInOneStepButNotForAViaPointAndACancelPutsItBack) {
  // Installed before the frame starts: a product directory replaced under the
  // main window would leave it holding a freed product.
  vdapptest::LegsAsTasks_t::OpenProduct("waypointposition");
  Start();
  vdapptest::LegsAsTasks_t::OpenSharedBaseMap();
  AddRoutes();
  const geo::Position_t exact = Stored(L"Mill").position;
  std::wstring movedText;
  {
    // Where East stands, written as the field writes it.
    WptDialog_t east(WptKey(L"East"), 0);
    Open(east);
    movedText = Text(east, WptDialog_t::kPosition);
    east.OnCancel();
  }
  {
    WptDialog_t dialog(WptKey(L"Mill"), 0);
    Open(dialog);
    Type(dialog, WptDialog_t::kPosition, movedText);
    EXPECT_TRUE(Leave(dialog, WptDialog_t::kPosition));
    // One task for each of the routes "To East" and "To West", which both start at Mill.
    EXPECT_EQ(threading.tasks, 2);
    const geo::Position_t moved = Stored(L"Mill").position;
    // Mill moves from longitude 200000003 to about 210000000. The exact target is not compared,
    // because it comes from a shown text that may be rounded.
    EXPECT_NE(moved.GetLongitude(), exact.GetLongitude());
    EXPECT_EQ(moved.GetAltitude().Get(), 4.5);  // the altitude stays its own
    EXPECT_TRUE(Stored(L"Mill").modifiedTime.IsSet());
    EXPECT_EQ(LegStart(L"To East").GetLongitude(), moved.GetLongitude());
    EXPECT_EQ(LegStart(L"To West").GetLongitude(), moved.GetLongitude());
    dialog.OnOK();
  }
  // The position and both recalculated legs belong to one step, so a single undo has to return all
  // three.
  m_app->GetDocument().OnEditUndo();
  EXPECT_TRUE(Stored(L"Mill").position == exact);
  EXPECT_EQ(LegStart(L"To East").GetLongitude(), exact.GetLongitude());
  EXPECT_EQ(LegStart(L"To West").GetLongitude(), exact.GetLongitude());
  {
    // As a via point: the route dialog recalculates its route itself.
    WptDialog_t dialog(WptKey(L"Mill"), 1);
    Open(dialog);
    EXPECT_EQ(dialog.GetTitle().ToStdWstring(), L"Via Point Properties");
    // The count is still 2 from the dialog above.
    threading.tasks = 0;
    Type(dialog, WptDialog_t::kPosition, movedText);
    EXPECT_TRUE(Leave(dialog, WptDialog_t::kPosition));
    EXPECT_EQ(threading.tasks, 0);
    EXPECT_NE(Stored(L"Mill").position.GetLongitude(), exact.GetLongitude());
    // Mill has moved but the leg still starts at its old place. For a via point the dialog stores
    // the position and leaves the route alone.
    EXPECT_EQ(LegStart(L"To East").GetLongitude(), exact.GetLongitude());
    dialog.OnCancel();
  }
  {
    // The user cancels the recalculation: the move is taken back.
    threading.cancel = true;
    WptDialog_t dialog(WptKey(L"Mill"), 0);
    Open(dialog);
    const std::wstring shown = Text(dialog, WptDialog_t::kPosition);
    Type(dialog, WptDialog_t::kPosition, movedText);
    // Leaving succeeds although nothing is kept: the text was valid, and cancelling the
    // calculation is no input error. So no message appears, and the field returns to its earlier
    // text.
    EXPECT_TRUE(Leave(dialog, WptDialog_t::kPosition));
    EXPECT_TRUE(Stored(L"Mill").position == exact);
    EXPECT_EQ(Text(dialog, WptDialog_t::kPosition), shown);
    EXPECT_FALSE(Stored(L"Mill").modifiedTime.IsSet());
    EXPECT_EQ(LegStart(L"To East").GetLongitude(), exact.GetLongitude());
    EXPECT_TRUE(Boxes().empty());
    dialog.OnCancel();
  }
  Stop();
}

// ---- Measured values ----

TEST_F(WaypointDialogTest, MeasuredValuesShowUnknownAndMixedAndStoreWhatIsTypedOrClicked) {
  Start();
  vdb::Waypoint_t a(geo::Position_t(1000, 2000));
  a.proximity = 100.0;
  vdb::Waypoint_t b(geo::Position_t(1000, 2000));
  b.proximity = 200.0;
  Add(L"A", a);
  Add(L"B", b);
  // The expected distances come from the converter that belongs to the field, so the test does not
  // depend on the unit in use.
  const mat::UnitConverterIntf_t& distance = vd::GetMeasuredConverter(vd::kMeasuredProximity);
  {
    WptDialog_t dialog(WptKey(L"A"), 0);
    Open(dialog);
    // No altitude: checked, empty, disabled.
    EXPECT_EQ(Box(dialog, WptDialog_t::kAltitudeUnknown), wxCHK_CHECKED);
    EXPECT_EQ(Text(dialog, WptDialog_t::kAltitude), L"");
    EXPECT_FALSE(dialog.FindWindow(WptDialog_t::kAltitude)->IsEnabled());
    EXPECT_EQ(Text(dialog, WptDialog_t::kDate), L"Unknown");
    // Unchecking stores 0 and shows it; checking again removes the value.
    ClickBox(dialog, WptDialog_t::kAltitudeUnknown, wxCHK_UNCHECKED);
    EXPECT_EQ(Text(dialog, WptDialog_t::kAltitude), L"0");
    EXPECT_TRUE(dialog.FindWindow(WptDialog_t::kAltitude)->IsEnabled());
    ASSERT_TRUE(Stored(L"A").position.GetAltitude().IsSet());
    EXPECT_EQ(Stored(L"A").position.GetAltitude().Get(), 0.0);
    ClickBox(dialog, WptDialog_t::kAltitudeUnknown, wxCHK_CHECKED);
    EXPECT_FALSE(Stored(L"A").position.GetAltitude().IsSet());
    EXPECT_FALSE(dialog.FindWindow(WptDialog_t::kAltitude)->IsEnabled());
    // "1", then a letter: the first stores 1, the second is refused.
    Type(dialog, WptDialog_t::kProximity, L"1");
    ASSERT_TRUE(Stored(L"A").proximity.IsSet());
    EXPECT_EQ(Stored(L"A").proximity.Get(), distance.ParseLarge(L"1"));
    EXPECT_TRUE(Boxes().empty());
    Type(dialog, WptDialog_t::kProximity, L"1x");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text.rfind(L"Invalid proximity: ", 0), 0u);
    EXPECT_GT(Boxes()[0].text.size(), std::wstring(L"Invalid proximity: ").size());
    EXPECT_EQ(Stored(L"A").proximity.Get(), distance.ParseLarge(L"1"));
    dialog.OnCancel();
  }
  // Cancel has to take back the stored proximity along with the altitude changes, down to the
  // whole record.
  EXPECT_TRUE(Stored(L"A") == a);
  {
    WptDialog_t dialog(vdb::Database_t::WaypointKeySet_t{WptKey(L"A"), WptKey(L"B")});
    Open(dialog);
    EXPECT_EQ(Text(dialog, WptDialog_t::kProximity), L"<Mixed>");
    // Both waypoints have a proximity and only the amounts differ, so the box is plainly
    // unchecked. It would be undetermined if one of them had none.
    EXPECT_EQ(Box(dialog, WptDialog_t::kProximityUnknown), wxCHK_UNCHECKED);
    Type(dialog, WptDialog_t::kProximity, L"2");
    EXPECT_EQ(Stored(L"A").proximity.Get(), distance.ParseLarge(L"2"));
    EXPECT_EQ(Stored(L"B").proximity.Get(), distance.ParseLarge(L"2"));
    dialog.OnOK();
  }
  Stop();
}

TEST_F(WaypointDialogTest, UntouchedMeasuredValuesKeepEveryBitThatTheirShownTextsRound) {
  Start();
  // These values have more digits than the fields show. If OK wrote back the text of an untouched
  // field, the exact comparisons below would fail.
  vdb::Waypoint_t fine(geo::Position_t(1000, 2000, 1.23456789));
  fine.proximity = 1.23456789;
  fine.depth = 9.87654321;
  fine.temperature = 21.123456;
  Add(L"Fine", fine);
  {
    WptDialog_t dialog(WptKey(L"Fine"), 0);
    Open(dialog);
    Type(dialog, WptDialog_t::kComment, L"note");
    EXPECT_TRUE(Leave(dialog, WptDialog_t::kComment));
    Type(dialog, WptDialog_t::kCity, L"Olathe");
    dialog.OnOK();
  }
  const vdb::Waypoint_t& stored = Stored(L"Fine");
  EXPECT_EQ(stored.position.GetAltitude().Get(), 1.23456789);
  EXPECT_EQ(stored.proximity.Get(), 1.23456789);
  EXPECT_EQ(stored.depth.Get(), 9.87654321);
  EXPECT_EQ(stored.temperature.Get(), 21.123456);
  EXPECT_EQ(stored.city, L"Olathe");
  EXPECT_FALSE(stored.modifiedTime.IsSet());
  Stop();
}

TEST_F(WaypointDialogTest, OnlyPositionAndTheMeasuredValuesStampTheTimeComparedExactly) {
  Start();
  Add(L"A", vdb::Waypoint_t(geo::Position_t(1000, 2000, 12.0)));
  {
    WptDialog_t dialog(WptKey(L"A"), 0);
    Open(dialog);
    Type(dialog, WptDialog_t::kComment, L"note");
    EXPECT_TRUE(Leave(dialog, WptDialog_t::kComment));
    Type(dialog, WptDialog_t::kCity, L"Olathe");
    Type(dialog, WptDialog_t::kStreet, L"Main");
    // The city is stored as it is typed, without leaving the field, so the check for the time
    // below really follows a write.
    ASSERT_EQ(Stored(L"A").city, L"Olathe");
    EXPECT_FALSE(Stored(L"A").modifiedTime.IsSet());
    Type(dialog, WptDialog_t::kAltitude, L"13");
    EXPECT_TRUE(Stored(L"A").modifiedTime.IsSet());
    // Without its time again: the same altitude in another notation stores
    // nothing.
    vdb::Waypoint_t unstamped = Stored(L"A");
    // The stamp from typing 13 has to go first. Otherwise a set time after "13.000" would not tell
    // whether that text had stored anything. Typing 14 afterwards shows that a real change still
    // stamps.
    unstamped.modifiedTime.Reset();
    Database().UpdateWaypoint(WptKey(L"A"), unstamped);
    Database().EndTransaction();
    Type(dialog, WptDialog_t::kAltitude, L"13.000");
    EXPECT_FALSE(Stored(L"A").modifiedTime.IsSet());
    Type(dialog, WptDialog_t::kAltitude, L"14");
    EXPECT_TRUE(Stored(L"A").modifiedTime.IsSet());
    dialog.OnCancel();
  }
  Stop();
}

// ---- Descriptive fields ----

TEST_F(WaypointDialogTest, DescriptiveFieldsOverTwoWaypointsWriteOnlyWhatIsTouched) {
  Start();
  vdb::Waypoint_t a(geo::Position_t(1000, 2000));
  a.comment = L"first\nline";
  a.displayMode = 0;
  // A has bits 2 and 5, the value 36, and B has bit 5 alone, the value 32.
  a.categories = (1u << 2) | (1u << 5);
  a.phoneNumbers = {vdb::ContactInfo_t(L"111", std::wstring(L"home")), vdb::ContactInfo_t(L"222")};
  vdb::Waypoint_t b(geo::Position_t(3000, 4000));
  b.city = L"Olathe";
  b.displayMode = 1;
  b.categories = 1u << 5;
  Add(L"A", a);
  Add(L"B", b);
  {
    WptDialog_t one(WptKey(L"A"), 0);
    Open(one);
    // Line ends are shown as \r\n but stored as \n. The check after OK expects the stored form to
    // be unchanged.
    EXPECT_EQ(Text(one, WptDialog_t::kComment), L"first\r\nline");
    one.OnCancel();
  }
  {
    WptDialog_t dialog(vdb::Database_t::WaypointKeySet_t{WptKey(L"A"), WptKey(L"B")});
    Open(dialog);
    EXPECT_EQ(Text(dialog, WptDialog_t::kCity), L"<Mixed>");
    // Two texts in a row show that each keystroke is stored for both waypoints. The second one no
    // longer starts from "<Mixed>".
    Type(dialog, WptDialog_t::kCity, L"K");
    EXPECT_EQ(Stored(L"A").city, L"K");
    EXPECT_EQ(Stored(L"B").city, L"K");
    Type(dialog, WptDialog_t::kCity, L"KC");
    EXPECT_EQ(Stored(L"A").city, L"KC");
    EXPECT_EQ(Stored(L"B").city, L"KC");
    // B has no phone entry: it gets one; A keeps its second.
    EXPECT_EQ(Text(dialog, WptDialog_t::kPhone), L"111");
    Type(dialog, WptDialog_t::kPhone, L"333");
    ASSERT_EQ(Stored(L"A").phoneNumbers.size(), 2u);
    // Only the number of the first entry is replaced; its "home" label has to stay.
    EXPECT_EQ(Stored(L"A").phoneNumbers[0], vdb::ContactInfo_t(L"333", std::wstring(L"home")));
    EXPECT_EQ(Stored(L"A").phoneNumbers[1], vdb::ContactInfo_t(L"222"));
    ASSERT_EQ(Stored(L"B").phoneNumbers.size(), 1u);
    EXPECT_EQ(Stored(L"B").phoneNumbers[0].number, L"333");
    // Display modes 0 and 1: no selection; "Symbol & Name" stored for both
    // when the combo is left.
    auto* display = static_cast<wxChoice*>(dialog.FindWindow(WptDialog_t::kDisplay));
    EXPECT_EQ(display->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(display->GetCount(), 3u);
    // Selecting from code sends no event, so the choice is stored by leaving the field.
    display->SetStringSelection("Symbol & Name");
    EXPECT_TRUE(Leave(dialog, WptDialog_t::kDisplay));
    EXPECT_EQ(Stored(L"A").displayMode, 1);
    EXPECT_EQ(Stored(L"B").displayMode, 1);
    // Category 2 is A's alone: indeterminate, and one click takes it from
    // both; 5 is both's: checked, a click unchecks it.
    EXPECT_EQ(dialog.GetCategoryState(2), 3);
    EXPECT_EQ(dialog.GetCategoryState(5), 2);
    EXPECT_EQ(dialog.GetCategoryState(0), 1);
    // A goes from 36 to 32 with this click and to 0 with the next. B has no bit 2, so it stays at
    // 32 here and drops to 0 with the second click. The states 1, 2 and 3 stand for unchecked,
    // checked and mixed.
    dialog.OnCategoryClicked(2);
    EXPECT_EQ(dialog.GetCategoryState(2), 1);
    EXPECT_EQ(Stored(L"A").categories, 1u << 5);
    dialog.OnCategoryClicked(5);
    EXPECT_EQ(dialog.GetCategoryState(5), 1);
    EXPECT_EQ(Stored(L"A").categories, 0);
    EXPECT_EQ(Stored(L"B").categories, 0);
    // A symbol picked is stored for both at once.
    const int image = vdb::WaypointImages_t::ForCurrentThread().GetImageIndex(18);
    dialog.GetSymbolSelector().SetImageIndex({image, 0});
    EXPECT_TRUE(Leave(dialog, WptDialog_t::kSymbol));
    EXPECT_EQ(Stored(L"A").symbol, 18);
    EXPECT_EQ(Stored(L"B").symbol, 18);
    // The comments differ: untouched they survive OK.
    EXPECT_EQ(Text(dialog, WptDialog_t::kComment), L"<Various Comments>");
    dialog.OnOK();
  }
  EXPECT_EQ(Stored(L"A").comment, L"first\nline");
  EXPECT_EQ(Stored(L"B").comment, L"");
  Stop();
}

TEST_F(WaypointDialogTest, TheDetailsSettingIsKeptAndTabNeverReachesWhatTheCompactLayoutCuts) {
  Start();
  Add(L"A");
  // Replaces the fixture's setting before the dialog is made, so that it opens in the compact
  // layout.
  vd::Registry_t::Instance().MoreWptDetails().Set(false);
  int compact = 0;
  {
    WptDialog_t dialog(WptKey(L"A"), 0);
    Open(dialog);
    EXPECT_EQ(Text(dialog, WptDialog_t::kDetails), L"More Details");
    compact = dialog.GetClientSize().GetHeight();
    const int cut = dialog.FindWindow(WptDialog_t::kCompactBottom)->GetRect().GetBottom();
    for (wxWindow* child : dialog.FindWindow(WptDialog_t::kName)->GetParent()->GetChildren()) {
      // Controls below the cut that still count as shown must refuse keyboard focus, or Tab would
      // move to a place the user cannot see. Hidden ones cannot take the focus anyway and are
      // skipped.
      if (child->GetRect().GetTop() > cut && child->IsShown()) {
        EXPECT_FALSE(child->CanAcceptFocusFromKeyboard()) << child->GetId();
      }
    }
    // IsShown gives the control's own flag and does not ask whether its parents are visible, so it
    // works on a dialog that was never shown.
    EXPECT_FALSE(dialog.FindWindow(WptDialog_t::kComment)->IsShown());
    EXPECT_TRUE(dialog.FindWindow(WptDialog_t::kAltitude)->IsShown());
    dialog.OnToggleDetails();
    EXPECT_EQ(Text(dialog, WptDialog_t::kDetails), L"Fewer Details");
    EXPECT_GT(dialog.GetClientSize().GetHeight(), compact);
    EXPECT_TRUE(dialog.FindWindow(WptDialog_t::kComment)->IsShown());
    EXPECT_FALSE(dialog.FindWindow(WptDialog_t::kFullBottom)->IsShown());
    dialog.OnCancel();
  }
  // The layout is a setting and not an edit of the waypoint, so Cancel does not take the switch
  // back.
  EXPECT_TRUE(vd::Registry_t::Instance().MoreWptDetails().Get());
  // A later run reads the stored value.
  vd::Registry_t settings(win::GetSettingsKey());
  EXPECT_TRUE(settings.MoreWptDetails().Get());
  {
    WptDialog_t dialog(WptKey(L"A"), 0);
    Open(dialog);
    EXPECT_GT(dialog.GetClientSize().GetHeight(), compact);
    dialog.OnToggleDetails();
    EXPECT_EQ(dialog.GetClientSize().GetHeight(), compact);
    dialog.OnCancel();
  }
  EXPECT_FALSE(vd::Registry_t::Instance().MoreWptDetails().Get());
  Stop();
}

TEST_F(WaypointDialogTest, ThePackTemplateCarriesTheControls) {
  Start();
  Add(L"A");
  const auto folder = vdtest::MakeTempDir("waypoint-pack");
  // Writes a language pack as a zip file holding version details, strings and two dialog
  // templates. The pack has to be installed before the dialog is built.
  wintest::WriteZip(folder / "p.dll",
                    {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
                     {"strings.txt", vdapptest::ResourceFile("strings/en.txt")},
                     {"dialogs/4134.xrc", vdapptest::ResourceFile("dialogs/4134.xrc")},
                     {"dialogs/8708.xrc", vdapptest::ResourceFile("dialogs/8708.xrc")}});
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  {
    WptDialog_t dialog(WptKey(L"A"), 0);
    Open(dialog);
    // The controls sit on a window inside the dialog and not on the dialog itself. Finding them by
    // id and typing into them has to work all the same.
    EXPECT_NE(dialog.FindWindow(WptDialog_t::kName)->GetParent(), &dialog);
    EXPECT_EQ(Text(dialog, WptDialog_t::kName), L"A");
    Type(dialog, WptDialog_t::kCity, L"Olathe");
    EXPECT_EQ(Stored(L"A").city, L"Olathe");
    dialog.OnCancel();
  }
  // The resource module is shared by the whole program, so the pack is removed before other tests
  // build their dialogs.
  win::SetResourceModule(nullptr);
  Stop();
}

// ---- End to end ----

TEST_F(WaypointDialogTest, EndToEndEnterOnTheWaypointsPageThenNameTabAltitudeOkAndOneUndo) {
  // Set before Start, so the value is in place when the frame is built.
  vd::Registry_t::Instance().ActivePage().Set(1);
  vd::MainFrame_t& frame = Start();
  auto* page =
      dynamic_cast<vd::WaypointsPage_t*>(&frame.GetFormView().GetSheet().GetPage(vd::ListPage_t::kWaypoints));
  ASSERT_NE(page, nullptr);
  Add(L"Mill", vdb::Waypoint_t(geo::Position_t(1000, 2000, 3.0)));
  SettleFrame();
  vd::WaypointsListCtrl_t& list = page->GetList();
  ASSERT_EQ(list.GetItemCount(), 1);
  const std::wstring before = list.GetItemText(0, vd::kWaypointElevation);
  ASSERT_EQ(list.GetItemCount(), 1);
  vd::Selection_t::Instance().SelectWaypoint(WptKey(L"Mill"));
  SettleFrame();
  std::wstring title;
  // The events sent at the end of this test open a modal dialog and do not return until it closes.
  // The user's part is therefore queued beforehand and runs from inside the dialog's own event
  // loop.
  wxTheApp->CallAfter([&] {
    WptDialog_t* dialog = nullptr;
    PumpUntil([&] {
      for (wxWindow* window : wxTopLevelWindows) {
        if (auto* d = dynamic_cast<WptDialog_t*>(window); d != nullptr && d->IsModal()) dialog = d;
      }
      return dialog != nullptr;
    });
    // Without a dialog the title stays empty, and the comparison after the loop reports it.
    if (dialog == nullptr) return;
    // Brought to the front as a window manager would bring a new dialog.
    dialog->Raise();
    PumpUntil([&] { return dialog->IsActive(); });
    title = dialog->GetTitle().ToStdWstring();
    wxUIActionSimulator keys;
    auto* name = static_cast<wxTextCtrl*>(dialog->FindWindow(WptDialog_t::kName));
    name->SetFocus();
    PumpUntil([&] { return wxWindow::FindFocus() == name; });
    // Selecting the old text first lets the typed keys replace it; otherwise they would be added
    // to "Mill".
    name->SelectAll();
    keys.Text("Weir");
    PumpUntil([&] { return name->GetValue() == "Weir"; });
    // Tab moves the focus away as a user would, so the name is committed by the real loss of focus
    // and not by a call to ApplyField.
    keys.Char(WXK_TAB);
    PumpUntil([&] { return wxWindow::FindFocus() != name; });
    auto* altitude = static_cast<wxTextCtrl*>(dialog->FindWindow(WptDialog_t::kAltitude));
    altitude->SetFocus();
    PumpUntil([&] { return wxWindow::FindFocus() == altitude; });
    altitude->SelectAll();
    keys.Text("12");
    PumpUntil([&] { return altitude->GetValue() == "12"; });
    wxCommandEvent ok(wxEVT_BUTTON, WptDialog_t::kOk);
    dialog->ProcessWindowEvent(ok);
  });
  wxKeyEvent enter(wxEVT_KEY_DOWN);
  enter.m_keyCode = WXK_RETURN;
  enter.SetEventObject(&list);
  list.ProcessWindowEvent(enter);
  // A key event handed to the handlers does not make the list activate its row by itself, so the
  // activation is sent separately.
  wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, &list, list.GetItemAt(0));
  list.ProcessWindowEvent(activated);
  SettleFrame();
  EXPECT_EQ(title, L"Waypoint Properties");
  ASSERT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(list.GetItemText(0, vd::kWaypointName), L"Weir");
  const std::wstring elevation = list.GetItemText(0, vd::kWaypointElevation);
  // Only the number is looked for, since the list may write a unit after it.
  EXPECT_NE(elevation.find(L"12"), std::wstring::npos) << std::string(elevation.begin(), elevation.end());
  m_app->GetDocument().OnEditUndo();
  SettleFrame();
  ASSERT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(list.GetItemText(0, vd::kWaypointName), L"Mill");
  // Compared with the text read before the edit, which needs no knowledge of how the list writes
  // an elevation of 3.0.
  EXPECT_EQ(list.GetItemText(0, vd::kWaypointElevation), before);
  vd::Selection_t::Instance().Clear();
  Stop();
}

}  // namespace
