// The exit and sign tables of a map's own roads: found behind the road's NET
// record (classic and packed), refused where the record's end is not known,
// and named by the road record where the road data are held outside NET;
// exits and signs read through the map.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mapkit/MapKitRoadTables.h"
#include "mapkit/MapKitRoads.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/tests/RoadsFixture.h"

namespace {

using mapkit::Bytes;

mapkit::ClassicRoad TableRoad(std::uint32_t label, bool link) {
  mapkit::ClassicRoad r;
  r.names = {{label}};
  r.levels = {{{3, 1}}};
  if (link) r.link = mapkit::RoadLink{3, 0, 0x012345};
  return r;
}

mapkit::RoadTables ExitsTo(std::uint32_t other, bool extraBlock = false) {
  mapkit::RoadTables t;
  t.extraBlock = extraBlock;
  t.exits = mapkit::RoadExitTable{2, 2, false, false, {{4, 7, 0, other, 0}, {9, 8, 0, other, 1}}};
  return t;
}

// A sign table of one entry (key 7) with two signs: a road name, then an
// exit number and a destination.
mapkit::RoadTables SignsAt7() {
  mapkit::RoadTables t;
  mapkit::RoadSign first, second;
  first.groups[1] = {{0x1234}};
  second.groups[0] = {{0x000012}};
  second.groups[2] = {{0x2222, true}};
  t.signs = mapkit::RoadSignTable{2, 2, false, {{7, {first, second}}}};
  return t;
}

class NetRoadTables : public ::testing::Test {
 protected:
  // Roads, in order: B (signs, no link), A (exits to B, link), C (no tables,
  // link), D (both tables, extra block) and E (no tables) at the section's
  // end.
  void OpenClassic() {
    mapkit::Net net;
    mapkit::ClassicRoad b = TableRoad(0x101, false);
    b.tables = SignsAt7();
    m_b = mapkit::AddClassicRoad(net, b);
    mapkit::ClassicRoad a = TableRoad(0x102, true);
    a.tables = ExitsTo(m_b);
    m_a = mapkit::AddClassicRoad(net, a);
    m_c = mapkit::AddClassicRoad(net, TableRoad(0x103, true));
    net.roads += Bytes(2, '\0');  // what follows C is no flags byte
    mapkit::ClassicRoad d = TableRoad(0x104, true);
    mapkit::RoadTables both = ExitsTo(m_b, true);
    both.signs = SignsAt7().signs;
    d.tables = both;
    m_d = mapkit::AddClassicRoad(net, d);
    m_e = mapkit::AddClassicRoad(net, TableRoad(0x105, false));
    ASSERT_EQ(m_map.Open(mpltest::RoadRecordMap(net.roads)), MDB_OK);
  }
  void OpenPacked(const mapkit::PackedRoadRecord& r) {
    mapkit::Map m = mpltest::ThreeLevelMap();
    m.net = mapkit::Net{};
    m.net->packed = Bytes(3, '\x55') + mapkit::PackedRoadRecordBytes(r) + Bytes(1, '\0');
    ASSERT_EQ(m_map.Open(m), MDB_OK);
  }
  MDB_road_table_src Source(std::uint8_t language = 5) {
    MDB_road_table_src src{};
    src.map = m_map.get();
    src.language = language;
    return src;
  }

  mpltest::OpenMap m_map;
  std::uint32_t m_a = 0, m_b = 0, m_c = 0, m_d = 0, m_e = 0;
};

TEST_F(NetRoadTables, TheTablesFollowTheRoadRecord) {
  OpenClassic();
  const struct {
    const char* name;
    std::uint32_t road;
    int status;
    std::uint8_t tables;
  } cases[] = {
      {"signs behind a record without a link", m_b, MDB_OK, 2},
      {"exits behind the routing link", m_a, MDB_OK, 1},
      {"no flags byte behind the record", m_c, MDB_ABSENT, 0},
      {"both tables after an extra block", m_d, MDB_OK, 3},
      {"a record ending its section", m_e, MDB_ABSENT, 0},
      {"a road beyond the section", 0x7FFFFF, MDB_ABSENT, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint32_t offset = 0;
    std::uint8_t tables = 0xEE;
    EXPECT_EQ(MDB_net_find_road(m_map.get(), c.road, &offset, &tables), c.status);
    if (c.status != MDB_OK) continue;
    EXPECT_EQ(tables, c.tables);
    // The offset lies behind the flags and tables bytes, at the first
    // table's block size.
    std::uint32_t at = 0;
    MDB_ulnk_hdr_type record{};
    ASSERT_EQ(MDB_route_net_road(static_cast<std::int32_t>(c.road), &record, m_map.get(), nullptr), MDB_OK);
    ASSERT_EQ(MDB_net_road_offset(m_map.get(), &record, &at), MDB_OK);
    EXPECT_EQ(offset, at + (c.road == m_d ? 2u + 5u + 2u : 2u));
  }
  std::uint32_t offset = 0;
  std::uint8_t tables = 0;
  EXPECT_EQ(MDB_net_find_road(nullptr, m_a, &offset, &tables), 1);
}

TEST_F(NetRoadTables, ExitsAndSignsAreReadThroughTheMap) {
  OpenClassic();
  const MDB_road_table_src src = Source();
  for (std::uint32_t road : {m_a, m_d}) {
    SCOPED_TRACE(road == m_a ? "A" : "D");
    MDB_road_exit_iter it{};
    it.road = road;
    it.to = 100;
    ASSERT_EQ(MDB_road_exit_first(&src, &it), MDB_OK);
    EXPECT_EQ(it.entry.point, 4);
    EXPECT_EQ(it.entry.other_road, m_b);
    EXPECT_EQ(it.entry.other_point, 7);
    std::uint32_t items[20] = {}, count = 0;
    ASSERT_EQ(MDB_road_sign_read(&src, &it.entry, items, 20, &count), MDB_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(items[0], 0x1234u | (2u << 23));
    ASSERT_EQ(MDB_road_exit_next(&src, &it), MDB_OK);
    EXPECT_EQ(it.entry.point, 9);
    EXPECT_EQ(it.entry.sign, 1);
    it.entry.other_point = 7;  // the second sign of the same entry
    ASSERT_EQ(MDB_road_sign_read(&src, &it.entry, items, 20, &count), MDB_OK);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(items[0], 0x12u);
    EXPECT_EQ(items[1], 0x2222u | (5u << 23));
    EXPECT_EQ(MDB_road_exit_next(&src, &it), MDB_ABSENT);
  }
  // Roads without an exit table, or whose sign the other road lacks.
  MDB_road_exit_iter it{};
  it.road = m_c;
  it.to = 100;
  EXPECT_EQ(MDB_road_exit_first(&src, &it), MDB_ABSENT);
  it.road = m_b;
  EXPECT_EQ(MDB_road_exit_first(&src, &it), MDB_ABSENT);
  MDB_road_exit to_a{m_b, m_a, 4, 4, 0};
  std::uint32_t items[20] = {}, count = 0;
  EXPECT_EQ(MDB_road_sign_read(&src, &to_a, items, 20, &count), MDB_ABSENT);
  // Neither a map nor a lookup of the caller's.
  MDB_road_table_src none{};
  EXPECT_EQ(MDB_road_exit_first(&none, &it), 1);
  EXPECT_EQ(MDB_road_sign_read(&none, &to_a, items, 20, &count), 1);
}

TEST_F(NetRoadTables, RoadDataHeldOutsideNetNameTheTablesInTheRoadRecord) {
  OpenClassic();
  m_map->net.roads_outside = 1;
  const struct {
    const char* name;
    std::uint32_t exits, signs;
    int status;
    std::uint32_t offset;
    std::uint8_t tables;
  } cases[] = {
      {"both: the exit table wins", 40, 60, MDB_OK, 40, 3},
      {"signs only", 0, 60, MDB_OK, 60, 2},
      {"exits only", 40, 0, MDB_OK, 40, 1},
      {"neither", 0, 0, MDB_ABSENT, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MDB_ulnk_hdr_type record{};
    record.road_ref = static_cast<std::int32_t>(m_a);
    record.exit_table = c.exits;
    record.sign_table = c.signs;
    std::uint32_t offset = 7;
    std::uint8_t tables = 0xEE;
    EXPECT_EQ(MDB_net_road_tables(m_map.get(), &record, &offset, &tables), c.status);
    EXPECT_EQ(offset, c.offset);
    EXPECT_EQ(tables, c.tables);
  }
  // The NET reader names no tables, so the tables behind A's record are not
  // looked at.
  std::uint32_t offset = 0;
  std::uint8_t tables = 0;
  EXPECT_EQ(MDB_net_find_road(m_map.get(), m_a, &offset, &tables), MDB_ABSENT);
}

TEST_F(NetRoadTables, PackedRecordsCarryTheirTablesBehindTheExtras) {
  mapkit::PackedRoadRecord r;
  r.names = {{0x111}};
  r.extras = mapkit::PackedExtras{};
  r.extras->block1 = Bytes(3, '\x7F');
  r.tables = ExitsTo(3);
  OpenPacked(r);
  const MDB_road_table_src src = Source();
  MDB_road_exit_iter it{};
  it.road = 3;  // behind three bytes of padding
  it.to = 100;
  ASSERT_EQ(MDB_road_exit_first(&src, &it), MDB_OK);
  EXPECT_EQ(it.entry.point, 4);
  EXPECT_EQ(it.entry.other_road, 3u);
  // Without tables the byte behind the record is no flags byte.
  mapkit::PackedRoadRecord plain;
  plain.names = {{0x111}};
  OpenPacked(plain);
  std::uint32_t offset = 0;
  std::uint8_t tables = 0;
  EXPECT_EQ(MDB_net_find_road(m_map.get(), 3, &offset, &tables), MDB_ABSENT);
  // An extension's end is not known: no tables are looked for behind it.
  r.tables.reset();
  r.extras->extCount = 1;
  r.extras->ext = Bytes(4, '\x80');
  OpenPacked(r);
  EXPECT_EQ(MDB_net_find_road(m_map.get(), 3, &offset, &tables), MDB_ABSENT);
}

}  // namespace
