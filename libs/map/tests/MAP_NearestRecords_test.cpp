/*
 * Checks how records found by the nearest search get their category, name, label options,
 * reference kind and waypoint symbol. Most tests call the naming functions directly with table
 * rows. One builds small maps in memory and follows an area's value from the map's record through
 * GetAreaName and the area search. Expected texts are formatted with the current unit settings, so
 * the tests that compare heights or depths switch to metres first. The last test covers the
 * geometry that decides whether a leg crosses a ring's edge.
 */
#include "map/features/MAP_NearestRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_SmartPtr.h"
#include "map/features/MAP_NearestMap.h"
#include "map/features/MAP_NearestFeatures.h"
#include "map/style/MAP_CategoryTables.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_UnitTypes.h"
#include "mapsdb/MemoryMapsDatabase.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_Map.h"
#include "mpl/tests/AreaValueFixture.h"

namespace {

// Metres for elevations and depths during one test, then the user's units
// again.
struct MetricRecordUnits_t {
  // These initialisers run before the constructor's body, so they save the user's units before
  // metres are set. The object has to be a named local: a temporary would put the old units back
  // at the end of its own statement.
  mat::ElevationUnits_t elevation = mat::GetUnitSettings().GetElevationUnits();
  mat::DepthUnits_t depth = mat::GetUnitSettings().GetDepthUnits();
  MetricRecordUnits_t() {
    mat::GetUnitSettings().SetElevationUnits(mat::kMetresElevation);
    mat::GetUnitSettings().SetDepthUnits(mat::kMetresDepth);
  }
  // Runs also when an ASSERT leaves the test early, so the settings, which all tests share, don't
  // stay in metres.
  ~MetricRecordUnits_t() {
    mat::GetUnitSettings().SetElevationUnits(elevation);
    mat::GetUnitSettings().SetDepthUnits(depth);
  }
};

std::wstring DepthText(double metres, int decimals = 1) {
  // Uses the same converter as the code under test. The comparisons therefore check which value,
  // decimals and words are put together, not how a number is written, and the call has to come
  // while the metric units are set.
  return mat::GetUnitSettings().GetDepthConverter().FormatWithUnit(metres, true, decimals);
}
std::wstring HeightText(double metres, int decimals) {
  return mat::GetUnitSettings().GetElevationConverter().FormatWithUnit(metres, true, decimals);
}

// A record of the category with its label, elevation and depth, and the
// name it gets.
struct RecordNameCase_t {
  // Lines and points number their categories separately: 22 is a height contour in the line cases
  // and an exit in the point cases.
  std::uint32_t category;
  std::wstring label;
  // In metres. An unset value means that the map gives none, which is not the same as 0.
  glo::Optional_t<double> elevation, depth;
  std::wstring name;
};

TEST(NearestLineCategories, ExtendedAndClassicTypesFallBackToSubtypeZero) {
  const struct {
    std::uint16_t type;
    std::uint8_t subtype;
    // Type 0x48 has an entry of its own for subtype 12, category 15, but none for 14, which gets
    // category 1 from subtype 0. For 0x07 the subtype 5 changes nothing.
    std::uint32_t category;
  } cases[] = {{0x48, 12, 15}, {0x48, 14, 1}, {0x4b, 7, 39}, {0x07, 5, 7},
               {0x2a, 0, 39},  {0x6d, 0, 38}, {0x6e, 0, 39}, {0x4e, 0, 38}};
  // Pins the size of the table, so an entry added or lost by accident shows up here.
  EXPECT_EQ(map::GetLineCategoryTable().size(), 116u);
  for (const auto& c : cases) {
    // The subtype is a byte and would be streamed as a character, so it is converted to a number
    // first.
    SCOPED_TRACE(testing::Message() << c.type << "/" << int(c.subtype));
    EXPECT_EQ(map::LookupCategory(map::GetLineCategoryTable(), c.type, c.subtype), c.category);
  }
}

TEST(NearestRecordNames, ContoursAreNamedByTheirHeightOrDepth) {
  const MetricRecordUnits_t units;
  EXPECT_EQ(map::FormatDepth(12.34), DepthText(12.34) + L" depth");
  EXPECT_EQ(map::FormatHeight(812.6), HeightText(812.6, 0) + L" height");
  // The one check that doesn't go through the converter's text: 812.6 has to be rounded to 813,
  // not cut to 812.
  EXPECT_NE(map::FormatHeight(812.6).find(L"813"), std::wstring::npos);
  const RecordNameCase_t cases[] = {
      {24, L"", {}, 12.34, DepthText(12.34) + L" depth"},
      {33, L"", {}, {}, L"Depth Contour"},
      {25, L"Shoal", {}, {}, L"Shoal"},
      // A height contour's label is replaced by its height text.
      {21, L"2700", 823.0, {}, HeightText(823.0, 0) + L" height"},
      {22, L"", {}, {}, L"Contour Line"},
      // Other lines keep their label whatever the map gives them.
      {1, L"Main St", 5.0, 3.0, L"Main St"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    EXPECT_EQ(map::GetLineRecordName(c.category, c.label, c.elevation, c.depth), c.name);
  }
}

TEST(NearestRecordNames, PointsOfSoundingsExitsAndHeights) {
  const MetricRecordUnits_t units;
  // For 28 and 29 the label is ignored, and a missing value gives a text of its own instead of an
  // empty name. For 32 the value is added to the label, elevation before depth, and with neither
  // the label stands alone.
  const RecordNameCase_t cases[] = {
      {28, L"x", {}, {}, L"Invalid Depth"},
      {28, L"x", {}, 4.25, DepthText(4.25)},
      {29, L"x", {}, {}, L"Invalid Elevation"},
      {29, L"x", 100.4, {}, HeightText(100.4, 0)},
      {22, L"12A", {}, {}, L"Exit 12A"},
      // Elevation and depth: only the elevation is appended.
      {32, L"Rock", 3.5, 2.0, L"Rock - " + HeightText(3.5, 1)},
      {32, L"Rock", {}, 2.0, L"Rock - " + DepthText(2.0)},
      {32, L"Rock", {}, {}, L"Rock"},
      {3, L"Cafe", 1.0, 1.0, L"Cafe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    EXPECT_EQ(map::GetPointRecordName(c.category, c.label, c.elevation, c.depth), c.name);
  }
  // The four results share the bits 0x000A. Category 35 is the one whose second argument is
  // varied: 1 adds 0x0010 and 2 adds 0x0800.
  EXPECT_EQ(map::GetPointLabelOptions(22, 0), 0x000Au);
  EXPECT_EQ(map::GetPointLabelOptions(35, 1), 0x001Au);
  EXPECT_EQ(map::GetPointLabelOptions(35, 2), 0x080Au);
  EXPECT_EQ(map::GetPointLabelOptions(3, 0), 0x080Au);
}

TEST(NearestRecordNames, PointReferenceKindsFollowTheType) {
  // Neighbouring types mark where a kind ends: 13 gives 5 but 14 gives 18, and 39 gives 8 but 40
  // gives 18. Type 0 gets 18 as well.
  const std::pair<std::uint16_t, std::uint32_t> cases[] = {{0, 18},  {1, 5},    {13, 5},   {276, 5}, {32, 8},
                                                           {39, 8},  {18, 20},  {45, 20},  {270, 20}, {29, 32},
                                                           {14, 18}, {274, 18}, {40, 18}};
  for (const auto& [type, kind] : cases) EXPECT_EQ(map::GetPointReferenceKind(type), kind) << type;
}

TEST(NearestRecordNames, UnlabelledAreasReadTheirValuesByKind) {
  const MetricRecordUnits_t units;
  // Unit code 2 is metres. Kind 13 reads the values unsigned, kinds 2 and 3
  // signed.
  EXPECT_EQ(map::GetAreaValueName(13, 5, 10, 2, L""), DepthText(5) + L" - " + DepthText(10));
  // Read as signed, the first value would be -2147483648, so this row fails if kind 13 loses its
  // unsigned reading. The next one is the opposite case, where 0xFFFFFFFE has to become -2.
  EXPECT_EQ(map::GetAreaValueName(13, 0x80000000u, 1, 2, L""), DepthText(2147483648.0) + L" - " + DepthText(1));
  EXPECT_EQ(map::GetAreaValueName(3, 0xFFFFFFFEu, 0, 2, L""), DepthText(-2));
  EXPECT_EQ(map::GetAreaValueName(2, 7, 0, 2, L""), DepthText(7) + L" max depth");
  EXPECT_EQ(map::GetAreaValueName(11, 0, 0, 2, L"US5CA"), L"Chart US5CA");
  // A kind without a rule for its values gives an empty name, even when a text is passed.
  EXPECT_EQ(map::GetAreaValueName(4, 7, 0, 2, L"x"), L"");
}

// The value comes from the map's record of the area: kind 13 reads its two
// values unsigned, in order; a label wins over the value.
TEST(NearestRecordNames, AnUnlabelledAreaOfAMapIsNamedByItsValueALabelledOneByItsLabel) {
  const MetricRecordUnits_t units;
  struct Case {
    mpltest::AreaValueSpec spec;
    std::wstring name;
    glo::Optional_t<double> depth;
  };
  // The label replaces only the name: the HARBOUR area still reports the depth 5 from its first
  // value. Labels and chart names stored in capitals come out as "Harbour" and "North Approach". A
  // chart has no depth.
  const Case cases[] = {
      {{13, 2, 5, 0x80000000u}, DepthText(5) + L" - " + DepthText(2147483648.0), 5.0},
      {{3, 2, 0xFFFFFFFEu, 0}, DepthText(-2), -2.0},
      {{11, 2, 0, 0, {}, "NORTH APPROACH"}, L"Chart North Approach", {}},
      {{13, 2, 5, 10, "HARBOUR"}, L"Harbour", 5.0},
  };
  for (const Case& c : cases) {
    // Each case gets its own database and map, so no area of an earlier case can be found again.
    glo::SmartPtr_t<mapsdb::MemoryMapsDatabase_t> db = new mapsdb::MemoryMapsDatabase_t;
    db->PutMap(mpltest::AreaValueMap(c.spec));
    mpl::Map_t map(1, mpl::MapsDatabase_t(db), L"12345678");
    int seen = 0;
    for (const mpl::Area_t& area : map.FindAreas(mpl::Criteria_t())) {
      // Only an area with a linked record has values to be named by. The count after the loop
      // makes sure that exactly one was checked.
      if (area.linkedRecord == -1) continue;
      ++seen;
      EXPECT_EQ(map::GetAreaName(map, area), c.name);
      // Inside the outline, and the search lists it with its name and depth.
      std::int64_t lat = 0, lon = 0;
      // The mean of the corners lies inside a convex outline. The sums are 64-bit because a few
      // 32-bit coordinates added together can overflow 32 bits.
      for (const geo::Position_t& p : area.polygon) {
        lat += p.GetLatitude();
        lon += p.GetLongitude();
      }
      const auto n = static_cast<std::int64_t>(area.polygon.size());
      const geo::Position_t inside(static_cast<std::int32_t>(lat / n), static_cast<std::int32_t>(lon / n));
      const std::vector<map::Nearest_t::NearestArea_t> found =
          map::Nearest_t(geo::Circle_t{inside, 100}, {map::Nearest_t::SearchMap_t{map}}, 24)
              .FindNearestAreas(mpl::FeatureTypeFilter_t());
      ASSERT_EQ(found.size(), 1u) << std::hex << area.type << " " << n;
      const map::Nearest_t::NearestArea_t& record = found.front();
      EXPECT_EQ(record.name, c.name);
      // Has to end the test on a mismatch, because the depth is read below whenever the case
      // expects one.
      ASSERT_EQ(record.depth.IsSet(), c.depth.IsSet());
      if (c.depth.IsSet()) { EXPECT_DOUBLE_EQ(record.depth.Get(), c.depth.Get()); }
    }
    EXPECT_EQ(seen, 1);
  }
}

TEST(NearestRecordNames, AnIntersectionNamesEachStreetOnce) {
  std::vector<std::wstring> streets;
  // The second A is dropped when it is added, so joining has no repeats to deal with. One street
  // is given without "and", and no street gives an empty name.
  for (const wchar_t* street : {L"A", L"A", L"B"}) map::AddIntersectionStreet(streets, street);
  EXPECT_EQ(streets, (std::vector<std::wstring>{L"A", L"B"}));
  EXPECT_EQ(map::JoinIntersectionStreets(streets), L"A and B");
  EXPECT_EQ(map::JoinIntersectionStreets({L"A"}), L"A");
  EXPECT_EQ(map::JoinIntersectionStreets({}), L"");
}

TEST(NearestRecordNames, MapPointWaypointSymbols) {
  std::uint16_t category3Type = 0;
  std::uint8_t category3Subtype = 0;
  std::uint16_t otherType = 0;
  std::uint8_t otherSubtype = 0;
  bool foundOther = false;
  // The types are taken from the table itself, so the test needs only the categories to stay. A
  // key holds the type in its upper 16 bits and the subtype in its lowest 8: 0x00480005 would be
  // type 0x48 with subtype 5.
  for (const auto& [key, category] : map::GetPointCategoryTable()) {
    if (category == 3 && category3Type == 0) {
      category3Type = static_cast<std::uint16_t>(key >> 16);
      category3Subtype = static_cast<std::uint8_t>(key & 0xFF);
    }
    // Any category outside 1 to 13 will do. A flag marks the find, so that a type 0 would not be
    // mistaken for nothing found.
    if ((category < 1 || category > 13) && !foundOther) {
      otherType = static_cast<std::uint16_t>(key >> 16);
      otherSubtype = static_cast<std::uint8_t>(key & 0xFF);
      foundOther = true;
    }
  }
  ASSERT_NE(category3Type, 0);
  ASSERT_TRUE(foundOther);
  // For category 3 the last argument makes no difference between 99 and 3. For a type outside 1 to
  // 13 it decides the symbol, and 2 gives 0.
  EXPECT_EQ(map::GetWaypointSymbolForPoint(category3Type, category3Subtype, 99), 71);
  EXPECT_EQ(map::GetWaypointSymbolForPoint(category3Type, category3Subtype, 3), 71);
  EXPECT_EQ(map::GetWaypointSymbolForPoint(otherType, otherSubtype, 99), 18);
  EXPECT_EQ(map::GetWaypointSymbolForPoint(otherType, otherSubtype, 151), 231);
  EXPECT_EQ(map::GetWaypointSymbolForPoint(otherType, otherSubtype, 2), 0);
}

}  // namespace

namespace {

TEST(NearestRegionFinds, ALegCrossesAnEdgeOnlyWhereTheyOverlapOrCrossProperly) {
  // Takes x before y so that the cases read like a drawing, while a position takes the latitude,
  // here y, first.
  const auto at = [](std::int32_t x, std::int32_t y) { return geo::Position_t(y, x); };
  const struct {
    const char* what;
    geo::Position_t p, q;
    std::vector<geo::Position_t> edge;
    bool crosses;
  } cases[] = {
      {"an edge that only touches the leg", at(0, 0), at(10, 0), {at(5, 0), at(5, 5)}, false},
      {"an edge leaning across the leg's extent", at(0, 0), at(10, 0), {at(5, 0), at(6, 5)}, true},
      {"a leg that ends on the inside of an edge", at(5, 5), at(5, 0), {at(0, 0), at(10, 0)}, true},
      {"apart", at(0, 0), at(10, 0), {at(0, 3), at(10, 3)}, false},
      {"a ring of one position", at(0, 0), at(10, 0), {at(5, 0)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(map::SegmentCrossesRings(c.p, c.q, {c.edge}), c.crosses);
  }
  EXPECT_FALSE(map::SegmentCrossesRings(at(0, 0), at(10, 0), {}));
}

}  // namespace
