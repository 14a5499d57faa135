/*
 * Checks how a point in doubles, x for longitude and y for latitude, becomes an integer position
 * and back, and that the names of the detail levels are complete. Rounding comes before the range
 * rules, so a fraction can decide whether a value wraps or throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_DetailLevelNames.h"
#include "map/geometry/MAP_DoublePoint.h"

namespace {

TEST(DoublePoint, ToPositionRoundsHalfAwayFromZero) {
  struct Case_t {
    double value;
    std::int32_t rounded;
  } cases[] = {{-0.5, -1}, {0.5, 1}, {1.5, 2}, {-1.5, -2}, {2.4999, 2}, {-2.4999, -2}, {0.49999999999, 0}};
  for (const Case_t& c : cases) {
    const geo::Position_t p = map::DoublePoint_t(c.value, c.value).ToPosition();
    EXPECT_EQ(p.GetLongitude(), c.rounded) << c.value;
    EXPECT_EQ(p.GetLatitude(), c.rounded) << c.value;
    EXPECT_FALSE(p.GetAltitude().IsSet());
  }
}

TEST(DoublePoint, LongitudeWrapsAndLatitudeStopsAtThePoles) {
  EXPECT_EQ(map::DoublePoint_t(2147483648.0, 0).ToPosition().GetLongitude(), INT32_MIN);
  // Rounds up to 2^31 first and then wraps to the other side.
  EXPECT_EQ(map::DoublePoint_t(2147483647.5, 0).ToPosition().GetLongitude(), INT32_MIN);
  // The pole is 2^30. A fraction of .4 rounds back onto it, while .5 in the list below rounds to
  // one past it and throws.
  EXPECT_EQ(map::DoublePoint_t(0, 1073741824.4).ToPosition().GetLatitude(), 1 << 30);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 2^32 + 5 would turn into a valid latitude of 5 if it were cut to 32 bits before the range
  // check.
  for (const map::DoublePoint_t& p : {map::DoublePoint_t(0, 1073741824.5), map::DoublePoint_t(0, -1073741825.0),
                                      map::DoublePoint_t(0, 4294967296.0 + 5), map::DoublePoint_t(nan, 0),
                                      map::DoublePoint_t(0, nan)}) {
    EXPECT_THROW(p.ToPosition(), glo::OutOfRange_t) << p.x << " " << p.y;
  }
}

TEST(DoublePoint, FromPositionAddAndCompare) {
  // A position takes latitude first and a point takes longitude first, so the two numbers change
  // places.
  const map::DoublePoint_t p(geo::Position_t(-7, 9));
  EXPECT_EQ(p, map::DoublePoint_t(9, -7));
  EXPECT_EQ(p + map::DoublePoint_t(0.5, -0.25), map::DoublePoint_t(9.5, -7.25));
  map::DoublePoint_t q = p;
  q.SetX(1);
  q.SetY(2);
  EXPECT_EQ(q, map::DoublePoint_t(1, 2));
  EXPECT_FALSE(q == p);
}

TEST(DetailLevelNames, SevenLevelsFromLowestToHighest) {
  const auto& names = map::GetDetailLevelNames();
  ASSERT_EQ(names.size(), 7u);
  EXPECT_EQ(names.begin()->first, -3);
  EXPECT_EQ(names.rbegin()->first, 3);
  EXPECT_EQ(names.at(-3), L"Lowest");
  EXPECT_EQ(names.at(-1), L"Low");
  EXPECT_EQ(names.at(0), L"Medium");
  EXPECT_EQ(names.at(2), L"Higher");
  EXPECT_EQ(names.at(3), L"Highest");
  // Both calls must give the same map object, not an equal copy.
  EXPECT_EQ(&names, &map::GetDetailLevelNames());
}

}  // namespace
