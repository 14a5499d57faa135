// Vector angles, the Q31 product, integer roots, distances and road boxes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "mpl/MDB_pub_lib_eplt.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(MdbAngle, ExactDirections) {
  struct Case {
    std::int32_t x, y;
    std::uint32_t angle;
  } cases[] = {
      {1000, 0, 0},
      {0, 100, 0x40000000},
      {0, -100, 0xC0000000},  // -0x40000000
      {1000, 1000, 0x20000000},
      {-1000, 1000, 0x60000000},
      {-1000, -1000, 0xA0000000},
      {0, 0, 0x40000000},
      // Exactly -180 degrees never comes back as 0x80000000.
      {-1000, 0, 0x80000001},
      {kMin, 0, 0x80000001},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<std::uint32_t>(MDB_angle(c.x, c.y)), c.angle) << c.x << ", " << c.y;
}

TEST(MdbAngle, AgreesWithAtan2WithinOnePartIn1e8OfACircle) {
  double worst = 0;
  for (int i = 0; i < 7200; ++i) {
    const double t = 2 * M_PI * i / 7200 + 1e-4;
    for (double r : {1e3, 1e6, 2e9}) {
      const auto x = static_cast<std::int32_t>(r * std::cos(t));
      const auto y = static_cast<std::int32_t>(r * std::sin(t));
      const double expected = std::atan2(double(y), double(x)) / (2 * M_PI);
      const double got = MDB_angle(x, y) / 4294967296.0;
      double d = std::fmod(got - expected + 1.5, 1.0) - 0.5;
      worst = std::max(worst, std::fabs(d));
    }
  }
  EXPECT_LT(worst, 1e-8);
}

TEST(MdbAngle, ExtremeComponentsKeepTheirQuadrant) {
  // -2^31 on either axis is as long as 2^31 - 1: the vector points along
  // that axis, whatever the small other component.
  EXPECT_NEAR(MDB_angle(5, kMin), -0x40000000, 8);
  EXPECT_NEAR(MDB_angle(-5, kMin), -0x40000000, 8);
  EXPECT_EQ(MDB_angle(kMin, kMin), -0x60000000);
  EXPECT_NEAR(MDB_angle(kMin, 5), 0x7FFFFFFF, 8);
}

TEST(MdbAngle, Q31ProductAndSortedValues) {
  EXPECT_EQ(MDB_mul_q31(0x40000000, 0x40000000), 0x20000000);
  EXPECT_EQ(MDB_mul_q31(-0x40000000, 0x40000000), -0x20000000);
  const std::uint32_t values[] = {3, 9, 27, 81, 0xFFFFFFFF};
  for (std::uint32_t v : values) EXPECT_TRUE(MDB_sorted_contains(v, values, 5)) << v;
  for (std::uint32_t v : {0u, 4u, 80u, 82u}) EXPECT_FALSE(MDB_sorted_contains(v, values, 5)) << v;
  EXPECT_FALSE(MDB_sorted_contains(3, values, 0));
}

TEST(MdbAngle, IntegerRoots) {
  struct Case {
    std::uint64_t value;
    std::uint32_t root;
  } cases[] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {99, 9}, {100, 10},
               {0xFFFFFFFE00000001ull, 0xFFFFFFFF}, {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFF}};
  for (const Case& c : cases) EXPECT_EQ(MDB_isqrt64(c.value), c.root) << c.value;
  EXPECT_EQ(MDB_sqrt_diff_sq(5, 3), 4u);
  EXPECT_EQ(MDB_sqrt_diff_sq(kMin, 0), 0x80000000u);
  EXPECT_EQ(MDB_sqrt_diff_sq(3, 5), 0u);  // no root of a negative
}

TEST(MdbAngle, DistanceScalesLongitudeByTheCosine) {
  EXPECT_EQ(MDB_distance(0, 300, 0x7FFFFFFF), 300u);
  EXPECT_EQ(MDB_distance(400, 300, 0x7FFFFFFF), 499u);  // 400 x (1 - 2^-31) rounds down
  EXPECT_EQ(MDB_distance(-400, 0, 0x40000000), 200u);   // cos 60 degrees
  EXPECT_EQ(MDB_distance(400, 0, 0), 0u);               // a cosine of 0 counts as 1 unit
  // The largest differences neither overflow nor wrap.
  // |dlon| is held at 2^31 - 1, which the cosine scales to 2^31 - 2.
  EXPECT_EQ(MDB_distance(kMin, kMin, 0x7FFFFFFF), MDB_isqrt64((1ull << 62) + 0x7FFFFFFEull * 0x7FFFFFFEull));
}

TEST(MdbAngle, RoadBoxOfAShortLengthIsTheTwoPointBox) {
  const scposn_type a{0x100000, 0x200000}, b{0x100300, 0x200400};
  MDB_rect_type box{};
  MDB_road_box(&a, &b, 0x100, &box);  // shorter than the chord
  EXPECT_EQ(box.north, 0x100300);
  EXPECT_EQ(box.south, 0x100000);
  EXPECT_EQ(box.east, 0x200400);
  EXPECT_EQ(box.west, 0x200000);
  // The points in the other order, and across 180 degrees.
  MDB_road_box(&b, &a, 0, &box);
  EXPECT_EQ(box.east, 0x200400);
  EXPECT_EQ(box.west, 0x200000);
  const scposn_type c{0, 0x7FFFFF00}, d{0, static_cast<std::int32_t>(0x80000100)};
  MDB_road_box(&d, &c, -1, &box);
  EXPECT_EQ(box.west, 0x7FFFFF00);
  EXPECT_EQ(static_cast<std::uint32_t>(box.east), 0x80000100u);
}

TEST(MdbAngle, RoadBoxOfALongerPathIsCentredOnTheChord) {
  // Near the equator the cosine is almost 1: a chord of 0x4000 east-west.
  const scposn_type a{0x1000, 0x200000}, b{0x1000, 0x204000};
  MDB_rect_type box{};
  MDB_road_box(&a, &b, 0x6000, &box);  // 1.5 x the chord
  // The ellipse with the points as foci: half axes 0x3000 and
  // sqrt(0x6000^2 - 0x4000^2) / 2.
  const double minor = std::sqrt(double(0x6000) * 0x6000 - double(0x4000) * 0x4000) / 2;
  EXPECT_NEAR(box.north, 0x1000 + minor, 2);
  EXPECT_NEAR(box.south, 0x1000 - minor, 2);
  EXPECT_NEAR(box.east, 0x202000 + 0x3000, 2);
  EXPECT_NEAR(box.west, 0x202000 - 0x3000, 2);
  // A chord below 256 units gives the square of the half length.
  const scposn_type e{0x1000, 0x200000}, f{0x1010, 0x200010};
  MDB_road_box(&e, &f, 0x800, &box);
  EXPECT_EQ(box.north - box.south, 0x800);
  EXPECT_NEAR(box.east - box.west, 0x800, 2);
}

}  // namespace
