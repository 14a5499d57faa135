// The selection tool and the waypoint tool on the program's map window:
// selecting by click, Shift-click and rectangle, the double click's
// dialogs, the editing states with their undo steps and status texts, and
// new waypoints by click.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "VD_MapToolTest.h"
#include "VD_LegCourse.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "tools/VD_Pointer.h"
#include "VD_Selection.h"
#include "VD_TestKeys.h"
#include "VD_Pump.h"
#include "dialogs/VD_RouteDialog.h"
#include "VD_TileTopoProduct.h"
#include "VD_RecordedDialogs.h"
#include "VD_UserDataDialogs.h"
#include "VD_WaypointCategoryFilter.h"
#include "dialogs/VD_WaypointDialog.h"
#include "tools/VD_WaypointTool.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Format.h"
#include "geo/GEO_Settings.h"
#include "jnl/JNL_Action.h"
#include "jnl/JNL_Journal.h"
#include "mapw/MAP_MenuPresenter.h"
#include "mapw/MAP_Tool.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Waypoint.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace {

using vdapptest::PointerDialogs_t;
using vdapptest::Rte;
using vdapptest::Trk;
using vdapptest::Wpt;

// Works the map window's selection and waypoint tools and compares selection, tool state, route
// points and undo depth after the clicks. The tests put named waypoints at chosen pixels, link
// them into routes and then click those pixels, so the coordinates in a click tell which item it
// hits. Most call the tool's mouse methods directly; the last one moves the real pointer over a
// document read from GPX. Document, selection and tools are shared state, so a pending edit is
// cancelled or finished before the next one is begun, and Stop closes the test.
class MenuRecorder_t : public map::MenuPresenterIntf_t {
 public:
  // Counts the request and returns at once without putting a menu on the screen, so a right click
  // in a test does not wait for somebody to choose an entry.
  int Track(const map::PopupMenu_t&, wxWindow&, const gdi::Point_t&) override {
    ++menus;
    return 0;
  }
  int menus = 0;
};

// Fixture whose m_threading takes the place of the progress dialog for leg calculations: it counts
// them in runs and can cancel one through cancelAt. A test that hands the tool nullptr gets the
// dialog instead and has to set m_threading again before it relies on the count.
class PointerTool : public vdapptest::MapToolTest_t {
 protected:
  vd::MapWindow_t& StartTool() {
    vd::MapWindow_t& window = vdapptest::ShowTileTopoView(Start());
    window.SetTool(&window.GetSelectionTool());
    window.GetSelectionTool().SetTaskThreading(m_threading);
    return window;
  }
};

// One side longer than ten pixels is enough for a rectangle: a drag of 8 by 9 counts as a click,
// while 11 by 1 is a rectangle although it is one pixel high.
TEST_F(PointerTool, TheMarqueeSelectsAsAClickUpToTenPixelsAndInsideTheMapAreaBeyond) {
  vd::MapWindow_t& window = StartTool();
  vd::Pointer_t& tool = window.GetSelectionTool();
  Put(window, L"Near", 208, 209);
  Put(window, L"Inside", 205, 300);
  Put(window, L"Edge", 4, 100);
  // The row comes first, then the two column ends: T1 runs along y 400 from x 100 to 300 and T2
  // along y 450. A rectangle down to y 410 therefore holds T1 alone, and one down to y 460 holds
  // both.
  Trail(window, L"T1", 400, 100, 300);
  Trail(window, L"T2", 450, 100, 300);
  const auto selected = [](const std::wstring& name) { return Selected().IsWaypointSelected(Wpt(name)); };

  // 8 by 9: a click at the release point, which hits "Near".
  Drag(tool, {200, 200}, {208, 209});
  EXPECT_TRUE(selected(L"Near"));
  // The count shows that the short drag took the waypoint under the release point and nothing from
  // the area it passed over.
  EXPECT_EQ(Selected().GetCount(), 1u);
  // 11 by 1 around "Inside": the rectangle holds it.
  Drag(tool, {200, 300}, {211, 301});
  EXPECT_TRUE(selected(L"Inside"));
  // A rectangle without Shift replaces the selection, so "Near" from the drag before has to be
  // gone.
  EXPECT_FALSE(selected(L"Near"));
  // A rectangle from outside the map area selects in the part inside it.
  Drag(tool, {-30, 90}, {30, 110});
  // "Edge" lies at 4, 100. Of the rectangle from x -30 to 30 the part from 0 to 30 is inside the
  // map area, and with y 90 to 110 it still holds the waypoint.
  EXPECT_TRUE(selected(L"Edge"));
  // Shift plus a rectangle only adds.
  Drag(tool, {195, 195}, {215, 215}, map::kMouseKeyShift);
  EXPECT_TRUE(selected(L"Edge"));
  EXPECT_TRUE(selected(L"Near"));
  // A click outside the map area changes nothing; on empty map it clears.
  Click(tool, {-20, -20});
  // The two are "Edge" and "Near", left by the two preceding drags.
  EXPECT_EQ(Selected().GetCount(), 2u);
  EXPECT_FALSE(tool.HasMarquee());
  Click(tool, {450, 100});
  EXPECT_EQ(Selected().GetCount(), 0u);
  // One track in the rectangle becomes the active track; two leave none.
  Drag(tool, {90, 390}, {310, 410});
  // Asserted rather than expected, because the next line reads the active track's data and needs
  // one to be set.
  ASSERT_TRUE(Selected().IsActiveTrackSet());
  EXPECT_EQ(Selected().GetActiveTrackData().GetKey(), Trk(L"T1"));
  Drag(tool, {90, 390}, {310, 460});
  EXPECT_TRUE(Selected().IsTrackSelected(Trk(L"T2")));
  EXPECT_FALSE(Selected().IsActiveTrackSet());
  Stop();
}

// The state a click leads to depends on what was selected before it: a selected waypoint is picked
// up for moving, a selected route is extended, changed or split at the clicked place, and an
// ambiguous click falls back to plain selection.
TEST_F(PointerTool, ClicksOnSelectedItemsEnterTheEditingStates) {
  vd::MapWindow_t& window = StartTool();
  vd::Pointer_t& tool = window.GetSelectionTool();
  Put(window, L"A", 100, 200);
  Put(window, L"B", 300, 200);
  Put(window, L"C", 500, 200);
  // One pixel beside "A", so that a click at 100, 200 hits both waypoints and the selection has to
  // decide between them.
  Put(window, L"Under", 101, 200);
  Put(window, L"Twice", 300, 350);
  Link(L"R", {L"A", L"B", L"C"});
  Link(L"S", {L"A", L"C"});
  // "Twice" is the second and the fourth via point here, so a click on it does not say which of
  // the two places in the route is meant.
  Link(L"Loop", {L"C", L"Twice", L"B", L"Twice", L"A"});

  // Shift toggles the item's selection.
  Click(tool, {300, 200}, map::kMouseKeyShift);
  EXPECT_TRUE(Selected().IsWaypointSelected(Wpt(L"B")));
  Click(tool, {300, 200}, map::kMouseKeyShift);
  EXPECT_FALSE(Selected().IsWaypointSelected(Wpt(L"B")));
  EXPECT_EQ(tool.GetState(), vd::Pointer_t::kIdle);

  // Of two stacked waypoints, the selected one is moved.
  Selected().Clear();
  Selected().SelectWaypoint(Wpt(L"Under"));
  Click(tool, {100, 200});
  EXPECT_EQ(tool.GetState(), vd::Pointer_t::kMoveWaypoint);
  // The tool data is the state's own number, 4 for moving a waypoint. The case loop below checks
  // the same for the other states.
  EXPECT_EQ(tool.GetToolData(), 4u);
  // Without this the tool would still hold the waypoint, and the first click of the cases would be
  // taken as its drop.
  tool.Cancel();

  struct Case_t {
    const char* what;
    std::vector<std::wstring> routes;
    gdi::Point_t at;
    vd::Pointer_t::State_t state;
  };
  // Two places need their pixels read closely. 200, 201 is one pixel below the leg from A to B at
  // y 200 and still counts as on it. 50, 200 is at the same height but 50 pixels left of A, where
  // route S ends, so it misses the leg.
  const Case_t cases[] = {
      {"first via point of the one selected route", {L"R"}, {100, 200}, vd::Pointer_t::kExtendBefore},
      {"last via point", {L"R"}, {500, 200}, vd::Pointer_t::kExtendAfter},
      {"a middle via point", {L"R"}, {300, 200}, vd::Pointer_t::kReplacePoint},
      {"two such routes selected", {L"R", L"S"}, {100, 200}, vd::Pointer_t::kIdle},
      {"a waypoint twice in the route", {L"Loop"}, {300, 350}, vd::Pointer_t::kIdle},
      {"on a leg of the selected route", {L"R"}, {200, 201}, vd::Pointer_t::kInsertPoint},
      {"beside its legs", {L"S"}, {50, 200}, vd::Pointer_t::kIdle},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the selection here and cancelling at the end of the pass keep the cases
    // independent: the state then follows from the listed routes and the one click.
    Selected().Clear();
    for (const std::wstring& r : c.routes) Selected().SelectRoute(Rte(r));
    Click(tool, c.at);
    EXPECT_EQ(tool.GetState(), c.state);
    EXPECT_EQ(tool.GetToolData(), static_cast<std::uint32_t>(c.state));
    tool.Cancel();
  }
  // The two-routes click and the twice-used waypoint select the waypoint alone.
  Selected().Clear();
  Selected().SelectRoute(Rte(L"Loop"));
  Click(tool, {300, 350});
  EXPECT_TRUE(Selected().IsWaypointSelected(Wpt(L"Twice")));
  // One item in total means that the route selected before the click has been dropped from the
  // selection.
  EXPECT_EQ(Selected().GetCount(), 1u);
  Stop();
}

// A double click arrives after a first click that may already have picked the waypoint up. The
// test makes that click itself and then checks that the dialog opens with the tool idle and the
// waypoint where it was.
TEST_F(PointerTool, ADoubleClickCancelsTheStateAndOpensTheItemsDialog) {
  vd::MapWindow_t& window = StartTool();
  vd::Pointer_t& tool = window.GetSelectionTool();
  Put(window, L"W", 150, 150);
  Put(window, L"R0", 100, 300);
  Put(window, L"R1", 500, 300);
  Link(L"Way", {L"R0", L"R1"});
  Trail(window, L"Trk", 450, 100, 400);
  const geo::Position_t before = Db().GetWaypoints().find(Wpt(L"W"))->second.position;

  Selected().SelectWaypoint(Wpt(L"W"));
  Click(tool, {150, 150});
  EXPECT_EQ(tool.GetState(), vd::Pointer_t::kMoveWaypoint);
  tool.OnLButtonDblClk(map::kMouseKeyLeft, {150, 150});
  EXPECT_EQ(tool.GetState(), vd::Pointer_t::kIdle);
  EXPECT_EQ(Db().GetWaypoints().find(Wpt(L"W"))->second.position, before);
  // 300, 300 is halfway along the leg from R0 to R1, away from both waypoints, so the route is
  // hit. 250, 450 is likewise a place on the track's line.
  tool.OnLButtonDblClk(map::kMouseKeyLeft, {300, 300});
  tool.OnLButtonDblClk(map::kMouseKeyLeft, {250, 450});
  // The recorded calls stand in the order of the three double clicks, one entry for each, so an
  // extra or a missing dialog shows as well.
  EXPECT_EQ(m_calls, (std::vector<std::wstring>{L"waypoint W 0", L"route 'Way' empty", L"track Trk"}));
  ASSERT_TRUE(Selected().IsActiveTrackSet());
  EXPECT_EQ(Selected().GetActiveTrackData().GetKey(), Trk(L"Trk"));
  // The double click makes the track active and also sets a range in it.
  EXPECT_TRUE(Selected().GetActiveTrackData().HasRange());
  // Outside the map area nothing opens.
  tool.OnLButtonDblClk(map::kMouseKeyLeft, {-10, -10});
  EXPECT_EQ(m_calls.size(), 3u);
  Stop();
}

// Moving a waypoint that several routes share has to recalculate the legs on both sides of it in
// each route, and the position and the legs must be kept or taken back together. The blocks below
// check this for a tiny move, a real one, a cancelled one and one under the progress dialog.
TEST_F(PointerTool, MovingAWaypointReroutesEveryRouteAsOneUndoStep) {
  vd::MapWindow_t& window = StartTool();
  vd::Pointer_t& tool = window.GetSelectionTool();
  Put(window, L"A", 100, 200);
  Put(window, L"M", 300, 200);
  Put(window, L"C", 450, 200);
  Put(window, L"D", 300, 380);
  Put(window, L"Alone", 450, 350);
  Link(L"R1", {L"A", L"M", L"C"});
  Link(L"R2", {L"D", L"M", L"A"});
  Link(L"One", {L"Alone"});
  // Returns the position by value, so home and moved keep what they held while the database
  // changes. The name must exist, as the result of find is used directly.
  const auto position = [](const std::wstring& name) { return Db().GetWaypoints().find(Wpt(name))->second.position; };
  // Brings the tool into the moving state from a clean selection by clicking where the waypoint is
  // now. A failed assertion in here leaves the lambda but not the test.
  const auto startMove = [&](const std::wstring& name) {
    Selected().Clear();
    Selected().SelectWaypoint(Wpt(name));
    Click(tool, OnScreen(window, name));
    ASSERT_EQ(tool.GetState(), vd::Pointer_t::kMoveWaypoint);
  };

  // 1 pixel from the press leaves it; the state ends in any case.
  const geo::Position_t home = position(L"M");
  startMove(L"M");
  // Taken once and used for the later moves too. That works because M is back at home after each
  // block, either by undo or by the cancelled calculation; a block that left M elsewhere would
  // make the distances below wrong.
  const gdi::Point_t press = OnScreen(window, L"M");
  Click(tool, {press.x + 1, press.y});
  EXPECT_EQ(tool.GetState(), vd::Pointer_t::kIdle);
  EXPECT_EQ(position(L"M"), home);

  // 2 pixels move it, with the current time; both routes' legs on both
  // sides follow, as one undo step.
  startMove(L"M");
  // Counted after the waypoint is picked up, so the difference is due to the drop alone.
  const std::size_t steps = UndoSteps();
  Click(tool, {press.x + 2, press.y});
  const geo::Position_t moved = position(L"M");
  EXPECT_FALSE(moved == home);
  EXPECT_TRUE(Db().GetWaypoints().find(Wpt(L"M"))->second.modifiedTime.IsSet());
  EXPECT_EQ(UndoSteps(), steps + 1);
  for (const wchar_t* name : {L"R1", L"R2"}) {
    SCOPED_TRACE(name);
    const vdb::Route_t& r = Db().GetRoutes().find(Rte(name))->second;
    ASSERT_EQ(r.points.size(), 3u);
    // A point's path is the leg that leads on from it. M is the middle point of both routes, so
    // the first leg must end and the second must begin at the new position.
    EXPECT_EQ(r.points[0].path.polyline.GetPoints().back(), moved);
    EXPECT_EQ(r.points[1].path.polyline.GetPoints().front(), moved);
  }
  vd::Document_t::GetDocument().OnEditUndo();
  EXPECT_EQ(position(L"M"), home);
  EXPECT_EQ(Db().GetRoutes().find(Rte(L"R1"))->second.points[0].path.polyline.GetPoints().back(), home);

  // A cancelled leg calculation undoes the whole move.
  startMove(L"M");
  // The run counter goes back to zero so that cancelAt refers to the calculations of this move and
  // not to those of the earlier ones. It is set to -1 again straight after the click, which
  // switches the cancelling off.
  m_threading->runs = 0;
  m_threading->cancelAt = 1;
  Click(tool, {press.x + 30, press.y});
  m_threading->cancelAt = -1;
  EXPECT_EQ(position(L"M"), home);
  // Checking the leg as well as the waypoint shows that no route is left pointing at the abandoned
  // position.
  EXPECT_EQ(Db().GetRoutes().find(Rte(L"R1"))->second.points[0].path.polyline.GetPoints().back(), home);

  // In the program each calculation runs under its progress dialog.
  window.GetSelectionTool().SetTaskThreading(nullptr);
  startMove(L"M");
  Click(tool, {press.x + 10, press.y + 10});
  EXPECT_FALSE(position(L"M") == home);
  EXPECT_EQ(Db().GetRoutes().find(Rte(L"R1"))->second.points[0].path.polyline.GetPoints().back(), position(L"M"));
  vd::Document_t::GetDocument().OnEditUndo();
  // The counting replacement has to be back before the one-point route below, which is checked by
  // its number of calculations.
  window.GetSelectionTool().SetTaskThreading(m_threading);
  // The frame is active again once the dialog has gone (without a window
  // manager the test brings it back).
  vd::GetMainFrame().Raise();
  vdapptest::PumpUntil([&] { return tool.IsActive(); });
  EXPECT_TRUE(tool.IsActive());

  // The only point of a one-point route moves alone.
  startMove(L"Alone");
  m_threading->runs = 0;
  const gdi::Point_t alone = OnScreen(window, L"Alone");
  Click(tool, {alone.x + 20, alone.y + 20});
  // A route of one point has no leg, so there is nothing to calculate even though the waypoint
  // belongs to a route.
  EXPECT_EQ(m_threading->runs, 0);
  EXPECT_EQ(Db().GetRoutes().find(Rte(L"One"))->second.points.size(), 1u);
  // Compared with the map position of the pixel where "Alone" was put, to show that the move took
  // place without a calculation.
  EXPECT_FALSE(position(L"Alone") == Where(window, 450, 350));
  Stop();
}

// Extending stays in its state after a click so that more points can follow, while inserting and
// replacing end with the point they set. In the three states a click that would put a waypoint
// next to itself in the route is passed over and the state goes on.
TEST_F(PointerTool, ExtendingInsertingAndReplacingChangeTheRouteOneStepEach) {
  vd::MapWindow_t& window = StartTool();
  vd::Pointer_t& tool = window.GetSelectionTool();
  Put(window, L"A", 100, 200);
  Put(window, L"B", 300, 200);
  Put(window, L"C", 500, 200);
  Put(window, L"Other", 300, 380);
  Link(L"R", {L"A", L"B", L"C"});

  // Three clicks after the last via point: three waypoints, three legs,
  // three undo steps; a click on the current last via point adds nothing.
  Selected().SelectRoute(Rte(L"R"));
  Click(tool, {500, 200});
  ASSERT_EQ(tool.GetState(), vd::Pointer_t::kExtendAfter);
  const std::size_t waypoints = Db().GetWaypoints().size();
  const std::size_t steps = UndoSteps();
  Click(tool, {470, 250});
  Click(tool, {420, 300});
  Click(tool, {370, 350});
  EXPECT_EQ(Db().GetWaypoints().size(), waypoints + 3);
  EXPECT_EQ(Vias(L"R").size(), 6u);
  EXPECT_EQ(UndoSteps(), steps + 3);
  EXPECT_EQ(tool.GetState(), vd::Pointer_t::kExtendAfter);
  // The point just added is now the last via point. Taking it again would make a leg from a
  // waypoint to itself, so neither the route nor the undo journal may grow.
  Click(tool, {370, 350});
  EXPECT_EQ(Vias(L"R").size(), 6u);
  EXPECT_EQ(UndoSteps(), steps + 3);
  const vdb::Route_t& extended = Db().GetRoutes().find(Rte(L"R"))->second;
  // Stops one short of the end because the last via point has no leg that leads on from it.
  for (std::size_t i = 0; i + 1 < extended.points.size(); ++i) EXPECT_FALSE(extended.points[i].path.polyline.GetPoints().empty()) << i;
  // Cancel ends the state but keeps the points already added, which is why three undo steps follow
  // to get back to A, B, C.
  tool.Cancel();
  for (int i = 0; i < 3; ++i) vd::Document_t::GetDocument().OnEditUndo();
  EXPECT_EQ(Vias(L"R"), (std::vector<std::wstring>{L"A", L"B", L"C"}));

  // State 7: a click on a leg end changes nothing and stays; elsewhere it
  // inserts and ends.
  Selected().Clear();
  Selected().SelectRoute(Rte(L"R"));
  Click(tool, {200, 201});
  ASSERT_EQ(tool.GetState(), vd::Pointer_t::kInsertPoint);
  EXPECT_EQ(tool.GetStatusText(), L"");
  // 300, 200 is B, the end of the leg being split. Inserting it there would give A, B, B, C.
  Click(tool, {300, 200});
  EXPECT_EQ(tool.GetState(), vd::Pointer_t::kInsertPoint);
  EXPECT_EQ(Vias(L"R").size(), 3u);
  Click(tool, OnScreen(window, L"Other"));
  EXPECT_EQ(tool.GetState(), vd::Pointer_t::kIdle);
  // The new point stands between A and B because the leg at 200, 201 was clicked. The existing
  // waypoint "Other" is used as it is.
  EXPECT_EQ(Vias(L"R"), (std::vector<std::wstring>{L"A", L"Other", L"B", L"C"}));
  vd::Document_t::GetDocument().OnEditUndo();

  // State 8: a drop on a neighbour changes nothing; on another waypoint it
  // replaces the via point.
  Selected().Clear();
  Selected().SelectRoute(Rte(L"R"));
  Click(tool, {300, 200});
  ASSERT_EQ(tool.GetState(), vd::Pointer_t::kReplacePoint);
  // 500, 200 is C, the point after B. Putting it in B's place would give A, C, C.
  Click(tool, {500, 200});
  EXPECT_EQ(tool.GetState(), vd::Pointer_t::kReplacePoint);
  EXPECT_EQ(Vias(L"R"), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  Click(tool, OnScreen(window, L"Other"));
  EXPECT_EQ(tool.GetState(), vd::Pointer_t::kIdle);
  EXPECT_EQ(Vias(L"R"), (std::vector<std::wstring>{L"A", L"Other", L"C"}));
  Stop();
}

// Checks what the tool shows while an edit is pending, and which changes of the route made
// elsewhere end the edit. A rename is followed; erasing the route, erasing all routes or undoing a
// change to it puts the tool back to idle.
TEST_F(PointerTool, StatusTextsAndRouteChangesWhileEditing) {
  vd::MapWindow_t& window = StartTool();
  vd::Pointer_t& tool = window.GetSelectionTool();
  Put(window, L"A", 100, 200);
  Put(window, L"B", 300, 200);
  Put(window, L"C", 500, 200);
  Link(L"R", {L"A", L"B", L"C"});
  // Builds the text the tool should show from the same parts: the leg from the waypoint to the map
  // position under the pointer, its distance in the user's unit and its course, filled into the
  // resource string in that order. This keeps the test independent of the map scale.
  const auto expected = [&](unsigned id, const std::wstring& from, const gdi::Point_t& to) {
    const geo::Vector_t leg(geo::Segment_t(Db().GetWaypoints().find(Wpt(from))->second.position,
                                           window.GetProjector().ScreenToMap(to)));
    return glo::FormatString(win::ResourceString_t(id, __FILE__, __LINE__).Get(),
                             {mat::GetUnitSettings().GetDistanceConverter().FormatWithUnit(leg.GetDistance(), false, {}),
                              vd::FormatLegCourse(leg)},
                             __FILE__, __LINE__);
  };
  // State 4: 8986 from the waypoint.
  Selected().SelectWaypoint(Wpt(L"B"));
  Click(tool, {300, 200});
  tool.OnMouseMove(0, {350, 260});
  EXPECT_EQ(tool.GetStatusText(), expected(8986, L"B", {350, 260}));
  // Guards the comparison above, which would also hold if both texts were empty.
  EXPECT_NE(tool.GetStatusText().find(L"Distance: "), std::wstring::npos);
  tool.Cancel();
  EXPECT_EQ(tool.GetStatusText(), L"");
  // State 5: 8987 from the first via point.
  Selected().Clear();
  Selected().SelectRoute(Rte(L"R"));
  Click(tool, {100, 200});
  ASSERT_EQ(tool.GetState(), vd::Pointer_t::kExtendBefore);
  tool.OnMouseMove(0, {60, 300});
  EXPECT_EQ(tool.GetStatusText(), expected(8987, L"A", {60, 300}));
  EXPECT_TRUE(tool.HasLines());
  // A repaint takes the line away before the window paints and draws it
  // once after: no stale line stays on the screen.
  EXPECT_EQ(window.GetOverlay().GetShownCount(), 1u);
  tool.EraseOverlay();
  EXPECT_FALSE(tool.HasLines());
  EXPECT_EQ(window.GetOverlay().GetShownCount(), 0u);
  tool.DrawOverlay({60, 300});
  EXPECT_TRUE(tool.HasLines());
  EXPECT_EQ(window.GetOverlay().GetShownCount(), 1u);
  // The context menu would add a point anywhere but on the first via point.
  EXPECT_FALSE(tool.CanAddPointAt({100, 200}));
  EXPECT_TRUE(tool.CanAddPointAt({500, 200}));
  EXPECT_TRUE(tool.CanAddPointAt({60, 300}));

  // Renaming the route keeps extending it; erasing it cancels.
  vdb::RouteId_t renamed = Rte(L"Renamed");
  Db().ChangeRouteKey(Rte(L"R"), renamed, false);
  Db().EndTransaction();
  EXPECT_EQ(tool.GetState(), vd::Pointer_t::kExtendBefore);
  Click(tool, {60, 300});
  // The click put a point in front of A under the route's new key, so the tool followed the rename
  // instead of looking for "R".
  EXPECT_EQ(Vias(L"Renamed").size(), 4u);
  Db().EraseRoute(Rte(L"Renamed"));
  Db().EndTransaction();
  EXPECT_EQ(tool.GetState(), vd::Pointer_t::kIdle);
  // Brings the erased route back for the next part, which selects it again by name.
  vd::Document_t::GetDocument().OnEditUndo();

  // Clearing all routes cancels as well.
  Selected().Clear();
  Selected().SelectRoute(Rte(L"Renamed"));
  Click(tool, {500, 200});
  ASSERT_EQ(tool.GetState(), vd::Pointer_t::kExtendAfter);
  Db().EraseAllRoutes();
  Db().EndTransaction();
  EXPECT_EQ(tool.GetState(), vd::Pointer_t::kIdle);
  vd::Document_t::GetDocument().OnEditUndo();

  // Undoing another change of the route in state 7 cancels.
  vdb::Route_t changed = Db().GetRoutes().find(Rte(L"Renamed"))->second;
  changed.color = 3;
  vdb::RouteId_t key = Rte(L"Renamed");
  Db().UpdateRoute(key, changed);
  Db().EndTransaction();
  Selected().Clear();
  Selected().SelectRoute(Rte(L"Renamed"));
  // The route now has four points, with the one at 60, 300 in front, but the leg from A to B still
  // runs through this place.
  Click(tool, {200, 201});
  ASSERT_EQ(tool.GetState(), vd::Pointer_t::kInsertPoint);
  vd::Document_t::GetDocument().OnEditUndo();
  EXPECT_EQ(tool.GetState(), vd::Pointer_t::kIdle);
  Stop();
}

// The click first makes a waypoint and then fails to put it into the route. Both belong to one
// transaction, so the failure must leave neither the waypoint nor an undo step nor an open
// transaction.
TEST_F(PointerTool, AnInsertionIntoARouteThatIsGoneTakesBackTheWaypointItMade) {
  vd::MapWindow_t& window = StartTool();
  vd::Pointer_t& tool = window.GetSelectionTool();
  Put(window, L"A", 100, 200);
  Put(window, L"B", 300, 200);
  Link(L"R", {L"A", L"B"});
  Selected().SelectRoute(Rte(L"R"));
  Click(tool, {200, 201});
  ASSERT_EQ(tool.GetState(), vd::Pointer_t::kInsertPoint);
  // The route goes without the tool hearing of it.
  Db().GetBroadcaster().Detach(&tool);
  Db().EraseRoute(Rte(L"R"));
  Db().EndTransaction();
  Db().GetBroadcaster().Attach(&tool);
  ASSERT_EQ(tool.GetState(), vd::Pointer_t::kInsertPoint);
  // Both counts are taken after the route is erased, so that step does not enter into the
  // comparison.
  const std::size_t waypoints = Db().GetWaypoints().size();
  const std::size_t steps = UndoSteps();
  Click(tool, {200, 350});
  EXPECT_EQ(tool.GetState(), vd::Pointer_t::kIdle);
  EXPECT_EQ(Db().GetWaypoints().size(), waypoints);
  EXPECT_EQ(UndoSteps(), steps);
  EXPECT_FALSE(vd::Document_t::GetDocument().GetUndoJournal().HasOpenTransaction());
  Stop();
}

// The tool acts on the press and not on the release: a press inside the map area makes the
// waypoint and opens its dialog, and one at x -5 does nothing.
TEST_F(PointerTool, TheWaypointToolAddsAWaypointWhereTheMapIsClicked) {
  vd::MapWindow_t& window = StartTool();
  vd::WaypointTool_t& tool = window.GetWaypointTool();
  window.SetTool(&tool);
  const std::size_t waypoints = Db().GetWaypoints().size();
  const std::size_t steps = UndoSteps();
  tool.OnLButtonDown(map::kMouseKeyLeft, {-5, 100});
  EXPECT_TRUE(m_calls.empty());
  tool.OnLButtonDown(map::kMouseKeyLeft, {400, 300});
  tool.OnLButtonUp(0, {400, 300});
  EXPECT_EQ(m_calls, std::vector<std::wstring>{L"new waypoint"});
  EXPECT_EQ(Db().GetWaypoints().size(), waypoints + 1);
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_EQ(tool.GetToolData(), 0u);
  // From here on the replaced dialogs throw. The tool has to catch that within the press and take
  // the new waypoint back, so the count stays at one more than at the start.
  m_dialogs->throwOutOfRange = true;
  EXPECT_NO_THROW(tool.OnLButtonDown(map::kMouseKeyLeft, {450, 300}));
  tool.OnLButtonUp(0, {450, 300});
  EXPECT_EQ(Db().GetWaypoints().size(), waypoints + 1);
  // A right click runs the window's context sequence.
  auto menus = std::make_shared<MenuRecorder_t>();
  window.SetMenuPresenter(menus);
  window.HandleRButtonUp(0, {300, 300});
  EXPECT_EQ(menus->menus, 1);
  // The recorder and the tool are put back so that nothing of this test stays in the window.
  window.SetMenuPresenter(nullptr);
  window.SetTool(&window.GetZoomTool());
  Stop();
}

// Runs the real dialogs, which are modal: the call that opens one returns when it is closed. The
// callback that presses a button is therefore set before the call, and a flag that starts as false
// also shows the case where no dialog came up.
TEST_F(PointerTool, TheProgramsDialogsOpenForTheNewWaypointAndForARoute) {
  vd::SetUserDataDialogs(nullptr);
  vd::MapWindow_t& window = StartTool();
  vd::UserDataDialogsIntf_t& dialogs = vd::GetUserDataDialogs();
  const std::size_t waypoints = Db().GetWaypoints().size();
  // Cancel takes the clicked waypoint back; OK keeps it as one undo step.
  bool waypointDialog = false;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    // The cast tells the waypoint dialog from some other modal dialog that would answer to the
    // same button.
    waypointDialog = dynamic_cast<vd::WaypointDialog_t*>(&d) != nullptr;
    vdwx::ClickButton(d, win::kIdCancel);  // the dialog's own ids
  });
  dialogs.OpenNewWaypointAt(window, {300, 300});
  EXPECT_TRUE(waypointDialog);
  EXPECT_EQ(Db().GetWaypoints().size(), waypoints);
  vdwx::WhenModalDialogShows([&](wxDialog& d) { vdwx::ClickButton(d, win::kIdOk); });
  dialogs.OpenNewWaypointAt(window, {300, 300});
  EXPECT_EQ(Db().GetWaypoints().size(), waypoints + 1);
  EXPECT_TRUE(vd::Document_t::GetDocument().CanUndo());
  // An undo step alone would not show that the dialog closed its transaction.
  EXPECT_FALSE(vd::Document_t::GetDocument().GetUndoJournal().HasOpenTransaction());
  Put(window, L"A", 200, 200);
  Put(window, L"B", 260, 200);
  Link(L"AB", {L"A", L"B"});
  bool routeDialog = false;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    routeDialog = dynamic_cast<vd::RouteDialog_t*>(&d) != nullptr;
    vdwx::ClickButton(d, win::kIdCancel);
  });
  dialogs.OpenRoute(Rte(L"AB"), false);
  EXPECT_TRUE(routeDialog);
  Stop();
}

// Kept in a static list because the recording function has no object to write to. The list
// outlives the test, so the test clears it before it starts.
std::vector<std::wstring>& EndToEndBoxes() {
  static std::vector<std::wstring> boxes;
  return boxes;
}
// Answers OK at once, so an unexpected message box does not hold up the test but turns up in the
// list, which is checked to be empty near the end.
int RecordEndToEndBox(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned) {
  EndToEndBoxes().push_back(text);
  return win::kIdOk;
}

// Goes the user's way through real pointer events, menu commands and a file. The first click on
// the waypoint selects it, the second picks it up, the third drops it 40 pixels to the right, and
// Undo brings it home.
TEST_F(PointerTool, EndToEndAGpxWaypointIsSelectedMovedAndPutBackAndTheWaypointToolAddsOne) {
  vd::SetUserDataDialogs(nullptr);
  EndToEndBoxes().clear();
  win::SetMessageBoxFunction(&RecordEndToEndBox);
  vd::MainFrame_t& frame = Start();
  const auto dir = vdtest::MakeTempDir("pointer");
  vdtest::WriteFileBytes(dir / "two.gpx",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                         "<wpt lat=\"23.9\" lon=\"14.4\"><name>West</name></wpt>\n"
                         "<wpt lat=\"23.9\" lon=\"15.1\"><name>East</name></wpt>\n"
                         "</gpx>\n");
  // Opened as from the recent-file list, with nothing to save first.
  vd::Document_t::GetDocument().SetModifiedFlag(false);
  ASSERT_TRUE(vd::Document_t::GetDocument().OpenDocumentFile((dir / "two.gpx").wstring(), false));
  ASSERT_EQ(Db().GetWaypoints().size(), 2u);
  vd::MapWindow_t& window = vdapptest::ShowTileTopoView(frame);
  frame.Raise();
  vdapptest::SettleFrame();
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::MapWindow_t::kSelectionToolCommand));
  ASSERT_EQ(window.GetTool(), &window.GetSelectionTool());

  wxUIActionSimulator mouse;
  const auto clickAt = [&](const gdi::Point_t& at) { vdapptest::ClickOnScreen(mouse, window, at); };
  const geo::Position_t home = Db().GetWaypoints().find(Wpt(L"West"))->second.position;
  const gdi::Point_t west = OnScreen(window, L"West");
  clickAt(west);
  EXPECT_TRUE(Selected().IsWaypointSelected(Wpt(L"West")));
  // The status bar is filled in after the click has been handled, so events are pumped until the
  // text appears. The comparison that follows reports the actual text if it does not.
  vdapptest::PumpUntil([&] { return frame.GetStatusBar()->GetStatusText(0) == "1 Waypoint(s) Selected"; });
  EXPECT_EQ(frame.GetStatusBar()->GetStatusText(0).ToStdWstring(), L"1 Waypoint(s) Selected");
  clickAt(west);
  EXPECT_EQ(window.GetSelectionTool().GetState(), vd::Pointer_t::kMoveWaypoint);
  clickAt({west.x + 40, west.y});
  EXPECT_EQ(window.GetSelectionTool().GetState(), vd::Pointer_t::kIdle);
  const geo::Position_t moved = Db().GetWaypoints().find(Wpt(L"West"))->second.position;
  EXPECT_FALSE(moved == home);
  // The drop goes from pixel to map position and back to pixel, so a difference of up to 1.5
  // pixels is accepted.
  EXPECT_NEAR(window.GetProjector().MapToScreen(moved).x, west.x + 40, 1.5);

  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kEditUndo));
  vdapptest::SettleFrame();
  EXPECT_EQ(Db().GetWaypoints().find(Wpt(L"West"))->second.position, home);

  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::MapWindow_t::kWaypointToolCommand));
  ASSERT_EQ(window.GetTool(), &window.GetWaypointTool());
  // The click's waypoint opens in its dialog, which OK leaves.
  vdwx::WhenModalDialogShows([](wxDialog& d) { vdwx::ClickButton(d, win::kIdOk); });
  clickAt({west.x + 60, west.y + 80});
  EXPECT_EQ(Db().GetWaypoints().size(), 3u);
  EXPECT_TRUE(EndToEndBoxes().empty());
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::MapWindow_t::kZoomToolCommand));
  // The pointer leaves the frame: the next tests' maps draw without a
  // hovered item.
  const wxRect outside = frame.GetScreenRect();
  mouse.MouseMove(wxPoint(outside.GetRight() + 20, outside.GetBottom() + 20));
  vdapptest::SettleFrame();
  Selected().Clear();
  // Takes the recording function out again, so that later tests do not write into this list.
  win::SetMessageBoxFunction(nullptr);
  Stop();
}

}  // namespace
