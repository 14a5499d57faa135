/*
 * Tests the stored form of geocache data and route preferences across document versions, and the
 * lookup rules of the avoidance list. PrefsWrite turns an object into bytes for a chosen version,
 * and PrefsRead loads such bytes into a target and reports whether they were read completely.
 * Between the two, many tests change or cut the bytes at fixed offsets, to reach states that the
 * writer itself does not produce. Reads that fail must leave the target as it was.
 */
#include "vdb/records/VDB_RoutePreferences.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bin/BIN_stringstream.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "vdb/records/VDB_GeocacheData.h"
#include "vdb/records/VDB_Waypoint.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The same version has to be given for reading, as it decides which fields are present. The cast
// selects the output side of a stream that can do both.
template <class T>
Bytes PrefsWrite(const T& value, std::uint16_t version, std::uint16_t dataVersion = 102) {
  bin::stringstream stream;
  vdb::DocContext_t out(static_cast<bin::ostream&>(stream), version, dataVersion);
  value.Write(out);
  return stream.GetData();
}

// True only when the stream is still good and no byte is left over, so a reader that stops early
// fails as well. The target can be examined in either case.
template <class T>
bool PrefsRead(const Bytes& bytes, std::uint16_t version, T& target, std::uint16_t dataVersion = 102) {
  bin::stringstream stream(bytes);
  vdb::DocContext_t in(static_cast<bin::istream&>(stream), version, dataVersion);
  target.Read(in);
  return stream.good() && stream.Remaining() == 0;
}

void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  // Copies the number in the byte order of the machine, at offsets that need not be aligned. The
  // four bytes must already exist, as nothing is checked or enlarged.
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Seven flags, calculation type, vehicle: the road preference follows.
constexpr std::size_t kRoadsPrefOffset = 7 + 4 + 1;
// ... then five speeds, two empty list counts and the via-point method.
constexpr std::size_t kViapointOffset = kRoadsPrefOffset + 4 + 40 + 4 + 4;

TEST(GeocacheData, DifficultyIsWrittenTwiceAndTheSecondCopyKept) {
  vdb::GeocacheData_t cache;
  cache.difficulty = std::wstring(L"2.5");
  const Bytes bytes = PrefsWrite(cache, 111);
  // name, placed-by, owner count, type, container, then the two copies.
  const Bytes twice{0x01, '2', '.', '5', 0x00, 0x01, '2', '.', '5', 0x00};
  ASSERT_GE(bytes.size(), 8u + twice.size());
  // Two presence bytes, a four-byte count and two more presence bytes make the 8 bytes skipped
  // here. Each copy then takes 5: presence, three characters and the closing zero.
  EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 8 + 10), twice);

  // The reader keeps the second copy.
  Bytes changed = bytes;
  // Skips the first copy (5) and then presence, '2' and '.' (3), which leads to byte 16, the '5'
  // of the second copy. Only that copy now says 2.7.
  changed[8 + 5 + 3] = '7';
  vdb::GeocacheData_t back;
  ASSERT_TRUE(PrefsRead(changed, 111, back));
  EXPECT_EQ(back.difficulty.Get(), L"2.7");
}

TEST(GeocacheData, AnEmptyBlockWritesEveryPresenceByteAndCount) {
  const Bytes bytes = PrefsWrite(vdb::GeocacheData_t(), 111);
  // 10 presence bytes (difficulty twice), 5 list counts, 3 empty texts.
  EXPECT_EQ(bytes.size(), 10u + 5 * 4 + 3);
  EXPECT_TRUE(PrefsWrite(vdb::GeocacheData_t(), 110).empty());
  // Data version 101 adds an empty text after each absent one.
  EXPECT_EQ(PrefsWrite(vdb::GeocacheData_t(), 111, 101).size(), 20u + 5 * 4 + 3);
}

TEST(GeocacheData, ListsRoundTripAndAreLostBefore111) {
  vdb::GeocacheData_t cache;
  cache.owners = {{L"Ann", L"7"}};
  cache.shortDescriptions = {{L"short", true}};
  vdb::GeocacheData_t::Log_t log;
  log.date = std::wstring(L"2024-01-01");
  log.waypoints = {geo::Position_t(1, 2)};
  // Logs come in groups, a list of lists: here two groups with one log each, and this grouping
  // must survive.
  cache.logs = {{log}, {log}};
  cache.travelbugs = {{vdb::GeocacheData_t::Travelbug_t{std::wstring(L"Bug"), L"1", L"TB1"}}};
  cache.id = L"42";
  vdb::GeocacheData_t back;
  ASSERT_TRUE(PrefsRead(PrefsWrite(cache, 111), 111, back));
  EXPECT_EQ(back, cache);
  ASSERT_EQ(back.logs.size(), 2u);
  EXPECT_EQ(back.logs[0].size(), 1u);

  vdb::Waypoint_t w;
  w.geocache = cache;
  vdb::Waypoint_t at110, at111;
  // The rest of the waypoint must still be read to the last byte when the geocache block is
  // missing.
  ASSERT_TRUE(PrefsRead(PrefsWrite(w, 110), 110, at110));
  EXPECT_FALSE(at110.geocache.IsSet());
  ASSERT_TRUE(PrefsRead(PrefsWrite(w, 111), 111, at111));
  EXPECT_EQ(at111.geocache.Get(), cache);
}

TEST(GeocacheData, AHugeLogCountFailsTheRead) {
  Bytes bytes = PrefsWrite(vdb::GeocacheData_t(), 111);
  // The log-group count follows the 10 presence bytes and three counts.
  PutU32(bytes, 10 + 3 * 4, 0x7FFFFFFF);
  // The count sits at byte 22 and now promises 2147483647 groups, with only 7 bytes following it.
  // The read has to fail, and the id set before must remain.
  vdb::GeocacheData_t back;
  back.id = L"kept";
  EXPECT_FALSE(PrefsRead(bytes, 111, back));
  EXPECT_EQ(back.id, L"kept");
}

TEST(RoutePreferences, RoadPreferenceIsLimitedOnReading) {
  struct Case {
    std::int32_t stored, read;
  } cases[] = {{5, 2}, {-7, -2}, {3, 2}, {-3, -2}, {2, 2}, {-2, -2}, {0, 0}};
  for (const Case& c : cases) {
    Bytes bytes = PrefsWrite(vdb::RoutePreferences_t(), 112);
    // Written into the bytes directly, since the limit under test belongs to reading. The cast
    // keeps the bit pattern of negative values, so -7 arrives as -7 and is read as -2.
    PutU32(bytes, kRoadsPrefOffset, static_cast<std::uint32_t>(c.stored));
    vdb::RoutePreferences_t back;
    ASSERT_TRUE(PrefsRead(bytes, 112, back));
    EXPECT_EQ(back.GetRoadsPref(), c.read) << c.stored;
  }
}

TEST(RoutePreferences, ViapointFieldsFrom112AndDefaultsBefore) {
  vdb::RoutePreferences_t prefs;
  prefs.SetViapointCreateMethod(3);
  prefs.SetViapointCreateCount(4);
  prefs.SetViapointCreateDistance(55.5);
  prefs.SetRoadsPref(-1);
  prefs.SetCustomSpeed(4, 12.0);
  prefs.SetVehicleType(9);
  prefs.SetAvoidFerries(true);

  // Starts as a copy with other values than the defaults, which shows that the reader sets the
  // defaults itself and does not merely leave the fields alone.
  vdb::RoutePreferences_t at110 = prefs;
  ASSERT_TRUE(PrefsRead(PrefsWrite(prefs, 110), 110, at110));
  EXPECT_EQ(at110.GetViapointCreateMethod(), 1);
  EXPECT_EQ(at110.GetViapointCreateCount(), 10);
  // The default is one large distance unit, so the value in base units follows the current unit
  // settings.
  EXPECT_EQ(at110.GetViapointCreateDistance(), mat::GetUnitSettings().GetDistanceConverter().LargeToBase(1.0));
  EXPECT_EQ(at110.GetRoadsPref(), -1);
  EXPECT_TRUE(at110.GetAvoidFerries());

  Bytes bytes = PrefsWrite(prefs, 112);
  // The reserved word after the distance is 0 and ignored on reading.
  EXPECT_EQ(bytes[kViapointOffset + 4 + 8], 0);
  PutU32(bytes, kViapointOffset + 4 + 8, 0xDEADBEEF);
  vdb::RoutePreferences_t at112;
  ASSERT_TRUE(PrefsRead(bytes, 112, at112));
  EXPECT_EQ(at112.GetViapointCreateMethod(), 3);
  EXPECT_EQ(at112.GetViapointCreateCount(), 4);
  EXPECT_EQ(at112.GetViapointCreateDistance(), 55.5);
  EXPECT_EQ(at112.GetCustomSpeed(4), 12.0);
  EXPECT_EQ(at112.GetVehicleType(), 9);
}

TEST(RoutePreferences, ACutRoadListLeavesEverythingUnchanged) {
  vdb::RoutePreferences_t prefs;
  // One area and one road with a polyline and a link, so that each list has content to compare and
  // to cut.
  prefs.GetAreaAvoidances().Add(L"Box", geo::Box_t(10, -10, 20, -20));
  geo::Polyline_t line;
  line.GetPoints() = {geo::Position_t(1, 1), geo::Position_t(2, 2), geo::Position_t(3, 3)};
  prefs.GetAvoidances().Add(L"Road", 7, geo::Position_t(1, 1), geo::Position_t(3, 3), line,
                            {vdb::RouteAvoidance_t{1, 2, 3, 4}});
  const Bytes bytes = PrefsWrite(prefs, 112);
  vdb::RoutePreferences_t back;
  ASSERT_TRUE(PrefsRead(bytes, 112, back));
  ASSERT_EQ(back.GetAvoidances().GetCount(), 1u);
  EXPECT_EQ(back.GetAvoidances().GetAvoidance(0).links, (vdb::RouteAvoidanceList_t{{1, 2, 3, 4}}));
  EXPECT_EQ(back.GetAreaAvoidances().GetBox(0), (vdb::AreaAvoidance_t{L"Box", geo::Box_t(10, -10, 20, -20)}));

  // Cut inside the polyline: neither the list nor the preferences change.
  vdb::RoutePreferences_t kept;
  // Given values of its own, so that a read which stored part of its result before failing would
  // be noticed.
  kept.SetRoadsPref(1);
  kept.GetAvoidances().Add(L"Old", 1, {}, {}, {}, {});
  // Drops the last 46 bytes.
  const Bytes cut(bytes.begin(), bytes.end() - 16 - 4 - 10 - 16);
  EXPECT_FALSE(PrefsRead(cut, 112, kept));
  EXPECT_EQ(kept.GetRoadsPref(), 1);
  ASSERT_EQ(kept.GetAvoidances().GetCount(), 1u);
  EXPECT_EQ(kept.GetAvoidances().GetName(0), L"Old");
}

TEST(RoutePreferences, EmptyListsAreTwoZeroCounts) {
  const Bytes bytes = PrefsWrite(vdb::RoutePreferences_t(), 109);
  EXPECT_EQ(bytes.size(), kRoadsPrefOffset + 4 + 40 + 8);
  // At version 109 nothing follows the two counts, as the via-point fields start at 112, so they
  // are the last 8 of 64 bytes.
  EXPECT_EQ(Bytes(bytes.end() - 8, bytes.end()), Bytes(8, 0));
}

TEST(RoutePreferences, OlderVersionsAndBadIndexesAreFailedChecks) {
  vdb::RoutePreferences_t prefs;
  EXPECT_THROW(PrefsWrite(prefs, 108), glo::Assert_t);
  // The version is refused although there are no bytes at all: a failed check, not a failed read.
  EXPECT_THROW(PrefsRead(Bytes{}, 108, prefs), glo::Assert_t);
  try {
    // There are five speeds, with indexes 0 to 4, so 5 is the first one outside.
    prefs.GetCustomSpeed(5);
    ADD_FAILURE();
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetSourceFile(), "VDB_RoutePreferences");
    EXPECT_EQ(e.GetLine(), 141);
  }
  EXPECT_THROW(prefs.SetCustomSpeed(5, 1.0), glo::Assert_t);
  EXPECT_THROW(prefs.GetAvoidances().GetName(0), glo::Assert_t);
}

TEST(RouteAvoidances, NamesMatchWithoutCaseAndTheFirstWins) {
  vdb::RouteAvoidances_t list;
  list.Add(L"Bridge", 1, {}, {}, {}, {});
  list.Add(L"BRIDGE", 2, {}, {}, {}, {});
  list.Add(L"Tunnel", 3, {}, {}, {}, {});
  EXPECT_TRUE(list.Contains(L"bridge"));
  // Removes only the first match, the entry with product 1. BRIDGE with product 2 moves up to
  // index 0 and Tunnel to index 1.
  EXPECT_TRUE(list.Remove(L"bridge"));
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.GetAvoidance(0).productId, 2u);
  // The new name may equal an existing one without case: the list now holds BRIDGE and Bridge.
  // Renaming or removing an unknown name returns false.
  EXPECT_TRUE(list.Rename(L"tunnel", L"Bridge"));
  EXPECT_EQ(list.GetName(1), L"Bridge");
  EXPECT_FALSE(list.Rename(L"none", L"x"));
  EXPECT_FALSE(list.Remove(L"none"));

  // A copy through the interface keeps order and content.
  const vdb::RouteAvoidances_t copy(static_cast<const vdb::RouteAvoidancesIntf_t&>(list));
  EXPECT_EQ(copy.GetCount(), 2u);
  EXPECT_EQ(copy.GetName(0), L"BRIDGE");
}

}  // namespace
