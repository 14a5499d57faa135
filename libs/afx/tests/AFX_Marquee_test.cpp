/*
 * Tests rubber-band figures by comparing a composed image with the back buffer it came from.
 * Window_t plays the host: it owns the overlay, counts mouse captures and records the rectangles
 * asked to be repainted. A figure appears on construction and goes with its destructor, so the
 * tests end figures by closing a scope and then expect an unchanged image.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "afx/AFX_Marquee.h"
#include "gdi/GDI_DibSection.h"

namespace {

// A 100 x 80 window with a back buffer of one colour a row.
struct Window_t : afx::MarqueeHost_t {
  afx::MarqueeOverlay_t overlay{[this](const wxRect& r) { repainted.push_back(r); }};
  std::vector<wxRect> repainted;
  int captures = 0;
  gdi::DibSection_t back{100, 80};
  Window_t() {
    for (int y = 0; y < 80; ++y) {
      // The colour changes along both axes under a full alpha: pixel (10, 2) is 0xFF000010.
      for (int x = 0; x < 100; ++x) back.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 3 + x));
    }
  }
  afx::MarqueeOverlay_t& GetOverlay() override { return overlay; }
  wxSize GetMarqueeClientSize() const override { return {100, 80}; }
  // A count instead of a flag, so a capture without its release, or a second release, would show.
  void CaptureMarqueeMouse() override { ++captures; }
  void ReleaseMarqueeMouse() override { --captures; }
  // The pixels where the composed image differs from the back buffer.
  std::set<std::pair<int, int>> Changed() const {
    gdi::DibSection_t out(100, 80);
    overlay.Compose(back, out);
    std::set<std::pair<int, int>> changed;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (out.GetPixel(x, y) != back.GetPixel(x, y)) changed.insert({x, y});
      }
    }
    return changed;
  }
};

// The ring of thickness t around the rectangle, as far as it lies on the
// 100 x 80 image.
std::set<std::pair<int, int>> Ring(int left, int top, int right, int bottom, int t) {
  std::set<std::pair<int, int>> ring;
  for (int y = top - t; y < bottom + t; ++y) {
    for (int x = left - t; x < right + t; ++x) {
      const bool onImage = x >= 0 && x < 100 && y >= 0 && y < 80;
      if (onImage && (x < left || x >= right || y < top || y >= bottom)) ring.insert({x, y});
    }
  }
  return ring;
}

}  // namespace

TEST(Marquee, TheFourStripsCoverTheRingOnce) {
  const auto strips = afx::GetMarqueeStrips({10, 10}, {20, 15}, 2);
  ASSERT_EQ(strips.size(), 4u);
  std::set<std::pair<int, int>> covered;
  std::size_t total = 0;
  for (const wxRect& r : strips) {
    // The bounds are inclusive because GetBottom and GetRight name the last pixel inside the
    // rectangle.
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y) {
      for (int x = r.GetLeft(); x <= r.GetRight(); ++x) covered.insert({x, y});
    }
    total += static_cast<std::size_t>(r.GetWidth() * r.GetHeight());
  }
  // The outer 14 x 9 = 126 less the inner 10 x 5 = 50 leaves 76. The areas are summed apart from
  // the set because the set would hide an overlap.
  EXPECT_EQ(total, 76u);  // none twice
  EXPECT_EQ(covered, Ring(10, 10, 20, 15, 2));
}

TEST(Marquee, ComposedImageDiffersExactlyOnTheFigureForEveryDirection) {
  const struct {
    wxRealPoint anchor, corner;
  } cases[] = {{{10, 10}, {20, 15}}, {{10, 10}, {0, 0}}, {{30, 20}, {12, 40}}, {{30, 20}, {45, 5}}};
  // The corner goes down right, up left, down left and up right of the anchor. In the second case
  // the ring passes the image's edge and is cut off there.
  for (const auto& c : cases) {
    Window_t window;
    {
      afx::Marquee_t marquee(c.anchor, window, 2, false);
      EXPECT_EQ(window.captures, 1);
      marquee.Draw();  // erase, move, draw
      marquee.cornerX = static_cast<float>(c.corner.x);
      marquee.cornerY = static_cast<float>(c.corner.y);
      marquee.Draw();
      // Left, top, width and height, already put in order when the corner lies left of or above
      // the anchor.
      const auto rect = marquee.GetRect();
      const int left = static_cast<int>(rect[0]), top = static_cast<int>(rect[1]);
      EXPECT_EQ(window.Changed(), Ring(left, top, left + static_cast<int>(rect[2]), top + static_cast<int>(rect[3]), 2));
    }
    EXPECT_TRUE(window.Changed().empty());  // the figure ended
    EXPECT_EQ(window.captures, 0);
  }
  Window_t window;
  afx::Marquee_t marquee({10, 10}, window, 2, false);
  marquee.Draw();
  marquee.cornerX = marquee.cornerY = 0;
  marquee.Draw();
  EXPECT_EQ(marquee.GetRect(), (std::array<float, 4>{0, 0, 10, 10}));
}

TEST(Marquee, AMoveRepaintsOnlyWhereTheFiguresLieAndAFigureStaysAcrossRepaints) {
  Window_t window;
  afx::Marquee_t marquee({10, 10}, window, 2, false);
  // Drops the repaint request made when the constructor showed the dot, so only the two Draw calls
  // count.
  window.repainted.clear();
  marquee.Draw();
  marquee.cornerX = 20;
  marquee.cornerY = 15;
  marquee.Draw();
  ASSERT_EQ(window.repainted.size(), 2u);
  EXPECT_EQ(window.repainted[0], wxRect(8, 8, 4, 4));     // the dot at the anchor
  EXPECT_EQ(window.repainted[1], wxRect(8, 8, 14, 9));    // the new frame
  // Composing twice gives the same image, so it does not use the figure up or invert it back.
  EXPECT_EQ(window.Changed(), window.Changed());
  EXPECT_EQ(window.overlay.GetShownCount(), 1u);
}

TEST(Marquee, AConfinedPointStaysInsideTheShrunkClientArea) {
  Window_t window;
  afx::Marquee_t confined({50, 40}, window, 2, true);
  // The area shrinks by the thickness on each side, to 2..98 across and 2..78 down, limits
  // included; so 150 becomes 98 and -5 becomes 2.
  EXPECT_EQ(confined.ClampPoint({150, -5}), wxRealPoint(98, 2));
  EXPECT_EQ(confined.ClampPoint({98, 78}), wxRealPoint(98, 78));
  afx::Marquee_t free({50, 40}, window, 2, false);
  EXPECT_EQ(free.ClampPoint({150, -5}), wxRealPoint(150, -5));
}

TEST(Marquee, LinesAndPolylinesInvertTheirPixelsOnce) {
  Window_t window;
  {
    afx::MarqueePolyline_t polyline({5, 5}, window, 3, true);
    polyline.Draw();
    EXPECT_TRUE(window.Changed().empty());  // one point draws nothing
    polyline.Extend({40, 5});
    polyline.Extend({40, 200});  // confined: y stops at 77
    // The height less the thickness: 80 - 3 = 77.
    EXPECT_EQ(polyline.GetPoints().back(), wxPoint(40, 77));
    const auto changed = window.Changed();
    // Thickness 3 around y = 5 covers rows 4 to 6 and leaves 7 alone.
    EXPECT_TRUE(changed.count({20, 5}) && changed.count({20, 4}) && changed.count({20, 6}));
    EXPECT_FALSE(changed.count({20, 7}));
  }
  EXPECT_TRUE(window.Changed().empty());
  {
    afx::MarqueeLine_t line({10, 10}, window, 1, false);
    line.MoveEnd({20, 10});
    // Both ends are drawn, so 10 to 20 is 11 pixels. The next move gives 21 for 10 to 30, which
    // also shows the old line is gone.
    EXPECT_EQ(window.Changed().size(), 11u);
    line.MoveEnd({10, 30});
    EXPECT_EQ(window.Changed().size(), 21u);
  }
  EXPECT_TRUE(window.Changed().empty());
}
