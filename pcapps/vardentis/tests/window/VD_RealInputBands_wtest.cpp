// The tools' rubber bands as the X server shows them: the real pointer
// draws one, the screen is read back while it shows and after it has gone,
// and an idle window with a band on it does not paint again.

#include <gtest/gtest.h>

#include <wx/image.h>

#include <string>

#include "VD_MapToolTest.h"
#include "VD_TileTopoProduct.h"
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
    vdtest::PumpFor(300);
    const wxImage during = m_input.GrabClient(window);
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
    vdtest::PumpFor(500);
    const wxImage after = m_input.GrabClient(window);
    const wxRect left = vdtest::GetDifferentArea(before, after);
    EXPECT_EQ(vdtest::CountDifferentPixels(before, after), 0u)
        << "pixels left by the band in " << left.x << "," << left.y << " " << left.width << "x" << left.height;
  }
  window.SetTool(&window.GetZoomTool());
  Stop();
}

// GTK's overlay scroll indicators fade by themselves, each step a paint of
// the window under them: the map, with its scroll bars as the program makes
// them and the pointer on it, stays still while nothing happens.
TEST_F(RealInputBands, AnIdleMapUnderThePointerDoesNotPaint) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MainFrame_t& frame = Start();
  MapWindow_t& window = vdapptest::ShowTileTopoView(frame);
  frame.Raise();
  vdapptest::DrawMapsNow(window);
  // The pointer comes in over the map and moves across it, as a hand does,
  // and near the edge where GTK shows its indicators.
  for (const wxPoint& at : {wxPoint(300, 300), wxPoint(500, 320), wxPoint(window.GetClientSize().x - 4, 300)}) {
    m_input.MoveTo(window, at);
  }
  vdtest::PumpFor(500);
  {
    vdtest::PaintCounter_t paints(window);
    vdtest::PumpFor(1000);
    EXPECT_EQ(paints.GetCount(), 0) << "paints of an idle map in a second";
  }
  Stop();
}

}  // namespace
