/*
 * Checks how a bearing becomes a heading number and text, which datum goes with which grid, and
 * the magnetic variation table with its interpolation. Each heading class takes a vector, corrects
 * its bearing by a variation or convergence, and wraps and labels the result. The declination
 * tests first pin single table entries and then use those same entries to work out the expected
 * interpolated values.
 */
#include <gtest/gtest.h>

#include <string>

#include "GEO_GridTestSupport.h"
#include "geo/GEO_AutoMagHeading.h"
#include "geo/GEO_CardinalDirections.h"
#include "geo/GEO_GridHeading.h"
#include "geo/GEO_HeadingNames.h"
#include "geo/GEO_TrueHeading.h"
#include "geo/GEO_UserMagHeading.h"
#include "geo/GEO_Utm.h"

namespace {

using geotest::At;

// The default origin serves the tests whose result depends on the bearing alone. Automatic
// variation and grid convergence depend on the place, so those tests pass their own.
geo::Vector_t Bearing(double bearing, double lat = 10, double lon = 20) {
  return geo::Vector_t(At(lat, lon), 1000.0, bearing);
}

// Turns degrees into the units of the variation table, where 32768 units make 180 degrees, so that
// results can be compared with table entries.
double Units(double degrees) { return degrees * 32768.0 / 180.0; }

TEST(Heading, TrueHeadingText) {
  const geo::TrueHeading_t heading;
  std::wstring text;
  // 359.7 rounds to 360, which has to appear as 0.
  heading.FormatValue(text, Bearing(359.7), 0);
  EXPECT_EQ(text, L"0\u00b0");
  heading.Format(text, Bearing(359.7), 0);
  EXPECT_EQ(text, L"0\u00b0 true");
  // The wrap to 0 is expected here too, although 359.6 would fit in one decimal.
  heading.FormatValue(text, Bearing(359.6), 1);
  EXPECT_EQ(text, L"0.0\u00b0");
  // With -1 in place of a digit count, 123.456789 comes out with six significant digits.
  heading.FormatValue(text, Bearing(123.456789), -1);
  EXPECT_EQ(text, L"123.457\u00b0");
  heading.FormatValue(text, Bearing(359.4), 0);
  EXPECT_EQ(text, L"359\u00b0");
  std::string narrow;
  heading.FormatNarrow(narrow, Bearing(359.7), 0);
  // The narrow text holds the degree sign as the single byte B0.
  EXPECT_EQ(narrow, "0\xB0 true");
  EXPECT_EQ(heading.GetDisplayName(), L"True");
  EXPECT_EQ(heading.GetKind(), geo::kHeadingTrue);
}

TEST(Heading, MagneticHeadings) {
  const geo::UserMagHeading_t user(10);
  // The variation is subtracted and the result wrapped: 5 - 10 = -5, which becomes 355.
  EXPECT_DOUBLE_EQ(user.GetHeading(Bearing(5)), 355);
  std::wstring text;
  user.Format(text, Bearing(5), 0);
  EXPECT_EQ(text, L"355\u00b0 mag");
  const geo::AutoMagHeading_t automatic;
  // The table holds -1119 units at 0/0, about -6.15 degrees. Subtracting a negative variation
  // raises the heading: 90 + 6.15 = 96.15.
  EXPECT_NEAR(automatic.GetHeading(Bearing(90, 0, 0)), 90 + 1119 * 180.0 / 32768.0, 1e-9);
  EXPECT_NEAR(automatic.GetHeading(Bearing(90, 0, 0)), 96.15, 0.01);
  EXPECT_EQ(automatic.GetDisplayName(), L"Automatic Magnetic Variation");
  EXPECT_EQ(automatic.GetNarrowLabel(), "mag");
}

TEST(Heading, GridHeadingSubtractsTheConvergence) {
  const geo::GridHeading_t heading(geo::GetWgs84Datum(), &geo::GetUtmGrid());
  const geo::Vector_t v = Bearing(100, 50, 5);  // zone 31, 2 degrees east of its meridian
  const double convergence = geo::GetUtmGrid().GetConvergence(v.GetOrigin(), geo::GetWgs84Datum());
  // Two degrees off the meridian at latitude 50 give about 2 * sin(50) = 1.53 degrees. The bound
  // makes sure that the next check does not pass with a correction of zero.
  EXPECT_GT(convergence, 1.0);
  EXPECT_NEAR(heading.GetHeading(v), 100 - convergence, 1e-9);
  std::wstring text;
  heading.Format(text, v, 0);
  EXPECT_EQ(text.substr(text.size() - 5), L" grid");
  EXPECT_THROW(geo::GridHeading_t(geo::GetWgs84Datum(), nullptr), glo::Assert_t);
}

TEST(Heading, CardinalDirections) {
  struct Case_t {
    double bearing;
    const wchar_t* text;
    double heading;
  };
  // The edges lie on whole degrees: north runs from 337 up to, but not including, 22. GetHeading
  // gives the centre of the sector, not the bearing itself.
  const Case_t cases[] = {{22, L"NE", 45},  {21.9, L"N", 0},   {337, L"N", 0},     {336.99, L"NW", 315},
                          {100, L"E", 90},  {0, L"N", 0},      {200, L"S", 180},   {250, L"W", 270}};
  const geo::CardinalHeading_t heading;
  for (const Case_t& c : cases) {
    std::wstring text;
    // The digit count of 3 has no effect on a direction name.
    heading.Format(text, Bearing(c.bearing), 3);
    EXPECT_EQ(text, c.text) << c.bearing;
    EXPECT_EQ(heading.GetHeading(Bearing(c.bearing)), c.heading) << c.bearing;
  }
  std::string narrow;
  heading.FormatNarrow(narrow, Bearing(300), 0);
  EXPECT_EQ(narrow, "NW");
  EXPECT_EQ(geo::CardinalDirection_t(160).GetAbbreviation(), L"S");
  EXPECT_EQ(heading.GetDisplayName(), L"Cardinal Direction");
}

TEST(Heading, KindsByName) {
  EXPECT_EQ(geo::GetHeadingKind(L"Grid"), geo::kHeadingGrid);
  EXPECT_EQ(geo::GetHeadingKind(L"Automatic Magnetic Variation"), geo::kHeadingAutoMag);
  // Names are matched with their case, so "grid" is not "Grid".
  EXPECT_THROW(geo::GetHeadingKind(L"grid"), geo::HeadingNameNotFound_t);
  EXPECT_EQ(geo::GetHeadingDisplayNames().at(geo::kHeadingUserMag), L"User Magnetic Variation");
}

TEST(Heading, GridDatumBinding) {
  struct Case_t {
    geo::Grids_t grid;
    int datum;
    bool selectable;
  };
  // The datum number alone does not tell whether the datum can be chosen: RT90 and UTM both have
  // 124, but only UTM is selectable.
  const Case_t cases[] = {{geo::kGridBritishNational, 95, false}, {geo::kGridRt90, 124, false},
                          {geo::kGridUtm, 124, true},             {geo::kGridSwedishSweref99, 129, false},
                          {geo::kGridNewZealand, 40, false},      {geo::kGridIrishNational, 52, false},
                          {geo::kGridUser, 124, true},            {geo::kGridNewZealandTM, 124, true}};
  for (const Case_t& c : cases) {
    const geo::GridDatumBinding_t& b = geo::GetGridDatumBinding(c.grid);
    EXPECT_EQ(b.datum, c.datum) << c.grid;
    EXPECT_EQ(b.selectable, c.selectable) << c.grid;
  }
  // 39 is one past the highest grid number.
  EXPECT_THROW(geo::GetGridDatumBinding(static_cast<geo::Grids_t>(39)), glo::Assert_t);
}

TEST(Declination, FixedValuesOfTheGrid) {
  // Row 18 is the equator. Rows go north from -90 in steps of 5 degrees and columns go east from
  // -180, so column 36 is longitude 0.
  const int equator[72] = {
      1740,  1729,  1704,  1683,  1674,  1682,  1701,  1720,  1727,  1717,  1694,  1668,  1645,  1623,  1586,
      1510,  1369,  1139,  802,   350,   -208,  -840,  -1501, -2141, -2713, -3182, -3518, -3703, -3730, -3606,
      -3358, -3019, -2627, -2217, -1818, -1449, -1119, -825,  -558,  -312,  -95,   67,    145,   122,   1,
      -187,  -399,  -593,  -740,  -828,  -857,  -832,  -755,  -627,  -455,  -259,  -75,   66,    145,   173,
      187,   224,   311,   448,   619,   807,   1001,  1194,  1377,  1535,  1652,  1719};
  for (int j = 0; j < 72; ++j) EXPECT_EQ(geo::GetDeclinationGridValue(18, j), equator[j]) << j;
  EXPECT_EQ(geo::GetDeclinationGridValue(28, 36), -274);
  EXPECT_EQ(geo::GetDeclinationGridValue(26, 21), -2238);
  EXPECT_EQ(geo::GetDeclinationGridValue(26, 15), 1659);
  EXPECT_EQ(geo::GetDeclinationGridValue(25, 63), -1314);
  EXPECT_EQ(geo::GetDeclinationGridValue(11, 66), 2300);
  EXPECT_EQ(geo::GetDeclinationGridValue(0, 0), 27448);
  EXPECT_EQ(geo::GetDeclinationGridValue(0, 2), 25627);
  EXPECT_EQ(geo::GetDeclinationGridValue(36, 3), -32576);
  // Rows end at 36, the north pole.
  EXPECT_THROW(geo::GetDeclinationGridValue(37, 0), glo::OutOfRange_t);
}

TEST(Declination, Interpolation) {
  // Halfway between columns 36 and 37: (-1119 - 825) / 2 = -972.
  EXPECT_NEAR(Units(geo::GetMagneticVariation(At(0, 2.5))), -972, 1e-4);
  EXPECT_NEAR(geo::GetMagneticVariation(At(0, 0)), -6.15, 0.01);
  // Between the columns of 175 and -180 degrees.
  EXPECT_NEAR(Units(geo::GetMagneticVariation(At(0, 177.5))), (1719 + 1740) / 2.0, 1e-6);
  // At the north pole only its row counts.
  EXPECT_NEAR(Units(geo::GetMagneticVariation(At(90, -180))), 30228, 1e-6);
}

TEST(Declination, InterpolationTakesTheShortWayRoundTheWrap) {
  // 32050 and -32576 are 910 units apart across +-180 degrees; as plain
  // numbers their mean would point the other way.
  EXPECT_NEAR(Units(geo::GetMagneticVariation(At(90, -167.5))), 32505, 1e-4);
  // Past the wrap the result comes back into [-180, 180).
  const double beyond = geo::GetMagneticVariation(At(90, -166));
  EXPECT_GE(beyond, -180.0);
  EXPECT_LT(beyond, -170.0);
  // Between the pole row and its neighbour too: every value near the poles
  // lies within the two rows' values.
  for (int j = 0; j < 72; ++j) {
    const double lon = -180 + 5 * j;
    const double a = geo::GetMagneticVariation(At(85, lon));
    const double b = geo::GetMagneticVariation(At(90, lon));
    const double mid = geo::GetMagneticVariation(At(87.5, lon));
    // std::remainder gives the difference the short way round, so a pair on either side of the
    // wrap does not look almost 360 degrees apart. The 1e-9 leaves room for rounding.
    const double span = std::fabs(std::remainder(a - b, 360.0));
    EXPECT_LE(std::fabs(std::remainder(mid - a, 360.0)), span + 1e-9) << lon;
  }
}

}  // namespace
