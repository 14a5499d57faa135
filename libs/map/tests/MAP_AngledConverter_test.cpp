/*
 * Checks the conversion between positions and pixels of a turned view against numbers worked out
 * by hand, on a 200 by 100 screen. A helper builds converters with one scale for both axes, by
 * default 1 with the map centre at the origin, so that a semicircle is a pixel. Plain and turned
 * conversions come first, then the poles, the longitude band, boxes and regions, and last the
 * input that is refused or has a zero scale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_AngledConverter.h"

namespace {

constexpr std::int32_t kConvQuarter = 1 << 30;
const gdi::Rect_t kConvScreen(0, 0, 200, 100);  // centre (100, 50)

// The centre is (x, y), so longitude comes first, while a position takes latitude first. The one
// scale is passed twice, for latitude and then for longitude.
map::AngledConverter_t Converter(double angle, double scale = 1, map::DoublePoint_t centre = {0, 0}) {
  return map::AngledConverter_t(angle, kConvScreen, centre, scale, scale);
}

TEST(AngledConverter, NorthUpUnitScaleAroundTheOrigin) {
  const map::AngledConverter_t c = Converter(0);
  // Longitude 20 goes right to 100 + 20, latitude 10 goes up to 50 - 10.
  EXPECT_EQ(c.MapToScreen(geo::Position_t(10, 20)), gdi::Point_t(120, 40));
  EXPECT_EQ(c.ScreenToMap({120, 40}), geo::Position_t(10, 20));
  EXPECT_EQ(c.MapToScreen(geo::Position_t(0, 0)), gdi::Point_t(100, 50));
  // An offset keeps its direction, so north is negative y; a size drops the sign.
  EXPECT_EQ(c.ExtentToPixelOffset({10, 20}), gdi::Point_t(20, -10));
  EXPECT_EQ(c.ExtentToPixelSize({10, 20}), gdi::Size_t(20, 10));
}

TEST(AngledConverter, AnglesAreKeptInAFullTurn) {
  // Angles a hair below a full turn are stored as exactly 0, not as 359.99999; -90 gains a turn
  // and 450 loses one.
  struct Case_t {
    double in, stored;
  } cases[] = {{-90, 270}, {359.99999, 0}, {450, 90}, {-0.00005, 0}, {45, 45}};
  for (const Case_t& c : cases) EXPECT_EQ(Converter(c.in).GetAngle(), c.stored) << c.in;
}

TEST(AngledConverter, AQuarterTurnPutsNorthRightAndEastDown) {
  const map::AngledConverter_t c = Converter(90);
  const gdi::Point_t north = c.MapToScreen(geo::Position_t(10, 0));
  // Sine and cosine of a quarter turn are not exact in floating point, hence the tolerance. The
  // way back ends in whole semicircles and can be compared exactly.
  EXPECT_NEAR(north.x, 110, 1e-4);
  EXPECT_NEAR(north.y, 50, 1e-4);
  const gdi::Point_t east = c.MapToScreen(geo::Position_t(0, 20));
  EXPECT_NEAR(east.x, 100, 1e-4);
  EXPECT_NEAR(east.y, 70, 1e-4);
  EXPECT_EQ(c.ScreenToMap({110, 50}), geo::Position_t(10, 0));
  EXPECT_EQ(c.ScreenToMap({100, 70}), geo::Position_t(0, 20));
  // The extent (lat 10, lon 20) is 20 pixels along and 10 across, turned.
  const gdi::Size_t size = c.ExtentToPixelSize({10, 20});
  EXPECT_NEAR(size.width, 10, 1e-4);
  EXPECT_NEAR(size.height, 20, 1e-4);
  const gdi::Point_t move = c.ExtentToPixelOffset({0, 20});
  EXPECT_NEAR(move.x, 0, 1e-4);
  EXPECT_NEAR(move.y, 20, 1e-4);
}

TEST(AngledConverter, TurnedRoundTrip) {
  const map::AngledConverter_t c = Converter(30, 1000, {5e6, -3e6});
  // At 1000 semicircles a pixel the second position lies 67.89 pixels east and 12.345 south of the
  // centre before the turn, the third 100 west and 50 north.
  for (const geo::Position_t& p : {geo::Position_t(-3000000, 5000000), geo::Position_t(-3012345, 5067890),
                                   geo::Position_t(-2950000, 4900000)}) {
    const geo::Position_t back = c.ScreenToMap(c.MapToScreen(p));
    // A float pixel holds the position to within a few semicircles here.
    EXPECT_NEAR(back.GetLatitude(), p.GetLatitude(), 8);
    EXPECT_NEAR(back.GetLongitude(), p.GetLongitude(), 8);
  }
}

TEST(AngledConverter, LatitudesStopAtThePoles) {
  const map::AngledConverter_t c = Converter(0);
  // At scale 1 this point is about 2,000,000,000 semicircles north, beyond the pole at 2^30 =
  // 1,073,741,824, so the latitude is held there.
  EXPECT_EQ(c.ScreenToMap({100, -2e9f}).GetLatitude(), kConvQuarter);
  EXPECT_EQ(c.ScreenToMap({100, 2e9f}).GetLatitude(), -kConvQuarter);
  // Turned by 37 degrees, 3e9 pixels up still give about 2.4e9 semicircles of north, again past
  // the pole.
  EXPECT_EQ(Converter(37).ScreenToMap({100, -3e9f}).GetLatitude(), kConvQuarter);
}

TEST(AngledConverter, LongitudesAreDrawnInOneBandAroundTheCentre) {
  // Centre at 90 degrees east, 2^20 semicircles a pixel: the band runs from
  // -2^30 (the seam, 90 degrees west) for 2^32 semicircles, 2048 pixels
  // either side of the centre.
  const map::AngledConverter_t c = Converter(0, 1 << 20, {kConvQuarter, 0});
  // The second case is -3072 + 1 = -3071 pixels from the centre; adding the world's 4096 pixels
  // gives 1025.
  struct Case_t {
    std::int32_t longitude;
    double x;
  } cases[] = {
      {kConvQuarter, 100},
      // More than half a world west of the centre: moved one world east.
      {INT32_MIN + (1 << 20), 100 + 1025},
      {-kConvQuarter, 100 - 2048},
      {-kConvQuarter - 1, 100 + 2048 - 1.0 / (1 << 20)},
      {INT32_MAX, 100 + 1024 - 1.0 / (1 << 20)},
  };
  for (const Case_t& k : cases) {
    const float x = c.MapToScreen(geo::Position_t(0, k.longitude)).x;
    // The expected value is rounded to float as the pixel is. Near 2148 a float cannot hold a
    // difference of 2^-20, so the longitude just west of the seam lands on 2148 itself, which is
    // why the upper bound below is inclusive.
    EXPECT_EQ(x, static_cast<float>(k.x)) << k.longitude;
    EXPECT_GE(x, 100 - 2048) << k.longitude;
    EXPECT_LE(x, 100 + 2048) << k.longitude;
  }
  // Beyond the band's ends the screen gives the band's end longitudes.
  EXPECT_EQ(c.ScreenToMap({-1e6f, 50}).GetLongitude(), -kConvQuarter);
  // A full 2^32 semicircles east of the seam would be the seam again, so the band's last longitude
  // is one less.
  EXPECT_EQ(c.ScreenToMap({1e6f, 50}).GetLongitude(), -kConvQuarter - 1);
}

TEST(AngledConverter, BoxesTakeEachSideFromTheCornerFurthestThatWay) {
  const map::AngledConverter_t c = Converter(45, 1000, {1e6, 2e6});
  // Left, top, width and height: the right edge is 20 + 120 = 140 and the bottom 10 + 60 = 70.
  const gdi::Rect_t r(20, 10, 120, 60);
  const geo::Position_t topLeft = c.ScreenToMap({20, 10});
  const geo::Position_t topRight = c.ScreenToMap({140, 10});
  const geo::Position_t bottomRight = c.ScreenToMap({140, 70});
  const geo::Position_t bottomLeft = c.ScreenToMap({20, 70});
  const geo::Box_t box = c.ScreenRectToBox(r).ToBox();
  // At 45 degrees north points to the upper right of the screen, so the top right corner is the
  // northernmost and the top left the westernmost.
  EXPECT_EQ(box.GetNorth(), topRight.GetLatitude());
  EXPECT_EQ(box.GetWest(), topLeft.GetLongitude());
  EXPECT_EQ(box.GetSouth(), bottomLeft.GetLatitude());
  EXPECT_EQ(box.GetEast(), bottomRight.GetLongitude());
  // At 45 degrees those are indeed the extreme corners.
  for (const geo::Position_t& p : {topLeft, topRight, bottomRight, bottomLeft}) {
    EXPECT_LE(p.GetLatitude(), box.GetNorth());
    EXPECT_GE(p.GetLatitude(), box.GetSouth());
    EXPECT_LE(p.GetLongitude(), box.GetEast());
    EXPECT_GE(p.GetLongitude(), box.GetWest());
  }
  // The corner table turns with the view, a quarter at a time.
  struct Case_t {
    // Each further 90 degrees moves both corners one place clockwise: north goes from the top
    // right to the bottom right, west from the top left to the top right.
    double angle;
    gdi::Point_t north, west;
  } cases[] = {{10, {140, 10}, {20, 10}}, {100, {140, 70}, {140, 10}}, {190, {20, 70}, {140, 70}},
               {280, {20, 10}, {20, 70}}};
  for (const Case_t& k : cases) {
    const map::AngledConverter_t turned = Converter(k.angle, 1000, {1e6, 2e6});
    const geo::Box_t b = turned.ScreenRectToBox(r).ToBox();
    EXPECT_EQ(b.GetNorth(), turned.ScreenToMap(k.north).GetLatitude()) << k.angle;
    EXPECT_EQ(b.GetWest(), turned.ScreenToMap(k.west).GetLongitude()) << k.angle;
  }
}

TEST(AngledConverter, VisibleBoxAndRegion) {
  const map::AngledConverter_t c = Converter(0, 10);
  const geo::Box_t box = c.GetVisibleBox();
  // Half the height is 50 pixels at 10 semicircles each; half the width, 100 pixels, gives 1000.
  EXPECT_EQ(box.GetNorth(), 500);
  EXPECT_EQ(box.GetSouth(), -500);
  EXPECT_EQ(box.GetEast(), 1000);
  EXPECT_EQ(box.GetWest(), -1000);
  const auto region = Converter(30, 10).GetVisibleRegion();
  EXPECT_TRUE(region->Contains(geo::Position_t(0, 0)));
  // 900 semicircles east are 90 pixels, which the turn takes to about (178, 95), just inside the
  // bottom edge. 1500 would reach about (230, 125), outside.
  EXPECT_TRUE(region->Contains(geo::Position_t(0, 900)));
  EXPECT_FALSE(region->Contains(geo::Position_t(0, 1500)));
}

TEST(AngledConverter, RefusesValuesThatAreNotFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  // Each construction has a single bad value among good ones, so the exception can be put down to
  // that value.
  EXPECT_THROW(map::AngledConverter_t(nan, kConvScreen, {0, 0}, 1, 1), glo::OutOfRange_t);
  EXPECT_THROW(map::AngledConverter_t(inf, kConvScreen, {0, 0}, 1, 1), glo::OutOfRange_t);
  EXPECT_THROW(map::AngledConverter_t(0, kConvScreen, {0, 0}, nan, 1), glo::OutOfRange_t);
  EXPECT_THROW(map::AngledConverter_t(0, kConvScreen, {0, 0}, 1, -inf), glo::OutOfRange_t);
  EXPECT_THROW(map::AngledConverter_t(0, kConvScreen, {nan, 0}, 1, 1), glo::OutOfRange_t);
  EXPECT_THROW(map::AngledConverter_t(0, gdi::Rect_t(0, 0, nanf, 10), {0, 0}, 1, 1), glo::OutOfRange_t);
  // A screen point that is not a number has no position.
  EXPECT_THROW(Converter(0).ScreenToMap({nanf, 0}), glo::OutOfRange_t);
}

TEST(AngledConverter, AZeroScaleGivesZeroOnItsAxis) {
  // Zero latitude scale: every position on the centre row, latitude 0 back.
  const map::AngledConverter_t flat(0, kConvScreen, {0, 0}, 0, 1);
  // The latitude of 12345 has no effect on the row, while longitude 20 still moves the point to x
  // 120.
  const gdi::Point_t p = flat.MapToScreen(geo::Position_t(12345, 20));
  EXPECT_EQ(p, gdi::Point_t(120, 50));
  EXPECT_EQ(flat.ScreenToMap({120, 7}), geo::Position_t(0, 20));
  EXPECT_EQ(flat.ExtentToPixelOffset({500, 20}), gdi::Point_t(20, 0));
  // Zero longitude scale: the centre column, longitude 0 back.
  const map::AngledConverter_t thin(0, kConvScreen, {7, 0}, 1, 0);
  EXPECT_EQ(thin.MapToScreen(geo::Position_t(10, 123456)), gdi::Point_t(100, 40));
  // The longitude comes back as 0, not as the centre's 7.
  EXPECT_EQ(thin.ScreenToMap({170, 40}), geo::Position_t(10, 0));
  const gdi::Size_t size = thin.ExtentToPixelSize({10, 99999});
  EXPECT_EQ(size, gdi::Size_t(0, 10));
}

}  // namespace
