// Packed routing-node groups: group headers, road entries with absolute and
// relative references, type runs, the 16-bit item index width, option and
// extension flags, the section 6 index and the checks against the group's
// extent.

#include <gtest/gtest.h>

#include "mapkit/MapKitNetwork.h"
#include "mpl/tests/MapFixture.h"

namespace {

using mapkit::Bytes;

// A map whose NOD section 5 holds the given groups back to back (group shift
// 0) and whose section 6 indexes them.
mapkit::Map GroupMap(const std::vector<mapkit::NodGroup>& groups, std::uint32_t nodFlags = 0,
                     std::uint8_t secondShift = 0) {
  mapkit::Map m = mapkit::SmallMap();
  mapkit::Nod nod;
  nod.flags = nodFlags;
  nod.byte34 = secondShift;
  nod.word123 = 1;  // two-byte section 6 values
  nod.section5RecordSize = 2;
  nod.section6RecordSize = 2;
  for (const mapkit::NodGroup& g : groups) {
    mapkit::Put(nod.section6, nod.section6.size(), nod.section5.size(), 2);
    nod.section5 += mapkit::NodGroupBytes(g);
  }
  m.nod = nod;
  return m;
}

// Twelve roads in type runs starting at roads 0, 5 and 9; road 3 relative
// (k = 6), the others absolute; option byte 0x20; five 16-bit items.
mapkit::NodGroup TwelveRoads() {
  mapkit::NodGroup g;
  g.a = 0x1F0000;
  g.b = 0x100000;
  g.c = 0x4000;
  g.d = 14;
  g.k = 6;
  g.option = 0x20;
  g.items16 = std::vector<std::uint16_t>{0x1111, 0x2222, 0x3333, 0x4444, 0x5555};
  g.items24 = {0xABCDEF, 0x123456};
  g.runs = {{0x05, 0}, {0x06, 5}, {0x0A, 9}};
  for (int i = 0; i < 12; ++i) {
    mapkit::NodRoad r;
    r.reference = 0x100 + static_cast<std::uint32_t>(i);
    r.g = static_cast<std::uint16_t>(i);  // attribute bits 0-7
    r.item16 = i == 2 ? 4 : 0;
    if (i == 3) {
      r.relative = true;
      r.reference = 0x55;  // 8 bits after C
      r.u = 0x14;
    }
    g.roads.push_back(r);
  }
  return g;
}

class NodGroups : public ::testing::Test {
 protected:
  void Open(const mapkit::Map& m) { ASSERT_EQ(m_map.Open(m), MDB_OK); }
  MDB_nod_info_type* nod() { return &m_map->nod; }
  mpltest::OpenMap m_map;
};

TEST_F(NodGroups, HeaderFieldsOfAGroup) {
  Open(GroupMap({TwelveRoads()}));
  MDB_nod_group_type g{};
  ASSERT_EQ(MDB_nod_group_get(nod(), 0, &g), MDB_OK);
  EXPECT_EQ(g.record, 0u);
  EXPECT_EQ(g.index, 0u);
  EXPECT_EQ(g.a, 0x1F0000u);
  EXPECT_EQ(g.b, 0x100000u);
  EXPECT_EQ(g.c, 0x4000u);
  EXPECT_EQ(g.e, 12);
  EXPECT_EQ(g.f, 2);
  EXPECT_EQ(g.g, 3);
  EXPECT_EQ(g.n2, 5);
  EXPECT_EQ(g.option, 0x20);
  std::uint32_t item = 0;
  ASSERT_EQ(MDB_nod_group_item24(nod(), &g, 1, &item), MDB_OK);
  EXPECT_EQ(item, 0x123456u);
  EXPECT_EQ(MDB_nod_group_item24(nod(), &g, 2, &item), MDB_FAIL);
}

TEST_F(NodGroups, AbsoluteAndRelativeRoadEntries) {
  Open(GroupMap({TwelveRoads()}));
  MDB_nod_group_type g{};
  ASSERT_EQ(MDB_nod_group_get(nod(), 0, &g), MDB_OK);
  MDB_nod_road_type r{};
  r.index = 7;
  ASSERT_EQ(MDB_nod_group_road(nod(), &g, &r, 1, 1), MDB_OK);
  EXPECT_EQ(r.reference, 0x107u);
  EXPECT_EQ(r.attributes & 0xFF, 7u);
  EXPECT_EQ(r.item16, -1);
  // Relative: C plus the d - k = 8 bits; the position value comes from the
  // 6-bit u below the group's record (0 here, so u must not exceed it).
  r.index = 3;
  EXPECT_EQ(MDB_nod_group_road(nod(), &g, &r, 0, 0), MDB_OK);
  EXPECT_EQ(r.reference, 0x4055u);
  EXPECT_EQ(r.attributes & (1u << 16), 1u << 16);
  EXPECT_EQ(MDB_nod_group_road(nod(), &g, &r, 0, 1), MDB_FAIL);  // u 0x14 > 0 << shift
}

TEST_F(NodGroups, RelativePositionValueFromTheGroupRecord) {
  // The second group starts at a record number of its size: u is taken from
  // there, shifted by the second shift.
  mapkit::NodGroup first = TwelveRoads();
  const std::uint32_t record = static_cast<std::uint32_t>(mapkit::NodGroupBytes(first).size());
  Open(GroupMap({first, TwelveRoads()}, 0, 1));
  MDB_nod_group_type g{};
  ASSERT_EQ(MDB_nod_group_get(nod(), 1, &g), MDB_OK);
  EXPECT_EQ(g.record, record);
  MDB_nod_road_type r{};
  r.index = 3;
  ASSERT_EQ(MDB_nod_group_road(nod(), &g, &r, 1, 1), MDB_OK);
  EXPECT_EQ(r.position, (record - 0x14u) >> 1);
}

TEST_F(NodGroups, TypeRunsGiveTheLineTypeAndTheRunBounds) {
  Open(GroupMap({TwelveRoads()}));
  MDB_nod_group_type g{};
  ASSERT_EQ(MDB_nod_group_get(nod(), 0, &g), MDB_OK);
  struct Case {
    std::uint32_t road;
    std::int32_t type;
    std::uint32_t first, end;
  };
  for (const Case& c : {Case{4, 0x05, 0, 5}, Case{0, 0x05, 0, 5}, Case{5, 0x06, 5, 9},
                        Case{9, 0x0A, 9, 12}, Case{11, 0x0A, 9, 12}, Case{8, 0x06, 5, 9}}) {
    MDB_nod_run_type run{};
    ASSERT_EQ(MDB_nod_group_road_type(nod(), &g, c.road, &run), MDB_OK) << c.road;
    EXPECT_EQ(run.type, c.type) << c.road;
    EXPECT_EQ(run.first, c.first) << c.road;
    EXPECT_EQ(run.end, c.end) << c.road;
  }
  MDB_nod_run_type run{};
  EXPECT_EQ(MDB_nod_group_road_type(nod(), &g, 12, &run), MDB_FAIL);
}

TEST_F(NodGroups, SixteenBitItemIndexHasTheWidthOfN2) {
  // N2 = 5: a 3-bit index. Road 2 names item 4; an index of 6 is refused.
  mapkit::NodGroup g5 = TwelveRoads();
  g5.roads[5].item16 = 6;
  Open(GroupMap({g5}));
  MDB_nod_group_type g{};
  ASSERT_EQ(MDB_nod_group_get(nod(), 0, &g), MDB_OK);
  EXPECT_EQ(g.d, 12 + 14 + 3 + 1);  // g, reference, item index, one option bit
  MDB_nod_road_type r{};
  r.index = 2;
  ASSERT_EQ(MDB_nod_group_road(nod(), &g, &r, 1, 0), MDB_OK);
  EXPECT_EQ(r.item16, 0x4444);
  r.index = 5;
  EXPECT_EQ(MDB_nod_group_road(nod(), &g, &r, 1, 0), MDB_FAIL);
}

TEST_F(NodGroups, OptionBitsAndTheForcedBit21) {
  // Option 0x20 without 0x10: attribute bit 21 whatever the data.
  mapkit::NodGroup g = TwelveRoads();
  g.roads[0].options = 0;
  g.roads[1].options = 1;
  Open(GroupMap({g}));
  MDB_nod_group_type h{};
  ASSERT_EQ(MDB_nod_group_get(nod(), 0, &h), MDB_OK);
  for (std::uint32_t i : {0u, 1u}) {
    MDB_nod_road_type r{};
    r.index = i;
    ASSERT_EQ(MDB_nod_group_road(nod(), &h, &r, 1, 0), MDB_OK);
    EXPECT_EQ(r.attributes & (1u << 21), 1u << 21);
    EXPECT_EQ(r.attributes & (1u << 22), i ? 1u << 22 : 0u);  // option 0x20 is bit 22
  }
}

TEST_F(NodGroups, KindCodesSpeedsAndExtensionFlags) {
  mapkit::NodGroup g;
  g.d = 10;
  g.kindMode = 2;
  g.speeds = true;
  g.x = 0x01 | (1 << 1);  // table present, 2-bit indexes
  g.extMask = 0x00F00F00;
  g.extWidth = 8;
  g.extValues = {0x5A, 0xFF};
  g.runs = {{0x01, 0}};
  mapkit::NodRoad r;
  r.reference = 0x3FF;
  r.kind = 5;
  r.speeds[0] = 3;
  r.speeds[1] = 6;
  r.extIndex = 1;
  g.roads = {r};
  Open(GroupMap({g}, 1u << 14));
  MDB_nod_group_type h{};
  ASSERT_EQ(MDB_nod_group_get(nod(), 0, &h), MDB_OK);
  MDB_nod_road_type out{};
  ASSERT_EQ(MDB_nod_group_road(nod(), &h, &out, 1, 0), MDB_OK);
  EXPECT_EQ(out.reference, 0x3FFu);
  EXPECT_EQ((out.attributes >> 8) & 0xF, 13u);  // 5 + 8
  EXPECT_EQ(out.speeds[0], 3);
  EXPECT_EQ(out.speeds[1], 6);
  // 0x5A = 0101 1010 spread over mask bits 8-11 and 20-23.
  EXPECT_EQ(out.ext_flags, 0x00500A00u);
  std::uint8_t a = 0, b = 0;
  ASSERT_EQ(MDB_nod_group_road_speeds(nod(), &h, 0, &a, &b), MDB_OK);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(MDB_nod_group_ext_flags(nod(), &h, 2), 0x00F00F00u);
  EXPECT_EQ(MDB_nod_group_ext_flags(nod(), &h, 0), 0u);
}

TEST_F(NodGroups, SectionSixRangesIncludeBothEnds) {
  Open(GroupMap({TwelveRoads(), TwelveRoads(), TwelveRoads()}));
  const std::uint32_t size = static_cast<std::uint32_t>(mapkit::NodGroupBytes(TwelveRoads()).size());
  MDB_nod_index_entry_type e{};
  ASSERT_EQ(MDB_nod_group_find(nod(), size, &e), MDB_OK);
  EXPECT_EQ(e.end, size);  // exactly on the end of entry 1
  EXPECT_EQ(e.index, 1u);
  ASSERT_EQ(MDB_nod_group_find(nod(), size + 1, &e), MDB_OK);
  EXPECT_EQ(e.index, 2u);
  EXPECT_EQ(e.start, size);
  EXPECT_EQ(MDB_nod_group_of_pos(nod(), 2 * size), 2 * size);
  EXPECT_EQ(MDB_nod_group_find(nod(), 2 * size + 1, &e), MDB_ABSENT);
  // The cache answers the same.
  ASSERT_EQ(MDB_nod_group_find(nod(), size + 3, &e), MDB_OK);
  EXPECT_EQ(e.index, 2u);
}

TEST_F(NodGroups, PartsBeyondSectionFiveAreRefused) {
  // A group cut short: its type runs (and the road entries' bits) reach past
  // the section's end.
  mapkit::Map m = GroupMap({TwelveRoads()});
  m.nod->section5.resize(m.nod->section5.size() - 8);
  Open(m);
  MDB_nod_group_type g{};
  EXPECT_EQ(MDB_nod_group_get(nod(), 0, &g), MDB_FAIL);
  // A group whose road entries claim more roads than their bits hold.
  mapkit::NodGroup big = TwelveRoads();
  big.bitsPerRoad = 200;
  mapkit::Map m2 = GroupMap({big});
  m2.nod->section5.resize(60);
  Open(m2);
  EXPECT_EQ(MDB_nod_group_get(nod(), 0, &g), MDB_FAIL);
}

TEST_F(NodGroups, AnEntryNeedingMoreThanItsBitsIsBadData) {
  mapkit::NodGroup g = TwelveRoads();
  g.bitsPerRoad = 20;  // fewer than g and a reference need
  Open(GroupMap({g}));
  MDB_nod_group_type h{};
  ASSERT_EQ(MDB_nod_group_get(nod(), 0, &h), MDB_OK);
  MDB_nod_road_type r{};
  r.index = 1;
  EXPECT_EQ(MDB_nod_group_road(nod(), &h, &r, 0, 0), MDB_FAIL);
}

TEST_F(NodGroups, GroupCacheServesByIndexAndByRecord) {
  Open(GroupMap({TwelveRoads(), TwelveRoads()}));
  MDB_nod_group_type a{}, b{};
  ASSERT_EQ(MDB_nod_group_get(nod(), 1, &a), MDB_OK);
  b.record = a.record;
  ASSERT_EQ(MDB_nod_group_get_by_num(nod(), &b), MDB_OK);
  EXPECT_EQ(b.index, 1u);
  EXPECT_EQ(b.end, a.end);
  // A cache left busy by a failed call is emptied, not trusted.
  nod()->group_busy = 1;
  ASSERT_EQ(MDB_nod_group_get(nod(), 0, &a), MDB_OK);
  EXPECT_EQ(a.record, 0u);
}

}  // namespace
