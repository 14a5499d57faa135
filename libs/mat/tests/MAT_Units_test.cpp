/*
 * Checks the unit settings, which keep seven unit choices and a measurement system in the registry
 * and tell listeners about changes. Each test works on a registry store of its own in a temporary
 * directory, builds a Units_t on it and compares the stored values with the held ones. The path of
 * a change is write, then hold, then notify, and the tests cover each step, including failed
 * writes, other threads and listeners that call back. The program-wide settings depend on the
 * process's locale, so they are tested in child processes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "glo/GLO_Exception.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "support/TestChild.h"
#include "support/TestEnv.h"
#include "win/WIN_Locale.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

extern char** environ;

namespace {

const unsigned kUnitedStates = win::LcidFromPosixLocale("en_US.UTF-8");
const unsigned kGermany = win::LcidFromPosixLocale("de_DE.UTF-8");

// The order matters: StoredUnitValues, PutUnits, Units and the expected lists below all match
// values by position.
const wchar_t* const kUnitNames[] = {L"DistanceUnitsType", L"ElevationUnits",  L"DepthUnits",
                                     L"AreaUnits",         L"TemperatureUnits", L"WeightUnitsType",
                                     L"LiquidVolumeUnitsType"};
// What each system stands for, as enum values: distance, elevation, depth, area, temperature,
// weight, liquid volume.
const std::vector<int> kStatute{0, 0, 0, 0, 1, 1, 0};
const std::vector<int> kMetric{1, 1, 1, 1, 0, 0, 1};
const std::vector<int> kNautical{2, 0, 0, 0, 1, 1, 0};

// The stored value when it is 4 bytes of REG_BINARY.
std::optional<std::int32_t> StoredValue(const win::RegKey_t& key, const wchar_t* name) {
  if (!key.HasValue(name)) return std::nullopt;
  std::uint8_t bytes[4];
  key.GetValue(name, win::kRegBinary, bytes, 4);
  std::int32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

// The seven unit values in their order; -99 for a missing one.
std::vector<int> StoredUnitValues(const win::RegKey_t& key) {
  std::vector<int> units;
  // -99 is no valid unit, so a missing value shows up as a mismatch instead of passing for a real
  // choice.
  for (const wchar_t* name : kUnitNames) units.push_back(StoredValue(key, name).value_or(-99));
  return units;
}

// The settings key of a store of its own, as a first start finds it.
struct Settings_t {
  // Declared first so that it is destroyed last, after both keys opened on it.
  std::shared_ptr<win::RegStore_t> store;
  win::RegKey_t root;
  win::RegKey_t key;
  // A fresh directory gives an empty store, so no value is carried over from another test or case.
  // Open returns 0 on success.
  Settings_t() {
    const auto path = vdtest::MakeTempDir("units") / "registry.sqlite";
    EXPECT_EQ(win::RegStore_t::Open(path.wstring(), false, store), 0u);
    root = win::RegKey_t::MakeRoot(store, L"HKEY_CURRENT_USER", true);
    key = win::RegKey_t(root, L"Software\\Korvex\\Vardentis\\Settings");
  }
  // The same key, opened for reading only: every write to it fails.
  win::RegKey_t ReadOnlyKey() const {
    return win::RegKey_t(root, L"Software\\Korvex\\Vardentis\\Settings", win::RegKey_t::KeyReader_t());
  }
  void Put(const wchar_t* name, std::int32_t value) const {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);  // little-endian host
    key.SetValue(name, win::kRegBinary, bytes, 4);
  }
  // Takes at most seven values, since each index is also used on kUnitNames.
  void PutUnits(const std::vector<int>& units) const {
    for (std::size_t i = 0; i < units.size(); ++i) Put(kUnitNames[i], units[i]);
  }
  std::optional<std::int32_t> Stored(const wchar_t* name) const { return StoredValue(key, name); }
  std::vector<int> StoredUnits() const { return StoredUnitValues(key); }
  int StoredSystem() const { return StoredValue(key, L"MeasurementSystem").value_or(-99); }
  // Counts writes, not changes, so a test can prove that nothing was written even where the value
  // would have been the same.
  std::uint64_t Writes() const { return store->GetStatistics().valueWrites; }
};

// The units the object holds in memory, in the order of kUnitNames, so they compare directly with
// StoredUnits.
std::vector<int> Units(const mat::Units_t& u) {
  return {u.GetDistanceUnitsType(), u.GetElevationUnits(),   u.GetDepthUnits(),
          u.GetAreaUnits(),         u.GetTemperatureUnits(), u.GetWeightUnitsType(),
          u.GetLiquidVolumeUnitsType()};
}

struct Counter_t : mat::UnitsListener_t {
  // Atomic because a change may be made, and so counted, on another thread.
  std::atomic<int> calls{0};
  void OnUnitsChanged() override { ++calls; }
};

// Registered while it lives.
struct Registration_t {
  mat::Units_t& units;
  mat::UnitsListener_t* listener;
  // Declare it after the settings and the listener: it is then destroyed first and removes the
  // listener while both still exist.
  Registration_t(mat::Units_t& u, mat::UnitsListener_t* l) : units(u), listener(l) { units.AddListener(listener); }
  ~Registration_t() { units.RemoveListener(listener); }
};

TEST(Units, FirstStartWritesTheUnitsOfTheLocaleInOneTransaction) {
  struct Case_t {
    unsigned locale;
    std::vector<int> units;
    int system;
  } cases[] = {{kUnitedStates, kStatute, 0}, {kGermany, kMetric, 1}};
  for (const Case_t& c : cases) {
    Settings_t s;
    // Taken after the key was created, so the difference below belongs to the Units_t constructor
    // alone.
    const auto transactions = s.store->GetStatistics().transactions;
    mat::Units_t units(s.key, c.locale);
    EXPECT_EQ(s.StoredUnits(), c.units);
    EXPECT_EQ(s.StoredSystem(), c.system);
    EXPECT_EQ(Units(units), c.units);
    EXPECT_EQ(units.GetMeasurementSystemType(), c.system);
    // Seven units and the system go in together, so a first start cannot leave half of them
    // stored.
    EXPECT_EQ(s.store->GetStatistics().transactions, transactions + 1);
  }
}

// A missing or invalid system is settled first, then the units. Without a stored system it is
// inferred from the units: all statute or all metric names that system, another mix is custom, and
// liquid volume does not count. With no units either, the locale decides. Missing or invalid units
// come from the system, or from the locale when the system is custom. Valid units stay even where
// they contradict the system.
TEST(Units, StartUpFillsInAndRepairsStoredValues) {
  struct Case_t {
    const char* what;
    unsigned locale;
    // Values put into the registry before the start; a name left out is absent. Metric units
    // without a liquid volume on a United States locale end with 0 there, the value of the locale
    // and not the 1 of the metric system.
    std::map<std::wstring, std::int32_t> stored;
    std::vector<int> units;
    int system;
  } cases[] = {
      {"nautical units, no system: custom", kUnitedStates,
       {{L"DistanceUnitsType", 2}, {L"ElevationUnits", 0}, {L"DepthUnits", 0}, {L"AreaUnits", 0},
        {L"TemperatureUnits", 1}, {L"WeightUnitsType", 1}},
       {2, 0, 0, 0, 1, 1, 0}, 3},
      {"statute units with litres, no system: statute", kGermany,
       {{L"DistanceUnitsType", 0}, {L"ElevationUnits", 0}, {L"DepthUnits", 0}, {L"AreaUnits", 0},
        {L"TemperatureUnits", 1}, {L"WeightUnitsType", 1}, {L"LiquidVolumeUnitsType", 1}},
       {0, 0, 0, 0, 1, 1, 1}, 0},
      {"metric units, no system: metric", kUnitedStates,
       {{L"DistanceUnitsType", 1}, {L"ElevationUnits", 1}, {L"DepthUnits", 1}, {L"AreaUnits", 1},
        {L"TemperatureUnits", 0}, {L"WeightUnitsType", 0}},
       {1, 1, 1, 1, 0, 0, 0}, 1},
      {"nautical system gives the missing depth", kGermany, {{L"MeasurementSystem", 2}}, kNautical, 2},
      {"custom system: the locale's defaults", kGermany, {{L"MeasurementSystem", 3}}, kMetric, 3},
      {"system 7 is reset to the locale's (metric)", kGermany, {{L"MeasurementSystem", 7}}, kMetric, 1},
      {"system 7 is reset to the locale's (statute)", kUnitedStates, {{L"MeasurementSystem", 7}}, kStatute, 0},
      {"system -1 is reset", kGermany, {{L"MeasurementSystem", -1}}, kMetric, 1},
      {"distance 4 is replaced", kGermany, {{L"MeasurementSystem", 1}, {L"DistanceUnitsType", 4}}, kMetric, 1},
      {"distance -1 is replaced", kUnitedStates, {{L"MeasurementSystem", 0}, {L"DistanceUnitsType", -1}}, kStatute, 0},
      {"every kind out of range", kGermany,
       {{L"MeasurementSystem", 1}, {L"ElevationUnits", 2}, {L"DepthUnits", 3}, {L"AreaUnits", 4},
        {L"TemperatureUnits", 2}, {L"WeightUnitsType", 2}, {L"LiquidVolumeUnitsType", 3}},
       kMetric, 1},
      {"stored units that do not match the system stay", kGermany,
       {{L"MeasurementSystem", 1}, {L"DistanceUnitsType", 3}}, {3, 1, 1, 1, 0, 0, 1}, 1},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    Settings_t s;
    // Must come before the constructor, which does the reading and the repair.
    for (const auto& [name, value] : c.stored) s.Put(name.c_str(), value);
    mat::Units_t units(s.key, c.locale);
    EXPECT_EQ(s.StoredUnits(), c.units);
    EXPECT_EQ(Units(units), c.units);
    EXPECT_EQ(s.StoredSystem(), c.system);
    EXPECT_EQ(units.GetMeasurementSystemType(), c.system);
  }
}

TEST(Units, UnreadableValuesCountAsAbsent) {
  // "MeasurementSystem" of another type or size: the system is inferred
  // from the units and stored as it should be.
  const std::vector<std::uint8_t> eightBytes(8, 0);
  const std::uint8_t oneByte = 1;
  const std::uint32_t dword = 0;
  // The 8 byte and the dword value hold zeros, so a careless read would yield system 0, statute.
  // Getting custom instead proves that the value was ignored and the nautical units decided.
  struct Case_t {
    std::uint32_t type;
    const void* data;
    std::uint32_t size;
  } cases[] = {{win::kRegBinary, eightBytes.data(), 8},
               {win::kRegBinary, &oneByte, 1},
               {win::kRegDword, &dword, 4}};
  for (const Case_t& c : cases) {
    Settings_t s;
    s.key.SetValue(L"MeasurementSystem", c.type, c.data, c.size);
    s.PutUnits(kNautical);
    mat::Units_t units(s.key, kUnitedStates);
    EXPECT_EQ(units.GetMeasurementSystemType(), mat::kCustomSystem);
    EXPECT_EQ(s.StoredSystem(), 3);
    EXPECT_EQ(s.StoredUnits(), kNautical);
  }
  Settings_t s;
  // Text is not converted to a number: "2" as depth would mean fathoms, but the depth ends as 1,
  // metres, from the metric system of the locale.
  s.key.SetStringValue(L"MeasurementSystem", L"1");
  s.key.SetStringValue(L"DepthUnits", L"2");
  mat::Units_t units(s.key, kGermany);
  EXPECT_EQ(s.StoredSystem(), 1);
  EXPECT_EQ(s.StoredUnits(), kMetric);
}

TEST(Units, ASecondStartReadsWhatTheFirstWrote) {
  Settings_t s;
  {
    mat::Units_t first(s.key, kGermany);
    // Leaves a mark that neither locale would produce by itself.
    first.SetDistanceUnitsType(mat::kNauticalMetresDistance);
  }
  const auto writes = s.Writes();
  // A different locale on purpose: if the second start fell back to its defaults, the distance
  // would be statute.
  mat::Units_t second(s.key, kUnitedStates);
  EXPECT_EQ(second.GetDistanceUnitsType(), mat::kNauticalMetresDistance);
  EXPECT_EQ(second.GetMeasurementSystemType(), mat::kMetricSystem);
  // A complete and valid store is just read; a start writes nothing back.
  EXPECT_EQ(s.Writes(), writes);
}

TEST(Units, SettersStoreAndNotifyOncePerChange) {
  Settings_t s;
  mat::Units_t units(s.key, kGermany);
  Counter_t counter;
  Registration_t registration(units, &counter);

  units.SetDistanceUnitsType(mat::kStatuteDistance);
  units.SetTemperatureUnits(mat::kFahrenheit);
  // Each setter call that changes a unit notifies by itself, so two calls count two.
  EXPECT_EQ(counter.calls, 2);
  EXPECT_EQ(s.Stored(L"DistanceUnitsType"), 0);
  EXPECT_EQ(s.Stored(L"TemperatureUnits"), 1);
  // The system value keeps the system it had.
  EXPECT_EQ(s.StoredSystem(), 1);

  // Setting the unit that is already held must neither write nor notify.
  const auto writes = s.Writes();
  units.SetDepthUnits(mat::kMetresDepth);  // already held
  EXPECT_EQ(counter.calls, 2);
  EXPECT_EQ(s.Writes(), writes);

  units.SetElevationUnits(mat::kFeetElevation);
  units.SetDepthUnits(mat::kFathomsDepth);
  units.SetAreaUnits(mat::kHectaresArea);
  EXPECT_EQ(counter.calls, 5);
  // Weight and liquid volume keep their metric values 0 and 1, as no setter touched them.
  EXPECT_EQ(s.StoredUnits(), (std::vector<int>{0, 0, 2, 3, 1, 0, 1}));
  EXPECT_EQ(Units(units), (std::vector<int>{0, 0, 2, 3, 1, 0, 1}));
}

TEST(Units, SettersRefuseValuesOutOfRange) {
  Settings_t s;
  mat::Units_t units(s.key, kGermany);
  Counter_t counter;
  Registration_t registration(units, &counter);
  const auto writes = s.Writes();
  // Wrapped in lambdas so that each call runs inside EXPECT_THROW. Except for the -1, each value
  // is the first one past its enum's range.
  const std::function<void()> setters[] = {
      [&] { units.SetDistanceUnitsType(static_cast<mat::DistUnitsTypes_t>(4)); },
      [&] { units.SetDistanceUnitsType(static_cast<mat::DistUnitsTypes_t>(-1)); },
      [&] { units.SetElevationUnits(static_cast<mat::ElevationUnits_t>(2)); },
      [&] { units.SetDepthUnits(static_cast<mat::DepthUnits_t>(3)); },
      [&] { units.SetAreaUnits(static_cast<mat::AreaUnits_t>(4)); },
      [&] { units.SetTemperatureUnits(static_cast<mat::TemperatureUnits_t>(2)); },
  };
  for (const auto& set : setters) EXPECT_THROW(set(), glo::OutOfRange_t);
  // The check comes before the write and the notification, so a refused value leaves no trace in
  // the registry, in memory or with the listeners.
  EXPECT_EQ(counter.calls, 0);
  EXPECT_EQ(s.Writes(), writes);
  EXPECT_EQ(Units(units), kMetric);
}

TEST(Units, AFailedRegistryWriteKeepsTheHeldUnitAndTellsNobody) {
  Settings_t s;
  { mat::Units_t first(s.key, kGermany); }
  // Everything is stored already, so a start on a key that refuses writes works.
  mat::Units_t units(s.ReadOnlyKey(), kGermany);
  Counter_t counter;
  Registration_t registration(units, &counter);
  // The registry is written before the held unit changes. In the other order a failed write would
  // leave memory and registry apart until the next start.
  EXPECT_THROW(units.SetDistanceUnitsType(mat::kStatuteDistance), win::RegError_t);
  EXPECT_EQ(units.GetDistanceUnitsType(), mat::kMetricDistance);
  EXPECT_EQ(s.Stored(L"DistanceUnitsType"), 1);
  // The same holds for a whole system: neither its type nor any of its seven units may be taken
  // over.
  EXPECT_THROW(units.SetMeasurementSystem(mat::GetMeasurementSystem(mat::kStatuteSystem)), win::RegError_t);
  EXPECT_EQ(units.GetMeasurementSystemType(), mat::kMetricSystem);
  EXPECT_EQ(Units(units), kMetric);
  EXPECT_EQ(counter.calls, 0);
}

TEST(Units, ApplyingASystemStoresItsUnitsAndNotifiesOnce) {
  Settings_t s;
  mat::Units_t units(s.key, kGermany);
  Counter_t counter;
  Registration_t registration(units, &counter);

  units.SetMeasurementSystem(mat::GetMeasurementSystem(mat::kNauticalSystem));
  // All seven units and the system differ from metric, yet there is one call: listeners hear of
  // the finished change and not of the steps between.
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(s.StoredUnits(), kNautical);
  EXPECT_EQ(s.StoredSystem(), 2);
  EXPECT_EQ(units.GetMeasurementSystem().GetName(), L"Nautical");

  // Nothing differs: nobody hears.
  units.SetMeasurementSystem(mat::GetMeasurementSystem(mat::kNauticalSystem));
  EXPECT_EQ(counter.calls, 1);

  // The custom system stores its type and keeps the units.
  units.SetMeasurementSystem(mat::GetMeasurementSystem(mat::kCustomSystem));
  // The system type alone counts as a change, even though no unit differs.
  EXPECT_EQ(counter.calls, 2);
  EXPECT_EQ(s.StoredSystem(), 3);
  EXPECT_EQ(s.StoredUnits(), kNautical);

  units.SetMeasurementSystem(mat::GetMeasurementSystem(mat::kMetricSystem));
  EXPECT_EQ(counter.calls, 3);
  EXPECT_EQ(s.StoredUnits(), kMetric);
  EXPECT_EQ(Units(units), kMetric);
}

TEST(Units, ConvertersFollowTheStoredUnits) {
  Settings_t s;
  mat::Units_t units(s.key, kGermany);
  // Kept across the change of system below. The reference stays good because converters live in
  // the shared table and not in the settings.
  const mat::UnitConverterIntf_t& before = units.GetDistanceConverter();
  EXPECT_EQ(before.FormatWithUnit(100, true, {}), L"100 m");
  EXPECT_EQ(units.GetSpeedConverter().FormatWithUnit(0.5, true, {}), L"2 km/h");
  EXPECT_EQ(units.GetTemperatureConverter().FormatWithUnit(25, true, {}), L"25 \u00B0C");

  units.SetMeasurementSystem(mat::GetMeasurementSystem(mat::kStatuteSystem));
  EXPECT_EQ(units.GetDistanceConverter().FormatWithUnit(100, true, {}), L"328 ft");
  EXPECT_EQ(units.GetTemperatureConverter().FormatWithUnit(25, true, {}), L"77 \u00B0F");
  EXPECT_EQ(units.GetElevationConverter().FormatWithUnit(1000, true, {}), L"3281 ft");
  EXPECT_EQ(units.GetDepthConverter().FormatWithUnit(10, true, {}), L"33 ft");
  // A single unit may be changed after a system was applied; 10000 m² is 2.47 acres, shown as 2.5.
  units.SetAreaUnits(mat::kAcresArea);
  EXPECT_EQ(units.GetAreaConverter().FormatWithUnit(10000, true, {}), L"2.5 ac");
  // A converter fetched earlier keeps its unit.
  EXPECT_EQ(before.FormatWithUnit(100, true, {}), L"100 m");
}

TEST(Units, ListenersHearChangesMadeOnAnotherThread) {
  Settings_t s;
  mat::Units_t units(s.key, kGermany);
  Counter_t a, b;
  Registration_t ra(units, &a), rb(units, &b);
  // If the second registration counted, a would hear each change twice and end at 4 below instead
  // of 2.
  units.AddListener(&a);  // held once
  std::thread worker([&] {
    units.SetTemperatureUnits(mat::kFahrenheit);
    // Temperature is Fahrenheit already, but the other units and the system change, so this adds
    // one call.
    units.SetMeasurementSystem(mat::GetMeasurementSystem(mat::kStatuteSystem));
  });
  // Join first: the worker has then finished both changes and their notifications, and the counts
  // are final.
  worker.join();
  EXPECT_EQ(a.calls, 2);
  EXPECT_EQ(b.calls, 2);
  EXPECT_EQ(units.GetTemperatureUnits(), mat::kFahrenheit);
  EXPECT_EQ(units.GetDistanceUnitsType(), mat::kStatuteDistance);

  // The destructor of rb removes b once more at the end, which works for the same reason as the
  // repeated call here.
  units.RemoveListener(&b);
  units.RemoveListener(&b);  // not registered: nothing happens
  units.SetDepthUnits(mat::kFathomsDepth);
  EXPECT_EQ(a.calls, 3);
  EXPECT_EQ(b.calls, 2);
  EXPECT_THROW(units.AddListener(nullptr), glo::Assert_t);
}

// A listener that calls back into the settings, on its own thread and on
// another one that it waits for: nothing may be held while it runs.
struct CallingBack_t : mat::UnitsListener_t {
  mat::Units_t& units;
  Counter_t other;
  // -1 is no distance unit, so it shows whether the callback ran at all.
  int seenDistance = -1;
  explicit CallingBack_t(mat::Units_t& u) : units(u) {}
  void OnUnitsChanged() override {
    // Reads the new value: the change is in effect before listeners are told.
    seenDistance = units.GetDistanceUnitsType();
    // A lock held during the notification would block the helper, and the join below would wait
    // for ever. A recursive lock would not help, as this is another thread. Such a fault shows as
    // a hanging test, not as a failed check.
    std::thread helper([this] {
      units.AddListener(&other);
      units.RemoveListener(&other);
    });
    helper.join();
    // The same calls on the notifying thread, where a plain lock held by the notifier would be
    // taken twice.
    units.AddListener(&other);
    units.RemoveListener(&other);
  }
};

TEST(Units, ListenersMayCallBackIntoTheSettings) {
  Settings_t s;
  mat::Units_t units(s.key, kGermany);
  CallingBack_t listener(units);
  Registration_t registration(units, &listener);
  units.SetDistanceUnitsType(mat::kNauticalFeetDistance);
  EXPECT_EQ(listener.seenDistance, mat::kNauticalFeetDistance);
  // It was added and removed again inside the callback, so the change under way did not reach it.
  EXPECT_EQ(listener.other.calls, 0);
}

// Removes itself and its partner while being told of a change.
struct Leaving_t : mat::UnitsListener_t {
  mat::Units_t& units;
  // Must be set before a change is made, since the callback hands it to RemoveListener.
  Leaving_t* partner = nullptr;
  int calls = 0;
  explicit Leaving_t(mat::Units_t& u) : units(u) {}
  void OnUnitsChanged() override {
    ++calls;
    // Removing the listener that is running must not upset the notifier's walk through the others.
    units.RemoveListener(this);
    units.RemoveListener(partner);
  }
};

TEST(Units, AListenerRemovedDuringANotificationIsNotCalled) {
  Settings_t s;
  mat::Units_t units(s.key, kGermany);
  Leaving_t first(units), second(units);
  first.partner = &second;
  second.partner = &first;
  // No Registration_t here, as the listeners take themselves off.
  units.AddListener(&first);
  units.AddListener(&second);
  units.SetAreaUnits(mat::kAcresArea);
  // Whichever ran first removed the other.
  EXPECT_EQ(first.calls + second.calls, 1);
  // Both are gone by now, so a second change reaches neither.
  units.SetAreaUnits(mat::kHectaresArea);
  EXPECT_EQ(first.calls + second.calls, 1);
}

// The program's own settings come from the environment's locale. The
// locale is read once per process, so each locale runs in a process of its
// own; this is the far side, which writes what it found to a file.
VD_CHILD_TEST(UnitsPeer, ProgramSettings) {
  // The parent passes the path of the result file through the environment; without it there is
  // nowhere to write, so the test stops here.
  const char* out = std::getenv("VD_UNITS_PEER_OUT");
  ASSERT_NE(out, nullptr);
  // Comes before the registry is read: building the settings is what stores the defaults in a
  // fresh registry.
  mat::Units_t& units = mat::GetUnitSettings();
  EXPECT_EQ(&units, &mat::GetUnitSettings());
  const win::RegKey_t& key = win::GetSettingsKey();
  std::ofstream file(out);
  // Result format: seven stored units and the stored system, a semicolon, then the same eight
  // numbers as held in memory.
  for (int unit : StoredUnitValues(key)) file << unit << ",";
  file << StoredValue(key, L"MeasurementSystem").value_or(-99) << ";";
  for (int unit : Units(units)) file << unit << ",";
  file << units.GetMeasurementSystemType();
}

std::string RunPeer(const std::string& locale) {
  const auto out = vdtest::MakeTempDir("units-peer") / "result.txt";
  // LC_ALL and LANG are both set to the locale under test, so the two cannot disagree.
  vdtest::ChildEnvironment env("UnitsPeer.ProgramSettings",
                               {"LC_ALL=" + locale, "LANG=" + locale, "VD_UNITS_PEER_OUT=" + out.string()},
                               {"LC_", "LANG="});
  // The file is complete once the child has ended, so it is read after this call.
  EXPECT_EQ(vdtest::RunChild(env), 0);
  return vdtest::ReadFileBytes(out);
}

TEST(Units, ProgramSettingsFollowTheEnvironmentLocale) {
  // Eight numbers on each side of the semicolon: 0,0,0,0,1,1,0 are the statute units and the last
  // 0 is the statute system. Equal halves mean that registry and memory agree.
  EXPECT_EQ(RunPeer("en_US.UTF-8"), "0,0,0,0,1,1,0,0;0,0,0,0,1,1,0,0");
  EXPECT_EQ(RunPeer("de_DE.UTF-8"), "1,1,1,1,0,0,1,1;1,1,1,1,0,0,1,1");
}

}  // namespace
