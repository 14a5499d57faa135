// What the map point dialog shows without its window: the address rows of
// the classes that carry them, the city with its state, the country name,
// and positions the grid cannot show.

#include "VD_MapPointFields.h"

#include <gtest/gtest.h>

#include <string>

#include "geo/GEO_GridNames.h"
#include "geo/GEO_Settings.h"
#include "vdb/records/VDB_Name.h"
#include "vdb/records/VDB_WaypointType.h"

namespace {

// The key starts from the name alone, then type and region are overwritten. A test that passes no
// region gets an empty code, which the country test relies on.
vdb::WaypointId_t MapPointKeyOf(const std::wstring& name, std::int32_t type, const std::wstring& region = {}) {
  vdb::WaypointId_t key{vdb::Name_t(name)};
  key.type = type;
  key.regionCode = region;
  return key;
}

TEST(MapPointFields, OnlyClassesOneToSevenCarryFacilityCityAndCountry) {
  // Runs from 0 through kLast, so both edges of the range are crossed: 0 and 8 must answer false,
  // 1 and 7 true.
  for (std::int32_t type = 0; type <= vdb::WaypointType_t::kLast; ++type) {
    EXPECT_EQ(vd::HasAddressRows(type), type >= 1 && type <= 7) << type;
  }
  // One waypoint serves both keys below, so any difference between the two results comes from the
  // key's type.
  vdb::Waypoint_t waypoint(geo::Position_t(0, 0));
  waypoint.facility = L"Tower";
  waypoint.city = L"Olathe";
  waypoint.state = L"KS";
  const vd::MapPointFields_t airport = vd::MakeMapPointFields(MapPointKeyOf(L"KOJC", 1), waypoint);
  EXPECT_TRUE(airport.hasAddress);
  EXPECT_EQ(airport.facility, L"Tower");
  EXPECT_EQ(airport.city, L"Olathe, KS");
  // Class 8 is the first past the range. The waypoint still holds a facility, city and state, so
  // the empty texts show that the class suppresses them.
  const vd::MapPointFields_t feature = vd::MakeMapPointFields(MapPointKeyOf(L"Mill", 8), waypoint);
  EXPECT_FALSE(feature.hasAddress);
  EXPECT_EQ(feature.facility, L"");
  EXPECT_EQ(feature.city, L"");
  EXPECT_EQ(feature.country, L"");
  EXPECT_EQ(feature.type, vdb::GetWaypointTypeName(8));
}

TEST(MapPointFields, TheCityTakesItsStateAfterACommaOnlyWhenThereIsOne) {
  EXPECT_EQ(vd::CityWithState(L"Olathe", L"KS"), L"Olathe, KS");
  EXPECT_EQ(vd::CityWithState(L"Olathe", L""), L"Olathe");
  EXPECT_EQ(vd::CityWithState(L"", L""), L"");
}

TEST(MapPointFields, TheCountryIsTheRegionsNameOrElseItsCode) {
  const auto& names = vdb::GetRegionNames();
  // Must be fatal: dereferencing begin() of an empty table would be undefined.
  ASSERT_FALSE(names.empty());
  const auto& [code, name] = *names.begin();
  EXPECT_EQ(vd::CountryNameOf(MapPointKeyOf(L"A", 1, code)), name);
  EXPECT_EQ(vd::CountryNameOf(MapPointKeyOf(L"A", 1, L"@@")), L"@@");
  EXPECT_EQ(vd::CountryNameOf(MapPointKeyOf(L"A", 1)), L"");
}

TEST(MapPointFields, AbsentValuesStayEmptyAndPresentOnesAreNumbersBesideTheirUnits) {
  vdb::Waypoint_t waypoint(geo::Position_t(0, 0));
  waypoint.comment = L"note";
  vd::MapPointFields_t fields = vd::MakeMapPointFields(MapPointKeyOf(L"P", 8), waypoint);
  EXPECT_EQ(fields.name, L"P");
  EXPECT_EQ(fields.comment, L"note");
  EXPECT_FALSE(fields.position.empty());
  EXPECT_EQ(fields.altitude, L"");
  EXPECT_EQ(fields.depth, L"");
  EXPECT_EQ(fields.proximity, L"");
  EXPECT_EQ(fields.displayMode, vdb::GetDisplayModeName(waypoint.displayMode));
  EXPECT_FALSE(fields.altitudeUnit.empty());
  EXPECT_FALSE(fields.depthUnit.empty());
  EXPECT_FALSE(fields.proximityUnit.empty());

  // The third argument is the altitude; the two-argument position above left it absent.
  waypoint.position = geo::Position_t(0, 0, 120.0);
  waypoint.depth = 3.0;
  waypoint.proximity = 50.0;
  fields = vd::MakeMapPointFields(MapPointKeyOf(L"P", 8), waypoint);
  // Numbers alone: the unit is the label's.
  for (const std::wstring* text : {&fields.altitude, &fields.depth, &fields.proximity}) {
    // Checked first because the search for a space would also succeed on an empty text.
    ASSERT_FALSE(text->empty());
    EXPECT_EQ(text->find(L' '), std::wstring::npos) << testing::PrintToString(*text);
  }
}

TEST(MapPointFields, APositionTheGridCannotShowLeavesPositionAndAltitudeEmpty) {
  geo::Settings_t& settings = geo::GetSettings();
  // The grid setting is shared by the whole process, so it is remembered before the change.
  const geo::Grids_t before = geo::GetDefaultGrid().GetId();
  settings.SetGrid(geo::kGridUps);
  // The UPS grid covers only the polar regions, so the equator has no coordinates in it. The
  // altitude of 120 is present, so its empty text below comes from the grid.
  vdb::Waypoint_t waypoint(geo::Position_t(0, 0, 120.0));
  vd::MapPointFields_t fields;
  EXPECT_NO_THROW(fields = vd::MakeMapPointFields(MapPointKeyOf(L"Equator", 8), waypoint));
  // Put back ahead of the checks; EXPECT_NO_THROW is not fatal, so this runs even if the call
  // throws.
  settings.SetGrid(before);
  EXPECT_EQ(fields.position, L"");
  EXPECT_EQ(fields.altitude, L"");
  // A filled name proves the fields were really built, not left at their defaults by an exception.
  EXPECT_EQ(fields.name, L"Equator");
}

}  // namespace
