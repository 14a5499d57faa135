/*
 * Checks the arithmetic that turns a map scale into the number of coordinate bits drawn, a
 * magnification and a size factor, and the segment test built on points in doubles. Most cases
 * feed plain numbers to free functions; one goes through the process-wide display settings and has
 * to restore them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_DrawResolution.h"

namespace {

// The results fit 31 - log2(scale) + detail term, rounded up and held to 0..32. A scale of 2^12
// gives 19; one detail step adds about 0.585, so 19.585 becomes 20, while one step less gives
// 18.415 and so 19 again. Scale 0 ends at the upper limit and NaN gives 0.
TEST(DrawResolution, ScaleAndDetailGiveTheBitsDrawn) {
  const double detailStep = std::log2(1.5);
  struct Case_t {
    double scale;
    double detailTerm;
    int bits;
  };
  const Case_t cases[] = {
      {1.0, 0.0, 31},
      {0.5, 0.0, 32},
      {0.25, 0.0, 32},
      {0.0, 0.0, 32},
      {std::ldexp(1.0, 31), 0.0, 0},
      {std::ldexp(1.0, 40), 0.0, 0},
      {std::ldexp(1.0, 12), 0.0, 19},
      {std::ldexp(1.0, 12), detailStep, 20},
      {std::ldexp(1.0, 12), -detailStep, 19},
      {std::ldexp(1.0, 12), 3 * detailStep, 21},
      {std::ldexp(1.0, 12), -3 * detailStep, 18},
      {3000.0, 0.0, 20},
      {std::numeric_limits<double>::quiet_NaN(), 0.0, 0},
  };
  for (const Case_t& c : cases) {
    EXPECT_EQ(map::ComputeDrawResolution(c.scale, c.detailTerm), c.bits) << c.scale << " " << c.detailTerm;
  }
}

TEST(DrawResolution, EachStepOfTheProcessWideDetailZoomsByOneAndAHalf) {
  map::DisplaySettings_t& settings = map::DisplaySettings_t::Instance();
  // The settings object is shared by the whole process, so the level found here is put back at the
  // end.
  const std::int32_t before = settings.GetDetail();
  const double scale = std::ldexp(1.0, 12);
  settings.SetDetail(0);
  EXPECT_EQ(map::GetDrawResolutionForScale(scale), 19);
  settings.SetDetail(1);
  EXPECT_EQ(map::GetDrawResolutionForScale(scale), 20);
  settings.SetDetail(-3);
  EXPECT_EQ(map::GetDrawResolutionForScale(scale), 18);
  settings.SetDetail(before);
}

TEST(DrawResolution, MagnificationAndScaleSizeFactor) {
  // Zero and negative scales give 1, not the limit of 5 that a very small positive scale reaches.
  EXPECT_EQ(map::GetMagnification(0.0), 1.0f);
  EXPECT_EQ(map::GetMagnification(1e-6), 5.0f);
  EXPECT_EQ(map::GetMagnification(-1.0), 1.0f);
  // 100 m at the equator are about 10.7 map units: 1 pixel at that scale.
  EXPECT_NEAR(map::GetMagnification(4294967296.0 / 40075016.68557844 * 100.0), 1.0f, 1e-6);
  // Half the scale doubles the magnification.
  EXPECT_NEAR(map::GetMagnification(4294967296.0 / 40075016.68557844 * 50.0), 2.0f, 1e-6);

  // base / (log_b s)^2, held at most largest, then at least smallest.
  EXPECT_FLOAT_EQ(map::GetScaleSizeFactor(100.0, 8.0, 10.0, 0.1, 10.0), 2.0f);
  // 80 / 2^2 is 20, which is held at 10.
  EXPECT_FLOAT_EQ(map::GetScaleSizeFactor(100.0, 80.0, 10.0, 0.1, 10.0), 10.0f);
  // The logarithm of 1e10 is 10, so 8 / 100 gives 0.08, which is raised to 0.5.
  EXPECT_FLOAT_EQ(map::GetScaleSizeFactor(1e10, 8.0, 10.0, 0.5, 10.0), 0.5f);
  // With the largest below the smallest the order shows: 2 is first held at 1 and then raised to
  // 3, so the smallest wins.
  EXPECT_FLOAT_EQ(map::GetScaleSizeFactor(100.0, 8.0, 1.0, 3.0, 10.0), 3.0f);
}

// Touching at a shared end does not count as meeting, so consecutive pieces of one line do not
// cross each other. Collinear segments meet only when they share a stretch and not just a point.
TEST(DrawResolution, SegmentsMeetWhereTheyCrossOrOverlap) {
  using P = map::DoublePoint_t;
  struct Case_t {
    const char* what;
    P a, b, c, d;
    bool meet;
  };
  const Case_t cases[] = {
      {"crossing", {0, 0}, {4, 4}, {0, 4}, {4, 0}, true},
      {"apart", {0, 0}, {1, 1}, {3, 0}, {4, 1}, false},
      {"parallel", {0, 0}, {4, 0}, {0, 1}, {4, 1}, false},
      {"collinear, one end shared", {0, 0}, {2, 0}, {2, 0}, {4, 0}, false},
      {"collinear, overlapping", {0, 0}, {3, 0}, {2, 0}, {4, 0}, true},
      {"collinear, apart", {0, 0}, {1, 0}, {2, 0}, {4, 0}, false},
      {"vertical, one end shared", {0, 0}, {0, 2}, {0, 2}, {0, 5}, false},
      {"vertical, overlapping", {0, 0}, {0, 3}, {0, 2}, {0, 5}, true},
      {"one end on the other segment", {0, 0}, {2, 2}, {2, 2}, {4, 0}, false},
  };
  for (const Case_t& c : cases) {
    EXPECT_EQ(map::SegmentsIntersect(c.a, c.b, c.c, c.d), c.meet) << c.what;
    EXPECT_DOUBLE_EQ(map::CrossProduct(c.a, c.b, c.a), 0.0);
  }
  // The sign gives the turn: going from the first point to the second, a third point on the left
  // is positive with y upwards.
  EXPECT_DOUBLE_EQ(map::CrossProduct({0, 0}, {1, 0}, {0, 1}), 1.0);
}

}  // namespace
