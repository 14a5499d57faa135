// The map window's navigation and zoom keys as a user strikes them: the
// real keys of the main keyboard and of the keypad, with the map focused
// by a click, once with the pointer over the map and once with it over the
// list beside it. Each key does its command once: the zoom keys step,
// go to the most detailed step or show the whole product; the arrows
// move the map by a twentieth of the window and the page keys by nine
// tenths.

#include <gtest/gtest.h>
#include <wx/window.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "VD_DemoByHand.h"
#include "VD_FrameTest.h"
#include "VD_MapViewTest.h"
#include "frame/VD_MainFrame.h"
#include "geo/GEO_Position.h"
#include "mapview/VD_MapWindow.h"
#include "support/RealInput.h"

namespace {

#ifdef VD_DEMO_DIR

// What a key does.
enum class Effect_t { kIn, kOut, kMax, kProduct, kMove };

struct Key_t {
  const char* name;
  int key;  // the toolkit's code, as RealInput strikes it
  int modifiers;
  Effect_t effect;
  // For a move: the window's centre goes by line (1) or page (2) steps.
  int dx = 0, dy = 0;
};

constexpr int kLine = 1, kPage = 2;

// Every key of the map window's table. The main keyboard's "+" is Shift
// with the "=" key, as a user types it.
const Key_t kKeys[] = {
    {"keypad +", WXK_NUMPAD_ADD, 0, Effect_t::kIn},
    {"+", '=', wxMOD_SHIFT, Effect_t::kIn},
    {"=", '=', 0, Effect_t::kIn},
    {"-", '-', 0, Effect_t::kOut},
    {"keypad -", WXK_NUMPAD_SUBTRACT, 0, Effect_t::kOut},
    {"Up", WXK_UP, 0, Effect_t::kMove, 0, -kLine},
    {"Right", WXK_RIGHT, 0, Effect_t::kMove, kLine, 0},
    {"Down", WXK_DOWN, 0, Effect_t::kMove, 0, kLine},
    {"Left", WXK_LEFT, 0, Effect_t::kMove, -kLine, 0},
    {"Ctrl+Down", WXK_DOWN, wxMOD_CONTROL, Effect_t::kMove, 0, kPage},
    {"Page Down", WXK_PAGEDOWN, 0, Effect_t::kMove, 0, kPage},
    {"Ctrl+Left", WXK_LEFT, wxMOD_CONTROL, Effect_t::kMove, -kPage, 0},
    {"Ctrl+Right", WXK_RIGHT, wxMOD_CONTROL, Effect_t::kMove, kPage, 0},
    {"Ctrl+Up", WXK_UP, wxMOD_CONTROL, Effect_t::kMove, 0, -kPage},
    {"Page Up", WXK_PAGEUP, 0, Effect_t::kMove, 0, -kPage},
    {"Ctrl+keypad +", WXK_NUMPAD_ADD, wxMOD_CONTROL, Effect_t::kMax},
    {"Ctrl+-", '-', wxMOD_CONTROL, Effect_t::kProduct},
    {"Ctrl++", '=', wxMOD_CONTROL | wxMOD_SHIFT, Effect_t::kMax},
    {"Ctrl+keypad -", WXK_NUMPAD_SUBTRACT, wxMOD_CONTROL, Effect_t::kProduct},
    {"Ctrl+=", '=', wxMOD_CONTROL, Effect_t::kMax},
};

class MapWindowKeys : public vdapptest::DemoByHand_t {
 protected:
  // Strikes the key and checks what it did.
  void Strike(vd::MapWindow_t& window, const Key_t& key, int productLevel) {
    SCOPED_TRACE(key.name);
    const int level = window.GetZoomLevel();
    const int maxLevel = int(vd::MapWindow_t::GetScaleNames().size()) - 1;
    const map::ProjectorIntf_t& projector = window.GetProjector();
    const gdi::Rect_t screen = projector.GetScreenRect();
    const gdi::Point_t middle(screen.x + screen.width / 2, screen.y + screen.height / 2);
    const float line[2] = {float(int(screen.width / 20)), float(int(screen.height / 20))};
    const float page[2] = {float(int(screen.width * 9 / 10)), float(int(screen.height * 9 / 10))};
    auto step = [&](int n, int axis) {
      if (n == 0) return 0.0f;
      return (n > 0 ? 1.0f : -1.0f) * (std::abs(n) == kLine ? line : page)[axis];
    };
    const geo::Position_t before = window.GetCenter();
    const geo::Position_t target =
        projector.ScreenToMap(gdi::Point_t(middle.x + step(key.dx, 0), middle.y + step(key.dy, 1)));
    const double scale = projector.GetScale();
    int expected = level;
    switch (key.effect) {
      case Effect_t::kIn: expected = level + 1; break;
      case Effect_t::kOut: expected = level - 1; break;
      case Effect_t::kMax: expected = maxLevel; break;
      case Effect_t::kProduct: expected = productLevel; break;
      case Effect_t::kMove: break;
    }
    if (key.effect != Effect_t::kMove) {
      ASSERT_NE(expected, level) << "the key would change nothing here";
    }
    m_input.Stroke(key.key, key.modifiers);
    if (key.effect == Effect_t::kMove) {
      EXPECT_TRUE(vdtest::PumpUntil([&] { return !(window.GetCenter() == before); }, 3000)) << "the map did not move";
    } else {
      EXPECT_TRUE(vdtest::PumpUntil([&] { return window.GetZoomLevel() != level; }, 3000)) << "the map did not zoom";
    }
    // Time for a second command, which must not come.
    vdtest::PumpFor(150);
    EXPECT_EQ(window.GetZoomLevel(), expected);
    if (key.effect == Effect_t::kMove) {
      // Within a pixel of the point a step away.
      const geo::Position_t at = window.GetCenter();
      EXPECT_NEAR(at.GetLatitude(), target.GetLatitude(), scale + 1);
      EXPECT_NEAR(double(std::int32_t(std::uint32_t(at.GetLongitude()) - std::uint32_t(target.GetLongitude()))), 0.0,
                  2.0 * scale + 1);
    }
    EXPECT_EQ(wxWindow::FindFocus(), &window) << "the map keeps the focus";
  }
};

#endif

#ifdef VD_DEMO_DIR
TEST_F(MapWindowKeys, EveryKeyOfTheMapsTableDoesItsCommandOnceWhileTheMapHasTheFocus) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  std::unique_ptr<vdapptest::PaintCounter_t> counting;
  ASSERT_TRUE(StartOnTheDemo(counting));
  vd::MainFrame_t& frame = vd::GetMainFrame();
  vd::MapWindow_t& window = frame.GetMapWindow();
  // The hand tool: a click gives the map the focus and nothing more.
  ASSERT_TRUE(ChooseHandTool(frame));
  GoToPosition(frame, "N40 00.000 E10 00.000");
  const wxSize size = window.GetClientSize();
  m_input.Click(window, wxPoint(size.x / 2, size.y / 2));
  ASSERT_TRUE(vdtest::PumpUntil([&] { return wxWindow::FindFocus() == &window; }, 3000)) << "a click focuses the map";
  // Whole-product zoom of the demo: its coarsest step, where the first
  // view was.
  const int productLevel = 0;
  ASSERT_EQ(window.GetZoomLevel(), productLevel);
  const struct {
    const char* what;
    wxPoint screen;
  } places[] = {{"the pointer over the map", window.ClientToScreen(wxPoint(size.x / 3, size.y / 3))},
                {"the pointer over the list beside the map", window.ClientToScreen(wxPoint(-80, size.y / 2))}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.what);
    m_input.MoveTo(place.screen);
    // From the coarsest step a few steps in, where every key has room.
    for (int i = 0; i < 3; ++i) Strike(window, kKeys[0], productLevel);
    for (const Key_t& key : kKeys) Strike(window, key, productLevel);
    // Back to the whole product for the next place.
    Strike(window, kKeys[16], productLevel);
  }
}
#endif

}  // namespace
