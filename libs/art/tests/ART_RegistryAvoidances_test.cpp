// The stored road and area avoidances: their keys and values, reading back in
// the order they were added, repairs on reading, removing, renaming and
// emptying.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ART_TestRegistry.h"
#include "art/ART_RegistryAvoidances.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_RegValue.h"

namespace {

using arttest::Bytes_t;
using arttest::BytesOf;
using arttest::Stored;
using arttest::TestRegistry_t;

// A clock the test sets.
struct FakeClock_t {
  // The time stands still until a test assigns a new one, so entry keys such as 1700000000_0 can
  // be written out in the expectations.
  std::int32_t now = 1700000000;
  art::impl::AvoidanceKeys_t::Clock_t Get() {
    // The closure holds this, not the present value, so a change to now reaches lists that took
    // the clock earlier. The clock must therefore outlive those lists.
    return [this] { return now; };
  }
};

// Point i is (1000 * i, -2000 * i), so no two points are equal and the two coordinates cannot be
// mixed up unnoticed: point 11 is (11000, -22000).
geo::Polyline_t Line(int points) {
  geo::Polyline_t line;
  for (int i = 0; i < points; ++i) line.Append(geo::Position_t(1000 * i, -2000 * i));
  return line;
}

// The fixed stop of (-30, -40) matters to the repair test, which damages the latitude alone and
// expects the longitude -40 to come through.
void AddRoad(art::RegistryAvoidances_t& roads, const std::wstring& name, std::uint32_t productId = 7,
             const geo::Polyline_t& line = Line(2), const vdb::RouteAvoidanceList_t& links = {}) {
  roads.Add(name, productId, geo::Position_t(10, 20), geo::Position_t(-30, -40), line, links);
}

// Goes through GetCount and GetName, so it shows the order the list itself gives, which need not
// be the order of the key names.
std::vector<std::wstring> Names(const art::RegistryAvoidances_t& roads) {
  std::vector<std::wstring> names;
  for (std::size_t i = 0; i < roads.GetCount(); ++i) names.push_back(roads.GetName(i));
  return names;
}

// Looks at the registry directly, past the lists under test, and returns the child keys in the
// order of their index there.
std::vector<std::wstring> SubKeys(const win::RegKey_t& key) {
  std::vector<std::wstring> names;
  for (std::uint32_t i = 0; i < key.GetSubKeyCount(); ++i) names.push_back(win::RegKey_t(key, i).GetName());
  return names;
}

// A registry of its own, a clock the test sets and both lists over them.
class StoredAvoidances : public ::testing::Test {
 protected:
  // The order of these members matters: both lists take the registry key and the clock when they
  // are built, so those two must be declared first and are destroyed last.
  TestRegistry_t registry;
  FakeClock_t clock;
  art::RegistryAvoidances_t roads{registry.avoidances, clock.Get()};
  art::RegistryAreaAvoidances_t areas{registry.avoidances, clock.Get()};
};

// Both roads get the same time from the clock, and the number after the underscore alone keeps
// their keys apart.
TEST_F(StoredAvoidances, AddedInOneSecondTheyDifferInTheEnding) {
  AddRoad(roads, L"First");
  AddRoad(roads, L"Second");
  const win::RegKey_t key(registry.avoidances, L"Roads");
  EXPECT_EQ(SubKeys(key), (std::vector<std::wstring>{L"1700000000_0", L"1700000000_1"}));
  EXPECT_EQ(Names(roads), (std::vector<std::wstring>{L"First", L"Second"}));
  // With the real clock the name is the time of adding.
  art::RegistryAvoidances_t now(registry.avoidances);
  // The time is taken before and again after the adding, so the check also holds when the second
  // changes in between.
  const std::int32_t before = art::CurrentTime();
  // Empties the entries made with the test's clock, so that the key at position 0 below is the one
  // just added. The handle in key stays usable because Clear leaves the Roads key itself in place.
  now.Clear();
  AddRoad(now, L"Now");
  const std::wstring name = SubKeys(key).at(0);
  const std::int64_t time = std::stoll(name.substr(0, name.find(L'_')));
  EXPECT_GE(time, before);
  EXPECT_LE(time, art::CurrentTime());
  EXPECT_EQ(name.substr(name.find(L'_')), L"_0");
}

TEST_F(StoredAvoidances, EveryValueWithItsTypeAndTheRoadReadsBack) {
  const vdb::RouteAvoidanceList_t links = {{1, 2, 3, 4}, {5, 6, 0xFFFFFFFF, 8}};
  // Twelve points are enough to bring the point numbers to two digits, which tests the padding of
  // the key names.
  roads.Add(L"Bridge", 0x12345678, geo::Position_t(-100, 200), geo::Position_t(300, -400), Line(12), links);

  const win::RegKey_t entry(registry.avoidances, L"Roads\\1700000000_0");
  EXPECT_EQ(entry.GetStringValue(L"Name"), L"Bridge");
  EXPECT_EQ(Stored(entry, L"ProductId", win::kRegDword, 4), BytesOf(std::uint32_t{0x12345678}));
  EXPECT_EQ(Stored(entry, L"StartLat", win::kRegBinary, 4), BytesOf(std::int32_t{-100}));
  EXPECT_EQ(Stored(entry, L"StartLon", win::kRegBinary, 4), BytesOf(std::int32_t{200}));
  EXPECT_EQ(Stored(entry, L"StopLat", win::kRegBinary, 4), BytesOf(std::int32_t{300}));
  EXPECT_EQ(Stored(entry, L"StopLon", win::kRegBinary, 4), BytesOf(std::int32_t{-400}));
  std::vector<std::wstring> points;
  // Point keys are nine digits wide: 9 gives 000000009 and 11 gives 000000011. With a fixed width
  // the order by name is the order of the points; unpadded, 10 would sort before 2.
  for (int i = 0; i < 12; ++i) points.push_back(i < 10 ? L"00000000" + std::to_wstring(i) : L"0000000" + std::to_wstring(i));
  EXPECT_EQ(SubKeys(win::RegKey_t(entry, L"Polyline")), points);
  const win::RegKey_t eleventh(entry, L"Polyline\\000000011");
  EXPECT_EQ(Stored(eleventh, L"Lat", win::kRegBinary, 4), BytesOf(std::int32_t{11000}));
  EXPECT_EQ(Stored(eleventh, L"Lon", win::kRegBinary, 4), BytesOf(std::int32_t{-22000}));
  // The second link is {5, 6, 0xFFFFFFFF, 8}. Its third field is stored as StartNodeId, and the
  // largest 32-bit value must survive unchanged.
  const win::RegKey_t second(entry, L"Avoidances\\000000001");
  EXPECT_EQ(Stored(second, L"StartNodeId", win::kRegDword, 4), BytesOf(std::uint32_t{0xFFFFFFFF}));
  EXPECT_EQ(SubKeys(win::RegKey_t(entry, L"Avoidances")), (std::vector<std::wstring>{L"000000000", L"000000001"}));

  const vdb::RoadAvoidance_t road = roads.GetAvoidance(0);
  EXPECT_EQ(road.name, L"Bridge");
  EXPECT_EQ(road.productId, 0x12345678u);
  EXPECT_EQ(road.start, geo::Position_t(-100, 200));
  EXPECT_EQ(road.stop, geo::Position_t(300, -400));
  EXPECT_EQ(road.polyline.GetPoints(), Line(12).GetPoints());
  EXPECT_EQ(road.links, links);
  EXPECT_TRUE(roads.Contains(L"bridge"));
  EXPECT_FALSE(roads.IsEmpty());
}

TEST_F(StoredAvoidances, RemoveTakesTheFirstMatchIgnoringCase) {
  AddRoad(roads, L"Main Street", 1);
  AddRoad(roads, L"Other", 2);
  AddRoad(roads, L"MAIN street", 3);
  // The whole name is compared, so a mere beginning of one matches nothing and the list stays as
  // it was.
  EXPECT_FALSE(roads.Remove(L"Main"));
  // Products 1 and 3 both match. The first goes, which leaves 2 and 3 at indexes 0 and 1; the same
  // name then takes 3 as well.
  EXPECT_TRUE(roads.Remove(L"main STREET"));
  ASSERT_EQ(roads.GetCount(), 2u);
  EXPECT_EQ(roads.GetAvoidance(0).productId, 2u);
  EXPECT_EQ(roads.GetAvoidance(1).productId, 3u);
  EXPECT_TRUE(roads.Remove(L"Main Street"));
  EXPECT_EQ(Names(roads), (std::vector<std::wstring>{L"Other"}));
  EXPECT_FALSE(roads.Contains(L"main street"));
}

TEST_F(StoredAvoidances, RenameGivesTheFirstMatchTheNewName) {
  AddRoad(roads, L"Pass");
  AddRoad(roads, L"pass");
  EXPECT_FALSE(roads.Rename(L"Ford", L"Bridge"));
  // Both entries match when case is ignored, but only the one at index 0 changes, and it keeps its
  // place in the list.
  EXPECT_TRUE(roads.Rename(L"PASS", L"Col"));
  EXPECT_EQ(Names(roads), (std::vector<std::wstring>{L"Col", L"pass"}));
}

TEST_F(StoredAvoidances, MissingOrMistypedValuesReadAsZeroAndAreWritten) {
  AddRoad(roads, L"Ramp", 99);
  const win::RegKey_t entry(registry.avoidances, L"Roads\\1700000000_0");
  // One case of each kind of damage follows: a value gone, one of the wrong type, one with two
  // bytes where four belong, and two subtrees gone.
  entry.DeleteValue(L"ProductId");
  arttest::Store(entry, L"Name", win::kRegBinary, Bytes_t{1, 2, 3});
  arttest::Store(entry, L"StopLat", win::kRegBinary, Bytes_t{1, 2});
  entry.DeleteKeyTree(L"Polyline");
  entry.DeleteKeyTree(L"Avoidances");

  // Reading is what repairs the entry, so the checks of the registry below depend on this call
  // coming first.
  const vdb::RoadAvoidance_t road = roads.GetAvoidance(0);
  EXPECT_EQ(road.productId, 0u);
  EXPECT_EQ(road.name, L"");
  // The stop was (-30, -40). StopLat no longer has its four bytes and reads as 0, while the intact
  // StopLon is kept: a repair replaces one value, not the whole position.
  EXPECT_EQ(road.stop, geo::Position_t(0, -40));
  EXPECT_TRUE(road.polyline.GetPoints().empty());
  EXPECT_TRUE(road.links.empty());
  EXPECT_EQ(Stored(entry, L"ProductId", win::kRegDword, 4), BytesOf(std::uint32_t{0}));
  EXPECT_EQ(entry.GetStringValue(L"Name"), L"");
  EXPECT_EQ(Stored(entry, L"StopLat", win::kRegBinary, 4), BytesOf(std::int32_t{0}));
  EXPECT_TRUE(entry.SubKeyExists(L"Polyline"));
  EXPECT_TRUE(entry.SubKeyExists(L"Avoidances"));
}

TEST_F(StoredAvoidances, ALatitudeBeyondThePoleIsOutOfRange) {
  AddRoad(roads, L"North");
  const win::RegKey_t entry(registry.avoidances, L"Roads\\1700000000_0");
  // The value has the right type and four bytes, so the repair to zero does not apply. A
  // well-formed number out of range throws instead.
  arttest::Store(entry, L"StartLat", win::kRegBinary, BytesOf(std::int32_t{(1 << 30) + 1}));
  EXPECT_THROW(roads.GetAvoidance(0), glo::OutOfRange_t);
}

TEST_F(StoredAvoidances, TheIndexFollowsTheTimeAndNumberAsNumbers) {
  // A nine-digit time sorts after a ten-digit one by name.
  clock.now = 999999999;
  AddRoad(roads, L"N0");
  clock.now = 1000000000;
  // "_10" sorts before "_2" by name.
  for (int n = 1; n <= 11; ++n) AddRoad(roads, L"N" + std::to_wstring(n));
  std::vector<std::wstring> expected;
  for (int n = 0; n <= 11; ++n) expected.push_back(L"N" + std::to_wstring(n));
  // As numbers the keys run from 999999999_0 through 1000000000_0 to 1000000000_10. By name N0
  // would come last, and N11, stored under _10, would come before N3, stored under _2.
  EXPECT_EQ(Names(roads), expected);
  // The names stay as written.
  const win::RegKey_t key(registry.avoidances, L"Roads");
  EXPECT_TRUE(key.SubKeyExists(L"999999999_0"));
  EXPECT_TRUE(key.SubKeyExists(L"1000000000_10"));
  // GetAvoidance must follow the same order as GetName: index 11 leads to the key 1000000000_10.
  EXPECT_EQ(roads.GetAvoidance(11).name, L"N11");
  // Removing keeps the order of the rest.
  EXPECT_TRUE(roads.Remove(L"N2"));
  // N3 moves from index 3 to index 2, so an index is good only until the next removal before it.
  EXPECT_EQ(roads.GetName(2), L"N3");
}

TEST_F(StoredAvoidances, AnIndexAtTheCountIsAnInternalError) {
  // Valid indexes run from 0 to the count less one; an empty list has none, and even 0 throws.
  EXPECT_THROW(roads.GetAvoidance(0), glo::Assert_t);
  AddRoad(roads, L"One");
  areas.Add(L"Box", geo::Box_t(geo::Position_t(10, 10), geo::Position_t(0, 0)));
  EXPECT_THROW(roads.GetAvoidance(1), glo::Assert_t);
  EXPECT_THROW(roads.GetName(1), glo::Assert_t);
  EXPECT_THROW(areas.GetBox(1), glo::Assert_t);
  EXPECT_NO_THROW(roads.GetAvoidance(0));
}

TEST_F(StoredAvoidances, TheBoxIsStoredAndReadAsGiven) {
  // Corners given the wrong way round stay so.
  const geo::Box_t box(geo::Position_t(-500, 600), geo::Position_t(700, -800));
  areas.Add(L"Town", box);
  // An equal name and box are not merged with the first: the second entry gets a key of its own,
  // ending in _1.
  areas.Add(L"Town", box);
  const win::RegKey_t entry(registry.avoidances, L"Areas\\1700000000_0");
  EXPECT_EQ(entry.GetStringValue(L"Name"), L"Town");
  EXPECT_EQ(Stored(win::RegKey_t(entry, L"Box\\NE"), L"Lat", win::kRegBinary, 4), BytesOf(std::int32_t{-500}));
  EXPECT_EQ(Stored(win::RegKey_t(entry, L"Box\\NE"), L"Lon", win::kRegBinary, 4), BytesOf(std::int32_t{600}));
  EXPECT_EQ(Stored(win::RegKey_t(entry, L"Box\\SW"), L"Lat", win::kRegBinary, 4), BytesOf(std::int32_t{700}));
  EXPECT_EQ(Stored(win::RegKey_t(entry, L"Box\\SW"), L"Lon", win::kRegBinary, 4), BytesOf(std::int32_t{-800}));
  ASSERT_EQ(areas.GetCount(), 2u);
  EXPECT_TRUE(registry.avoidances.SubKeyExists(L"Areas\\1700000000_1"));
  const vdb::AreaAvoidance_t area = areas.GetBox(1);
  EXPECT_EQ(area.name, L"Town");
  EXPECT_EQ(area.box, box);
  EXPECT_EQ(area.box.GetNorthEast(), geo::Position_t(-500, 600));
}

TEST_F(StoredAvoidances, AnEmptyBoxIsRefusedBeforeAnythingIsWritten) {
  EXPECT_THROW(areas.Add(L"Nothing", geo::Box_t()), glo::OutOfRange_t);
  // A half-written entry left behind would later read as an area at (0, 0), so the refusal has to
  // come before the key is made.
  EXPECT_TRUE(areas.IsEmpty());
}

TEST_F(StoredAvoidances, AnAreaWithoutItsBoxReadsAtZeroAndGetsItsKeys) {
  // The entry is made by hand after the list was built, and the list still finds it at index 0.
  const win::RegKey_t entry(registry.avoidances, L"Areas\\1600000000_0");
  entry.SetStringValue(L"Name", L"Bare");
  const vdb::AreaAvoidance_t area = areas.GetBox(0);
  EXPECT_EQ(area.name, L"Bare");
  // A box at zero is not an empty box: the area without stored corners becomes the single point
  // (0, 0), and that is written back.
  ASSERT_FALSE(area.box.IsEmpty());
  EXPECT_EQ(area.box.GetNorthEast(), geo::Position_t(0, 0));
  EXPECT_EQ(area.box.GetSouthWest(), geo::Position_t(0, 0));
  for (const wchar_t* corner : {L"Box\\NE", L"Box\\SW"}) {
    ASSERT_TRUE(entry.SubKeyExists(corner));
    EXPECT_EQ(Stored(win::RegKey_t(entry, corner), L"Lat", win::kRegBinary, 4), BytesOf(std::int32_t{0}));
    EXPECT_EQ(Stored(win::RegKey_t(entry, corner), L"Lon", win::kRegBinary, 4), BytesOf(std::int32_t{0}));
  }
}

TEST_F(StoredAvoidances, ClearEmptiesTheListButKeepsItsKey) {
  // These entries have subkeys for points and links, so Clear must delete whole trees and not just
  // the entry keys.
  for (int i = 0; i < 3; ++i) AddRoad(roads, L"Road", 1, Line(3), {{1, 2, 3, 4}});
  areas.Add(L"Area", geo::Box_t(geo::Position_t(10, 10), geo::Position_t(0, 0)));
  roads.Clear();
  EXPECT_TRUE(roads.IsEmpty());
  EXPECT_EQ(roads.GetCount(), 0u);
  EXPECT_TRUE(registry.avoidances.SubKeyExists(L"Roads"));
  // The two lists lie under separate keys, so emptying the roads leaves the area alone.
  EXPECT_EQ(areas.GetCount(), 1u);
  areas.Clear();
  EXPECT_TRUE(areas.IsEmpty());
  EXPECT_TRUE(registry.avoidances.SubKeyExists(L"Areas"));
  // Emptying a list that is empty already is allowed and changes nothing.
  roads.Clear();
  EXPECT_TRUE(roads.IsEmpty());
}

}  // namespace
