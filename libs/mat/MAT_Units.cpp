#include "mat/MAT_Units.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "glo/GLO_AutoPtr.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_UnitConverterTable.h"
#include "win/WIN_RegValue.h"

namespace mat {

namespace {

// The seven unit values, in the order they are built and range-checked.
enum Kind_t { kDistance, kElevation, kDepth, kArea, kTemperature, kWeight, kLiquidVolume, kKindCount };

struct KindInfo_t {
  const wchar_t* valueName;
  std::int32_t max;
};
constexpr KindInfo_t kKinds[kKindCount] = {
    {L"DistanceUnitsType", kMaxDistUnitsType},   {L"ElevationUnits", kMaxElevationUnits},
    {L"DepthUnits", kMaxDepthUnits},             {L"AreaUnits", kMaxAreaUnits},
    {L"TemperatureUnits", kMaxTemperatureUnits}, {L"WeightUnitsType", kMaxWeightUnitsType},
    {L"LiquidVolumeUnitsType", kMaxLiquidVolumeUnits},
};
constexpr const wchar_t* kSystemValueName = L"MeasurementSystem";

// The order in which applying a system stores its units.
constexpr Kind_t kApplyOrder[] = {kArea, kDepth, kDistance, kElevation, kLiquidVolume, kTemperature, kWeight};

bool InRange(std::int32_t value, std::int32_t max) { return value >= 0 && value <= max; }

std::int32_t UnitOf(const MeasurementSystemIntf_t& system, Kind_t kind) {
  switch (kind) {
    case kDistance: return system.GetDistanceUnitsType();
    case kElevation: return system.GetElevationUnits();
    case kDepth: return system.GetDepthUnits();
    case kArea: return system.GetAreaUnits();
    case kTemperature: return system.GetTemperatureUnits();
    case kWeight: return system.GetWeightUnitsType();
    case kLiquidVolume: return system.GetLiquidVolumeUnitsType();
    case kKindCount: break;
  }
  throw glo::Assert_t(__FILE__, __LINE__);
}

// A stored setting (4 bytes, REG_BINARY, like the enumerations) whose cache
// takes a new value only once the registry holds it, so a failed write
// leaves the setting as it was.
class StoredValue_t : public win::RegValue_t<std::int32_t> {
 public:
  using RegValue_t::RegValue_t;
  void Write(std::int32_t value) {
    win::impl::WriteRegValue(m_key, m_name, value);
    m_value = value;
  }
};

// Whether a value exists with another type or size than 4 bytes of REG_BINARY.
bool HoldsOtherType(const win::RegKey_t& key, const wchar_t* name) {
  if (!key.HasValue(name)) return false;
  try {
    std::uint8_t bytes[4];
    key.GetValue(name, win::kRegBinary, bytes, sizeof bytes);
    return false;
  } catch (const win::RegError_t& e) {
    // 0: another type or fewer bytes; 234: more bytes. Anything else is a
    // failure of the store and goes to the caller.
    if (e.GetErrorCode() == 0 || e.GetErrorCode() == 234) return true;
    throw;
  }
}

}  // namespace

struct Units_t::Impl_t {
  glo::AutoPtr_t<StoredValue_t> system;
  glo::AutoPtr_t<StoredValue_t> units[kKindCount];
  // What the values hold, for readers on any thread. Written only under
  // valuesLock, after the registry write succeeded.
  std::atomic<std::int32_t> systemType{kCustomSystem};
  std::atomic<std::int32_t> cached[kKindCount] = {};
  // Serialises the setters, which write the registry values.
  std::mutex valuesLock;

  // Guards the listener set and the calls in progress.
  std::mutex listenersLock;
  std::set<UnitsListener_t*> listeners;
  // The listener each notifying thread is calling right now.
  std::vector<std::pair<std::thread::id, UnitsListener_t*>> calls;
  std::condition_variable callEnded;

  std::int32_t Get(Kind_t kind) const { return cached[kind].load(); }

  // Stores one value under valuesLock; false when it was held already.
  bool Store(StoredValue_t& value, std::atomic<std::int32_t>& cache, std::int32_t newValue) {
    if (cache.load() == newValue) return false;
    value.Write(newValue);
    cache.store(newValue);
    return true;
  }

  void Set(Kind_t kind, std::int32_t value) {
    if (!InRange(value, kKinds[kind].max)) throw glo::OutOfRange_t(__FILE__, __LINE__);
    {
      std::lock_guard<std::mutex> lock(valuesLock);
      if (!Store(*units[kind], cached[kind], value)) return;
    }
    Notify();
  }

  // Calls every listener registered when it starts, in the set's order,
  // without holding a lock; a listener removed meanwhile is skipped.
  void Notify() {
    std::vector<UnitsListener_t*> snapshot;
    {
      std::lock_guard<std::mutex> lock(listenersLock);
      snapshot.assign(listeners.begin(), listeners.end());
    }
    const std::thread::id self = std::this_thread::get_id();
    for (UnitsListener_t* listener : snapshot) {
      {
        std::lock_guard<std::mutex> lock(listenersLock);
        if (listeners.count(listener) == 0) continue;
        calls.emplace_back(self, listener);
      }
      struct CallEnd_t {
        Impl_t& impl;
        std::pair<std::thread::id, UnitsListener_t*> call;
        ~CallEnd_t() {
          {
            std::lock_guard<std::mutex> lock(impl.listenersLock);
            impl.calls.erase(std::find(impl.calls.begin(), impl.calls.end(), call));
          }
          impl.callEnded.notify_all();
        }
      } end{*this, {self, listener}};
      listener->OnUnitsChanged();
    }
  }

  void Remove(UnitsListener_t* listener) {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(listenersLock);
    listeners.erase(listener);
    // A call on this thread (the listener removing itself, or another one,
    // from inside a notification) cannot be waited for; it ends after us.
    callEnded.wait(lock, [&] {
      return std::none_of(calls.begin(), calls.end(),
                          [&](const auto& call) { return call.second == listener && call.first != self; });
    });
  }
};

Units_t::Units_t(const win::RegKey_t& key, unsigned locale) : m_impl(std::make_unique<Impl_t>()) {
  Impl_t& impl = *m_impl;
  // Every write-back of the start goes into one transaction.
  win::RegBatch_t batch(key);

  // The system value has no default to fall back on: one of another type or
  // size is dropped and counts as absent, so the units are inferred afresh.
  if (HoldsOtherType(key, kSystemValueName)) key.DeleteValue(kSystemValueName);
  impl.system.Reset(new StoredValue_t(key, kSystemValueName));
  const bool systemPresent = impl.system->IsSet();
  const std::int32_t storedSystem = systemPresent ? impl.system->Get() : kCustomSystem;

  // The locale's system, looked at only when it is needed.
  const MeasurementSystemIntf_t* localeSystem = nullptr;
  auto getLocaleSystem = [&]() -> const MeasurementSystemIntf_t& {
    if (!localeSystem)
      localeSystem = locale == win::kLocaleUserDefault ? GetSystemUnits().system : SystemUnits_t(locale).system;
    return *localeSystem;
  };

  const bool storedSystemGivesDefaults = systemPresent && InRange(storedSystem, kMaxMeasurementSystem) &&
                                         storedSystem != kCustomSystem;
  const MeasurementSystemIntf_t& defaults =
      storedSystemGivesDefaults ? mat::GetMeasurementSystem(static_cast<MeasurementSystemType_t>(storedSystem))
                                : getLocaleSystem();

  std::int32_t defaultUnits[kKindCount];
  for (int k = 0; k < kKindCount; ++k) {
    defaultUnits[k] = UnitOf(defaults, static_cast<Kind_t>(k));
    impl.units[k].Reset(new StoredValue_t(key, kKinds[k].valueName, defaultUnits[k]));
  }
  for (int k = 0; k < kKindCount; ++k) {
    if (!InRange(impl.units[k]->Get(), kKinds[k].max)) impl.units[k]->Write(defaultUnits[k]);
    impl.cached[k] = impl.units[k]->Get();
  }

  if (systemPresent) {
    if (!InRange(storedSystem, kMaxMeasurementSystem)) impl.system->Write(getLocaleSystem().GetType());
  } else {
    // The nautical system is never inferred; its units give custom.
    auto matches = [&](const MeasurementSystemIntf_t& system) {
      for (Kind_t kind : {kDistance, kElevation, kDepth, kArea, kTemperature, kWeight})
        if (impl.cached[kind] != UnitOf(system, kind)) return false;
      return true;
    };
    const std::int32_t inferred = matches(mat::GetMeasurementSystem(kStatuteSystem))  ? kStatuteSystem
                                  : matches(mat::GetMeasurementSystem(kMetricSystem)) ? kMetricSystem
                                                                                       : kCustomSystem;
    impl.system->Write(inferred);
  }
  impl.systemType = impl.system->Get();
}

Units_t::~Units_t() = default;

DistUnitsTypes_t Units_t::GetDistanceUnitsType() const {
  return static_cast<DistUnitsTypes_t>(m_impl->Get(kDistance));
}
ElevationUnits_t Units_t::GetElevationUnits() const { return static_cast<ElevationUnits_t>(m_impl->Get(kElevation)); }
DepthUnits_t Units_t::GetDepthUnits() const { return static_cast<DepthUnits_t>(m_impl->Get(kDepth)); }
AreaUnits_t Units_t::GetAreaUnits() const { return static_cast<AreaUnits_t>(m_impl->Get(kArea)); }
TemperatureUnits_t Units_t::GetTemperatureUnits() const {
  return static_cast<TemperatureUnits_t>(m_impl->Get(kTemperature));
}
WeightUnitsTypes_t Units_t::GetWeightUnitsType() const { return static_cast<WeightUnitsTypes_t>(m_impl->Get(kWeight)); }
LiquidVolumeUnits_t Units_t::GetLiquidVolumeUnitsType() const {
  return static_cast<LiquidVolumeUnits_t>(m_impl->Get(kLiquidVolume));
}
MeasurementSystemType_t Units_t::GetMeasurementSystemType() const {
  return static_cast<MeasurementSystemType_t>(m_impl->systemType.load());
}
const MeasurementSystemIntf_t& Units_t::GetMeasurementSystem() const {
  return mat::GetMeasurementSystem(GetMeasurementSystemType());
}

const UnitConverterIntf_t& Units_t::GetDistanceConverter() const {
  return GetUnitConverterTable().GetDistanceConverter(GetDistanceUnitsType());
}
const UnitConverterIntf_t& Units_t::GetSpeedConverter() const {
  return GetUnitConverterTable().GetSpeedConverter(GetDistanceUnitsType());
}
const UnitConverterIntf_t& Units_t::GetElevationConverter() const {
  return GetUnitConverterTable().GetElevationConverter(GetElevationUnits());
}
const UnitConverterIntf_t& Units_t::GetDepthConverter() const {
  return GetUnitConverterTable().GetDepthConverter(GetDepthUnits());
}
const UnitConverterIntf_t& Units_t::GetAreaConverter() const {
  return GetUnitConverterTable().GetAreaConverter(GetAreaUnits());
}
const UnitConverterIntf_t& Units_t::GetTemperatureConverter() const {
  return GetUnitConverterTable().GetTemperatureConverter(GetTemperatureUnits());
}

void Units_t::SetDistanceUnitsType(DistUnitsTypes_t value) { m_impl->Set(kDistance, value); }
void Units_t::SetElevationUnits(ElevationUnits_t value) { m_impl->Set(kElevation, value); }
void Units_t::SetDepthUnits(DepthUnits_t value) { m_impl->Set(kDepth, value); }
void Units_t::SetAreaUnits(AreaUnits_t value) { m_impl->Set(kArea, value); }
void Units_t::SetTemperatureUnits(TemperatureUnits_t value) { m_impl->Set(kTemperature, value); }

void Units_t::SetMeasurementSystem(const MeasurementSystemIntf_t& system) {
  Impl_t& impl = *m_impl;
  const std::int32_t type = system.GetType();
  if (!InRange(type, kMaxMeasurementSystem)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  // The custom system's units are the stored ones: only its type is stored.
  const bool withUnits = type != kCustomSystem;
  std::int32_t wanted[kKindCount] = {};
  if (withUnits) {
    for (int k = 0; k < kKindCount; ++k) {
      wanted[k] = UnitOf(system, static_cast<Kind_t>(k));
      if (!InRange(wanted[k], kKinds[k].max)) throw glo::OutOfRange_t(__FILE__, __LINE__);
    }
  }
  bool changed = false;
  try {
    std::lock_guard<std::mutex> lock(impl.valuesLock);
    changed = impl.Store(*impl.system, impl.systemType, type);
    if (withUnits)
      for (Kind_t kind : kApplyOrder) changed = impl.Store(*impl.units[kind], impl.cached[kind], wanted[kind]) || changed;
  } catch (...) {
    if (changed) impl.Notify();
    throw;
  }
  if (changed) impl.Notify();
}

void Units_t::AddListener(UnitsListener_t* listener) {
  glo::Assert(listener != nullptr, __FILE__, __LINE__);
  std::lock_guard<std::mutex> lock(m_impl->listenersLock);
  m_impl->listeners.insert(listener);
}

void Units_t::RemoveListener(UnitsListener_t* listener) { m_impl->Remove(listener); }

Units_t& GetUnitSettings() {
  static Units_t settings(win::GetSettingsKey());
  return settings;
}

}  // namespace mat
