// The map window's edit and selection commands and its context menu: Delete
// with its questions and route repair, the track deletions, Remove
// Waypoint(s) from Route, Copy and Cut, Join selected tracks, Duplicate
// Route, Properties and the new items, the menu's contents by what lies
// under the pointer and what the tool does, and its commands.

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VD_CommandIds.h"
#include "frame/VD_MainFrame.h"
#include "VD_MapToolTest.h"
#include "tools/VD_Pointer.h"
#include "VD_Pump.h"
#include "VD_RecordedDialogs.h"
#include "tools/VD_Router.h"
#include "tools/VD_Ruler.h"
#include "frame/VD_SystemClipboard.h"
#include "tools/VD_TrackDivideTool.h"
#include "tools/VD_TrackDrawTool.h"
#include "afx/AFX_Clipboard.h"
#include "afx/AFX_GenericQueryDialog.h"
#include "err/ERR_Reporter.h"
#include "glo/GLO_Time.h"
#include "mapw/MAP_MapSelectionTool.h"
#include "mapw/MAP_MenuPresenter.h"
#include "mapw/MAP_SelectorWindow.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "vdb/records/VDB_Map.h"
#include "win/WIN_ClipData.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace {

using vdapptest::Rte;
using vdapptest::Trk;
using vdapptest::Wpt;

// Button ids of the query dialog. The question hook installed in SetUp returns them unchanged, so
// a test can queue them in m_answers.
constexpr int kAnswerYes = afx::GenericQueryDialog_t::kIdYes;
constexpr int kAnswerYesToAll = afx::GenericQueryDialog_t::kIdYesToAll;
constexpr int kAnswerNo = afx::GenericQueryDialog_t::kIdNo;
constexpr int kAnswerNoToAll = afx::GenericQueryDialog_t::kIdNoToAll;

// Texts of the message boxes shown so far. They live in a function-local static because
// RecordCommandBox is installed as a plain function pointer and cannot reach the fixture.
std::vector<std::wstring>& CommandBoxes() {
  static std::vector<std::wstring> boxes;
  return boxes;
}
// The answer is handed out by value and nothing here changes it, so a message box is answered No.
int CommandBoxAnswer() {
  static int answer = win::kIdNo;
  return answer;
}
// Keeps the text and ignores the owner window, the title and the flags.
int RecordCommandBox(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned) {
  CommandBoxes().push_back(text);
  return CommandBoxAnswer();
}

// Answers each menu as the test says and keeps its texts.
class CommandMenu_t : public map::MenuPresenterIntf_t {
 public:
  // The menu is kept before it is answered, so a dismissed menu can be inspected too. The result
  // is the chosen command, 0 for a dismissal, and 0 as well while no answer is set, since calling
  // an empty std::function would throw.
  int Track(const map::PopupMenu_t& menu, wxWindow&, const gdi::Point_t&) override {
    shown.push_back(menu);
    return answer ? answer(menu) : 0;
  }
  std::vector<map::PopupMenu_t> shown;
  std::function<int(const map::PopupMenu_t&)> answer;
};

// The item of that text, 0 when the menu has none.
int CommandItemOf(const map::PopupMenu_t& menu, const std::wstring& text) {
  // The first match wins. The 0 for a missing text is also what Track returns for a dismissal, so
  // a choice the menu lacks runs no command, and the test has to notice that from the unchanged
  // state.
  for (const map::PopupMenu_t::Item_t& item : menu.GetItems()) {
    if (!item.separator && item.text == text) return item.command;
  }
  return 0;
}

// The texts with "-" for a separator, up to (not including) the first
// text of the cut (the tail of web links and base items varies).
std::vector<std::wstring> MenuTexts(const map::PopupMenu_t& menu) {
  // The whole menu is returned, tail included, so the tests compare the leading entries, the last
  // one or the relative order instead of the complete list.
  std::vector<std::wstring> texts;
  for (const map::PopupMenu_t::Item_t& item : menu.GetItems()) texts.push_back(item.separator ? L"-" : item.text);
  return texts;
}

bool HasText(const std::vector<std::wstring>& texts, const std::wstring& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The texts from the first to the last given, each once, in order.
bool TextsInOrder(const std::vector<std::wstring>& texts, const std::vector<std::wstring>& wanted) {
  // Other texts may lie between the wanted ones: in {a, -, b, c} the list {a, c} is found in
  // order, while {c, a} fails because the search for a starts after c.
  auto at = texts.begin();
  for (const std::wstring& text : wanted) {
    at = std::find(at, texts.end(), text);
    if (at == texts.end()) return false;
    // Stepping past the hit makes a text that is wanted twice need two items in the menu.
    ++at;
  }
  return true;
}

// Expected menu texts come from the same string resources by id, so the tests do not repeat their
// wording.
std::wstring StringText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// Times on a whole-hour grid: HourTime(10) lies exactly 3600 seconds after HourTime(9). Only the
// distances between them matter to the tests.
glo::Time_t HourTime(int hour) { return glo::Time_t::FromSeconds(3600 * (400000 + hour)); }

// Fixture in which message boxes, the route waypoint question and the context menu are answered by
// the test, so a command runs through without waiting for a user. The first two hooks are not tied
// to one window and are set in SetUp; the menu presenter and the task threading are set on the
// window in Open.
class MapWindowCommands : public vdapptest::MapToolTest_t {
 protected:
  void SetUp() override {
    MapToolTest_t::SetUp();
    // The list is static and outlives each fixture object, so texts from an earlier test would
    // otherwise still be in it.
    CommandBoxes().clear();
    m_questions.clear();
    win::SetMessageBoxFunction(&RecordCommandBox);
    // The hook captures this fixture, which is why TearDown must take it out again before the
    // object is gone.
    vd::MapWindow_t::SetRouteWaypointQuestion([this](const std::wstring& question, const std::wstring& title) {
      // Question and title are joined so that one comparison checks both.
      m_questions.push_back(question + L" | " + title);
      // With no queued answer the reply is No: a question the test did not expect deletes nothing
      // and still shows up in m_questions.
      if (m_answers.empty()) return kAnswerNo;
      const int answer = m_answers.front();
      m_answers.erase(m_answers.begin());
      return answer;
    });
  }
  void TearDown() override {
    // Drops the lambda that holds the pointer to this fixture.
    vd::MapWindow_t::SetRouteWaypointQuestion({});
    // Also covers a test that set a lookup and ended early at a failed ASSERT.
    vd::MapWindow_t::SetRegionLookup({});
    win::SetMessageBoxFunction(nullptr);
    // Null when the test did not open a window through this member, or has already stopped the
    // frame and reset the pointer, as the end to end test does.
    if (m_window != nullptr) {
      m_window->SetMenuPresenter(nullptr);
      m_window->SetTaskThreading(nullptr);
    }
    MapToolTest_t::TearDown();
  }
  vd::MapWindow_t& Open() {
    m_window = &vdapptest::ShowTileTopoView(Start());
    m_window->SetTaskThreading(m_threading);
    m_menu = std::make_shared<CommandMenu_t>();
    m_window->SetMenuPresenter(m_menu);
    return *m_window;
  }
  vd::MapWindow_t& W() { return *m_window; }
  // The command goes in from the map window, by the window id that ToWindowId gives for the
  // command number.
  void Run(unsigned command) { vdapptest::SendCommandFrom(W(), vd::ToWindowId(command)); }
  // The state is asked of the main frame, not of the map window, so the text and the enabled flag
  // are those the frame's command handling ends up with.
  vdapptest::CommandState_t State(unsigned command) {
    return vdapptest::AskCommandState(vd::GetMainFrame(), vd::ToWindowId(command));
  }
  static void Undo() { vd::Document_t::GetDocument().OnEditUndo(); }
  static bool HasWaypoint(const std::wstring& name) { return Db().HasWaypoint(Wpt(name)); }
  static bool HasRoute(const std::wstring& name) { return Db().HasRoute(Rte(name)); }
  // Waypoints named by their letters along the row y, 60 pixels apart.
  void Row(const std::wstring& letters, float y) {
    // Row(L"ABC", 200) puts A at x 150, B at 210 and C at 270. The shared y lets a test hit a
    // straight leg at the middle of two neighbours.
    float x = 150;
    for (wchar_t c : letters) {
      Put(W(), std::wstring(1, c), x, y);
      x += 60;
    }
  }
  // Adds to the selection and clears nothing, so a test that wants just these waypoints calls
  // Selected().Clear() first.
  static void Select(std::initializer_list<std::wstring> waypoints) {
    for (const std::wstring& name : waypoints) Selected().SelectWaypoint(Wpt(name));
  }
  // Points are 30 pixels and one minute apart: a start of HourTime(9) with three points gives a
  // track lasting from 9:00 to 9:02 on the HourTime scale. Without a start the points have no
  // times.
  void TimedTrack(const std::wstring& name, float y, const glo::Optional_t<glo::Time_t>& start, int points = 3) {
    vdb::Track_t track;
    for (int i = 0; i < points; ++i) {
      glo::Optional_t<glo::Time_t> time;
      if (start.IsSet()) time = glo::Time_t::FromSeconds(start.Get().GetSeconds() + 60 * i);
      track.AppendTrackpoint(vdb::Trackpoint_t(Where(W(), 150.0f + 30.0f * i, y), time));
    }
    Db().InsertTrack(Trk(name), track);
    // Ends the setup's own transaction, so that the undo steps counted later belong to the command
    // under test.
    Db().EndTransaction();
  }
  // Only builds the menu, without the presenter and without running a command. It serves the
  // checks of the contents, while RightClick takes the full path.
  map::PopupMenu_t MenuAt(const gdi::Point_t& at) {
    map::PopupMenu_t menu;
    W().BuildContextMenu(menu, at);
    return menu;
  }
  // A right click at the point with the menu answered by the text (none:
  // dismissed), through the window's own right release.
  void RightClick(const gdi::Point_t& at, const std::wstring& choice = {}) {
    // The text is captured by value because the answer stays in the menu presenter after this call
    // has returned. A choice the menu does not contain gives 0, the same as a dismissal.
    m_menu->answer = [choice](const map::PopupMenu_t& menu) { return choice.empty() ? 0 : CommandItemOf(menu, choice); };
    W().OnRButtonUp(0, at);
  }

  // Not owned. The helpers use it unchecked, TearDown only after a null test.
  vd::MapWindow_t* m_window = nullptr;
  // Shared with the window, so the test can read the shown menus while the window uses the
  // presenter.
  std::shared_ptr<CommandMenu_t> m_menu;
  std::vector<std::wstring> m_questions;
  // A queue: the question hook takes the answers from the front, one for each question.
  std::vector<int> m_answers;
};

// ---- Delete ----

TEST_F(MapWindowCommands, DeleteAsksOnlyForRouteWaypointsAndJoinsTheirRoutesAcrossTheGaps) {
  Open();
  Row(L"ABC", 200);
  Row(L"DEF", 300);
  Row(L"X", 400);
  Link(L"R1", {L"A", L"B", L"C"});
  Link(L"R2", {L"D", L"E", L"F"});

  // In no route: no question.
  Select({L"X"});
  Run(vd::cmd::kEditDelete);
  EXPECT_TRUE(m_questions.empty());
  EXPECT_FALSE(HasWaypoint(L"X"));

  // Yes to All at the first of two: one question, both go, the routes are
  // joined across the gaps by one calculation each.
  Select({L"B", L"E"});
  // One queued answer is enough. If E were asked about as well, the empty queue would answer No, E
  // would stay and the count of questions would be two.
  m_answers = {kAnswerYesToAll};
  // Linking the routes in the setup may have used the threading already, so the counter starts
  // again here.
  m_threading->runs = 0;
  Run(vd::cmd::kEditDelete);
  ASSERT_EQ(m_questions.size(), 1u);
  EXPECT_EQ(m_questions[0], L"B is a route waypoint, delete anyway? | Delete Route Waypoint?");
  EXPECT_FALSE(HasWaypoint(L"B"));
  EXPECT_FALSE(HasWaypoint(L"E"));
  EXPECT_EQ(Vias(L"R1"), (std::vector<std::wstring>{L"A", L"C"}));
  EXPECT_EQ(Vias(L"R2"), (std::vector<std::wstring>{L"D", L"F"}));
  // One gap in each route, A to C and D to F, makes two runs.
  EXPECT_EQ(m_threading->runs, 2);
  const vdb::Route_t& r1 = Db().GetRoutes().find(Rte(L"R1"))->second;
  // A and C leave a single leg, and the path kept at the route's first point is of the direct kind
  // after the repair.
  EXPECT_EQ(r1.points.front().path.type, vdb::Path_t::kDirect);
}

TEST_F(MapWindowCommands, NoToAllKeepsThatWaypointAndEveryLaterOneEvenOutsideRoutes) {
  Open();
  Row(L"ABC", 200);
  Row(L"Z", 300);
  Link(L"R", {L"A", L"B", L"C"});
  Select({L"A", L"B", L"Z"});
  // A is deleted by the Yes, and B takes the No to All. Z belongs to no route and would normally
  // go without a question, but it comes after B and is kept too.
  m_answers = {kAnswerYes, kAnswerNoToAll};
  Run(vd::cmd::kEditDelete);
  EXPECT_EQ(m_questions.size(), 2u);
  EXPECT_FALSE(HasWaypoint(L"A"));
  EXPECT_TRUE(HasWaypoint(L"B"));
  EXPECT_TRUE(HasWaypoint(L"Z"));
  EXPECT_EQ(Vias(L"R"), (std::vector<std::wstring>{L"B", L"C"}));

  // No keeps one, and the next is asked.
  Selected().Clear();
  Select({L"B", L"C"});
  m_questions.clear();
  m_answers = {kAnswerNo, kAnswerYes};
  Run(vd::cmd::kEditDelete);
  EXPECT_EQ(m_questions.size(), 2u);
  EXPECT_TRUE(HasWaypoint(L"B"));
  EXPECT_FALSE(HasWaypoint(L"C"));
  // Losing C leaves B alone, and a route with one via point is kept.
  EXPECT_EQ(Vias(L"R"), (std::vector<std::wstring>{L"B"}));
}

TEST_F(MapWindowCommands, RoutesGoWithTheirWaypointsUnaskedAndARouteLeftWithoutViaPointsGoesToo) {
  Open();
  Row(L"AB", 200);
  Row(L"PQ", 300);
  Row(L"STU", 400);
  Link(L"Own", {L"A", L"B"});
  Link(L"Pair", {L"P", L"Q"});
  Link(L"Three", {L"S", L"T", L"U"});

  // The route is erased first: its waypoints belong to no route then.
  Selected().SelectRoute(Rte(L"Own"));
  Select({L"A", L"B"});
  Run(vd::cmd::kEditDelete);
  EXPECT_TRUE(m_questions.empty());
  EXPECT_FALSE(HasRoute(L"Own"));
  EXPECT_FALSE(HasWaypoint(L"A"));
  EXPECT_FALSE(HasWaypoint(L"B"));

  // Every via point: the route goes; all but one: a one-point route stays.
  Select({L"P", L"Q", L"T", L"U"});
  // One answer covers all four waypoints. Pair loses both of its via points, Three loses T and U
  // and keeps S.
  m_answers = {kAnswerYesToAll};
  Run(vd::cmd::kEditDelete);
  EXPECT_EQ(m_questions.size(), 1u);
  EXPECT_FALSE(HasRoute(L"Pair"));
  ASSERT_TRUE(HasRoute(L"Three"));
  EXPECT_EQ(Vias(L"Three"), (std::vector<std::wstring>{L"S"}));
  // The stored points are counted besides the via points, so that anything left over from the two
  // removed legs would show.
  EXPECT_EQ(Db().GetRoutes().find(Rte(L"Three"))->second.points.size(), 1u);
}

TEST_F(MapWindowCommands, ACancelledRepairLeavesTheDocumentAsItWasAndADeleteIsOneUndoStep) {
  Open();
  Row(L"ABC", 200);
  Row(L"DE", 300);
  Link(L"R", {L"A", L"B", L"C"});
  Link(L"Other", {L"D", L"E"});
  Trail(W(), L"T", 450, 150, 400);
  // Taken after the setup, so both attempts are measured against the same number of undo steps.
  const std::size_t steps = UndoSteps();

  Selected().SelectRoute(Rte(L"Other"));
  Selected().SelectTrack(Trk(L"T"));
  // The selection mixes a route, a track and a waypoint whose loss forces a repair of R from A to
  // C. The repair is what gives the command something to cancel.
  Select({L"B"});
  m_answers = {kAnswerYes};
  m_threading->runs = 0;
  // cancelAt is the index of the run to cancel: 0 stops the first run after the counter was reset,
  // and -1 lets them all finish.
  m_threading->cancelAt = 0;
  Run(vd::cmd::kEditDelete);
  // Without this reset the second attempt below could be cancelled in the same way.
  m_threading->cancelAt = -1;
  // The route erased before the cancel is back, and nothing else went.
  EXPECT_TRUE(HasRoute(L"Other"));
  EXPECT_TRUE(HasWaypoint(L"B"));
  EXPECT_TRUE(Db().HasTrack(Trk(L"T")));
  EXPECT_EQ(Vias(L"R"), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  // A cancelled delete must not leave an empty undo step behind.
  EXPECT_EQ(UndoSteps(), steps);

  Selected().SelectRoute(Rte(L"Other"));
  Selected().SelectTrack(Trk(L"T"));
  Select({L"B"});
  m_answers = {kAnswerYes};
  Run(vd::cmd::kEditDelete);
  EXPECT_FALSE(HasRoute(L"Other"));
  EXPECT_FALSE(HasWaypoint(L"B"));
  EXPECT_FALSE(Db().HasTrack(Trk(L"T")));
  // Route, waypoint, track and the repair of R together form one step, which the single Undo below
  // takes back.
  EXPECT_EQ(UndoSteps(), steps + 1);
  Undo();
  EXPECT_TRUE(HasRoute(L"Other"));
  EXPECT_TRUE(HasWaypoint(L"B"));
  EXPECT_TRUE(Db().HasTrack(Trk(L"T")));
  EXPECT_EQ(Vias(L"R"), (std::vector<std::wstring>{L"A", L"B", L"C"}));
}

TEST_F(MapWindowCommands, SelectedTrackPointsGoAloneAndTheRecordedTrackIsAskedFor) {
  Open();
  TimedTrack(L"Active", 200, HourTime(1), 6);
  TimedTrack(L"Other", 300, HourTime(3));
  // Points 1 and 2 of the active track are selected.
  Selected().SelectTrack(Trk(L"Active"));
  ASSERT_TRUE(Selected().IsActiveTrackSet());
  // The range iterators must come from the track held by the active track data, because that is
  // where the selected points are kept, not from the track in the database.
  const vdb::Track_t& copy = Selected().GetActiveTrackData().GetTrack();
  Selected().SetSelectedTrackpointsBegin(copy.IteratorAt(1));
  // The end is included: iterators at 1 and 2 select two points, so deleting them takes the track
  // from six points to four.
  Selected().SetSelectedTrackpointsEnd(copy.IteratorAt(2));
  // Adds Other while Active keeps its point range. Other is selected as well but survives, because
  // a delete with selected track points removes those points alone.
  Selected().SelectTrackWithoutSync(Trk(L"Other"));
  Run(vd::cmd::kEditDelete);
  EXPECT_EQ(Db().GetTracks().find(Trk(L"Active"))->second.GetPointCount(), 4u);
  EXPECT_TRUE(Db().HasTrack(Trk(L"Other")));

  // All of its points: the track goes.
  Selected().Clear();
  Selected().SelectTrack(Trk(L"Active"));
  const vdb::Track_t& four = Selected().GetActiveTrackData().GetTrack();
  Selected().SetSelectedTrackpointsBegin(four.BeginPoints());
  // As the end is included, index 3 closes the range over all four points; BeginPoints to
  // IteratorAt(3) is the whole track.
  Selected().SetSelectedTrackpointsEnd(four.IteratorAt(3));
  Run(vd::cmd::kEditDelete);
  EXPECT_FALSE(Db().HasTrack(Trk(L"Active")));

  // The recording track: No keeps it, the rest goes.
  TimedTrack(L"Rec", 400, HourTime(5));
  // Marks the track as being recorded in the database, which is different from the active track of
  // the selection used above.
  Db().SetActiveTrack(Trk(L"Rec"));
  Row(L"W", 500);
  Selected().Clear();
  Selected().SelectTrack(Trk(L"Rec"));
  Selected().SelectTrack(Trk(L"Other"));
  Select({L"W"});
  // The message box is answered No by CommandBoxAnswer. That spares the recorded track alone and
  // does not stop the delete of the rest.
  Run(vd::cmd::kEditDelete);
  EXPECT_EQ(CommandBoxes(), (std::vector<std::wstring>{L"Are you sure you want to delete the track currently being recorded?"}));
  EXPECT_TRUE(Db().HasTrack(Trk(L"Rec")));
  EXPECT_FALSE(Db().HasTrack(Trk(L"Other")));
  EXPECT_FALSE(HasWaypoint(L"W"));
  // Takes the recording mark off again so that it does not outlast the test.
  Db().SetActiveTrack({});
}

// ---- Remove Waypoint(s) from Route ----

TEST_F(MapWindowCommands, RemoveFromRouteNeedsOneRouteForEachWaypointAndTakesEveryVisit) {
  Open();
  Row(L"ABCD", 200);
  Link(L"R1", {L"A", L"B", L"C"});
  // D is visited twice here, and both B and C are shared with R1. Shared waypoints are what make
  // the choice of the route matter.
  Link(L"R2", {L"D", L"B", L"D", L"C"});
  const unsigned remove = 9201;

  // B in two routes, neither selected: disabled.
  Select({L"B"});
  // B could be taken from R1 or from R2, and with no route selected nothing decides between them.
  EXPECT_FALSE(State(remove).enabled);
  EXPECT_FALSE(W().GetRemoveFromRouteText(true).IsSet());
  // One of them selected: that one loses it.
  Selected().SelectRoute(Rte(L"R1"));
  EXPECT_TRUE(State(remove).enabled);
  EXPECT_EQ(State(remove).text, L"Remo&ve Waypoint from Route\tCtrl+Del");
  EXPECT_EQ(W().GetRemoveFromRouteText(false).Get(), L"Remove Waypoint from Route");
  Run(remove);
  EXPECT_EQ(Vias(L"R1"), (std::vector<std::wstring>{L"A", L"C"}));
  EXPECT_EQ(Vias(L"R2"), (std::vector<std::wstring>{L"D", L"B", L"D", L"C"}));
  EXPECT_TRUE(HasWaypoint(L"B"));

  // Two waypoints: the plural; a route visiting D twice loses both visits.
  Selected().Clear();
  Select({L"D", L"C"});
  // D is in R2 alone, but C is in both routes, so the pair still needs the selected route.
  Selected().SelectRoute(Rte(L"R2"));
  EXPECT_EQ(State(remove).text, L"Remo&ve Waypoints from Route\tCtrl+Del");
  EXPECT_EQ(W().GetRemoveFromRouteText(false).Get(), L"Remove Waypoints from Route");
  Run(remove);
  // From D, B, D, C both visits of D and the one of C go, which leaves B.
  EXPECT_EQ(Vias(L"R2"), (std::vector<std::wstring>{L"B"}));
  EXPECT_EQ(Vias(L"R1"), (std::vector<std::wstring>{L"A", L"C"}));
  EXPECT_TRUE(HasWaypoint(L"D"));
  EXPECT_TRUE(HasWaypoint(L"C"));

  // No selected waypoint: nothing to offer.
  Selected().Clear();
  EXPECT_FALSE(State(remove).enabled);
}

// ---- Clipboard ----

TEST_F(MapWindowCommands, CopyNeedsASelectionCutAsksAsDeleteAndATracksSelectedPointsMakeTheTrackClip) {
  Open();
  {
    // The block limits the clipboard object to this write, so that CopySelection can open the
    // clipboard for itself. The text is a marker that a refused copy must leave in place.
    vd::SystemClipboard_t clipboard(vd::SystemClipboard_t::Mode_t::kWrite);
    clipboard.SetData(afx::kCfUnicodeText, win::OWClipText_t(L"kept").TakeBlock());
  }
  EXPECT_FALSE(W().CopySelection());
  EXPECT_FALSE(State(vd::cmd::kEditCopy).enabled);
  EXPECT_FALSE(State(vd::cmd::kEditCut).enabled);
  {
    vd::SystemClipboard_t clipboard(vd::SystemClipboard_t::Mode_t::kRead);
    EXPECT_FALSE(vdb::ClipboardHasDatabase(clipboard));
    // The marker is still there: with nothing selected the copy gave up before it emptied the
    // clipboard.
    EXPECT_TRUE(clipboard.IsFormatAvailable(afx::kCfUnicodeText));
  }

  // Cut copies, then deletes with the question.
  Row(L"AB", 200);
  Link(L"R", {L"A", L"B"});
  Select({L"A"});
  // A is a route waypoint, so the delete half of Cut puts the same question as Delete and needs an
  // answer.
  m_answers = {kAnswerYes};
  Run(vd::cmd::kEditCut);
  EXPECT_EQ(m_questions.size(), 1u);
  EXPECT_FALSE(HasWaypoint(L"A"));
  {
    vd::SystemClipboard_t clipboard(vd::SystemClipboard_t::Mode_t::kRead);
    vdb::Database_t pasted(vdb::Name_t(L""), 32);
    ASSERT_TRUE(vdb::PasteDatabase(clipboard, pasted));
    EXPECT_TRUE(pasted.HasWaypoint(Wpt(L"A")));
  }

  // One track with three selected points.
  TimedTrack(L"T", 300, HourTime(2), 6);
  Selected().Clear();
  Selected().SelectTrack(Trk(L"T"));
  const vdb::Track_t& copy = Selected().GetActiveTrackData().GetTrack();
  Selected().SetSelectedTrackpointsBegin(copy.IteratorAt(1));
  // Points 1 to 3 with the end included, three of the six.
  Selected().SetSelectedTrackpointsEnd(copy.IteratorAt(3));
  ASSERT_TRUE(W().CopySelection());
  vd::SystemClipboard_t clipboard(vd::SystemClipboard_t::Mode_t::kRead);
  vdb::Database_t pasted(vdb::Name_t(L""), 32);
  ASSERT_TRUE(vdb::PasteDatabase(clipboard, pasted));
  ASSERT_TRUE(pasted.HasTrack(Trk(L"T")));
  // The database clip carries the whole track with its six points. The selected ones travel in a
  // separate track clip, read below with PasteTrack.
  EXPECT_EQ(pasted.GetTracks().find(Trk(L"T"))->second.GetPointCount(), 6u);
  vdb::Track_t points;
  ASSERT_TRUE(vdb::PasteTrack(clipboard, points));
  ASSERT_EQ(points.GetPointCount(), 3u);
  // The first point of the track clip is point 1 of the track, so the clip holds the chosen range
  // and not simply the first three points.
  EXPECT_EQ(points.BeginPoints()->position, copy.IteratorAt(1)->position);
}

// ---- Join, Duplicate ----

TEST_F(MapWindowCommands, JoinTakesTheUntimedTrackAsTargetThenTheEarlierAndIsOneUndoStep) {
  Open();
  // Ten runs from 10:00 to 10:01 and Nine from 9:00 to 9:02, so their spans do not touch. Ten is
  // made and selected first, which shows that the join goes by time and not by that order.
  TimedTrack(L"Ten", 200, HourTime(10), 2);
  TimedTrack(L"Nine", 300, HourTime(9), 3);
  TimedTrack(L"Untimed", 400, {}, 4);
  const unsigned join = 32909;
  Selected().SelectTrackWithoutSync(Trk(L"Ten"));
  Selected().SelectTrackWithoutSync(Trk(L"Nine"));
  // Recorded one after the other: enabled.
  EXPECT_TRUE(State(join).enabled);
  Selected().SelectTrackWithoutSync(Trk(L"Untimed"));
  // One without times disables it.
  EXPECT_FALSE(State(join).enabled);
  const std::size_t steps = UndoSteps();
  // Copies, not references: the join erases both tracks, and their first positions are still
  // needed for the comparison.
  const vdb::Track_t nine = Db().GetTracks().find(Trk(L"Nine"))->second;
  const vdb::Track_t ten = Db().GetTracks().find(Trk(L"Ten"))->second;
  // The handler is called directly because the command is disabled for this selection.
  W().OnJoinSelectedTracks();
  ASSERT_TRUE(Db().HasTrack(Trk(L"Untimed")));
  EXPECT_FALSE(Db().HasTrack(Trk(L"Nine")));
  EXPECT_FALSE(Db().HasTrack(Trk(L"Ten")));
  const vdb::Track_t& joined = Db().GetTracks().find(Trk(L"Untimed"))->second;
  // 4 + 3 + 2 points: the untimed track keeps indexes 0 to 3, Nine follows at 4 to 6 and Ten at 7
  // and 8.
  ASSERT_EQ(joined.GetPointCount(), 9u);
  EXPECT_EQ(joined.IteratorAt(4)->position, nine.BeginPoints()->position);
  EXPECT_EQ(joined.IteratorAt(7)->position, ten.BeginPoints()->position);
  EXPECT_EQ(UndoSteps(), steps + 1);
  Undo();
  EXPECT_EQ(Db().GetTracks().size(), 3u);
  EXPECT_EQ(Db().GetTracks().find(Trk(L"Untimed"))->second.GetPointCount(), 4u);

  // Overlapping spans, and one track alone, disable it.
  TimedTrack(L"Overlap", 500, glo::Time_t::FromSeconds(HourTime(9).GetSeconds() + 60));
  Selected().Clear();
  Selected().SelectTrackWithoutSync(Trk(L"Nine"));
  Selected().SelectTrackWithoutSync(Trk(L"Overlap"));
  EXPECT_FALSE(State(join).enabled);
  Selected().Clear();
  Selected().SelectTrack(Trk(L"Nine"));
  EXPECT_FALSE(State(join).enabled);
}

TEST_F(MapWindowCommands, DuplicateRouteWantsOneRouteAndNewRouteFromTheSelectionOneWaypoint) {
  Open();
  Row(L"AB", 200);
  Link(L"R", {L"A", L"B"});
  Link(L"S", {L"B", L"A"});
  // 9204 is Duplicate Route and 2624 New Route using Selected Waypoint(s). Neither has anything to
  // work on while nothing is selected.
  EXPECT_FALSE(State(9204).enabled);
  EXPECT_FALSE(State(2624).enabled);
  Selected().SelectRoute(Rte(L"R"));
  EXPECT_TRUE(State(9204).enabled);
  // The second route joins the first in the selection, and with two of them the command is
  // disabled.
  Selected().SelectRoute(Rte(L"S"));
  EXPECT_FALSE(State(9204).enabled);
  Selected().Clear();
  Selected().SelectRoute(Rte(L"R"));
  const std::size_t routes = Db().GetRoutes().size();
  const std::size_t steps = UndoSteps();
  Run(9204);
  EXPECT_EQ(Db().GetRoutes().size(), routes + 1);
  EXPECT_EQ(UndoSteps(), steps + 1);
  Select({L"A"});
  EXPECT_TRUE(State(2624).enabled);
  Run(2624);
  // New Route ignores the selected waypoint and starts empty, unlike the command run just before
  // it.
  Run(9203);
  EXPECT_EQ(m_calls, (std::vector<std::wstring>{L"route '' with selected", L"route '' empty"}));
}

// ---- Properties and the new items ----

TEST_F(MapWindowCommands, PropertiesByTheSelection) {
  Open();
  Row(L"ABC", 200);
  // Built with its full identity instead of through Wpt, which is how this test gets a map point
  // to set against the user waypoints.
  const vdb::WaypointId_t mapPoint(vdb::Name_t(L"Harbour"), 1, L"", 0, 0, {}, 0, 0);
  Db().InsertWaypoint(mapPoint, vdb::Waypoint_t(Where(W(), 400, 300)));
  Link(L"R", {L"A", L"B"});
  Trail(W(), L"T", 400, 150, 400);
  // One row for each selection: how it is made, the state the command must then show, and the
  // dialog call it must lead to.
  struct Case_t {
    const char* what;
    std::function<void()> select;
    bool enabled;
    std::wstring text;
    std::wstring call;  // empty: none
  };
  const Case_t cases[] = {
      {"one user waypoint", [] { Select({L"A"}); }, true, L"Waypoint(s) Properties...", L"waypoint A 0"},
      {"one map point", [&] { Selected().SelectWaypoint(mapPoint); }, true, L"Waypoint Pr&operties...",
       L"map point Harbour 0"},
      {"three user waypoints", [] { Select({L"A", L"B", L"C"}); }, true, L"Waypoint(s) Properties...",
       L"waypoints A B C"},
      {"two user waypoints and a map point",
       [&] {
         // User waypoints and a map point have no properties in common here, so the mixture gets
         // the general text and is disabled.
         Select({L"A", L"B"});
         Selected().SelectWaypoint(mapPoint);
       },
       false, L"Pr&operties...", L""},
      {"a route and a track",
       [] {
         Selected().SelectRoute(Rte(L"R"));
         Selected().SelectTrack(Trk(L"T"));
       },
       false, L"Pr&operties...", L""},
      {"one route", [] { Selected().SelectRoute(Rte(L"R")); }, true, L"Route Pr&operties...", L"route 'R' empty"},
      {"one map", [] { Selected().SelectMap(vdb::Map_t(2, L"Tile 2", vdapptest::kTileTopoProduct, L"", L"")); }, true,
       L"Map Pr&operties...", L"map Tile 2"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    Selected().Clear();
    m_calls.clear();
    c.select();
    const vdapptest::CommandState_t state = State(vd::cmd::kEditProperties);
    EXPECT_EQ(state.enabled, c.enabled);
    EXPECT_EQ(state.text, c.text);
    // A disabled command is not sent, and for those rows the recorded calls must stay empty.
    if (c.enabled) Run(vd::cmd::kEditProperties);
    EXPECT_EQ(m_calls, c.call.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.call});
  }
  EXPECT_TRUE(CommandBoxes().empty());

  // From the context menu on a track, its point nearest the click comes
  // selected.
  Selected().Clear();
  m_calls.clear();
  const vdb::Track_t& track = Db().GetTracks().find(Trk(L"T"))->second;
  const gdi::Point_t onPoint = W().GetProjector().MapToScreen(track.IteratorAt(4)->position);
  Selected().SelectTrack(Trk(L"T"));
  W().SetTool(&W().GetSelectionTool());
  // The click lies one pixel beside the point, so the right one is found by distance and not by an
  // exact hit.
  RightClick({onPoint.x + 1, onPoint.y}, L"Track Pr&operties...");
  EXPECT_EQ(m_calls, (std::vector<std::wstring>{L"track T"}));
  ASSERT_TRUE(Selected().IsActiveTrackSet());
  // The range begin is an index here, and it names the point whose position was clicked.
  EXPECT_EQ(Selected().GetActiveTrackData().GetRangeBegin(), 4u);
}

TEST_F(MapWindowCommands, NewWaypointAtTheCentreAndNewTrackCancelledResetsTheActiveTrack) {
  Open();
  Run(32810);
  ASSERT_EQ(m_calls.size(), 1u);
  EXPECT_EQ(m_calls[0], L"new waypoint at " + std::to_wstring(W().GetCenter().GetLatitude()));
  // The dialog's call alone would not prove an insert, so the database is checked for exactly one
  // waypoint, at the centre.
  ASSERT_EQ(Db().GetWaypoints().size(), 1u);
  EXPECT_EQ(Db().GetWaypoints().begin()->second.position, W().GetCenter());

  m_calls.clear();
  // Remembered to show that a cancelled New Track does not switch tools.
  map::Tool_t* tool = W().GetTool();
  Run(32867);
  EXPECT_EQ(m_calls, (std::vector<std::wstring>{L"track Track new"}));
  // The dialog ran and was not confirmed, so the new track must not remain as the active one.
  EXPECT_FALSE(Selected().IsActiveTrackSet());
  EXPECT_EQ(W().GetTool(), tool);

  // OK keeps the new track active for drawing, with the draw tool ready
  // to start it.
  m_dialogs->trackOk = true;
  Run(32867);
  ASSERT_TRUE(Selected().IsActiveTrackSet());
  EXPECT_EQ(Selected().GetActiveTrackData().GetKey(), Trk(L"Track"));
  EXPECT_EQ(W().GetTool(), &W().GetTrackDrawTool());
  // The tool is waiting in its new-track state; no point has been placed yet.
  EXPECT_EQ(W().GetTrackDrawTool().GetState(), vd::TrackDrawTool_t::kNewTrack);
  m_dialogs->trackOk = false;
}

TEST_F(MapWindowCommands, TheEditMenuOffersTheWindowsCommands) {
  Open();
  wxMenuBar* bar = vd::GetMainFrame().GetMenuBar();
  const std::vector<std::pair<unsigned, std::wstring>> items = {
      {9201, L"Remo&ve Waypoint(s) from Route\tCtrl+Del"},
      {32810, L"New &Waypoint...\tCtrl+W"},
      {9203, L"New &Route...\tCtrl+R"},
      {32867, L"New &Track...\tCtrl+Shift+T"},
      {32909, L"&Join selected tracks\tCtrl+J"},
      {2624, L"New Route using &Selected Waypoint(s)...\tCtrl+Shift+R"},
      {9204, L"Dup&licate Route"}};
  for (const auto& [command, text] : items) {
    SCOPED_TRACE(command);
    wxMenuItem* item = bar->FindItem(vd::ToWindowId(command));
    // An ASSERT, since the label is read through this pointer on the next line.
    ASSERT_NE(item, nullptr);
    // GetItemLabel returns the label with its mnemonic and accelerator, so a lost shortcut fails
    // here as well.
    EXPECT_EQ(item->GetItemLabel().ToStdWstring(), text);
  }
  Row(L"A", 200);
  Select({L"A"});
  // The text follows the selection: one selected waypoint turns the command into Delete Waypoint.
  EXPECT_EQ(State(vd::cmd::kEditDelete).text, L"&Delete Waypoint\tDel");
}

// ---- The context menu ----

TEST_F(MapWindowCommands, TheMenuInModeZeroFollowsWhatLiesUnderThePointer) {
  Open();
  // With this tool idle, what is under the pointer decides the first items.
  W().SetTool(&W().GetSelectionTool());
  Row(L"ABC", 200);
  const vdb::WaypointId_t mapPoint(vdb::Name_t(L"Harbour"), 1, L"", 0, 0, {}, 0, 0);
  Db().InsertWaypoint(mapPoint, vdb::Waypoint_t(Where(W(), 500, 400)));
  Db().EndTransaction();
  Link(L"R", {L"A", L"B", L"C"});
  Row(L"DEF", 300);
  // E is visited twice without being an end, so it fits neither Extend Route nor Replace.
  Link(L"Twice", {L"D", L"E", L"F", L"E", L"D"});
  const std::wstring move = StringText(9086), newWaypoint = StringText(9090), insert = StringText(9087), extend = StringText(9089),
                     replace = StringText(9088), duplicate = StringText(8955), invert = StringText(8961), recalculate = StringText(8962);

  // One selected user waypoint: Move Waypoint, then the group.
  Select({L"A"});
  std::vector<std::wstring> texts = MenuTexts(MenuAt(OnScreen(W(), L"A")));
  // Guards the three fixed indexes read below.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], move);
  EXPECT_EQ(texts[1], L"-");
  EXPECT_EQ(texts[2], newWaypoint);
  EXPECT_TRUE(TextsInOrder(texts, {newWaypoint, StringText(9091), StringText(9092)}));
  EXPECT_TRUE(TextsInOrder(texts, {L"Cut", L"Copy", L"Delete Waypoint"}));

  // A selected map point: the group only.
  Selected().Clear();
  Selected().SelectWaypoint(mapPoint);
  texts = MenuTexts(MenuAt(OnScreen(W(), L"Harbour")));
  EXPECT_EQ(texts[0], newWaypoint);
  EXPECT_FALSE(HasText(texts, move));

  // A selected route away from its waypoints: Insert Route Section and the
  // route items, no group.
  Selected().Clear();
  Selected().SelectRoute(Rte(L"R"));
  const gdi::Point_t a = OnScreen(W(), L"A"), b = OnScreen(W(), L"B");
  // Halfway between A and B, at about x 180: on the leg but 30 pixels from either waypoint.
  texts = MenuTexts(MenuAt({(a.x + b.x) / 2, a.y}));
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ((std::vector<std::wstring>(texts.begin(), texts.begin() + 4)),
            (std::vector<std::wstring>{insert, duplicate, invert, recalculate}));
  EXPECT_FALSE(HasText(texts, newWaypoint));
  // Its first or last via point: Extend Route; a middle one: Replace.
  EXPECT_EQ(MenuTexts(MenuAt(a))[0], extend);
  EXPECT_EQ(MenuTexts(MenuAt(OnScreen(W(), L"C")))[0], extend);
  EXPECT_EQ(MenuTexts(MenuAt(b))[0], replace);
  // A via point visited twice: the group.
  Selected().Clear();
  Selected().SelectRoute(Rte(L"Twice"));
  const gdi::Point_t e = OnScreen(W(), L"E");
  texts = MenuTexts(MenuAt(e));
  EXPECT_EQ(texts[0], newWaypoint);
  EXPECT_TRUE(TextsInOrder(texts, {duplicate, invert, recalculate}));

  // Only a map selected and an empty clipboard: no Cut, Copy or Delete.
  {
    // Puts plain text on the clipboard in place of any map data that an earlier test may have
    // copied.
    vd::SystemClipboard_t clipboard(vd::SystemClipboard_t::Mode_t::kWrite);
    clipboard.SetData(afx::kCfUnicodeText, win::OWClipText_t(L"text").TakeBlock());
  }
  Selected().Clear();
  Selected().SelectMap(vdb::Map_t(2, L"Tile 2", vdapptest::kTileTopoProduct, L"Tile Topo", L"Tile 2"));
  texts = MenuTexts(MenuAt({700, 500}));
  EXPECT_FALSE(HasText(texts, L"Cut"));
  EXPECT_FALSE(HasText(texts, L"Delete Map"));
}

TEST_F(MapWindowCommands, TheToolsModesAddTheirItemsWithCancelLast) {
  Open();
  Row(L"AB", 250);
  const std::wstring cancel = StringText(9095);
  // Mode 1: the route tool building.
  vd::Router_t& router = W().GetRouteTool();
  // The route tool has a threading setting of its own, so the one Open gave to the window is set
  // here too.
  router.SetTaskThreading(m_threading);
  W().SetTool(&router);
  Click(router, {300, 400});
  // The tool data is the menu mode; one click starts a route and moves it to 1.
  ASSERT_EQ(router.GetToolData(), 1u);
  std::vector<std::wstring> texts = MenuTexts(MenuAt({400, 450}));
  EXPECT_EQ(texts.front(), StringText(9094));
  EXPECT_EQ(texts.back(), cancel);
  // The route is cancelled while the threading is still in place; only then is it taken from the
  // tool, because TearDown resets just the window's.
  router.Cancel();
  router.SetTaskThreading(nullptr);

  // Mode 2: measuring; mode 3: a finished measurement.
  vd::Ruler_t& ruler = W().GetDistanceTool();
  W().SetTool(&ruler);
  Click(ruler, {300, 400});
  ASSERT_EQ(ruler.GetToolData(), 2u);
  texts = MenuTexts(MenuAt({400, 450}));
  EXPECT_EQ((std::vector<std::wstring>(texts.begin(), texts.begin() + 2)),
            (std::vector<std::wstring>{StringText(9093), StringText(9085)}));
  EXPECT_EQ(texts.back(), cancel);
  // The second click sets another measuring point, and the right release then ends the
  // measurement, which moves the tool from mode 2 to 3.
  Click(ruler, {400, 450});
  ruler.OnRButtonUp(0, {450, 450});
  ASSERT_EQ(ruler.GetToolData(), 3u);
  texts = MenuTexts(MenuAt({500, 450}));
  EXPECT_EQ(texts[0], StringText(9085));
  EXPECT_TRUE(HasText(texts, StringText(9090)));
  // A finished measurement has nothing left to cancel, and the ordinary new-waypoint group is
  // back.
  EXPECT_FALSE(HasText(texts, cancel));
  ruler.Cancel();

  // Mode 4: the pointer moving a waypoint.
  vd::Pointer_t& pointer = W().GetSelectionTool();
  W().SetTool(&pointer);
  Click(pointer, OnScreen(W(), L"A"));
  // The first click selects A, the second one picks it up for moving and so reaches mode 4.
  Click(pointer, OnScreen(W(), L"A"));
  ASSERT_EQ(pointer.GetToolData(), 4u);
  texts = MenuTexts(MenuAt({400, 450}));
  EXPECT_EQ(texts.front(), StringText(9120));
  EXPECT_EQ(texts.back(), cancel);
  pointer.Cancel();
  // Modes 5 to 8: the pointer extending or inserting into a selected route.
  Link(L"R", {L"A", L"B"});
  const gdi::Point_t a = OnScreen(W(), L"A"), b = OnScreen(W(), L"B");
  // A is an end of the route and leads to extending; the middle of the leg leads to inserting. The
  // exact mode may differ, so just the range 5 to 8 is checked.
  for (const gdi::Point_t& at : {a, gdi::Point_t{(a.x + b.x) / 2, a.y}}) {
    // Each round starts from a fresh selection, since the click and the cancel before it may have
    // changed it.
    Selected().Clear();
    Selected().SelectRoute(Rte(L"R"));
    Click(pointer, at);
    const std::uint32_t mode = pointer.GetToolData();
    SCOPED_TRACE(mode);
    ASSERT_GE(mode, 5u);
    ASSERT_LE(mode, 8u);
    texts = MenuTexts(MenuAt({400, 450}));
    EXPECT_EQ(texts.front(), StringText(9094));
    EXPECT_EQ(texts.back(), cancel);
    pointer.Cancel();
  }
  // The track tools' mode 9 adds nothing of theirs.
  W().SetTool(&W().GetTrackDivideTool());
  texts = MenuTexts(MenuAt({400, 450}));
  EXPECT_FALSE(HasText(texts, cancel));
  EXPECT_FALSE(HasText(texts, StringText(9090)));
}

TEST_F(MapWindowCommands, TheMapToolOnAProductWithoutOverlappingMapsOffersNeitherMapItem) {
  vd::MapWindow_t& window = Open();
  window.SetTool(&window.GetMapTool());
  const gdi::Point_t onTile2 = window.GetProjector().MapToScreen(geo::Position_t(0x11000000, 0x0A600000));
  std::vector<std::wstring> texts = MenuTexts(MenuAt(onTile2));
  EXPECT_FALSE(HasText(texts, StringText(9083)));
  EXPECT_FALSE(HasText(texts, StringText(9084)));
  // The lookup is not even asked without overlapping maps.
  int lookups = 0;
  // Would name a tile if it were asked, so the missing items cannot be blamed on a lookup without
  // a result.
  vd::MapWindow_t::SetRegionLookup([&lookups](vd::MapWindow_t&, const gdi::Point_t&) {
    ++lookups;
    return glo::Optional_t<std::uint32_t>(2);
  });
  // The menu is thrown away; building it is enough to show whether the lookup is called.
  MenuAt(onTile2);
  EXPECT_EQ(lookups, 0);
  // The lambda refers to the local counter and must be gone before the test returns.
  vd::MapWindow_t::SetRegionLookup({});
}

// Collects the error reports so that the test can read them. The severity kept is that of the
// latest report.
struct CollectedReports_t : err::ReporterIntf_t {
  void Report(const err::Report_t& report) noexcept override {
    messages.push_back(report.message);
    nonFatal = report.severity == err::Severity_t::kNonFatal;
  }
  std::vector<std::wstring> messages;
  bool nonFatal = false;
};

class OverlappingMaps : public MapWindowCommands {
 protected:
  void SetUp() override {
    // The base goes first, then the product is installed again with overlapping maps. Both come
    // before Open, which shows that product in the window.
    MapWindowCommands::SetUp();
    vdapptest::InstallTileTopoProduct("overlapping", true);
  }
};

TEST_F(OverlappingMaps, TheMapToolOffersOneMapAloneThenAllAgainAndAFailedTileLookupShowsNoMenu) {
  vd::MapWindow_t& window = Open();
  window.SetTool(&window.GetMapTool());
  const gdi::Point_t onTile2 = window.GetProjector().MapToScreen(geo::Position_t(0x11000000, 0x0A600000));
  std::vector<std::wstring> texts = MenuTexts(MenuAt(onTile2));
  // Outside user mode the item for this map alone is offered; once one map is shown alone, the
  // item for all maps takes its place.
  EXPECT_EQ(texts.front(), StringText(9084));
  EXPECT_FALSE(HasText(texts, StringText(9083)));
  // In user mode over the only map shown: Show All Maps alone.
  window.ShowThisMapOnly(onTile2);
  texts = MenuTexts(MenuAt(onTile2));
  EXPECT_EQ(texts.front(), StringText(9083));
  EXPECT_FALSE(HasText(texts, StringText(9084)));
  // Its command leaves user mode.
  RightClick(onTile2, StringText(9083));
  EXPECT_FALSE(window.IsUserModeActive());

  // The lookup fails: a non-fatal error is reported, no menu shows and the
  // right click ends in the window.
  vd::MapWindow_t::SetRegionLookup([](vd::MapWindow_t&, const gdi::Point_t&) -> glo::Optional_t<std::uint32_t> {
    throw map::SelectorWindow_t::RegionIdException_t(__FILE__, __LINE__, L"No tile");
  });
  CollectedReports_t reports;
  // The collector is a local object, so the previous reporter must be put back before the test
  // ends. Nothing in between can leave the test early, as the checks there are EXPECTs.
  err::ReporterIntf_t* previous = err::SetReporter(&reports);
  // The Show All Maps click above has already recorded a menu.
  m_menu->shown.clear();
  EXPECT_NO_THROW(RightClick(onTile2, StringText(9084)));
  EXPECT_TRUE(m_menu->shown.empty());
  err::SetReporter(previous);
  ASSERT_EQ(reports.messages.size(), 1u);
  // The handler adds its own context on a second line below the text of the exception.
  EXPECT_EQ(reports.messages[0], L"No tile\nBuilding overlapping map context menu");
  EXPECT_TRUE(reports.nonFatal);
  vd::MapWindow_t::SetRegionLookup({});
}

TEST_F(MapWindowCommands, TheMenusCommandsDriveTheToolsAndTheRouteOperations) {
  Open();
  Row(L"ABC", 250);
  Link(L"R", {L"A", L"B", L"C"});
  vd::Pointer_t& pointer = W().GetSelectionTool();
  W().SetTool(&pointer);

  // Dismissed: the tool forgets its right press.
  pointer.OnRButtonDown(map::kMouseKeyRight, {400, 450});
  EXPECT_TRUE(pointer.IsRButtonDown());
  RightClick({400, 450});
  EXPECT_EQ(m_menu->shown.size(), 1u);
  EXPECT_FALSE(pointer.IsRButtonDown());

  // Begin Track: the draw tool starts a new track at the click.
  const std::size_t tracks = Db().GetTracks().size();
  RightClick({420, 470}, StringText(9406));
  EXPECT_EQ(W().GetTool(), &W().GetTrackDrawTool());
  // The track exists as soon as the command has run, before any further click.
  EXPECT_EQ(Db().GetTracks().size(), tracks + 1);
  W().GetTrackDrawTool().Cancel();
  W().SetTool(&pointer);

  // Begin Measurement: the ruler, measuring from the click.
  RightClick({400, 450}, StringText(9092));
  EXPECT_EQ(W().GetTool(), &W().GetDistanceTool());
  EXPECT_EQ(W().GetDistanceTool().GetToolData(), 2u);
  W().GetDistanceTool().Cancel();
  W().SetTool(&pointer);

  // A cancelled Invert or Recalculate takes everything back.
  Selected().SelectRoute(Rte(L"R"));
  const gdi::Point_t a = OnScreen(W(), L"A"), b = OnScreen(W(), L"B");
  // On the leg from A to B, where the menu of a selected route offers Invert and Recalculate.
  const gdi::Point_t onLeg{(a.x + b.x) / 2, a.y};
  const std::size_t steps = UndoSteps();
  for (const unsigned text : {8961u, 8962u}) {
    SCOPED_TRACE(text);
    // Both settings are renewed in each round, so it is the first run of either command that is
    // cancelled.
    m_threading->runs = 0;
    m_threading->cancelAt = 0;
    RightClick(onLeg, StringText(text));
    // One run covers the whole route, although it has two legs.
    EXPECT_EQ(m_threading->runs, 1);
    EXPECT_EQ(Vias(L"R"), (std::vector<std::wstring>{L"A", L"B", L"C"}));
    EXPECT_EQ(UndoSteps(), steps);
  }
  // Back to no cancelling, so the same Invert now goes through and counts as one undo step.
  m_threading->cancelAt = -1;
  RightClick(onLeg, StringText(8961));
  EXPECT_EQ(Vias(L"R"), (std::vector<std::wstring>{L"C", L"B", L"A"}));
  EXPECT_EQ(UndoSteps(), steps + 1);

  // Find Nearest Places closed with OK keeps the found places shown.
  m_dialogs->findNearestResult = 1;
  // The two dialog results give opposite return values: false for 1, the OK case, and true for 2.
  EXPECT_FALSE(W().OnContextCommand(0, {400, 450}, vd::ToWindowId(9228)));
  m_dialogs->findNearestResult = 2;
  EXPECT_TRUE(W().OnContextCommand(0, {400, 450}, vd::ToWindowId(9228)));

  // Remove Waypoint from Route and Delete from the menu.
  Selected().Clear();
  Select({L"B"});
  RightClick(OnScreen(W(), L"B"), L"Remove Waypoint from Route");
  // The route was inverted above, so taking B out of C, B, A leaves C, A.
  EXPECT_EQ(Vias(L"R"), (std::vector<std::wstring>{L"C", L"A"}));
  EXPECT_TRUE(HasWaypoint(L"B"));
  // B is in no route any more, so it goes without a question. Had one been asked, the empty queue
  // would have answered No and B would still exist.
  RightClick(OnScreen(W(), L"B"), L"Delete Waypoint");
  EXPECT_FALSE(HasWaypoint(L"B"));
}

// ---- End to end ----

TEST_F(MapWindowCommands, EndToEndARightClickOnASelectedWaypointDeletesItAndUndoBringsItBack) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = vdapptest::ShowTileTopoView(frame);
  // Set here because this test does not use Open; TearDown can then clean up after a failed
  // ASSERT.
  m_window = &window;
  auto menu = std::make_shared<CommandMenu_t>();
  menu->answer = [](const map::PopupMenu_t& shown) { return CommandItemOf(shown, L"Delete Waypoint"); };
  window.SetMenuPresenter(menu);
  Put(window, L"Lone", 400, 300);
  // The simulated mouse acts on the real screen, so the frame has to be in front to receive the
  // clicks.
  frame.Raise();
  vdapptest::SettleFrame();
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::MapWindow_t::kSelectionToolCommand));
  ASSERT_EQ(window.GetTool(), &window.GetSelectionTool());

  wxUIActionSimulator mouse;
  const gdi::Point_t at = OnScreen(window, L"Lone");
  // A real click selects the waypoint and leaves the pointer over it, so the right click below
  // needs no move of its own.
  vdapptest::ClickOnScreen(mouse, window, at);
  ASSERT_TRUE(Selected().IsWaypointSelected(Wpt(L"Lone")));
  mouse.MouseClick(wxMOUSE_BTN_RIGHT);
  // The simulated click arrives through the event queue, so events are pumped until the waypoint
  // is gone.
  vdapptest::PumpUntil([&] { return !HasWaypoint(L"Lone"); });
  EXPECT_EQ(menu->shown.size(), 1u);
  EXPECT_FALSE(HasWaypoint(L"Lone"));

  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kEditUndo));
  vdapptest::SettleFrame();
  EXPECT_TRUE(HasWaypoint(L"Lone"));
  const wxRect outside = frame.GetScreenRect();
  // Moves the real pointer off the frame, so that it no longer hovers over the map while the
  // window is closed.
  mouse.MouseMove(wxPoint(outside.GetRight() + 20, outside.GetBottom() + 20));
  vdapptest::SettleFrame();
  Selected().Clear();
  // The presenter is removed while the window still exists. After Stop the pointer is reset, and
  // TearDown then leaves the window alone.
  window.SetMenuPresenter(nullptr);
  Stop();
  m_window = nullptr;
}

}  // namespace
