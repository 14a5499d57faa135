// The national grids against PROJ: every grid's numbers agree with the
// published definition (an EPSG code, or a projection string where the grid
// has no EPSG twin with the same constants) within a metre both ways, except
// where the grid's own constants differ from the published ones by a constant.

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GEO_GridTestSupport.h"
#include "geo/GEO_Grid.h"
#include "glo/GLO_Exception.h"

namespace {

using geotest::At;

struct Ellipsoid_t {
  double a;
  double rf;
};
constexpr Ellipsoid_t kAiry{6377563.396, 299.3249646};
constexpr Ellipsoid_t kAiryModified{6377340.189, 299.3249646};
constexpr Ellipsoid_t kBessel{6377397.155, 299.1528128};
constexpr Ellipsoid_t kInternational{6378388.0, 297.0};
constexpr Ellipsoid_t kGrs80{6378137.0, 298.257222101};
constexpr Ellipsoid_t kWgs84{6378137.0, 298.257223563};
constexpr Ellipsoid_t kEverestModified{6377304.063, 300.8017};

// A datum on the ellipsoid without any shift: the grid sees the coordinates
// as given, so only the projections are compared.
geo::Datum_t Unshifted(const Ellipsoid_t& e) { return geo::Datum_t(geo::kDatumWgs84, e.a, 1.0 / e.rf, 0, 0, 0); }

// Geographic degrees (longitude, latitude) to easting and northing and back.
class Projection_t {
 public:
  explicit Projection_t(const std::string& definition) : m_ctx(proj_context_create()) {
    if (definition.rfind("EPSG:", 0) == 0) {
      PJ* crs = proj_create(m_ctx, definition.c_str());
      PJ* geographic = proj_crs_get_geodetic_crs(m_ctx, crs);
      PJ* op = proj_create_crs_to_crs_from_pj(m_ctx, geographic, crs, nullptr, nullptr);
      m_pj = proj_normalize_for_visualization(m_ctx, op);
      m_degrees = true;
      proj_destroy(op);
      proj_destroy(geographic);
      proj_destroy(crs);
    } else {
      m_pj = proj_create(m_ctx, definition.c_str());
    }
    if (m_pj == nullptr) throw std::runtime_error("PROJ refused " + definition);
  }
  ~Projection_t() {
    proj_destroy(m_pj);
    proj_context_destroy(m_ctx);
  }
  void Forward(double lat, double lon, double& e, double& n) const {
    const PJ_COORD c = proj_trans(m_pj, PJ_FWD, In(lat, lon));
    e = c.xy.x;
    n = c.xy.y;
  }
  void Inverse(double e, double n, double& lat, double& lon) const {
    const PJ_COORD c = proj_trans(m_pj, PJ_INV, proj_coord(e, n, 0, 0));
    lon = m_degrees ? c.lp.lam : proj_todeg(c.lp.lam);
    lat = m_degrees ? c.lp.phi : proj_todeg(c.lp.phi);
  }

 private:
  PJ_COORD In(double lat, double lon) const {
    return m_degrees ? proj_coord(lon, lat, 0, 0) : proj_coord(proj_torad(lon), proj_torad(lat), 0, 0);
  }
  PJ_CONTEXT* m_ctx;
  PJ* m_pj = nullptr;
  bool m_degrees = false;
};

// Reads the numbers of a text in order, skipping letters glued to them.
std::vector<double> Numbers(const std::wstring& text) {
  std::vector<double> out;
  std::wistringstream in(text);
  std::wstring word;
  while (in >> word) {
    std::size_t at = 0;
    while (at < word.size() && !(iswdigit(word[at]) || word[at] == L'-')) ++at;
    if (at < word.size()) out.push_back(std::stod(word.substr(at)));
  }
  return out;
}

struct Case_t {
  geo::Grids_t grid;
  std::string definition;
  Ellipsoid_t ellipsoid;
  double south, north, west, east;
  // Our easting and northing from our text.
  std::function<void(const std::wstring&, double&, double&)> read;
  // Our text of PROJ's easting and northing (may carry decimals).
  std::function<std::wstring(double, double)> write;
  double eastingOffset = 0.0;   // ours - PROJ, a constant of the grid
  double northingOffset = 0.0;
};

void Plain(const std::wstring& text, double& e, double& n) {
  const auto v = Numbers(text);
  ASSERT_EQ(v.size(), 2u) << text;
  e = v[0];
  n = v[1];
}

std::wstring PlainText(double e, double n) {
  std::wostringstream out;
  out.precision(12);
  out << e << L' ' << n;
  return out.str();
}

void Check(const Case_t& c) {
  SCOPED_TRACE(c.definition);
  const Projection_t proj(c.definition);
  const geo::Datum_t datum = Unshifted(c.ellipsoid);
  const geo::Grid_t& grid = *geo::GetGridRegistry().at(c.grid);
  double sumE = 0.0;
  double sumN = 0.0;
  int count = 0;
  for (int i = 0; i <= 8; ++i) {
    for (int j = 0; j <= 8; ++j) {
      const double lat = c.south + (c.north - c.south) * i / 8.0;
      const double lon = c.west + (c.east - c.west) * j / 8.0;
      const geo::Position_t p = At(lat, lon);
      double pe = 0.0;
      double pn = 0.0;
      proj.Forward(p.GetLatitudeDegrees(), p.GetLongitudeDegrees(), pe, pn);
      double e = 0.0;
      double n = 0.0;
      std::wstring text;
      try {
        text = grid.Format(p, datum).text;
      } catch (const glo::Exception_t&) {
        ADD_FAILURE() << "no text at " << lat << " " << lon;
        continue;
      }
      c.read(text, e, n);
      const double de = e - pe;
      const double dn = n - pn;
      EXPECT_NEAR(de, c.eastingOffset, 1.0) << lat << " " << lon << " " << text;
      EXPECT_NEAR(dn, c.northingOffset, 1.0) << lat << " " << lon << " " << text;
      sumE += de;
      sumN += dn;
      ++count;
      // Back: PROJ's numbers in our notation read to PROJ's position.
      const geo::Position_t back =
          grid.Parse(geo::PositionText_t(c.write(pe + c.eastingOffset, pn + c.northingOffset)), datum);
      EXPECT_LT(geotest::Metres(back, p), 1.0) << lat << " " << lon;
    }
  }
  // The constants themselves, beyond the rounding to whole metres.
  EXPECT_NEAR(sumE / count, c.eastingOffset, 0.15);
  EXPECT_NEAR(sumN / count, c.northingOffset, 0.15);
}

TEST(NationalGridsAgainstProj, ZonelessAndUserGrids) {
  const std::vector<Case_t> cases = {
      {geo::kGridSwedishSweref99, "EPSG:3006", kGrs80, 55.5, 68.5, 11.5, 23.5,
       [](const std::wstring& t, double& e, double& n) { Plain(t, n, e); },
       [](double e, double n) { return PlainText(n, e); }},
      {geo::kGridSwedish, "EPSG:3021", kBessel, 55.5, 68.5, 11.5, 23.5, Plain, PlainText},
      {geo::kGridFinnish, "EPSG:2393", kInternational, 60.0, 70.0, 21.0, 31.0, Plain, PlainText},
      // The grid's false northing at the equator is the published origin's,
      // rounded to the metre: 0.40 m north of it everywhere.
      {geo::kGridQng, "EPSG:28600", kInternational, 24.5, 26.2, 50.7, 51.7, Plain, PlainText, 0.0, 0.40},
      {geo::kGridNewZealandTM, "EPSG:2193", kGrs80, -47.0, -34.5, 166.5, 178.5, Plain, PlainText},
      {geo::kGridIcelandic, "EPSG:3057", kGrs80, 63.3, 66.6, -24.5, -13.5, Plain, PlainText},
      {geo::kGridSwiss, "EPSG:21781", kBessel, 45.8, 47.8, 5.9, 10.5, Plain, PlainText},
      {geo::kGridNewZealand, "EPSG:27200", kInternational, -47.0, -34.5, 166.5, 178.5, Plain, PlainText},
      {geo::kGridDutch, "EPSG:28992", kBessel, 50.8, 53.5, 3.4, 7.2, Plain, PlainText},
      {geo::kGridTaiwan, "+proj=tmerc +lon_0=121 +k=0.9999 +x_0=250000 +ellps=WGS84", kWgs84, 21.8, 25.3, 119.5,
       122.0, Plain, PlainText},
      {geo::kGridRt90, "+proj=tmerc +lon_0=15.80628 +k=1.0000056 +x_0=1500064.2 +y_0=-667.7 +ellps=WGS84", kWgs84,
       55.5, 68.5, 11.5, 23.5, Plain, PlainText},
      {geo::kGridIndonesianEquatorial, "+proj=merc +lon_0=110 +k=0.997 +x_0=3900000 +y_0=900000 +ellps=WGS84",
       kWgs84, -8.0, 5.0, 95.0, 140.0, Plain, PlainText},
      {geo::kGridHungarian,
       "+proj=lcc +lat_0=47.14439372 +lon_0=19.04857178 +lat_1=47.81900336 +lat_2=46.46970425 +x_0=650084.9 "
       "+y_0=200029.8 +ellps=WGS84",
       kWgs84, 45.8, 48.5, 16.2, 22.8, Plain, PlainText},
      {geo::kGridIndonesianIrian,
       "+proj=lcc +lat_1=-8 +lat_0=-8 +lon_0=150 +k_0=0.9997 +x_0=3000000 +y_0=1000000 +ellps=WGS84", kWgs84, -12.0,
       -1.0, 131.0, 155.0, Plain, PlainText},
      {geo::kGridIndonesianSouth,
       "+proj=lcc +lat_1=-8 +lat_0=-8 +lon_0=110 +k_0=0.9997 +x_0=550000 +y_0=400000 +ellps=WGS84", kWgs84, -11.0,
       -4.0, 106.0, 114.0, Plain, PlainText},
  };
  for (const Case_t& c : cases) Check(c);
}

// A conic grid's cone is made from the ellipsoid as well as the grid's
// parallels: the same grid on one ellipsoid, another, then the first again
// (as a user switching datums has it) each match PROJ on that ellipsoid.
TEST(NationalGridsAgainstProj, OneConicGridOnSeveralEllipsoids) {
  const std::string hungarian =
      "+proj=lcc +lat_0=47.14439372 +lon_0=19.04857178 +lat_1=47.81900336 +lat_2=46.46970425 +x_0=650084.9 "
      "+y_0=200029.8 ";
  for (const auto& [ellipsoid, name] : {std::pair{kWgs84, "+ellps=WGS84"}, std::pair{kInternational, "+ellps=intl"},
                                        std::pair{kBessel, "+ellps=bessel"}, std::pair{kWgs84, "+ellps=WGS84"}}) {
    SCOPED_TRACE(name);
    Check({geo::kGridHungarian, hungarian + name, ellipsoid, 45.8, 48.5, 16.2, 22.8, Plain, PlainText});
  }
}

TEST(NationalGridsAgainstProj, WestMalaysian) {
  // On its own ellipsoid (Everest 1830 Modified) the grid is the metric RSO
  // Malaya grid, except that its false easting is 804671.299784 m (40000
  // chains) where the metric definition rounds it to 804670.24: every
  // easting is 1.059784 m larger.
  const auto text = [](double e, double n) { return L"XX " + PlainText(e, n); };
  Check({geo::kGridWestMalaysian,
         "+proj=omerc +lat_0=4 +lonc=102.25 +alpha=323.0257905 +gamma=323.1301023611 +k=0.99984 "
         "+x_0=804670.24 +y_0=0 +no_uoff +a=6377304.063 +rf=300.8017",
         kEverestModified, 1.3, 6.7, 99.7, 104.5, Plain, text, 1.059784, 0.0});
  // On another ellipsoid the grid keeps its natural-origin longitude, which
  // belongs to Everest's: the same skew projection on WGS 84 lies a constant
  // 18.7 m west of it.
  Check({geo::kGridWestMalaysian,
         "+proj=omerc +lat_0=4 +lonc=102.25 +alpha=323.0257905 +gamma=323.1301023611 +k=0.99984 "
         "+x_0=804671.299784 +y_0=0 +no_uoff +ellps=WGS84",
         kWgs84, 1.3, 6.7, 99.7, 104.5, Plain, text, -18.7, 0.0});
}

TEST(NationalGridsAgainstProj, IndiaZones) {
  struct Zone_t {
    geo::Grids_t grid;
    double lat0, lon0, x0, y0, k0;
  };
  const Zone_t zones[] = {
      {geo::kGridIndiaZone0, 39.5, 68, 2153866.4, 2368292.9, 0.998461539},
      {geo::kGridIndiaZoneIA, 32.5, 68, 2743196.4, 914398.8, 0.998786408},
      {geo::kGridIndiaZoneIB, 32.5, 90, 2743196.4, 914398.8, 0.998786408},
      {geo::kGridIndiaZoneIIA, 26, 74, 2743196.4, 914398.8, 0.998786408},
      {geo::kGridIndiaZoneIIB, 26, 90, 2743196.4, 914398.8, 0.998786408},
      {geo::kGridIndiaZoneIIIA, 19, 80, 2743196.4, 914398.8, 0.998786408},
      {geo::kGridIndiaZoneIIIB, 19, 100, 2743196.4, 914398.8, 0.998786408},
      {geo::kGridIndiaZoneIVA, 12, 80, 2743196.4, 914398.8, 0.998786408},
      {geo::kGridIndiaZoneIVB, 12, 104, 2743196.4, 914398.8, 0.998786408},
  };
  for (const Zone_t& z : zones) {
    std::ostringstream def;
    def.precision(12);
    def << "+proj=lcc +lat_1=" << z.lat0 << " +lat_0=" << z.lat0 << " +lon_0=" << z.lon0 << " +k_0=" << z.k0
        << " +x_0=" << z.x0 << " +y_0=" << z.y0 << " +ellps=WGS84";
    Check({z.grid, def.str(), kWgs84, z.lat0 - 4.0, z.lat0 + 4.0, z.lon0 - 5.0, z.lon0 + 5.0, Plain, PlainText});
  }
}

TEST(NationalGridsAgainstProj, TransverseMercatorNotations) {
  // Gauss-Krueger zone 3 (9 E).
  Check({geo::kGridGaussKrueger, "+proj=tmerc +lon_0=9 +k=1 +x_0=500000 +ellps=bessel", kBessel, 47.5, 55.0, 7.6,
         10.4,
         [](const std::wstring& t, double& e, double& n) {
           const auto v = Numbers(t);
           ASSERT_EQ(v.size(), 3u);
           EXPECT_EQ(v[0], 3.0);
           e = v[1];
           n = v[2];
         },
         [](double e, double n) { return L"3 " + PlainText(e, n); }});
  // South African zone 19 (18 to 20 E): Y westward, X southward.
  Check({geo::kGridSouthAfrican, "+proj=tmerc +lon_0=19 +k=1 +ellps=WGS84", kWgs84, -34.5, -22.5, 18.05, 19.95,
         [](const std::wstring& t, double& e, double& n) {
           const auto v = Numbers(t);
           ASSERT_EQ(v.size(), 3u);
           EXPECT_EQ(v[0], 19.0);
           e = -v[1];
           n = -v[2];
         },
         [](double e, double n) {
           std::wostringstream out;
           out.precision(12);
           out << L"19 Y" << -e << L" X" << -n;
           return out.str();
         }});
}

}  // namespace

namespace {

// Square letters and their published false-origin offsets: the text of a
// point of PROJ's grid inside the square is the letters and the metres from
// the square's south-west corner.
struct Square_t {
  const wchar_t* letters;
  double east;
  double north;
};

void CheckSquares(geo::Grids_t id, const std::string& definition, const Ellipsoid_t& ellipsoid,
                  const std::vector<Square_t>& squares, double northingOffset) {
  SCOPED_TRACE(definition);
  const Projection_t proj(definition);
  const geo::Datum_t datum = Unshifted(ellipsoid);
  const geo::Grid_t& grid = *geo::GetGridRegistry().at(id);
  double sum = 0.0;
  int count = 0;
  for (const Square_t& s : squares) {
    for (int i = 0; i < 5; ++i) {
      for (int j = 0; j < 5; ++j) {
        const double e = 1000.0 + j * 24500.0;  // inside the square, away from its edges
        const double n = 1000.0 + i * 24500.0;
        double lat = 0.0;
        double lon = 0.0;
        proj.Inverse(s.east + e, s.north + n, lat, lon);
        const geo::Position_t p = At(lat, lon);
        // The stored position, back through PROJ: the reference numbers.
        double pe = 0.0;
        double pn = 0.0;
        proj.Forward(p.GetLatitudeDegrees(), p.GetLongitudeDegrees(), pe, pn);
        const std::wstring text = grid.Format(p, datum).text;
        ASSERT_EQ(text.substr(0, 2), s.letters) << text;
        const auto v = Numbers(text.substr(2));
        ASSERT_EQ(v.size(), 2u) << text;
        EXPECT_NEAR(v[0], pe - s.east, 1.0) << text;
        EXPECT_NEAR(v[1] - (pn - s.north), northingOffset, 1.0) << text;
        sum += v[1] - (pn - s.north);
        ++count;
        std::wostringstream back;
        back.precision(12);
        back << s.letters << L' ' << (pe - s.east) << L' ' << (pn - s.north + northingOffset);
        EXPECT_LT(geotest::Metres(grid.Parse(geo::PositionText_t(back.str()), datum), p), 1.0) << back.str();
      }
    }
  }
  EXPECT_NEAR(sum / count, northingOffset, 0.15);
}

TEST(NationalGridsAgainstProj, BritishSquares) {
  CheckSquares(geo::kGridBritishNational, "EPSG:27700", kAiry,
               {{L"SV", 0, 0},
                {L"SU", 400000, 100000},
                {L"TQ", 500000, 100000},
                {L"SD", 300000, 400000},
                {L"NT", 300000, 600000},
                {L"NH", 200000, 800000},
                {L"TG", 600000, 300000},
                {L"HU", 400000, 1100000}},
               0.0);
}

TEST(NationalGridsAgainstProj, IrishSquaresAreAConstantNorthOfThePublishedGrid) {
  // The grid's northing constant is 5679822 where the published definition
  // gives 5679822.876: every northing is 0.876 m larger.
  CheckSquares(geo::kGridIrishNational, "EPSG:29902", kAiryModified,
               {{L"IV", 0, 0}, {L"IO", 300000, 200000}, {L"IN", 200000, 200000}, {L"IH", 200000, 300000},
                {L"IS", 200000, 100000}, {L"IJ", 300000, 300000}},
               0.876);
}

}  // namespace

namespace {

// PROJ's meridian convergence of a projection at a point, in degrees.
double ProjConvergence(const std::string& definition, double lat, double lon) {
  PJ_CONTEXT* context = proj_context_create();
  PJ* projection = proj_create(context, definition.c_str());
  if (projection == nullptr) {
    proj_context_destroy(context);
    throw std::runtime_error("PROJ refused " + definition);
  }
  const PJ_FACTORS factors = proj_factors(projection, proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
  proj_destroy(projection);
  proj_context_destroy(context);
  return proj_todeg(factors.meridian_convergence);
}

TEST(NationalGridsAgainstProj, ConvergenceAwayFromTheOriginMeridian) {
  // Expected values worked out apart from this code, in double precision,
  // from the grids' own formulas: the transverse Mercator series
  // l sin(phi) (1 + l^2 c^2 / 3 + l^4 c^4 (2 - t^2) / 15) about the grid's
  // origin meridian (the national transverse Mercator grids, and by their
  // definition the New Zealand Map Grid and the Dutch grid), sin(phi0) times
  // the longitude difference (the Lambert grids), the rotated-pole formula of
  // the Swiss grid and the skew formula of the West Malaysian grid. Both are
  // checked: ours against the expected value, the expected value against
  // PROJ's meridian convergence of the published projection. The tolerance
  // to PROJ is 2e-4 degrees except where the grid's formula is a stated
  // approximation: the two-parallel Lambert grids use the origin latitude,
  // not the cone constant (1.3e-4 degrees at Iceland's edge); the Dutch grid
  // (an oblique stereographic projection) and the New Zealand Map Grid (a
  // complex polynomial) take the transverse Mercator convergence about their
  // origin meridians, within 0.015 and 0.2 degrees of their own projections.
  const std::string british = "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=airy";
  const std::string gk3 = "+proj=tmerc +lon_0=9 +k=1 +x_0=3500000 +ellps=bessel";
  const std::string irian = "+proj=lcc +lat_1=-8 +lat_0=-8 +lon_0=150 +k_0=0.9997 +x_0=3000000 +y_0=1000000 +ellps=WGS84";
  const std::string south = "+proj=lcc +lat_1=-8 +lat_0=-8 +lon_0=110 +k_0=0.9997 +x_0=550000 +y_0=400000 +ellps=WGS84";
  const std::string irish =
      "+proj=tmerc +lat_0=53.5 +lon_0=-8 +k=1.000035 +x_0=200000 +y_0=250000 +ellps=mod_airy";
  const std::string nzmg = "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl";
  const std::string swedish = "+proj=tmerc +lon_0=15.80827777777778 +k=1 +x_0=1500000 +ellps=bessel";
  const std::string swiss =
      "+proj=somerc +lat_0=46.95240555555556 +lon_0=7.439583333333333 +k_0=1 +x_0=600000 +y_0=200000 "
      "+ellps=bessel";
  const std::string taiwan = "+proj=tmerc +lon_0=121 +k=0.9999 +x_0=250000 +ellps=WGS84";
  const std::string malaysian =
      "+proj=omerc +lat_0=4 +lonc=102.25 +alpha=323.0257905 +gamma=323.1301023611 +k=0.99984 +x_0=804670.24 "
      "+y_0=0 +no_uoff +a=6377304.063 +rf=300.8017";
  const std::string dutch =
      "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 "
      "+ellps=bessel";
  const std::string finnish = "+proj=tmerc +lon_0=27 +k=1 +x_0=3500000 +ellps=intl";
  const std::string qng =
      "+proj=tmerc +lat_0=24.45 +lon_0=51.21666666666667 +k=0.99999 +x_0=200000 +y_0=300000 +ellps=intl";
  const std::string sa19 = "+proj=tmerc +lon_0=19 +k=1 +ellps=WGS84";
  const std::string hungarian =
      "+proj=lcc +lat_0=47.14439372 +lon_0=19.04857178 +lat_1=47.81900336 +lat_2=46.46970425 +x_0=650084.9 "
      "+y_0=200029.8 +ellps=WGS84";
  const std::string rt90 = "+proj=tmerc +lon_0=15.80628 +k=1.0000056 +x_0=1500064.2 +y_0=-667.7 +ellps=WGS84";
  const std::string icelandic =
      "+proj=lcc +lat_1=64.25 +lat_2=65.75 +lat_0=65 +lon_0=-19 +x_0=500000 +y_0=500000 +ellps=GRS80";
  const std::string sweref = "+proj=tmerc +lon_0=15 +k=0.9996 +x_0=500000 +ellps=GRS80";
  const std::string nztm = "+proj=tmerc +lon_0=173 +k=0.9996 +x_0=1600000 +y_0=10000000 +ellps=GRS80";
  const std::string equatorial = "+proj=merc +lon_0=110 +k=0.997 +x_0=3900000 +y_0=900000 +ellps=WGS84";
  const auto india = [](double lat0, double lon0, double k0) {
    std::ostringstream def;
    def.precision(12);
    def << "+proj=lcc +lat_1=" << lat0 << " +lat_0=" << lat0 << " +lon_0=" << lon0 << " +k_0=" << k0
        << " +x_0=2743196.4 +y_0=914398.8 +ellps=WGS84";
    return def.str();
  };
  const double k1 = 0.998786408;
  const struct {
    geo::Grids_t grid;
    std::string definition;
    Ellipsoid_t ellipsoid;
    double lat, lon;
    double expected;   // degrees
    double toProj;     // degrees
  } cases[] = {
      {geo::kGridBritishNational, british, kAiry, 57.5, 1.5, 2.952929940, 2e-4},
      {geo::kGridBritishNational, british, kAiry, 50.5, -5.5, -2.702045400, 2e-4},
      {geo::kGridGaussKrueger, gk3, kBessel, 54.0, 10.3, 1.051784446, 2e-4},
      {geo::kGridGaussKrueger, gk3, kBessel, 48.0, 7.8, -0.891832173, 2e-4},
      {geo::kGridIndiaZone0, india(39.5, 68, 0.998461539), kWgs84, 42.5, 72.5, 2.862351991, 2e-4},
      {geo::kGridIndiaZone0, india(39.5, 68, 0.998461539), kWgs84, 37.5, 64, -2.544312881, 2e-4},
      {geo::kGridIndiaZoneIA, india(32.5, 68, k1), kWgs84, 35.5, 72.5, 2.417848238, 2e-4},
      {geo::kGridIndiaZoneIB, india(32.5, 90, k1), kWgs84, 30.5, 86, -2.149198433, 2e-4},
      {geo::kGridIndiaZoneIIA, india(26, 74, k1), kWgs84, 29, 78.5, 1.972670161, 2e-4},
      {geo::kGridIndiaZoneIIB, india(26, 90, k1), kWgs84, 24, 86, -1.753484587, 2e-4},
      {geo::kGridIndiaZoneIIIA, india(19, 80, k1), kWgs84, 22, 84.5, 1.465056695, 2e-4},
      {geo::kGridIndiaZoneIIIB, india(19, 100, k1), kWgs84, 17, 96, -1.302272618, 2e-4},
      {geo::kGridIndiaZoneIVA, india(12, 80, k1), kWgs84, 15, 84.5, 0.935602609, 2e-4},
      {geo::kGridIndiaZoneIVB, india(12, 104, k1), kWgs84, 10, 100, -0.831646763, 2e-4},
      {geo::kGridIndonesianEquatorial, equatorial, kWgs84, -5.0, 135.0, 0.0, 2e-4},
      {geo::kGridIndonesianIrian, irian, kWgs84, -3.0, 135.0, 2.087596514, 2e-4},
      {geo::kGridIndonesianIrian, irian, kWgs84, -10.0, 154.0, -0.556692404, 2e-4},
      {geo::kGridIndonesianSouth, south, kWgs84, -5.0, 113.5, -0.487105853, 2e-4},
      {geo::kGridIndonesianSouth, south, kWgs84, -10.0, 107.0, 0.417519303, 2e-4},
      {geo::kGridIrishNational, irish, kAiryModified, 54.5, -5.8, 1.791350963, 2e-4},
      {geo::kGridIrishNational, irish, kAiryModified, 51.8, -10.2, -1.729210114, 2e-4},
      {geo::kGridNewZealand, nzmg, kInternational, -36.5, 177.5, -2.680263103, 0.2},
      {geo::kGridNewZealand, nzmg, kInternational, -46.0, 167.5, 3.962237797, 0.2},
      {geo::kGridSwedish, swedish, kBessel, 66.0, 22.0, 5.660058134, 2e-4},
      {geo::kGridSwedish, swedish, kBessel, 56.0, 12.0, -3.158659128, 2e-4},
      {geo::kGridSwiss, swiss, kBessel, 46.5, 10.2, 2.016954536, 2e-4},
      {geo::kGridSwiss, swiss, kBessel, 47.6, 6.0, -1.052055725, 2e-4},
      {geo::kGridTaiwan, taiwan, kWgs84, 25.0, 122.0, 0.422653513, 2e-4},
      {geo::kGridTaiwan, taiwan, kWgs84, 22.0, 119.8, -0.449584425, 2e-4},
      {geo::kGridWestMalaysian, malaysian, kEverestModified, 6.3, 100.2, -0.295150468, 2e-4},
      {geo::kGridWestMalaysian, malaysian, kEverestModified, 1.5, 104.2, -0.012529798, 2e-4},
      {geo::kGridDutch, dutch, kBessel, 53.3, 7.1, 1.373075427, 0.015},
      {geo::kGridDutch, dutch, kBessel, 51.0, 3.5, -1.467181150, 0.015},
      {geo::kGridFinnish, finnish, kInternational, 69.0, 30.5, 3.268053226, 2e-4},
      {geo::kGridFinnish, finnish, kInternational, 60.5, 21.5, -4.790519836, 2e-4},
      {geo::kGridQng, qng, kInternational, 26.0, 51.65, 0.189963755, 2e-4},
      {geo::kGridQng, qng, kInternational, 24.6, 50.8, -0.173452859, 2e-4},
      {geo::kGridSouthAfrican, sa19, kWgs84, -30.0, 19.9, -0.450027760, 2e-4},
      {geo::kGridSouthAfrican, sa19, kWgs84, -33.0, 18.1, 0.490203490, 2e-4},
      {geo::kGridHungarian, hungarian, kWgs84, 48.3, 22.6, 2.603445885, 2e-4},
      {geo::kGridHungarian, hungarian, kWgs84, 46.0, 16.3, -2.014895824, 2e-4},
      {geo::kGridRt90, rt90, kWgs84, 66.0, 22.0, 5.661886717, 2e-4},
      {geo::kGridRt90, rt90, kWgs84, 56.0, 12.0, -3.157000606, 2e-4},
      {geo::kGridIcelandic, icelandic, kGrs80, 63.5, -14.0, 4.531538935, 2e-4},
      {geo::kGridIcelandic, icelandic, kGrs80, 66.4, -24.0, -4.531538935, 2e-4},
      {geo::kGridSwedishSweref99, sweref, kGrs80, 66.0, 22.0, 6.400073907, 2e-4},
      {geo::kGridSwedishSweref99, sweref, kGrs80, 56.0, 11.5, -2.902760039, 2e-4},
      {geo::kGridNewZealandTM, nztm, kGrs80, -36.5, 177.5, -2.680263103, 2e-4},
      {geo::kGridNewZealandTM, nztm, kGrs80, -46.0, 167.5, 3.962237797, 2e-4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.grid << " at " << c.lat << " " << c.lon);
    const geo::Grid_t& grid = *geo::GetGridRegistry().at(c.grid);
    EXPECT_NEAR(grid.GetConvergence(At(c.lat, c.lon), Unshifted(c.ellipsoid)), c.expected, 1e-6);
    EXPECT_NEAR(c.expected, ProjConvergence(c.definition, c.lat, c.lon), c.toProj);
  }
}

}  // namespace
