/*
 * Checks the table of shared grid objects by identity, by number and by what each grid can do. The
 * tests walk the registry as pairs of number and grid pointer, so a grid added under a new number
 * meets the same checks. Grids that lack a feature are expected to throw glo::Assert_t when asked
 * for it.
 */
#include <gtest/gtest.h>

#include <set>

#include "geo/GEO_Grid.h"
#include "geo/GEO_LatLon.h"
#include "geo/GEO_Utm.h"
#include "glo/GLO_Exception.h"

namespace {

TEST(GridRegistry, OneObjectPerBuiltInGrid) {
  const geo::GridRegistry_t& registry = geo::GetGridRegistry();
  EXPECT_EQ(&registry, &geo::GetGridRegistry());
  // Every identifier but the settings' own user grid (27) and Loran grid (31).
  std::set<int> expected;
  for (int id = 0; id <= 38; ++id) {
    if (id != 27 && id != 31) expected.insert(id);
  }
  std::set<int> present;
  // The number is held twice, as the map key and inside the grid, and both have to agree.
  // Comparing whole sets afterwards reports a missing grid as well as an extra one.
  for (const auto& [id, grid] : registry) {
    present.insert(id);
    EXPECT_EQ(grid->GetId(), id);
  }
  EXPECT_EQ(present, expected);
  EXPECT_EQ(registry.count(geo::kGridUser), 0u);
  EXPECT_EQ(registry.count(geo::kGridLoranTD), 0u);
  EXPECT_EQ(registry.at(geo::kGridLatLonDegrees), &geo::GetLatLonDegreesGrid());
  EXPECT_EQ(registry.at(geo::kGridLatLonDegMins), &geo::GetLatLonDegMinsGrid());
  EXPECT_EQ(registry.at(geo::kGridLatLonDMS), &geo::GetLatLonDMSGrid());
  EXPECT_EQ(registry.at(geo::kGridUtm), &geo::GetUtmGrid());
}

TEST(GridRegistry, GridLinesWhereOffered) {
  const std::set<int> withLines = {15, 16, 17, 19, 25, 36};
  for (const auto& [id, grid] : geo::GetGridRegistry()) {
    // Both directions are checked: a listed grid without lines fails, and so does an unlisted grid
    // that offers them.
    EXPECT_EQ(grid->HasGridLines(), withLines.count(id) == 1) << id;
    if (!grid->HasGridLines()) {
      EXPECT_THROW(grid->GetGridLines(geo::Box_t(), 1000, geo::GetWgs84Datum()), glo::Assert_t) << id;
    }
  }
}

TEST(GridRegistry, NamesComeFromTheNameTable) {
  EXPECT_EQ(geo::GetUtmGrid().GetName(), L"UTM");
  EXPECT_EQ(geo::GetLatLonDegreesGrid().GetName(), L"Lat/Lon hddd.ddddd\u00b0");
  EXPECT_EQ(geo::GetGridRegistry().at(geo::kGridUsng)->GetName(), L"U.S. National Grid");
}

TEST(GridRegistry, SingleAnglesOnlyFromLatLonGrids) {
  geo::Position_t p;
  p.SetLatitude(10.5);
  p.SetLongitude(-20.25);
  for (const auto& [id, grid] : geo::GetGridRegistry()) {
    // The three latitude/longitude styles, 15 to 17.
    const bool latLon = id == 15 || id == 16 || id == 17;
    if (latLon) {
      EXPECT_FALSE(grid->FormatLatitude(p, geo::GetWgs84Datum()).empty());
    } else {
      EXPECT_THROW(grid->FormatLatitude(p, geo::GetWgs84Datum()), glo::Assert_t) << id;
      EXPECT_THROW(grid->FormatLongitude(p, geo::GetWgs84Datum()), glo::Assert_t) << id;
    }
  }
  EXPECT_EQ(geo::GetLatLonDegreesGrid().FormatLatitude(p, geo::GetWgs84Datum()), L"N10.50000");
}

}  // namespace
