#include <gtest/gtest.h>

#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <cmath>
#include <random>

#include "GEO_GridTestSupport.h"
#include "geo/GEO_Datum.h"
#include "geo/GEO_Grid.h"
#include "geo/GEO_Mgrs.h"
#include "geo/GEO_Utm.h"
#include "glo/GLO_Exception.h"

namespace {

using geo::Mgrs_t;
using geo::Position_t;

using geotest::At;
using geotest::Metres;
using geotest::Wgs84;

const geo::Datum_t& Datum(int id) {
  for (const geo::Datum_t& d : geo::GetDatumTable()) {
    if (d.GetId() == id) return d;
  }
  throw std::runtime_error("no datum");
}

const geo::Grid_t& MgrsGrid() { return *geo::GetGridRegistry().at(geo::kGridMgrs); }

std::wstring MgrsText(double latitude, double longitude, const geo::Datum_t& datum = Wgs84()) {
  return MgrsGrid().Format(At(latitude, longitude), datum).text;
}

Position_t Read(const std::wstring& text, const geo::Datum_t& datum = Wgs84()) {
  return MgrsGrid().Parse(geo::PositionText_t(text), datum);
}

unsigned MgrsParseFailure(const std::wstring& text) { return geotest::ParseFailure(MgrsGrid(), text); }
std::wstring FailureText(const std::wstring& text) { return geotest::FailureText(MgrsGrid(), text); }

TEST(Mgrs, LettersAgreeWithGeographicLibAwayFromSquareEdges) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> latitude(-79.999, 83.999);
  std::uniform_real_distribution<double> longitude(-180.0, 180.0);
  int compared = 0;
  for (int i = 0; i < 5000; ++i) {
    const Position_t p = At(latitude(random), longitude(random));
    const double lat = p.GetLatitudeDegrees();
    const double lon = p.GetLongitudeDegrees();
    int zone = 0;
    bool northp = false;
    double x = 0.0;
    double y = 0.0;
    GeographicLib::UTMUPS::Forward(lat, lon, zone, northp, x, y);
    const double inSquareX = std::fmod(x, 100000.0);
    const double inSquareY = std::fmod(y, 100000.0);
    if (inSquareX < 2.0 || inSquareX > 99998.0 || inSquareY < 2.0 || inSquareY > 99998.0) continue;
    std::string reference;
    GeographicLib::MGRS::Forward(zone, northp, x, y, lat, 5, reference);
    const std::wstring ours = MgrsGrid().Format(p, Wgs84()).text;
    // GeographicLib writes the zone with two digits; we write it plain.
    const std::size_t letters = reference.find_first_not_of("0123456789");
    ASSERT_EQ(std::to_wstring(zone), ours.substr(0, ours.find_first_not_of(L"0123456789"))) << reference;
    const std::wstring ourLetters = ours.substr(ours.find_first_not_of(L"0123456789"), 3);
    EXPECT_EQ(ourLetters, std::wstring(reference.begin() + letters, reference.begin() + letters + 3))
        << lat << " " << lon;
    ++compared;
  }
  EXPECT_GT(compared, 4900);
}

TEST(Mgrs, WritesTheReferenceWithoutBlanks) {
  EXPECT_EQ(MgrsText(0.0, 3.0), L"31NEA0000000000");
  // Zones below 10 have one digit; the digits keep their leading zeros.
  const std::wstring one = MgrsText(0.5, -177.0);
  EXPECT_EQ(one.substr(0, 5), L"1NEA0");
  EXPECT_EQ(one.size(), 14u);
  EXPECT_EQ(MgrsText(48.8583, 2.2945).substr(0, 5), L"31UDQ");
  // The same text from the national grid.
  EXPECT_EQ(geo::GetGridRegistry().at(geo::kGridUsng)->Format(At(48.8583, 2.2945), Wgs84()).text,
            MgrsText(48.8583, 2.2945));
  EXPECT_EQ(geo::GetGridRegistry().at(geo::kGridUsng)->GetId(), geo::kGridUsng);
  EXPECT_EQ(MgrsGrid().GetId(), geo::kGridMgrs);
}

TEST(Mgrs, OldLetteringShiftsTheRowLetterByTen) {
  EXPECT_EQ(Mgrs_t::RowLetterOffset(Wgs84(), 31), 0);
  EXPECT_EQ(Mgrs_t::RowLetterOffset(Wgs84(), 32), 5);
  EXPECT_EQ(Mgrs_t::RowLetterOffset(Datum(geo::kDatumNad27Conus), 13), 10);
  EXPECT_EQ(Mgrs_t::RowLetterOffset(Datum(geo::kDatumNad27First), 14), 15);
  EXPECT_EQ(Mgrs_t::RowLetterOffset(Datum(0), 35), 10);                   // Clarke 1880
  EXPECT_EQ(Mgrs_t::RowLetterOffset(Datum(geo::kDatumPotsdam), 32), 15);  // Bessel
  EXPECT_EQ(Mgrs_t::RowLetterOffset(Datum(111), 33), 10);                 // Bessel (Namibia)
  EXPECT_EQ(Mgrs_t::RowLetterOffset(Datum(geo::kDatumNad83), 13), 0);

  // Near the middle of a square in both datums: the row letters differ by
  // ten places of the row cycle.
  const geo::Datum_t& nad27 = Datum(geo::kDatumNad27Conus);
  int compared = 0;
  for (double lat = 30.05; lat < 48.0; lat += 0.37) {
    const double lon = -104.99 + lat / 10.0;
    const std::wstring wgs = MgrsText(lat, lon);
    const std::wstring nad = MgrsText(lat, lon, nad27);
    const int wgsNorthing = std::stoi(wgs.substr(wgs.size() - 5));
    const int nadNorthing = std::stoi(nad.substr(nad.size() - 5));
    if (wgsNorthing < 1000 || wgsNorthing > 99000 || nadNorthing < 1000 || nadNorthing > 99000) continue;
    ASSERT_EQ(wgs.substr(0, 4), nad.substr(0, 4));
    const int shift = geo::UtmBase_t::GridLetterIndex(nad[4]) - geo::UtmBase_t::GridLetterIndex(wgs[4]);
    EXPECT_EQ((shift + 20) % 20, 10) << wgs << " " << nad;
    // Each reads back in its own datum.
    EXPECT_LT(Metres(Read(nad, nad27), At(lat, lon)), 2.0) << nad;
    EXPECT_LT(Metres(Read(wgs), At(lat, lon)), 2.0) << wgs;
    ++compared;
  }
  EXPECT_GT(compared, 20);
}

TEST(Mgrs, RowLettersResolveAboveTheBandsLowestNorthing) {
  struct Case {
    const wchar_t* text;
    wchar_t band;
    double northing;
  } cases[] = {
      {L"1CAM", L'C', 1100000.0},  // lowest of C
      {L"1CAL", L'C', 3000000.0},  // one row below the lowest comes round again
      {L"1MAM", L'M', 9100000.0},  // lowest of M
      {L"1NAA", L'N', 0.0},        // lowest of N
      {L"1WAL", L'W', 7000000.0},  // lowest of W: 64 N on a central meridian lies at 7 097 km
      {L"1XAV", L'X', 7900000.0},  // lowest of X: 72 N there lies at 7 988 km
      {L"1XAA", L'X', 8000000.0},
      {L"1XAB", L'X', 8100000.0},
      {L"2NJF", L'N', 0.0},        // even zone: offset 5, F names the first row
  };
  for (const Case& c : cases) {
    const Position_t read = Read(c.text);
    const int zone = c.text[0] - L'0';
    // A in zone 1 and J in zone 2 are both the first column, at 100000.
    const Position_t expected =
        geo::UtmGridBase_t::FromUtm(Wgs84().GetEllipsoid(), c.band, zone, 100000.0, c.northing).ToPosition();
    EXPECT_EQ(read, expected) << c.text;
  }
}

TEST(Mgrs, DigitGroupsNameSmallerSquares) {
  const Position_t corner = Read(L"31NEA");
  EXPECT_EQ(corner, Read(L"31NEA0000000000"));
  EXPECT_EQ(Read(L"31NEA48"), Read(L"31NEA4000080000"));
  EXPECT_EQ(Read(L"31NEA4812"), Read(L"31NEA4800012000"));
  EXPECT_EQ(Read(L"31NEA481234"), Read(L"31NEA4810023400"));
  // Blanks may stand between the parts, but not inside the digits.
  EXPECT_EQ(Read(L" 31 N E A 4812 "), Read(L"31NEA4812"));
  EXPECT_EQ(MgrsParseFailure(L"31NEA00000 00000"), 5275u);
  // Text after the digits is not examined.
  EXPECT_EQ(Read(L"31NEA4812 whatever"), Read(L"31NEA4812"));
}

TEST(Mgrs, LettersAreReadInEitherCase) {
  EXPECT_EQ(Read(L"33uxp0418"), Read(L"33UXP0418"));
  EXPECT_EQ(Read(L"33uXP0418"), Read(L"33UXP0418"));
  // A lower-case band is upper-cased, never taken for a polar zone.
  EXPECT_GT(Read(L"33uxp0418").GetLatitudeDegrees(), 40.0);
  EXPECT_LT(Read(L"33uxp0418").GetLatitudeDegrees(), 56.0);
  EXPECT_EQ(Read(L"zah0000000000"), Read(L"ZAH0000000000"));
}

TEST(Mgrs, PolarReferencesRoundTrip) {
  for (const auto& [lat, lon] : {std::pair{85.0, 20.0}, {89.5, -120.0}, {84.0, 0.0}, {-80.0, 45.0},
                                 {-86.0, -170.0}, {-89.99, 10.0}}) {
    const std::wstring text = MgrsText(lat, lon);
    EXPECT_TRUE(text[0] == L'A' || text[0] == L'B' || text[0] == L'Y' || text[0] == L'Z') << text;
    EXPECT_EQ(text.size(), 13u) << text;
    EXPECT_LT(Metres(Read(text), At(lat, lon)), 1.5) << text;
    // The zone number some write before the polar letters is read and ignored.
    EXPECT_EQ(Read(L"1" + text), Read(text)) << text;
  }
  EXPECT_EQ(MgrsText(90.0, 0.0), L"ZAH0000000000");
  EXPECT_EQ(MgrsText(-90.0, 0.0), L"BAN0000000000");
}

TEST(Mgrs, UtmReferencesRoundTrip) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> latitude(-79.99, 83.99);
  std::uniform_real_distribution<double> longitude(-180.0, 180.0);
  for (int i = 0; i < 500; ++i) {
    // One draw a statement: the order a call's arguments are worked out in
    // differs between compilers, and so would the positions.
    const double lon = longitude(random);
    const Position_t p = At(latitude(random), lon);
    const std::wstring text = MgrsGrid().Format(p, Wgs84()).text;
    EXPECT_LT(Metres(Read(text), p), 1.5) << text;
  }
  // Just inside each band's southern edge, where its rows begin: on a central
  // meridian (lowest in the north) and at a zone's edge (lowest in the south).
  for (double edge = -80.0; edge < 84.0; edge += 8.0) {
    for (double longitude : {-177.0, -179.999, -174.001}) {
      const Position_t p = At(edge + 0.0001, longitude);
      const std::wstring text = MgrsGrid().Format(p, Wgs84()).text;
      EXPECT_LT(Metres(Read(text), p), 1.5) << text;
    }
  }
}

TEST(Mgrs, EachFailureHasItsMessage) {
  struct Case {
    const wchar_t* text;
    unsigned message;
  } cases[] = {
      {L"", 5268},           {L"-", 5268},           {L"NEA00", 5268},       {L"61NEA00", 5269},
      {L"0NEA00", 5269},     {L"31", 5270},          {L"31 1EA", 5271},      {L"31N", 5272},
      {L"31NE", 5272},       {L"31NE1", 5273},       {L"31NEA123", 5275},    {L"31NEA12x4", 5277},
      {L"31NEA+1+1", 5277},
  };
  for (const Case& c : cases) EXPECT_EQ(MgrsParseFailure(c.text), c.message) << c.text;
  // V is band X's lowest row (7 900 km), not one past the pole: a band's
  // twenty row letters never reach beyond it.
  EXPECT_EQ(MgrsParseFailure(L"1XZV9999999999"), 0u);
  EXPECT_EQ(FailureText(L"31NIA00"), L"I is not a valid grid letter.");
  EXPECT_EQ(FailureText(L"ZDA0000"), L"D is not a valid column letter.");
}

TEST(Mgrs, ConvergenceOfUtmOrUps) {
  EXPECT_DOUBLE_EQ(MgrsGrid().GetConvergence(At(48.0, 11.0), Wgs84()),
                   geo::GetUtmGrid().GetConvergence(At(48.0, 11.0), Wgs84()));
  EXPECT_NEAR(MgrsGrid().GetConvergence(At(86.0, 40.0), Wgs84()), 40.0, 1e-6);
  EXPECT_THROW(MgrsGrid().FormatLatitude(At(1, 1), Wgs84()), glo::Assert_t);
}

TEST(Mgrs, GridLinesPerHundredKilometreSquare) {
  const geo::Box_t box(geo::LatitudeFromDegrees(49.0), geo::LatitudeFromDegrees(48.7),
                       geo::LongitudeFromDegrees(2.6), geo::LongitudeFromDegrees(2.2));
  // About 25 km between lines.
  const auto spacing = static_cast<std::uint32_t>(25000.0 / geo::kMetresPerSemicircle);
  const geo::GridLines_t lines = MgrsGrid().GetGridLines(box, spacing, Wgs84());
  ASSERT_FALSE(lines.empty());
  bool sawEasting = false;
  for (const geo::GridLine_t& l : lines) {
    EXPECT_GE(l.line.Size(), 2u);
    EXPECT_EQ(l.label.substr(0, 4), L"31U ") << l.label;
    if (l.label == L"31U DQ 50000") sawEasting = true;
  }
  EXPECT_TRUE(sawEasting);
  EXPECT_THROW(MgrsGrid().GetGridLines(box, 0, Wgs84()), glo::OutOfRange_t);
}

}  // namespace
