// The route preferences in the registry: the values and their defaults on
// first use, the repairs of stored values out of range or of the wrong size,
// write-through setters, and the program-wide instance.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ART_TestRegistry.h"
#include "art/ART_RegistryRoutePreferences.h"
#include "art/ART_RoutePreferences.h"
#include "art/ART_RouteSettings.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "mat/MAT_Units.h"
#include "mpl/MDB_pub_route.h"
#include "support/TestChild.h"
#include "win/WIN_AppMetaData.h"

namespace {

using arttest::Bytes_t;
using arttest::BytesOf;
using arttest::Stored;
using arttest::TestRegistry_t;

// One registry value in raw form. Type and size are compared along with the content, because a
// flag or speed stored with another size would be replaced on reading.
struct Expected_t {
  const wchar_t* name;
  std::uint32_t type;
  Bytes_t bytes;
};

// A flag takes one byte, and only 0 and 1 are accepted on reading.
const Bytes_t kFalse{0};
const Bytes_t kTrue{1};

// Sets the user's distance units for a scope.
class DistanceUnits_t {
 public:
  // The old units are read in the initialiser, before the body sets the new ones; in the other
  // order the destructor would put back the wrong units.
  explicit DistanceUnits_t(mat::DistUnitsTypes_t units) : m_old(mat::GetUnitSettings().GetDistanceUnitsType()) {
    mat::GetUnitSettings().SetDistanceUnitsType(units);
  }
  // The destructor also runs when a failed assertion leaves the test early, so the process-wide
  // setting does not leak into later tests.
  ~DistanceUnits_t() { mat::GetUnitSettings().SetDistanceUnitsType(m_old); }

 private:
  mat::DistUnitsTypes_t m_old;
};

TEST(RoutePreferences, DefaultsFollowTheEngineDefaults) {
  MDB_route_params engine;
  MDB_route_params_init(&engine);
  const art::RoutePreferences_t defaults;
  EXPECT_FALSE(defaults.GetAvoidTollRoads());
  EXPECT_FALSE(defaults.GetAvoidUnpavedRoads());
  EXPECT_TRUE(defaults.GetAvoidUTurns());
  EXPECT_TRUE(defaults.GetAvoidCarpoolLanes());
  EXPECT_FALSE(defaults.GetAvoidFerries());
  EXPECT_TRUE(defaults.GetAvoidSeasonalClosures());
  EXPECT_TRUE(defaults.GetUseAutoroute());
  EXPECT_EQ(defaults.GetCalcType(), vdb::RoutePreferencesIntf_t::kFasterTime);
  EXPECT_EQ(defaults.GetVehicleType(), 0);
  EXPECT_EQ(defaults.GetRoadsPref(), 0);
  const double speeds[5] = {111, 156, 201, 259, 299};
  for (std::size_t i = 0; i < 5; ++i) {
    // The five speeds are the engine's class speeds 2 to 6: index 0 takes entry 2, which is 111,
    // and index 4 takes entry 6, which is 299. The next check pins the numbers themselves.
    EXPECT_EQ(defaults.GetCustomSpeed(i), engine.class_speeds[i + 2]) << i;
    EXPECT_EQ(defaults.GetCustomSpeed(i), speeds[i]) << i;
  }
  EXPECT_EQ(defaults.GetViapointCreateMethod(), 1);
  EXPECT_EQ(defaults.GetViapointCreateCount(), 10);
  EXPECT_TRUE(defaults.GetAreaAvoidances().IsEmpty());
  EXPECT_TRUE(defaults.GetAvoidances().IsEmpty());
}

TEST(RoutePreferences, FirstUseStoresEveryValueWithItsTypeAndSize) {
  TestRegistry_t registry;
  // The key starts out empty, so whatever is found in it later was written by building the
  // preferences object.
  EXPECT_EQ(registry.routing.GetValueCount(), 0u);
  const art::RegistryRoutePreferences_t preferences(registry.routing, registry.avoidances);
  // The integers are stored as binary too, and the sizes differ: VehicleType takes one byte,
  // CalcType and RoadsPref take four, and each speed takes eight as a double.
  const std::vector<Expected_t> expected = {
      {L"AvoidTollRoads", win::kRegBinary, kFalse},
      {L"AvoidUnpavedRoads", win::kRegBinary, kFalse},
      {L"AvoidUTurns", win::kRegBinary, kTrue},
      {L"AvoidCarpoolLanes", win::kRegBinary, kTrue},
      {L"AvoidFerries", win::kRegBinary, kFalse},
      {L"AvoidSeasonalClosures", win::kRegBinary, kTrue},
      {L"UseAutoroute", win::kRegBinary, kTrue},
      {L"CalcType", win::kRegBinary, BytesOf(std::int32_t{0})},
      {L"VehicleType", win::kRegBinary, Bytes_t{0}},
      {L"RoadsPref", win::kRegBinary, BytesOf(std::int32_t{0})},
      {L"CustomSpeed1", win::kRegBinary, BytesOf(111.0)},
      {L"CustomSpeed2", win::kRegBinary, BytesOf(156.0)},
      {L"CustomSpeed3", win::kRegBinary, BytesOf(201.0)},
      {L"CustomSpeed4", win::kRegBinary, BytesOf(259.0)},
      {L"CustomSpeed5", win::kRegBinary, BytesOf(299.0)},
      {L"ViapointCreateMethod", win::kRegBinary, BytesOf(std::int32_t{1})},
      {L"ViapointCreateDistance", win::kRegBinary,
       BytesOf(art::GetDefaultRoutePreferences().GetViapointCreateDistance())},
      {L"ViapointCreateCount", win::kRegBinary, BytesOf(std::uint32_t{10})},
  };
  // Comparing the count as well reveals a value written under a name that the list does not have.
  EXPECT_EQ(registry.routing.GetValueCount(), expected.size());
  for (const Expected_t& value : expected) {
    SCOPED_TRACE(glo::ToUtf8(value.name));
    EXPECT_EQ(Stored(registry.routing, value.name, value.type, static_cast<std::uint32_t>(value.bytes.size())),
              value.bytes);
  }
  // The avoidance lists have their keys, and nothing in them.
  EXPECT_TRUE(registry.avoidances.SubKeyExists(L"Roads"));
  EXPECT_TRUE(registry.avoidances.SubKeyExists(L"Areas"));
  EXPECT_TRUE(preferences.GetAvoidances().IsEmpty());
  EXPECT_TRUE(preferences.GetAreaAvoidances().IsEmpty());
}

TEST(RoutePreferences, ViapointDistanceIsOneLargeUnitOfTheUserAtBuildTime) {
  // The two nautical settings share the large unit of 1852 metres, so they must give the same
  // distance.
  const struct {
    mat::DistUnitsTypes_t units;
    double metres;
  } cases[] = {
      {mat::kMetricDistance, 1000.0},
      {mat::kStatuteDistance, 1609.344},
      {mat::kNauticalFeetDistance, 1852.0},
      {mat::kNauticalMetresDistance, 1852.0},
  };
  // The program's defaults take their distance on first use. Reading them before the loop keeps
  // that first use from falling under one of the units set there.
  const double processDefault = art::GetDefaultRoutePreferences().GetViapointCreateDistance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    // The units must be in force before the defaults are built on the next line, since the
    // distance is fixed at that moment: 1000 for metric units, 1609.344 for statute ones.
    const DistanceUnits_t units(c.units);
    const art::RoutePreferences_t defaults;
    EXPECT_DOUBLE_EQ(defaults.GetViapointCreateDistance(), c.metres);
    TestRegistry_t registry;
    // The defaults are handed in explicitly because the program's own may hold the distance of
    // other units.
    const art::RegistryRoutePreferences_t preferences(registry.routing, registry.avoidances, defaults);
    EXPECT_DOUBLE_EQ(preferences.GetViapointCreateDistance(), c.metres);
    EXPECT_EQ(Stored(registry.routing, L"ViapointCreateDistance", win::kRegBinary, 8),
              BytesOf(defaults.GetViapointCreateDistance()));
    // The program's defaults keep the distance of their first use.
    EXPECT_EQ(art::GetDefaultRoutePreferences().GetViapointCreateDistance(), processDefault);
  }
}

TEST(RoutePreferences, StoredValuesAreRepairedAndRewritten) {
  using Prefs = const art::RegistryRoutePreferences_t&;
  // The values in stored are written before the object is built; those in after must be in the
  // registry once it exists, and check looks at what the object itself returns. Some after lists
  // name a value that stored does not, where one bad value changes another setting.
  const struct {
    const char* what;
    std::vector<Expected_t> stored;
    std::vector<Expected_t> after;
    std::function<void(Prefs)> check;
  } cases[] = {
      {"a flag byte of 2 takes the default",
       {{L"AvoidFerries", win::kRegBinary, Bytes_t{2}}, {L"AvoidUTurns", win::kRegBinary, Bytes_t{7}}},
       {{L"AvoidFerries", win::kRegBinary, kFalse}, {L"AvoidUTurns", win::kRegBinary, kTrue}},
       [](Prefs p) {
         // The two flags have opposite defaults, so no simple rule passes both checks: reading any
         // nonzero byte as true would fail for the ferries, and reading a bad byte as false would
         // fail for the U-turns.
         EXPECT_FALSE(p.GetAvoidFerries());
         EXPECT_TRUE(p.GetAvoidUTurns());
       }},
      {"a flag of the wrong size takes the default",
       {{L"AvoidTollRoads", win::kRegBinary, BytesOf(std::int32_t{1})}},
       {{L"AvoidTollRoads", win::kRegBinary, kFalse}},
       [](Prefs p) { EXPECT_FALSE(p.GetAvoidTollRoads()); }},
      {"good stored flags stay",
       {{L"AvoidFerries", win::kRegBinary, kTrue}, {L"AvoidUTurns", win::kRegBinary, kFalse}},
       {{L"AvoidFerries", win::kRegBinary, kTrue}, {L"AvoidUTurns", win::kRegBinary, kFalse}},
       [](Prefs p) {
         // Both stored flags are the opposite of their defaults, so a reader that ignored them
         // would be caught.
         EXPECT_TRUE(p.GetAvoidFerries());
         EXPECT_FALSE(p.GetAvoidUTurns());
       }},
      {"calculation type 2 turns calculation along roads off",
       {{L"CalcType", win::kRegBinary, BytesOf(std::int32_t{2})}, {L"UseAutoroute", win::kRegBinary, kTrue}},
       {{L"CalcType", win::kRegBinary, BytesOf(std::int32_t{0})}, {L"UseAutoroute", win::kRegBinary, kFalse}},
       [](Prefs p) {
         // A type outside 0 and 1 falls back to 0 and also switches UseAutoroute off, even though
         // that was stored as 1. The bad type must win over the good flag, in the object and in
         // the registry.
         EXPECT_EQ(p.GetCalcType(), vdb::RoutePreferencesIntf_t::kFasterTime);
         EXPECT_FALSE(p.GetUseAutoroute());
       }},
      {"calculation type -1 too",
       {{L"CalcType", win::kRegBinary, BytesOf(std::int32_t{-1})}},
       {{L"CalcType", win::kRegBinary, BytesOf(std::int32_t{0})}, {L"UseAutoroute", win::kRegBinary, kFalse}},
       [](Prefs p) { EXPECT_FALSE(p.GetUseAutoroute()); }},
      {"shorter distance stays",
       {{L"CalcType", win::kRegBinary, BytesOf(std::int32_t{1})}},
       {{L"CalcType", win::kRegBinary, BytesOf(std::int32_t{1})}, {L"UseAutoroute", win::kRegBinary, kTrue}},
       [](Prefs p) { EXPECT_EQ(p.GetCalcType(), vdb::RoutePreferencesIntf_t::kShorterDistance); }},
      {"road preference 5 becomes 2",
       {{L"RoadsPref", win::kRegBinary, BytesOf(std::int32_t{5})}},
       {{L"RoadsPref", win::kRegBinary, BytesOf(std::int32_t{2})}},
       [](Prefs p) { EXPECT_EQ(p.GetRoadsPref(), 2); }},
      {"road preference -7 becomes -2",
       {{L"RoadsPref", win::kRegBinary, BytesOf(std::int32_t{-7})}},
       {{L"RoadsPref", win::kRegBinary, BytesOf(std::int32_t{-2})}},
       [](Prefs p) { EXPECT_EQ(p.GetRoadsPref(), -2); }},
      {"vehicle type 10 becomes 0",
       {{L"VehicleType", win::kRegBinary, Bytes_t{10}}},
       {{L"VehicleType", win::kRegBinary, Bytes_t{0}}},
       [](Prefs p) { EXPECT_EQ(p.GetVehicleType(), 0); }},
      {"vehicle type 3 stays", {{L"VehicleType", win::kRegBinary, Bytes_t{3}}},
       {{L"VehicleType", win::kRegBinary, Bytes_t{3}}}, [](Prefs p) { EXPECT_EQ(p.GetVehicleType(), 3); }},
      {"vehicle type 7 stays", {{L"VehicleType", win::kRegBinary, Bytes_t{7}}},
       {{L"VehicleType", win::kRegBinary, Bytes_t{7}}}, [](Prefs p) { EXPECT_EQ(p.GetVehicleType(), 7); }},
      {"via-point method 3 becomes 1",
       {{L"ViapointCreateMethod", win::kRegBinary, BytesOf(std::int32_t{3})}},
       {{L"ViapointCreateMethod", win::kRegBinary, BytesOf(std::int32_t{1})}},
       [](Prefs p) { EXPECT_EQ(p.GetViapointCreateMethod(), 1); }},
      {"via-point method 2 stays",
       {{L"ViapointCreateMethod", win::kRegBinary, BytesOf(std::int32_t{2})}},
       {{L"ViapointCreateMethod", win::kRegBinary, BytesOf(std::int32_t{2})}},
       [](Prefs p) { EXPECT_EQ(p.GetViapointCreateMethod(), 2); }},
      {"a four-byte speed becomes the default as eight bytes",
       {{L"CustomSpeed3", win::kRegBinary, BytesOf(std::int32_t{150})}},
       {{L"CustomSpeed3", win::kRegBinary, BytesOf(201.0)}},
       [](Prefs p) { EXPECT_EQ(p.GetCustomSpeed(2), 201.0); }},
      {"speeds, distance and count take any value",
       {{L"CustomSpeed1", win::kRegBinary, BytesOf(-5.5)},
        {L"ViapointCreateDistance", win::kRegBinary, BytesOf(0.0)},
        {L"ViapointCreateCount", win::kRegBinary, BytesOf(std::uint32_t{0})}},
       {{L"CustomSpeed1", win::kRegBinary, BytesOf(-5.5)},
        {L"ViapointCreateDistance", win::kRegBinary, BytesOf(0.0)},
        {L"ViapointCreateCount", win::kRegBinary, BytesOf(std::uint32_t{0})}},
       [](Prefs p) {
         // Size is checked for these values but range is not: -5.5 and 0.0 have their eight bytes
         // and stay. Code that uses them cannot count on a positive number.
         EXPECT_EQ(p.GetCustomSpeed(0), -5.5);
         EXPECT_EQ(p.GetViapointCreateDistance(), 0.0);
         EXPECT_EQ(p.GetViapointCreateCount(), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a registry of its own, so a value repaired in one cannot help the next.
    TestRegistry_t registry;
    for (const Expected_t& value : c.stored) arttest::Store(registry.routing, value.name, value.type, value.bytes);
    // Building the object does both the reading and the repairing, so the stored values have to be
    // in place before this line.
    const art::RegistryRoutePreferences_t preferences(registry.routing, registry.avoidances);
    c.check(preferences);
    for (const Expected_t& value : c.after) {
      SCOPED_TRACE(glo::ToUtf8(value.name));
      EXPECT_EQ(Stored(registry.routing, value.name, value.type, static_cast<std::uint32_t>(value.bytes.size())),
                value.bytes);
    }
  }
}

TEST(RoutePreferences, SpeedIndexBeyondTheFifthIsAnInternalError) {
  TestRegistry_t registry;
  art::RegistryRoutePreferences_t preferences(registry.routing, registry.avoidances);
  EXPECT_THROW(preferences.GetCustomSpeed(5), glo::Assert_t);
  EXPECT_THROW(preferences.SetCustomSpeed(5, 10.0), glo::Assert_t);
  // The count is still the 18 values of first use: the refused setter must not have written a
  // sixth speed.
  EXPECT_EQ(registry.routing.GetValueCount(), 18u);
  // Index 4 is the highest valid one and belongs to the value CustomSpeed5.
  preferences.SetCustomSpeed(4, 333.0);
  EXPECT_EQ(preferences.GetCustomSpeed(4), 333.0);
}

// The other program: reads what the test's setters wrote, then changes it.
VD_CHILD_TEST(RoutePreferencesPeer, ReadsAndChanges) {
  // The child is a process of its own and shares no objects with the test, so the path of the
  // store comes through the environment. Without it the test stops at the next line, before a null
  // pointer is converted to a string.
  const char* path = std::getenv("VD_ROUTE_PREFERENCES_STORE");
  ASSERT_NE(path, nullptr);
  std::shared_ptr<win::RegStore_t> store;
  ASSERT_EQ(win::RegStore_t::Open(glo::FromUtf8(path), false, store), 0u);
  const win::RegKey_t root = win::RegKey_t::MakeRoot(store, L"HKEY_CURRENT_USER", true);
  // This has to be the same key that the parent's test registry uses for routing, or the checks
  // below would look at an empty place.
  const win::RegKey_t routing(root, L"Software\\Korvex\\Vardentis\\Settings\\Routing");
  // The parent still has its preferences object and registry open at this point, so finding its
  // values here shows that the setters wrote them at once and not on destruction.
  EXPECT_EQ(Stored(routing, L"RoadsPref", win::kRegBinary, 4), BytesOf(std::int32_t{-1}));
  EXPECT_EQ(Stored(routing, L"CustomSpeed5", win::kRegBinary, 8), BytesOf(321.5));
  EXPECT_EQ(Stored(routing, L"AvoidTollRoads", win::kRegBinary, 1), kTrue);
  // Two differs from the parent's -1 and from the default 0, so each side can tell whose value it
  // sees.
  arttest::Store(routing, L"RoadsPref", win::kRegBinary, BytesOf(std::int32_t{2}));
}

TEST(RoutePreferences, SettersWriteThroughAndTheRegistryIsNotReadAgain) {
  TestRegistry_t registry;
  art::RegistryRoutePreferences_t preferences(registry.routing, registry.avoidances);
  // The three values differ from their defaults of 0, 299 and false, so the child cannot mistake a
  // default for a written value.
  preferences.SetRoadsPref(-1);
  preferences.SetCustomSpeed(4, 321.5);
  preferences.SetAvoidTollRoads(true);
  vdtest::ChildEnvironment environment("RoutePreferencesPeer.ReadsAndChanges",
                                       {"VD_ROUTE_PREFERENCES_STORE=" + glo::ToUtf8(registry.path)});
  // The child must have finished before the registry is checked. A result of 0 says that its own
  // expectations held too.
  ASSERT_EQ(vdtest::RunChild(environment), 0);
  // The other program's change is in the registry, not in this object.
  EXPECT_EQ(Stored(registry.routing, L"RoadsPref", win::kRegBinary, 4), BytesOf(std::int32_t{2}));
  // The getter answers from the object's memory, filled when it was built and changed by its own
  // setters. To see another program's change, a new object has to be built.
  EXPECT_EQ(preferences.GetRoadsPref(), -1);
}

TEST(RoutePreferences, EverySetterStoresItsValue) {
  TestRegistry_t registry;
  art::RegistryRoutePreferences_t preferences(registry.routing, registry.avoidances);
  // The values set here differ from the defaults, so a setter that stored nothing would show. They
  // are also within the accepted ranges, so the second object reads them without repairs.
  preferences.SetAvoidUnpavedRoads(true);
  preferences.SetAvoidCarpoolLanes(false);
  preferences.SetAvoidSeasonalClosures(false);
  preferences.SetAvoidFerries(true);
  preferences.SetUseAutoroute(false);
  preferences.SetCalcType(vdb::RoutePreferencesIntf_t::kShorterDistance);
  preferences.SetVehicleType(6);
  preferences.SetViapointCreateMethod(2);
  preferences.SetViapointCreateDistance(2500.0);
  preferences.SetViapointCreateCount(25);
  // A second object over the same keys reads what the first wrote.
  const art::RegistryRoutePreferences_t again(registry.routing, registry.avoidances);
  EXPECT_TRUE(again.GetAvoidUnpavedRoads());
  EXPECT_FALSE(again.GetAvoidCarpoolLanes());
  EXPECT_FALSE(again.GetAvoidSeasonalClosures());
  EXPECT_TRUE(again.GetAvoidFerries());
  // Since the stored calculation type 1 is valid, it does not touch this flag, and the false read
  // here comes from the flag's own setter.
  EXPECT_FALSE(again.GetUseAutoroute());
  EXPECT_EQ(again.GetCalcType(), vdb::RoutePreferencesIntf_t::kShorterDistance);
  EXPECT_EQ(again.GetVehicleType(), 6);
  EXPECT_EQ(again.GetViapointCreateMethod(), 2);
  EXPECT_EQ(again.GetViapointCreateDistance(), 2500.0);
  EXPECT_EQ(again.GetViapointCreateCount(), 25);
  // A snapshot for a route copies everything.
  const vdb::RoutePreferences_t snapshot(again);
  EXPECT_EQ(snapshot.GetVehicleType(), 6);
  // This speed was not set above, so its default of 156 shows that untouched values are copied as
  // well.
  EXPECT_EQ(snapshot.GetCustomSpeed(1), 156.0);
}

TEST(RouteSettings, OneRegistryObjectOnTheProgramsKeys) {
  const std::wstring company = L"HKEY_CURRENT_USER\\Software\\Korvex\\";
  // The routing key lies under the product's name and the avoidances lie under Common, so products
  // with different names keep separate preferences but share one set of avoidances.
  EXPECT_EQ(art::GetRoutingKey().GetPath(),
            company + win::GetAppMetaData().GetProductName() + L"\\Settings\\Routing");
  EXPECT_EQ(art::GetRouteAvoidancesKey().GetPath(), company + L"Common\\RouteAvoidances");
  vdb::RoutePreferencesIntf_t& preferences = art::RouteSettings_t::Instance().GetRoutePreferences();
  // The settings hand out the interface; the cast checks that the object behind it is the one
  // backed by the registry.
  EXPECT_NE(dynamic_cast<art::RegistryRoutePreferences_t*>(&preferences), nullptr);
  EXPECT_EQ(&art::RouteSettings_t::Instance().GetRoutePreferences(), &preferences);
  // The values are there because the first call for the preferences built the object, which stores
  // missing defaults. The checks of the keys' contents therefore have to follow that call.
  EXPECT_EQ(art::GetRoutingKey().GetValueCount(), 18u);
  EXPECT_TRUE(art::GetRouteAvoidancesKey().SubKeyExists(L"Roads"));
}

}  // namespace
