#pragma once
// The user's route preferences, one registry value each in the key
// "Routing" of the program's settings, with the stored avoidances below
// "RouteAvoidances" of the maker's common key:
//
//   "AvoidTollRoads", "AvoidUnpavedRoads", "AvoidUTurns",
//   "AvoidCarpoolLanes", "AvoidFerries", "AvoidSeasonalClosures",
//   "UseAutoroute"                       REG_BINARY 1 byte, 0 or 1
//   "CalcType"                           REG_BINARY 4 bytes, 0 or 1
//   "VehicleType"                        REG_BINARY 1 byte, 0 to 9
//   "RoadsPref"                          REG_BINARY 4 bytes, -2 to 2
//   "CustomSpeed1" to "CustomSpeed5"     REG_BINARY 8 bytes (double), 0.1 m/s
//   "ViapointCreateMethod"               REG_BINARY 4 bytes, 0 to 2
//   "ViapointCreateDistance"             REG_BINARY 8 bytes (double), metres
//   "ViapointCreateCount"                REG_BINARY 4 bytes
//
// Construction reads every value; a missing one, or one of the wrong type or
// size, takes its default, and afterwards every value is stored with its
// type and size. Values out of range are then repaired and rewritten: a flag
// byte other than 0 and 1 and a vehicle or via-point method out of range take
// their defaults, a road preference is clamped, and a calculation type out of
// range takes its default and turns calculation along roads off. After that
// the registry is never read again: getters answer from memory, and every
// setter writes through at once.

#include <vector>

#include "art/ART_RegistryAvoidances.h"
#include "art/ART_RoutePreferences.h"
#include "vdb/records/VDB_RoutePreferences.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"

namespace art {

class RegistryRoutePreferences_t : public vdb::RoutePreferencesIntf_t {
 public:
  // A registry failure raises win::RegError_t.
  RegistryRoutePreferences_t(const win::RegKey_t& routingKey, const win::RegKey_t& avoidancesKey,
                             const RoutePreferences_t& defaults = GetDefaultRoutePreferences());
  RegistryRoutePreferences_t(const RegistryRoutePreferences_t&) = delete;
  RegistryRoutePreferences_t& operator=(const RegistryRoutePreferences_t&) = delete;

  void SetAvoidTollRoads(bool value) override { SetFlag(m_avoidTollRoads, value); }
  bool GetAvoidTollRoads() const override { return GetFlag(m_avoidTollRoads); }
  void SetAvoidUnpavedRoads(bool value) override { SetFlag(m_avoidUnpavedRoads, value); }
  bool GetAvoidUnpavedRoads() const override { return GetFlag(m_avoidUnpavedRoads); }
  void SetAvoidUTurns(bool value) override { SetFlag(m_avoidUTurns, value); }
  bool GetAvoidUTurns() const override { return GetFlag(m_avoidUTurns); }
  void SetAvoidCarpoolLanes(bool value) override { SetFlag(m_avoidCarpoolLanes, value); }
  bool GetAvoidCarpoolLanes() const override { return GetFlag(m_avoidCarpoolLanes); }
  void SetAvoidFerries(bool value) override { SetFlag(m_avoidFerries, value); }
  bool GetAvoidFerries() const override { return GetFlag(m_avoidFerries); }
  void SetAvoidSeasonalClosures(bool value) override { SetFlag(m_avoidSeasonalClosures, value); }
  bool GetAvoidSeasonalClosures() const override { return GetFlag(m_avoidSeasonalClosures); }
  void SetUseAutoroute(bool value) override { SetFlag(m_useAutoroute, value); }
  bool GetUseAutoroute() const override { return GetFlag(m_useAutoroute); }
  void SetCalcType(CalcType_t value) override { m_calcType.Set(value); }
  CalcType_t GetCalcType() const override { return m_calcType.Get(); }
  // An index outside 0 to 4 is glo::Assert_t.
  void SetCustomSpeed(std::size_t index, double value) override;
  double GetCustomSpeed(std::size_t index) const override;
  void SetVehicleType(std::uint8_t value) override { m_vehicleType.Set(value); }
  std::uint8_t GetVehicleType() const override { return m_vehicleType.Get(); }
  void SetRoadsPref(RoadPref_t value) override { m_roadsPref.Set(value); }
  RoadPref_t GetRoadsPref() const override { return m_roadsPref.Get(); }
  void SetViapointCreateMethod(ViapointCreateMethod_t value) override { m_viapointMethod.Set(value); }
  ViapointCreateMethod_t GetViapointCreateMethod() const override { return m_viapointMethod.Get(); }
  void SetViapointCreateDistance(double metres) override { m_viapointDistance.Set(metres); }
  double GetViapointCreateDistance() const override { return m_viapointDistance.Get(); }
  void SetViapointCreateCount(std::int32_t value) override {
    m_viapointCount.Set(static_cast<unsigned int>(value));
  }
  std::int32_t GetViapointCreateCount() const override { return static_cast<std::int32_t>(m_viapointCount.Get()); }
  const vdb::RouteAreaAvoidancesIntf_t& GetAreaAvoidances() const override { return m_areaAvoidances; }
  vdb::RouteAreaAvoidancesIntf_t& GetAreaAvoidances() override { return m_areaAvoidances; }
  const vdb::RouteAvoidancesIntf_t& GetAvoidances() const override { return m_avoidances; }
  vdb::RouteAvoidancesIntf_t& GetAvoidances() override { return m_avoidances; }

 private:
  // The flags are kept as the byte they are stored as, so that a stored byte
  // other than 0 and 1 can be told from true.
  using Flag_t = win::RegValue_t<unsigned char>;
  static void SetFlag(Flag_t& flag, bool value) { flag.Set(value ? 1 : 0); }
  static bool GetFlag(const Flag_t& flag) { return flag.Get() == 1; }
  // The whole construction is one batch of registry writes.
  RegistryRoutePreferences_t(const win::RegKey_t& routingKey, const win::RegKey_t& avoidancesKey,
                             const RoutePreferences_t& defaults, const win::RegBatch_t& batch);
  void Repair();

  Flag_t m_avoidTollRoads;
  Flag_t m_avoidUnpavedRoads;
  Flag_t m_avoidUTurns;
  Flag_t m_avoidCarpoolLanes;
  Flag_t m_avoidFerries;
  Flag_t m_avoidSeasonalClosures;
  Flag_t m_useAutoroute;
  win::RegValue_t<CalcType_t> m_calcType;
  win::RegValue_t<unsigned char> m_vehicleType;
  win::RegValue_t<int> m_roadsPref;
  std::vector<win::RegValue_t<double>> m_speeds;
  win::RegValue_t<int> m_viapointMethod;
  win::RegValue_t<double> m_viapointDistance;
  win::RegValue_t<unsigned int> m_viapointCount;
  RegistryAreaAvoidances_t m_areaAvoidances;
  RegistryAvoidances_t m_avoidances;
};

}  // namespace art
