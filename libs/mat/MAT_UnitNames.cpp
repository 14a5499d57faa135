/*
 * Serves the display names of the unit choices, one map for each kind of measure. Each getter
 * fills its own static map through LoadNames on the first call and hands out the same map by
 * reference from then on, so callers may keep the reference, and the texts stay as first loaded.
 */
#include "mat/MAT_UnitNames.h"

#include <initializer_list>
#include <utility>

#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace mat {

namespace {

// A name table from (value, string resource) pairs.
template <class E>
std::map<E, std::wstring> LoadNames(std::initializer_list<std::pair<E, unsigned>> entries) {
  std::map<E, std::wstring> names;
  // The map sorts by value, whatever the order of the list, and emplace keeps the first name if a
  // value is listed twice.
  for (const auto& [value, id] : entries) names.emplace(value, win::ResourceString_t(id, __FILE__, __LINE__).Get());
  return names;
}

}  // namespace

const std::map<DistUnitsTypes_t, std::wstring>& GetDistUnitsNames() {
  static const auto names = LoadNames<DistUnitsTypes_t>(
      {{kStatuteDistance, 8005}, {kMetricDistance, 8006}, {kNauticalFeetDistance, 8007}, {kNauticalMetresDistance, 8038}});
  return names;
}

const std::map<ElevationUnits_t, std::wstring>& GetElevationUnitsNames() {
  static const auto names = LoadNames<ElevationUnits_t>({{kFeetElevation, 8000}, {kMetresElevation, 8001}});
  return names;
}

const std::map<DepthUnits_t, std::wstring>& GetDepthUnitsNames() {
  // Feet and metres use the same strings as the elevation names, so a change to either text shows
  // in both.
  static const auto names =
      LoadNames<DepthUnits_t>({{kFeetDepth, 8000}, {kMetresDepth, 8001}, {kFathomsDepth, 8002}});
  return names;
}

const std::map<AreaUnits_t, std::wstring>& GetAreaUnitsNames() {
  static const auto names = LoadNames<AreaUnits_t>(
      {{kSquareFeetArea, 8010}, {kSquareMetresArea, 8011}, {kAcresArea, 8012}, {kHectaresArea, 8013}});
  return names;
}

const std::map<TemperatureUnits_t, std::wstring>& GetTemperatureUnitsNames() {
  static const auto names = LoadNames<TemperatureUnits_t>({{kCelsius, 8031}, {kFahrenheit, 8032}});
  return names;
}

std::wstring GetDepthUnitsName(DepthUnits_t depthUnit) {
  const auto& names = GetDepthUnitsNames();
  const auto found = names.find(depthUnit);
  // Must come before the dereference, since find gives end() for an unknown value.
  glo::Assert(found != names.end(), __FILE__, __LINE__);
  return found->second;
}

}  // namespace mat
