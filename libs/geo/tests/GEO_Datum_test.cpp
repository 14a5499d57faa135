/*
 * Checks the datum table and the shifts between WGS 84 and other datums, using PROJ's abridged
 * Molodensky as the independent reference. A helper builds one PROJ operation for each direction
 * from the same record that the tested code uses, so a wrong formula or sign shows as a
 * difference, while a wrong table value does not; sample rows are therefore compared with literal
 * numbers. Other tests cover the lookup rules, heights, round trips and the behaviour at the pole
 * and the date line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "GEO_ProjOracle.h"
#include "geo/GEO_Datum.h"
#include "geo/GEO_DatumNames.h"
#include "glo/GLO_Exception.h"

namespace {

using geo::Datum_t;
using geo::RadianPosition_t;

constexpr double kDegreesPerRadian = 57.29577951308238;

std::string Number(double v) {
  char text[40];
  // Seventeen significant digits bring a double back exactly, so PROJ works with the same
  // parameters as the code under test.
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// PROJ's abridged Molodensky from source to target, run forward.
std::string Molodensky(double a, double f, double da, double df, double dx, double dy, double dz) {
  return "+proj=molodensky +a=" + Number(a) + " +rf=" + Number(1.0 / f) + " +da=" + Number(da) + " +df=" + Number(df) +
         " +dx=" + Number(dx) + " +dy=" + Number(dy) + " +dz=" + Number(dz) + " +abridged";
}

// PROJ's abridged Molodensky between WGS 84 and the datum, both ways.
struct MolodenskyPair_t {
  // The stored translation leads from WGS 84 to the datum, so that direction takes sign 1 and the
  // way back -1. The ellipsoid differences turn round by themselves with source and target.
  static std::string From(const Datum_t& source, const Datum_t& target, double sign, const Datum_t& d) {
    return Molodensky(source.GetSemiMajorAxis(), source.GetFlattening(),
                      target.GetSemiMajorAxis() - source.GetSemiMajorAxis(),
                      target.GetFlattening() - source.GetFlattening(), sign * d.GetDx(), sign * d.GetDy(),
                      sign * d.GetDz());
  }
  explicit MolodenskyPair_t(const Datum_t& d)
      : fromWgs84(From(geo::GetWgs84Datum(), d, 1.0, d)), toWgs84(From(d, geo::GetWgs84Datum(), -1.0, d)) {}
  const geotest::ProjOracle_t& Way(bool fromWgs84Side) const { return fromWgs84Side ? fromWgs84 : toWgs84; }
  geotest::ProjOracle_t fromWgs84;
  geotest::ProjOracle_t toWgs84;
};

// Brings the difference into -180 to 180, so that 179.9 and -179.9 differ by 0.2 degrees and not
// by 359.8.
double LongitudeDifference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return d;
}

// Searches by identifier instead of indexing, because the table leaves out the user datum and a
// row's place need not equal its identifier.
const Datum_t& Row(geo::Datums_t id) {
  for (const Datum_t& d : geo::GetDatumTable()) {
    if (d.GetId() == id) return d;
  }
  throw std::runtime_error("no row");
}

// Runs over a grid from 85 south to 85 north, short of the poles, where the longitude shift grows
// without bound. The tolerance of 1e-8 degrees is about a millimetre on the ground.
TEST(Datum, ShiftsAgreeWithAbridgedMolodenskyBothWays) {
  const geo::Datums_t datums[] = {geo::kDatumOsgb,   geo::kDatumPotsdam,     geo::kDatumCH1903,
                                  geo::kDatumTokyo,  geo::kDatumNad27Conus,  geo::kDatumEuropean1950};
  for (geo::Datums_t id : datums) {
    const Datum_t& d = Row(id);
    const MolodenskyPair_t proj(d);
    for (double lat = -85.0; lat <= 85.0; lat += 8.5) {
      for (double lon = -175.0; lon < 180.0; lon += 17.5) {
        for (bool forward : {true, false}) {
          RadianPosition_t p(lat / kDegreesPerRadian, lon / kDegreesPerRadian);
          forward ? d.FromWgs84(p) : d.ToWgs84(p);
          // Forward is right for both directions, as each one has its own operation. Longitude
          // goes in first, in degrees, and the results come back in radians.
          const PJ_COORD ref = proj.Way(forward).Forward(lon, lat);
          EXPECT_NEAR(p.latitude * kDegreesPerRadian, proj_todeg(ref.lp.phi), 1e-8)
              << d.GetName() << " " << lat << " " << lon << " " << forward;
          EXPECT_NEAR(LongitudeDifference(p.longitude * kDegreesPerRadian, proj_todeg(ref.lp.lam)), 0.0, 1e-8)
              << d.GetName() << " " << lat << " " << lon << " " << forward;
        }
      }
    }
  }
}

TEST(Datum, Wgs84RecordIsTheOneOfTheTable) {
  const Datum_t& w = geo::GetWgs84Datum();
  EXPECT_EQ(w.GetId(), 124);
  EXPECT_EQ(w.GetSemiMajorAxis(), 6378137.0);
  EXPECT_EQ(w.GetFlattening(), 0.0033528106647474805);
  EXPECT_EQ(Row(geo::kDatumWgs84), w);
}

TEST(Datum, TableHasOneRowPerIdentifierButTheUserDatum) {
  const auto& table = geo::GetDatumTable();
  ASSERT_EQ(table.size(), 129u);
  int expected = 0;
  for (const Datum_t& d : table) {
    // Steps over the one identifier that has no row before comparing; the others must follow one
    // another without gaps.
    if (expected == geo::kDatumUser) ++expected;
    EXPECT_EQ(d.GetId(), expected);
    // No table row moves heights, so the height tests below build their own user datums.
    EXPECT_FALSE(d.ShiftsHeight());
    ++expected;
  }
  // Spot rows: ellipsoid and translation as stored.
  const Datum_t& osgb = Row(geo::kDatumOsgb);
  EXPECT_EQ(osgb.GetSemiMajorAxis(), 6377563.396);
  EXPECT_EQ(osgb.GetFlattening(), 1.0 / 299.3249646);
  EXPECT_EQ(osgb.GetDx(), -375.0);
  EXPECT_EQ(osgb.GetDy(), 111.0);
  EXPECT_EQ(osgb.GetDz(), -431.0);
  const Datum_t& croatia = Row(static_cast<geo::Datums_t>(128));
  EXPECT_EQ(croatia.GetDx(), -675.0);
  EXPECT_EQ(croatia.GetSemiMajorAxis(), 6377397.155);
}

TEST(Datum, BuiltInLookupLeavesTheUserDatumToTheCaller) {
  // Starts as true so that the check below proves the lookup clears it. The user datum is not an
  // error: WGS 84 comes back with found false, and the caller supplies the real record.
  bool found = true;
  const Datum_t user = geo::GetBuiltInDatum(geo::kDatumUser, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(user, geo::GetWgs84Datum());
  const Datum_t tokyo = geo::GetBuiltInDatum(geo::kDatumTokyo, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(tokyo.GetId(), geo::kDatumTokyo);
  // Identifiers outside the range throw, unlike the user datum, which is merely reported as not
  // found.
  EXPECT_THROW(geo::GetBuiltInDatum(static_cast<geo::Datums_t>(130), found), glo::Assert_t);
  EXPECT_THROW(geo::GetBuiltInDatum(static_cast<geo::Datums_t>(-1), found), glo::Assert_t);
}

TEST(Datum, OnlyTheIdentifierDecidesWhetherToShift) {
  // A record with the WGS 84 identifier shifts nothing, whatever it holds.
  const Datum_t odd(geo::kDatumWgs84, 6377397.155, 0.0034, 500.0, 500.0, 500.0, true);
  RadianPosition_t p(0.5, 3.0, 100.0);
  odd.FromWgs84(p);
  odd.ToWgs84(p);
  EXPECT_EQ(p.latitude, 0.5);
  EXPECT_EQ(p.longitude, 3.0);
  EXPECT_EQ(p.height.Get(), 100.0);
  // GDA and ETRS89 have the WGS 84 ellipsoid and no translation: no change.
  for (geo::Datums_t id : {geo::kDatumGda, geo::kDatumEtrs89}) {
    RadianPosition_t q(0.7, -1.2);
    Row(id).FromWgs84(q);
    EXPECT_EQ(q.latitude, 0.7);
    EXPECT_EQ(q.longitude, -1.2);
  }
  // NAD83 has GRS 80: a tiny move in latitude only.
  RadianPosition_t n(0.7, -1.2);
  Row(geo::kDatumNad83).FromWgs84(n);
  // The flattening differs from that of WGS 84 only around the eleventh decimal, enough to change
  // the bits of the latitude but far below 1e-8. With no translation the longitude has nothing to
  // move it and stays exact.
  EXPECT_NE(n.latitude, 0.7);
  EXPECT_NEAR(n.latitude, 0.7, 1e-8);
  EXPECT_EQ(n.longitude, -1.2);
}

// Without the flag a height passes through unchanged even when the datum has large translations.
// With it a set height moves, while an unset one must stay unset and not become a number.
TEST(Datum, HeightsChangeOnlyWithTheHeightFlag) {
  const Datum_t& potsdam = Row(geo::kDatumPotsdam);
  RadianPosition_t p(0.9, 0.2, 50.0);
  potsdam.FromWgs84(p);
  EXPECT_EQ(p.height.Get(), 50.0);
  RadianPosition_t none(0.9, 0.2);
  potsdam.FromWgs84(none);
  EXPECT_FALSE(none.height.IsSet());

  const Datum_t user(geo::kDatumUser, potsdam.GetSemiMajorAxis(), potsdam.GetFlattening(), potsdam.GetDx(),
                     potsdam.GetDy(), potsdam.GetDz(), true);
  RadianPosition_t h(0.9, 0.2, 50.0);
  user.FromWgs84(h);
  // The height moves (by PROJ's abridged Molodensky, see below).
  EXPECT_GT(std::fabs(h.height.Get() - 50.0), 1.0);
  RadianPosition_t without(0.9, 0.2);
  user.FromWgs84(without);
  EXPECT_FALSE(without.height.IsSet());
}

TEST(Datum, HeightsOfAUserDatumAgreeWithPROJsAbridgedMolodensky) {
  // User datums that shift heights, built on the ellipsoids and translations
  // of table rows; PROJ's three-parameter abridged Molodensky gives the
  // expected heights (and positions) in both directions.
  for (geo::Datums_t id : {geo::kDatumPotsdam, geo::kDatumTokyo, geo::kDatumNad27Conus}) {
    const Datum_t& row = Row(id);
    const Datum_t user(geo::kDatumUser, row.GetSemiMajorAxis(), row.GetFlattening(), row.GetDx(), row.GetDy(),
                       row.GetDz(), true);
    // Built from the user datum itself, so both sides use identical parameters and differ only in
    // who computes.
    const MolodenskyPair_t proj(user);
    for (double lat = -80.0; lat <= 80.0; lat += 20.0) {
      for (double lon = -170.0; lon < 180.0; lon += 34.0) {
        for (bool forward : {true, false}) {
          RadianPosition_t p(lat / kDegreesPerRadian, lon / kDegreesPerRadian, 250.0);
          forward ? user.FromWgs84(p) : user.ToWgs84(p);
          const PJ_COORD ref = proj.Way(forward).Forward(lon, lat, 250.0);
          ASSERT_TRUE(p.height.IsSet());
          EXPECT_NEAR(p.height.Get(), ref.lpz.z, 1e-6) << row.GetName() << " " << lat << " " << lon << " " << forward;
          EXPECT_NEAR(p.latitude * kDegreesPerRadian, proj_todeg(ref.lpz.phi), 1e-8);
        }
      }
    }
  }
}

// The abridged formulas take their terms at the point they start from, so going back is not an
// exact inverse; half a metre is allowed.
TEST(Datum, RoundTripStaysWithinAFractionOfAMetre) {
  for (const Datum_t& d : geo::GetDatumTable()) {
    for (double lat : {-60.0, -10.0, 0.0, 35.0, 70.0}) {
      RadianPosition_t p(lat / kDegreesPerRadian, 1.0);
      d.FromWgs84(p);
      d.ToWgs84(p);
      EXPECT_NEAR(p.latitude * 6378137.0, lat / kDegreesPerRadian * 6378137.0, 0.5) << d.GetName();
      // Multiplying by the radius and the cosine of the latitude turns the longitude difference
      // into metres along the parallel.
      EXPECT_NEAR(p.longitude * 6378137.0 * std::cos(p.latitude), 1.0 * 6378137.0 * std::cos(p.latitude), 0.5)
          << d.GetName();
    }
  }
}

TEST(Datum, ShiftsOverThePoleFoldAndWrap) {
  // Potsdam pushes a point at the north pole further north: the latitude
  // folds back below the pole and the longitude stays finite and in range.
  const Datum_t& d = Row(geo::kDatumPotsdam);
  // This latitude is just under half of pi. Its cosine is almost zero, and the longitude shift is
  // divided by it, hence the check for a finite result.
  RadianPosition_t p(1.570796326794895, 3.0);
  d.ToWgs84(p);
  EXPECT_LT(p.latitude, 1.570796326794895);
  EXPECT_GE(p.longitude, -3.14159265358979);
  EXPECT_LT(p.longitude, 3.14159265358979);
  EXPECT_TRUE(std::isfinite(p.longitude));
  // A longitude that leaves [-pi, pi) comes back into it: +pi becomes -pi.
  const Datum_t& gda = Row(geo::kDatumGda);
  RadianPosition_t edge(0.3, 3.14159265358979);
  gda.FromWgs84(edge);
  // The expected value is the input negated, so the range ends at this fifteen-digit number and
  // not at pi itself, which is slightly larger; measured against pi, the input would have stayed
  // as it was.
  EXPECT_EQ(edge.longitude, -3.14159265358979);
}

}  // namespace
