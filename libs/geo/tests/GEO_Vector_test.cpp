#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <random>

#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"

namespace {

using geo::Position_t;
using geo::Segment_t;
using geo::Vector_t;

Position_t VecAt(double latitude, double longitude, const geo::OptionalDouble_t& altitude = {}) {
  return Position_t(geo::LatitudeFromDegrees(latitude), geo::LongitudeFromDegrees(longitude), altitude);
}

double GeodesicDistance(const Position_t& a, const Position_t& b) {
  double s12 = 0.0;
  GeographicLib::Geodesic::WGS84().Inverse(a.GetLatitudeDegrees(), a.GetLongitudeDegrees(), b.GetLatitudeDegrees(),
                                           b.GetLongitudeDegrees(), s12);
  return s12;
}

// Pairs of positions at a geodesic distance drawn from [minimum, maximum]
// metres, in every direction from starts all over the globe.
std::vector<std::pair<Position_t, Position_t>> Pairs(double minimum, double maximum, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> latitude(-85.0, 85.0), longitude(-180.0, 180.0), azimuth(0.0, 360.0),
      distance(minimum, maximum);
  std::vector<std::pair<Position_t, Position_t>> pairs;
  for (int i = 0; i < 2000; ++i) {
    const Position_t start = VecAt(latitude(random), longitude(random));
    double lat2 = 0.0, lon2 = 0.0;
    GeographicLib::Geodesic::WGS84().Direct(start.GetLatitudeDegrees(), start.GetLongitudeDegrees(), azimuth(random),
                                            distance(random), lat2, lon2);
    pairs.emplace_back(start, VecAt(lat2, lon2));
  }
  return pairs;
}

TEST(Vector, ReferenceDistancesAndBearings) {
  struct Case {
    Position_t end;
    double distance, bearing;
  } cases[] = {
      {VecAt(0, 1), 111319.49, 90.0},
      {VecAt(1, 0), 110573.14, 0.0},
      {VecAt(0, -90), 10018754.17, 270.0},
      {VecAt(0, 0), 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const Vector_t v(Segment_t(VecAt(0, 0), c.end));
    EXPECT_NEAR(v.GetDistance(), c.distance, 0.005) << c.end.GetLongitudeDegrees();
    EXPECT_NEAR(v.GetBearing(), c.bearing, 1e-9) << c.end.GetLongitudeDegrees();
    EXPECT_NEAR(geo::GreatCircleDistance(VecAt(0, 0), c.end), c.distance, 0.005);
  }
}

TEST(Vector, UnitVectorFormsEqualThePositionForms) {
  // Both forms, over short legs, both sides of the flattening cut-off, a
  // quarter turn, coincident points, pole to pole and antipodes: the unit
  // vector forms give the position forms' distance and the vector's bearing
  // to the last bit; the distance stays within the flattening of the
  // ellipsoid's geodesic and the bearing is the sphere's (0 where there is
  // no direction).
  const struct {
    Position_t a, b;
    double bearing;
  } cases[] = {
      {VecAt(0, 0), VecAt(0, 1), 90.0},
      {VecAt(0, 0), VecAt(1, 0), 0.0},
      {VecAt(0, 0), VecAt(0, -90), 270.0},
      {VecAt(47.5, 8.25), VecAt(47.5, 8.25), 0.0},
      {VecAt(90, 0), VecAt(-90, 0), 0.0},
      {VecAt(0, 0), VecAt(0, 180), 0.0},
      {VecAt(60, 10), VecAt(60.0001, 10), 0.0},
      {VecAt(-33.9, 18.4), VecAt(-33.9, 18.6), 90.0557745},
      {VecAt(-33.9, 18.4), VecAt(-33.9, 18.7), 90.0836619},
  };
  for (const auto& c : cases) {
    const geo::UnitVector_t a = geo::ToUnitVector(c.a), b = geo::ToUnitVector(c.b);
    const double byPositions = geo::GreatCircleDistance(c.a, c.b);
    const double byVectors = geo::GreatCircleDistance(a, b);
    const double reference = GeodesicDistance(c.a, c.b);
    EXPECT_EQ(byVectors, byPositions) << reference;
    EXPECT_NEAR(byVectors, reference, reference * geo::kFlattening + 0.01) << reference;
    EXPECT_EQ(geo::InitialBearing(a, b), Vector_t(Segment_t(c.a, c.b)).GetBearing()) << reference;
    EXPECT_NEAR(geo::InitialBearing(a, b), c.bearing, 1e-6) << reference;
  }
}

TEST(Vector, AgreesWithGeodesicFrom20To18000Kilometres) {
  for (const auto& [a, b] : Pairs(20000.0, 18000000.0, 9)) {
    const double reference = GeodesicDistance(a, b);
    EXPECT_NEAR(geo::GreatCircleDistance(a, b) / reference, 1.0, 2e-5)
        << a.GetLatitudeDegrees() << "," << a.GetLongitudeDegrees() << " -> " << b.GetLatitudeDegrees() << ","
        << b.GetLongitudeDegrees();
  }
}

TEST(Vector, AgreesWithinTheFlatteningBelowTheAndoyerCutOff) {
  // Without a flattening term the sphere is off by up to the flattening
  // itself, 0.34 % each way; lengths down to 100 m stay clear of the
  // semicircle rounding of the positions.
  for (const auto& [a, b] : Pairs(100.0, 18500.0, 10)) {
    const double reference = GeodesicDistance(a, b);
    EXPECT_NEAR(Vector_t(Segment_t(a, b)).GetDistance() / reference, 1.0, 0.007);
  }
}

TEST(Vector, NoCorrectionBelowTheThreshold) {
  const double s = std::asin(geo::kAndoyerThreshold);
  EXPECT_EQ(geo::AndoyerTerm(0.3, 0.31, s * 0.999), 0.0);
  EXPECT_NE(geo::AndoyerTerm(0.3, 0.31, s * 1.001), 0.0);
  EXPECT_EQ(geo::AndoyerTerm(0.0, 0.0, 0.5), 0.0);   // along the equator
  EXPECT_LT(geo::AndoyerTerm(0.0, 0.5, 0.52), 0.0);  // along a meridian
  const double z = std::sin(0.8);
  EXPECT_GT(geo::AndoyerTerm(z, z, 0.3), 0.0);  // east-west away from the equator
}

TEST(Vector, EndPointRoundTrip) {
  const Position_t origin = VecAt(47.5, 8.25, 400.0);
  const Vector_t zero(origin, 0.0, 123.0);
  EXPECT_EQ(zero.GetEndPoint(), VecAt(47.5, 8.25));
  EXPECT_FALSE(zero.GetEndPoint().GetAltitude().IsSet());

  const Position_t end = VecAt(40.0, 60.0);
  const Segment_t there(Vector_t(Segment_t(origin, end)));
  EXPECT_EQ(there.GetStart(), origin);
  EXPECT_LT(geo::GreatCircleDistance(there.GetEnd(), end), 50.0);

  EXPECT_THROW(Vector_t(origin, 1000.0, NAN), glo::OutOfRange_t);
  EXPECT_THROW(Vector_t(origin, NAN, 10.0).GetEndPoint(), glo::OutOfRange_t);
}

TEST(Vector, GreatCircleLineStepsEvery18Kilometres) {
  const geo::Polyline_t line = Segment_t(VecAt(0, 0), VecAt(0, 1, 5.0)).GreatCirclePolyline();
  const auto& p = line.GetPoints();
  ASSERT_EQ(p.size(), 8u);
  EXPECT_EQ(p.front(), VecAt(0, 0));
  EXPECT_EQ(p.back(), VecAt(0, 1, 5.0));
  for (std::size_t i = 1; i + 1 < p.size(); ++i) {
    EXPECT_NEAR(geo::GreatCircleDistance(p[i - 1], p[i]), 18000.0, 0.01) << i;
    EXPECT_EQ(p[i].GetLatitude(), 0);
  }
  EXPECT_LT(geo::GreatCircleDistance(p[6], p[7]), 18000.0);

  EXPECT_EQ(Segment_t(VecAt(3, 4), VecAt(3, 4)).GreatCirclePolyline().Size(), 1u);
  EXPECT_EQ(Segment_t(VecAt(0, 0), VecAt(0, 179.95)).GreatCirclePolyline().Size(), 2u);  // near antipodal
}

TEST(Vector, ArcRunsClockwiseFromTheStartBearing) {
  const geo::Circle_t circle{VecAt(10, 20), static_cast<std::uint32_t>(geo::LatitudeFromDegrees(1))};
  const geo::Polyline_t arc(circle, 5, 0.0, 0.0);
  ASSERT_EQ(arc.Size(), 5u);
  const double bearings[] = {0.0, 90.0, 180.0, 270.0, 0.0};
  const double radius = circle.radius * geo::kMetresPerSemicircle;
  for (std::size_t i = 0; i < 5; ++i) {
    const Vector_t v(Segment_t(circle.centre, arc.GetPoints()[i]));
    EXPECT_NEAR(geo::NormalizeDegrees(v.GetBearing() - bearings[i] + 0.5), 0.5, 0.01) << i;
    EXPECT_NEAR(v.GetDistance(), radius, radius * 1e-3) << i;
    EXPECT_FALSE(arc.GetPoints()[i].GetAltitude().IsSet());
  }
  EXPECT_THROW(geo::Polyline_t(circle, 1, 0.0, 90.0), glo::Assert_t);
  EXPECT_TRUE(geo::Polyline_t(geo::Circle_t{VecAt(0, 0), 0}, 5, 0.0, 90.0).IsEmpty());
}

TEST(Vector, NearestPointOnLeg) {
  const Segment_t leg(VecAt(0, 0), VecAt(0, 1));
  double crossTrack = 0.0;
  Position_t foot;
  geo::LegPlace_t where{};

  geo::NearestPointOnLeg(leg, VecAt(0, 0.5), crossTrack, foot, where);
  EXPECT_NEAR(crossTrack, 0.0, 1e-6);
  EXPECT_EQ(where, geo::LegPlace_t::kOnLeg);
  EXPECT_EQ(foot, VecAt(0, 0.5));

  geo::NearestPointOnLeg(leg, VecAt(0.1, 0.5), crossTrack, foot, where);
  EXPECT_GT(crossTrack, 0.0);  // north of an eastward leg is on its left
  EXPECT_NEAR(crossTrack, 0.1 / geo::kDegreesPerRadian * geo::kEarthRadius, 1.0);
  EXPECT_EQ(where, geo::LegPlace_t::kOnLeg);

  geo::NearestPointOnLeg(leg, VecAt(-0.1, 2), crossTrack, foot, where);
  EXPECT_LT(crossTrack, 0.0);
  EXPECT_EQ(where, geo::LegPlace_t::kBeyondEnd);
  EXPECT_EQ(foot, VecAt(0, 2));

  geo::NearestPointOnLeg(leg, VecAt(0, -1), crossTrack, foot, where);
  EXPECT_EQ(where, geo::LegPlace_t::kBeforeStart);

  // A leg that is a single point: the foot lies on its meridian.
  geo::NearestPointOnLeg(Segment_t(VecAt(10, 30), VecAt(10, 30)), VecAt(20, 35), crossTrack, foot, where);
  EXPECT_NEAR(foot.GetLongitudeDegrees(), 30.0, 1e-6);
}

TEST(Vector, LocalAxesAtThePole) {
  geo::UnitVector_t east, north;
  geo::GetLocalAxes({0.0, 0.0, 1.0}, east, north);
  EXPECT_EQ(east, (geo::UnitVector_t{1.0, 0.0, 0.0}));
  EXPECT_EQ(north, (geo::UnitVector_t{0.0, 1.0, 0.0}));
}

TEST(FilteredPolyline, KeepsPointsAtLeastTheMinimumApart) {
  // Points a little over 1 m apart eastward along the equator (so ten steps
  // are 10 m even after rounding to semicircles).
  const double metre = 1.001 / geo::kMetresPerSemicircle;
  auto point = [&](int i) { return Position_t(0, static_cast<std::int32_t>(std::lround(i * metre))); };

  geo::FilteredPolyline_t line(10.0);
  for (int i = 0; i <= 9; ++i) line.Append(point(i));
  ASSERT_EQ(line.Size(), 2u);
  EXPECT_EQ(line.GetPoints()[0], point(0));
  EXPECT_EQ(line.GetPoints()[1], point(9));  // the last point follows the newest position

  line.Append(point(10));
  line.Append(point(11));
  ASSERT_EQ(line.Size(), 3u);  // point 10 is 10 m from the first and stays
  EXPECT_EQ(line.GetPoints()[1], point(10));
  EXPECT_EQ(line.GetPoints()[2], point(11));

  geo::Polyline_t more;
  for (int i = 12; i <= 25; ++i) more.Append(point(i));
  line.AppendAll(more);
  ASSERT_EQ(line.Size(), 4u);
  EXPECT_EQ(line.GetPoints()[2], point(20));
  EXPECT_EQ(line.GetPoints()[3], point(25));
}

TEST(FilteredPolyline, MergesByTrueDistanceAcrossTheSeamAndAtThePoles) {
  // Each pair is closer than 10 m on the ground although its latitudes or
  // longitudes differ widely, or farther although they look close.
  const std::int32_t nearPole = geo::kMaxLatitude - std::int32_t(2.0 / geo::kMetresPerSemicircle);
  const std::int32_t tenMetres = std::int32_t(std::lround(10.5 / geo::kMetresPerSemicircle));
  struct Case_t {
    Position_t a, b;
    bool merged;
  } const cases[] = {
      {Position_t(0, 2147483647 - 20), Position_t(0, -2147483647 + 20), true},  // across the seam
      {Position_t(nearPole, 0), Position_t(nearPole, std::int32_t(1) << 30), true},  // about 3 m at the pole
      {Position_t(nearPole, 0), Position_t(nearPole, -2147483647), true},  // across the pole, about 4 m
      {Position_t(0, 0), Position_t(0, tenMetres), false},
      {Position_t(0, 0), Position_t(tenMetres, 0), false},
      {Position_t(0, 0), Position_t(0, tenMetres - 300), true},
  };
  for (const auto& c : cases) {
    geo::FilteredPolyline_t line(10.0);
    line.Append(c.a);
    line.Append(c.b);
    line.Append(Position_t(c.b.GetLatitude(), c.b.GetLongitude()));
    EXPECT_EQ(line.Size(), c.merged ? 2u : 3u) << c.a.GetLatitude() << "," << c.b.GetLongitude();
  }
}

}  // namespace
