#include <gtest/gtest.h>

#include "map/geometry/MAP_ScreenGeometry.h"

namespace {

const gdi::Rect_t kTenSquare(0, 0, 10, 10);

TEST(ClipScreenSegment, CutsToTheRectangleWithItsEdgesInside) {
  struct Case_t {
    const char* what;
    map::ScreenSegment_t in;
    bool visible;
    map::ScreenSegment_t out;
  } cases[] = {
      {"horizontal across", {-10, 5, 20, 5}, true, {0, 5, 10, 5}},
      {"horizontal across, reversed", {20, 5, -10, 5}, true, {0, 5, 10, 5}},
      {"vertical across, lower end first", {5, -5, 5, 15}, true, {5, 10, 5, 0}},
      {"inside stays whole", {2, 3, 4, 5}, true, {2, 3, 4, 5}},
      {"diagonal through two corners", {-5, -5, 15, 15}, true, {0, 0, 10, 10}},
      {"one end inside", {5, 5, 15, 10}, true, {5, 5, 10, 7.5f}},
      {"touches one corner only", {-5, 5, 5, -5}, true, {0, 0, 0, 0}},
      {"on the right edge", {10, 2, 10, 8}, true, {10, 8, 10, 2}},
      {"passes the corner outside", {-5, 3, 3, -5}, false, {}},
      {"both ends left", {-10, 2, -5, 8}, false, {}},
      {"both ends above", {2, -3, 8, -1}, false, {}},
  };
  for (const Case_t& c : cases) {
    map::ScreenSegment_t s = c.in;
    EXPECT_EQ(map::ClipScreenSegment(s, kTenSquare), c.visible) << c.what;
    if (c.visible) {
      EXPECT_EQ(s, c.out) << c.what;
    }
  }
}

TEST(LongestVisibleSegment, KeepsTheFirstLongestAndNeverAZeroLength) {
  struct Case_t {
    const char* what;
    gdi::PointBuffer_t line;
    bool found;
    map::ScreenSegment_t out;
  } cases[] = {
      {"longest after clipping", {{2, 2}, {2, 9}, {-100, 5}, {100, 5}}, true, {0, 5, 10, 5}},
      {"first of equal lengths", {{1, 1}, {1, 4}, {4, 4}}, true, {1, 4, 1, 1}},
      {"a repeated point has length 0", {{5, 5}, {5, 5}}, false, {}},
      {"a single point", {{5, 5}}, false, {}},
      {"no point", {}, false, {}},
      {"outside", {{20, 20}, {30, 30}}, false, {}},
  };
  for (const Case_t& c : cases) {
    const map::ScreenSegment_t untouched{-1, -1, -1, -1};
    map::ScreenSegment_t out = untouched;
    EXPECT_EQ(map::LongestVisibleSegment(kTenSquare, c.line, out), c.found) << c.what;
    EXPECT_EQ(out, c.found ? c.out : untouched) << c.what;
  }
}

TEST(AreaLabelAnchor, SearchesOutwardsWhenTheCentreMissesTheRing) {
  const gdi::Rect_t screen(0, 0, 200, 200);
  struct Case_t {
    const char* what;
    gdi::PointBuffer_t ring;
    gdi::Point_t anchor;
  } cases[] = {
      // Rings shaped like a C open to the right, with the centre of their
      // box, (50, 50) and (49, 50), in the opening. A wide spine: 20 pixels
      // left is in the spine and 10 further still is.
      {"wide spine", {{0, 0}, {100, 0}, {100, 30}, {32, 30}, {32, 70}, {100, 70}, {100, 100}, {0, 100}}, {20, 50}},
      // Thin arms and spine: 30 pixels left is in the spine, 10 further has
      // left it.
      {"thin spine", {{17, 20}, {81, 20}, {81, 24}, {23, 24}, {23, 76}, {81, 76}, {81, 80}, {17, 80}}, {19, 50}},
      {"convex ring keeps its centre", {{10, 10}, {50, 10}, {50, 30}, {10, 30}}, {30, 20}},
  };
  for (const Case_t& c : cases) {
    const auto anchor = map::AreaLabelAnchor(screen, {c.ring});
    ASSERT_TRUE(anchor.has_value()) << c.what;
    EXPECT_EQ(*anchor, c.anchor) << c.what;
  }
}

TEST(AreaLabelAnchor, NoAnchorForASmallRingThatMissesItsCentre) {
  // A C four pixels across: its centre is in the opening and every step of
  // 5 pixels leaves its box.
  const gdi::PointBuffer_t small{{48, 48}, {52, 48}, {52, 49}, {49, 49}, {49, 51}, {52, 51}, {52, 52}, {48, 52}};
  EXPECT_FALSE(map::AreaLabelAnchor(gdi::Rect_t(0, 0, 100, 100), {small}).has_value());
}

TEST(AreaLabelAnchor, RingsInOrderInsideTheRectangleAndClipRegion) {
  const gdi::Rect_t screen(0, 0, 100, 100);
  const gdi::PointBuffer_t outside{{200, 200}, {300, 200}, {300, 300}};
  const gdi::PointBuffer_t first{{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  const gdi::PointBuffer_t second{{60, 60}, {100, 60}, {100, 100}, {60, 100}};
  EXPECT_EQ(*map::AreaLabelAnchor(screen, {{}, outside, first, second}), gdi::Point_t(20, 20));
  // Half of the first ring sticks out of the screen: the centre of what is
  // left is taken.
  const gdi::PointBuffer_t half{{-40, 0}, {40, 0}, {40, 40}, {-40, 40}};
  EXPECT_EQ(*map::AreaLabelAnchor(screen, {half}), gdi::Point_t(20, 20));
  // A clip region that misses the first ring leaves the second.
  const mat::Polygon_t clip(mat::RectF_t{50, 50, 50, 50});
  EXPECT_EQ(*map::AreaLabelAnchor(screen, {first, second}, &clip), gdi::Point_t(80, 80));
  EXPECT_FALSE(map::AreaLabelAnchor(screen, {outside}).has_value());
}

}  // namespace
