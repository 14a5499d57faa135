// The distance/bearing tool's figures: lengths and areas of small polygons
// against GeographicLib's geodesics on WGS 84, whatever the clicking
// direction, across the 180 degree meridian and at the pole.

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "VD_Measurement.h"
#include "geo/GEO_Position.h"

namespace {

struct Degrees_t {
  double lat, lon;
};

// Positions count 2^31 units to 180 degrees, so 90 degrees becomes 1073741824. The longitude is
// first brought within half a turn of zero: 190 degrees would not fit a signed 32-bit integer,
// while -170 does.
geo::Position_t At(const Degrees_t& d) {
  return geo::Position_t(static_cast<std::int32_t>(std::lround(d.lat / 180.0 * 2147483648.0)),
                         static_cast<std::int32_t>(std::lround(std::remainder(d.lon, 360.0) / 180.0 * 2147483648.0)));
}

// Compute is asked for a signed area, so a clockwise polygon comes back negative and not as the
// rest of the earth's surface. fabs then gives one figure for both directions.
double OracleArea(const std::vector<Degrees_t>& points) {
  GeographicLib::PolygonArea polygon(GeographicLib::Geodesic::WGS84());
  for (const Degrees_t& p : points) polygon.AddPoint(p.lat, p.lon);
  double perimeter = 0, area = 0;
  polygon.Compute(false, true, perimeter, area);
  return std::fabs(area);
}

// Adds up the legs in order without a closing one, so a caller who wants the closed outline
// repeats the first point at the end. Fewer than two points give 0.
double OracleLength(const std::vector<Degrees_t>& points) {
  double total = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    double s12 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(points[i - 1].lat, points[i - 1].lon, points[i].lat, points[i].lon, s12);
    total += s12;
  }
  return total;
}

TEST(Measurement, OnePointMeasuresToThePointerWithNoArea) {
  vd::Measurement_t m;
  m.Add(At({47.0, 8.0}));
  EXPECT_EQ(m.GetArea(), 0.0);
  EXPECT_EQ(m.GetAreaWith(At({47.01, 8.01})), 0.0);
  // A hundredth of a degree of latitude is about 1112 m, so the half percent allowed here is about
  // 5.6 m.
  EXPECT_NEAR(m.GetLengthTo(At({47.01, 8.0})), OracleLength({{47.0, 8.0}, {47.01, 8.0}}), 0.005 * 1112);
  m.Clear();
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(m.GetLength(), 0.0);
}

TEST(Measurement, TrianglesAndSquaresMatchTheGeodesicAreaInEitherDirection) {
  struct Case_t {
    const char* what;
    std::vector<Degrees_t> points;
  };
  // The second entry is the first with its points reversed. The square's sides are 0.02 degrees of
  // longitude wide, where a plain subtraction across the meridian would give 359.98.
  const Case_t cases[] = {
      {"a triangle of about 1 km near 47 N", {{47.0, 8.0}, {47.0, 8.013}, {47.008, 8.006}}},
      {"the same clicked the other way", {{47.008, 8.006}, {47.0, 8.013}, {47.0, 8.0}}},
      {"a square across the 180 degree meridian", {{10.0, 179.99}, {10.0, -179.99}, {10.02, -179.99}, {10.02, 179.99}}},
      {"a southern triangle", {{-33.9, 18.4}, {-33.91, 18.42}, {-33.92, 18.41}}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    vd::Measurement_t m;
    for (const Degrees_t& p : c.points) m.Add(At(p));
    const double area = OracleArea(c.points);
    EXPECT_NEAR(m.GetArea(), area, 0.01 * area);
    EXPECT_GE(m.GetArea(), 0.0);
    EXPECT_NEAR(m.GetLength(), OracleLength(c.points), 0.005 * OracleLength(c.points));
    // The pointer back on the first point closes the same polygon.
    EXPECT_NEAR(m.GetAreaWith(At(c.points.front())), area, 0.01 * area);
    std::vector<Degrees_t> closed = c.points;
    closed.push_back(c.points.front());
    EXPECT_NEAR(m.GetLengthTo(At(c.points.front())), OracleLength(closed), 0.005 * OracleLength(closed));
  }
}

TEST(Measurement, ThePointerAsAFourthCornerCountsWithoutBeingKept) {
  const std::vector<Degrees_t> square = {{47.0, 8.0}, {47.0, 8.01}, {47.01, 8.01}, {47.01, 8.0}};
  vd::Measurement_t m;
  for (std::size_t i = 0; i < 3; ++i) m.Add(At(square[i]));
  const double triangle = m.GetArea();
  EXPECT_NEAR(m.GetAreaWith(At(square[3])), OracleArea(square), 0.01 * OracleArea(square));
  // Compared exactly, because asking for the area with the pointer must leave the stored points
  // untouched.
  EXPECT_EQ(m.GetArea(), triangle);
  EXPECT_EQ(m.GetPoints().size(), 3u);
}

TEST(Measurement, PointsAtTheNorthPoleHaveNoArea) {
  // Both latitudes of +90 degrees: their sum needs more than 32 bits.
  vd::Measurement_t m;
  // 1073741824 is +90 degrees, and twice that is 2147483648, one more than a signed 32-bit integer
  // holds. The longitudes 0, 45 and -45 degrees all name the same spot there, hence the area of
  // zero.
  m.Add(geo::Position_t(1073741824, 0));
  m.Add(geo::Position_t(1073741824, 536870912));
  m.Add(geo::Position_t(1073741824, -536870912));
  EXPECT_TRUE(std::isfinite(m.GetArea()));
  EXPECT_NEAR(m.GetArea(), 0.0, 1e-6);
  EXPECT_NEAR(m.GetAreaWith(geo::Position_t(1073741824, 1)), 0.0, 1e-6);
}

}  // namespace
