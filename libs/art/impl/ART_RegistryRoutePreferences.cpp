#include "art/ART_RegistryRoutePreferences.h"

#include <algorithm>
#include <string>

#include "glo/GLO_Exception.h"

namespace art {

namespace {

using Flag_t = win::RegValue_t<unsigned char>;

Flag_t MakeFlag(const win::RegKey_t& key, const wchar_t* name, bool defaultValue) {
  return Flag_t(key, name, static_cast<unsigned char>(defaultValue ? 1 : 0));
}

std::vector<win::RegValue_t<double>> MakeSpeeds(const win::RegKey_t& key, const RoutePreferences_t& defaults) {
  std::vector<win::RegValue_t<double>> speeds;
  speeds.reserve(vdb::RoutePreferencesIntf_t::kSpeedCount);
  for (std::size_t i = 0; i < vdb::RoutePreferencesIntf_t::kSpeedCount; ++i)
    speeds.emplace_back(key, L"CustomSpeed" + std::to_wstring(i + 1), defaults.GetCustomSpeed(i));
  return speeds;
}

}  // namespace

RegistryRoutePreferences_t::RegistryRoutePreferences_t(const win::RegKey_t& routingKey,
                                                       const win::RegKey_t& avoidancesKey,
                                                       const RoutePreferences_t& defaults)
    : RegistryRoutePreferences_t(routingKey, avoidancesKey, defaults, win::RegBatch_t(routingKey)) {}

RegistryRoutePreferences_t::RegistryRoutePreferences_t(const win::RegKey_t& routingKey,
                                                       const win::RegKey_t& avoidancesKey,
                                                       const RoutePreferences_t& defaults,
                                                       const win::RegBatch_t& /*batch*/)
    : m_avoidTollRoads(MakeFlag(routingKey, L"AvoidTollRoads", defaults.GetAvoidTollRoads())),
      m_avoidUnpavedRoads(MakeFlag(routingKey, L"AvoidUnpavedRoads", defaults.GetAvoidUnpavedRoads())),
      m_avoidUTurns(MakeFlag(routingKey, L"AvoidUTurns", defaults.GetAvoidUTurns())),
      m_avoidCarpoolLanes(MakeFlag(routingKey, L"AvoidCarpoolLanes", defaults.GetAvoidCarpoolLanes())),
      m_avoidFerries(MakeFlag(routingKey, L"AvoidFerries", defaults.GetAvoidFerries())),
      m_avoidSeasonalClosures(MakeFlag(routingKey, L"AvoidSeasonalClosures", defaults.GetAvoidSeasonalClosures())),
      m_useAutoroute(MakeFlag(routingKey, L"UseAutoroute", defaults.GetUseAutoroute())),
      m_calcType(routingKey, L"CalcType", defaults.GetCalcType()),
      m_vehicleType(routingKey, L"VehicleType", defaults.GetVehicleType()),
      m_roadsPref(routingKey, L"RoadsPref", defaults.GetRoadsPref()),
      m_speeds(MakeSpeeds(routingKey, defaults)),
      m_viapointMethod(routingKey, L"ViapointCreateMethod", defaults.GetViapointCreateMethod()),
      m_viapointDistance(routingKey, L"ViapointCreateDistance", defaults.GetViapointCreateDistance()),
      m_viapointCount(routingKey, L"ViapointCreateCount",
                      static_cast<unsigned int>(defaults.GetViapointCreateCount())),
      m_areaAvoidances(avoidancesKey),
      m_avoidances(avoidancesKey) {
  Repair();
}

void RegistryRoutePreferences_t::Repair() {
  for (Flag_t* flag : {&m_avoidTollRoads, &m_avoidUnpavedRoads, &m_avoidUTurns, &m_avoidCarpoolLanes,
                       &m_avoidFerries, &m_avoidSeasonalClosures, &m_useAutoroute})
    if (flag->Get() > 1) flag->ResetToDefault();
  const CalcType_t calcType = m_calcType.Get();
  if (calcType != kFasterTime && calcType != kShorterDistance) {
    glo::Assert(m_calcType.GetDefault().IsSet(), __FILE__, __LINE__);
    m_calcType.ResetToDefault();
    // A calculation type this program does not know was not the user's
    // choice of a road calculation.
    SetUseAutoroute(false);
  }
  if (m_vehicleType.Get() > 9) m_vehicleType.ResetToDefault();
  const int method = m_viapointMethod.Get();
  if (method < 0 || method > 2) m_viapointMethod.ResetToDefault();
  const int roadsPref = m_roadsPref.Get();
  const int clamped = std::clamp(roadsPref, int{kMinRoadsPref}, int{kMaxRoadsPref});
  if (clamped != roadsPref) m_roadsPref.Set(clamped);
}

void RegistryRoutePreferences_t::SetCustomSpeed(std::size_t index, double value) {
  glo::Assert(index < m_speeds.size(), __FILE__, __LINE__);
  m_speeds[index].Set(value);
}

double RegistryRoutePreferences_t::GetCustomSpeed(std::size_t index) const {
  glo::Assert(index < m_speeds.size(), __FILE__, __LINE__);
  return m_speeds[index].Get();
}

}  // namespace art
