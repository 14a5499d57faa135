// The route tool, the distance/bearing tool and the track divide tool on
// the program's map window: their clicks, states, status texts, overlays,
// painted path and undo steps, and each tool from the Tools menu.

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <wx/app.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "VD_CommandIds.h"
#include "frame/VD_MainFrame.h"
#include "tools/VD_MapToolSupport.h"
#include "VD_MapToolTest.h"
#include "tools/VD_Pointer.h"
#include "VD_Pump.h"
#include "tools/VD_Router.h"
#include "tools/VD_Ruler.h"
#include "tools/VD_TrackDivideTool.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Vector.h"
#include "gdi/GDI_DibSection.h"
#include "map/features/MAP_NearestFeatures.h"
#include "vdb/records/VDB_Route.h"
#include "win/WIN_ResourceString.h"

namespace {

using vdapptest::Rte;
using vdapptest::Trk;
using vdapptest::Wpt;

// Expected texts are built from the program's own string resources by number, so a test compares
// with the text the tool loads and not with a second copy of it.
std::wstring ToolText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// The search for rfind begins at index 0 and goes backwards, so a match further into the text does
// not count and the rest is not scanned. An empty start matches every text.
bool StartsWith(const std::wstring& text, const std::wstring& start) { return text.rfind(start, 0) == 0; }
bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// Most tests call a tool's mouse handlers directly with window pixels, so no real pointer is
// needed; the end-to-end test at the bottom uses simulated input instead. Positions on the ground
// come from Where(), which converts a pixel in the current view, so a test that clicks on its own
// data must not zoom or scroll in between.
class MapTools : public vdapptest::MapToolTest_t {
 protected:
  // Takes the window's getter and not a tool, because the tools belong to a window that does not
  // exist before Start() has run. The template gives the caller the concrete tool type, whose
  // states and texts the tests read.
  template <class Tool>
  Tool& StartWith(Tool& (vd::MapWindow_t::*get)()) {
    m_window = &vdapptest::ShowTileTopoView(Start());
    Tool& tool = (m_window->*get)();
    m_window->SetTool(&tool);
    return tool;
  }
  vd::MapWindow_t& Window() { return *m_window; }
  // The track must exist: the result of find() is dereferenced without a comparison with end().
  // Tests that expect a new track therefore assert its count first.
  static std::size_t Points(const std::wstring& track) { return Db().GetTracks().find(Trk(track))->second.GetPointCount(); }
  // Calls the document directly, past the frame's command routing; the end-to-end test sends the
  // Undo command itself.
  static void Undo() { vd::Document_t::GetDocument().OnEditUndo(); }
  // A horizontal track of the given number of points, 30 pixels apart.
  void Line(const std::wstring& name, int points, float y = 300, float x0 = 150) {
    vdb::Track_t track;
    // With the defaults, point i lies at x = 150 + 30 * i: eight points run from 150 to 360, and
    // the third is at 210. The tests below click on these pixels.
    for (int i = 0; i < points; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(Where(Window(), x0 + 30.0f * i, y)));
    Db().InsertTrack(Trk(name), track);
    // Ends the transaction here, so that an undo count taken afterwards does not include the
    // making of the track.
    Db().EndTransaction();
  }
  // Null until StartWith() or the test itself sets it; Window() dereferences it unchecked.
  vd::MapWindow_t* m_window = nullptr;
};

// ---- Route tool ----

TEST_F(MapTools, TheFirstClickMakesAOnePointRouteThatEscRemovesAsAStepOfItsOwn) {
  vd::Router_t& tool = StartWith(&vd::MapWindow_t::GetRouteTool);
  // The fixture's threading stands in for the task runner: it counts the leg calculations in runs
  // and can cancel one of them by its number.
  tool.SetTaskThreading(m_threading);
  // Waypoints and undo steps are compared with these starting counts, so the test does not depend
  // on what the document holds at the start.
  const std::size_t waypoints = Db().GetWaypoints().size();
  const std::size_t steps = UndoSteps();
  // Negative pixels lie outside the map area, so this click must start nothing.
  Click(tool, {-5, -5});
  EXPECT_EQ(tool.GetState(), vd::Router_t::kIdle);
  EXPECT_TRUE(Db().GetRoutes().empty());

  // One click makes a waypoint and a route that uses it, yet adds a single undo step. Were they
  // two steps, one Undo would leave a stray waypoint behind.
  Click(tool, {300, 300});
  ASSERT_EQ(tool.GetState(), vd::Router_t::kBuilding);
  ASSERT_EQ(Db().GetRoutes().size(), 1u);
  const vdb::RouteId_t key = tool.GetRouteKey();
  EXPECT_FALSE(key.GetName().GetText().empty());
  EXPECT_EQ(Db().GetRoutes().find(key)->second.points.size(), 1u);
  EXPECT_EQ(Db().GetWaypoints().size(), waypoints + 1);
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_EQ(tool.GetToolData(), 1u);

  tool.OnMouseMove(0, {400, 300});
  EXPECT_TRUE(tool.HasRubberBand());
  // The expected leg runs from the clicked position to the pointer, 100 pixels to its right,
  // through the same formatter the program has. The literal prefix checked next catches a resource
  // that is empty or the wrong one, which this comparison alone would let pass.
  EXPECT_EQ(tool.GetStatusText(),
            vd::FormatLegStatus(ToolText(8986), Where(Window(), 300, 300), Where(Window(), 400, 300)));
  EXPECT_TRUE(StartsWith(tool.GetStatusText(), L"Distance: "));
  const std::wstring shown = tool.GetStatusText();
  // The tool just holds its text; the window copies it to the status bar. Reading the pane back
  // through the frame checks that second half.
  Window().OnUpdateToolStatusPane();
  EXPECT_EQ(vd::GetMainFrame().GetStatusBar()->GetStatusText(vd::GetMainFrame().GetStatusPane(vd::MapWindow_t::kToolStatusPane))
                .ToStdWstring(),
            shown);

  // Cancelling removes the lone point's route by a new transaction and does not roll back the
  // click's step. The count therefore goes to steps + 2, and one Undo brings the route back.
  tool.Cancel();
  EXPECT_EQ(tool.GetState(), vd::Router_t::kIdle);
  EXPECT_TRUE(Db().GetRoutes().empty());
  EXPECT_FALSE(tool.HasRubberBand());
  EXPECT_TRUE(tool.GetStatusText().empty());
  EXPECT_EQ(UndoSteps(), steps + 2);
  Undo();
  EXPECT_EQ(Db().GetRoutes().size(), 1u);
  Stop();
}

TEST_F(MapTools, EachClickAppendsAViaPointWithItsLegAsOneUndoStep) {
  vd::Router_t& tool = StartWith(&vd::MapWindow_t::GetRouteTool);
  tool.SetTaskThreading(m_threading);
  // With a waypoint already under the first click, the route must take that one over, which the
  // check of the front point's key shows.
  Put(Window(), L"A", 200, 300);
  Click(tool, {200, 300});
  // The tool's key follows the automatic name as via points come.
  const auto key = [&] { return tool.GetRouteKey(); };
  // A single via point has no leg, so there is nothing to calculate yet.
  EXPECT_EQ(m_threading->runs, 0);
  // Both counts are taken after the first click, so the numbers below belong to the later clicks
  // alone.
  const std::size_t steps = UndoSteps();
  const std::size_t waypoints = Db().GetWaypoints().size();

  // No waypoint lies here, so the click makes one, calculates the leg from A and appends the
  // point, all in one undo step.
  Click(tool, {400, 300});
  const vdb::Route_t* route = &Db().GetRoutes().find(key())->second;
  ASSERT_EQ(route->points.size(), 2u);
  EXPECT_EQ(route->points.front().key, Wpt(L"A"));
  EXPECT_EQ(route->points.front().path.type, vdb::Path_t::kDirect);
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_EQ(Db().GetWaypoints().size(), waypoints + 1);
  EXPECT_EQ(m_threading->runs, 1);

  // The last via point again adds nothing and calculates nothing.
  const gdi::Point_t last = Window().GetProjector().MapToScreen(
      Db().GetWaypoints().find(Db().GetRoutes().find(key())->second.points.back().key)->second.position);
  // The pixel is worked out from the stored waypoint, so it hits the last via point itself. The
  // same place twice in a row would give a leg of no length, and it is refused before any
  // waypoint, step or calculation comes about.
  EXPECT_FALSE(tool.CanAddPointAt(last));
  EXPECT_TRUE(tool.CanAddPointAt({500, 200}));
  Click(tool, last);
  EXPECT_EQ(Db().GetRoutes().find(key())->second.points.size(), 2u);
  EXPECT_EQ(m_threading->runs, 1);
  EXPECT_EQ(UndoSteps(), steps + 1);

  // A cancelled calculation takes back the waypoint the click made.
  m_threading->cancelAt = m_threading->runs;
  // Runs are numbered from zero: one has been made, so cancelAt is 1 and the calculation started
  // by this click is the one cancelled.
  Click(tool, {500, 350});
  EXPECT_EQ(Db().GetRoutes().find(key())->second.points.size(), 2u);
  EXPECT_EQ(Db().GetWaypoints().size(), waypoints + 1);
  EXPECT_EQ(UndoSteps(), steps + 1);
  // A transaction left open here would take in the edits that follow, so the cancelled click has
  // to close its own.
  EXPECT_FALSE(vd::Document_t::GetDocument().GetUndoJournal().HasOpenTransaction());
  EXPECT_EQ(tool.GetState(), vd::Router_t::kBuilding);
  m_threading->cancelAt = -1;
  Click(tool, {-5, -5});
  EXPECT_EQ(Db().GetRoutes().find(key())->second.points.size(), 2u);

  // A longer route stays when the building ends.
  tool.Cancel();
  // Unlike the one-point route, which has no leg to keep, a route of two points survives Cancel().
  EXPECT_EQ(Db().GetRoutes().count(key()), 1u);
  Stop();
}

TEST_F(MapTools, TheRouteBeingBuiltFollowsRenamesAndEndsWithItsRoute) {
  vd::Router_t& tool = StartWith(&vd::MapWindow_t::GetRouteTool);
  tool.SetTaskThreading(m_threading);
  Click(tool, {200, 300});
  Click(tool, {300, 300});
  vdb::RouteId_t renamed = Rte(L"Renamed");
  // The rename is made on the database, not through the tool, so the tool has to learn of it by
  // itself to keep appending to the right route.
  Db().ChangeRouteKey(tool.GetRouteKey(), renamed, false);
  Db().EndTransaction();
  EXPECT_EQ(tool.GetRouteKey(), Rte(L"Renamed"));
  // The third point must leave the given name alone: automatic naming would move the route to
  // another key, and the lookup of "Renamed" would fail.
  Click(tool, {400, 300});
  EXPECT_EQ(Vias(L"Renamed").size(), 3u);

  // Another tool and back: the same route, the band from its last point.
  Window().SetTool(&Window().GetZoomTool());
  EXPECT_FALSE(tool.HasRubberBand());
  EXPECT_EQ(tool.GetState(), vd::Router_t::kBuilding);
  // Switching away hides the band but keeps the building state. On return the band is there before
  // any mouse move.
  Window().SetTool(&tool);
  EXPECT_TRUE(tool.HasRubberBand());
  tool.OnMouseMove(0, {400, 400});
  // The leg begins at the stored position of the last via point, since the tool goes on from the
  // route and not from the last click's pixel.
  EXPECT_EQ(tool.GetStatusText(),
            vd::FormatLegStatus(ToolText(8986), Db().GetWaypoints().find(Db().GetRoutes().find(Rte(L"Renamed"))->second.points.back().key)->second.position,
                                Where(Window(), 400, 400)));
  Click(tool, {500, 300});
  EXPECT_EQ(Vias(L"Renamed").size(), 4u);

  Db().EraseRoute(Rte(L"Renamed"));
  Db().EndTransaction();
  EXPECT_EQ(tool.GetState(), vd::Router_t::kIdle);
  EXPECT_FALSE(tool.HasRubberBand());

  // Erasing all routes is a call of its own in the database, so a fresh route is built to check
  // that it ends the building too.
  Click(tool, {200, 200});
  Click(tool, {300, 200});
  ASSERT_EQ(tool.GetState(), vd::Router_t::kBuilding);
  Db().EraseAllRoutes();
  Db().EndTransaction();
  EXPECT_EQ(tool.GetState(), vd::Router_t::kIdle);
  Stop();
}

// ---- Distance/bearing tool ----

TEST_F(MapTools, OneClickAndAMoveMeasureFromTheBeginningPointToTheMapPointer) {
  vd::Ruler_t& tool = StartWith(&vd::MapWindow_t::GetDistanceTool);
  // Without a highlighted feature the click has nothing to snap to, and the start gets the general
  // name "Beginning Point".
  Window().SetHighlightFeature(map::NrstFeature_t());
  Click(tool, {300, 300});
  ASSERT_EQ(tool.GetState(), vd::Ruler_t::kMeasuring);
  tool.OnMouseMove(0, {450, 350});
  const std::wstring text = tool.GetStatusText();
  EXPECT_TRUE(StartsWith(text, L"Distance: "));
  EXPECT_TRUE(Contains(text, L"from the Beginning Point to the Map Pointer")) << text;
  // One held point and the pointer make a line, which encloses no area.
  EXPECT_EQ(tool.GetShownArea(), 0.0);
  // The leg is measured from the point the tool holds and not from the clicked pixel, so that the
  // narrow tolerance compares the distance calculation alone.
  const geo::Vector_t leg(geo::Segment_t(tool.GetMeasurement().GetPoints().front(), Where(Window(), 450, 350)));
  EXPECT_NEAR(tool.GetShownDistance(), leg.GetDistance(), 1e-6);
  EXPECT_TRUE(tool.HasLine());
  // Out of the map area: no band, the text stays.
  tool.OnMouseMove(0, {-20, -20});
  EXPECT_FALSE(tool.HasLine());
  EXPECT_EQ(tool.GetStatusText(), text);
  Stop();
}

TEST_F(MapTools, ATriangleNear47NorthMeasuresAsTheGeodesicsDoEitherWay) {
  vd::Ruler_t& tool = StartWith(&vd::MapWindow_t::GetDistanceTool);
  // About 1 km across, around 47 degrees north.
  const auto semis = [](double degrees) { return static_cast<std::int32_t>(std::lround(degrees / 180.0 * 2147483648.0)); };
  // The box is given as north, south, east, west. Coordinates are 32-bit semicircles, with 2^31
  // for 180 degrees: 47 degrees becomes 47 / 180 * 2147483648, rounded to 560731841.
  Window().ZoomToBox(geo::Box_t(semis(47.02), semis(46.99), semis(8.03), semis(7.99)));
  // The corners are turned into pixels next, so the new zoom has to be in effect first.
  vdapptest::SettleFrame();
  const std::vector<geo::Position_t> corners = {geo::Position_t(semis(47.0), semis(8.0)),
                                                geo::Position_t(semis(47.0), semis(8.013)),
                                                geo::Position_t(semis(47.008), semis(8.006))};
  // The corners as listed run west, east, north, which is anticlockwise. A signed area changes its
  // sign with the order, so both orders must show the same positive figure.
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "clockwise" : "anticlockwise");
    // Clears the three points of the first round; otherwise the second would go on from them.
    tool.Cancel();
    std::vector<gdi::Point_t> clicks;
    for (const geo::Position_t& p : corners) clicks.push_back(Window().GetProjector().MapToScreen(p));
    if (reversed) std::reverse(clicks.begin(), clicks.end());
    for (const gdi::Point_t& c : clicks) Click(tool, c);
    // Bringing the pointer back to the first corner adds the third leg, so the shown distance is
    // the full way round. The pointer is not a held point: three remain.
    tool.OnMouseMove(0, clicks.front());
    const std::vector<geo::Position_t>& held = tool.GetMeasurement().GetPoints();
    ASSERT_EQ(held.size(), 3u);
    GeographicLib::PolygonArea polygon(GeographicLib::Geodesic::WGS84());
    double length = 0;
    const geo::Position_t pointer = Where(Window(), clicks.front().x, clicks.front().y);
    std::vector<geo::Position_t> path = held;
    path.push_back(pointer);
    for (std::size_t i = 0; i < path.size(); ++i) {
      // The polygon takes the three corners and closes itself, while the path has a fourth point,
      // the pointer, to supply the closing leg. Adding that one to the polygon would repeat the
      // first corner.
      if (i < 3) polygon.AddPoint(path[i].GetLatitudeDegrees(), path[i].GetLongitudeDegrees());
      if (i == 0) continue;
      double s12 = 0;
      GeographicLib::Geodesic::WGS84().Inverse(path[i - 1].GetLatitudeDegrees(), path[i - 1].GetLongitudeDegrees(),
                                               path[i].GetLatitudeDegrees(), path[i].GetLongitudeDegrees(), s12);
      length += s12;
    }
    double perimeter = 0, area = 0;
    // The second argument asks for a signed area, which is negative for clockwise corners, hence
    // the absolute value below.
    polygon.Compute(false, true, perimeter, area);
    area = std::fabs(area);
    // Guards against a collapsed triangle, for which the relative tolerances would mean nothing.
    // This one is about 0.99 km wide and 0.89 km high, so close to 440000 square metres.
    EXPECT_GT(area, 1e5);
    EXPECT_GE(tool.GetShownArea(), 0.0);
    EXPECT_NEAR(tool.GetShownArea(), area, 0.01 * area);
    EXPECT_NEAR(tool.GetShownDistance(), length, 0.005 * length);
  }
  Stop();
}

TEST_F(MapTools, AClickOnAHighlightedFeatureSnapsToItAndTakesItsName) {
  vd::Ruler_t& tool = StartWith(&vd::MapWindow_t::GetDistanceTool);
  // The summit is about 22 pixels from the click at (300, 300), so finding exactly this position
  // among the points shows that the click was replaced by the feature.
  const geo::Position_t summit = Where(Window(), 320, 310);
  Window().SetHighlightFeature(map::NrstFeature_t(L"Summit", summit));
  Window().SetCurrentFeature(map::NrstFeature_t(L"Summit", summit));
  Click(tool, {300, 300});
  ASSERT_EQ(tool.GetMeasurement().GetPoints().size(), 1u);
  EXPECT_EQ(tool.GetMeasurement().GetPoints().front(), summit);
  tool.OnMouseMove(0, {400, 300});
  EXPECT_TRUE(Contains(tool.GetStatusText(), L"from Summit to ")) << tool.GetStatusText();
  // A feature's name ends a finished measurement too.
  const geo::Position_t pass = Where(Window(), 420, 330);
  // The highlight still holds the summit, so the next point can become the pass through the
  // current feature alone.
  Window().SetCurrentFeature(map::NrstFeature_t(L"Pass", pass));
  Click(tool, {400, 300});
  EXPECT_EQ(tool.GetMeasurement().GetPoints().back(), pass);
  // Cleared before the measurement is finished: the final text can name the pass just because the
  // click kept its name.
  Window().SetCurrentFeature(map::NrstFeature_t());
  tool.OnRButtonUp(0, {400, 300});
  EXPECT_EQ(tool.GetState(), vd::Ruler_t::kFinished);
  EXPECT_TRUE(Contains(tool.GetStatusText(), L"from Summit to Pass")) << tool.GetStatusText();
  Window().SetCurrentFeature(map::NrstFeature_t());
  Window().SetHighlightFeature(map::NrstFeature_t());
  Stop();
}

TEST_F(MapTools, TheRightReleaseClearsOnePointAndFinishesMoreWhosePathStaysPainted) {
  vd::Ruler_t& tool = StartWith(&vd::MapWindow_t::GetDistanceTool);
  Click(tool, {200, 300});
  // With one point there is no distance to keep, so the release goes back to idle instead of
  // finishing.
  tool.OnRButtonUp(0, {200, 300});
  EXPECT_EQ(tool.GetState(), vd::Ruler_t::kIdle);
  EXPECT_TRUE(tool.GetMeasurement().IsEmpty());
  EXPECT_TRUE(tool.GetStatusText().empty());

  Click(tool, {200, 300});
  Click(tool, {500, 300});
  tool.OnRButtonUp(0, {500, 300});
  EXPECT_EQ(tool.GetState(), vd::Ruler_t::kFinished);
  EXPECT_EQ(tool.GetToolData(), 3u);
  EXPECT_FALSE(tool.HasLine());
  EXPECT_TRUE(Contains(tool.GetStatusText(), L"from the Beginning Point to the Ending Point")) << tool.GetStatusText();
  // Repaints keep the path: yellow beside its dark middle.
  const auto yellowNear = [&](int x, int y) {
    // There may be no image yet; that counts as no yellow.
    const gdi::DibSection_t* screen = Window().GetScreenImage();
    if (screen == nullptr) return false;
    // The path is horizontal, so one column is enough. Its middle is dark, and the yellow has to
    // be looked for up to three rows above and below.
    for (int dy = -3; dy <= 3; ++dy) {
      const std::uint32_t px = screen->GetRow(y + dy)[x];
      // Blended at the line's edges: red and green high, blue well below.
      const int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
      // Pure yellow (255, 255, 0) passes; white (255, 255, 255) fails, since its blue is not below
      // 175.
      if (r > 200 && g > 200 && b < r - 80) return true;
    }
    return false;
  };
  // A second repaint shows that the path is drawn again each time and is not left over from the
  // first.
  for (int repaint = 0; repaint < 2; ++repaint) {
    Window().Refresh(true);
    vdapptest::SettleFrame();
    EXPECT_TRUE(yellowNear(350, 300)) << "repaint " << repaint;
  }
  // A place 100 pixels above the path is the control: the map's own colours must not pass as
  // yellow.
  EXPECT_FALSE(yellowNear(350, 200));
  // The next click starts afresh.
  Click(tool, {300, 400});
  EXPECT_EQ(tool.GetState(), vd::Ruler_t::kMeasuring);
  EXPECT_EQ(tool.GetMeasurement().GetPoints().size(), 1u);
  Window().Refresh(true);
  vdapptest::SettleFrame();
  EXPECT_FALSE(yellowNear(350, 300));
  // Switching tools discards the measurement.
  Window().SetTool(&Window().GetZoomTool());
  // The route tool keeps its unfinished route over a change of tools; a measurement is dropped.
  EXPECT_EQ(tool.GetState(), vd::Ruler_t::kIdle);
  EXPECT_TRUE(tool.GetMeasurement().IsEmpty());
  Stop();
}

// ---- Track divide tool ----

TEST_F(MapTools, TheDivideToolSaysWhatItCanDivide) {
  vd::TrackDivideTool_t& tool = StartWith(&vd::MapWindow_t::GetTrackDivideTool);
  tool.OnMouseMove(0, {300, 300});
  EXPECT_EQ(tool.GetStatusText(), L"Cannot divide (no tracks)");
  // Two points leave no interior point to divide at, eight leave six. The tracks are 100 pixels
  // apart, so a click means one of them.
  Line(L"Pair", 2, 200);
  Line(L"Long", 8, 300);
  tool.OnMouseMove(0, {300, 310});
  EXPECT_EQ(tool.GetStatusText(), L"Select the track to be divided");
  EXPECT_EQ(tool.GetToolData(), 9u);

  Click(tool, {150, 200});
  ASSERT_EQ(tool.GetState(), vd::TrackDivideTool_t::kChoosePoint);
  tool.OnMouseMove(0, {150, 200});
  EXPECT_EQ(tool.GetStatusText(), L"Cannot divide (not enough points)");

  // The choice of a track can still be changed while a division point is awaited: a click on the
  // third point of the other track makes that one active.
  Click(tool, {210, 300});
  ASSERT_EQ(Selected().GetActiveTrackData().GetKey(), Trk(L"Long"));
  struct Case_t {
    const char* what;
    gdi::Point_t at;
    const wchar_t* text;
    bool preview;
  };
  // Points lie at x = 150, 180, 210 and so on. The ends are refused, as a cut there would leave a
  // part of one point. 195 is 15 pixels from both neighbours; (212, 303) is about 3.6 pixels from
  // the third point. The interior case has to stay last, because the checks after the loop read
  // the preview it leaves.
  const Case_t cases[] = {
      {"the first point", {150, 300}, L"Choose division point", false},
      {"the last point", {360, 300}, L"Choose division point", false},
      {"farther than 6 pixels", {195, 300}, L"Choose division point", false},
      {"an interior point", {212, 303}, L"Divide track", true},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    tool.OnMouseMove(0, c.at);
    EXPECT_EQ(tool.GetStatusText(), c.text);
    EXPECT_EQ(tool.HasOverlay(), c.preview);
    EXPECT_EQ(tool.HasDivisionPoint(), c.preview);
  }
  // The preview runs from the division point (the third) to the end.
  ASSERT_NE(tool.GetPreview(), nullptr);
  const std::vector<wxPoint>& preview = tool.GetPreview()->GetPoints();
  // Of eight points, the third to the eighth make six, from x = 210 to 360.
  ASSERT_EQ(preview.size(), 6u);
  EXPECT_NEAR(preview.front().x, 210, 1);
  EXPECT_NEAR(preview.back().x, 360, 1);
  Stop();
}

TEST_F(MapTools, ADivisionKeepsTheFirstPartAndMakesTheSecondTheActiveTrackAsOneStep) {
  vd::TrackDivideTool_t& tool = StartWith(&vd::MapWindow_t::GetTrackDivideTool);
  Line(L"Track", 8, 300);
  Click(tool, {210, 300});
  tool.OnMouseMove(0, {240, 300});
  ASSERT_TRUE(tool.HasDivisionPoint());
  const std::size_t steps = UndoSteps();
  // Converted from the same pixel as the track's fourth point, so the comparisons below can ask
  // for exact equality.
  const geo::Position_t cut = Where(Window(), 240, 300);
  // The press arms the tool and the release divides, which leaves room to call the division off in
  // between.
  tool.OnLButtonDown(map::kMouseKeyLeft, {240, 300});
  EXPECT_EQ(tool.GetState(), vd::TrackDivideTool_t::kArmed);
  tool.OnLButtonUp(0, {240, 300});
  EXPECT_EQ(tool.GetState(), vd::TrackDivideTool_t::kChoosePoint);

  ASSERT_EQ(Db().GetTracks().size(), 2u);
  // The division point belongs to both parts, so eight points become 4 + 5 = 9 and no gap opens
  // between the tracks. It is the last of the first part, at index 3, and the first of the second.
  EXPECT_EQ(Points(L"Track"), 4u);
  // The name "Track" is taken by the first part, so the second gets a number.
  ASSERT_EQ(Db().GetTracks().count(Trk(L"Track 001")), 1u);
  EXPECT_EQ(Points(L"Track 001"), 5u);
  const vdb::Track_t& first = Db().GetTracks().find(Trk(L"Track"))->second;
  const vdb::Track_t& second = Db().GetTracks().find(Trk(L"Track 001"))->second;
  EXPECT_EQ(first.IteratorAt(3)->position, cut);
  EXPECT_EQ(second.BeginPoints()->position, cut);
  ASSERT_TRUE(Selected().IsActiveTrackSet());
  EXPECT_EQ(Selected().GetActiveTrackData().GetKey(), Trk(L"Track 001"));
  // Shortening the first track and inserting the second share one step; the single Undo below must
  // restore all eight points and remove the new track.
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_FALSE(tool.HasDivisionPoint());

  Undo();
  ASSERT_EQ(Db().GetTracks().size(), 1u);
  EXPECT_EQ(Points(L"Track"), 8u);
  Stop();
}

TEST_F(MapTools, TheDivideToolsCancelsLeavingAndEntering) {
  vd::TrackDivideTool_t& tool = StartWith(&vd::MapWindow_t::GetTrackDivideTool);
  Line(L"Walk", 8, 300);
  Click(tool, {210, 300});
  tool.OnMouseMove(0, {240, 300});
  tool.OnLButtonDown(map::kMouseKeyLeft, {240, 300});
  ASSERT_EQ(tool.GetState(), vd::TrackDivideTool_t::kArmed);
  tool.Cancel();
  EXPECT_EQ(tool.GetState(), vd::TrackDivideTool_t::kChoosePoint);
  // The button is still down when Cancel() is called, so its release arrives later and must not
  // divide.
  tool.OnLButtonUp(0, {240, 300});
  EXPECT_EQ(Db().GetTracks().size(), 1u);
  EXPECT_EQ(Points(L"Walk"), 8u);

  // The right release in state 2 goes back to 1, in 1 deselects.
  tool.OnMouseMove(0, {240, 300});
  tool.OnLButtonDown(map::kMouseKeyLeft, {240, 300});
  tool.OnRButtonDown(0, {240, 300});
  tool.OnRButtonUp(0, {240, 300});
  EXPECT_EQ(tool.GetState(), vd::TrackDivideTool_t::kChoosePoint);
  // The left release that follows the right click finds the tool no longer armed and changes
  // nothing.
  tool.OnLButtonUp(0, {240, 300});
  EXPECT_EQ(Points(L"Walk"), 8u);
  // A second right click, now with nothing armed, goes one step further back and drops the track
  // from the selection.
  tool.OnRButtonDown(0, {240, 300});
  tool.OnRButtonUp(0, {240, 300});
  EXPECT_EQ(tool.GetState(), vd::TrackDivideTool_t::kChooseTrack);
  EXPECT_FALSE(Selected().IsActiveTrackSet());
  EXPECT_TRUE(Selected().GetTracks().IsEmpty());

  // Leaving the window keeps the active track for the return.
  Click(tool, {210, 300});
  tool.OnMouseMove(0, {240, 300});
  ASSERT_TRUE(tool.HasOverlay());
  // Leaving removes the preview and goes back to choosing a track, but the document's active track
  // stays. Entering finds it there and takes up the choice of a point again.
  tool.OnMouseLeave();
  EXPECT_EQ(tool.GetState(), vd::TrackDivideTool_t::kChooseTrack);
  EXPECT_FALSE(tool.HasOverlay());
  tool.OnMouseEnter(0, {240, 300});
  EXPECT_EQ(tool.GetState(), vd::TrackDivideTool_t::kChoosePoint);
  EXPECT_EQ(Selected().GetActiveTrackData().GetKey(), Trk(L"Walk"));
  // With the name free the second part is "Track".
  tool.OnMouseMove(0, {270, 300});
  // 270 is the fifth point, so the parts have five and four points.
  Click(tool, {270, 300});
  EXPECT_EQ(Points(L"Walk"), 5u);
  ASSERT_EQ(Db().GetTracks().count(Trk(L"Track")), 1u);
  EXPECT_EQ(Points(L"Track"), 4u);
  Stop();
}

TEST_F(MapTools, TrackDivideIsEnabledWithATrackOrWhileCurrent) {
  // StartWith() would make a tool current, and being current enables the divide command by itself.
  // The view is opened without one, so the window has to be set by hand.
  vdapptest::ShowTileTopoView(Start());
  m_window = &vd::GetMainFrame().GetMapWindow();
  const unsigned command = vd::MapWindow_t::kTrackDivideToolCommand;
  EXPECT_FALSE(Window().IsToolCommandEnabled(command));
  EXPECT_TRUE(Window().IsToolCommandEnabled(vd::MapWindow_t::kRouteToolCommand));
  EXPECT_TRUE(Window().IsToolCommandEnabled(vd::MapWindow_t::kDistanceToolCommand));
  // There is still no track, so the command is enabled here just because its tool is current.
  Window().SetTool(&Window().GetTrackDivideTool());
  EXPECT_TRUE(Window().IsToolCommandEnabled(command));
  Window().SetTool(&Window().GetZoomTool());
  Line(L"Any", 3, 300);
  EXPECT_TRUE(Window().IsToolCommandEnabled(command));
  // The "CurrentTool" codes: 5, 7 and 12 (restored as the selection tool).
  struct Code_t {
    int code;
    map::Tool_t* tool;
  };
  for (const Code_t& c : {Code_t{5, &Window().GetRouteTool()}, Code_t{7, &Window().GetDistanceTool()},
                          Code_t{12, &Window().GetSelectionTool()}}) {
    Window().RestoreCurrentTool(glo::Optional_t<int>(c.code));
    EXPECT_EQ(Window().GetTool(), c.tool) << c.code;
  }
  // The divide tool is saved under the selection tool's code, so it does not come back after a
  // restart: 12 restores the selection tool.
  EXPECT_EQ(Window().GetToolCode(&Window().GetTrackDivideTool()), 12);
  Window().SetTool(&Window().GetZoomTool());
  Stop();
}

// ---- From the Tools menu ----

TEST_F(MapTools, EndToEndARouteOfTwoClicksIsUndoneAndKeyDMeasures) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = vdapptest::ChooseFromToolsMenu(frame, vd::MapWindow_t::kRouteToolCommand);
  ASSERT_EQ(window.GetTool(), &window.GetRouteTool());

  // From here the input goes through the window system, so the test depends on focus and on events
  // being pumped, unlike the direct handler calls above.
  wxUIActionSimulator input;
  const auto clickAt = [&](const gdi::Point_t& at) { vdapptest::ClickOnScreen(input, window, at); };
  clickAt({300, 300});
  clickAt({450, 350});
  // The new leg is calculated as a task of its own before the point lands.
  vdapptest::PumpUntil(
      [&] { return Db().GetRoutes().size() == 1u && Db().GetRoutes().begin()->second.points.size() == 2u; });
  // Checked again after the wait, because begin() must not be dereferenced on an empty list.
  ASSERT_EQ(Db().GetRoutes().size(), 1u);
  const vdb::Route_t& route = Db().GetRoutes().begin()->second;
  ASSERT_EQ(route.points.size(), 2u);
  EXPECT_EQ(route.points.front().path.type, vdb::Path_t::kDirect);
  EXPECT_EQ(window.GetRouteTool().GetState(), vd::Router_t::kBuilding);

  // Simulated keys go to whichever window has the focus, so the map window must have it before Esc
  // is sent.
  window.SetFocus();
  vdapptest::SettleFrame();
  input.Char(WXK_ESCAPE);
  vdapptest::PumpUntil([&] { return window.GetRouteTool().GetState() == vd::Router_t::kIdle; });
  EXPECT_EQ(window.GetRouteTool().GetState(), vd::Router_t::kIdle);
  EXPECT_EQ(Db().GetRoutes().size(), 1u);
  // Each of the two clicks made a step, and Esc added none for a route of two points, so two undos
  // empty the list.
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kEditUndo));
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kEditUndo));
  vdapptest::SettleFrame();
  EXPECT_TRUE(Db().GetRoutes().empty());

  window.SetFocus();
  // The key must wait until the frame is active and the focus has arrived, or it would go to
  // another window.
  vdapptest::PumpUntil([&] { return frame.IsActive() && wxWindow::FindFocus() == &window; });
  ASSERT_EQ(wxWindow::FindFocus(), &window);
  input.Char('d');
  vdapptest::PumpUntil([&] { return window.GetTool() == &window.GetDistanceTool(); });
  ASSERT_EQ(window.GetTool(), &window.GetDistanceTool()) << window.GetToolCode(window.GetTool());
  clickAt({300, 300});
  clickAt({450, 350});
  // Reads the text from the status bar itself, so the wait below covers the whole way from the
  // clicks to what the user sees.
  const auto pane = [&] {
    return frame.GetStatusBar()->GetStatusText(frame.GetStatusPane(vd::MapWindow_t::kToolStatusPane)).ToStdWstring();
  };
  vdapptest::PumpUntil([&] { return StartsWith(pane(), L"Distance: "); });
  EXPECT_TRUE(StartsWith(pane(), L"Distance: ")) << pane();
  vdapptest::LeaveTheFrame(frame, input);
  Stop();
}

}  // namespace
