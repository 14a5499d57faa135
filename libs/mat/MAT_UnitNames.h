#pragma once
// Display names of the unit choices, as the pickers of the units preference
// page list them (in the order of the values). Loaded from the string table
// on first use and kept until exit.

#include <map>
#include <string>

#include "mat/MAT_UnitTypes.h"

namespace mat {

const std::map<DistUnitsTypes_t, std::wstring>& GetDistUnitsNames();
const std::map<ElevationUnits_t, std::wstring>& GetElevationUnitsNames();
const std::map<DepthUnits_t, std::wstring>& GetDepthUnitsNames();
const std::map<AreaUnits_t, std::wstring>& GetAreaUnitsNames();
const std::map<TemperatureUnits_t, std::wstring>& GetTemperatureUnitsNames();

// The depth unit in words ("Fathoms"); a value outside the table is a
// failed check (glo::Assert_t).
std::wstring GetDepthUnitsName(DepthUnits_t depthUnit);

}  // namespace mat
