/*
 * Checks how positions turn degrees and radians into 32-bit semicircles, where 180 degrees is
 * 2^31. Longitude wraps round the globe, while latitude beyond a pole is refused with OutOfRange_t
 * and the old value stays. The remaining tests cover rounding, normalized degrees, equality and
 * conversion from map points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"

namespace {

using geo::Position_t;

// 90 degrees is half of 2^31, and the largest latitude accepted.
constexpr std::int32_t kLat90 = 1 << 30;

// +180 degrees would be 2^31, one more than int32_t holds, so +180 and -180 share INT32_MIN. A
// value 0.4 semicircles below +180 rounds up to 2^31 and wraps the same way. 450 degrees is one
// turn plus 90 and gives 1 << 30.
TEST(Position, LongitudeInDegreesWrapsIntoOneTurn) {
  struct Case {
    double degrees;
    std::int32_t semicircles;
  } cases[] = {
      {180.0, INT32_MIN},
      {-180.0, INT32_MIN},
      {540.0, INT32_MIN},
      {180.0 - 0.4 / geo::kSemicirclesPerDegree, INT32_MIN},  // within half a semicircle below +180
      {90.0, 1 << 30},
      {-90.0, -(1 << 30)},
      {450.0, 1 << 30},
      {0.0, 0},
  };
  for (const Case& c : cases) {
    Position_t p;
    p.SetLongitude(c.degrees);
    EXPECT_EQ(p.GetLongitude(), c.semicircles) << c.degrees;
  }
  Position_t huge;
  EXPECT_NO_THROW(huge.SetLongitude(1e300));
  // Huge longitudes wrap by their exact remainder of 360 degrees (worked out
  // in exact arithmetic): 1e20 is 80 degrees short of a whole number of turns.
  const Case wrapped[] = {
      {1e300, 0},
      {-1e300, 0},
      {1e20, -954437177},                   // -80 degrees
      {-1e20, 954437177},                   // 80 degrees
      {123456789012.75, 152113425},         // 12.75 degrees
      {7000000000000045.0, -1849222030},    // -155 degrees
  };
  for (const Case& c : wrapped) {
    // Starts from a longitude other than 0, so that an expected 0 shows the setter really stored
    // it.
    Position_t p(0, 12345);
    p.SetLongitude(c.degrees);
    EXPECT_EQ(p.GetLongitude(), c.semicircles) << c.degrees;
  }
}

TEST(Position, LatitudeInDegreesIsRangeCheckedWithoutWrapping) {
  struct Case {
    double degrees;
    std::int32_t semicircles;
  } accepted[] = {{90.0, kLat90}, {-90.0, -kLat90}, {45.0, 1 << 29}, {0.0, 0}};
  for (const Case& c : accepted) {
    Position_t p;
    p.SetLatitude(c.degrees);
    EXPECT_EQ(p.GetLatitude(), c.semicircles) << c.degrees;
  }
  // 270 degrees is refused, not taken as -90; so is everything beyond a pole.
  for (double degrees : {90.0000001, -90.0000001, 270.0, -270.0, 95.0, 1e300}) {
    // Starts from a recognizable latitude, to show that the refused call left it alone.
    Position_t p(12345, 678);
    EXPECT_THROW(p.SetLatitude(degrees), glo::OutOfRange_t) << degrees;
    EXPECT_EQ(p.GetLatitude(), 12345) << degrees;
  }
}

// NaN needs its own case because every ordered comparison with it is false, so a check of the form
// "below minimum or above maximum" lets it through.
TEST(Position, NonFiniteAnglesAreRefusedAndChangeNothing) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (double angle : bad) {
    Position_t p(100, 200);
    EXPECT_THROW(p.SetLatitude(angle), glo::OutOfRange_t);
    EXPECT_THROW(p.SetLongitude(angle), glo::OutOfRange_t);
    EXPECT_THROW(p.SetLatitudeRadians(angle), glo::OutOfRange_t);
    EXPECT_THROW(p.SetLongitudeRadians(angle), glo::OutOfRange_t);
    EXPECT_THROW(geo::NormalizeDegrees(angle), glo::OutOfRange_t);
    EXPECT_EQ(p.GetLatitude(), 100);
    EXPECT_EQ(p.GetLongitude(), 200);
  }
}

TEST(Position, HalfSemicirclesRoundAwayFromZero) {
  EXPECT_EQ(geo::RoundSemicircles(2.5), 3);
  // Adding 0.5 and taking the floor would give -2 here; rounding has to be symmetric about zero.
  EXPECT_EQ(geo::RoundSemicircles(-2.5), -3);
  EXPECT_EQ(geo::RoundSemicircles(2.4999), 2);
  // 2^31 does not fit and wraps to the other end of the range.
  EXPECT_EQ(geo::RoundSemicircles(2147483648.0), INT32_MIN);
}

TEST(Position, RadiansUseTheFifteenDigitPi) {
  Position_t p;
  p.SetLongitudeRadians(geo::kPi);
  EXPECT_EQ(p.GetLongitude(), INT32_MIN);
  p.SetLongitudeRadians(geo::kPi / 2);
  EXPECT_EQ(p.GetLongitude(), 1 << 30);
  // A quarter turn south has to land exactly on the pole: one semicircle further would be refused.
  p.SetLatitudeRadians(-geo::kPi / 2);
  EXPECT_EQ(p.GetLatitude(), -kLat90);
  // Half a turn is a valid longitude but no latitude, and it is not wrapped.
  EXPECT_THROW(p.SetLatitudeRadians(geo::kPi), glo::OutOfRange_t);
}

// Both poles are allowed, and a single semicircle beyond either one is refused.
TEST(Position, ConstructorTestsLatitude) {
  EXPECT_NO_THROW(Position_t(kLat90, 0));
  EXPECT_NO_THROW(Position_t(-kLat90, 0));
  EXPECT_THROW(Position_t(kLat90 + 1, 0), glo::OutOfRange_t);
  EXPECT_THROW(Position_t(-kLat90 - 1, 0), glo::OutOfRange_t);
  Position_t p(5, 6);
  EXPECT_THROW(p.SetLatitude(std::int32_t{kLat90 + 1}), glo::OutOfRange_t);
  EXPECT_EQ(p.GetLatitude(), 5);
}

// Results lie from 0 to below 360, and values very close to a full turn become 0: 359.99995 gives
// 0, while -0.0001 stays 359.9999. Just above zero, 0.000005 becomes 0 but 0.00002 is kept. The
// tolerance of 1e-9 is far smaller than these steps, so it cannot hide a missing snap.
TEST(Position, NormalizeDegrees) {
  struct Case {
    double in, out;
  } cases[] = {{-0.00005, 0.0}, {-0.0001, 359.9999}, {359.99995, 0.0}, {720.0, 0.0},
               {-90.0, 270.0},  {0.000005, 0.0},     {0.00002, 0.00002}, {370.0, 10.0}};
  for (const Case& c : cases) EXPECT_NEAR(geo::NormalizeDegrees(c.in), c.out, 1e-9) << c.in;
}

// The limit itself still counts as equal: 100 and 101 match, 100 and 101.5 do not. An unset
// altitude equals only another unset one. Latitude and longitude get no such tolerance, and one
// semicircle makes positions differ.
TEST(Position, EqualityAllowsOneMetreOfAltitude) {
  struct Case {
    geo::OptionalDouble_t a, b;
    bool equal;
  } cases[] = {
      {100.0, 101.0, true}, {100.0, 101.5, false}, {100.0, {}, false}, {{}, {}, true}, {{}, 3.0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Position_t(1, 2, c.a) == Position_t(1, 2, c.b), c.equal);
  }
  EXPECT_NE(Position_t(1, 2), Position_t(1, 3));
  EXPECT_NE(Position_t(1, 2), Position_t(0, 2));
}

TEST(Position, FromMapPoint) {
  // A local type will do, as the conversion needs only the members lat and lon, in semicircles.
  // The latitude check applies here too.
  struct MapPoint {
    std::int32_t lat, lon;
  };
  const Position_t p = geo::ToPosition(MapPoint{10, -20});
  EXPECT_EQ(p.GetLatitude(), 10);
  EXPECT_EQ(p.GetLongitude(), -20);
  EXPECT_FALSE(p.GetAltitude().IsSet());
  EXPECT_THROW(geo::ToPosition(MapPoint{kLat90 + 1, 0}), glo::OutOfRange_t);
}

}  // namespace
