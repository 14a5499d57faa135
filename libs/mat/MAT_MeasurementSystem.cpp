/*
 * Supplies the measurement systems as shared objects and finds one by type or by locale. Each
 * lookup goes through one map of pointers, which is filled on first use. The custom system
 * forwards its unit queries to the program's unit settings, so its answers change with them.
 */
#include "mat/MAT_MeasurementSystem.h"

#include "glo/GLO_Exception.h"
#include "mat/MAT_Units.h"
#include "win/WIN_Locale.h"
#include "win/WIN_ResourceString.h"

namespace mat {

// The text is held in the object's own string, so the reference GetName returns stays valid as
// long as the system does.
MeasurementSystemIntf_t::MeasurementSystemIntf_t(unsigned nameResourceId)
    : m_name(win::ResourceString_t(nameResourceId, __FILE__, __LINE__).Get()) {}

void MeasurementSystemIntf_t::Apply() const { GetUnitSettings().SetMeasurementSystem(*this); }

StatuteUnits_t::StatuteUnits_t() : MeasurementSystemIntf_t(8039) {}
MetricUnits_t::MetricUnits_t() : MeasurementSystemIntf_t(8040) {}
NauticalUnits_t::NauticalUnits_t() : MeasurementSystemIntf_t(8042) {}
CustomUnits_t::CustomUnits_t() : MeasurementSystemIntf_t(8041) {}

// These getters read the settings on each call. A settings getter that asked the current system in
// turn would recurse without end while the custom system is current.
DistUnitsTypes_t CustomUnits_t::GetDistanceUnitsType() const { return GetUnitSettings().GetDistanceUnitsType(); }
ElevationUnits_t CustomUnits_t::GetElevationUnits() const { return GetUnitSettings().GetElevationUnits(); }
DepthUnits_t CustomUnits_t::GetDepthUnits() const { return GetUnitSettings().GetDepthUnits(); }
AreaUnits_t CustomUnits_t::GetAreaUnits() const { return GetUnitSettings().GetAreaUnits(); }
TemperatureUnits_t CustomUnits_t::GetTemperatureUnits() const { return GetUnitSettings().GetTemperatureUnits(); }
WeightUnitsTypes_t CustomUnits_t::GetWeightUnitsType() const { return GetUnitSettings().GetWeightUnitsType(); }
LiquidVolumeUnits_t CustomUnits_t::GetLiquidVolumeUnitsType() const {
  return GetUnitSettings().GetLiquidVolumeUnitsType();
}

namespace {

// Each system is made on its first use and lives until exit.
const StatuteUnits_t& Statute() {
  static const StatuteUnits_t system;
  return system;
}
const MetricUnits_t& Metric() {
  static const MetricUnits_t system;
  return system;
}
const NauticalUnits_t& Nautical() {
  static const NauticalUnits_t system;
  return system;
}
const CustomUnits_t& Custom() {
  static const CustomUnits_t system;
  return system;
}

}  // namespace

const MeasurementSystems_t& GetMeasurementSystems() {
  // Filling the map builds all four systems, so the first lookup of one type loads all four names.
  // The map doesn't own its pointers: they point at function statics and must not be deleted.
  static const MeasurementSystems_t systems = [] {
    MeasurementSystems_t map;
    map[kStatuteSystem] = &Statute();
    map[kMetricSystem] = &Metric();
    map[kNauticalSystem] = &Nautical();
    map[kCustomSystem] = &Custom();
    return map;
  }();
  return systems;
}

const MeasurementSystemIntf_t& GetMeasurementSystem(MeasurementSystemType_t type) {
  const MeasurementSystems_t& systems = GetMeasurementSystems();
  const auto found = systems.find(type);
  // The check has to precede the dereference, since end() refers to no element.
  glo::Assert(found != systems.end(), __FILE__, __LINE__);
  return *found->second;
}

// The item is compared as text, so "0" gives metric. Nautical and custom are never chosen here.
SystemUnits_t::SystemUnits_t(unsigned locale)
    : system(&GetMeasurementSystem(win::GetLocaleInfoWide(locale, win::kLocaleIMeasure) == L"1" ? kStatuteSystem
                                                                                                 : kMetricSystem)) {}

const SystemUnits_t& GetSystemUnits() {
  static const SystemUnits_t units(win::GetLocaleUserDefault());
  return units;
}

}  // namespace mat
