/*
 * Shows and stores the measured values of one or more waypoints through the user's unit
 * converters. A row of the table gives each value its unit size, decimals and message, and the get
 * and set functions map the value to its waypoint field. MergeMeasuredValues turns the copies into
 * a box state and a text; ApplyMeasuredValue takes such a state and text back into the copies.
 * Both use the same converter and unit size, so a text is read in the unit it was shown in.
 */
#include "VD_WaypointMeasures.h"

#include <set>

#include "glo/GLO_Exception.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// Indexed by MeasuredValue_t, so the rows must stay in the order of the enumerators.
constexpr MeasuredRowSpec_t kMeasuredRows[] = {
    {8757, 8782, 8786, L"&Unknown", -1, false, 9039},
    {8753, 8785, 8788, L"Un&known", 1, false, 9040},
    {8747, 8783, 8787, L"U&nknown", 3, true, 9041},
    {8913, 8914, 8915, L"U&nknown", 1, false, 9178},
};

std::wstring MeasuresText(unsigned id, unsigned line) {
  return win::ResourceString_t(id, "WaypointDialog", line).Get();
}

}  // namespace

const MeasuredRowSpec_t& GetMeasuredRowSpec(MeasuredValue_t value) {
  glo::Assert(value >= kMeasuredAltitude && value <= kMeasuredTemperature, __FILE__, __LINE__);
  return kMeasuredRows[value];
}

// Temperature leaves the switch and is served by the final return, so that every path returns a
// converter.
const mat::UnitConverterIntf_t& GetMeasuredConverter(MeasuredValue_t value) {
  const mat::Units_t& units = mat::GetUnitSettings();
  switch (value) {
    case kMeasuredAltitude: return units.GetElevationConverter();
    case kMeasuredDepth: return units.GetDepthConverter();
    case kMeasuredProximity: return units.GetDistanceConverter();
    case kMeasuredTemperature: break;
  }
  return units.GetTemperatureConverter();
}

std::wstring GetMeasuredUnitName(MeasuredValue_t value) {
  const mat::UnitConverterIntf_t& converter = GetMeasuredConverter(value);
  return GetMeasuredRowSpec(value).largeUnit ? converter.GetLargeUnitName() : converter.GetSmallUnitName();
}

// Neither flag set, as with no copies, gives 0 just like all known.
int GetTriState(bool someUnknown, bool someKnown) {
  if (someUnknown && someKnown) return 2;
  return someUnknown ? 1 : 0;
}

glo::Optional_t<double> GetMeasuredValue(const vdb::Waypoint_t& waypoint, MeasuredValue_t value) {
  switch (value) {
    case kMeasuredAltitude: return waypoint.position.GetAltitude();
    case kMeasuredDepth: return waypoint.depth;
    case kMeasuredProximity: return waypoint.proximity;
    case kMeasuredTemperature: break;
  }
  return waypoint.temperature;
}

void SetMeasuredValue(vdb::Waypoint_t& waypoint, MeasuredValue_t value, const glo::Optional_t<double>& measure) {
  switch (value) {
    case kMeasuredAltitude: waypoint.position.SetAltitude(measure); return;
    case kMeasuredDepth: waypoint.depth = measure; return;
    case kMeasuredProximity: waypoint.proximity = measure; return;
    case kMeasuredTemperature: waypoint.temperature = measure; return;
  }
}

MeasuredRowState_t MergeMeasuredValues(const std::vector<const vdb::Waypoint_t*>& copies, MeasuredValue_t value) {
  bool someUnknown = false;
  // The set folds equal values into one, so its size tells a common value from several: 10, 10
  // leaves one entry, 10, 10.5 leaves two. The comparison is on the stored doubles, so values that
  // would be formatted alike can still be mixed.
  std::set<double> values;
  for (const vdb::Waypoint_t* copy : copies) {
    const glo::Optional_t<double> measure = GetMeasuredValue(*copy, value);
    if (measure.IsSet()) {
      values.insert(measure.Get());
    } else {
      someUnknown = true;
    }
  }
  MeasuredRowState_t row;
  row.state = GetTriState(someUnknown, !values.empty());
  // State 0 with no values happens only without copies; returning here keeps begin() below from
  // being read on an empty set.
  if (row.state != 0 || values.empty()) return row;
  if (values.size() > 1) {
    row.text = MeasuresText(9251, __LINE__);
    return row;
  }
  const MeasuredRowSpec_t& spec = GetMeasuredRowSpec(value);
  const mat::UnitConverterIntf_t& converter = GetMeasuredConverter(value);
  glo::Optional_t<int> decimals;
  if (spec.decimals >= 0) decimals = spec.decimals;
  row.text = spec.largeUnit ? converter.FormatInLargeUnit(*values.begin(), true, decimals)
                            : converter.FormatInSmallUnit(*values.begin(), true, decimals);
  return row;
}

MeasuredApply_t ApplyMeasuredValue(const std::vector<vdb::Waypoint_t*>& copies, MeasuredValue_t value, int state,
                                   const std::wstring& text, bool edited) {
  MeasuredApply_t result;
  if (state == 2) return result;
  // Stays unset for state 1, and writing it to the copies then makes their value unknown.
  glo::Optional_t<double> measure;
  if (state == 0) {
    const MeasuredRowSpec_t& spec = GetMeasuredRowSpec(value);
    const mat::UnitConverterIntf_t& converter = GetMeasuredConverter(value);
    // Parsing comes before the loop that writes, so a text that fails leaves every copy as it was.
    try {
      measure = spec.largeUnit ? converter.ParseLarge(text) : converter.ParseSmall(text);
    } catch (const glo::InvalidInput_t& error) {
      if (edited) {
        result.failed = true;
        result.message = MeasuresText(spec.parseMessage, __LINE__) + error.GetInput();
      }
      return result;
    }
  }
  for (vdb::Waypoint_t* copy : copies) SetMeasuredValue(*copy, value, measure);
  return result;
}

bool SameMeasuredValue(const glo::Optional_t<double>& a, const glo::Optional_t<double>& b) {
  if (a.IsSet() != b.IsSet()) return false;
  // Get is reached only when both are set, as the line above has ruled out one of each.
  return !a.IsSet() || a.Get() == b.Get();
}

}  // namespace vd
