#pragma once
// The four measurement systems. Each prescribes a unit for every kind of
// measure; the statute, metric and nautical systems supply the defaults of
// the unit settings, the custom system answers with whatever is stored.

#include <map>
#include <string>

#include "mat/MAT_UnitTypes.h"

namespace mat {

class MeasurementSystemIntf_t {
 public:
  virtual ~MeasurementSystemIntf_t() = default;
  MeasurementSystemIntf_t(const MeasurementSystemIntf_t&) = delete;
  MeasurementSystemIntf_t& operator=(const MeasurementSystemIntf_t&) = delete;

  // The display name (a string resource, loaded when the system is built).
  virtual const std::wstring& GetName() const { return m_name; }
  // Makes this system the current one (Units_t::SetMeasurementSystem on the
  // program's unit settings).
  virtual void Apply() const;
  virtual MeasurementSystemType_t GetType() const = 0;
  virtual DistUnitsTypes_t GetDistanceUnitsType() const = 0;
  virtual ElevationUnits_t GetElevationUnits() const = 0;
  virtual DepthUnits_t GetDepthUnits() const = 0;
  virtual AreaUnits_t GetAreaUnits() const = 0;
  virtual TemperatureUnits_t GetTemperatureUnits() const = 0;
  virtual WeightUnitsTypes_t GetWeightUnitsType() const = 0;
  virtual LiquidVolumeUnits_t GetLiquidVolumeUnitsType() const = 0;

 protected:
  explicit MeasurementSystemIntf_t(unsigned nameResourceId);

 private:
  std::wstring m_name;
};

class StatuteUnits_t : public MeasurementSystemIntf_t {
 public:
  StatuteUnits_t();
  MeasurementSystemType_t GetType() const override { return kStatuteSystem; }
  DistUnitsTypes_t GetDistanceUnitsType() const override { return kStatuteDistance; }
  ElevationUnits_t GetElevationUnits() const override { return kFeetElevation; }
  DepthUnits_t GetDepthUnits() const override { return kFeetDepth; }
  AreaUnits_t GetAreaUnits() const override { return kSquareFeetArea; }
  TemperatureUnits_t GetTemperatureUnits() const override { return kFahrenheit; }
  WeightUnitsTypes_t GetWeightUnitsType() const override { return kPounds; }
  LiquidVolumeUnits_t GetLiquidVolumeUnitsType() const override { return kUsGallons; }
};

class MetricUnits_t : public MeasurementSystemIntf_t {
 public:
  MetricUnits_t();
  MeasurementSystemType_t GetType() const override { return kMetricSystem; }
  DistUnitsTypes_t GetDistanceUnitsType() const override { return kMetricDistance; }
  ElevationUnits_t GetElevationUnits() const override { return kMetresElevation; }
  DepthUnits_t GetDepthUnits() const override { return kMetresDepth; }
  AreaUnits_t GetAreaUnits() const override { return kSquareMetresArea; }
  TemperatureUnits_t GetTemperatureUnits() const override { return kCelsius; }
  WeightUnitsTypes_t GetWeightUnitsType() const override { return kKilograms; }
  LiquidVolumeUnits_t GetLiquidVolumeUnitsType() const override { return kLitres; }
};

class NauticalUnits_t : public MeasurementSystemIntf_t {
 public:
  NauticalUnits_t();
  MeasurementSystemType_t GetType() const override { return kNauticalSystem; }
  DistUnitsTypes_t GetDistanceUnitsType() const override { return kNauticalFeetDistance; }
  ElevationUnits_t GetElevationUnits() const override { return kFeetElevation; }
  DepthUnits_t GetDepthUnits() const override { return kFeetDepth; }
  AreaUnits_t GetAreaUnits() const override { return kSquareFeetArea; }
  TemperatureUnits_t GetTemperatureUnits() const override { return kFahrenheit; }
  WeightUnitsTypes_t GetWeightUnitsType() const override { return kPounds; }
  LiquidVolumeUnits_t GetLiquidVolumeUnitsType() const override { return kUsGallons; }
};

// Has no units of its own: every answer is the unit the program's settings
// (GetUnitSettings) hold now, so it never serves as a source of defaults.
class CustomUnits_t : public MeasurementSystemIntf_t {
 public:
  CustomUnits_t();
  MeasurementSystemType_t GetType() const override { return kCustomSystem; }
  DistUnitsTypes_t GetDistanceUnitsType() const override;
  ElevationUnits_t GetElevationUnits() const override;
  DepthUnits_t GetDepthUnits() const override;
  AreaUnits_t GetAreaUnits() const override;
  TemperatureUnits_t GetTemperatureUnits() const override;
  WeightUnitsTypes_t GetWeightUnitsType() const override;
  LiquidVolumeUnits_t GetLiquidVolumeUnitsType() const override;
};

using MeasurementSystems_t = std::map<MeasurementSystemType_t, const MeasurementSystemIntf_t*>;

// The four systems by type, built on first use and kept for the run.
const MeasurementSystems_t& GetMeasurementSystems();
// The system of one type; a type that names no system is a failed check.
const MeasurementSystemIntf_t& GetMeasurementSystem(MeasurementSystemType_t type);

// The measurement system a locale uses.
struct SystemUnits_t {
  // Statute when the locale's measurement item is "1", metric otherwise.
  explicit SystemUnits_t(unsigned locale);
  const MeasurementSystemIntf_t* system;
};

// The system of the user's locale, read on first use and kept for the run.
const SystemUnits_t& GetSystemUnits();

}  // namespace mat
