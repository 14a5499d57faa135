/*
 * Checks the registered national grids in three ways: by text, by raw projection and by their
 * limits. The text tests go through Parse and Format, which take a datum, and compare strings or
 * message numbers. The projection tests cast a grid to Zoneless_t and call Project and Unproject
 * with radians and an ellipsoid, so no datum shift takes part. The Dutch grid gets the closest
 * look: its results must equal the term tables below exactly, so the order of floating-point
 * operations in the expected values matters. The tests share no mutable state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "GEO_GridTestSupport.h"
#include "geo/GEO_Grid.h"
#include "geo/GEO_Zoneless.h"
#include "geo/impl/GEO_SkewGrids.h"
#include "glo/GLO_Exception.h"

namespace {

using geotest::At;
using geotest::ParseFailure;

// The reference is to the grid the registry points to, and at() makes an id without an entry fail
// instead of adding an empty one.
const geo::Grid_t& NationalGrid(geo::Grids_t id) { return *geo::GetGridRegistry().at(id); }

// Takes a plain int so that ids without a name here, such as 52, can be passed. The found flag is
// dropped, so callers must pass an id that exists.
geo::Datum_t BuiltIn(int id) {
  bool found = false;
  return geo::GetBuiltInDatum(static_cast<geo::Datums_t>(id), found);
}

// Text read and written back in the same datum.
std::wstring RoundTrip(geo::Grids_t id, const std::wstring& text, const geo::Datum_t& datum) {
  // With one datum for both directions the result depends on the grid's own reading, projection
  // and rounding. A text that comes back different was put into the grid's standard form on the
  // way.
  const geo::Grid_t& grid = NationalGrid(id);
  return grid.Format(grid.Parse(geo::PositionText_t(text), datum), datum).text;
}

TEST(NationalGrids, TextsReadAndWrittenBack) {
  EXPECT_EQ(RoundTrip(geo::kGridBritishNational, L"TG 51409 13177", BuiltIn(geo::kDatumOsgb)), L"TG 51409 13177");
  // Short figures are padded to five digits in each direction, so 0 0 comes back as 00000 00000.
  EXPECT_EQ(RoundTrip(geo::kGridBritishNational, L"SV 0 0", BuiltIn(geo::kDatumOsgb)), L"SV 00000 00000");
  EXPECT_EQ(RoundTrip(geo::kGridIrishNational, L"IO 15904 34671", BuiltIn(52)), L"IO 15904 34671");
  EXPECT_EQ(RoundTrip(geo::kGridIrishNational, L"IV 0 0", BuiltIn(52)), L"IV 00000 00000");
  EXPECT_EQ(RoundTrip(geo::kGridGaussKrueger, L"3 500000 5400000", BuiltIn(geo::kDatumPotsdam)),
            L"3 500000 5400000");
  EXPECT_EQ(RoundTrip(geo::kGridSouthAfrican, L"19 Y0012345 X3712345", geotest::Wgs84()), L"19 Y0012345 X3712345");
  // A lower-case axis letter is accepted on reading and written back as a capital, with the figure
  // padded to seven places.
  EXPECT_EQ(RoundTrip(geo::kGridSouthAfrican, L"19 y12345 x3712345", geotest::Wgs84()), L"19 Y0012345 X3712345");
  // The minus sign takes one of the seven places: 12345 becomes 0012345, but -12345 becomes
  // -012345.
  EXPECT_EQ(RoundTrip(geo::kGridSouthAfrican, L"19 Y-12345 X3712345", geotest::Wgs84()), L"19 Y-012345 X3712345");
  // This text has the northing first: 6580822 is metres north and 674032 metres east.
  EXPECT_EQ(RoundTrip(geo::kGridSwedishSweref99, L"6580822 674032", BuiltIn(geo::kDatumEtrs89)), L"6580822 674032");
  // The letters read are not kept. AB is accepted, and the same position is written with WR.
  EXPECT_EQ(RoundTrip(geo::kGridWestMalaysian, L"AB 612345 123456", geotest::Wgs84()), L"WR 612345 123456");
  EXPECT_EQ(RoundTrip(geo::kGridSwiss, L"600000 200000", BuiltIn(geo::kDatumCH1903)), L"600000 200000");
  EXPECT_EQ(RoundTrip(geo::kGridIndiaZone0, L"2153866 2368293", geotest::Wgs84()), L"2153866 2368293");
}

// ParseFailure gives the number of the message a bad text is refused with, so each row fixes which
// check fires, not merely that one does.
TEST(NationalGrids, ParseFailures) {
  struct Case_t {
    geo::Grids_t grid;
    const wchar_t* text;
    unsigned message;
  };
  // Rows near a limit show where it lies. A lettered square is 100000 m wide, so 99999 is its last
  // metre and 100000 is refused, with 5253 for the easting and 5254 for the northing. In "19 Y
  // 12345 X0" the space parts the Y from its figure, which gives 5249, the number for an
  // unreadable easting as in "TG x 0". The Swedish text starts with the northing, so its leading
  // -1 gives 5252, the number a negative second figure gives elsewhere.
  const Case_t cases[] = {
      {geo::kGridBritishNational, L"", 5247},
      {geo::kGridBritishNational, L"TGG 1 1", 5248},
      {geo::kGridBritishNational, L"VV 0 0", 5284},
      {geo::kGridBritishNational, L"tg 1 1", 5284},
      {geo::kGridBritishNational, L"TI 0 0", 5256},
      {geo::kGridBritishNational, L"TG x 0", 5249},
      {geo::kGridBritishNational, L"TG -1 0", 5250},
      {geo::kGridBritishNational, L"TG 1", 5251},
      {geo::kGridBritishNational, L"TG 1 -1", 5252},
      {geo::kGridBritishNational, L"TG 100000 0", 5253},
      {geo::kGridBritishNational, L"TG 0 100000", 5254},
      {geo::kGridIrishNational, L"JV 0 0", 5258},
      {geo::kGridIrishNational, L"II 0 0", 5256},
      {geo::kGridIrishNational, L"IO 100000 0", 5253},
      {geo::kGridIrishNational, L"I 0 0", 5248},
      {geo::kGridGaussKrueger, L"6 500000 0", 5257},
      {geo::kGridGaussKrueger, L"x 500000 0", 5247},
      {geo::kGridGaussKrueger, L"3 -1 0", 5250},
      {geo::kGridGaussKrueger, L"3 500000", 5251},
      {geo::kGridSouthAfrican, L"13 Y0 X0", 5366},
      {geo::kGridSouthAfrican, L"19 Z0 X0", 5369},
      {geo::kGridSouthAfrican, L"19 Y 12345 X0", 5249},
      {geo::kGridSouthAfrican, L"19 Y1000000 X0", 5367},
      {geo::kGridSouthAfrican, L"19 Y0 Q0", 5370},
      {geo::kGridSouthAfrican, L"19 Y0 X-1", 5252},
      {geo::kGridSouthAfrican, L"19 Y0 X10000000", 5368},
      {geo::kGridSouthAfrican, L"19 Y0", 5251},
      {geo::kGridSwedishSweref99, L"-1 500000", 5252},
      {geo::kGridSwedishSweref99, L"6500000 -1", 5250},
      {geo::kGridWestMalaysian, L"A 500000 400000", 5248},
      {geo::kGridWestMalaysian, L"AB 1000000 400000", 5308},
      {geo::kGridWestMalaysian, L"AB 500000 1000000", 5309},
      {geo::kGridSwiss, L"x", 5249},
      {geo::kGridSwiss, L"-1 200000", 5250},
      {geo::kGridSwiss, L"600000", 5251},
      {geo::kGridSwiss, L"600000 -1", 5252},
      {geo::kGridDutch, L"1e12 0", 5250},
  };
  for (const Case_t& c : cases) EXPECT_EQ(ParseFailure(NationalGrid(c.grid), c.text), c.message) << c.text;
  // The numbers above do not show that the wording belongs to them, so two messages are compared
  // as text.
  EXPECT_EQ(geotest::FailureText(NationalGrid(geo::kGridBritishNational), L"VV 0 0"),
            L"The first zone letter must be H, J, N, O, S or T.");
  EXPECT_EQ(geotest::FailureText(NationalGrid(geo::kGridSouthAfrican), L"19 Z0 X0"), L"The easting must begin with a \"Y\".");
}

TEST(NationalGrids, LettersAndLimitsOfTheBritishGrid) {
  const geo::Datum_t osgb = BuiltIn(geo::kDatumOsgb);
  const geo::Grid_t& grid = NationalGrid(geo::kGridBritishNational);
  // The squares of the text also name the 500 km square: 1000000 east is
  // beyond the grid, 999999 east and 1499999 north is in J.
  const geo::Datum_t airy(geo::kDatumWgs84, osgb.GetSemiMajorAxis(), osgb.GetFlattening(), 0, 0, 0);
  // J starts at 500000 east and 1000000 north, and E is the last square of its top row, 400000
  // further each way. The text is therefore 999000 east and 1499000 north, just inside the corner.
  // The datum has the Airy ellipsoid with zero shifts, so nothing moves the point. Only the
  // letters are compared.
  EXPECT_EQ(RoundTrip(geo::kGridBritishNational, L"JE 99000 99000", airy).substr(0, 2), L"JE");
  // 1000000 east lies beyond the 500 km squares of the grid.
  const geo::Position_t east = grid.Parse(geo::PositionText_t(L"JE 99990 0"), airy);
  const geo::Position_t beyond = At(east.GetLatitudeDegrees(), east.GetLongitudeDegrees() + 0.001);
  EXPECT_THROW(grid.Format(beyond, airy), glo::OutOfRange_t);
  // Figures are whole metres, not the leading digits of a shortened reference: 5 means 00005, not
  // 50000.
  EXPECT_EQ(RoundTrip(geo::kGridBritishNational, L"TG 5 1", osgb), L"TG 00005 00001");
}

// A position on the line between two zones belongs to the eastern one, and positions outside the
// zones are refused rather than put into the nearest.
TEST(NationalGrids, ZonesFollowTheLongitude) {
  const geo::Grid_t& gk = NationalGrid(geo::kGridGaussKrueger);
  const geo::Grid_t& lo = NationalGrid(geo::kGridSouthAfrican);
  const geo::Datum_t& wgs = geotest::Wgs84();
  // Zones are three degrees wide about multiples of three. Zone 2 is centred on 6 E and ends at
  // 7.5, so 7.49 is still in it and 7.5 opens zone 3.
  EXPECT_EQ(gk.Format(At(50, 7.49), wgs).text.substr(0, 2), L"2 ");
  EXPECT_EQ(gk.Format(At(50, 7.5), wgs).text.substr(0, 2), L"3 ");
  // 16.5 would open zone 6, which Parse refuses as well.
  EXPECT_THROW(gk.Format(At(50, 16.5), wgs), glo::OutOfRange_t);
  EXPECT_THROW(gk.Format(At(50, -1.5), wgs), glo::OutOfRange_t);
  EXPECT_THROW(gk.GetConvergence(At(50, 16.5), wgs), glo::OutOfRange_t);
  // These zones are two degrees wide and named by their odd central meridian: 18 up to but not
  // including 20 is zone 19, and 20 itself is zone 21.
  EXPECT_EQ(lo.Format(At(-30, 18.0), wgs).text.substr(0, 3), L"19 ");
  EXPECT_EQ(lo.Format(At(-30, 19.99), wgs).text.substr(0, 3), L"19 ");
  EXPECT_EQ(lo.Format(At(-30, 20.0), wgs).text.substr(0, 3), L"21 ");
  EXPECT_THROW(lo.Format(At(0.01, 19), wgs), glo::OutOfRange_t);
  // 13.5 would fall in zone 13, the same zone that Parse refuses with 5366.
  EXPECT_THROW(lo.Format(At(-30, 13.5), wgs), glo::OutOfRange_t);
  EXPECT_THROW(NationalGrid(geo::kGridIrishNational).Format(At(60, -8), BuiltIn(52)), glo::OutOfRange_t);
  EXPECT_THROW(NationalGrid(geo::kGridBritishNational).Format(At(40, -2), BuiltIn(geo::kDatumOsgb)), glo::OutOfRange_t);
}

// The projections of the zoneless grids at their origins.
struct Origin_t {
  geo::Grids_t grid;
  // Latitude and longitude are in degrees here; the test turns them into radians for Project.
  double lat;
  double lon;
  geo::Ellipsoid_t ellipsoid;
  // The expected metres are already rounded, since Project gives whole numbers. For India zone 0 a
  // false easting of 2153866.4 becomes 2153866, and a false northing of 2368292.9 becomes 2368293.
  std::uint32_t easting;
  std::uint32_t northing;
};

TEST(NationalGrids, Origins) {
  const geo::Ellipsoid_t wgs{6378137.0, 1 / 298.257223563};
  const geo::Ellipsoid_t bessel{6377397.155, 1 / 299.1528128};
  const geo::Ellipsoid_t intl{6378388.0, 1 / 297.0};
  const Origin_t origins[] = {
      {geo::kGridIndiaZone0, 39.5, 68, wgs, 2153866, 2368293},
      {geo::kGridSwiss, 46.95240556, 7.43958333, bessel, 600000, 200000},
      {geo::kGridDutch, 52.156160556, 5.387638889, bessel, 155000, 463000},
      {geo::kGridNewZealand, -41, 173, intl, 2510000, 6023150},
      {geo::kGridIndonesianEquatorial, 0, 110, wgs, 3900000, 900000},
  };
  for (const Origin_t& o : origins) {
    // The cast is to a reference, so a grid that is not a Zoneless_t throws std::bad_cast and
    // fails the test at once.
    const auto& grid = dynamic_cast<const geo::Zoneless_t&>(NationalGrid(o.grid));
    const geo::RadianPosition_t at(o.lat / 57.29577951308238, o.lon / 57.29577951308238);
    std::uint32_t e = 0;
    std::uint32_t n = 0;
    grid.Project(at, o.ellipsoid, e, n);
    EXPECT_EQ(e, o.easting) << o.grid;
    EXPECT_EQ(n, o.northing) << o.grid;
    geo::RadianPosition_t back;
    // The input is the rounded origin, up to half a metre off in each direction, so the position
    // is compared within a metre and not exactly.
    grid.Unproject(back, o.ellipsoid, o.easting, o.northing);
    // Multiplying radians by the earth's mean radius gives metres. For the longitude this leaves
    // out the cosine of the latitude, which makes the check stricter away from the equator.
    EXPECT_NEAR(back.latitude * 6371000.0, at.latitude * 6371000.0, 1.0) << o.grid;
    EXPECT_NEAR(back.longitude * 6371000.0, at.longitude * 6371000.0, 1.0) << o.grid;
  }
  // The Dutch inverse is exact at the origin.
  geo::RadianPosition_t dutch;
  // At 155000, 463000 both offsets are zero and no inverse term is a constant, so every term
  // vanishes and the origin comes back unchanged. That is why EXPECT_EQ can be used.
  dynamic_cast<const geo::Zoneless_t&>(NationalGrid(geo::kGridDutch)).Unproject(dutch, bessel, 155000, 463000);
  EXPECT_EQ(dutch.latitude, 52.156160556 / 57.29577951308238);
  EXPECT_EQ(dutch.longitude, 5.387638889 / 57.29577951308238);
  // The New Zealand inverse does not wrap its longitude.
  geo::RadianPosition_t nz;
  // 4510000 is 2000 km east of the false easting at 173 E. At this latitude 180 degrees is less
  // than 600 km away, so the result must pass it.
  dynamic_cast<const geo::Zoneless_t&>(NationalGrid(geo::kGridNewZealand)).Unproject(nz, intl, 4510000, 6023150);
  EXPECT_GT(nz.longitude * 57.29577951308238, 180.0);
}

// The Dutch grid's approximation as Schreutelkamp and Strang van Hees
// publish it (Benaderingsformules voor de transformatie tussen RD- en
// WGS84-kaartcoordinaten): each term c dphi^p dlambda^q with its powers
// from std::pow, summed in the published order. The grid gives these very
// numbers, to the last bit of the inverse and the metre of the forward.
struct RdTerm_t {
  // In the forward tables p belongs to the latitude and q to the longitude. In the inverse tables
  // p belongs to the easting and q to the northing.
  int p, q;
  double c;
};

// Floating-point addition is not associative, so sorting or regrouping the terms, or replacing pow
// by products, can change the last bits that the exact comparisons rely on.
template <std::size_t N>
double RdSum(const RdTerm_t (&terms)[N], double a, double b) {
  double sum = 0.0;
  for (const RdTerm_t& t : terms) sum += t.c * std::pow(a, t.p) * std::pow(b, t.q);
  return sum;
}

// The published easting and northing terms.
constexpr RdTerm_t kRdX[] = {{0, 1, 190066.98903}, {1, 1, -11830.85831}, {2, 1, -114.19754}, {0, 3, -32.3836},
                           {3, 1, -2.34078},      {1, 3, -0.60639},     {2, 3, 0.15774},    {4, 1, -0.04158},
                           {0, 5, -0.00661}};
// Every q here is even and every q in the easting table is odd, so points equally far east and
// west of the origin meridian have equal northings and opposite easting offsets. The first term
// gives the scale: one degree of latitude is 0.36 units, or about 111247 m.
constexpr RdTerm_t kRdY[] = {{1, 0, 309020.3181}, {0, 2, 3638.36193}, {1, 2, -157.95222}, {2, 0, 72.97141},
                           {3, 0, 59.79734},    {2, 2, -6.43481},   {0, 4, 0.09351},    {3, 2, -0.07379},
                           {1, 4, -0.05419},    {4, 0, -0.03444}};

TEST(NationalGrids, TheDutchGridIsThePublishedApproximationBitForBit) {
  // These sums are in seconds of arc, hence the division by 3600 before they are added to the
  // origin in degrees.
  constexpr RdTerm_t kPhi[] = {{0, 1, 3236.0331637}, {2, 0, -32.5915821}, {0, 2, -0.2472814}, {2, 1, -0.8501341},
                               {0, 3, -0.0655238},   {2, 2, -0.0171137},  {4, 0, 0.0052771},  {2, 3, -0.0003859},
                               {4, 1, 0.0003314},    {0, 4, 0.0000371},   {4, 2, 0.0000143},  {2, 4, -0.0000090}};
  constexpr RdTerm_t kLambda[] = {{1, 0, 5261.3028966}, {1, 1, 105.9780241}, {1, 2, 2.4576469},  {3, 0, -0.8192156},
                                  {3, 1, -0.0560092},   {1, 3, 0.0560089},   {3, 2, -0.0025614}, {1, 4, 0.0012770},
                                  {5, 0, 0.0002574},    {3, 3, -0.0000973},  {5, 1, 0.0000293},  {1, 5, 0.0000291}};
  constexpr double kPhi0 = 52.156160556, kLambda0 = 5.387638889, kX0 = 155000.0, kY0 = 463000.0;
  const geo::Ellipsoid_t bessel{6377397.155, 1 / 299.1528128};
  const auto& grid = dynamic_cast<const geo::Zoneless_t&>(NationalGrid(geo::kGridDutch));
  for (double lat = 50.8; lat <= 53.6; lat += 0.137)
    for (double lon = 3.3; lon <= 7.3; lon += 0.0913) {
      const geo::RadianPosition_t at(lat / geo::kDegreesPerRadian, lon / geo::kDegreesPerRadian);
      // The offset is taken from the radians converted back to degrees, not from lat itself. That
      // round trip can change the last bit, and the expected value must start from the same number
      // the grid receives.
      const double a = 0.36 * (at.latitude * geo::kDegreesPerRadian - kPhi0);
      const double b = 0.36 * (at.longitude * geo::kDegreesPerRadian - kLambda0);
      std::uint32_t e = 0, n = 0;
      grid.Project(at, bessel, e, n);
      // Adding a half and truncating rounds halves upward for these positive sums: 155000.5
      // becomes 155001.
      EXPECT_EQ(e, static_cast<std::uint32_t>(std::trunc(kX0 + RdSum(kRdX, a, b) + 0.5))) << lat << " " << lon;
      EXPECT_EQ(n, static_cast<std::uint32_t>(std::trunc(kY0 + RdSum(kRdY, a, b) + 0.5))) << lat << " " << lon;
      // The inverse from unrounded-looking metres, to the last bit.
      const double x = kX0 + (lon - 5.0) * 68123.25, y = kY0 + (lat - 52.0) * 111234.5;
      // The inverse works in units of 100 km. At lon 3.3, x is 39190.475 and u is -1.15809525.
      const double u = (x - kX0) / 100000.0, v = (y - kY0) / 100000.0;
      geo::RadianPosition_t back;
      grid.Unproject(back, bessel, x, y);
      // The sum is divided by 3600, added to the origin and only then turned into radians. Another
      // order could differ in the last bit and fail the exact comparison.
      EXPECT_EQ(back.latitude, (kPhi0 + RdSum(kPhi, u, v) / 3600.0) / geo::kDegreesPerRadian) << x << " " << y;
      EXPECT_EQ(back.longitude, (kLambda0 + RdSum(kLambda, u, v) / 3600.0) / geo::kDegreesPerRadian) << x << " " << y;
    }
  // Where the published northing crosses a half metre, the latitudes on
  // either side of the crossing (neighbouring doubles) round as it says.
  const auto northing = [&](double latitude, double longitude) {
    // Gives the unrounded northing for a position in radians, so the search below can see on which
    // side of a half metre it lies.
    return kY0 + RdSum(kRdY, 0.36 * (latitude * geo::kDegreesPerRadian - kPhi0),
                       0.36 * (longitude * geo::kDegreesPerRadian - kLambda0));
  };
  for (double lon = 3.5; lon <= 7.0; lon += 0.35) {
    const double longitude = lon / geo::kDegreesPerRadian;
    // The half metre sought is less than a metre from the northing at 52 degrees, while the
    // bracket reaches about 1.1 km to each side, so the crossing lies inside it.
    const double half = std::floor(northing(52.0 / geo::kDegreesPerRadian, longitude)) + 0.5;
    double below = 51.99 / geo::kDegreesPerRadian, above = 52.01 / geo::kDegreesPerRadian;
    // Bisection keeps the northing under the half metre at below and at or over it at above, until
    // no double is left between them.
    while (std::nextafter(below, above) < above) {
      const double middle = below + (above - below) / 2.0;
      // When the midpoint rounds onto an end of the bracket, the bracket can no longer shrink and
      // the loop would not finish.
      if (middle <= below || middle >= above) break;
      (northing(middle, longitude) < half ? below : above) = middle;
    }
    for (const double latitude : {below, above}) {
      std::uint32_t e = 0, n = 0;
      grid.Project(geo::RadianPosition_t(latitude, longitude), bessel, e, n);
      EXPECT_EQ(n, static_cast<std::uint32_t>(std::trunc(northing(latitude, longitude) + 0.5))) << lon;
    }
  }
}

// Where the published easting or northing crosses a half metre, a few
// neighbouring doubles on either side of the crossing round as it says,
// over the whole country: the quick evaluation of the polynomials, whose
// sums come out a few bits apart from the published ones, must give way to
// them there.
TEST(NationalGrids, TheDutchGridRoundsAsThePublishedSumsAtHalfMetreCrossings) {
  constexpr double kPhi0 = 52.156160556, kLambda0 = 5.387638889;
  const geo::Ellipsoid_t bessel{6377397.155, 1 / 299.1528128};
  const auto& grid = dynamic_cast<const geo::Zoneless_t&>(NationalGrid(geo::kGridDutch));
  // Returns the sum before rounding. Latitude always comes first, whichever coordinate is being
  // varied.
  const auto published = [&](bool easting, double latitude, double longitude) {
    const double a = 0.36 * (latitude * geo::kDegreesPerRadian - kPhi0);
    const double b = 0.36 * (longitude * geo::kDegreesPerRadian - kLambda0);
    return easting ? 155000.0 + RdSum(kRdX, a, b) : 463000.0 + RdSum(kRdY, a, b);
  };
  int checked = 0, wrong = 0;
  for (const bool easting : {true, false})
    for (double lat = 50.9; lat <= 53.5; lat += 0.173)
      for (double lon = 3.4; lon <= 7.2; lon += 0.131) {
        // The crossing along the coordinate that moves the value: longitude
        // for the easting, latitude for the northing.
        const double fixed = (easting ? lat : lon) / geo::kDegreesPerRadian;
        // 0.0002 radians is roughly 1270 m northward and about 800 m eastward at these latitudes,
        // far more than the one metre between half-metre crossings.
        double low = (easting ? lon : lat) / geo::kDegreesPerRadian, high = low + 0.0002;
        const auto value = [&](double moving) {
          return easting ? published(true, fixed, moving) : published(false, moving, fixed);
        };
        // Within the grid's range of metres only (the easting is negative
        // far to the west).
        const double latitude = easting ? fixed : low, longitude = easting ? low : fixed;
        // Written as a negated condition so that a NaN is skipped too. A negative sum has no value
        // in the unsigned results.
        if (!(published(true, latitude, longitude) >= 1.0 && published(false, latitude, longitude) >= 1.0)) continue;
        const double half = std::floor(value(low)) + 0.5;
        if (!(value(high) > half)) continue;
        // Some 45 halvings bring 0.0002 radians down to neighbouring doubles, so the limit of 200
        // only guards against an endless loop.
        for (int step = 0; step < 200 && std::nextafter(low, high) < high; ++step) {
          const double middle = low + (high - low) / 2.0;
          if (middle <= low || middle >= high) break;
          (value(middle) < half ? low : high) = middle;
        }
        double moving = low;
        // Starts four doubles below low; the nine steps that follow then end four above it, with k
        // = 4 testing low itself. The radians are positive, so stepping toward zero is stepping
        // down.
        for (int k = 0; k < 4; ++k) moving = std::nextafter(moving, 0.0);
        for (int k = 0; k < 9; ++k, moving = std::nextafter(moving, 10.0)) {
          const geo::RadianPosition_t at = easting ? geo::RadianPosition_t(fixed, moving)
                                                   : geo::RadianPosition_t(moving, fixed);
          std::uint32_t e = 0, n = 0;
          grid.Project(at, bessel, e, n);
          const std::uint32_t want = static_cast<std::uint32_t>(std::trunc(value(moving) + 0.5));
          ++checked;
          // Only the coordinate whose crossing was searched for is compared; the other one is not
          // near a half metre by design of the search.
          if ((easting ? e : n) != want) ++wrong;
        }
      }
  // The continue statements could skip every point and leave wrong at zero. Each point kept adds
  // nine checks, so passing takes at least 334 of them.
  EXPECT_GT(checked, 3000);
  EXPECT_EQ(wrong, 0) << "of " << checked;
  // Positions (in degrees, as doubles) where the easting of the quick sums
  // lies on the other side of the half metre from the published one: found
  // by a sweep of the quick sums' whole area at about one in 300,000
  // neighbours of a crossing, far east of the origin.
  const double kApart[][2] = {{51.101400000000226, 9.7307001490192349},
                              {52.891800000000316, 9.7307013885882547},
                              {47.910999999999916, 10.270700002086837},
                              {49.606399999999795, 9.484704265928622}};
  // These points lie more than four degrees east of the origin, beyond the 7.2 degrees where the
  // loops above stop. Both coordinates are compared here.
  for (const auto& p : kApart) {
    const geo::RadianPosition_t at(p[0] / geo::kDegreesPerRadian, p[1] / geo::kDegreesPerRadian);
    std::uint32_t e = 0, n = 0;
    grid.Project(at, bessel, e, n);
    EXPECT_EQ(e, static_cast<std::uint32_t>(std::trunc(published(true, at.latitude, at.longitude) + 0.5))) << p[0];
    EXPECT_EQ(n, static_cast<std::uint32_t>(std::trunc(published(false, at.latitude, at.longitude) + 0.5))) << p[0];
  }
}

TEST(NationalGrids, LimitsOfTheUnroundedCoordinates) {
  const geo::Ellipsoid_t wgs{6378137.0, 1 / 298.257223563};
  const auto& iceland = dynamic_cast<const geo::Zoneless_t&>(NationalGrid(geo::kGridIcelandic));
  const auto& india = dynamic_cast<const geo::Zoneless_t&>(NationalGrid(geo::kGridIndiaZone0));
  // Goes from metres to a position and back, so that a test can name the unrounded coordinate
  // Project will meet, including negative ones and fractions.
  const auto project = [&](const geo::Zoneless_t& g, double e, double n, std::uint32_t& pe, std::uint32_t& pn) {
    geo::RadianPosition_t at;
    g.Unproject(at, wgs, e, n);
    g.Project(at, wgs, pe, pn);
  };
  // Starting from 1 shows that a later 0 was written by Project and was not there before.
  std::uint32_t e = 1;
  std::uint32_t n = 1;
  // -0.3 plus a half is 0.2, which truncates to 0, so this easting is still accepted.
  project(iceland, -0.3, 500000, e, n);
  EXPECT_EQ(e, 0u);
  EXPECT_EQ(n, 500000u);
  EXPECT_THROW(project(iceland, -0.5, 500000, e, n), glo::OutOfRange_t);
  // 999999.5 would round to 1000000, a seventh digit, so the limit applies to the value before
  // rounding.
  EXPECT_THROW(project(iceland, 999999.5, 500000, e, n), glo::OutOfRange_t);
  project(iceland, 500000, -0.3, e, n);
  EXPECT_EQ(n, 0u);
  // One standard parallel: -0.3 fails although it would round to 0.
  EXPECT_THROW(project(india, 2153866, -0.3, e, n), glo::OutOfRange_t);
  // 0.3 also rounds to 0 but is accepted: this grid refuses the negative sign, not the result.
  project(india, 2153866, 0.3, e, n);
  EXPECT_EQ(n, 0u);
}

// Converting a NaN or an out-of-range double to an unsigned integer is undefined in C++, so the
// refusal has to come before the conversion.
TEST(NationalGrids, NonFiniteResultsAreRefusedNotCast) {
  const geo::Ellipsoid_t wgs{6378137.0, 1 / 298.257223563};
  const double nan = std::nan("");
  for (const auto& [id, grid] : geo::GetGridRegistry()) {
    const auto* zoneless = dynamic_cast<const geo::Zoneless_t*>(grid);
    // Grids that write a zone or square letters through another class have no such Project to call
    // and are passed over.
    if (zoneless == nullptr) continue;
    // The 7s are markers: a refused call must leave both outputs as they were.
    std::uint32_t e = 7;
    std::uint32_t n = 7;
    EXPECT_THROW(zoneless->Project(geo::RadianPosition_t(nan, 0.1), wgs, e, n), glo::OutOfRange_t) << id;
    EXPECT_THROW(zoneless->Project(geo::RadianPosition_t(0.1, nan), wgs, e, n), glo::OutOfRange_t) << id;
    EXPECT_EQ(e, 7u);
    EXPECT_EQ(n, 7u);
  }
  // Far outside the Dutch polynomials' area the numbers are absurd: refused.
  EXPECT_THROW(NationalGrid(geo::kGridDutch).Format(At(-60, 120), geotest::Wgs84()), glo::OutOfRange_t);
  // 4294967296 is 2^32, one more than a 32-bit unsigned integer can hold.
  EXPECT_THROW(geo::Zoneless_t::RoundCoordinate(4294967296.0, __FILE__, __LINE__), glo::OutOfRange_t);
  // 4294967294.6 plus a half truncates to 4294967295, the largest value that fits.
  EXPECT_EQ(geo::Zoneless_t::RoundCoordinate(4294967294.6, __FILE__, __LINE__), 4294967295u);
}

TEST(NationalGrids, ConvergenceAndUnsupportedOperations) {
  const geo::Datum_t& wgs = geotest::Wgs84();
  // On a Mercator projection the meridians are parallel to grid north, so the convergence is
  // exactly zero everywhere and needs no tolerance.
  EXPECT_EQ(NationalGrid(geo::kGridIndonesianEquatorial).GetConvergence(At(3, 120), wgs), 0.0);
  // 68 E is this grid's central meridian. North of the equator the convergence is positive to the
  // east of it and negative to the west, as the next two checks show.
  EXPECT_NEAR(NationalGrid(geo::kGridIndiaZone0).GetConvergence(At(30, 68), wgs), 0.0, 1e-6);
  EXPECT_GT(NationalGrid(geo::kGridIndiaZone0).GetConvergence(At(30, 70), wgs), 0.0);
  EXPECT_LT(NationalGrid(geo::kGridIndiaZone0).GetConvergence(At(30, 66), wgs), 0.0);
  EXPECT_NEAR(NationalGrid(geo::kGridDutch).GetConvergence(At(52, 5.387638889), wgs), 0.0, 1e-6);
  // The point is about 1.11 degrees east of the origin meridian; times the sine of 52 degrees that
  // is some 0.88 degrees, well over the bound.
  EXPECT_GT(NationalGrid(geo::kGridDutch).GetConvergence(At(52, 6.5), wgs), 0.5);
  EXPECT_NEAR(NationalGrid(geo::kGridBritishNational).GetConvergence(At(52, -2), wgs), 0.0, 1e-6);
  EXPECT_NEAR(NationalGrid(geo::kGridSwiss).GetConvergence(At(46.9, 7.43958333), wgs), 0.0, 1e-6);
  // The skew formula on WGS 84 (worked out apart from this code); PROJ's view is in GEO_NationalProj_test.
  EXPECT_NEAR(NationalGrid(geo::kGridWestMalaysian).GetConvergence(At(4, 102), wgs), -0.122019737, 1e-6);
  for (const auto& [id, grid] : geo::GetGridRegistry()) {
    if (id == 15 || id == 16 || id == 17) continue;
    // Outside the three ids passed over, a grid must raise an assertion when asked for a separate
    // latitude text, not return an empty one.
    EXPECT_THROW(grid->FormatLatitude(At(1, 1), wgs), glo::Assert_t) << id;
  }
}

}  // namespace
