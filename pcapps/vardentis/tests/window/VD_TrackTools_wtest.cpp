// The track draw, erase, join and point selection tools on the program's
// map window: their states, status texts, overlays, menus and undo steps,
// and a track drawn and erased from the Tools menu with the real pointer.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/event.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frame/VD_Application.h"
#include "VD_CommandIds.h"
#include "frame/VD_MainFrame.h"
#include "VD_MapToolTest.h"
#include "tools/VD_Pointer.h"
#include "VD_Pump.h"
#include "frame/VD_SystemClipboard.h"
#include "tools/VD_TrackDivideTool.h"
#include "tools/VD_TrackDrawTool.h"
#include "tools/VD_TrackEraseTool.h"
#include "tools/VD_TrackJoinTool.h"
#include "tools/VD_TrackPointTool.h"
#include "geo/GEO_Vector.h"
#include "mapw/MAP_MenuPresenter.h"
#include "vdb/records/VDB_Track.h"

namespace {

using vdapptest::Trk;

constexpr std::uint32_t kShift = 16;

// Answers every menu with the command set, keeping the menus shown.
class ScriptedMenus_t : public map::MenuPresenterIntf_t {
 public:
  int Track(const map::PopupMenu_t& menu, wxWindow&, const gdi::Point_t&) override {
    shown.push_back(menu);
    return answer;
  }
  std::vector<map::PopupMenu_t> shown;
  int answer = 0;
};

// The commands sent to the main window while it lives; they go no
// further.
class SentCommands_t : public wxEventFilter {
 public:
  SentCommands_t() { wxEvtHandler::AddFilter(this); }
  ~SentCommands_t() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_MENU || event.GetEventObject() != &vd::GetMainFrame()) return Event_Skip;
    sent.push_back(vd::FromWindowId(event.GetId()));
    return Event_Processed;
  }
  std::vector<unsigned> sent;
};

struct UiState_t {
  bool enabled = true;
  bool checked = false;
};

UiState_t AskTool(map::ToolIntf_t& tool, unsigned command) {
  wxUpdateUIEvent event(static_cast<int>(command));
  tool.OnUpdateCmdUI(event);
  UiState_t state;
  if (event.GetSetEnabled()) state.enabled = event.GetEnabled();
  if (event.GetSetChecked()) state.checked = event.GetChecked();
  return state;
}

std::vector<int> Commands(const map::PopupMenu_t& menu) {
  std::vector<int> commands;
  for (const map::PopupMenu_t::Item_t& item : menu.GetItems()) commands.push_back(item.command);
  return commands;
}

class TrackTools : public vdapptest::MapToolTest_t {
 protected:
  template <class Tool>
  Tool& StartWith(Tool& (vd::MapWindow_t::*get)()) {
    m_window = &vdapptest::ShowTileTopoView(Start());
    m_window->SetMenuPresenter(m_menus);
    Tool& tool = (m_window->*get)();
    m_window->SetTool(&tool);
    return tool;
  }
  void TearDown() override {
    if (m_window != nullptr && vd::Document_t::Exists()) m_window->SetMenuPresenter(nullptr);
    MapToolTest_t::TearDown();
  }
  vd::MapWindow_t& Window() { return *m_window; }
  static const vdb::Track_t& Stored(const std::wstring& name) { return Db().GetTracks().find(Trk(name))->second; }
  static std::size_t Points(const std::wstring& name) { return Stored(name).GetPointCount(); }
  static void Undo() { vd::Document_t::GetDocument().OnEditUndo(); }
  // A horizontal track, its points 30 pixels apart from x0 on.
  void Line(const std::wstring& name, int points, float y = 300, float x0 = 150) {
    vdb::Track_t track;
    for (int i = 0; i < points; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(At(x0 + 30.0f * i, y)));
    Db().InsertTrack(Trk(name), track);
    Db().EndTransaction();
  }
  geo::Position_t At(float x, float y) { return Where(Window(), x, y); }
  // The window x of the stored track's points.
  std::vector<int> Xs(const std::wstring& name) {
    std::vector<int> xs;
    const vdb::Track_t& track = Stored(name);
    for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it)
      xs.push_back(int(std::lround(Window().GetProjector().MapToScreen(it->position).x)));
    return xs;
  }
  static std::size_t RangeBegin() { return Selected().GetActiveTrackData().GetRangeBegin(); }
  static std::size_t RangeEnd() { return Selected().GetActiveTrackData().GetRangeEnd(); }
  vd::MapWindow_t* m_window = nullptr;
  std::shared_ptr<ScriptedMenus_t> m_menus = std::make_shared<ScriptedMenus_t>();
};

// ---- Track draw tool ----

TEST_F(TrackTools, ADrawClickMakesAOnePointTrackThatOneUndoTakesAndShiftPicksATrack) {
  vd::TrackDrawTool_t& tool = StartWith(&vd::MapWindow_t::GetTrackDrawTool);
  EXPECT_EQ(tool.GetState(), vd::TrackDrawTool_t::kNewTrack);
  EXPECT_EQ(tool.GetToolData(), 9u);
  tool.OnMouseMove(0, {300, 300});
  EXPECT_EQ(tool.GetStatusText(), L"Create new track");
  tool.OnKeyDown(kShift, 1, 0);
  EXPECT_EQ(tool.GetState(), vd::TrackDrawTool_t::kPickTrack);
  tool.OnMouseMove(0, {301, 300});
  EXPECT_EQ(tool.GetStatusText(), L"Cannot select (no tracks)");
  tool.OnKeyUp(kShift, 1, 0);
  EXPECT_EQ(tool.GetState(), vd::TrackDrawTool_t::kNewTrack);

  const std::size_t steps = UndoSteps();
  Click(tool, {300, 300});
  ASSERT_EQ(Db().GetTracks().size(), 1u);
  EXPECT_EQ(Points(L"Track"), 1u);
  EXPECT_TRUE(Selected().HasSelectionListener(&tool));
  EXPECT_EQ(Stored(L"Track").BeginPoints()->position.GetLatitude(), At(300, 300).GetLatitude());
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_EQ(tool.GetState(), vd::TrackDrawTool_t::kContinue);
  // The rubber band runs from the track's end with its distance and bearing.
  tool.OnMouseMove(0, {360, 300});
  ASSERT_NE(tool.GetRubberBand(), nullptr);
  EXPECT_NEAR(tool.GetRubberBand()->startX, 300, 1);
  EXPECT_NEAR(tool.GetRubberBand()->endX, 360, 1);
  EXPECT_EQ(tool.GetStatusText().rfind(L"Distance: ", 0), 0u) << tool.GetStatusText();
  // With one track, only while it is the active one is there a track to
  // pick; with two there always is.
  tool.Cancel();
  EXPECT_EQ(tool.GetState(), vd::TrackDrawTool_t::kNewTrack);
  tool.OnMouseMove(0, {361, 301});
  EXPECT_EQ(tool.GetStatusText(), L"Create new track");
  Db().InsertTrack(Trk(L"Other"), *std::make_unique<vdb::Track_t>());
  Db().EndTransaction();
  tool.OnMouseMove(0, {361, 300});
  EXPECT_EQ(tool.GetStatusText(), L"Create track or shift-click to select track");
  tool.OnKeyDown(kShift, 1, 0);
  tool.OnMouseMove(0, {362, 300});
  EXPECT_EQ(tool.GetStatusText(), L"Select a track for drawing");
  tool.OnKeyUp(kShift, 1, 0);
  EXPECT_EQ(Points(L"Track"), 1u);

  Undo();
  Undo();
  EXPECT_TRUE(Db().GetTracks().empty());
  Stop();
}

// The map window puts the tool to sleep while another part of the frame
// holds the focus, and a click on the Maps page there deselects every track,
// which ends the track being drawn. A press on the map that reaches the tool
// before anything wakes it (the focus follows the press) starts a new track:
// it used to continue the ended one and end the program on the missing
// active track. (A random walk of the running program met it; no real input
// here orders the press before the wake reliably, so the calls are the
// window's.)
TEST_F(TrackTools, APressBeforeTheToolWakesAfterItsTrackWasEndedStartsANewTrack) {
  vd::TrackDrawTool_t& tool = StartWith(&vd::MapWindow_t::GetTrackDrawTool);
  Click(tool, {300, 300});
  ASSERT_EQ(tool.GetState(), vd::TrackDrawTool_t::kContinue);
  tool.Suspend();
  Selected().DeselectAllTracks();
  ASSERT_FALSE(Selected().IsActiveTrackSet());
  EXPECT_NO_THROW(Click(tool, {360, 300}));
  ASSERT_EQ(Db().GetTracks().size(), 2u);
  for (const auto& [key, track] : Db().GetTracks()) EXPECT_EQ(track.GetPointCount(), 1u);
  ASSERT_TRUE(Selected().IsActiveTrackSet());
  EXPECT_EQ(Selected().GetActiveTrackData().GetTrack().BeginPoints()->position.GetLongitude(),
            At(360, 300).GetLongitude());
  EXPECT_EQ(tool.GetState(), vd::TrackDrawTool_t::kContinue);
  Stop();
}

TEST_F(TrackTools, ADragKeepsAPointPerSixPixelsOfPathEndsAtTheLastMoveAndTakesTheMapsElevation) {
  vd::TrackDrawTool_t& tool = StartWith(&vd::MapWindow_t::GetTrackDrawTool);
  // Tile 2 begins at this longitude and has elevation data; tile 1 to its
  // west has none.
  const std::int32_t tile2West = 0x0A400000;
  const float edge = Window().GetProjector().MapToScreen(geo::Position_t(0x11000000, tile2West)).x;
  const float y = Window().GetProjector().MapToScreen(geo::Position_t(0x11000000, tile2West)).y;
  ASSERT_TRUE(Window().UsesDetailMaps());
  ASSERT_NE(Window().GetMapCache(), nullptr);
  Window().GetMapCache()->ApplyPendingUpdate();
  vdapptest::PumpUntil([&] { return Window().GetMapElevationAt(At(edge + 40, y)).IsSet(); });
  ASSERT_TRUE(Window().GetMapElevationAt(At(edge + 40, y)).IsSet());

  const float x0 = edge - 60, x1 = edge + 60;
  const std::size_t steps = UndoSteps();
  tool.OnLButtonDown(map::kMouseKeyLeft, {x0, y});
  for (float x = x0 + 1; x <= x1; x += 1) tool.OnMouseMove(map::kMouseKeyLeft, {x, y});
  // The release lies elsewhere and adds no point.
  tool.OnLButtonUp(0, {x1 + 5, y});
  EXPECT_EQ(UndoSteps(), steps + 1);
  ASSERT_EQ(Db().GetTracks().size(), 1u);
  const vdb::Track_t& track = Stored(L"Track");
  ASSERT_GT(track.GetPointCount(), 10u);
  // The spacing is the ground length of 6 pixels where the stroke began.
  const double sixPixels = geo::GreatCircleDistance(At(x0, y), At(x0 + 6, y));
  EXPECT_NEAR(tool.GetSpacing(), sixPixels, sixPixels * 0.05);
  std::vector<geo::Position_t> kept;
  for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) kept.push_back(it->position);
  EXPECT_EQ(kept.front().GetLongitude(), At(x0, y).GetLongitude());
  EXPECT_EQ(kept.back().GetLongitude(), At(x1, y).GetLongitude());
  for (std::size_t i = 1; i + 1 < kept.size(); ++i) {
    EXPECT_GE(geo::GreatCircleDistance(kept[i - 1], kept[i]), tool.GetSpacing() * (1 - 1e-9)) << i;
  }
  // At most one point per spacing and the last one.
  EXPECT_LE(kept.size(), std::size_t(120 / 6 + 2));
  std::size_t high = 0, plain = 0;
  for (const geo::Position_t& p : kept) {
    if (std::abs(p.GetLongitude() - tile2West) < 0x4000) continue;
    if (p.GetLongitude() > tile2West) {
      ++high;
      EXPECT_TRUE(p.GetAltitude().IsSet());
      if (p.GetAltitude().IsSet()) {
        EXPECT_NEAR(p.GetAltitude().Get(), vdapptest::kTileElevation, 1e-6);
      }
    } else {
      ++plain;
      EXPECT_FALSE(p.GetAltitude().IsSet());
    }
  }
  EXPECT_GT(high, 3u);
  EXPECT_GT(plain, 3u);
  // The stroke is the active, selected track, continued by the next one.
  EXPECT_EQ(tool.GetState(), vd::TrackDrawTool_t::kContinue);
  ASSERT_TRUE(Selected().IsActiveTrackSet());
  EXPECT_EQ(Selected().GetActiveTrackData().GetKey(), Trk(L"Track"));
  EXPECT_EQ(Selected().GetTracks().GetCount(), 1u);
  Stop();
}

TEST_F(TrackTools, EscDropsTheStrokeInDrawingLeavingStoresItAndOnlyAnEmptyTrackGoesWithTheTool) {
  vd::TrackDrawTool_t& tool = StartWith(&vd::MapWindow_t::GetTrackDrawTool);
  Drag(tool, {200, 300}, {260, 300});
  ASSERT_EQ(Points(L"Track"), 2u);
  // Leaving the window in a stroke stores the stroke so far.
  tool.OnLButtonDown(map::kMouseKeyLeft, {280, 300});
  tool.OnMouseMove(map::kMouseKeyLeft, {320, 300});
  ASSERT_EQ(tool.GetState(), vd::TrackDrawTool_t::kStroke);
  tool.OnMouseLeave();
  EXPECT_EQ(tool.GetState(), vd::TrackDrawTool_t::kContinue);
  EXPECT_EQ(Points(L"Track"), 4u);
  EXPECT_EQ(Xs(L"Track").back(), 320);

  // Esc in a stroke drops it but keeps the earlier ones; the next click
  // starts another track.
  tool.OnMouseEnter(0, {330, 300});
  const std::size_t steps = UndoSteps();
  tool.OnLButtonDown(map::kMouseKeyLeft, {340, 300});
  tool.OnMouseMove(map::kMouseKeyLeft, {400, 300});
  tool.Cancel();
  EXPECT_EQ(tool.GetState(), vd::TrackDrawTool_t::kNewTrack);
  EXPECT_EQ(tool.GetStroke(), nullptr);
  tool.OnLButtonUp(0, {400, 300});
  EXPECT_EQ(Points(L"Track"), 4u);
  EXPECT_EQ(UndoSteps(), steps);
  Click(tool, {300, 400});
  ASSERT_EQ(Db().GetTracks().size(), 2u);
  EXPECT_EQ(Points(L"Track 001"), 1u);

  // A track made by a press whose stroke was dropped has no points: it
  // goes when the tool does; tracks with points stay.
  tool.Cancel();
  tool.OnLButtonDown(map::kMouseKeyLeft, {300, 450});
  ASSERT_EQ(Db().GetTracks().size(), 3u);
  tool.Cancel();
  tool.OnLButtonUp(0, {300, 450});
  EXPECT_EQ(Points(L"Track 002"), 0u);
  const std::size_t before = UndoSteps();
  Window().SetTool(&Window().GetZoomTool());
  EXPECT_EQ(Db().GetTracks().size(), 2u);
  EXPECT_EQ(Db().GetTracks().count(Trk(L"Track 002")), 0u);
  // Made and erased in one transaction, the track leaves at most a step
  // that changes nothing.
  EXPECT_LE(UndoSteps(), before + 1);
  Window().SetTool(&tool);
  Window().SetTool(&Window().GetZoomTool());
  EXPECT_EQ(Db().GetTracks().size(), 2u);
  Stop();
}

TEST_F(TrackTools, ShiftAndAReleaseOnATrackContinueItAndReleasingShiftAloneGoesBack) {
  vd::TrackDrawTool_t& tool = StartWith(&vd::MapWindow_t::GetTrackDrawTool);
  Line(L"Old", 4, 300);
  ASSERT_EQ(tool.GetState(), vd::TrackDrawTool_t::kNewTrack);
  tool.OnKeyDown(kShift, 1, 0);
  EXPECT_EQ(tool.GetState(), vd::TrackDrawTool_t::kPickTrack);
  // An auto-repeat of Shift changes nothing.
  tool.OnKeyDown(kShift, 1, 0x4000);
  tool.OnKeyUp(kShift, 1, 0);
  EXPECT_EQ(tool.GetState(), vd::TrackDrawTool_t::kNewTrack);
  EXPECT_TRUE(Db().GetTracks().size() == 1 && Points(L"Old") == 4);

  // A Shift press, then the release on the track: it is continued.
  tool.OnLButtonDown(map::kMouseKeyLeft | map::kMouseKeyShift, {210, 301});
  EXPECT_EQ(tool.GetState(), vd::TrackDrawTool_t::kPickTrack);
  tool.OnLButtonUp(map::kMouseKeyShift, {210, 301});
  EXPECT_EQ(tool.GetState(), vd::TrackDrawTool_t::kContinue);
  ASSERT_TRUE(Selected().IsActiveTrackSet());
  EXPECT_EQ(Selected().GetActiveTrackData().GetKey(), Trk(L"Old"));
  Click(tool, {400, 350});
  EXPECT_EQ(Db().GetTracks().size(), 1u);
  EXPECT_EQ(Points(L"Old"), 5u);
  EXPECT_EQ(Xs(L"Old").back(), 400);
  Stop();
}

// ---- Track erase tool ----

TEST_F(TrackTools, TheEraserTakesAPointOrARunEitherWayJoiningTheNeighboursAsOneStep) {
  vd::TrackEraseTool_t& tool = StartWith(&vd::MapWindow_t::GetTrackEraseTool);
  tool.OnMouseMove(0, {300, 300});
  EXPECT_EQ(tool.GetStatusText(), L"Cannot erase (no tracks)");
  Line(L"A", 10, 300);  // x = 150, 180, ... 420
  tool.OnMouseMove(0, {300, 200});
  EXPECT_EQ(tool.GetStatusText(), L"Select the track with points to be erased");
  Click(tool, {165, 300});
  ASSERT_EQ(tool.GetState(), vd::TrackEraseTool_t::kMark);
  ASSERT_EQ(Selected().GetActiveTrackData().GetKey(), Trk(L"A"));

  // The bridge previews the straight join of the neighbours.
  tool.OnMouseMove(0, {301, 302});
  EXPECT_EQ(tool.GetStatusText(), L"Erase track points");
  ASSERT_NE(tool.GetBridge(), nullptr);
  EXPECT_NEAR(tool.GetBridge()->startX, 270, 1);
  EXPECT_NEAR(tool.GetBridge()->endX, 330, 1);
  ASSERT_NE(tool.GetHighlight(), nullptr);
  EXPECT_EQ(tool.GetHighlight()->GetPoints().size(), 3u);
  EXPECT_TRUE(tool.HasOverlay());
  const std::size_t steps = UndoSteps();
  Click(tool, {301, 302});
  EXPECT_EQ(Xs(L"A"), (std::vector<int>{150, 180, 210, 240, 270, 330, 360, 390, 420}));
  EXPECT_EQ(UndoSteps(), steps + 1);
  // Deaf to its own write only while it writes.
  EXPECT_TRUE(Selected().HasSelectionListener(&tool));
  Undo();
  ASSERT_EQ(Points(L"A"), 10u);

  // A drag from point 3 to 7, or from 7 to 3, erases 3 to 7.
  struct Case_t {
    const char* what;
    float from, to;
  };
  for (const Case_t& c : {Case_t{"3 to 7", 240, 360}, Case_t{"7 to 3", 360, 240}}) {
    SCOPED_TRACE(c.what);
    Selected().SetActiveTrack(Trk(L"A"));
    tool.OnMouseMove(0, {c.from, 300});
    tool.OnLButtonDown(map::kMouseKeyLeft, {c.from, 300});
    tool.OnMouseMove(map::kMouseKeyLeft, {(c.from + c.to) / 2 + 15, 330});  // away: the end stays
    tool.OnMouseMove(map::kMouseKeyLeft, {c.to, 300});
    ASSERT_NE(tool.GetHighlight(), nullptr);
    EXPECT_EQ(tool.GetHighlight()->GetPoints().size(), 7u);
    tool.OnLButtonUp(0, {c.to, 300});
    EXPECT_EQ(Xs(L"A"), (std::vector<int>{150, 180, 210, 390, 420}));
    Undo();
    ASSERT_EQ(Points(L"A"), 10u);
  }

  // The first point has no neighbour before it: no bridge.
  Selected().SetActiveTrack(Trk(L"A"));
  tool.OnMouseMove(0, {151, 300});
  EXPECT_EQ(tool.GetBridge(), nullptr);
  ASSERT_NE(tool.GetHighlight(), nullptr);
  EXPECT_EQ(tool.GetHighlight()->GetPoints().size(), 2u);
  Stop();
}

TEST_F(TrackTools, ErasingEveryPointErasesTheTrackAndAPressAwayPicksTheTrackOfTheRelease) {
  vd::TrackEraseTool_t& tool = StartWith(&vd::MapWindow_t::GetTrackEraseTool);
  Line(L"A", 4, 300);
  Line(L"B", 2, 400, 300);  // x = 300, 330
  Click(tool, {315, 400});
  ASSERT_EQ(Selected().GetActiveTrackData().GetKey(), Trk(L"B"));
  const std::size_t steps = UndoSteps();
  tool.OnMouseMove(0, {300, 400});
  tool.OnLButtonDown(map::kMouseKeyLeft, {300, 400});
  tool.OnMouseMove(map::kMouseKeyLeft, {330, 400});
  tool.OnLButtonUp(0, {330, 400});
  EXPECT_EQ(Db().GetTracks().count(Trk(L"B")), 0u);
  EXPECT_EQ(tool.GetState(), vd::TrackEraseTool_t::kPickTrack);
  EXPECT_EQ(UndoSteps(), steps + 1);
  tool.OnMouseMove(0, {300, 200});
  EXPECT_EQ(tool.GetStatusText(), L"Select the track with points to be erased");
  Undo();
  ASSERT_EQ(Points(L"B"), 2u);

  // A press away from the active track, released over another track.
  Click(tool, {315, 400});
  ASSERT_EQ(Selected().GetActiveTrackData().GetKey(), Trk(L"B"));
  tool.OnMouseMove(0, {200, 250});
  tool.OnLButtonDown(map::kMouseKeyLeft, {200, 250});
  tool.OnMouseMove(map::kMouseKeyLeft, {165, 300});
  tool.OnLButtonUp(0, {165, 300});
  EXPECT_EQ(Selected().GetActiveTrackData().GetKey(), Trk(L"A"));
  EXPECT_EQ(Points(L"A"), 4u);
  EXPECT_EQ(Points(L"B"), 2u);
  EXPECT_EQ(tool.GetState(), vd::TrackEraseTool_t::kMark);
  // Esc deselects; the right release cancels with no menu.
  tool.Cancel();
  EXPECT_EQ(tool.GetState(), vd::TrackEraseTool_t::kPickTrack);
  EXPECT_FALSE(Selected().IsActiveTrackSet());
  Stop();
}

// ---- Track join tool ----

TEST_F(TrackTools, AJoinAppendsTheSecondTrackFromItsNearerEndAtEitherEndOfTheFirst) {
  vd::TrackJoinTool_t& tool = StartWith(&vd::MapWindow_t::GetTrackJoinTool);
  struct Case_t {
    const char* what;
    bool fromStart;  // "Join From Start"
    float pressX;    // on B: 152 near its start, 208 near its finish
    std::vector<int> joined;
  };
  // A: 150, 180, 210, 240 on y 300; B: 150, 180, 210 on y 400.
  const Case_t cases[] = {
      {"finish, B's start nearer", false, 152, {150, 180, 210, 240, 150, 180, 210}},
      {"finish, B's finish nearer", false, 208, {150, 180, 210, 240, 210, 180, 150}},
      {"start, B's start nearer", true, 152, {210, 180, 150, 150, 180, 210, 240}},
      {"start, B's finish nearer", true, 208, {150, 180, 210, 150, 180, 210, 240}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    Line(L"A", 4, 300);
    Line(L"B", 3, 400);
    tool.Cancel();
    tool.OnMouseEnter(0, {300, 200});
    tool.OnMouseMove(0, {300, 200});
    EXPECT_EQ(tool.GetStatusText(), L"Select first track for join");
    Click(tool, {238, 300});
    ASSERT_EQ(tool.GetState(), vd::TrackJoinTool_t::kPickSecond);
    EXPECT_FALSE(tool.JoinsAtStart());
    m_menus->answer = c.fromStart ? 9404 : 9405;
    tool.OnRButtonDown(0, {300, 200});
    tool.OnRButtonUp(0, {300, 200});
    EXPECT_EQ(tool.JoinsAtStart(), c.fromStart);
    // Pointing at A itself shows the join line.
    tool.OnMouseMove(0, {195, 301});
    EXPECT_EQ(tool.GetStatusText(), L"Select track for join with A");
    ASSERT_NE(tool.GetJoinLine(), nullptr);
    EXPECT_NEAR(tool.GetJoinLine()->startX, c.fromStart ? 150 : 240, 1);
    EXPECT_EQ(tool.GetPreview(), nullptr);
    // Pointing at B previews the result.
    tool.OnMouseMove(0, {c.pressX, 401});
    EXPECT_EQ(tool.GetStatusText(), L"Join B to A");
    ASSERT_NE(tool.GetPreview(), nullptr);
    EXPECT_EQ(tool.GetPreview()->GetPoints().size(), 4u);
    const std::size_t steps = UndoSteps();
    tool.OnLButtonDown(map::kMouseKeyLeft, {c.pressX, 401});
    EXPECT_EQ(tool.GetState(), vd::TrackJoinTool_t::kArmed);
    tool.OnLButtonUp(0, {c.pressX, 401});
    EXPECT_EQ(Xs(L"A"), c.joined);
    EXPECT_EQ(Db().GetTracks().count(Trk(L"B")), 0u);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_TRUE(Selected().HasSelectionListener(&tool));
    // One track left: nothing more to join.
    EXPECT_EQ(tool.GetState(), vd::TrackJoinTool_t::kPickFirst);
    Undo();
    ASSERT_EQ(Db().GetTracks().size(), 2u);
    EXPECT_EQ(Points(L"A"), 4u);
    EXPECT_EQ(Points(L"B"), 3u);
    Db().EraseTrack(Trk(L"A"));
    Db().EraseTrack(Trk(L"B"));
    Db().EndTransaction();
  }
  Stop();
}

TEST_F(TrackTools, WithOneTrackTheJoinToolOnlyActivatesIt) {
  vd::TrackJoinTool_t& tool = StartWith(&vd::MapWindow_t::GetTrackJoinTool);
  Line(L"Only", 4, 300);
  tool.OnMouseMove(0, {300, 200});
  EXPECT_EQ(tool.GetStatusText(), L"Cannot join (less than two tracks)");
  Click(tool, {195, 300});
  EXPECT_EQ(tool.GetState(), vd::TrackJoinTool_t::kPickFirst);
  ASSERT_TRUE(Selected().IsActiveTrackSet());
  EXPECT_EQ(Selected().GetActiveTrackData().GetKey(), Trk(L"Only"));
  EXPECT_EQ(Points(L"Only"), 4u);
  Stop();
}

// ---- Track point selection tool ----

TEST_F(TrackTools, ThePointToolSelectsAPointOrARunEitherWayAndEscEmptiesIt) {
  vd::TrackPointTool_t& tool = StartWith(&vd::MapWindow_t::GetTrackPointTool);
  tool.OnMouseMove(0, {300, 200});
  EXPECT_EQ(tool.GetStatusText(), L"Cannot select (no tracks)");
  Line(L"A", 10, 300);  // x = 150 + 30 i
  tool.OnMouseMove(0, {300, 201});
  EXPECT_EQ(tool.GetStatusText(), L"Select a track");
  Click(tool, {165, 300});
  ASSERT_EQ(tool.GetState(), vd::TrackPointTool_t::kChoosePoints);

  // A click selects the point; the preview is the segment to the next.
  tool.OnMouseMove(0, {302, 301});
  EXPECT_EQ(tool.GetStatusText(), L"Select track points");
  ASSERT_NE(tool.GetPreview(), nullptr);
  EXPECT_EQ(tool.GetPreview()->GetPoints().size(), 2u);
  Click(tool, {302, 301});
  EXPECT_EQ(RangeBegin(), 5u);
  EXPECT_EQ(RangeEnd(), 6u);
  EXPECT_EQ(Points(L"A"), 10u);

  struct Case_t {
    const char* what;
    gdi::Point_t press;
    std::vector<gdi::Point_t> moves;
    std::size_t begin, end;
  };
  const Case_t cases[] = {
      {"3 to 7", {240, 300}, {{300, 300}, {360, 300}}, 3, 8},
      {"7 to 3", {360, 300}, {{300, 300}, {240, 300}}, 3, 8},
      {"from away, 4 first", {270, 340}, {{275, 320}, {270, 302}, {330, 300}}, 4, 7},
      {"the last point alone", {420, 300}, {}, 9, 10},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    tool.OnMouseMove(0, c.press);
    tool.OnLButtonDown(map::kMouseKeyLeft, c.press);
    gdi::Point_t at = c.press;
    for (const gdi::Point_t& move : c.moves) tool.OnMouseMove(map::kMouseKeyLeft, at = move);
    if (c.begin == 9) {
      EXPECT_FALSE(tool.HasOverlay());
    }
    tool.OnLButtonUp(0, at);
    EXPECT_EQ(tool.GetState(), vd::TrackPointTool_t::kChoosePoints);
    EXPECT_EQ(RangeBegin(), c.begin);
    EXPECT_EQ(RangeEnd(), std::min<std::size_t>(c.end, 10));
  }

  // A release away from every point keeps the drag going, button up.
  tool.OnMouseMove(0, {300, 380});
  tool.OnLButtonDown(map::kMouseKeyLeft, {300, 380});
  tool.OnLButtonUp(0, {300, 380});
  EXPECT_EQ(tool.GetState(), vd::TrackPointTool_t::kDragging);
  tool.OnMouseMove(0, {210, 301});
  tool.OnMouseMove(0, {240, 299});
  tool.OnLButtonUp(0, {240, 299});
  EXPECT_EQ(RangeBegin(), 2u);
  EXPECT_EQ(RangeEnd(), 4u);

  // Esc empties the range and keeps the track; again it changes nothing.
  tool.Cancel();
  EXPECT_FALSE(Selected().GetActiveTrackData().HasRange());
  ASSERT_TRUE(Selected().IsActiveTrackSet());
  tool.Cancel();
  EXPECT_TRUE(Selected().IsActiveTrackSet());
  EXPECT_EQ(tool.GetState(), vd::TrackPointTool_t::kChoosePoints);
  Stop();
}

// ---- Menus, commands and codes ----

TEST_F(TrackTools, ARightReleaseShowsOnlyTheToolsOwnMenuWithItsStates) {
  vd::TrackPointTool_t& points = StartWith(&vd::MapWindow_t::GetTrackPointTool);
  Line(L"A", 10, 300);
  Line(L"B", 3, 400);
  const auto rightClick = [&](const gdi::Point_t& at) {
    Window().GetTool()->OnRButtonDown(map::kMouseKeyRight, at);
    Window().OnRButtonUp(0, at);
  };
  // The point tool: none in state 0, menu 222 after.
  rightClick({300, 200});
  EXPECT_TRUE(m_menus->shown.empty());
  Click(points, {165, 300});
  rightClick({300, 200});
  ASSERT_EQ(m_menus->shown.size(), 1u);
  EXPECT_EQ(Commands(m_menus->shown.back()), (std::vector<int>{9216, 0, 9409, 9400, 9401, 9402}));
  {
    vd::SystemClipboard_t empty(vd::SystemClipboard_t::Mode_t::kWrite);
  }
  for (const unsigned command : {9400u, 9401u, 9409u, 9402u}) EXPECT_FALSE(AskTool(points, command).enabled);
  EXPECT_TRUE(AskTool(points, 9216).enabled);
  Click(points, {302, 301});
  for (const unsigned command : {9400u, 9401u, 9409u}) EXPECT_TRUE(AskTool(points, command).enabled);
  // The items send the edit commands to the main window.
  {
    SentCommands_t sent;
    for (const int answer : {9400, 9401, 9402, 9409}) {
      m_menus->answer = answer;
      rightClick({300, 200});
    }
    EXPECT_EQ(sent.sent, (std::vector<unsigned>{57635, 57634, 57637, 9190}));
  }
  m_menus->answer = 9216;
  rightClick({300, 200});
  EXPECT_FALSE(Selected().GetActiveTrackData().HasRange());
  m_menus->answer = 0;

  // The erase tool cancels with no menu.
  Window().SetTool(&Window().GetTrackEraseTool());
  m_menus->shown.clear();
  rightClick({300, 200});
  EXPECT_TRUE(m_menus->shown.empty());

  // The draw tool: menu 220.
  vd::TrackDrawTool_t& draw = Window().GetTrackDrawTool();
  Window().SetTool(&draw);
  ASSERT_EQ(draw.GetState(), vd::TrackDrawTool_t::kNewTrack);
  rightClick({300, 200});
  ASSERT_EQ(m_menus->shown.size(), 1u);
  EXPECT_EQ(Commands(m_menus->shown.back()), (std::vector<int>{9216, 0, 9398, 9403}));
  EXPECT_TRUE(AskTool(draw, 9398).checked);
  EXPECT_FALSE(AskTool(draw, 9403).enabled);
  Selected().SetActiveTrack(Trk(L"A"));
  EXPECT_EQ(draw.GetState(), vd::TrackDrawTool_t::kNewTrack);
  EXPECT_TRUE(AskTool(draw, 9403).enabled);
  m_menus->answer = 9403;
  rightClick({300, 200});
  EXPECT_EQ(draw.GetState(), vd::TrackDrawTool_t::kContinue);
  EXPECT_TRUE(AskTool(draw, 9403).checked);
  EXPECT_FALSE(AskTool(draw, 9398).checked);
  m_menus->answer = 9398;
  rightClick({300, 200});
  EXPECT_EQ(draw.GetState(), vd::TrackDrawTool_t::kNewTrack);

  // The join tool: menu 223.
  vd::TrackJoinTool_t& join = Window().GetTrackJoinTool();
  Window().SetTool(&join);
  m_menus->answer = 0;
  m_menus->shown.clear();
  ASSERT_EQ(join.GetState(), vd::TrackJoinTool_t::kPickFirst);
  rightClick({300, 200});
  ASSERT_EQ(m_menus->shown.size(), 1u);
  EXPECT_EQ(Commands(m_menus->shown.back()), (std::vector<int>{9216, 0, 9404, 9405}));
  EXPECT_FALSE(AskTool(join, 9216).enabled);
  EXPECT_TRUE(AskTool(join, 9405).checked);
  EXPECT_FALSE(AskTool(join, 9404).checked);
  Click(join, {165, 300});
  ASSERT_EQ(join.GetState(), vd::TrackJoinTool_t::kPickSecond);
  EXPECT_TRUE(AskTool(join, 9216).enabled);
  m_menus->answer = 9216;
  rightClick({300, 200});
  EXPECT_EQ(join.GetState(), vd::TrackJoinTool_t::kPickFirst);
  EXPECT_FALSE(Selected().IsActiveTrackSet());

  // No track tool lets the hover popups show.
  for (map::Tool_t* tool : std::vector<map::Tool_t*>{&draw, &Window().GetTrackEraseTool(), &points, &join,
                                                     &Window().GetTrackDivideTool()}) {
    EXPECT_FALSE(tool->ShowsHoverPopups());
    EXPECT_TRUE(tool->HandlesRightButtonUp());
  }
  Window().SetTool(&Window().GetZoomTool());
  Stop();
}

TEST_F(TrackTools, TheTrackToolsAreEnabledByTheirTracksAndRestoredAsTheSelectionTool) {
  vdapptest::ShowTileTopoView(Start());
  m_window = &vd::GetMainFrame().GetMapWindow();
  const unsigned draw = vd::MapWindow_t::kTrackDrawToolCommand, erase = vd::MapWindow_t::kTrackEraseToolCommand,
                 point = vd::MapWindow_t::kTrackPointToolCommand, join = vd::MapWindow_t::kTrackJoinToolCommand;
  EXPECT_TRUE(Window().IsToolCommandEnabled(draw));
  for (const unsigned command : {erase, point, join}) EXPECT_FALSE(Window().IsToolCommandEnabled(command)) << command;
  Window().SetTool(&Window().GetTrackJoinTool());
  EXPECT_TRUE(Window().IsToolCommandEnabled(join));
  Window().SetTool(&Window().GetZoomTool());
  Line(L"One", 3, 300);
  EXPECT_TRUE(Window().IsToolCommandEnabled(erase));
  EXPECT_TRUE(Window().IsToolCommandEnabled(point));
  EXPECT_FALSE(Window().IsToolCommandEnabled(join));
  Line(L"Two", 3, 400);
  EXPECT_TRUE(Window().IsToolCommandEnabled(join));

  struct Code_t {
    int code;
    map::Tool_t* tool;
  };
  for (const Code_t& c : {Code_t{8, &Window().GetTrackDrawTool()}, Code_t{9, &Window().GetTrackEraseTool()},
                          Code_t{10, &Window().GetTrackPointTool()}, Code_t{11, &Window().GetTrackJoinTool()}}) {
    EXPECT_EQ(Window().GetToolCode(c.tool), c.code);
    Window().RestoreCurrentTool(glo::Optional_t<int>(c.code));
    EXPECT_EQ(Window().GetTool(), &Window().GetSelectionTool()) << c.code;
  }
  Window().SetTool(&Window().GetZoomTool());
  Stop();
}

// ---- From the Tools menu ----

TEST_F(TrackTools, EndToEndADrawnTrackLosesAPointToTheEraserAndTwoUndosTakeBoth) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = vdapptest::ChooseFromToolsMenu(frame, vd::MapWindow_t::kTrackDrawToolCommand);
  ASSERT_EQ(window.GetTool(), &window.GetTrackDrawTool());

  wxUIActionSimulator input;
  vdapptest::MoveOnScreen(input, window, {250, 300});
  input.MouseDown();
  vdapptest::SettleFrame();
  for (float x = 260; x <= 450; x += 10) vdapptest::MoveOnScreen(input, window, {x, 300});
  input.MouseUp();
  vdapptest::PumpUntil([&] { return window.GetTrackDrawTool().GetState() == vd::TrackDrawTool_t::kContinue; });
  ASSERT_EQ(Db().GetTracks().size(), 1u);
  const vdb::TrackId_t key = Db().GetTracks().begin()->first;
  EXPECT_TRUE(Selected().GetTracks().Contains(key));
  const std::size_t drawn = Db().GetTracks().begin()->second.GetPointCount();
  ASSERT_GT(drawn, 3u);

  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::MapWindow_t::kTrackEraseToolCommand));
  ASSERT_EQ(window.GetTool(), &window.GetTrackEraseTool());
  // The drawn track is still the active one: a click on one of its points.
  const vdb::Track_t& track = Db().GetTracks().begin()->second;
  const gdi::Point_t second = window.GetProjector().MapToScreen(track.IteratorAt(1)->position);
  vdapptest::ClickOnScreen(input, window, second);
  EXPECT_EQ(Db().GetTracks().begin()->second.GetPointCount(), drawn - 1);

  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kEditUndo));
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kEditUndo));
  vdapptest::SettleFrame();
  EXPECT_TRUE(Db().GetTracks().empty());
  vdapptest::LeaveTheFrame(frame, input);
  Stop();
}

}  // namespace
