// The tools' rubber bands as the X server shows them: the real pointer
// draws one, the screen is read back while it shows and after it has gone,
// and an idle window with a band or the Map tool's tile outline on it does
// not paint again.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "VD_MapToolTest.h"
#include "VD_TileTopoProduct.h"
#include "geo/GEO_Position.h"
#include "mapview/VD_MapWindow.h"
#include "support/RealInput.h"

namespace {

using vd::MapWindow_t;
using vdtest::RealInput_t;

class RealInputBands : public vdapptest::MapToolTest_t {
 protected:
  void TearDown() override {
    m_input.MoveTo(wxPoint(1270, 1010));
    vdapptest::MapToolTest_t::TearDown();
  }
  // Whether any pixel within two of the point differs between the grabs.
  static bool DiffersNear(const wxImage& a, const wxImage& b, const wxPoint& at) {
    for (int y = at.y - 2; y <= at.y + 2; ++y) {
      for (int x = at.x - 2; x <= at.x + 2; ++x) {
        if (x < 0 || y < 0 || x >= a.GetWidth() || y >= a.GetHeight()) continue;
        if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
            a.GetBlue(x, y) != b.GetBlue(x, y))
          return true;
      }
    }
    return false;
  }
  // The pixels at which the grabs differ inside the rectangle.
  static std::size_t DifferentIn(const wxImage& a, const wxImage& b, const wxRect& area) {
    const wxRect inside = area.Intersect(wxRect(0, 0, a.GetWidth(), a.GetHeight()));
    return vdtest::CountDifferentPixels(a.GetSubImage(inside), b.GetSubImage(inside));
  }
  RealInput_t m_input;
};

TEST_F(RealInputBands, ABandShowsWhileThePointerMovesLeavesNoPixelsAndAnIdleWindowDoesNotPaint) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  struct Case_t {
    const char* tool;
    char key;
    // The band's start and the pointer's end; a pixel of the band between.
    wxPoint from, to, onBand;
    // Held: the band lives while the button is held and goes when it is let
    // go; else a click starts it and Esc ends it.
    bool held;
  };
  const Case_t cases[] = {
      // The distance line from the clicked point to the pointer.
      {"distance", 'd', {200, 200}, {400, 300}, {300, 250}, false},
      // The selection frame, just outside the rectangle pressed out.
      {"selection", 's', {220, 180}, {420, 330}, {320, 178}, true},
  };
  vd::MainFrame_t& frame = Start();
  MapWindow_t& window = vdapptest::ShowTileTopoView(frame);
  frame.Raise();
  vdapptest::DrawMapsNow(window);
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.tool);
    window.SetFocus();
    vdtest::PumpUntil([&] { return wxWindow::FindFocus() == &window; });
    m_input.Stroke(c.key);
    m_input.MoveTo(window, c.to);
    vdtest::PumpFor(700);
    const wxImage before = m_input.GrabClient(window);
    ASSERT_TRUE(before.IsOk());

    if (c.held) {
      m_input.Drag(window, c.from, c.to, 8, false);
    } else {
      m_input.Click(window, c.from);
      for (int i = 1; i <= 8; ++i) {
        m_input.MoveTo(window, c.from + wxPoint((c.to.x - c.from.x) * i / 8, (c.to.y - c.from.y) * i / 8));
      }
    }
    // As below: looked at until the band shows, for a loaded machine.
    wxImage during;
    vdtest::PumpUntil(
        [&] {
          during = m_input.GrabClient(window);
          return DiffersNear(before, during, c.onBand);
        },
        10000);
    EXPECT_TRUE(DiffersNear(before, during, c.onBand)) << "no band on the screen";

    {
      vdtest::PumpFor(500);
      vdtest::PaintCounter_t paints(window);
      vdtest::PumpFor(1000);
      EXPECT_EQ(paints.GetCount(), 0) << "paints of an idle window in a second";
    }

    if (c.held) {
      m_input.Release(1);
    } else {
      m_input.Stroke(WXK_ESCAPE);
    }
    wxImage after;
    vdtest::PumpUntil(
        [&] {
          after = m_input.GrabClient(window);
          return vdtest::CountDifferentPixels(before, after) == 0;
        },
        10000);
    const wxRect left = vdtest::GetDifferentArea(before, after);
    EXPECT_EQ(vdtest::CountDifferentPixels(before, after), 0u)
        << "pixels left by the band in " << left.x << "," << left.y << " " << left.width << "x" << left.height;
  }
  window.SetTool(&window.GetZoomTool());
  Stop();
}

// The tools whose work stays drawn on the map: a route's start, a track
// made active, the tracks a join or division works on. Their bands are
// checked where nothing stored is drawn, against a grab from before the
// press; each band ends as the user ends it, by Escape or by the button
// let go where letting go changes nothing.
TEST_F(RealInputBands, BandsOverStoredDataShowWhileThePointerMovesAndGoWhenTheyEnd) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  enum class Start_t { kClick, kHeld, kHover };
  enum class End_t { kEscape, kEscapeThenRelease, kMoveAway };
  struct Case_t {
    const char* tool;
    char key;
    // Tracks along y from x0 to x1 (ten points), y 0 for none.
    int track1y, track2y;
    // A waypoint put there first, at x 0 none.
    wxPoint waypoint;
    // Clicked before the baseline (an active track), at x 0 none.
    wxPoint pick;
    Start_t start;
    wxPoint from, to;
    // Crossed by the band, clear of anything stored.
    wxRect area;
    End_t end;
  };
  constexpr int x0 = 150, x1 = 420;
  const Case_t cases[] = {
      // The leg from the route's last point to the pointer.
      {"route", 'r', 0, 0, {200, 200}, {}, Start_t::kClick, {200, 200}, {420, 420}, {290, 290, 40, 40}, End_t::kEscape},
      // The band from the new track's end to the pointer.
      {"track draw", 't', 0, 0, {}, {}, Start_t::kClick, {200, 200}, {420, 420}, {290, 290, 40, 40},
       End_t::kEscape},
      // The bridge and highlight over the run pressed out, on the track: the
      // active track is in the baseline, and Escape drops the run before
      // the button is let go.
      {"track erase", 'e', 300, 0, {}, {x0, 300}, Start_t::kHeld, {210, 300}, {360, 300}, {240, 290, 90, 20},
       End_t::kEscapeThenRelease},
      // The join line from the first track's end to the pointer.
      {"track join", 'j', 200, 420, {}, {}, Start_t::kClick, {x1, 200}, {300, 380}, {340, 270, 30, 40},
       End_t::kEscape},
      // The part a division at the point under the pointer splits off; it
      // goes when the pointer leaves the point (Escape would let the track
      // go, drawn then as it was before the pick).
      {"track divide", 'c', 300, 0, {}, {x0, 300}, Start_t::kHover, {300, 250}, {x0 + 3 * 30, 300},
       {300, 290, 90, 20}, End_t::kMoveAway},
      // The run of points pressed out.
      {"track point select", 'p', 300, 0, {}, {x0, 300}, Start_t::kHeld, {210, 300}, {360, 300},
       {240, 290, 90, 20}, End_t::kEscapeThenRelease},
  };
  vd::MainFrame_t& frame = Start();
  MapWindow_t& window = vdapptest::ShowTileTopoView(frame);
  frame.Raise();
  // Away from every band and everything stored.
  const wxPoint rest(560, 120);
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.tool);
    Db().EraseAllRoutes();
    Db().EraseAllTracks();
    Db().EraseAllWaypoints();
    Db().EndTransaction();
    if (c.track1y != 0) Trail(window, L"ONE", float(c.track1y), x0, x1);
    if (c.track2y != 0) Trail(window, L"TWO", float(c.track2y), x0, x1);
    if (c.waypoint.x != 0) Put(window, L"START", float(c.waypoint.x), float(c.waypoint.y));
    vdapptest::DrawMapsNow(window);
    window.SetFocus();
    vdtest::PumpUntil([&] { return wxWindow::FindFocus() == &window; });
    m_input.Stroke(c.key);
    if (c.pick.x != 0) m_input.Click(window, c.pick);
    m_input.MoveTo(window, rest);
    vdtest::PumpFor(700);
    const wxImage before = m_input.GrabClient(window);
    ASSERT_TRUE(before.IsOk());

    const auto moveTo = [&](const wxPoint& from, const wxPoint& to) {
      for (int i = 1; i <= 8; ++i) {
        m_input.MoveTo(window, from + wxPoint((to.x - from.x) * i / 8, (to.y - from.y) * i / 8));
      }
    };
    switch (c.start) {
      case Start_t::kClick:
        m_input.Click(window, c.from);
        moveTo(c.from, c.to);
        break;
      case Start_t::kHeld: m_input.Drag(window, c.from, c.to, 8, false); break;
      case Start_t::kHover:
        m_input.MoveTo(window, c.from);
        moveTo(c.from, c.to);
        break;
    }
    // The band follows the last pointer event; a loaded machine may take a
    // while to handle it, so the screen is looked at until it shows.
    wxImage during;
    vdtest::PumpUntil(
        [&] {
          during = m_input.GrabClient(window);
          return DifferentIn(before, during, c.area) > 0;
        },
        10000);
    EXPECT_GT(DifferentIn(before, during, c.area), 0u) << "no band on the screen";
    {
      vdtest::PumpFor(500);
      vdtest::PaintCounter_t paints(window);
      vdtest::PumpFor(1000);
      EXPECT_EQ(paints.GetCount(), 0) << "paints of an idle window in a second";
    }

    if (c.end != End_t::kMoveAway) m_input.Stroke(WXK_ESCAPE);
    if (c.end == End_t::kEscapeThenRelease) m_input.Release(1);
    m_input.MoveTo(window, rest);
    wxImage after;
    vdtest::PumpUntil(
        [&] {
          after = m_input.GrabClient(window);
          return DifferentIn(before, after, c.area) == 0;
        },
        10000);
    EXPECT_EQ(DifferentIn(before, after, c.area), 0u) << "pixels left by the band";
    m_input.Stroke(WXK_ESCAPE);
  }
  window.SetTool(&window.GetZoomTool());
  Stop();
}

// The pointer comes to rest on a track point while the program updates its
// command states, Paste's among them, which asks the system clipboard: the
// move reaches the map all the same, and the part a division there splits
// off shows without a further move.
TEST_F(RealInputBands, AMoveComingToRestWhileTheClipboardIsAskedShowsTheDivision) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  constexpr int x0 = 150, x1 = 420, y = 300;
  vd::MainFrame_t& frame = Start();
  MapWindow_t& window = vdapptest::ShowTileTopoView(frame);
  frame.Raise();
  Trail(window, L"ONE", float(y), x0, x1);
  vdapptest::DrawMapsNow(window);
  window.SetFocus();
  vdtest::PumpUntil([&] { return wxWindow::FindFocus() == &window; });
  m_input.Stroke('c');
  m_input.Click(window, {x0, y});
  // On the map, clear of the track, as a hand rests before the last move.
  m_input.MoveTo(window, {300, 250});
  vdtest::PumpFor(700);
  const wxImage before = m_input.GrabClient(window);
  ASSERT_TRUE(before.IsOk());
  // Onto the fourth of the ten points, the part split off running east of
  // it; the move reaches the program while the command states are asked.
  m_input.PostMove(window.ClientToScreen({x0 + 3 * 30, y}));
  wxTheApp->ProcessIdle();
  const wxRect area(300, 290, 90, 20);
  wxImage during;
  vdtest::PumpUntil(
      [&] {
        during = m_input.GrabClient(window);
        return DifferentIn(before, during, area) > 0;
      },
      10000);
  EXPECT_GT(DifferentIn(before, during, area), 0u) << "no division under the resting pointer";
  m_input.Stroke(WXK_ESCAPE);
  window.SetTool(&window.GetZoomTool());
  Stop();
}

// GTK's overlay scroll indicators fade by themselves, each step a paint of
// the window under them: the map, with its scroll bars as the program makes
// them and the pointer on it, stays still while nothing happens.
// A pointer at rest leaves the map idle whichever tool is current, also
// after a paint, and also with the Map tool on a tile, which it outlines on
// the screen; the outline goes when the pointer leaves the tile.
TEST_F(RealInputBands, AnIdleMapUnderThePointerDoesNotPaint) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  struct Case_t {
    const char* tool;
    int command;
    bool outlinesTiles;
  };
  const Case_t cases[] = {
      {"zoom", MapWindow_t::kZoomToolCommand, false},
      {"map", MapWindow_t::kMapToolCommand, true},
  };
  vd::MainFrame_t& frame = Start();
  MapWindow_t& window = vdapptest::ShowTileTopoView(frame);
  frame.Raise();
  vdapptest::DrawMapsNow(window);
  const map::ProjectorIntf_t& projector = window.GetProjector();
  const auto client = [&](std::int32_t longitude) {
    const gdi::Point_t p = projector.MapToScreen(geo::Position_t(0x11000000, longitude));
    return wxPoint(int(std::lround(p.x)), int(std::lround(p.y)));
  };
  // The middle of tile 2, its border with tile 1, and the bare map west of
  // tile 1 (the tiles are 0x400000 wide from 0x0A000000 east).
  const wxPoint onTile = client(0x0A600000), border = client(0x0A400000), bare = client(0x09F00000);
  // The outline's yellow somewhere across the border, along its height.
  const auto outlined = [&](const wxImage& grab) {
    for (int dy = -20; dy <= 20; dy += 10) {
      for (int dx = -3; dx <= 3; ++dx) {
        const int x = border.x + dx, y = border.y + dy;
        if (x < 0 || y < 0 || x >= grab.GetWidth() || y >= grab.GetHeight()) continue;
        if (grab.GetRed(x, y) > 200 && grab.GetGreen(x, y) > 200 && grab.GetBlue(x, y) < 80) return true;
      }
    }
    return false;
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.tool);
    vdapptest::SendCommandFrom(frame, vd::ToWindowId(c.command));
    vdapptest::DrawMapsNow(window);
    // The pointer comes in over the map and moves across it, as a hand does,
    // and near the edge where GTK shows its indicators, then rests on a tile.
    for (const wxPoint& at : {wxPoint(300, 300), wxPoint(500, 320), wxPoint(window.GetClientSize().x - 4, 300),
                              onTile - wxPoint(3, 0), onTile}) {
      m_input.MoveTo(window, at);
    }
    vdtest::PumpUntil([&] { return outlined(m_input.GrabClient(window)) == c.outlinesTiles; }, 10000);
    EXPECT_EQ(outlined(m_input.GrabClient(window)), c.outlinesTiles) << "the tile under the pointer";
    // A paint for another reason (a tile arriving, a dialog uncovering the
    // map) is the last one.
    window.Refresh(false);
    vdtest::PumpFor(300);
    {
      vdtest::PaintCounter_t paints(window);
      vdtest::PumpFor(1000);
      EXPECT_EQ(paints.GetCount(), 0) << "paints of an idle map in a second";
    }
    EXPECT_EQ(outlined(m_input.GrabClient(window)), c.outlinesTiles) << "the tile under the pointer after a paint";
    m_input.MoveTo(window, bare);
    vdtest::PumpUntil([&] { return !outlined(m_input.GrabClient(window)); }, 10000);
    EXPECT_FALSE(outlined(m_input.GrabClient(window))) << "the tile the pointer left";
  }
  window.SetTool(&window.GetZoomTool());
  Stop();
}

}  // namespace
