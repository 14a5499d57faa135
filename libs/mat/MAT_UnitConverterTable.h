#pragma once
// The converters of every unit choice, built once and kept until exit, so
// callers may keep the converters they are given.

#include <memory>

#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_UnitTypes.h"

namespace mat {

class UnitConverterTable_t {
 public:
  UnitConverterTable_t();
  ~UnitConverterTable_t();
  UnitConverterTable_t(const UnitConverterTable_t&) = delete;
  UnitConverterTable_t& operator=(const UnitConverterTable_t&) = delete;

  // The converter of one choice; a value outside the choice's range is a
  // failed check (glo::Assert_t). Both nautical distance choices share one
  // speed converter.
  const UnitConverterIntf_t& GetDistanceConverter(DistUnitsTypes_t units) const;
  const UnitConverterIntf_t& GetSpeedConverter(DistUnitsTypes_t units) const;
  const UnitConverterIntf_t& GetElevationConverter(ElevationUnits_t units) const;
  const UnitConverterIntf_t& GetDepthConverter(DepthUnits_t units) const;
  const UnitConverterIntf_t& GetAreaConverter(AreaUnits_t units) const;
  const UnitConverterIntf_t& GetTemperatureConverter(TemperatureUnits_t units) const;

 private:
  struct Impl_t;
  std::unique_ptr<Impl_t> m_impl;
};

// The program's table, built (with every converter) on the first call.
const UnitConverterTable_t& GetUnitConverterTable();

}  // namespace mat
