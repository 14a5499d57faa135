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
//
// The walks go the users' ways instead of round the world in order: from a
// fresh start, Go To Position, drags with the hand, wheel notches, the zoom
// keys and the scale box, chosen at random with a fixed seed a walk, each
// view looked at as the sweep looks at it. The normal pass walks the paths
// to the 180th meridian that left its columns grey and one short walk; the
// soak entries walk longer, one seed each.

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "VD_FrameTest.h"
#include "VD_DemoByHand.h"
#include "VD_MapViewTest.h"
#include "frame/VD_MainFrame.h"
#include "frame/VD_ToolBarView.h"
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
          ASSERT_TRUE(GoAndWait(frame, window, counter, centre)) << "the view did not complete";
          ASSERT_EQ(ScaleName(window), name) << "Go To Position keeps the scale";
          m_input.MoveTo(off);
          vdtest::PumpFor(50);
          ++figures.views;
          Look(frame, window, centre.text, folder, scale, figures);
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

  // View > Go To Position... to the centre, and the wait until the view is
  // there, complete and painted. A view inside the image already assembled
  // needs no tile and completes nothing anew: it is complete once the
  // display says so at the new centre and the window has painted it.
  bool GoAndWait(vd::MainFrame_t& frame, vd::MapWindow_t& window, PaintCounter_t& counter, const Centre_t& centre) {
    GoToPosition(frame, centre.text);
    const geo::Position_t target(geo::LatitudeFromDegrees(centre.latitude), geo::LongitudeFromDegrees(centre.longitude));
    if (!vdapptest::PumpFor([&] {
          const geo::Position_t at = window.GetCenter();
          return std::abs(at.GetLatitude() - target.GetLatitude()) < kNear &&
                 std::abs(std::int32_t(std::uint32_t(at.GetLongitude()) - std::uint32_t(target.GetLongitude()))) <
                     kNear &&
                 window.GetDisplay().IsComplete();
        }))
      return false;
    return WaitPainted(window, counter);
  }
  // The view the display has now completed, painted by the window.
  static bool WaitPainted(vd::MapWindow_t& window, PaintCounter_t& counter) {
    if (!vdapptest::PumpFor([&] { return window.GetDisplay().IsComplete(); })) return false;
    const int paints = counter.paints;
    window.Refresh(false);
    return vdapptest::PumpFor([&] { return counter.paints > paints && window.GetDisplay().IsComplete(); });
  }

  void Look(vd::MainFrame_t& frame, vd::MapWindow_t& window, const std::string& label, const char* folder,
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
      grab.SaveFile(wxString((std::filesystem::path(folder) / ("sweep-" + scale + "-" + label + ".png")).string()),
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
              wxString((std::filesystem::path(folder) / ("seam-" + scale + "-" + label + ".png")).string()),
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
            wxString((std::filesystem::path(folder) / ("mini-" + scale + "-" + label + ".png")).string()),
            wxBITMAP_TYPE_PNG);
    }
  }

  // Semicircles within which the view's centre is the one typed (a
  // thousandth of a minute, rounded up).
  static constexpr std::int32_t kNear = 200;
};

// How a user moves from view to view.
enum class Move_t { kGoTo, kDrag, kWheel, kKey, kScaleBox };
const char* const kMoveNames[] = {"Go To", "drag", "wheel", "key", "scale box"};

// The moves of the walks, and what they reached.
struct WalkFigures_t {
  Figures_t views;
  int moves[5] = {};
  // Moves that did not change the view (a key or notch that did not zoom).
  int idle = 0;
  std::set<int> levels, boxLevels;
};

// Walks over the demo as users walk: from a fresh start, a path of Go To
// positions, then moves chosen at random (a fixed seed each walk) among
// Go To Position, drags with the hand, wheel notches, the zoom keys of the
// main keyboard and the keypad, and steps chosen in the tool bar's scale
// box. Every view is looked at whole, as the sweep looks at it.
class WorldWalk : public WorldSweep {
 protected:
  // The path, then the moves; every sixth move is a step chosen in the
  // scale box, the steps in one order for all walks, from the walk's place
  // in it on (so the walks together choose every step).
  void Walk(const std::string& name, const std::vector<Centre_t>& path, unsigned seed, int moves,
            std::size_t firstBoxStep, WalkFigures_t& figures) {
    if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
    SCOPED_TRACE(name);
    std::unique_ptr<PaintCounter_t> counting;
    // However the walk ends, the program ends with it, so the next walk
    // starts afresh.
    struct Ending_t {
      WorldWalk& walk;
      std::unique_ptr<PaintCounter_t>& counting;
      ~Ending_t() {
        counting.reset();
        walk.Stop();
      }
    } ending{*this, counting};
    ASSERT_TRUE(StartOnTheDemo(counting));
    vd::MainFrame_t& frame = vd::GetMainFrame();
    vd::MapWindow_t& window = frame.GetMapWindow();
    PaintCounter_t& counter = *counting;
    // The hand: a drag moves the map and a click focuses it.
    ASSERT_TRUE(ChooseHandTool(frame));
    ASSERT_TRUE(WaitPainted(window, counter));
    const char* folder = std::getenv("VD_PICTURE_DIR");
    std::string trail = name + ":";
    LookNow(frame, window, trail + " start", folder, figures);
    for (const Centre_t& centre : path) {
      trail += " " + centre.text;
      SCOPED_TRACE(trail);
      ASSERT_TRUE(GoAndWait(frame, window, counter, centre)) << "the view did not complete";
      ++figures.moves[int(Move_t::kGoTo)];
      LookNow(frame, window, trail, folder, figures);
    }
    const int maxLevel = int(vd::MapWindow_t::GetScaleNames().size()) - 1;
    std::vector<int> boxSteps(std::size_t(maxLevel) + 1);
    std::iota(boxSteps.begin(), boxSteps.end(), 0);
    std::mt19937 order(237);
    std::shuffle(boxSteps.begin(), boxSteps.end(), order);
    std::size_t nextBoxStep = firstBoxStep;
    std::mt19937 random(seed);
    for (int i = 0; i < moves; ++i) {
      const unsigned roll = random() % 20;
      const Move_t move = i % 6 == 5    ? Move_t::kScaleBox
                          : roll < 7    ? Move_t::kGoTo
                          : roll < 11   ? Move_t::kDrag
                          : roll < 15   ? Move_t::kWheel
                          : roll < 18   ? Move_t::kKey
                                        : Move_t::kScaleBox;
      const std::string what = Make(move, frame, window, counter, random, boxSteps, nextBoxStep, figures);
      trail += " " + what;
      SCOPED_TRACE(trail);
      ++figures.moves[int(move)];
      ASSERT_TRUE(WaitPainted(window, counter)) << "the view did not complete after " << what;
      LookNow(frame, window, trail, folder, figures);
    }
  }

  // Makes the move and answers what it was.
  std::string Make(Move_t move, vd::MainFrame_t& frame, vd::MapWindow_t& window, PaintCounter_t& counter,
                   std::mt19937& random, const std::vector<int>& boxSteps, std::size_t& nextBoxStep,
                   WalkFigures_t& figures) {
    const int level = window.GetZoomLevel();
    const int maxLevel = int(vd::MapWindow_t::GetScaleNames().size()) - 1;
    const geo::Position_t before = window.GetCenter();
    auto changed = [&] { return window.GetZoomLevel() != level || !(window.GetCenter() == before); };
    auto waitForChange = [&](const std::string& what) {
      if (!vdtest::PumpUntil(changed, 3000)) {
        ++figures.idle;
        ADD_FAILURE() << what << " changed nothing";
      }
      return what;
    };
    switch (move) {
      case Move_t::kGoTo: {
        // Anywhere, and near the 180th meridian one time in three.
        const int latitudes[] = {-80, -60, -45, -30, -17, 0, 15, 30, 45, 60, 71, 80};
        const double latitude = latitudes[random() % std::size(latitudes)];
        int minutes = int(random() % (360 * 60)) - 180 * 60;
        if (random() % 3 == 0) minutes = (random() % 2 == 0 ? 1 : -1) * (179 * 60 + int(random() % 60));
        if (minutes == -180 * 60) minutes = 180 * 60 - 1;
        const Centre_t centre{PositionText(latitude, minutes), latitude, minutes / 60.0};
        EXPECT_TRUE(GoAndWait(frame, window, counter, centre)) << "the view did not complete";
        return "go to " + centre.text;
      }
      case Move_t::kDrag: {
        const wxPoint from = MapPoint(frame, window, random), to = MapPoint(frame, window, random);
        if (std::abs(from.x - to.x) + std::abs(from.y - to.y) < 30) return "a drag too short to make";
        m_input.Drag(window, from, to, 8);
        return waitForChange("drag by " + std::to_string(to.x - from.x) + "," + std::to_string(to.y - from.y));
      }
      case Move_t::kWheel: {
        const int notch = level == 0 ? 1 : level == maxLevel ? -1 : (random() % 2 == 0 ? 1 : -1);
        const wxPoint at = MapPoint(frame, window, random);
        m_input.MoveTo(window, at);
        m_input.Wheel(notch);
        return waitForChange(std::string(notch > 0 ? "wheel in" : "wheel out"));
      }
      case Move_t::kKey: {
        // Zoom keys need the map focused: a click of the hand gives it.
        m_input.Click(window, MapPoint(frame, window, random));
        const struct {
          const char* name;
          int key, modifiers, step;
        } keys[] = {{"+", '=', wxMOD_SHIFT, 1}, {"=", '=', 0, 1},  {"keypad +", WXK_NUMPAD_ADD, 0, 1},
                    {"-", '-', 0, -1},          {"keypad -", WXK_NUMPAD_SUBTRACT, 0, -1}};
        std::size_t k = random() % std::size(keys);
        if (level == 0 && keys[k].step < 0) k = 0;
        if (level == maxLevel && keys[k].step > 0) k = 3;
        m_input.Stroke(keys[k].key, keys[k].modifiers);
        return waitForChange(std::string("key ") + keys[k].name);
      }
      case Move_t::kScaleBox: {
        int target = boxSteps[nextBoxStep++ % boxSteps.size()];
        if (target == level) target = boxSteps[nextBoxStep++ % boxSteps.size()];
        // Dropped down with a click on its arrow, the step reached with the
        // arrow keys, Enter.
        wxComboBox& box = frame.GetToolBarView().GetScaleList();
        const wxSize size = box.GetSize();
        m_input.Click(box, wxPoint(size.GetWidth() - size.GetHeight() / 2, size.GetHeight() / 2));
        vdtest::PumpFor(200);
        const int shown = box.GetSelection();
        const int from = shown >= 0 ? vd::ToolBarView_t::GetItemData(box, shown) : level;
        for (int i = from; i != target; i += target > from ? 1 : -1) m_input.Stroke(target > from ? WXK_DOWN : WXK_UP);
        m_input.Stroke(WXK_RETURN);
        figures.boxLevels.insert(target);
        const std::wstring step = vd::MapWindow_t::GetScaleNames()[std::size_t(maxLevel - target)];
        waitForChange("scale box " + std::string(step.begin(), step.end()));
        EXPECT_EQ(window.GetZoomLevel(), target) << "the scale box's step";
        return "scale box " + std::string(step.begin(), step.end());
      }
    }
    return "";
  }

  // A point of the map for the pointer: inside, off its edges and off the
  // mini map.
  wxPoint MapPoint(vd::MainFrame_t& frame, vd::MapWindow_t& window, std::mt19937& random) {
    const wxSize size = window.GetClientSize();
    vd::MiniMapWindow_t& mini = frame.GetMiniMapWindow();
    wxRect avoid;
    if (mini.IsShown()) avoid = wxRect(window.ScreenToClient(mini.GetScreenPosition()), mini.GetSize()).Inflate(12);
    wxPoint p;
    for (int tries = 0; tries < 50; ++tries) {
      p = wxPoint(20 + int(random() % unsigned(std::max(1, size.x - 40))),
                  20 + int(random() % unsigned(std::max(1, size.y - 80))));
      if (!avoid.Contains(p)) break;
    }
    return p;
  }

  // The pointer put off the map, where no hover label is drawn, and the
  // view looked at.
  void LookNow(vd::MainFrame_t& frame, vd::MapWindow_t& window, const std::string& label, const char* folder,
               WalkFigures_t& figures) {
    m_input.MoveTo(window.ClientToScreen(wxPoint(-40, window.GetClientSize().y / 2)));
    vdtest::PumpFor(50);
    const std::wstring name = ScaleName(window);
    figures.levels.insert(window.GetZoomLevel());
    ++figures.views.views;
    // A short name for a picture file: the walk and the number of its view.
    const std::string file = label.substr(0, label.find(':')) + "-" + std::to_string(figures.views.views);
    SCOPED_TRACE(std::string(name.begin(), name.end()) + ", picture " + file);
    Look(frame, window, file, folder, std::string(name.begin(), name.end()), figures.views);
  }

  // A walk of 34 moves whose scale box steps begin at the walk's own place
  // of the steps' order, five on from the walk before.
  void LongWalk(unsigned seed) {
    WalkFigures_t figures;
    Walk("walk" + std::to_string(seed), {}, seed, 34, (seed - 2) * 5, figures);
    Report(std::to_string(seed).c_str(), figures);
  }

  static void Report(const char* what, const WalkFigures_t& f) {
    std::string steps;
    for (const int level : f.boxLevels) steps += " " + std::to_string(level);
    std::printf("world walks %s: %d views checked, %d with the window's grey in the map, %d with a seam on the 180th "
                "meridian, %d with grey in the mini map; moves: %d Go To, %d drags, %d wheel notches, %d keys, %d "
                "scale box steps, %d that changed nothing; %zu steps shown, the scale box chose%s\n",
                what, f.views.views, f.views.blank, f.views.seams, f.views.blankMini, f.moves[0], f.moves[1], f.moves[2],
                f.moves[3], f.moves[4], f.idle, f.levels.size(), steps.c_str());
  }
};

// The three ways to the 180th meridian that left its columns grey at the
// coarsest step: the image assembled from the view before did not reach
// over 180 degrees, yet held both corners of the new view, which was taken
// as inside it.
const std::vector<std::vector<Centre_t>> kIssuePaths = {
    {{"N15 00.000 E65 00.000", 15.0, 65.0}, {"S16 50.000 W179 59.000", -(16.0 + 50.0 / 60), -(179.0 + 59.0 / 60)}},
    {{"N0 00.000 W60 00.000", 0.0, -60.0}, {"S16 50.000 E179 59.000", -(16.0 + 50.0 / 60), 179.0 + 59.0 / 60}},
    {{"N0 00.000 E30 00.000", 0.0, 30.0},
     {"S16 50.000 W179 59.000", -(16.0 + 50.0 / 60), -(179.0 + 59.0 / 60)},
     {"N71 14.000 W179 25.000", 71.0 + 14.0 / 60, -(179.0 + 25.0 / 60)},
     {"N15 00.000 E65 00.000", 15.0, 65.0},
     {"S16 50.000 W179 59.000", -(16.0 + 50.0 / 60), -(179.0 + 59.0 / 60)},
     {"N0 00.000 E0 00.000", 0.0, 0.0},
     {"S16 50.000 W179 59.000", -(16.0 + 50.0 / 60), -(179.0 + 59.0 / 60)}},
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

// The issue's three paths from fresh starts, and a short walk of every
// kind of move.
TEST_F(WorldWalk, ThePathsThatLeftTheMeridiansColumnsGreyAndAShortWalk) {
  WalkFigures_t figures;
  for (std::size_t i = 0; i < kIssuePaths.size(); ++i) {
    Walk("path" + std::to_string(i + 1), kIssuePaths[i], 0, 0, 0, figures);
    if (HasFatalFailure()) return;
  }
  Walk("walk1", {}, 1, 16, 0, figures);
  Report("the paths and a short walk", figures);
}

// Longer walks, one seed an entry; together their scale box chooses every
// step.
TEST_F(WorldWalk, Walk2) { LongWalk(2); }
TEST_F(WorldWalk, Walk3) { LongWalk(3); }
TEST_F(WorldWalk, Walk4) { LongWalk(4); }
TEST_F(WorldWalk, Walk5) { LongWalk(5); }
TEST_F(WorldWalk, Walk6) { LongWalk(6); }
TEST_F(WorldWalk, Walk7) { LongWalk(7); }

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
