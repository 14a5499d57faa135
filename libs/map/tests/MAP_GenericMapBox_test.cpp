/*
 * Tests a map box given either as a north-up box or as four turned corners: which corner takes
 * which role, its size and centre, and its point and segment tests. Coordinates are semicircles
 * held as doubles, where 2^31 stands for 180 degrees and longitudes wrap around there. Boxes
 * across that meridian are covered in both forms, because their western edge has the larger
 * number. Empty boxes and corners that can't be sorted come last.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_GenericMapBox.h"

namespace {

constexpr std::int32_t kQuarter = 1 << 30;  // 90 degrees

TEST(GenericMapBox, FromANorthUpBox) {
  // North 20, south 10, east 400, west 100 (semicircles).
  const map::GenericMapBox_t box(geo::Box_t(20, 10, 400, 100));
  EXPECT_FALSE(box.IsWrapped());
  // An upright box has two corners at each extreme, so the roles are fixed: bottom is the
  // south-west corner, and left, top and right follow clockwise.
  EXPECT_EQ(box.GetBottom(), map::DoublePoint_t(100, 10));
  EXPECT_EQ(box.GetLeft(), map::DoublePoint_t(100, 20));
  EXPECT_EQ(box.GetTop(), map::DoublePoint_t(400, 20));
  EXPECT_EQ(box.GetRight(), map::DoublePoint_t(400, 10));
  EXPECT_EQ(box.GetSouthWest(), map::DoublePoint_t(100, 10));
  EXPECT_EQ(box.GetNorthWest(), map::DoublePoint_t(100, 20));
  EXPECT_EQ(box.GetNorthEast(), map::DoublePoint_t(400, 20));
  EXPECT_EQ(box.GetSouthEast(), map::DoublePoint_t(400, 10));
  EXPECT_EQ(box.GetHeight(), 10.0);
  EXPECT_EQ(box.GetWidth(), 300.0);
  EXPECT_EQ(box.GetCenter(), map::DoublePoint_t(250, 15));
  EXPECT_EQ(box.GetAngle(), 0.0);
}

TEST(GenericMapBox, AcrossTheDateLine) {
  // West 90 degrees east, east 90 degrees west: the half of the world that
  // holds 180 degrees.
  const map::GenericMapBox_t box(geo::Box_t(1000, -1000, -kQuarter, kQuarter));
  EXPECT_TRUE(box.IsWrapped());
  EXPECT_EQ(box.GetLeft().x, kQuarter);
  EXPECT_EQ(box.GetRight().x, -kQuarter);
  // The width is taken eastward through 180 degrees: -2^30 + 2^32 - 2^30 = 2^31. That is one more
  // than a 32-bit signed integer holds, hence the double.
  EXPECT_EQ(box.GetWidth(), 2147483648.0);
  // The middle passes 2^31 - 1 and comes back as -2^31.
  EXPECT_EQ(box.GetCenter(), map::DoublePoint_t(INT32_MIN, 0));
  EXPECT_EQ(box.GetHeight(), 2000.0);
  struct Case_t {
    double longitude;
    bool inside;
  } cases[] = {{INT32_MIN, true}, {INT32_MAX, true}, {kQuarter, true},  {-kQuarter, true},
               {kQuarter + 5.0, true}, {-kQuarter - 5.0, true}, {0, false}, {kQuarter - 5.0, false},
               {-kQuarter + 5.0, false}};
  // Both edges belong to the box. INT32_MIN and INT32_MAX are neighbours on either side of 180
  // degrees, so both are inside, while 5 units past an edge towards 0 is outside.
  for (const Case_t& c : cases) EXPECT_EQ(box.ContainsPoint({c.longitude, 0}), c.inside) << c.longitude;
  EXPECT_FALSE(box.ContainsPoint({INT32_MIN, 1001}));
  // A meridian through 180 degrees from north of the box to south of it.
  EXPECT_TRUE(box.IntersectsSegment({INT32_MIN, 5000}, {INT32_MIN, -5000}));
  // The same north-south line at longitude 0 runs through the other half of the world.
  EXPECT_FALSE(box.IntersectsSegment({0, 5000}, {0, -5000}));
}

TEST(GenericMapBox, TurnedCornersTakeTheirRolesByPosition) {
  // A diamond around (1000, 0).
  const map::DoublePoint_t north(1000, 500), south(1000, -500), west(0, 0), east(2000, 0);
  // The same four corners in different orders must give the same box, since the roles come from
  // position and not from the argument order.
  const std::vector<std::vector<map::DoublePoint_t>> orders = {
      {north, south, west, east}, {west, east, south, north}, {east, north, west, south}};
  for (const auto& o : orders) {
    const map::GenericMapBox_t box(o[0], o[1], o[2], o[3], 45, false);
    EXPECT_EQ(box.GetTop(), north);
    EXPECT_EQ(box.GetBottom(), south);
    EXPECT_EQ(box.GetLeft(), west);
    EXPECT_EQ(box.GetRight(), east);
    EXPECT_EQ(box.GetWidth(), 2000.0);
    EXPECT_EQ(box.GetCenter(), map::DoublePoint_t(1000, 0));
    EXPECT_TRUE(box.ContainsPoint({1000, 0}));
    // This point lies exactly on the edge from west to north, halfway along it, so edges count as
    // inside.
    EXPECT_TRUE(box.ContainsPoint({500, 250}));
    // Inside the upright rectangle around the diamond but outside the diamond: at x = 400 its edge
    // is only at y = 200. A plain range check would accept it.
    EXPECT_FALSE(box.ContainsPoint({400, 400}));
    // Crosses the diamond without an end inside it.
    EXPECT_TRUE(box.IntersectsSegment({1000, 1000}, {1000, -1000}));
    // At y = 400 the diamond reaches from x = 800 to 1200, so this segment ends short of it.
    EXPECT_FALSE(box.IntersectsSegment({0, 400}, {400, 400}));
  }
}

TEST(GenericMapBox, TurnedAcrossTheDateLineTheWesternCornerIsLeft) {
  // A diamond around 180 degrees: its western corner has the larger
  // longitude.
  const map::DoublePoint_t north(INT32_MIN, 1000), south(INT32_MIN, -1000), west(2147482648.0, 0),
      east(-2147482648.0, 0);
  // West is 2^31 - 1000 and east is -2^31 + 1000, 2000 apart across the meridian. Picking the
  // smaller longitude as left would swap them, whichever order they are passed in.
  for (bool swapped : {false, true}) {
    const map::GenericMapBox_t box = swapped ? map::GenericMapBox_t(north, south, east, west, 45, true)
                                             : map::GenericMapBox_t(north, south, west, east, 45, true);
    EXPECT_EQ(box.GetLeft(), west);
    EXPECT_EQ(box.GetRight(), east);
    EXPECT_EQ(box.GetTop(), north);
    EXPECT_EQ(box.GetBottom(), south);
    EXPECT_EQ(box.GetWidth(), 2000.0);
    EXPECT_EQ(box.GetCenter(), map::DoublePoint_t(INT32_MIN, 0));
    EXPECT_TRUE(box.ContainsPoint({INT32_MIN, 0}));
    EXPECT_TRUE(box.ContainsPoint({INT32_MAX, 0}));
    EXPECT_FALSE(box.ContainsPoint({0, 0}));
  }
}

TEST(GenericMapBox, EmptyBoxesAndBrokenCorners) {
  const map::GenericMapBox_t empty;
  EXPECT_TRUE(empty.IsEmpty());
  const std::vector<std::function<void()>> accessors = {
      [&] { empty.GetTop(); },   [&] { empty.GetBottom(); }, [&] { empty.GetLeft(); },
      [&] { empty.GetRight(); }, [&] { empty.GetAngle(); },  [&] { empty.GetHeight(); },
      [&] { empty.GetWidth(); }, [&] { empty.GetCenter(); }, [&] { empty.GetNorthEast(); },
  };
  // Each accessor has to throw, as an empty box has no corner or size to report; the index tells
  // which one failed.
  for (std::size_t i = 0; i < accessors.size(); ++i) EXPECT_THROW(accessors[i](), glo::OutOfRange_t) << i;
  EXPECT_FALSE(empty.ContainsPoint({0, 0}));
  // The segment passes through (0, 0), so a box of all zeros that wasn't treated as empty would be
  // hit. The two tests answer false instead of throwing.
  EXPECT_FALSE(empty.IntersectsSegment({-1, -1}, {1, 1}));
  EXPECT_THROW(map::GenericMapBox_t{geo::Box_t()}, glo::OutOfRange_t);
  // A turned box across 180 degrees whose corners all lie on one latitude
  // has no western and eastern pair to find.
  EXPECT_THROW(map::GenericMapBox_t({0, 0}, {10, 0}, {20, 0}, {30, 0}, 45, true), glo::Assert_t);
}

}  // namespace
