/*
 * Checks the UTM grid at two levels. The static functions of UtmGridBase_t and UtmBase_t are
 * called directly with radians, ellipsoids and metres, and the grid object is driven through
 * Format and Parse with stored positions and text. Numeric results are compared with GeographicLib
 * on WGS84 and with PROJ on other ellipsoids, at random points from fixed seeds, so a failure
 * repeats. The other tests pin down zone and band edges, rounding, and the message or exception
 * for each kind of bad input.
 */
#include <gtest/gtest.h>

#include <GeographicLib/UTMUPS.hpp>
#include <cmath>
#include <limits>
#include <random>

#include "GEO_GridTestSupport.h"
#include "GEO_ProjOracle.h"
#include "geo/GEO_Datum.h"
#include "geo/GEO_Utm.h"
#include "glo/GLO_Exception.h"

namespace {

using geo::Position_t;
using geo::RadianPosition_t;
using geo::UtmGridBase_t;

constexpr double kUtmDegreesPerRadian = 57.29577951308238;

using geotest::At;
using geotest::Wgs84;

// Keeps the angles as doubles, without the rounding to semicircles that a Position_t brings, so
// that band and zone limits can be tested exactly on the edge.
RadianPosition_t UtmRadians(double latitude, double longitude) {
  return RadianPosition_t(latitude / kUtmDegreesPerRadian, longitude / kUtmDegreesPerRadian);
}

std::wstring UtmText(double latitude, double longitude) {
  return geo::GetUtmGrid().Format(At(latitude, longitude), Wgs84()).text;
}

unsigned UtmParseFailure(const std::wstring& text) { return geotest::ParseFailure(geo::GetUtmGrid(), text); }

TEST(Utm, BandsEndAt84NorthAnd80South) {
  // A band owns its southern edge: 72 is X, 0 is N, -8 is M. X also owns its northern edge, 84,
  // because no band follows it.
  EXPECT_EQ(UtmGridBase_t::BandLetter(84.0 / kUtmDegreesPerRadian), L'X');
  EXPECT_EQ(UtmGridBase_t::BandLetter(72.0 / kUtmDegreesPerRadian), L'X');
  EXPECT_EQ(UtmGridBase_t::BandLetter(71.999 / kUtmDegreesPerRadian), L'W');
  EXPECT_EQ(UtmGridBase_t::BandLetter(-80.0 / kUtmDegreesPerRadian), L'C');
  EXPECT_EQ(UtmGridBase_t::BandLetter(0.0), L'N');
  EXPECT_EQ(UtmGridBase_t::BandLetter(-1e-9), L'M');
  EXPECT_EQ(UtmGridBase_t::BandLetter(-8.0 / kUtmDegreesPerRadian), L'M');
  EXPECT_EQ(UtmGridBase_t::BandLetter(8.0 / kUtmDegreesPerRadian), L'P');
  EXPECT_THROW(UtmGridBase_t::BandLetter(84.0001 / kUtmDegreesPerRadian), glo::OutOfRange_t);
  EXPECT_THROW(UtmGridBase_t::BandLetter(-80.0001 / kUtmDegreesPerRadian), glo::OutOfRange_t);
  // Positions stored at the limits (rounded to semicircles) are inside.
  EXPECT_EQ(UtmText(84.0, 10.0).substr(0, 4), L"33 X");
  EXPECT_EQ(UtmText(-80.0, 10.0).substr(0, 4), L"32 C");
  // A ten-thousandth of a degree is about 11 m, far more than the semicircle rounding that the
  // limits have to tolerate.
  EXPECT_THROW(UtmText(84.0001, 10.0), glo::OutOfRange_t);
  EXPECT_THROW(UtmText(-80.0001, 10.0), glo::OutOfRange_t);
}

TEST(Utm, ZonesWithTheNorwayAndSvalbardExceptions) {
  struct Case {
    double lat, lon;
    int zone;
  } cases[] = {
      {60.0, 3.0, 32},   {60.0, 2.999, 31}, {55.9, 3.0, 31},   {64.0, 3.0, 31},   {75.0, 8.999, 31},
      {75.0, 9.0, 33},   {75.0, 20.999, 33}, {75.0, 21.0, 35}, {75.0, 32.999, 35}, {75.0, 33.0, 37},
      {71.9, 8.999, 32}, {0.0, -180.0, 1},   {0.0, 179.999, 60}, {-45.0, -0.001, 30}, {-45.0, 0.0, 31},
  };
  for (const Case& c : cases) {
    const RadianPosition_t r = UtmRadians(c.lat, c.lon);
    // The zone depends on the band, so the letter comes first. By six-degree steps 8.999 east is
    // zone 32, as at 71.9 north; in band X the same longitude gives 31, because the zones there
    // change at 9, 21 and 33 degrees. Zone 32 starts at 3 degrees only in band V, hence the cases
    // at 55.9 and 64.0, just outside it.
    EXPECT_EQ(UtmGridBase_t::ZoneNumber(r.longitude, UtmGridBase_t::BandLetter(r.latitude)), c.zone)
        << c.lat << " " << c.lon;
  }
  // Through the text: stored longitudes are rounded to semicircles, so a
  // position at exactly 3 or 9 degrees east lies a hair west of it.
  struct TextCase {
    double lat, lon;
    const wchar_t* prefix;
  } texts[] = {{60.0, 3.0001, L"32 V "}, {60.0, 2.9999, L"31 V "}, {75.0, 8.9999, L"31 X "},
               {75.0, 9.0001, L"33 X "}, {75.0, 33.0001, L"37 X "}, {0.0, -180.0, L"1 N "}};
  for (const TextCase& c : texts) {
    const std::wstring text = UtmText(c.lat, c.lon);
    EXPECT_EQ(text.substr(0, std::wstring(c.prefix).size()), c.prefix) << c.lat << " " << c.lon;
  }
}

TEST(Utm, TheSouthernFalseNorthingFollowsTheSignOfTheNorthing) {
  EXPECT_EQ(UtmText(0.0, 3.0), L"31 N 500000 0");
  const std::wstring south = UtmText(-0.000001, 3.0);
  EXPECT_EQ(south.substr(0, 12), L"31 M 500000 ");
  // 11 cm south of the equator: the northing rounds to the false northing
  // itself, and the text reads back to the equator.
  EXPECT_EQ(south.substr(12), L"10000000");
  EXPECT_NEAR(geo::GetUtmGrid().Parse(geo::PositionText_t(south), Wgs84()).GetLatitudeDegrees(), 0.0, 1e-7);
  // This point is 1.1 m south: 10000000 - 1.1 = 9999998.9, which rounds to 9999999.
  EXPECT_EQ(UtmText(-0.00001, 3.0), L"31 M 500000 9999999");
}

TEST(Utm, AgreesWithGeographicLibOnWgs84) {
  std::mt19937 random(1234);
  std::uniform_real_distribution<double> latitude(-79.99, 83.99);
  std::uniform_real_distribution<double> longitude(-180.0, 180.0);
  for (int i = 0; i < 4000; ++i) {
    const Position_t p = At(latitude(random), longitude(random));
    // The angles are read back from the stored position, so that both libraries convert the same
    // rounded point and not the drawn one.
    const double lat = p.GetLatitudeDegrees();
    const double lon = p.GetLongitudeDegrees();
    int zone = 0;
    bool northp = false;
    double x = 0.0;
    double y = 0.0;
    GeographicLib::UTMUPS::Forward(lat, lon, zone, northp, x, y);
    wchar_t band = 0;
    int ourZone = 0;
    std::int32_t easting = 0;
    std::int32_t northing = 0;
    UtmGridBase_t::ToUtm(RadianPosition_t::FromPosition(p), Wgs84().GetEllipsoid(), band, ourZone, easting, northing);
    // Eastings of different zones count from different meridians, so a wrong zone ends the test
    // before the coordinates are compared.
    ASSERT_EQ(ourZone, zone) << lat << " " << lon;
    EXPECT_NEAR(easting, x, 1.0) << lat << " " << lon;
    EXPECT_NEAR(northing, y, 1.0) << lat << " " << lon;

    // Reading back: the position of GeographicLib's coordinates.
    const RadianPosition_t r = UtmGridBase_t::FromUtm(Wgs84().GetEllipsoid(), northp ? L'N' : L'M', zone, x, y);
    double refLat = 0.0;
    double refLon = 0.0;
    GeographicLib::UTMUPS::Reverse(zone, northp, x, y, refLat, refLon);
    EXPECT_NEAR(r.latitude * kUtmDegreesPerRadian, refLat, 1.0 / 111000.0) << lat << " " << lon;
    // The cosine turns a difference in longitude into one on the ground, so the limit of 1/111000
    // degree means about 1 m at any latitude.
    EXPECT_NEAR(r.longitude * kUtmDegreesPerRadian * std::cos(refLat / kUtmDegreesPerRadian),
                refLon * std::cos(refLat / kUtmDegreesPerRadian), 1.0 / 111000.0)
        << lat << " " << lon;
  }
}

TEST(Utm, AgreesWithProjTransverseMercatorOnOtherEllipsoids) {
  const geo::Datums_t datums[] = {geo::kDatumOsgb, geo::kDatumPotsdam, geo::kDatumNad27Conus,
                                  geo::kDatumEuropean1950, static_cast<geo::Datums_t>(0) /* Clarke 1880 */,
                                  geo::kDatumNad83};
  std::mt19937 random(99);
  std::uniform_real_distribution<double> latitude(-79.9, 83.9);
  std::uniform_real_distribution<double> longitude(-180.0, 180.0);
  for (geo::Datums_t id : datums) {
    bool found = false;
    // Only the ellipsoid of the datum is used; no datum shift takes part in this comparison.
    const geo::Ellipsoid_t e = geo::GetBuiltInDatum(id, found).GetEllipsoid();
    for (int i = 0; i < 300; ++i) {
      const double lat = latitude(random);
      const double lon = longitude(random);
      wchar_t band = 0;
      int zone = 0;
      std::int32_t easting = 0;
      std::int32_t northing = 0;
      UtmGridBase_t::ToUtm(UtmRadians(lat, lon), e, band, zone, easting, northing);
      char definition[200];
      // PROJ gets the central meridian of the zone just computed, 6 * zone - 183, which is 3
      // degrees for zone 31. The 17 digits carry the axis over without loss, and 1 / f is the
      // inverse flattening that rf expects.
      std::snprintf(definition, sizeof definition,
                    "+proj=tmerc +lat_0=0 +lon_0=%d +k=0.9996 +x_0=500000 +y_0=%d +a=%.17g +rf=%.17g",
                    6 * zone - 183, lat < 0 ? 10000000 : 0, e.a, 1.0 / e.f);
      const geotest::ProjOracle_t tmerc(definition);
      const PJ_COORD ref = tmerc.Forward(lon, lat);
      EXPECT_NEAR(easting, ref.xy.x, 1.0) << id << " " << lat << " " << lon;
      EXPECT_NEAR(northing, ref.xy.y, 1.0) << id << " " << lat << " " << lon;
      // The unrounded reference coordinates go in, so the rounding of ToUtm does not add to the
      // error of the way back.
      const RadianPosition_t back = UtmGridBase_t::FromUtm(e, band, zone, ref.xy.x, ref.xy.y);
      const PJ_COORD refBack = tmerc.Inverse(ref.xy.x, ref.xy.y);
      EXPECT_NEAR(back.latitude * 6378000.0, refBack.lp.phi * 6378000.0, 1.0);
      EXPECT_NEAR(back.longitude * 6378000.0 * std::cos(back.latitude),
                  refBack.lp.lam * 6378000.0 * std::cos(back.latitude), 1.0);
    }
  }
}

TEST(Utm, TextRoundTrip) {
  for (const auto& [lat, lon] : {std::pair{48.8583, 2.2945}, {-33.8568, 151.2153}, {78.2232, 15.6267},
                                 {-79.5, -60.0}, {0.0001, -0.0001}}) {
    const geo::PositionText_t text = geo::GetUtmGrid().Format(At(lat, lon), Wgs84());
    const Position_t back = geo::GetUtmGrid().Parse(text, Wgs84());
    // The text holds whole metres, which costs up to half a metre on each axis; the limit is about
    // 1 m.
    EXPECT_NEAR(back.GetLatitudeDegrees(), lat, 1.0 / 111000.0) << text.text;
    EXPECT_NEAR((back.GetLongitudeDegrees() - lon) * std::cos(lat / kUtmDegreesPerRadian), 0.0, 1.0 / 111000.0)
        << text.text;
  }
}

TEST(Utm, ReadsTheZoneLetterWithOrWithoutABlank) {
  const Position_t a = geo::GetUtmGrid().Parse(geo::PositionText_t(L"32 U 500000 5400000"), Wgs84());
  // Text after the northing is ignored, and easting 500000 lies on the central meridian, 6 * 32 -
  // 183 = 9 degrees.
  const Position_t b = geo::GetUtmGrid().Parse(geo::PositionText_t(L"32U 500000 5400000 and more"), Wgs84());
  EXPECT_EQ(a, b);
  EXPECT_NEAR(a.GetLongitudeDegrees(), 9.0, 1e-7);
}

TEST(Utm, EachFailureHasItsMessage) {
  struct Case {
    const wchar_t* text;
    unsigned message;
  } cases[] = {
      {L"", 5268},           {L"U 500000 5400000", 5268}, {L"61 U 500000 5400000", 5302},
      {L"0 U 5 5", 5302},    {L"32", 5270},               {L"32 UV 500000 5400000", 5303},
      {L"32 u 5 5", 5304},   {L"32 B 5 5", 5304},         {L"32 Y 5 5", 5304},
      {L"32 U", 5249},       {L"32 U east", 5249},        {L"32 U -5 5400000", 5250},
      {L"32 U 500000", 5251}, {L"32 U 500000 x", 5251},   {L"32 U 500000 -1", 5252},
      // Beyond anything a zone holds: the messages of the range check.
      {L"32 U 1000001 5400000", 5250}, {L"32 U 1e300 5400000", 5250}, {L"32 U 500000 10000001", 5252},
      {L"32 U 500000 1e300", 5252},
      // Coordinates the series carry beyond a pole.
      {L"1 N 0 10000000", 5252}, {L"1 C 0 0", 5252},
  };
  // A missing or unreadable number and one out of range have different messages: 5249 and 5250 for
  // the easting, 5251 and 5252 for the northing. The band letter must be a capital, so u fails
  // just as B and Y do.
  for (const Case& c : cases) EXPECT_EQ(UtmParseFailure(c.text), c.message) << c.text;
}

TEST(Utm, GridLetters) {
  EXPECT_EQ(geo::UtmBase_t::GridLetter(1), L'A');
  EXPECT_EQ(geo::UtmBase_t::GridLetter(24), L'Z');
  EXPECT_THROW(geo::UtmBase_t::GridLetter(25), glo::OutOfRange_t);
  EXPECT_EQ(geo::UtmBase_t::GridLetterIndex(L'J'), 8);
  try {
    geo::UtmBase_t::GridLetterIndex(L'I');
    FAIL();
  } catch (const glo::InvalidInput_t& e) {
    EXPECT_EQ(e.GetInput(), L"I is not a valid grid letter.");
  }
}

TEST(Utm, RoundingNeverCastsWhatDoesNotFit) {
  // Converting NaN, infinity or a value beyond 32 bits, such as 3e9, to an integer is undefined in
  // C++, so the range check must come before the cast. Halves round away from zero.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 3e9, -3e9}) {
    EXPECT_THROW(geo::UtmBase_t::RoundMetres(bad, __FILE__, __LINE__), glo::OutOfRange_t) << bad;
  }
  EXPECT_EQ(geo::UtmBase_t::RoundMetres(2.5, __FILE__, __LINE__), 3);
  EXPECT_EQ(geo::UtmBase_t::RoundMetres(-2.5, __FILE__, __LINE__), -3);
  std::int32_t x = 0;
  std::int32_t y = 0;
  EXPECT_THROW(geo::UtmBase_t::ProjectTm(Wgs84().GetEllipsoid(), 0.9996, std::numeric_limits<double>::quiet_NaN(),
                                         0.0, x, y),
               glo::OutOfRange_t);
}

TEST(Utm, ConvergenceAgreesWithGeographicLib) {
  for (const auto& [lat, lon] : {std::pair{48.0, 11.5}, {-35.0, 148.0}, {70.0, 25.0}, {10.0, -1.0}}) {
    int zone = 0;
    bool northp = false;
    double x = 0, y = 0, gamma = 0, k = 0;
    GeographicLib::UTMUPS::Forward(lat, lon, zone, northp, x, y, gamma, k);
    // Convergence is in degrees and signed. The cases give both signs: 11.5 east lies east of its
    // meridian at 9, while 25 east lies west of its meridian at 27.
    EXPECT_NEAR(geo::GetUtmGrid().GetConvergence(At(lat, lon), Wgs84()), gamma, 1e-3) << lat << " " << lon;
  }
  EXPECT_THROW(geo::GetUtmGrid().GetConvergence(At(85.0, 0.0), Wgs84()), glo::OutOfRange_t);
}

TEST(Utm, LatitudeAndLongitudeAloneAreNotOffered) {
  try {
    geo::GetUtmGrid().FormatLatitude(At(1, 1), Wgs84());
    FAIL();
  } catch (const glo::Assert_t& e) {
    // The source name and line carried by the assertion are compared exactly, so changing either
    // one breaks this test.
    EXPECT_EQ(e.GetSourceFile(), "GEO_Utm");
    EXPECT_EQ(e.GetLine(), 50);
  }
  EXPECT_THROW(geo::GetUtmGrid().FormatLongitude(At(1, 1), Wgs84()), glo::Assert_t);
}

}  // namespace
