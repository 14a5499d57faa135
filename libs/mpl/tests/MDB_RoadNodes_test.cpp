// The routing nodes along a packed road, a road's index in its node group,
// and the entries of the NET sorted-road index.

#include <gtest/gtest.h>

#include "mpl/tests/NetworkFixture.h"

namespace {

using mpltest::Pos;

// Fixture for walks over the nodes of a packed road. A test opens a map first, then names a road
// either by its index in a node group or by the position value that PositionOf fetches, and lets
// Walk collect the nodes.
class RoadNodes : public ::testing::Test {
 protected:
  void Open(const mapkit::Map& m = mpltest::NetworkMap()) {
    // ASSERT_EQ needs a function that returns void, which is why the helper returns nothing. The
    // level is set after opening, since m_map-> reaches into the opened map.
    ASSERT_EQ(m_map.Open(m), MDB_OK);
    m_map->search.current_level = 0;
  }
  // The road's position value, as its group entry gives it.
  std::uint32_t PositionOf(std::uint32_t group, std::uint32_t road) {
    MDB_shape_state_type s;
    EXPECT_EQ(MDB_network_shape_begin(m_map.get(), group, road, &s), MDB_OK);
    return s.position;
  }
  // Every node of the walk and the status that ended it.
  std::vector<Pos> Walk(MDB_road_nodes_type walk, int* end) {
    std::vector<Pos> out;
    MDB_nod_node_type node{};
    *end = MDB_road_nodes_open(m_map.get(), &walk, &node);
    // The roads walked here have at most three nodes, so 20 rounds are ample. A walk that fails to
    // stop leaves *end at MDB_OK, and the callers' check for MDB_ABSENT then reports it instead of
    // the test hanging.
    for (int guard = 0; *end == MDB_OK && guard < 20; ++guard) {
      out.push_back({node.position.lat, node.position.lon});
      *end = MDB_road_nodes_step(m_map.get(), &walk, &node);
    }
    return out;
  }

  mpltest::OpenMap m_map;
};

TEST_F(RoadNodes, TheWalkGivesTheRoadsNodesInOrderThenThree) {
  Open();
  const std::vector<Pos> roadA{{0x100000, 0x1F0000}, {0x100400, 0x1F0800}, {0x100000, 0x1F1000}};
  const std::vector<Pos> roadB{{0x0FF000, 0x1EF000}, {0x0FF800, 0x1EF800}, {0x0FFC00, 0x1EFC00}};
  const std::vector<Pos> roadC{{0x0FE000, 0x1F2000}, {0x0FE200, 0x1F2300}};
  struct Case {
    std::uint32_t group;
    std::uint32_t road;
    const std::vector<Pos>* nodes;
  } cases[] = {{0, 0, &roadA}, {0, 1, &roadB}, {1, 0, &roadC}};
  for (const Case& c : cases) {
    int end = 0;
    // Once by index, once by the road's position value.
    MDB_road_nodes_type byIndex{c.group, static_cast<std::int32_t>(c.road), 0, {}, 0};
    EXPECT_EQ(Walk(byIndex, &end), *c.nodes) << c.group << ' ' << c.road;
    EXPECT_EQ(end, MDB_ABSENT);
    // Index -1 hands the choice to the third field, the position value. Both ways of naming the
    // road must give the same nodes and the same end status.
    MDB_road_nodes_type byReference{c.group, -1, PositionOf(c.group, c.road), {}, 0};
    EXPECT_EQ(Walk(byReference, &end), *c.nodes) << c.group << ' ' << c.road;
    EXPECT_EQ(end, MDB_ABSENT);
  }
}

TEST_F(RoadNodes, TheWalkIgnoresTheFeatureFilter) {
  Open();
  // Only type 6 passes: road 0 of group 0 (type 5) is still walked.
  const std::uint16_t types[] = {6};
  const std::uint32_t masks[] = {0xFFFFFFFF};
  MDB_filter_set_types(&m_map->search.line_filter, types, masks, 1);
  m_map->search.active_filter = &m_map->search.line_filter;
  int end = 0;
  // Road 0 of group 0 has three nodes, and all three must come out although its type is not among
  // those that pass.
  EXPECT_EQ(Walk({0, 0, 0, {}, 0}, &end).size(), 3u);
  EXPECT_EQ(end, MDB_ABSENT);
  // The walk must also leave the caller's filter in force, so the pointer is compared after it has
  // ended.
  EXPECT_EQ(m_map->search.active_filter, &m_map->search.line_filter);
}

TEST_F(RoadNodes, RoadIndexByExactOrLargestLowerPositionValue) {
  Open();
  const std::uint32_t a = PositionOf(0, 0), b = PositionOf(0, 1);
  ASSERT_NE(a, b);
  // Which road has the lower position value is not taken for granted. The two indexes are 0 and 1,
  // so 1 - lowRoad is the other road.
  const std::uint32_t low = std::min(a, b), high = std::max(a, b);
  const std::uint32_t lowRoad = low == a ? 0 : 1, highRoad = 1 - lowRoad;
  // An exact value gives its own road and a value between the two gives the lower one. high - 1 is
  // still at least low because the values differ, so it gives lowRoad; low - 1 has no road at or
  // below it and fails.
  struct Case {
    std::uint32_t reference;
    int status;
    std::uint32_t road;
  } cases[] = {{low, MDB_OK, lowRoad},
               {high, MDB_OK, highRoad},
               {high + 1000, MDB_OK, highRoad},
               {high - 1, MDB_OK, lowRoad},
               {low - 1, MDB_FAIL, 0}};
  for (const Case& c : cases) {
    // 99 is no valid answer here, so an output that was not written shows up in the comparison.
    std::uint32_t index = 99, levels = 99;
    ASSERT_EQ(MDB_road_node_index(m_map.get(), c.reference, 0, &index, &levels), c.status)
        << c.reference;
    if (c.status != MDB_OK) continue;
    EXPECT_EQ(index, c.road) << c.reference;
    EXPECT_EQ(levels, 1u) << "the fixture's roads are single-level";
  }
}

TEST_F(RoadNodes, AMultiLevelRoadCountsTheLevelsOfItsTable) {
  mapkit::Map m = mpltest::NetworkMap();
  mapkit::PackedNetwork n = mpltest::Roads();
  // One entry in the count list turns the road into one of two levels, which is the 2 expected
  // below; the fixture's roads without a list count as 1.
  n.roads[0].levelCounts = std::vector<std::uint32_t>{1};
  // The map already holds a network, so its NOD, its NET and the fifth RGN part are emptied before
  // the altered network is added in their place.
  m.nod.reset();
  m.net.reset();
  m.rgn.fifth.clear();
  mapkit::AddPackedNetwork(m, n, 0);
  Open(m);
  std::uint32_t index = 99, levels = 99;
  ASSERT_EQ(MDB_road_node_index(m_map.get(), PositionOf(0, 0), 0, &index, &levels), MDB_OK);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(levels, 2u);
  // Without the levels output only the index is looked for.
  index = 99;
  ASSERT_EQ(MDB_road_node_index(m_map.get(), PositionOf(0, 1), 0, &index, nullptr), MDB_OK);
  EXPECT_EQ(index, 1u);
}

// Takes over the opening helpers of RoadNodes and groups the tests of index entries under a name
// of their own.
class RoadIndex : public RoadNodes {};

TEST_F(RoadIndex, ClassicEntriesHoldAReferenceAndAKind) {
  mapkit::Map m = mpltest::NetworkMap();
  m.net->index.clear();
  // Each entry is three bytes: the reference in the low 22 bits and the kind in the two bits
  // above. The first value is 0x123456 | 0x800000 = 0x923456 and must split into 0x123456 and 2.
  for (std::uint32_t v : {0x123456u | (2u << 22), 0x3FFFFFu | (3u << 22), 7u})
    mapkit::Put(m.net->index, static_cast<std::uint32_t>(m.net->index.size()), v, 3);
  m.net->indexRecordSize = 3;
  Open(m);
  struct Case {
    std::uint32_t n;
    int status;
    std::uint32_t reference;
    std::uint8_t kind;
  } cases[] = {{0, MDB_OK, 0x123456, 2}, {1, MDB_OK, 0x3FFFFF, 3}, {2, MDB_OK, 7, 0}, {3, MDB_FAIL, 0, 0}};
  for (const Case& c : cases) {
    // The entry starts zeroed, yet postal and city must be -1 even for entry 3, one past the last.
    // The reader therefore has to set those two before it gives up on the number.
    MDB_road_index_entry_type e{};
    ASSERT_EQ(MDB_road_index_read(m_map.get(), m_map->net.file, c.n, &e), c.status) << c.n;
    EXPECT_EQ(e.reference, c.reference) << c.n;
    EXPECT_EQ(e.kind, c.kind) << c.n;
    EXPECT_EQ(e.postal, -1);
    EXPECT_EQ(e.city, -1);
  }
}

TEST_F(RoadIndex, BitPackedEntriesAddPostalCodeAndCity) {
  mapkit::Map m = mpltest::NetworkMap();
  // Two postal codes (2 bits) and five cities (3 bits).
  m.lbl.sections[114] = {mapkit::Bytes(6, '\0'), 3, std::nullopt};
  // With records of 3 bytes, 6 bytes make two postal codes and 15 make five cities. Value 0 stands
  // for none, so cities need room for 0 to 5, which takes three bits.
  m.lbl.sections[59] = {mapkit::Bytes(15, '\0'), 3, std::nullopt};
  std::uint32_t roads = static_cast<std::uint32_t>(m.net->packed.size()) >> m.net->packedShift;
  // Finds the smallest width that holds the value of roads itself, as the second entry stores it:
  // 5, for example, needs 3 bits because 5 >> 3 is the first shift to give 0.
  int refBits = 0;
  while (roads >> refBits) ++refBits;
  const int entryBits = 2 + refBits + 2 + 3 + 3;  // three bits to spare
  struct Entry {
    std::uint32_t kind, reference, postal, city;
  } entries[] = {{1, 1, 2, 0}, {3, roads, 0, 5}, {0, 0, 1, 3}};
  mapkit::LsbBits bits;
  for (const Entry& e : entries) {
    bits.Put(e.kind, 2);
    bits.Put(e.reference, refBits);
    bits.Put(e.postal, 2);
    bits.Put(e.city, 3);
    // The spare bits are ones, so a reader that takes too many bits for the city or steps by the
    // wrong entry size gets wrong values.
    bits.Put(7, 3);
  }
  m.net->index.clear();
  m.net->bitIndex = bits.bytes();
  m.net->bitIndexRecordBits = static_cast<std::uint16_t>(entryBits);
  Open(m);
  ASSERT_EQ(m_map->lbl.postal.count, 2u);
  ASSERT_EQ(m_map->lbl.city.count, 5u);
  // A stored 0 for postal code or city comes back as -1, and other values come back unchanged,
  // counted from 1.
  const std::int32_t expected[][4] = {{1, 1, 2, -1}, {3, static_cast<std::int32_t>(roads), -1, 5}, {0, 0, 1, 3}};
  for (std::uint32_t n = 0; n < 3; ++n) {
    MDB_road_index_entry_type e{};
    ASSERT_EQ(MDB_road_index_read(m_map.get(), m_map->net.file2, n, &e), MDB_OK) << n;
    EXPECT_EQ(e.kind, expected[n][0]) << n;
    EXPECT_EQ(static_cast<std::int32_t>(e.reference), expected[n][1]) << n;
    EXPECT_EQ(e.postal, expected[n][2]) << n;
    EXPECT_EQ(e.city, expected[n][3]) << n;
  }
  MDB_road_index_entry_type e{};
  // Entries are numbered from 0, so index_count is the first number without an entry.
  EXPECT_EQ(MDB_road_index_read(m_map.get(), m_map->net.file, m_map->net.index_count, &e), MDB_FAIL);
  // An entry too small for its fields would read into its neighbour.
  m_map->net.index_record_size = static_cast<std::uint16_t>(2 + refBits + 2 + 3 - 1);
  EXPECT_EQ(MDB_road_index_read(m_map.get(), m_map->net.file, 0, &e), MDB_FAIL);
  m_map->net.index_record_size = 0;
  EXPECT_EQ(MDB_road_index_read(m_map.get(), m_map->net.file, 0, &e), MDB_FAIL);
}

}  // namespace
