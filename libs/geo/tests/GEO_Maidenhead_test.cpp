/*
 * Checks six-character Maidenhead locators through the grid found in the registry. Format names
 * the subsquare that holds a position, and Parse returns the centre of that subsquare, so a round
 * trip moves a position by up to half a subsquare and is tested with that tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GEO_GridTestSupport.h"
#include "geo/GEO_Datum.h"
#include "geo/GEO_Grid.h"
#include "glo/GLO_Exception.h"

namespace {

using geo::Position_t;

using geotest::At;
using geotest::Wgs84;

const geo::Grid_t& MaidenheadGrid() { return *geo::GetGridRegistry().at(geo::kGridMaidenhead); }

std::wstring Text(double latitude, double longitude) { return MaidenheadGrid().Format(At(latitude, longitude), Wgs84()).text; }

unsigned MaidenheadParseFailure(const std::wstring& text) { return geotest::ParseFailure(MaidenheadGrid(), text); }

TEST(Maidenhead, Locators) {
  EXPECT_EQ(Text(-90.0, -180.0), L"AA00AA");
  // Longitude counts from -180: 185.1234 is 9 fields of 20 degrees (J), 2 squares of 2 degrees,
  // and 13 twelfths of a degree (N). Latitude counts from -90: 142.1234 gives 14 (O), 2, and 2
  // twenty-fourths (C).
  EXPECT_EQ(Text(52.1234, 5.1234), L"JO22NC");
  EXPECT_EQ(Text(0.0, 0.0), L"JJ00AA");
  EXPECT_EQ(Text(-0.0001, -0.0001), L"II99XX");
  // The pole, one field past R by the formula, stays in the top subsquare.
  EXPECT_EQ(Text(90.0, 179.9999), L"RR99XX");
}

TEST(Maidenhead, ReadsTheCentreOfTheSubsquare) {
  const Position_t p = MaidenheadGrid().Parse(geo::PositionText_t(L"JO22DD"), Wgs84());
  // D is index 3: 180 + 4 + 3/12 + 1/24 - 180 = 4.291667, where 1/24 is half a subsquare.
  EXPECT_NEAR(p.GetLongitudeDegrees(), 4.291667, 1e-6);
  EXPECT_NEAR(p.GetLatitudeDegrees(), 52.145833, 1e-6);
  // Characters after the sixth are ignored.
  EXPECT_EQ(MaidenheadGrid().Parse(geo::PositionText_t(L"JO22DD45"), Wgs84()), p);
}

TEST(Maidenhead, RoundTripLandsOnTheSubsquareCentre) {
  for (double lat = -89.3; lat < 90.0; lat += 7.77) {
    for (double lon = -179.4; lon < 180.0; lon += 13.13) {
      const Position_t back = MaidenheadGrid().Parse(MaidenheadGrid().Format(At(lat, lon), Wgs84()), Wgs84());
      EXPECT_LE(std::fabs(back.GetLongitudeDegrees() - lon), 1.0 / 24.0 + 1e-7) << lat << " " << lon;
      EXPECT_LE(std::fabs(back.GetLatitudeDegrees() - lat), 1.0 / 48.0 + 1e-7) << lat << " " << lon;
    }
  }
}

TEST(Maidenhead, EachFailureHasItsMessage) {
  // After the length, each character has its own message and the first bad one is reported.
  // Capitals are required, fields end at R and subsquares at X.
  struct Case {
    const wchar_t* text;
    unsigned message;
  } cases[] = {
      {L"JO22D", 5291}, {L"", 5291},       {L"jo22nc", 5292}, {L" JO22N", 5292}, {L"SO22NC", 5292},
      {L"JS22NC", 5293}, {L"JOA2NC", 5294}, {L"JO2ANC", 5295}, {L"JO22nc", 5296}, {L"JO22YC", 5296},
      {L"JO22Nc", 5297}, {L"JO22NY", 5297},
  };
  for (const Case& c : cases) EXPECT_EQ(MaidenheadParseFailure(c.text), c.message) << c.text;
}

TEST(Maidenhead, NoZonesNoConvergenceNoLines) {
  EXPECT_EQ(MaidenheadGrid().GetId(), geo::kGridMaidenhead);
  EXPECT_EQ(MaidenheadGrid().GetConvergence(At(50.0, 10.0), Wgs84()), 0.0);
  EXPECT_FALSE(MaidenheadGrid().HasGridLines());
  try {
    MaidenheadGrid().FormatLongitude(At(1, 1), Wgs84());
    FAIL();
  } catch (const glo::Assert_t& e) {
    // The file name and line carried by the exception are fixed values under test, which
    // EXPECT_THROW could not inspect.
    EXPECT_EQ(e.GetSourceFile(), "GEO_Maidenhead");
    EXPECT_EQ(e.GetLine(), 53);
  }
}

}  // namespace
