/*
 * Checks the names offered for each kind of unit and the measurement systems that bundle one
 * choice of each kind. The name tables are flattened into number and text pairs, so a changed enum
 * value fails as surely as a changed text. The systems are compared unit by unit, and the last
 * test goes from a locale name to the system chosen for it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "glo/GLO_Exception.h"
#include "mat/MAT_MeasurementSystem.h"
#include "mat/MAT_UnitNames.h"
#include "win/WIN_Locale.h"

namespace {

// The table's entries in its order.
template <class E>
std::vector<std::pair<int, std::wstring>> Entries(const std::map<E, std::wstring>& table) {
  // Enum keys become plain ints, so tables of different enums compare against one type. A std::map
  // iterates in key order, which is the order the expected lists use.
  std::vector<std::pair<int, std::wstring>> entries;
  for (const auto& [value, name] : table) entries.emplace_back(value, name);
  return entries;
}

using Entries_t = std::vector<std::pair<int, std::wstring>>;

TEST(UnitNames, PickerTablesListTheChoicesInValueOrder) {
  EXPECT_EQ(Entries(mat::GetDistUnitsNames()), (Entries_t{{0, L"Statute (mi, mph, ft)"},
                                                          {1, L"Metric (km, km/h, m)"},
                                                          {2, L"Nautical (nm, kt, ft)"},
                                                          {3, L"Nautical (nm, kt, m)"}}));
  EXPECT_EQ(Entries(mat::GetElevationUnitsNames()), (Entries_t{{0, L"Feet"}, {1, L"Meters"}}));
  EXPECT_EQ(Entries(mat::GetDepthUnitsNames()), (Entries_t{{0, L"Feet"}, {1, L"Meters"}, {2, L"Fathoms"}}));
  EXPECT_EQ(Entries(mat::GetAreaUnitsNames()), (Entries_t{{0, L"Square Feet, Square Miles"},
                                                          {1, L"Square Meters, Square Kilometers"},
                                                          {2, L"Acres"},
                                                          {3, L"Hectares"}}));
  EXPECT_EQ(Entries(mat::GetTemperatureUnitsNames()), (Entries_t{{0, L"Celsius"}, {1, L"Fahrenheit"}}));
}

TEST(UnitNames, DepthUnitInWords) {
  EXPECT_EQ(mat::GetDepthUnitsName(mat::kFathomsDepth), L"Fathoms");
  EXPECT_EQ(mat::GetDepthUnitsName(mat::kMetresDepth), L"Meters");
  // 3 is one past kFathomsDepth, the last valid value.
  EXPECT_THROW(mat::GetDepthUnitsName(static_cast<mat::DepthUnits_t>(3)), glo::Assert_t);
}

TEST(MeasurementSystems, FourSystemsWithTheirNamesAndUnits) {
  const mat::MeasurementSystems_t& systems = mat::GetMeasurementSystems();
  ASSERT_EQ(systems.size(), 4u);
  struct Case_t {
    mat::MeasurementSystemType_t type;
    const wchar_t* name;
    // The numbers are enum values: the 2 in the nautical row is the distance "Nautical (nm, kt,
    // ft)" of the picker table.
    std::vector<int> units;  // distance, elevation, depth, area, temperature, weight, liquid volume
  } cases[] = {
      {mat::kStatuteSystem, L"Statute", {0, 0, 0, 0, 1, 1, 0}},
      {mat::kMetricSystem, L"Metric", {1, 1, 1, 1, 0, 0, 1}},
      {mat::kNauticalSystem, L"Nautical", {2, 0, 0, 0, 1, 1, 0}},
  };
  for (const Case_t& c : cases) {
    const mat::MeasurementSystemIntf_t& s = *systems.at(c.type);
    EXPECT_EQ(s.GetType(), c.type);
    EXPECT_EQ(s.GetName(), c.name);
    EXPECT_EQ((std::vector<int>{s.GetDistanceUnitsType(), s.GetElevationUnits(), s.GetDepthUnits(), s.GetAreaUnits(),
                                s.GetTemperatureUnits(), s.GetWeightUnitsType(), s.GetLiquidVolumeUnitsType()}),
              c.units)
        << c.name;
  }
  // The custom system is checked by name alone, as it stands for no fixed set of units.
  EXPECT_EQ(systems.at(mat::kCustomSystem)->GetName(), L"Custom");
  // Compared by address: the lookup returns the very object that the map points to, not a copy.
  EXPECT_EQ(&mat::GetMeasurementSystem(mat::kMetricSystem), systems.at(mat::kMetricSystem));
  EXPECT_THROW(mat::GetMeasurementSystem(static_cast<mat::MeasurementSystemType_t>(4)), glo::Assert_t);
}

TEST(MeasurementSystems, TheLocaleChoosesStatuteOrMetric) {
  // en_GB shows that the country decides and not the language: English alone does not give statute
  // units.
  const struct {
    const char* posix;
    mat::MeasurementSystemType_t type;
  } cases[] = {
      {"en_US.UTF-8", mat::kStatuteSystem},
      {"de_DE.UTF-8", mat::kMetricSystem},
      {"en_GB.UTF-8", mat::kMetricSystem},
      {"fr_CA.UTF-8", mat::kMetricSystem},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mat::SystemUnits_t(win::LcidFromPosixLocale(c.posix)).system->GetType(), c.type) << c.posix;
}

}  // namespace
