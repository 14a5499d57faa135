/*
 * Pins down the geometry of a rectangle that can stand at an angle on screen, where y grows
 * downwards. Boxes are built from a gdi::Rect_t or from four corners and an angle, then turned,
 * moved and queried. Corners are named by where they lie, so a turn can pass a name on to another
 * corner; ExpectCorners compares all four at once. The later tests cover the empty box,
 * containment and intersection, with small coordinates whose answers can be checked by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_GenericScreenBox.h"

namespace {

// The order here is top, left, bottom, right, while the box's constructor takes top, bottom, left,
// right.
void ExpectCorners(const map::GenericScreenBox_t& box, gdi::Point_t top, gdi::Point_t left, gdi::Point_t bottom,
                   gdi::Point_t right) {
  EXPECT_EQ(box.GetTop(), top);
  EXPECT_EQ(box.GetLeft(), left);
  EXPECT_EQ(box.GetBottom(), bottom);
  EXPECT_EQ(box.GetRight(), right);
}

TEST(GenericScreenBox, FromARectangle) {
  const map::GenericScreenBox_t box(gdi::Rect_t(10, 20, 30, 40));
  // An upright box gives the name top to its upper left corner and goes on counterclockwise: left
  // is the lower left one, (10, 20 + 40), bottom is (10 + 30, 60) and right the upper right one.
  ExpectCorners(box, {10, 20}, {10, 60}, {40, 60}, {40, 20});
  EXPECT_EQ(box.GetAngle(), 0.0);
  EXPECT_EQ(box.GetWidth(), 30);
  EXPECT_EQ(box.GetHeight(), 40);
  EXPECT_EQ(box.GetCenter(), gdi::Point_t(25, 40));
  EXPECT_EQ(box.GetBoundingRect(), gdi::Rect_t(10, 20, 30, 40));

  const map::GenericScreenBox_t other(gdi::Rect_t(5, 7, 100, 50));
  EXPECT_EQ(other.GetWidth(), 100);
  EXPECT_EQ(other.GetHeight(), 50);
}

TEST(GenericScreenBox, QuarterTurnKeepsTheSidesOnTheAxes) {
  map::GenericScreenBox_t box(gdi::Rect_t(10, 20, 30, 40));
  box.Rotate({25, 40}, 90);
  EXPECT_EQ(box.GetAngle(), 90.0);
  // The turn takes (10, 60), at offset (-15, 20) from the centre, to offset (-20, -15), which is
  // (5, 25). The former left corner is thus the new top, and width and height swap to 40 and 30.
  ExpectCorners(box, {5, 25}, {5, 55}, {45, 55}, {45, 25});
  EXPECT_EQ(box.GetWidth(), 40);
  EXPECT_EQ(box.GetHeight(), 30);
  box.Rotate({25, 40}, -90);
  EXPECT_EQ(box.GetAngle(), 0.0);
  EXPECT_EQ(box.GetBoundingRect(), gdi::Rect_t(10, 20, 30, 40));
}

TEST(GenericScreenBox, TurnedCornersTakeTheirRolesByPosition) {
  // A diamond: the highest point is top whatever argument it came in.
  const gdi::Point_t high(10, 0), low(10, 20), west(0, 10), east(20, 10);
  const std::vector<std::vector<gdi::Point_t>> orders = {
      {high, low, west, east}, {low, high, east, west}, {west, east, high, low}, {east, west, low, high}};
  for (const auto& o : orders) {
    const map::GenericScreenBox_t box(o[0], o[1], o[2], o[3], 45);
    ExpectCorners(box, high, west, low, east);
    EXPECT_EQ(box.GetAngle(), 45.0);
  }
  // Angles are kept in [0, 360).
  EXPECT_EQ(map::GenericScreenBox_t(high, low, west, east, -315).GetAngle(), 45.0);
}

TEST(GenericScreenBox, RotateTurnsClockwiseAndIgnoresTinyTurns) {
  map::GenericScreenBox_t box(gdi::Rect_t(0, 0, 10, 10));
  box.Rotate({0, 0}, 45);
  // Clockwise on screen: the corner (10, 0) swings down to (7.07, 7.07).
  const float h = 7.0710678f;
  EXPECT_FLOAT_EQ(box.GetTop().x, 0);
  EXPECT_FLOAT_EQ(box.GetTop().y, 0);
  EXPECT_FLOAT_EQ(box.GetRight().x, h);
  EXPECT_FLOAT_EQ(box.GetRight().y, h);
  // The exact x is 0, where EXPECT_FLOAT_EQ leaves next to no room for the rounding of sine and
  // cosine, so this one gets an absolute tolerance.
  EXPECT_NEAR(box.GetBottom().x, 0, 1e-5);
  EXPECT_FLOAT_EQ(box.GetBottom().y, 2 * h);
  EXPECT_FLOAT_EQ(box.GetLeft().x, -h);
  EXPECT_FLOAT_EQ(box.GetLeft().y, h);

  const map::GenericScreenBox_t before = box;
  box.Rotate({3, 4}, 0.00005);
  box.Rotate({3, 4}, -0.00005);
  EXPECT_EQ(box.GetAngle(), before.GetAngle());
  ExpectCorners(box, before.GetTop(), before.GetLeft(), before.GetBottom(), before.GetRight());

  // A turn that is not finite must throw and leave the box as it was, which is why angle and
  // corners are compared again below.
  EXPECT_THROW(box.Rotate({0, 0}, std::numeric_limits<double>::quiet_NaN()), glo::OutOfRange_t);
  EXPECT_THROW(box.Rotate({0, 0}, std::numeric_limits<double>::infinity()), glo::OutOfRange_t);
  EXPECT_EQ(box.GetAngle(), before.GetAngle());
  ExpectCorners(box, before.GetTop(), before.GetLeft(), before.GetBottom(), before.GetRight());
}

TEST(GenericScreenBox, TranslateAndPolygon) {
  map::GenericScreenBox_t box(gdi::Rect_t(0, 0, 4, 2));
  box.Translate({1, -1});
  EXPECT_EQ(box.GetBoundingRect(), gdi::Rect_t(1, -1, 4, 2));
  const mat::Polygon_t polygon = box.ToPolygon();
  ASSERT_EQ(polygon.GetContours().size(), 1u);
  const auto& v = polygon.GetContours()[0].vertices;
  ASSERT_EQ(v.size(), 4u);
  // Top, right, bottom, left.
  EXPECT_EQ(v[0].x, 1);
  EXPECT_EQ(v[0].y, -1);
  EXPECT_EQ(v[1].x, 5);
  EXPECT_EQ(v[1].y, -1);
  EXPECT_EQ(v[2].x, 5);
  EXPECT_EQ(v[2].y, 1);
  EXPECT_EQ(v[3].x, 1);
  EXPECT_EQ(v[3].y, 1);
}

TEST(GenericScreenBox, EveryAccessorOfAnEmptyBoxThrows) {
  const map::GenericScreenBox_t empty;
  EXPECT_TRUE(empty.IsEmpty());
  const std::vector<std::function<void()>> accessors = {
      [&] { empty.GetTop(); },    [&] { empty.GetBottom(); },       [&] { empty.GetLeft(); },
      [&] { empty.GetRight(); },  [&] { empty.GetAngle(); },        [&] { empty.GetCenter(); },
      [&] { empty.GetWidth(); },  [&] { empty.GetHeight(); },       [&] { empty.GetBoundingRect(); },
      [&] { empty.ToPolygon(); },
  };
  for (std::size_t i = 0; i < accessors.size(); ++i) EXPECT_THROW(accessors[i](), glo::OutOfRange_t) << i;
  const map::GenericScreenBox_t box(gdi::Rect_t(0, 0, 10, 10));
  // Unlike the accessors, the yes-or-no questions accept an empty box and answer false.
  EXPECT_FALSE(empty.ContainsPoint({0, 0}));
  EXPECT_FALSE(box.ContainsBox(empty));
  EXPECT_FALSE(box.Intersects(empty));
  EXPECT_FALSE(empty.Intersects(box));
}

TEST(GenericScreenBox, ContainmentCountsTheBorder) {
  // This diamond holds the points with |x - 10| + |y - 10| <= 10: (5, 5) gives 10 and lies on the
  // border, (4, 4) gives 12 and is out.
  const map::GenericScreenBox_t diamond({10, 0}, {10, 20}, {0, 10}, {20, 10}, 45);
  struct Case_t {
    gdi::Point_t p;
    bool inside;
  } cases[] = {{{10, 10}, true}, {{10, 0}, true}, {{5, 5}, true},  {{15, 15}, true},
               {{4, 4}, false},  {{16, 16}, false}, {{21, 10}, false}, {{10, -1}, false}};
  for (const Case_t& c : cases) EXPECT_EQ(diamond.ContainsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
  EXPECT_TRUE(diamond.ContainsBox(map::GenericScreenBox_t(gdi::Rect_t(8, 8, 4, 4))));
  // The corner (6, 6) is inside with a sum of 8, but (2, 2) gives 16: one corner within is not
  // enough.
  EXPECT_FALSE(diamond.ContainsBox(map::GenericScreenBox_t(gdi::Rect_t(2, 2, 4, 4))));
}

TEST(GenericScreenBox, Intersection) {
  const map::GenericScreenBox_t square(gdi::Rect_t(0, 0, 10, 10));
  const map::GenericScreenBox_t diamond({10, 0}, {10, 20}, {0, 10}, {20, 10}, 45);
  // Two thin bars crossed like an X: no corner of either lies in the other,
  // but their diagonals cross.
  map::GenericScreenBox_t bar1(gdi::Rect_t(-10, -1, 20, 2));
  bar1.Rotate({0, 0}, 45);
  map::GenericScreenBox_t bar2(gdi::Rect_t(-10, -1, 20, 2));
  bar2.Rotate({0, 0}, 135);
  // The rectangle at (17, 0) comes nearest with its corner (17, 3), whose sum 7 + 7 = 14 exceeds
  // the diamond's 10. The one at (14, 4) has the point (14, 6) inside, with 4 + 4 = 8.
  struct Case_t {
    const char* what;
    map::GenericScreenBox_t a, b;
    bool meet;
  } cases[] = {
      {"axis boxes touching at an edge", square, map::GenericScreenBox_t(gdi::Rect_t(10, 0, 10, 10)), true},
      {"axis boxes apart", square, map::GenericScreenBox_t(gdi::Rect_t(10.5f, 0, 10, 10)), false},
      {"crossed bars", bar1, bar2, true},
      {"extents overlap, shapes do not", diamond, map::GenericScreenBox_t(gdi::Rect_t(17, 0, 3, 3)), false},
      {"corner of one inside the other", diamond, map::GenericScreenBox_t(gdi::Rect_t(14, 4, 10, 2)), true},
  };
  for (const Case_t& c : cases) {
    // Asked both ways round, since the answer must not depend on which box comes first.
    EXPECT_EQ(c.a.Intersects(c.b), c.meet) << c.what;
    EXPECT_EQ(c.b.Intersects(c.a), c.meet) << c.what;
  }
  EXPECT_TRUE(diamond.IntersectsRect(gdi::Rect_t(14, 4, 10, 2)));
  EXPECT_FALSE(diamond.IntersectsRect(gdi::Rect_t(17, 0, 3, 3)));
}

}  // namespace
