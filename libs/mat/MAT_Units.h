#pragma once
// The program-wide unit settings: the unit in which each kind of measure is
// shown and typed, kept as registry values under the settings key, and the
// listeners that are told when a unit changes.

#include <memory>

#include "mat/MAT_MeasurementSystem.h"
#include "mat/MAT_UnitTypes.h"
#include "win/WIN_Locale.h"
#include "win/WIN_RegKey.h"

namespace mat {

class UnitConverterIntf_t;

class UnitsListener_t {
 public:
  virtual ~UnitsListener_t() = default;
  virtual void OnUnitsChanged() = 0;
};

class Units_t {
 public:
  // Reads the eight values below the key, fills in what is missing or out of
  // range and writes it back (one batch of writes). Where nothing says which
  // system the units follow, the measurement system of the locale decides
  // (the user's by default).
  explicit Units_t(const win::RegKey_t& key, unsigned locale = win::kLocaleUserDefault);
  ~Units_t();
  Units_t(const Units_t&) = delete;
  Units_t& operator=(const Units_t&) = delete;

  // The stored units. Safe on any thread.
  DistUnitsTypes_t GetDistanceUnitsType() const;
  ElevationUnits_t GetElevationUnits() const;
  DepthUnits_t GetDepthUnits() const;
  AreaUnits_t GetAreaUnits() const;
  TemperatureUnits_t GetTemperatureUnits() const;
  WeightUnitsTypes_t GetWeightUnitsType() const;
  LiquidVolumeUnits_t GetLiquidVolumeUnitsType() const;
  MeasurementSystemType_t GetMeasurementSystemType() const;
  // The system object of the stored system type.
  const MeasurementSystemIntf_t& GetMeasurementSystem() const;

  // The converters of the stored units (the speed converter follows the
  // distance units). A converter lives until exit and keeps converting to
  // the unit it was fetched for.
  const UnitConverterIntf_t& GetDistanceConverter() const;
  const UnitConverterIntf_t& GetSpeedConverter() const;
  const UnitConverterIntf_t& GetElevationConverter() const;
  const UnitConverterIntf_t& GetDepthConverter() const;
  const UnitConverterIntf_t& GetAreaConverter() const;
  const UnitConverterIntf_t& GetTemperatureConverter() const;

  // Store one unit and tell the listeners once; storing the unit already
  // held does nothing. A value outside the choice's range raises
  // glo::OutOfRange_t and changes nothing. A failed registry write raises
  // win::RegError_t, keeps the unit that was held and tells nobody. The
  // system value is left as it is.
  void SetDistanceUnitsType(DistUnitsTypes_t value);
  void SetElevationUnits(ElevationUnits_t value);
  void SetDepthUnits(DepthUnits_t value);
  void SetAreaUnits(AreaUnits_t value);
  void SetTemperatureUnits(TemperatureUnits_t value);

  // Stores the system's type and, unless it is the custom system, the units
  // it prescribes; the listeners hear once when anything changed. When a
  // registry write fails midway, the values stored before it stay stored,
  // the listeners still hear of them, and the failure is raised.
  void SetMeasurementSystem(const MeasurementSystemIntf_t& system);

  // A listener is held once and not owned; a null listener is a failed
  // check. Listeners are called without any lock of the settings held, so
  // they may read the units and add or remove listeners. After
  // RemoveListener returns, no notification running on another thread calls
  // that listener any more (so a listener may remove itself in its
  // destructor); a listener must therefore not wait inside OnUnitsChanged
  // for a thread that is removing it.
  void AddListener(UnitsListener_t* listener);
  void RemoveListener(UnitsListener_t* listener);

 private:
  struct Impl_t;
  std::unique_ptr<Impl_t> m_impl;
};

// The program's unit settings on the settings key, made on first use and
// kept until exit; a creation that fails is tried again on the next call.
Units_t& GetUnitSettings();

}  // namespace mat
