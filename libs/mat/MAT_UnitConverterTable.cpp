/*
 * Builds a converter for each choice of distance, speed, elevation, depth, area and temperature
 * units, and finds it again by the number of the choice. One vector owns the converters and the
 * maps hold plain pointers to them, so a converter can serve several choices and lives as long as
 * the table. Unit names are read from the string table during construction and stay as they were
 * then. After that the getters only read the maps.
 */
#include "mat/MAT_UnitConverterTable.h"

#include <limits>
#include <map>
#include <vector>

#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace mat {

namespace {

// Base units per unit.
constexpr double kFoot = 0.3048;
constexpr double kMile = 1609.344;
constexpr double kNauticalMile = 1852.0;
constexpr double kFathom = kFoot * 6;
// The square of kFoot, 0.3048 * 0.3048.
constexpr double kSquareFoot = 0.09290304;
// A 640th of a square mile: 1609.344 * 1609.344 / 640. Keep it in step with kMile, so that the
// area choices agree with each other.
constexpr double kAcre = 4046.8564224;
constexpr double kHectare = 10000.0;
constexpr double kHour = 3600.0;
// Threshold of the kinds whose every value takes the small side.
constexpr double kLargestDouble = std::numeric_limits<double>::max();

// A unit: its short name in the string table and its ASCII identifier.
struct Unit_t {
  unsigned nameId;
  const char* id;
};
constexpr Unit_t kFeet{8014, "ft"};
constexpr Unit_t kMetres{8015, "m"};
constexpr Unit_t kFathoms{8016, "fa"};
constexpr Unit_t kKilometres{8017, "km"};
constexpr Unit_t kKilometresPerHour{8018, "kph"};
constexpr Unit_t kNauticalMiles{8019, "nm"};
constexpr Unit_t kKnots{8020, "kt"};
constexpr Unit_t kMiles{8021, "mi"};
constexpr Unit_t kMilesPerHour{8022, "mph"};
constexpr Unit_t kSquareFeet{8023, "sq ft"};
constexpr Unit_t kSquareMiles{8024, "sq mi"};
constexpr Unit_t kSquareMetres{8025, "sq m"};
constexpr Unit_t kSquareKilometres{8026, "sq km"};
constexpr Unit_t kAcres{8027, "ac"};
constexpr Unit_t kHectares{8028, "ha"};
constexpr Unit_t kDegreesCelsius{8029, "C"};
constexpr Unit_t kDegreesFahrenheit{8030, "F"};

using ConverterMap_t = std::map<std::int32_t, const UnitConverterIntf_t*>;

// The check has to precede the dereference. The map is const, so a missing choice cannot quietly
// gain a null entry.
const UnitConverterIntf_t& Find(const ConverterMap_t& map, std::int32_t units) {
  const auto found = map.find(units);
  glo::Assert(found != map.end(), __FILE__, __LINE__);
  return *found->second;
}

}  // namespace

struct UnitConverterTable_t::Impl_t {
  // Held by pointer so that each converter keeps its address when the vector grows; the maps rely
  // on that.
  std::vector<std::unique_ptr<UnitConverter_t>> converters;
  ConverterMap_t distance, speed, elevation, depth, area, temperature;

  // The functor's factors must come in the same order as the units, small before large, since
  // nothing here can check that they match.
  const UnitConverterIntf_t* Make(Unit_t small, Unit_t large, const ConversionFunctor_t& functor, double threshold,
                                  int decimalLimit) {
    const std::wstring smallName = win::ResourceString_t(small.nameId, __FILE__, __LINE__).Get();
    const std::wstring largeName = win::ResourceString_t(large.nameId, __FILE__, __LINE__).Get();
    converters.push_back(
        std::make_unique<UnitConverter_t>(smallName, largeName, small.id, large.id, functor, threshold, decimalLimit));
    return converters.back().get();
  }
  // A choice with one unit on both sides.
  const UnitConverterIntf_t* Make(Unit_t unit, double factor, double threshold, int decimalLimit) {
    // With the same factor on both sides the threshold no longer changes the unit, only the
    // default decimals: 0 sends every number to the large side, where decimalLimit applies, and
    // kLargestDouble keeps values on the small side, which has no decimals.
    return Make(unit, unit, ConversionFunctor_t(factor, factor), threshold, decimalLimit);
  }

  // Every value of a choice's enumeration needs an entry here; one left out compiles, and fails
  // the check in Find only when it is asked for.
  Impl_t() {
    // Miles start at a tenth of a mile, 160.9344 m: by default 100 m reads "328 ft" in fixed
    // notation and 200 m reads "0.1 mi".
    distance[kStatuteDistance] = Make(kFeet, kMiles, ConversionFunctor_t(kFoot, kMile), kMile / 10, 100);
    distance[kMetricDistance] = Make(kMetres, kKilometres, ConversionFunctor_t(1.0, 1000.0), 1000.0, 100);
    distance[kNauticalFeetDistance] =
        Make(kFeet, kNauticalMiles, ConversionFunctor_t(kFoot, kNauticalMile), kNauticalMile / 10, 100);
    distance[kNauticalMetresDistance] =
        Make(kMetres, kNauticalMiles, ConversionFunctor_t(1.0, kNauticalMile), kNauticalMile / 10, 100);

    // Speeds are in metres per second. The limit of 2 leaves a decimal only to values that round
    // to 0 or 1: 1.4 mph keeps it, 1.6 mph reads "2 mph".
    speed[kStatuteDistance] = Make(kMilesPerHour, kMile / kHour, 0.0, 2);
    speed[kMetricDistance] = Make(kKilometresPerHour, 1.0 / 3.6, 0.0, 2);
    // One converter under two keys; the vector still owns it once.
    speed[kNauticalFeetDistance] = speed[kNauticalMetresDistance] = Make(kKnots, kNauticalMile / kHour, 0.0, 2);

    elevation[kFeetElevation] = Make(kFeet, kFoot, kLargestDouble, 0);
    elevation[kMetresElevation] = Make(kMetres, 1.0, kLargestDouble, 0);

    // The limits differ by unit: by default 15.3 m keeps its decimal, while 15.3 ft reads "15 ft".
    depth[kFeetDepth] = Make(kFeet, kFoot, 0.0, 10);
    depth[kMetresDepth] = Make(kMetres, 1.0, 0.0, 100);
    depth[kFathomsDepth] = Make(kFathoms, kFathom, 0.0, 10);

    // Square miles start at a million square feet, which is 92903.04 in base units.
    area[kSquareFeetArea] = Make(kSquareFeet, kSquareMiles, ConversionFunctor_t(kSquareFoot, kMile * kMile),
                                 kSquareFoot * 1e6, 100);
    area[kSquareMetresArea] =
        Make(kSquareMetres, kSquareKilometres, ConversionFunctor_t(1.0, 1e6), 100000.0, 100);
    area[kAcresArea] = Make(kAcres, kAcre, 0.0, 100);
    area[kHectaresArea] = Make(kHectares, kHectare, 0.0, 100);

    temperature[kCelsius] =
        Make(kDegreesCelsius, kDegreesCelsius, TemperatureConversionFunctor_t(1.0, 0.0), kLargestDouble, 0);
    // A Fahrenheit degree is 5/9 of a Celsius one and the scale has 32 at 0 degrees Celsius. That
    // shift is more than a plain factor can express, hence the separate functor.
    temperature[kFahrenheit] = Make(kDegreesFahrenheit, kDegreesFahrenheit,
                                    TemperatureConversionFunctor_t(5.0 / 9.0, 32.0), kLargestDouble, 0);
  }
};

UnitConverterTable_t::UnitConverterTable_t() : m_impl(std::make_unique<Impl_t>()) {}
// Defaulted here, not in the header, because unique_ptr needs the complete Impl_t to delete it.
UnitConverterTable_t::~UnitConverterTable_t() = default;

const UnitConverterIntf_t& UnitConverterTable_t::GetDistanceConverter(DistUnitsTypes_t units) const {
  return Find(m_impl->distance, units);
}
const UnitConverterIntf_t& UnitConverterTable_t::GetSpeedConverter(DistUnitsTypes_t units) const {
  return Find(m_impl->speed, units);
}
const UnitConverterIntf_t& UnitConverterTable_t::GetElevationConverter(ElevationUnits_t units) const {
  return Find(m_impl->elevation, units);
}
const UnitConverterIntf_t& UnitConverterTable_t::GetDepthConverter(DepthUnits_t units) const {
  return Find(m_impl->depth, units);
}
const UnitConverterIntf_t& UnitConverterTable_t::GetAreaConverter(AreaUnits_t units) const {
  return Find(m_impl->area, units);
}
const UnitConverterIntf_t& UnitConverterTable_t::GetTemperatureConverter(TemperatureUnits_t units) const {
  return Find(m_impl->temperature, units);
}

const UnitConverterTable_t& GetUnitConverterTable() {
  // Initialised once even when threads race for the first call; if the construction throws, the
  // next call tries again.
  static const UnitConverterTable_t table;
  return table;
}

}  // namespace mat
