// The demo map swept over the world as a user sweeps it: from a fresh start,
// one wheel notch at a time from the coarsest step down, and at each step
// View > Go To Position to centres round the globe, each view waited for and
// read back from the X server. Nowhere within the tile grid's latitudes may
// the window's grey show through (the demo covers the whole world), in the
// map or in the mini map over it, and the 180-degree meridian draws no seam.
//
// The normal pass sweeps the coarse steps at a few centres, which is where
// views went blank, and every step either side of the meridian; the soak
// entries sweep every step to 30 mi at every 15 degrees, two steps an entry.

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

#ifdef VD_DEMO_DIR
#include "DemoProduct.h"
#endif

namespace {

#ifdef VD_DEMO_DIR

using vdapptest::PaintCounter_t;

// What the window shows where nothing is drawn: its grey, and the grid
// lines the background draws over it.
constexpr std::uint32_t kWindowGrey = 0xEBEBEBu;
// Tiles are cut between 85 degrees south and north; beyond, the grey is
// the design.
constexpr double kGridPole = 85.0;
// Side of the cells the pictures are looked at in, in pixels.
constexpr int kCell = 12;
// Rows along the 180-degree meridian where one column may differ from both
// its neighbours (a shoreline or border crossing it) before it is a seam.
// Islands and shores that cross it (Wrangel Island, Fiji, Chukotka) make
// a few such rows each; a seam makes one down the whole map.
constexpr int kSeamRows = 24;
// The bottom rows of the map, where its screen texts and scale bar lie.
constexpr int kTextRows = 45;

std::uint32_t ColourAt(const wxImage& image, int x, int y) {
  return (std::uint32_t(image.GetRed(x, y)) << 16) | (std::uint32_t(image.GetGreen(x, y)) << 8) | image.GetBlue(x, y);
}

// The cells of the rectangle (grab coordinates) that show the window's grey
// and nothing else: every pixel grey (red, green and blue alike: the grid
// lines and the grey) and most of them the window's own.
int GreyCells(const wxImage& image, const wxRect& area) {
  int cells = 0;
  for (int top = area.GetTop(); top + kCell <= area.GetBottom() + 1; top += kCell) {
    for (int left = area.GetLeft(); left + kCell <= area.GetRight() + 1; left += kCell) {
      int grey = 0;
      bool coloured = false;
      for (int y = top; y < top + kCell && !coloured; ++y) {
        for (int x = left; x < left + kCell; ++x) {
          const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
          if (r != g || g != b) {
            coloured = true;
            break;
          }
          if (ColourAt(image, x, y) == kWindowGrey) ++grey;
        }
      }
      if (!coloured && grey * 2 > kCell * kCell) ++cells;
    }
  }
  return cells;
}

// The part of the grab (of a window whose map is drawn by the projector, at
// the offset) that lies within the tile grid's latitudes, less a margin.
wxRect BandOf(const map::ProjectorIntf_t& projector, const wxSize& size, const wxPoint& offset, int margin) {
  const double north = projector.MapToScreen(geo::Position_t(geo::LatitudeFromDegrees(kGridPole), 0)).y;
  const double south = projector.MapToScreen(geo::Position_t(geo::LatitudeFromDegrees(-kGridPole), 0)).y;
  const int top = std::max(margin, int(std::ceil(north)) + offset.y + 1);
  const int bottom = std::min(size.y - margin, int(std::floor(south)) + offset.y - 1);
  return wxRect(margin, top, std::max(0, size.x - 2 * margin), std::max(0, bottom - top));
}

struct Centre_t {
  std::string text;  // as typed into Go To Position
  double latitude, longitude;
};

std::string PositionText(double latitude, int longitudeMinutes) {
  char text[64];
  const int lat = int(std::lround(std::fabs(latitude)));
  const int lon = std::abs(longitudeMinutes);
  std::snprintf(text, sizeof text, "%c%d 00.000 %c%d %02d.000", latitude < 0 ? 'S' : 'N', lat,
                longitudeMinutes < 0 ? 'W' : 'E', lon / 60, lon % 60);
  return text;
}

// Centres every step degrees of longitude (from 180 W eastwards) at the
// latitudes, and a minute either side of the 180-degree meridian at each.
std::vector<Centre_t> Centres(int step, const std::vector<double>& latitudes) {
  std::vector<Centre_t> centres;
  for (const double latitude : latitudes) {
    for (int longitude = -180 + step; longitude <= 180; longitude += step) {
      const int minutes = longitude * 60;
      centres.push_back({PositionText(latitude, minutes), latitude, double(longitude)});
    }
    for (const int minutes : {-(179 * 60 + 59), 179 * 60 + 59})
      centres.push_back({PositionText(latitude, minutes), latitude, minutes / 60.0});
  }
  return centres;
}

struct Figures_t {
  int views = 0, blank = 0, seams = 0, blankMini = 0;
};

class WorldSweep : public vdapptest::DemoByHand_t {
 protected:
  // Starts the program on the demo and sweeps the steps from first to last
  // (names of the scale table) over the centres; the figures are printed
  // for the closing note of a change.
  void Sweep(const std::wstring& first, const std::wstring& last, const std::vector<Centre_t>& centres) {
    if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
    std::unique_ptr<PaintCounter_t> counting;
    ASSERT_TRUE(StartOnTheDemo(counting));
    vd::MainFrame_t& frame = vd::GetMainFrame();
    vd::MapWindow_t& window = frame.GetMapWindow();
    PaintCounter_t& counter = *counting;
    ASSERT_EQ(window.GetZoomLevel(), 0) << "a fresh start shows the coarsest step";
    const wxSize size = window.GetClientSize();
    const wxPoint middle(size.x / 2, size.y / 2);
    // The views are read with the pointer off the map, where no hover
    // label is drawn.
    const wxPoint off = window.ClientToScreen(wxPoint(-40, size.y / 2));
    const char* folder = std::getenv("VD_PICTURE_DIR");
    Figures_t figures;
    bool sweeping = false;
    for (int notch = 0; notch < 40; ++notch) {
      const std::wstring name = ScaleName(window);
      const std::string scale(name.begin(), name.end());
      if (name == first) sweeping = true;
      if (sweeping) {
        for (const Centre_t& centre : centres) {
          SCOPED_TRACE(scale + " at " + centre.text);
          GoToPosition(frame, centre.text);
          // A view inside the image already assembled needs no tile and
          // completes nothing anew: it is complete once the display says
          // so at the new centre and the window has painted it.
          const geo::Position_t target(geo::LatitudeFromDegrees(centre.latitude),
                                       geo::LongitudeFromDegrees(centre.longitude));
          ASSERT_TRUE(vdapptest::PumpFor([&] {
            const geo::Position_t at = window.GetCenter();
            return std::abs(at.GetLatitude() - target.GetLatitude()) < kNear &&
                   std::abs(std::int32_t(std::uint32_t(at.GetLongitude()) - std::uint32_t(target.GetLongitude()))) <
                       kNear &&
                   window.GetDisplay().IsComplete();
          })) << "the view did not complete";
          const int paints = counter.paints;
          window.Refresh(false);
          ASSERT_TRUE(vdapptest::PumpFor([&] { return counter.paints > paints && window.GetDisplay().IsComplete(); }));
          ASSERT_EQ(ScaleName(window), name) << "Go To Position keeps the scale";
          m_input.MoveTo(off);
          vdtest::PumpFor(50);
          ++figures.views;
          Look(frame, window, centre, folder, scale, figures);
        }
      }
      if (name == last) break;
      const int level = window.GetZoomLevel();
      m_input.MoveTo(window, middle);
      const int completions = counter.completions;
      m_input.Wheel(1);
      ASSERT_TRUE(vdtest::PumpUntil([&] { return window.GetZoomLevel() != level; }, 3000)) << "a notch did not zoom";
      ASSERT_TRUE(vdapptest::WaitForCompleteView(window, counter, completions));
    }
    EXPECT_TRUE(sweeping) << "no step " << std::string(first.begin(), first.end());
    std::printf("world sweep %s to %s: %d views checked, %d with the window's grey in the map, %d with a seam on "
                "the 180th meridian, %d with grey in the mini map\n",
                std::string(first.begin(), first.end()).c_str(), std::string(last.begin(), last.end()).c_str(),
                figures.views, figures.blank, figures.seams, figures.blankMini);
    counting.reset();
    Stop();
  }

  void Look(vd::MainFrame_t& frame, vd::MapWindow_t& window, const Centre_t& centre, const char* folder,
            const std::string& scale, Figures_t& figures) {
    const wxImage grab = m_input.GrabClient(window);
    ASSERT_TRUE(grab.IsOk());
    const wxSize size(grab.GetWidth(), grab.GetHeight());
    vd::MiniMapWindow_t& mini = frame.GetMiniMapWindow();
    const bool miniShown = mini.IsShown();
    // The window's focus frame is left out, and so is the mini map over
    // the map, looked at on its own below.
    const wxRect band = BandOf(window.GetProjector(), size, wxPoint(0, 0), 4);
    wxRect miniRect;
    if (miniShown) miniRect = wxRect(window.ScreenToClient(mini.GetScreenPosition()), mini.GetSize()).Inflate(2);
    int grey = 0;
    if (!miniShown || !band.Intersects(miniRect)) {
      grey = GreyCells(grab, band);
    } else {
      // The band in parts around the mini map: above, below, left, right.
      const wxRect cut = band.Intersect(miniRect);
      grey += GreyCells(grab, wxRect(band.GetLeft(), band.GetTop(), band.GetWidth(), cut.GetTop() - band.GetTop()));
      grey += GreyCells(grab, wxRect(band.GetLeft(), cut.GetBottom() + 1, band.GetWidth(),
                                     band.GetBottom() - cut.GetBottom()));
      grey += GreyCells(grab, wxRect(band.GetLeft(), cut.GetTop(), cut.GetLeft() - band.GetLeft(), cut.GetHeight()));
      grey += GreyCells(grab, wxRect(cut.GetRight() + 1, cut.GetTop(), band.GetRight() - cut.GetRight(),
                                     cut.GetHeight()));
    }
    const bool saved = folder != nullptr && grey > 0;
    if (saved)
      grab.SaveFile(wxString((std::filesystem::path(folder) / ("sweep-" + scale + "-" + centre.text + ".png")).string()),
                    wxBITMAP_TYPE_PNG);
    EXPECT_EQ(grey, 0) << "cells of the window's grey within the map";
    if (grey > 0) ++figures.blank;

    // Along the 180-degree meridian: no column unlike both its neighbours
    // over more than a few rows.
    const double x180 = window.GetProjector().MapToScreen(geo::Position_t(0, INT32_MIN)).x;
    if (x180 > 8 && x180 < size.x - 8) {
      int worst = 0, worstX = 0;
      for (int x = int(std::lround(x180)) - 3; x <= int(std::lround(x180)) + 3; ++x) {
        int rows = 0;
        // Above the screen texts and the scale bar in the bottom rows.
        for (int y = band.GetTop(); y <= std::min(band.GetBottom(), size.y - kTextRows); ++y) {
          if (miniShown && miniRect.Contains(x, y)) continue;
          const std::uint32_t c = ColourAt(grab, x, y);
          if (c != ColourAt(grab, x - 1, y) && c != ColourAt(grab, x + 1, y)) ++rows;
        }
        if (rows > worst) worst = rows, worstX = x;
      }
      EXPECT_LE(worst, kSeamRows) << "a seam down the 180th meridian at x " << worstX << " (the meridian at "
                                  << x180 << ")";
      if (worst > kSeamRows) {
        ++figures.seams;
        if (folder != nullptr && !saved)
          grab.SaveFile(
              wxString((std::filesystem::path(folder) / ("seam-" + scale + "-" + centre.text + ".png")).string()),
              wxBITMAP_TYPE_PNG);
      }
    }

    // The mini map's own picture, once it has completed its view.
    if (!miniShown) return;
    EXPECT_TRUE(vdtest::PumpUntil([&] { return mini.GetDisplay().IsComplete(); }, 30000)) << "the mini map";
    mini.Refresh(false);
    vdtest::PumpFor(50);
    const wxImage overview = m_input.GrabClient(mini);
    ASSERT_TRUE(overview.IsOk());
    const wxSize miniSize(overview.GetWidth(), overview.GetHeight());
    // Below the caption strip it is dragged by.
    const wxRect caption(mini.GetCaption().GetPosition(), mini.GetCaption().GetSize());
    wxRect miniBand = BandOf(mini.GetProjector(), miniSize, wxPoint(0, 0), 3);
    const int below = std::max(miniBand.GetTop(), caption.GetBottom() + 2);
    miniBand.SetHeight(miniBand.GetBottom() - below + 1);
    miniBand.SetTop(below);
    const int miniGrey = miniBand.GetHeight() > 0 ? GreyCells(overview, miniBand) : 0;
    EXPECT_EQ(miniGrey, 0) << "cells of the window's grey in the mini map";
    if (miniGrey > 0) {
      ++figures.blankMini;
      if (folder != nullptr)
        overview.SaveFile(
            wxString((std::filesystem::path(folder) / ("mini-" + scale + "-" + centre.text + ".png")).string()),
            wxBITMAP_TYPE_PNG);
    }
  }

  // Semicircles within which the view's centre is the one typed (a
  // thousandth of a minute, rounded up).
  static constexpr std::int32_t kNear = 200;
};

#endif

#ifdef VD_DEMO_DIR
// Where views went blank: the two coarsest steps round the world every 45
// degrees at the equator and at 60 degrees north, and either side of the
// 180-degree meridian.
TEST_F(WorldSweep, TheCoarseStepsRoundTheWorld) {
  Sweep(L"1500 mi", L"1000 mi", Centres(45, {0.0, 60.0}));
}
// Every step down to 30 mi either side of the 180-degree meridian: at each
// level of the map the shapes of both sides meet there, with no line
// between them.
TEST_F(WorldSweep, The180thMeridianAtEveryStep) {
  std::vector<Centre_t> centres;
  for (const Centre_t& c : Centres(360, {0.0, 60.0}))
    if (std::fabs(c.longitude) < 180.0) centres.push_back(c);
  Sweep(L"1500 mi", L"30 mi", centres);
}
// The mini map draws at the coarsest step: east of Africa it showed the
// window's grey where the main map's coarse step was blank.
TEST_F(WorldSweep, TheMiniMapEastOfAfrica) {
  std::vector<Centre_t> centres;
  for (const Centre_t& c : Centres(15, {25.0}))
    if (c.longitude >= 45.0 && c.longitude <= 120.0) centres.push_back(c);
  Sweep(L"200 mi", L"200 mi", centres);
}

// The whole sweep, every step to 30 mi at every 15 degrees, in parts.
const std::vector<double> kLatitudes = {0.0, 45.0, 60.0, -40.0};
TEST_F(WorldSweep, FullSweep1500To1000) { Sweep(L"1500 mi", L"1000 mi", Centres(15, kLatitudes)); }
TEST_F(WorldSweep, FullSweep700To500) { Sweep(L"700 mi", L"500 mi", Centres(15, kLatitudes)); }
TEST_F(WorldSweep, FullSweep300To200) { Sweep(L"300 mi", L"200 mi", Centres(15, kLatitudes)); }
TEST_F(WorldSweep, FullSweep150To100) { Sweep(L"150 mi", L"100 mi", Centres(15, kLatitudes)); }
TEST_F(WorldSweep, FullSweep70To50) { Sweep(L"70 mi", L"50 mi", Centres(15, kLatitudes)); }
TEST_F(WorldSweep, FullSweep30) { Sweep(L"30 mi", L"30 mi", Centres(15, kLatitudes)); }
#endif

}  // namespace
