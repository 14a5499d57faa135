/*
 * Checks two separate sets of names for datums and grids: stored names, which are looked up to get
 * an identifier, and display texts, which are made from an identifier. For datums the two sets
 * agree, so a text can be looked up again. For a few grids they differ, and the tests pin down
 * which.
 */
#include <gtest/gtest.h>

#include "geo/GEO_DatumNames.h"
#include "geo/GEO_GridNames.h"

namespace {

TEST(DatumNames, StoredNamesMatchExactly) {
  EXPECT_EQ(geo::GetDatumFromName(L"WGS 84"), 124);
  EXPECT_EQ(geo::GetDatumFromName(L"Tokyo"), 119);
  EXPECT_EQ(geo::GetDatumFromName(L"Astro Beacon \"E\""), 8);
  EXPECT_EQ(geo::GetDatumFromName(L"User Defined Datum"), 127);
  EXPECT_EQ(geo::GetDatumFromName(L"Croatia"), 128);
  EXPECT_EQ(geo::GetDatumFromName(L"ETRS89"), 129);
  // The lookup is exact: it neither folds case nor trims blanks, and an empty name is a failure,
  // not a default.
  for (const wchar_t* name : {L"wgs 84", L"WGS84", L" WGS 84", L"WGS 84 ", L""}) {
    EXPECT_THROW(geo::GetDatumFromName(name), geo::DatumNameNotFound_t) << name;
  }
}

TEST(DatumNames, EveryIdentifierHasADisplayTextEqualToItsStoredName) {
  for (int id = 0; id <= 129; ++id) {
    const std::wstring name = geo::GetDatumName(static_cast<geo::Datums_t>(id));
    EXPECT_FALSE(name.empty()) << id;
    // This also requires the names to be unique, since a name shared by two datums could lead back
    // to only one of them.
    EXPECT_EQ(geo::GetDatumFromName(name), id);
  }
  EXPECT_EQ(geo::GetDatumName(geo::kDatumUser), L"User Defined Datum");
  EXPECT_EQ(geo::GetDatumName(static_cast<geo::Datums_t>(100)), L"Prov So Amricn '56");
  EXPECT_THROW(geo::GetDatumName(static_cast<geo::Datums_t>(130)), geo::DatumNameNotFound_t);
  EXPECT_THROW(geo::GetDatumName(static_cast<geo::Datums_t>(-1)), geo::DatumNameNotFound_t);
  // A subclass of the range failure, as the settings catch it.
  EXPECT_THROW(geo::GetDatumName(static_cast<geo::Datums_t>(130)), glo::OutOfRange_t);
}

TEST(GridNames, StoredNamesAndDisplayTexts) {
  EXPECT_EQ(geo::GetGridFromName(L"Hungarian Grid"), 33);
  EXPECT_EQ(geo::GetGridFromName(L"Swedish SWREF99 Grid"), 37);
  EXPECT_EQ(geo::GetGridFromName(L"Lat/Lon hddd\u00b0mm'ss.s\""), 17);
  EXPECT_EQ(geo::GetGridFromName(L"UTM"), 25);
  // RT90 has a display text but no stored name; the new texts of 33 and 37
  // are no stored names either.
  for (const wchar_t* name : {L"RT90", L"EOV Hungarian Grid", L"Swedish SWEREF 99 TM Grid", L"utm"}) {
    EXPECT_THROW(geo::GetGridFromName(name), geo::GridNameNotFound_t) << name;
  }
  EXPECT_EQ(geo::GetGridName(geo::kGridRt90), L"RT90");
  EXPECT_EQ(geo::GetGridName(geo::kGridHungarian), L"EOV Hungarian Grid");
  EXPECT_EQ(geo::GetGridName(geo::kGridLatLonDegMins), L"Lat/Lon hddd\u00b0mm.mmm'");
  EXPECT_THROW(geo::GetGridName(static_cast<geo::Grids_t>(39)), geo::GridNameNotFound_t);
}

TEST(GridNames, ThirtyEightStoredNamesAndThirtyNineTexts) {
  int stored = 0;
  // Grid identifiers run from 0 to 38 without a gap, and 39 is refused.
  for (int id = 0; id <= 38; ++id) {
    const std::wstring text = geo::GetGridName(static_cast<geo::Grids_t>(id));
    EXPECT_FALSE(text.empty()) << id;
    try {
      // Comparing with id keeps out a text that happens to be the stored name of another grid. The
      // 36 counted here and the differing stored names of 33 and 37 make up the thirty-eight.
      if (geo::GetGridFromName(text) == id) ++stored;
    } catch (const geo::GridNameNotFound_t&) {
    }
  }
  // Every identifier but 33, 34 and 37 finds itself by its display text.
  EXPECT_EQ(stored, 36);
}

}  // namespace
