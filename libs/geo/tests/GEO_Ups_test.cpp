/*
 * Checks the polar grid Ups_t against an independent projection from the PROJ library, then its
 * zone letters, limits, text form and error messages. The numeric comparison calls the static
 * ProjectExact and Unproject with radians on the International 1924 ellipsoid; the other tests go
 * through one shared grid object with degrees and WGS 84. The polar areas begin at 84 degrees
 * north and 80 degrees south, both limits included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "GEO_GridTestSupport.h"
#include "GEO_ProjOracle.h"
#include "geo/GEO_Datum.h"
#include "geo/GEO_Ups.h"
#include "glo/GLO_Exception.h"

namespace {

using geo::Position_t;
using geo::Ups_t;

// 180 divided by pi.
constexpr double kUpsDegreesPerRadian = 57.29577951308238;

using geotest::At;
using geotest::Wgs84;

// Built at first use and then shared by the tests, which only read from it.
const Ups_t& UpsGrid() {
  static const Ups_t ups;
  return ups;
}

unsigned UpsParseFailure(const std::wstring& text) { return geotest::ParseFailure(UpsGrid(), text); }

TEST(Ups, FixedSeriesAgreeWithPolarStereographicOnInternational1924) {
  const geotest::ProjOracle_t north("+proj=ups +ellps=intl");
  const geotest::ProjOracle_t south("+proj=ups +south +ellps=intl");
  // A fixed seed, so a failing position comes up again in the next run.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> longitude(-180.0, 180.0);
  std::uniform_real_distribution<double> northern(84.0, 90.0);
  std::uniform_real_distribution<double> southern(-90.0, -80.0);
  for (int i = 0; i < 2000; ++i) {
    const bool isNorth = i % 2 == 0;
    const double lat = isNorth ? northern(random) : southern(random);
    const double lon = longitude(random);
    wchar_t zone = 0;
    double easting = 0.0;
    double northing = 0.0;
    // Takes radians, whereas the oracle's Forward takes degrees with the longitude first. The zone
    // it sets is handed to Unproject below, which needs it to tell the hemispheres apart.
    Ups_t::ProjectExact(lat / kUpsDegreesPerRadian, lon / kUpsDegreesPerRadian, zone, easting, northing);
    const geotest::ProjOracle_t& oracle = isNorth ? north : south;
    const PJ_COORD ref = oracle.Forward(lon, lat);
    EXPECT_NEAR(easting, ref.xy.x, 0.001) << lat << " " << lon;
    EXPECT_NEAR(northing, ref.xy.y, 0.001) << lat << " " << lon;

    // Reading back whole metres, as the text holds them.
    const double e = std::round(ref.xy.x);
    const double n = std::round(ref.xy.y);
    // Both inverses start from the same rounded coordinates, so the rounding itself does not count
    // as an error.
    const geo::RadianPosition_t back = Ups_t::Unproject(zone, e, n);
    const PJ_COORD refBack = oracle.Inverse(e, n);
    const double dNorth = (back.latitude - refBack.lp.phi) * 6378388.0;
    // The remainder keeps two longitudes on either side of 180 degrees close together instead of a
    // full turn apart. The cosine shrinks the difference to the length it has so near the pole.
    const double dEast = std::remainder(back.longitude - refBack.lp.lam, 2.0 * M_PI) * 6378388.0 *
                         std::cos(refBack.lp.phi);
    EXPECT_LT(std::hypot(dNorth, dEast), 0.25) << lat << " " << lon << " " << static_cast<int>(zone);
  }
}

// Both poles lie at 2000000 2000000. Western longitudes give Y in the north and A in the south,
// eastern ones Z and B, and longitude 0 counts as eastern. At 90 degrees west the northing equals
// that of the pole.
TEST(Ups, PolesAndZones) {
  EXPECT_EQ(UpsGrid().Format(At(90.0, 0.0), Wgs84()).text, L"Z 2000000 2000000");
  EXPECT_EQ(UpsGrid().Format(At(-90.0, 0.0), Wgs84()).text, L"B 2000000 2000000");
  const std::wstring west = UpsGrid().Format(At(85.0, -90.0), Wgs84()).text;
  EXPECT_EQ(west.substr(0, 2), L"Y ");
  EXPECT_EQ(west.substr(west.rfind(L' ') + 1), L"2000000");
  EXPECT_EQ(UpsGrid().Format(At(-85.0, -10.0), Wgs84()).text.substr(0, 2), L"A ");
  EXPECT_EQ(UpsGrid().Format(At(-85.0, 10.0), Wgs84()).text.substr(0, 2), L"B ");
  EXPECT_EQ(UpsGrid().Format(At(85.0, 10.0), Wgs84()).text.substr(0, 2), L"Z ");
}

TEST(Ups, CoversOnlyThePolarAreas) {
  EXPECT_NO_THROW(UpsGrid().Format(At(84.0, 5.0), Wgs84()));
  EXPECT_NO_THROW(UpsGrid().Format(At(-80.0, 5.0), Wgs84()));
  try {
    UpsGrid().Format(At(83.9999, 5.0), Wgs84());
    // Reached only if nothing was thrown; without it the test would pass silently.
    FAIL();
  } catch (const glo::OutOfRange_t& e) {
    EXPECT_EQ(e.GetSourceFile(), "GEO_Ups");
    EXPECT_EQ(e.GetLine(), 236);
  }
  EXPECT_THROW(UpsGrid().Format(At(-79.9999, 5.0), Wgs84()), glo::OutOfRange_t);
}

TEST(Ups, TextRoundTripWithinTheRounding) {
  // The text holds whole metres, so each coordinate is off by at most 0.5 and the position by
  // about 0.71, which stays below the limit of 1.
  for (const auto& [lat, lon] : {std::pair{86.5, 45.0}, {89.9, -170.0}, {-82.0, 120.0}, {-88.0, -33.0}}) {
    const geo::PositionText_t text = UpsGrid().Format(At(lat, lon), Wgs84());
    EXPECT_LT(geotest::Metres(UpsGrid().Parse(text, Wgs84()), At(lat, lon)), 1.0) << text.text;
  }
}

TEST(Ups, EachFailureHasItsMessage) {
  // The fields are judged from left to right: zone, easting, northing. Zone letters must be upper
  // case, and "Z 2000000" gets another message than a northing that is present but out of range.
  // 4000001 is just beyond twice the pole's 2000000.
  struct Case {
    const wchar_t* text;
    unsigned message;
  } cases[] = {
      {L"", 5247},          {L"ZZ 2000000 2000000", 5282}, {L"C 2000000 2000000", 5298},
      {L"z 2000000 2000000", 5298}, {L"1 2000000 2000000", 5298}, {L"Z", 5249},
      {L"Z x 1", 5249},     {L"Z -1 2000000", 5250},       {L"Z 2000000", 5251},
      {L"Z 2000000 -5", 5252},
      // Beyond the square of the polar zones.
      {L"Z 4000001 2000000", 5250}, {L"Y 2000000 9e99", 5252},
  };
  for (const Case& c : cases) EXPECT_EQ(UpsParseFailure(c.text), c.message) << c.text;
}

// The sign turns in the south: 30 degrees east gives 30 near the north pole and -30 near the south
// pole.
TEST(Ups, ConvergenceIsTheLongitude) {
  EXPECT_NEAR(UpsGrid().GetConvergence(At(85.0, 30.0), Wgs84()), 30.0, 1e-6);
  EXPECT_NEAR(UpsGrid().GetConvergence(At(-85.0, 30.0), Wgs84()), -30.0, 1e-6);
  try {
    UpsGrid().GetConvergence(At(50.0, 0.0), Wgs84());
    FAIL();
  } catch (const glo::OutOfRange_t& e) {
    EXPECT_EQ(e.GetLine(), 92);
  }
}

TEST(Ups, OffersNoGridLinesAndNoSingleAngles) {
  EXPECT_FALSE(UpsGrid().HasGridLines());
  try {
    UpsGrid().GetGridLines(geo::Box_t(), 100, Wgs84());
    FAIL();
  } catch (const glo::Assert_t& e) {
    // The refusal is reported from GEO_Grid and not from GEO_Ups.
    EXPECT_EQ(e.GetSourceFile(), "GEO_Grid");
    EXPECT_EQ(e.GetLine(), 123);
  }
  EXPECT_THROW(UpsGrid().FormatLatitude(At(85, 0), Wgs84()), glo::Assert_t);
  EXPECT_THROW(UpsGrid().FormatLongitude(At(85, 0), Wgs84()), glo::Assert_t);
}

}  // namespace
