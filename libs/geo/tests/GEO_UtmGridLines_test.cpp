/*
 * Checks the UTM grid lines found for a box: the step picked for a spacing, the labels, the zones
 * they name and the requests that are refused. Spacings are written in metres and turned into
 * semicircles, the unit the grid takes. Easting labels hold zone and metres; northing labels also
 * hold the band letter.
 */
#include <gtest/gtest.h>

#include <set>

#include "geo/GEO_Datum.h"
#include "geo/GEO_Utm.h"
#include "glo/GLO_Exception.h"

namespace {

using geo::UtmGridBase_t;

// The extra half metre keeps the truncation to whole semicircles, about 9 mm each, from falling
// below the metres asked for, so 25 becomes at most 25.5 m.
std::uint32_t SpacingForMetres(double metres) {
  return static_cast<std::uint32_t>((metres + 0.5) / geo::kMetresPerSemicircle);
}

geo::Box_t Box(double north, double south, double east, double west) {
  return geo::Box_t(geo::LatitudeFromDegrees(north), geo::LatitudeFromDegrees(south), geo::LongitudeFromDegrees(east),
                    geo::LongitudeFromDegrees(west));
}

std::set<std::wstring> Labels(const geo::GridLines_t& lines) {
  std::set<std::wstring> labels;
  for (const geo::GridLine_t& l : lines) labels.insert(l.label);
  return labels;
}

TEST(UtmGridLines, RoundSteps) {
  struct Case {
    double metres;
    std::int32_t step;
  } cases[] = {{10, 25},      {25, 25},      {26, 50},        {50, 100},      {99, 100},
               {100, 250},    {250, 250},    {251, 500},      {999, 1000},    {1000, 2500},
               {10000, 25000}, {9999, 10000}, {600000, 1000000}};
  // Spacings of 25 and 250 keep their own step, while 10, 50, 100, 1000 and 10000 go on to the
  // next one. So the tests below ask for 9999 to get lines every 10000 m.
  for (const Case& c : cases) {
    EXPECT_EQ(UtmGridBase_t::GridLineStepMetres(SpacingForMetres(c.metres)), c.step) << c.metres;
  }
}

TEST(UtmGridLines, LinesOfOneZoneAndBand) {
  const geo::GridLines_t lines =
      geo::GetUtmGrid().GetGridLines(Box(49.0, 48.7, 2.6, 2.2), SpacingForMetres(9999), geo::GetWgs84Datum());
  const std::set<std::wstring> labels = Labels(lines);
  for (const wchar_t* expected : {L"31 450000", L"31 460000", L"31 470000", L"31 U 5400000",
                                  L"31 U 5410000", L"31 U 5420000"}) {
    EXPECT_EQ(labels.count(expected), 1u) << expected;
  }
  // A line has at most 31 points and may overrun the box by two thirtieths of its width: 0.4 * 2 /
  // 30 is about 0.027 degrees each side.
  for (const geo::GridLine_t& l : lines) {
    EXPECT_GE(l.line.Size(), 2u) << l.label;
    EXPECT_LE(l.line.Size(), 31u) << l.label;
    for (const geo::Position_t& p : l.line.GetPoints()) {
      EXPECT_GT(p.GetLongitudeDegrees(), 2.2 - 0.4 * 2.0 / 30.0 - 1e-6) << l.label;
      EXPECT_LT(p.GetLongitudeDegrees(), 2.6 + 0.4 * 2.0 / 30.0 + 1e-6) << l.label;
    }
  }
}

TEST(UtmGridLines, BoxesAcrossTheEquatorAndTheAntimeridian) {
  const geo::GridLines_t equator =
      geo::GetUtmGrid().GetGridLines(Box(0.2, -0.2, 3.2, 2.8), SpacingForMetres(9999), geo::GetWgs84Datum());
  const std::set<std::wstring> labels = Labels(equator);
  EXPECT_EQ(labels.count(L"31 N 10000"), 1u);
  EXPECT_EQ(labels.count(L"31 M 9990000"), 1u);

  const geo::GridLines_t antimeridian =
      geo::GetUtmGrid().GetGridLines(Box(10.2, 10.0, -179.8, 179.8), SpacingForMetres(9999), geo::GetWgs84Datum());
  // The east edge is numerically below the west edge, so this box spans 0.4 degrees across the
  // antimeridian.
  std::set<std::wstring> zones;
  for (const geo::GridLine_t& l : antimeridian) zones.insert(l.label.substr(0, l.label.find(L' ')));
  EXPECT_EQ(zones, (std::set<std::wstring>{L"1", L"60"}));
}

TEST(UtmGridLines, WidenedZonesOfBandsVAndX) {
  // East of 3 degrees in band V is zone 32, though its longitudes lie in
  // zone 31's six degrees.
  const geo::GridLines_t v =
      geo::GetUtmGrid().GetGridLines(Box(58.6, 58.4, 4.6, 4.2), SpacingForMetres(9999), geo::GetWgs84Datum());
  ASSERT_FALSE(v.empty());
  for (const geo::GridLine_t& l : v) EXPECT_EQ(l.label.substr(0, 3), L"32 ") << l.label;
  const geo::GridLines_t x =
      geo::GetUtmGrid().GetGridLines(Box(78.3, 78.1, 8.0, 7.0), SpacingForMetres(9999), geo::GetWgs84Datum());
  // Zone 31 reaches 9 degrees east in band X, so 7 to 8 degrees is not zone 32 here.
  ASSERT_FALSE(x.empty());
  for (const geo::GridLine_t& l : x) EXPECT_EQ(l.label.substr(0, 3), L"31 ") << l.label;
}

TEST(UtmGridLines, RequestsThatCannotEndAreRefused) {
  EXPECT_THROW(geo::GetUtmGrid().GetGridLines(Box(49.0, 48.7, 2.6, 2.2), 0, geo::GetWgs84Datum()),
               glo::OutOfRange_t);
  const geo::Box_t world = geo::Box_t::AllLongitudes(geo::kMaxLatitude, geo::kMinLatitude);
  EXPECT_THROW(geo::GetUtmGrid().GetGridLines(world, 1, geo::GetWgs84Datum()), glo::OutOfRange_t);
  // Steps beyond a cell's width give nothing.
  EXPECT_TRUE(geo::GetUtmGrid().GetGridLines(world, SpacingForMetres(900000), geo::GetWgs84Datum()).empty());
  EXPECT_TRUE(geo::GetUtmGrid().GetGridLines(geo::Box_t(), 1000, geo::GetWgs84Datum()).empty());
}

}  // namespace
