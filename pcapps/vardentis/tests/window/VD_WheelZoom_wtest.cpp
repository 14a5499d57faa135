// The demo map zoomed as a newcomer zooms it: the real wheel turned one
// notch at a time over a coast, each view waited for and read back from the
// X server, and the mini map's place in each.

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "VD_FrameTest.h"
#include "VD_DemoByHand.h"
#include "VD_MapViewTest.h"
#include "frame/VD_MainFrame.h"
#include "geo/GEO_Position.h"
#include "mapview/VD_MapWindow.h"
#include "mapview/VD_MiniMapWindow.h"
#include "support/RealInput.h"
#include "AFX_WindowHarness.h"
#include "dialogs/VD_GoToDialog.h"
#include "geo/GEO_Settings.h"
#include "model/VD_CommandIds.h"

#ifdef VD_DEMO_DIR
#include "DemoProduct.h"
#endif

namespace {

#ifdef VD_DEMO_DIR

using vdapptest::PaintCounter_t;

// The pixels of the window within the distance of a line the generator
// wrote, as the window's projection puts them.
class NearLines_t {
 public:
  NearLines_t(int width, int height) : m_width(width), m_height(height), m_near(std::size_t(width) * height, false) {}
  void Add(const vd::MapWindow_t& window, const demomap::DemoMap_t& map, double distance) {
    for (const demomap::DemoObject_t& line : map.lines) {
      // Shorelines and borders.
      if (line.type != 0x15 && line.type != 0x1E) continue;
      for (std::size_t i = 1; i < line.points.size(); ++i) {
        const gdi::Point_t a = window.GetProjector().MapToScreen(
            geo::Position_t(line.points[i - 1].first, line.points[i - 1].second));
        const gdi::Point_t b =
            window.GetProjector().MapToScreen(geo::Position_t(line.points[i].first, line.points[i].second));
        Mark(a, b, distance);
      }
    }
  }
  bool IsNear(int x, int y) const {
    return x < 0 || y < 0 || x >= m_width || y >= m_height || m_near[std::size_t(y) * m_width + x];
  }

 private:
  void Mark(const gdi::Point_t& a, const gdi::Point_t& b, double distance) {
    const int left = std::max(0, int(std::floor(std::min(a.x, b.x) - distance - 1)));
    const int right = std::min(m_width - 1, int(std::ceil(std::max(a.x, b.x) + distance + 1)));
    const int top = std::max(0, int(std::floor(std::min(a.y, b.y) - distance - 1)));
    const int bottom = std::min(m_height - 1, int(std::ceil(std::max(a.y, b.y) + distance + 1)));
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    // A pixel is near when any part of it is: its centre within the
    // distance and half its diagonal.
    const double reach = distance + std::sqrt(0.5);
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        const double t = length2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
        if (std::hypot(px - (a.x + t * dx), py - (a.y + t * dy)) <= reach) m_near[std::size_t(y) * m_width + x] = true;
      }
    }
  }
  int m_width, m_height;
  std::vector<bool> m_near;
};

class WheelZoom : public vdapptest::DemoByHand_t {
 protected:
  // The field shows the position in degrees and minutes to a thousandth.
  static void ExpectShows(const std::wstring& shown, const geo::Position_t& at) {
    const geo::Position_t read = geo::ParsePosition(geo::PositionText_t(shown, geo::OptionalDouble_t(0.0)));
    EXPECT_NEAR(read.GetLatitude(), at.GetLatitude(), kThousandthOfAMinute) << std::string(shown.begin(), shown.end());
    EXPECT_NEAR(read.GetLongitude(), at.GetLongitude(), kThousandthOfAMinute)
        << std::string(shown.begin(), shown.end());
  }
  // Semicircles: 2^31 to 180 degrees, a thousandth of a minute (rounded up).
  static constexpr int kThousandthOfAMinute = 200;
};

#endif

#ifdef VD_DEMO_DIR
TEST_F(WheelZoom, NotchByNotchOntoACoastNothingDarkAwayFromTheLinesAndTheMiniMapOnlyAsAnOverview) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  const demomap::Demo_t demo = demomap::BuildDemo(demomap::ReadDemoInput(VD_GSHHG_DIR));
  std::unique_ptr<PaintCounter_t> counting;
  ASSERT_TRUE(StartOnTheDemo(counting));
  vd::MainFrame_t& frame = vd::GetMainFrame();
  vd::MapWindow_t& window = frame.GetMapWindow();
  PaintCounter_t& counter = *counting;
  // The coast at Toulon, reached as a user reaches it: View > Go To
  // Position..., the position typed over the field's text, Enter.
  const geo::Position_t toulon(geo::LatitudeFromDegrees(43.0 + 7.0 / 60), geo::LongitudeFromDegrees(5.0 + 56.0 / 60));
  const geo::Position_t start = window.GetCenter();
  int completions = counter.completions;
  const std::wstring opened = GoToPosition(frame, "N43 07.000 E5 56.000");
  ExpectShows(opened, start);
  ASSERT_TRUE(vdapptest::WaitForCompleteView(window, counter, completions));
  EXPECT_NEAR(window.GetCenter().GetLatitude(), toulon.GetLatitude(), kThousandthOfAMinute);
  EXPECT_NEAR(window.GetCenter().GetLongitude(), toulon.GetLongitude(), kThousandthOfAMinute);
  // The dialog opens on the view's centre: the start view's above, and
  // opened again the position just gone to.
  ExpectShows(GoToPosition(frame, ""), toulon);

  const wxSize size = window.GetClientSize();
  // The wheel turns over the middle of the map; the views are read with the
  // pointer off the map, where no hover label or highlight is drawn.
  const wxPoint middle(size.x / 2, size.y / 2);
  const wxPoint off = window.ClientToScreen(wxPoint(-40, size.y / 2));
  const std::set<std::wstring> looked{L"1000 mi", L"300 mi", L"100 mi", L"30 mi", L"10 mi", L"5 mi"};
  std::set<std::wstring> seen;
  const char* folder = std::getenv("VD_PICTURE_DIR");
  for (int notch = 0; notch < 40 && ScaleName(window) != L"5 mi"; ++notch) {
    const int level = window.GetZoomLevel();
    m_input.MoveTo(window, middle);
    completions = counter.completions;
    m_input.Wheel(1);
    ASSERT_TRUE(vdtest::PumpUntil([&] { return window.GetZoomLevel() != level; }, 3000)) << "a notch did not zoom";
    EXPECT_EQ(window.GetZoomLevel(), level + 1) << "one notch, one step";
    ASSERT_TRUE(vdapptest::WaitForCompleteView(window, counter, completions));
    m_input.MoveTo(off);
    vdtest::PumpFor(300);
    const std::wstring name = ScaleName(window);
    SCOPED_TRACE(std::string(name.begin(), name.end()));

    // The mini map shows only as an overview: when it spans more than the
    // main view.
    vd::MiniMapWindow_t& mini = frame.GetMiniMapWindow();
    vdtest::PumpFor(100);
    if (mini.IsShown()) {
      EXPECT_GT(mini.GetScale().GetScale() * mini.GetClientSize().x, window.GetProjector().GetScale() * size.x);
    }
    if (looked.count(name) == 0) continue;
    seen.insert(name);
    const wxImage grab = m_input.GrabClient(window);
    ASSERT_TRUE(grab.IsOk());
    if (folder != nullptr) {
      grab.SaveFile(wxString((std::filesystem::path(folder) / ("wheel-" + std::string(name.begin(), name.end()) + ".png")).string()),
                    wxBITMAP_TYPE_PNG);
    }
    NearLines_t near(grab.GetWidth(), grab.GetHeight());
    near.Add(window, demo.basemap, 3.0);
    for (const demomap::DemoMap_t& detail : demo.details) near.Add(window, detail, 3.0);
    // Left out: the window's focus frame, the screen texts and the scale
    // bar in the bottom rows, and the mini map over the map.
    wxRect skip;
    if (mini.IsShown()) skip = wxRect(window.ScreenToClient(mini.GetScreenPosition()), mini.GetSize()).Inflate(2);
    std::size_t dark = 0;
    wxPoint first;
    for (int y = 4; y < grab.GetHeight() - 45; ++y) {
      for (int x = 4; x < grab.GetWidth() - 4; ++x) {
        if (skip.Contains(x, y) || vdapptest::Luminance(grab.GetRed(x, y), grab.GetGreen(x, y), grab.GetBlue(x, y)) >= 128 || near.IsNear(x, y)) continue;
        if (dark++ == 0) first = wxPoint(x, y);
      }
    }
    EXPECT_EQ(dark, 0u) << "dark pixels away from every shoreline and border, the first at " << first.x << ","
                        << first.y;

    const auto colourAt = [&grab](int x, int y) {
      return (std::uint32_t(grab.GetRed(x, y)) << 16) | (std::uint32_t(grab.GetGreen(x, y)) << 8) | grab.GetBlue(x, y);
    };
    // Land is the product's background: the demo product defines no type
    // colours of its own, so it is the map's background brush, solid
    // (255, 255, 230), and not the assembler's fill for what no tile covers
    // yet. Inland Provence lies at the view's top middle from 100 mi on.
    const std::uint32_t land = 0xFFFFE6u;
    std::size_t landSeen = 0;
    for (int y = 4; y < grab.GetHeight() - 45; ++y) {
      for (int x = 4; x < grab.GetWidth() - 4; ++x) {
        if (!skip.Contains(x, y) && !near.IsNear(x, y) && colourAt(x, y) == land) ++landSeen;
      }
    }
    EXPECT_GT(landSeen, std::size_t(grab.GetWidth()) * 20) << "too little land in the product's land colour";
    if (name != L"1000 mi" && name != L"300 mi") {
      EXPECT_EQ(colourAt(size.x / 2, 60), land) << "inland Provence in the product's land colour";
    }

    // From 30 mi on the coast drawn is the detail maps' own: at points taken
    // along their shorelines, land lies on one side and sea on the other.
    // The sea is the colour of the view's bottom middle, the open sea at
    // every one of these scales.
    if (name != L"30 mi" && name != L"10 mi" && name != L"5 mi") continue;
    const std::uint32_t sea = colourAt(size.x / 2, size.y - 80);
    ASSERT_NE(land, sea);
    NearLines_t crowded(grab.GetWidth(), grab.GetHeight());
    for (const demomap::DemoMap_t& detail : demo.details) crowded.Add(window, detail, 1.5);
    std::size_t taken = 0, divided = 0;
    for (const demomap::DemoMap_t& detail : demo.details) {
      for (const demomap::DemoObject_t& line : detail.lines) {
        if (line.type != 0x15) continue;
        for (std::size_t i = 1; i < line.points.size(); ++i) {
          const gdi::Point_t a = window.GetProjector().MapToScreen(
              geo::Position_t(line.points[i - 1].first, line.points[i - 1].second));
          const gdi::Point_t b =
              window.GetProjector().MapToScreen(geo::Position_t(line.points[i].first, line.points[i].second));
          const double length = std::hypot(b.x - a.x, b.y - a.y);
          if (length < 12) continue;
          // Every 8 pixels along the piece, away from its ends (where the
          // next piece turns), 4 pixels to either side.
          const double nx = -(b.y - a.y) / length * 4, ny = (b.x - a.x) / length * 4;
          for (double along = 6; along <= length - 6; along += 8) {
            const double x = a.x + (b.x - a.x) * along / length, y = a.y + (b.y - a.y) * along / length;
            const int lx = int(std::floor(x + nx)), ly = int(std::floor(y + ny));
            const int rx = int(std::floor(x - nx)), ry = int(std::floor(y - ny));
            if (std::min({lx, ly, rx, ry}) < 4 || std::max(lx, rx) >= grab.GetWidth() - 4 ||
                std::max(ly, ry) >= grab.GetHeight() - 45)
              continue;
            if (skip.Contains(lx, ly) || skip.Contains(rx, ry) || crowded.IsNear(lx, ly) || crowded.IsNear(rx, ry))
              continue;
            ++taken;
            const std::uint32_t left = colourAt(lx, ly), right = colourAt(rx, ry);
            if ((left == land && right == sea) || (left == sea && right == land)) ++divided;
          }
        }
      }
    }
    EXPECT_GE(taken, 10u) << "too little of the coast in view";
    EXPECT_GE(divided, taken * 9 / 10) << divided << " of " << taken << " points of the coast divide land from sea";
  }
  EXPECT_EQ(seen, looked);
  EXPECT_TRUE(frame.GetMiniMapWindow().IsShown()) << "at 5 mi the overview spans more than the view";
  counting.reset();
  Stop();
}
#endif

}  // namespace
