/*
 * Checks the three latitude/longitude text styles in both directions, together with the datum
 * shift and the grid lines they offer. Formatting takes a WGS84 position, shifts it to the
 * requested datum and writes hemisphere letters with rounded numbers; parsing goes the opposite
 * way. The styles differ in what they write but not in what they read, so the parsing tests can
 * share one table of texts. A slower stream version in this code serves as the reference for the
 * written digits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "GEO_GridTestSupport.h"
#include "geo/GEO_Datum.h"
#include "geo/GEO_LatLon.h"
#include "glo/GLO_Exception.h"

namespace {

using geo::Position_t;

using geotest::At;
using geotest::Wgs84;

using geotest::ParseFailure;

TEST(LatLon, EachStyleWritesItsForm) {
  struct Case {
    double lat, lon;
    const wchar_t *degrees, *degMins, *dms;
  } cases[] = {
      {45.5, -122.25, L"N45.50000 W122.25000", L"N45 30.000 W122 15.000", L"N45 30 00.0 W122 15 00.0"},
      {-33.8568, 151.2153, L"S33.85680 E151.21530", L"S33 51.408 E151 12.918", L"S33 51 24.5 E151 12 55.1"},
      // 0 takes S and W.
      {0.0, 0.0, L"S0.00000 W0.00000", L"S0 00.000 W0 00.000", L"S0 00 00.0 W0 00 00.0"},
      // Minutes below 10 keep their leading zero.
      {45.0 + 5.5 / 60.0, 7.0 + 1.0 / 60.0 + 2.5 / 3600.0, L"N45.09167 E7.01736", L"N45 05.500 E7 01.042",
       L"N45 05 30.0 E7 01 02.5"},
      // A hair below a whole degree carries into the degrees.
      {44.9999999, -0.0000001, L"N45.00000 W0.00000", L"N45 00.000 W0 00.000", L"N45 00 00.0 W0 00 00.0"},
      // Seconds that would round to 60.0 carry into the minutes.
      {10.0 + 59.0 / 60.0 + 59.97 / 3600.0, 1.0, L"N10.99999", L"N10 59.999 E1 00.000", L"N11 00 00.0 E1 00 00.0"},
  };
  for (const Case& c : cases) {
    const Position_t p = At(c.lat, c.lon);
    const std::wstring degrees = geo::GetLatLonDegreesGrid().Format(p, Wgs84()).text;
    EXPECT_EQ(degrees.substr(0, std::wstring(c.degrees).size()), c.degrees) << c.lat;
    EXPECT_EQ(geo::GetLatLonDegMinsGrid().Format(p, Wgs84()).text, c.degMins) << c.lat;
    EXPECT_EQ(geo::GetLatLonDMSGrid().Format(p, Wgs84()).text, c.dms) << c.lat;
  }
}

// The three styles as a stream with fill '0' wrote them, before exports
// asked for millions of them.
std::wstring StreamStyleText(int style, wchar_t letter, double magnitude) {
  std::wostringstream out;
  out.imbue(std::locale::classic());
  out << letter << std::fixed;
  if (style == 0) {
    out << std::setprecision(5) << magnitude;
  } else if (style == 1) {
    // Half of the last written digit, 0.0005 minutes, is added before the split, and the rest is
    // cut off with floor. Rounding the minutes after the split could write 60.000. So 44.9999999
    // becomes about 45.0000082 and gives 45 00.000.
    const double v = magnitude + (1.0 / 1000.0) / 60.0 / 2.0;
    const double degrees = std::floor(v);
    // The width of 6 covers two digits, the point and three decimals, as in 05.500. setw holds for
    // one output only, which is why the degrees get no padding.
    out << std::setprecision(0) << degrees << L' ' << std::setfill(L'0') << std::setw(6) << std::setprecision(3)
        << std::floor((v - degrees) * 60.0 * 1000.0) / 1000.0;
  } else {
    // The same with half a tenth of a second: 59.97 seconds become 60.02, which carries into the
    // minutes before anything is written.
    const double v = magnitude + (1.0 / 10.0) / 60.0 / 60.0 / 2.0;
    const double degrees = std::floor(v);
    const double m = (v - degrees) * 60.0;
    const double minutes = std::floor(m);
    out << std::setprecision(0) << degrees << L' ' << std::setfill(L'0') << std::setw(2) << minutes << L' '
        << std::setw(4) << std::setprecision(1) << std::floor((m - minutes) * 60.0 * 10.0) / 10.0;
  }
  return out.str();
}

TEST(LatLon, TextsAreThoseOfTheStreamForm) {
  const geo::LatLon_t* styles[] = {&geo::GetLatLonDegreesGrid(), &geo::GetLatLonDegMinsGrid(),
                                   &geo::GetLatLonDMSGrid()};
  // Edge values come first: both zeros, the ends of each range, a tiny angle and angles just below
  // a carry.
  std::vector<double> angles = {0.0, -0.0, 90.0, -90.0, 180.0, -180.0, 1e-12, 59.99999, 0.999999999, 45.25};
  // A fixed seed gives the same angles on each run, so a failure can be repeated. It must not be
  // 0, because these shifts and xors would then yield 0 forever.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 20000; ++i) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    // The remainder runs from 0 to 3600000000, which gives angles from -180 to 180 in steps of
    // 1e-7 degrees.
    angles.push_back((static_cast<double>(state % 3600000001ull) / 10000000.0) - 180.0);
  }
  // The same angle goes through both methods, so latitudes beyond 90 are formatted as well; these
  // calls take plain degrees. Zero is not above 0 and therefore takes S and W, also when it is
  // -0.0.
  for (double angle : angles)
    for (int style = 0; style < 3; ++style) {
      ASSERT_EQ(styles[style]->FormatLatitudeDegrees(angle),
                StreamStyleText(style, angle > 0 ? L'N' : L'S', std::fabs(angle)))
          << angle;
      ASSERT_EQ(styles[style]->FormatLongitudeDegrees(angle),
                StreamStyleText(style, angle > 0 ? L'E' : L'W', std::fabs(angle)))
          << angle;
    }
}

TEST(LatLon, LatitudeAndLongitudeAlone) {
  const Position_t p = At(-12.5, 130.75);
  EXPECT_EQ(geo::GetLatLonDegMinsGrid().FormatLatitude(p, Wgs84()), L"S12 30.000");
  EXPECT_EQ(geo::GetLatLonDegMinsGrid().FormatLongitude(p, Wgs84()), L"E130 45.000");
}

// With letters, either coordinate may come first; without them, latitude does. E180 is read as
// -180, the same meridian as W180.
TEST(LatLon, ReadsEveryNotation) {
  struct Case {
    const wchar_t* text;
    double lat, lon;
  } cases[] = {
      {L"N45 30.000 W122 15.000", 45.5, -122.25},
      {L"W122 15.000 N45 30.000", 45.5, -122.25},
      {L"45 30.000 N 122 15.000 W", 45.5, -122.25},
      {L"N45\u00b0 30.000 W122\u00b0 15.000", 45.5, -122.25},
      {L"N45 30 00.0 W122 15 00.0", 45.5, -122.25},
      {L"N45.5 W122.25", 45.5, -122.25},
      {L"S33.5 E151", -33.5, 151.0},
      {L"45.5 -122.25", 45.5, -122.25},
      {L"-0.5 0.25", -0.5, 0.25},
      {L" \tN45 30.000 W122 15.000 \r\n", 45.5, -122.25},
      {L"N0 E180", 0.0, -180.0},
      {L"N0 W180", 0.0, -180.0},
      {L"S90 W0", -90.0, 0.0},
  };
  // A braced list in a range-for needs a single element type, which the casts provide.
  for (const geo::LatLon_t* grid : {static_cast<const geo::LatLon_t*>(&geo::GetLatLonDegreesGrid()),
                                    static_cast<const geo::LatLon_t*>(&geo::GetLatLonDegMinsGrid()),
                                    static_cast<const geo::LatLon_t*>(&geo::GetLatLonDMSGrid())}) {
    for (const Case& c : cases) {
      const Position_t p = grid->Parse(geo::PositionText_t(c.text), Wgs84());
      EXPECT_NEAR(p.GetLatitudeDegrees(), c.lat, 1e-7) << c.text;
      EXPECT_NEAR(p.GetLongitudeDegrees(), c.lon, 1e-7) << c.text;
    }
  }
}

// Two latitudes count as a missing longitude (5261) and two longitudes as a missing latitude
// (5260). Without letters, anything but two numbers gives 5265. The range limits are exclusive
// failures: 180 is read, 180.5 is not.
TEST(LatLon, EachFailureHasItsOwnMessage) {
  struct Case {
    const wchar_t* text;
    unsigned message;
  } cases[] = {
      {L"", 5265},
      {L"45.5", 5265},
      {L"45.5 -122 3", 5265},
      {L"n 45.5 w 122", 5265},  // lower case: no hemisphere letters
      {L"N45 30.000", 5261},
      {L"N45 N46", 5261},
      {L"W122", 5260},
      {L"E5 W6", 5260},
      {L"N45.5 30 E5", 5262},      // a decimal point ends the components
      {L"N45 30 15 10 E5", 5262},  // four components
      {L"N45 E5 N", 5262},
      {L"N45 E181", 5263},
      {L"N45 W180.5", 5263},
      {L"N91 E5", 5264},
      {L"91 5", 5264},
      {L"N45 30.5' E5", 5266},  // a minute mark
      {L"N4x5 E5", 5266},
      {L"N45 30.5.1 E5", 5266},
      {L"45.5 12-2", 5266},
      {L"N45 60 E5", 5266},  // minutes and seconds stay below 60
      {L"N45 59.9999 E5 60", 5266},
      {L"N45 30 60 E5", 5266},
      {L"N45 30 75.5 E5", 5266},
      {L"45 N", 5285},  // a single letter after the numbers names no hemisphere
  };
  for (const Case& c : cases) {
    // ParseFailure returns 0 for a text that was read, so a wrongly accepted text fails here too.
    EXPECT_EQ(ParseFailure(geo::GetLatLonDegMinsGrid(), c.text), c.message) << c.text;
  }
}

TEST(LatLon, FailuresCarryTheMessageText) {
  try {
    geo::GetLatLonDegMinsGrid().Parse(geo::PositionText_t(L"N45 30.000"), Wgs84());
    // Reached only if Parse returns without throwing.
    FAIL();
  } catch (const glo::InvalidInput_t& e) {
    EXPECT_EQ(e.GetResourceId(), 5261u);
    EXPECT_EQ(e.GetInput(), L"Missing longitude.");
  }
}

TEST(LatLon, OneLetteredCoordinate) {
  // Starts as true so that the W below has to change it.
  bool isLatitude = true;
  std::wstring rest;
  // The sign comes from the letter and applies to the whole sum, so it is kept although the
  // degrees are 0. Reading stops at the next letter, and the remaining text is handed back for the
  // second coordinate.
  EXPECT_DOUBLE_EQ(geo::LatLon_t::ReadLetteredCoordinate(L"W0 30 E5", isLatitude, rest), -0.5);
  EXPECT_FALSE(isLatitude);
  EXPECT_EQ(rest, L"E5");
  EXPECT_DOUBLE_EQ(geo::LatLon_t::ReadLetteredCoordinate(L"S12", isLatitude, rest), -12.0);
  EXPECT_TRUE(isLatitude);
  // The E5 left by the first call must be cleared, not kept.
  EXPECT_EQ(rest, L"");
  // A text that does not begin with a hemisphere letter is refused, whether blank or numeric.
  for (const wchar_t* text : {L"", L"   ", L"12 30"}) {
    try {
      geo::LatLon_t::ReadLetteredCoordinate(text, isLatitude, rest);
      ADD_FAILURE() << text;
    } catch (const glo::InvalidInput_t& e) {
      EXPECT_EQ(e.GetResourceId(), 5285u) << text;
    }
  }
}

TEST(LatLon, EveryStyleReadsWhatEveryStyleWrites) {
  const geo::LatLon_t* grids[] = {&geo::GetLatLonDegreesGrid(), &geo::GetLatLonDegMinsGrid(),
                                  &geo::GetLatLonDMSGrid()};
  // Half of the last digit each style writes, in degrees: 0.000005 degrees, 0.0005 minutes and
  // 0.05 seconds.
  const double lastDigit[] = {0.5e-5, 0.5 / 60000.0, 0.05 / 3600.0};
  const Position_t points[] = {At(47.123456, 8.654321), At(-33.9, -70.66), At(89.99, 179.99), At(-0.001, -0.002)};
  for (int writer = 0; writer < 3; ++writer) {
    for (const Position_t& p : points) {
      const geo::PositionText_t text = grids[writer]->Format(p, Wgs84());
      for (const geo::LatLon_t* reader : grids) {
        const Position_t back = reader->Parse(text, Wgs84());
        // The loss happens in writing, so the tolerance goes by the writer and not by the reader.
        EXPECT_NEAR(back.GetLatitudeDegrees(), p.GetLatitudeDegrees(), lastDigit[writer] + 1e-7) << text.text;
        EXPECT_NEAR(back.GetLongitudeDegrees(), p.GetLongitudeDegrees(), lastDigit[writer] + 1e-7) << text.text;
      }
    }
  }
}

TEST(LatLon, DatumShiftsHappenAtTheTextBoundary) {
  const geo::Datum_t& tokyo = geo::GetDatumTable()[geo::kDatumTokyo];
  // The table is indexed by datum number; the rest of the test relies on this entry being the
  // right one.
  ASSERT_EQ(tokyo.GetId(), geo::kDatumTokyo);
  Position_t p = At(35.0, 139.0);
  p.SetAltitude(12.0);
  // The position is WGS84 and the text is in the Tokyo datum, so the digits differ from the WGS84
  // text. The altitude passes through unchanged with this datum.
  const geo::PositionText_t text = geo::GetLatLonDegMinsGrid().Format(p, tokyo);
  EXPECT_NE(text.text, geo::GetLatLonDegMinsGrid().Format(p, Wgs84()).text);
  EXPECT_EQ(text.altitude.Get(), 12.0);
  const Position_t back = geo::GetLatLonDegMinsGrid().Parse(text, tokyo);
  // Text with 0.001 minutes is off by up to 0.0000083 degrees, which takes up most of the
  // tolerance.
  EXPECT_NEAR(back.GetLatitudeDegrees(), 35.0, 1e-5);
  EXPECT_NEAR(back.GetLongitudeDegrees(), 139.0, 1e-5);
  EXPECT_EQ(back.GetAltitude().Get(), 12.0);

  // A datum that shifts heights gives the parsed position the shifted height.
  const geo::Datum_t user(geo::kDatumUser, tokyo.GetSemiMajorAxis(), tokyo.GetFlattening(), tokyo.GetDx(),
                          tokyo.GetDy(), tokyo.GetDz(), true);
  const Position_t shifted = geo::GetLatLonDegreesGrid().Parse(geo::PositionText_t(L"N35 E139", 100.0), user);
  // The expected height comes from the datum's own conversion, which works in radians and changes
  // the position in place.
  geo::RadianPosition_t expected(35.0 / 57.29577951308238, 139.0 / 57.29577951308238, 100.0);
  user.ToWgs84(expected);
  // Shows that the height moved at all; the equality below would otherwise also hold for a shift
  // of nothing.
  EXPECT_NE(shifted.GetAltitude().Get(), 100.0);
  EXPECT_DOUBLE_EQ(shifted.GetAltitude().Get(), expected.height.Get());
  // A text without an altitude stays without one; the shift must not invent a height.
  EXPECT_FALSE(geo::GetLatLonDegreesGrid().Parse(geo::PositionText_t(L"N35 E139"), user).GetAltitude().IsSet());
}

TEST(LatLon, GridLinesAtRoundSteps) {
  // The edges are given in the order north, south, east, west.
  const geo::Box_t box(geo::LatitudeFromDegrees(11.9), geo::LatitudeFromDegrees(10.0),
                       geo::LongitudeFromDegrees(7.4), geo::LongitudeFromDegrees(5.1));
  const auto spacing = static_cast<std::uint32_t>(std::ceil(0.5 * geo::kSemicirclesPerDegree));
  const geo::GridLines_t lines = geo::GetLatLonDegMinsGrid().GetGridLines(box, spacing, Wgs84());
  std::vector<std::wstring> labels;
  for (const geo::GridLine_t& l : lines) {
    labels.push_back(l.label);
    EXPECT_EQ(l.line.Size(), 2u);
  }
  // Meridians come first, from west to east, then parallels from south to north. N10 lies on the
  // south edge and is included, while E5 and N12 are outside the box.
  const std::vector<std::wstring> expected = {L"E5 30.000",  L"E6 00.000",  L"E6 30.000",  L"E7 00.000",
                                              L"N10 00.000", L"N10 30.000", L"N11 00.000", L"N11 30.000"};
  EXPECT_EQ(labels, expected);
  // A meridian runs from the north edge to the south edge.
  EXPECT_NEAR(lines[0].line.GetPoints()[0].GetLatitudeDegrees(), 11.9, 1e-7);
  EXPECT_NEAR(lines[0].line.GetPoints()[1].GetLatitudeDegrees(), 10.0, 1e-7);
  EXPECT_NEAR(lines[0].line.GetPoints()[1].GetLongitudeDegrees(), 5.5, 1e-7);
}

TEST(LatLon, GridLinesAcrossTheAntimeridian) {
  // West is 179 and east is -179, so the box is 2 degrees wide across the antimeridian.
  const geo::Box_t box(geo::LatitudeFromDegrees(0.9), geo::LatitudeFromDegrees(0.2),
                       geo::LongitudeFromDegrees(-179.0), geo::LongitudeFromDegrees(179.0));
  const auto spacing = static_cast<std::uint32_t>(std::ceil(0.5 * geo::kSemicirclesPerDegree));
  std::vector<std::wstring> labels;
  for (const geo::GridLine_t& l : geo::GetLatLonDegreesGrid().GetGridLines(box, spacing, Wgs84())) {
    labels.push_back(l.label);
  }
  // Lines start at the west edge and run on through 180, which is labelled W180. Both edges get a
  // line, and 0.5 is the only half degree between 0.2 and 0.9.
  const std::vector<std::wstring> expected = {L"E179.00000", L"E179.50000", L"W180.00000", L"W179.50000",
                                              L"W179.00000", L"N0.50000"};
  EXPECT_EQ(labels, expected);
}

TEST(LatLon, GridLineRequestsThatCannotEndAreRefused) {
  const geo::Box_t small(geo::LatitudeFromDegrees(1.0), 0, geo::LongitudeFromDegrees(1.0), 0);
  // Spacing 0 would give a step of 0.
  EXPECT_THROW(geo::GetLatLonDMSGrid().GetGridLines(small, 0, Wgs84()), glo::OutOfRange_t);
  // One semicircle over the whole world: billions of lines.
  const geo::Box_t world = geo::Box_t::AllLongitudes(geo::kMaxLatitude, geo::kMinLatitude);
  EXPECT_THROW(geo::GetLatLonDMSGrid().GetGridLines(world, 1, Wgs84()), glo::OutOfRange_t);
  // A default box has no area to draw in and yields no lines instead of an exception.
  EXPECT_TRUE(geo::GetLatLonDMSGrid().GetGridLines(geo::Box_t(), 1000, Wgs84()).empty());
}

}  // namespace
