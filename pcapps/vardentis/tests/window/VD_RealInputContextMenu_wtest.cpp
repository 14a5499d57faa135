// The map's context menu opened by a real right click: the menu takes the
// frame's activation from it while it shows, which must not end what the
// map's tool is doing.

#include <gtest/gtest.h>

#include <wx/timer.h>

#include "VD_MapToolTest.h"
#include "VD_TileTopoProduct.h"
#include "mapview/VD_MapWindow.h"
#include "support/RealInput.h"
#include "tools/VD_Ruler.h"

namespace {

using vd::MapWindow_t;

constexpr unsigned long kEscapeKey = 0xFF1B;  // its X key symbol

class RealInputContextMenu : public vdapptest::MapToolTest_t {
 protected:
  void TearDown() override {
    m_input.MoveTo(wxPoint(1270, 1010));
    vdapptest::MapToolTest_t::TearDown();
  }
  vdtest::RealInput_t m_input;
};

TEST_F(RealInputContextMenu, TheRulersMeasurementOutlivesTheMapsContextMenu) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MainFrame_t& frame = Start();
  MapWindow_t& window = vdapptest::ShowTileTopoView(frame);
  frame.Raise();
  vdapptest::DrawMapsNow(window);
  window.SetFocus();
  vdtest::PumpUntil([&] { return wxWindow::FindFocus() == &window && frame.IsActive(); });
  m_input.Stroke('d');
  ASSERT_EQ(window.GetTool(), &window.GetDistanceTool());
  const vd::Ruler_t& ruler = window.GetDistanceTool();

  m_input.Click(window, wxPoint(200, 200));
  m_input.MoveTo(window, wxPoint(350, 260));
  ASSERT_EQ(ruler.GetState(), vd::Ruler_t::kMeasuring);
  // The menu runs its own loop until it goes: what happens while it shows
  // comes from a timer inside that loop. The timer waits for the menu (the
  // frame loses activation to it): on a loaded machine the button's release
  // may come later than any fixed delay, and an Escape before the menu
  // shows would leave the menu waiting for ever.
  bool menuShown = false;
  vd::Ruler_t::State_t whileShown = vd::Ruler_t::kIdle;
  int ticks = 0;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    menuShown = !frame.IsActive();
    if (!menuShown && ++ticks < 100) return;
    timer.Stop();
    whileShown = ruler.GetState();
    m_input.PostStroke(kEscapeKey);
  });
  timer.Start(100);
  m_input.Click(3);
  vdtest::PumpUntil([&] { return !timer.IsRunning(); });
  EXPECT_TRUE(menuShown);
  EXPECT_EQ(whileShown, vd::Ruler_t::kMeasuring) << "while the context menu shows";
  vdtest::PumpUntil([&] { return frame.IsActive(); });
  vdtest::PumpFor(300);
  EXPECT_EQ(ruler.GetState(), vd::Ruler_t::kMeasuring) << "after the menu went";
  EXPECT_EQ(ruler.GetMeasurement().GetPoints().size(), 1u);
  m_input.Stroke(WXK_ESCAPE);
  window.SetTool(&window.GetZoomTool());
  Stop();
}

}  // namespace
