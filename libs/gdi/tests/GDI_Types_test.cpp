/*
 * Pins down edge rules of rectangle containment and intersection, and the channel layout of
 * colours, using literal values.
 */
#include <gtest/gtest.h>

#include "gdi/GDI_Types.h"

namespace {

using gdi::Color_t;
using gdi::Point_t;
using gdi::Rect_t;

TEST(Rect, ContainsLeftAndTopEdgesButNotRightAndBottom) {
  const Rect_t r(10, 20, 5, 4);
  struct Case {
    Point_t p;
    bool inside;
  } cases[] = {
      {{10, 20}, true},   {{14.9f, 23.9f}, true}, {{15, 21}, false}, {{11, 24}, false},
      {{9.9f, 21}, false}, {{12, 19.9f}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Rect_t::Contains(r, c.p), c.inside) << c.p.x << "," << c.p.y;
  }
}

TEST(Rect, ContainsStrictlyNeedsEveryEdgeInside) {
  const Rect_t outer(0, 0, 10, 10);
  EXPECT_FALSE(Rect_t::ContainsStrictly(outer, outer));
  EXPECT_TRUE(Rect_t::ContainsStrictly(outer, Rect_t(1, 1, 8, 8)));
  EXPECT_FALSE(Rect_t::ContainsStrictly(outer, Rect_t(0, 1, 8, 8)));
  // The inner right edge is 1 + 9 = 10, which touches the outer one and so fails.
  EXPECT_FALSE(Rect_t::ContainsStrictly(outer, Rect_t(1, 1, 9, 8)));
}

TEST(Rect, IntersectOfTouchingRectanglesIsFalseButWritesTheEdges) {
  Rect_t out(99, 99, 99, 99);
  // Left is max(0, 10) = 10 and right is min(10, 15) = 10, so the width is 0. Vertically, 2 to 7
  // leaves 5.
  EXPECT_FALSE(Rect_t::Intersect(Rect_t(0, 0, 10, 10), Rect_t(10, 2, 5, 5), out));
  EXPECT_EQ(out, Rect_t(10, 2, 0, 5));

  EXPECT_TRUE(Rect_t::Intersect(Rect_t(0, 0, 10, 10), Rect_t(8, -2, 5, 5), out));
  EXPECT_EQ(out, Rect_t(8, 0, 2, 3));

  // Separated rectangles give negative sizes: the right edge 1 minus the left edge 5 is -4.
  EXPECT_FALSE(Rect_t::Intersect(Rect_t(0, 0, 1, 1), Rect_t(5, 5, 1, 1), out));
  EXPECT_EQ(out, Rect_t(5, 5, -4, -4));
}

TEST(Color, ConstructorsKeepTheArgbLayout) {
  EXPECT_EQ(Color_t(0xFF123456u).GetR(), 0x12);
  EXPECT_EQ(Color_t(0xFF123456u).GetB(), 0x56);
  EXPECT_EQ(Color_t(Color_t(0xFF123456u), 0x40).GetValue(), 0x40123456u);
  // The true flag inverts the alpha: 0xFF - 0x30 = 0xCF.
  EXPECT_EQ(Color_t(0x30123456u, true).GetValue(), 0xCF123456u);
  EXPECT_EQ(Color_t(0x30123456u, false).GetValue(), 0x30123456u);
}

}  // namespace
