// Network lines: the blocks of the network-line section, the road shapes of
// the NET packed road section along the routing nodes of NOD, and the
// compact points that take their positions from them.

#include <gtest/gtest.h>

#include "mpl/tests/NetworkFixture.h"

namespace {

using mapkit::Bytes;
using mpltest::Pos;
using mpltest::PointsOf;

// Each test opens a whole map built in memory and reads its lines back at level 0 with a search
// box around the world, so neither the level nor the box hides a line unless a test changes them.
// One line object serves all reads of a test and is cleared when the test ends.
class Network : public ::testing::Test {
 protected:
  // Returns void because ASSERT_EQ leaves the function with a bare return. The level and the box
  // are set on the opened map, so they come after Open.
  void Open(const mapkit::Map& m = mpltest::NetworkMap()) {
    ASSERT_EQ(m_map.Open(m), MDB_OK);
    m_map->search.current_level = 0;
    const MDB_rect_type world = mpltest::World();
    MDB_set_search_box(m_map.get(), &world);
  }
  // googletest runs this also after a fatal assertion in the test body, so the line is cleared on
  // every way out.
  void TearDown() override { MDB_poly_clear(&m_line.poly); }

  // Reads one line straight from its identifier, without a first/next search. The status is
  // returned unchecked so that each test can state the one it expects.
  int Get(std::uint32_t id, std::uint32_t mode = 0x7FFF) {
    m_line.poly.id = id;
    return MDB_get_line(m_map.get(), &m_line, mode, nullptr);
  }

  mpltest::OpenMap m_map;
  MDB_uline_type m_line{};
};

TEST_F(Network, BlockEntriesOfAllThreeWidths) {
  // Base 0x10 (one byte in a map of few groups); two A entries, three B
  // entries and five C entries whose ten bits straddle bytes.
  mapkit::NetworkBlock block;
  // An entry's group is the base plus the entry's own offset. The A entries have no offset and
  // stay in group 0x10; the B entry {0xFF, 0x20} is road 0xFF in group 0x10 + 0x20 = 0x30; the C
  // entry {0x44, 4} is road 0x44 in group 0x14.
  block.base = 0x10;
  block.baseWidth = 1;
  block.a = {7, 9};
  block.b = {{1, 0}, {2, 3}, {0xFF, 0x20}};
  block.c = {{0x11, 1}, {0x22, 2}, {0x33, 3}, {0x44, 4}, {0x55, 1}};
  mapkit::Map m = mpltest::NetworkMap();
  mapkit::ObjectData d2;
  // A second block follows directly, so the walk has to cross a block boundary: 2 + 3 + 5 = 10
  // entries in the first block, and entry 11, group 0 and road 1, in the second.
  d2.network = mapkit::NetworkBlockBytes(block) + mapkit::NetworkSection({{0, 1}});
  m.rgn.data = mapkit::SubdivisionData(d2);
  // The new data have another size, so this offset and the end word both move to the new end of
  // the data.
  m.tre.subdivisions[2].rgnOffset = static_cast<std::uint32_t>(m.rgn.data.size());
  m.tre.endWord = m.tre.subdivisions[2].rgnOffset;
  Open(m);
  ASSERT_EQ(MDB_load_subdivision(m_map.get(), 2, 0), MDB_OK);
  ASSERT_EQ(MDB_prepare_sections(m_map.get()), MDB_OK);
  struct Entry {
    std::uint32_t group, road;
  };
  const Entry expected[] = {{0x10, 7},  {0x10, 9},  {0x10, 1},  {0x13, 2},  {0x30, 0xFF}, {0x11, 0x11},
                            {0x12, 0x22}, {0x13, 0x33}, {0x14, 0x44}, {0x11, 0x55}, {0, 1}};
  ASSERT_EQ(MDB_open_network_block(m_map.get(), 0), MDB_OK);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    ASSERT_EQ(MDB_next_network_entry(m_map.get()), MDB_OK) << i;
    EXPECT_EQ(m_map->network.group, expected[i].group) << i;
    EXPECT_EQ(m_map->network.road, expected[i].road) << i;
    // Numbers start at 1 and run on across the blocks; they are not restarted in the second one.
    EXPECT_EQ(m_map->network.number, i + 1);
  }
  EXPECT_EQ(MDB_next_network_entry(m_map.get()), MDB_ABSENT);
  // Seeking goes straight to an entry, also back into the first block.
  ASSERT_EQ(MDB_seek_network_line(m_map.get(), 11), MDB_OK);
  EXPECT_EQ(m_map->network.group, 0u);
  ASSERT_EQ(MDB_seek_network_line(m_map.get(), 8), MDB_OK);
  EXPECT_EQ(m_map->network.group, 0x13u);
  EXPECT_EQ(m_map->network.road, 0x33u);
  // Eleven entries exist, so 12 is the first number past the end. That is an ordinary absence, not
  // damage.
  EXPECT_EQ(MDB_seek_network_line(m_map.get(), 12), MDB_ABSENT);
}

TEST_F(Network, DamagedBlocksAreRefused) {
  // Both cases change only the first byte, which holds (length << 1) | 1. The counts and the
  // entries behind it stay as built, so the length alone contradicts them.
  const Bytes good = mapkit::NetworkSection({{0, 0}, {0, 1}});
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes zeroLength = good;
  zeroLength[0] = 0x01;  // length 0
  Bytes cut = good;
  cut[0] = static_cast<char>(((good.size() - 2) << 1) | 1);  // counts promise more entries
  for (const Case& c : {Case{"length 0", zeroLength}, Case{"entries past the end", cut}}) {
    mapkit::Map m = mpltest::NetworkMap();
    mapkit::ObjectData d2;
    d2.network = c.bytes;
    m.rgn.data = mapkit::SubdivisionData(d2);
    m.tre.subdivisions[2].rgnOffset = static_cast<std::uint32_t>(m.rgn.data.size());
    m.tre.endWord = m.tre.subdivisions[2].rgnOffset;
    Open(m);
    ASSERT_EQ(MDB_load_subdivision(m_map.get(), 2, 0), MDB_OK);
    ASSERT_EQ(MDB_prepare_sections(m_map.get()), MDB_OK);
    // The refusal comes when the block is opened, before an entry is asked for, and as MDB_FAIL,
    // which tells damage from the MDB_ABSENT of a section that has simply ended.
    EXPECT_EQ(MDB_open_network_block(m_map.get(), 0), MDB_FAIL) << c.what;
  }
}

TEST_F(Network, LinesTakeTheirShapesAlongTheRoutingNodes) {
  Open();
  const auto expected = mpltest::RoadPoints();
  const std::uint16_t types[] = {5, 6, 5};
  for (std::uint32_t n = 1; n <= 3; ++n) {
    // The identifier holds the subdivision, 2, from bit 16 up, the network flag, and the line's
    // number counted from 1, hence expected[n - 1] below.
    ASSERT_EQ(Get(0x20000 | MDB_ID_NETWORK | n), MDB_OK) << n;
    EXPECT_EQ(PointsOf(m_line.poly), expected[n - 1]) << n;
    EXPECT_EQ(m_line.poly.type, types[n - 1]);
    EXPECT_EQ(m_line.direction, n == 3 ? 1 : 0);
    EXPECT_EQ(m_line.road_reference, -1);
  }
  // Bounds of road 1: its points, node marks included.
  ASSERT_EQ(Get(0x20000 | MDB_ID_NETWORK | 1), MDB_OK);
  // A node mark is bit 0 of the latitude. The middle node lies at 0x100400, so with its mark the
  // northern bound becomes 0x100401.
  EXPECT_EQ(m_line.poly.bounds.north, 0x100401);
  EXPECT_EQ(m_line.poly.bounds.south, 0x100000);
  EXPECT_EQ(m_line.poly.bounds.west, 0x1F0000);
  EXPECT_EQ(m_line.poly.bounds.east, 0x1F1000);
}

TEST_F(Network, TheFirstNodeComesFromNodWithItsExactPosition) {
  Open();
  MDB_shape_state_type s;
  ASSERT_EQ(MDB_network_shape_begin(m_map.get(), 0, 0, &s), MDB_OK);
  EXPECT_EQ(s.node_pos.lat, 0x100000);
  EXPECT_EQ(s.node_pos.lon, 0x1F0000);
  EXPECT_EQ(s.line_type, 5);
  EXPECT_EQ(s.coded, 1);
  EXPECT_EQ(s.single_level, 1);
  std::vector<Pos> nodes;
  while (MDB_network_next_node(&s) == MDB_OK) nodes.push_back({s.node_pos.lat, s.node_pos.lon});
  // The first node is already in the state after the begin call, so stepping yields only the other
  // two of the road's three nodes.
  EXPECT_EQ(nodes, (std::vector<Pos>{{0x100400, 0x1F0800}, {0x100000, 0x1F1000}}));
  // The loop above has already met the end once; asking again must give the same answer and not
  // start over.
  EXPECT_EQ(MDB_network_next_node(&s), MDB_ABSENT);
}

TEST_F(Network, RequestOneGivesTheWholeWorldAndNoPoints) {
  Open();
  ASSERT_EQ(Get(0x20000 | MDB_ID_NETWORK | 1, 1), MDB_OK);
  EXPECT_EQ(m_line.poly.count, 0u);
  // With 2^32 units to a full turn, 0x40000000 is 90 degrees and 0xC0000000, read as signed, is
  // -90. East stops at 0x7FFFFFFF because +180 degrees does not fit a signed 32-bit value.
  EXPECT_EQ(m_line.poly.bounds.north, 0x40000000);
  EXPECT_EQ(m_line.poly.bounds.east, 0x7FFFFFFF);
  EXPECT_EQ(m_line.poly.bounds.south, static_cast<std::int32_t>(0xC0000000));
  EXPECT_EQ(m_line.poly.bounds.west, static_cast<std::int32_t>(0x80000000));
}

TEST_F(Network, KeptMarksAndSingleLevelRoadsAtOtherLevels) {
  Open();
  ASSERT_EQ(Get(0x20000 | MDB_ID_NETWORK | 2, 0x8000 | 0x7FFF), MDB_OK);
  // Asked to keep them, the last point keeps its mark; a road read forwards
  // never marks its first point.
  EXPECT_EQ(m_line.poly.points[0].lat, 0x0FF000);
  // Latitude 0x0FFC00 with the mark in bit 0. Bit 0x8000 of the mode is what keeps it.
  EXPECT_EQ(m_line.poly.points[2].lat, 0x0FFC01);
  // Drawn at level 1, a single-level road gives 3.
  ASSERT_EQ(MDB_load_subdivision(m_map.get(), 2, 0), MDB_OK);
  // The reader works on the entry that the seek has selected, so the order is load, prepare, seek,
  // read. Only the level differs from the reads above.
  ASSERT_EQ(MDB_prepare_sections(m_map.get()), MDB_OK);
  ASSERT_EQ(MDB_seek_network_line(m_map.get(), 1), MDB_OK);
  m_map->search.current_level = 1;
  m_line.poly.id = 0x22001;
  EXPECT_EQ(MDB_read_network_line(m_map.get(), &m_line, 0x7FFF), MDB_ABSENT);
}

TEST_F(Network, TheFeatureFilterRejectsARoadType) {
  Open();
  const std::uint16_t types[] = {6};
  const std::uint32_t masks[] = {0xFFFFFFFF};
  // The list names the types that pass, not those that are dropped: of the roads with types 5, 6
  // and 5, only the second is seen.
  MDB_filter_set_types(&m_map->search.line_filter, types, masks, 1);
  std::vector<std::uint16_t> seen;
  int st = MDB_first_line(m_map.get(), &m_line, 0x7FFF, nullptr);
  // The guard ends a search that never finishes; the status would then still be MDB_OK and the
  // check below would fail.
  for (int guard = 0; st == MDB_OK && guard < 20; ++guard) {
    seen.push_back(m_line.poly.type);
    st = MDB_next_line(m_map.get(), &m_line, 0x7FFF, nullptr);
  }
  EXPECT_EQ(st, MDB_ABSENT);
  EXPECT_EQ(seen, std::vector<std::uint16_t>{6});
}

// A multi-level road of its own: the level table, a level count checked
// against the shape's length, and the level blocks.
class LevelShapes : public ::testing::Test {
 protected:
  // A network of one coded road whose data is replaced by `data`.
  int ReadWith(const mapkit::MsbBits& data, std::uint8_t level) {
    mapkit::Map m = mpltest::NetworkMap();
    mapkit::PackedNetwork n;
    mapkit::PackedRoad r = mpltest::Roads().roads[0];
    r.levelCounts = std::vector<std::uint32_t>{1};
    n.roads = {r};
    // The ready-made network is dropped first, so that the one-road network is built into empty
    // sections.
    m.nod.reset();
    m.net.reset();
    m.rgn.fifth.clear();
    const auto places = mapkit::AddPackedNetwork(m, n, 0);
    // The road's data is the whole packed section: put the new data there.
    m.net->packed = mapkit::Backward(data);
    // The road entry's reference (its data end) must follow the data.
    m.nod->section5.clear();
    // The group and its index are rebuilt by hand because the road entry has to carry the size of
    // the replaced data.
    m.nod->section6.clear();
    mapkit::NodGroup g;
    g.a = 0x1F0000;
    g.b = 0x100000;
    g.d = 16;
    g.runs = {{5, 0}};
    g.items24 = {0};
    mapkit::NodRoad e;
    e.reference = static_cast<std::uint32_t>(m.net->packed.size());
    e.g = 0x400;  // coded, several levels
    g.roads = {e};
    // The zero bytes place the group at offset 0x40 of section 5, the same value the section 6
    // entry below holds. The two must change together.
    m.nod->section5 = Bytes(0x40, '\0') + mapkit::NodGroupBytes(g);
    mapkit::Put(m.nod->section6, 0, 0x40, 3);  // one range over all nodes
    mapkit::ObjectData d2;
    d2.network = mapkit::NetworkSection(places);
    m.rgn.data = mapkit::SubdivisionData(d2);
    m.tre.subdivisions[2].rgnOffset = static_cast<std::uint32_t>(m.rgn.data.size());
    m.tre.endWord = m.tre.subdivisions[2].rgnOffset;
    // EXPECT is used here and not ASSERT, because this function returns a value.
    EXPECT_EQ(m_map.Open(m), MDB_OK);
    m_map->search.current_level = level;
    EXPECT_EQ(MDB_load_subdivision(m_map.get(), 2, 0), MDB_OK);
    EXPECT_EQ(MDB_prepare_sections(m_map.get()), MDB_OK);
    EXPECT_EQ(MDB_seek_network_line(m_map.get(), 1), MDB_OK);
    // Returned unchecked, since the tests on damaged data want MDB_FAIL from this very call.
    return MDB_read_network_line(m_map.get(), &m_line, 0x7FFF);
  }
  void TearDown() override { MDB_poly_clear(&m_line.poly); }

  mapkit::MsbBits Block() {
    mapkit::CodedShape s;
    // Two segments, one for each stretch between neighbouring nodes. One unit is 0x100 here: from
    // the node at 0x100000, 0x1F0000 the step {2, 1} adds 0x200 to the longitude and 0x100 to the
    // latitude, and {3, 2} then leads to 0x100300, 0x1F0500.
    s.segments = {{{2, 1}, {3, 2}}, {{4, -2}}};
    return mapkit::CodedShapeBits(s, mapkit::Encoder(mapkit::FlatCodeTable(8)));
  }

  mpltest::OpenMap m_map;
  MDB_uline_type m_line{};
};

TEST_F(LevelShapes, TheLowestLevelDecodesTheFirstLevelsNodes) {
  // Two levels; the first counts one node: the shape stops at the second node.
  ASSERT_EQ(ReadWith(mapkit::LevelShapeBits({1}, 3, {Block()}), 0), MDB_OK);
  // The first and last points are the nodes' own positions; the two between come from the first
  // segment. The step {4, -2} belongs to the stretch behind the second node and leaves no point.
  EXPECT_EQ(PointsOf(m_line.poly), (std::vector<Pos>{{0x100000, 0x1F0000},
                                                     {0x100100, 0x1F0200},
                                                     {0x100300, 0x1F0500},
                                                     {0x100400, 0x1F0800}}));
}

TEST_F(LevelShapes, ALevelCountBeyondTheShapesBitsIsBadData) {
  EXPECT_EQ(ReadWith(mapkit::LevelShapeBits({1000}, 3, {Block()}), 0), MDB_FAIL);
}

TEST_F(LevelShapes, AShapeLengthBeyondTheSectionIsBadData) {
  mapkit::MsbBits bits;
  // The shape announces a length of 5000 with a single byte behind it. The cast keeps a byte of
  // 0x80 or more from being sign-extended where char is signed.
  for (char c : mapkit::Varnum(5000)) bits.Put(static_cast<std::uint8_t>(c), 8);
  bits.Put(0, 8);
  EXPECT_EQ(ReadWith(bits, 0), MDB_FAIL);
}

// Compact points: their positions are points of network line 1.
TEST(CompactPoints, PointsTakeTheirPositionsFromTheRoadLine) {
  std::vector<mapkit::CompactPoint> points(3);
  points[0] = {1, 4, 0x1234, std::nullopt, {}};
  // Counted from 0, point 3 of the line is its second node, at 0x100400, 0x1F0800.
  points[1] = {2, 0, 0x2345, 3, {}};        // on the line's point 3
  // The explicit length keeps the closing zero byte, which a plain C string would lose.
  points[2] = {0, 31, std::nullopt, std::nullopt, Bytes("AB\0", 3)};  // inline label
  const Bytes record = mapkit::CompactPointsRecord(1, points);
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(mpltest::NetworkMap(record)), MDB_OK);
  // These tests have no fixture, so the level and the box are set here as Network::Open does it.
  map->search.current_level = 0;
  const MDB_rect_type world = mpltest::World();
  MDB_set_search_box(map.get(), &world);
  struct Expected {
    std::uint16_t type;
    std::uint8_t subtype;
    std::int32_t lat, lon;
    std::uint16_t word;
  };
  // The type is 0x10B plus the number given to the point: 1 gives 0x10C, 2 gives 0x10D and 0 gives
  // 0x10B. The word 0xFFFF stands for a point that names no line point.
  const Expected expected[] = {{0x10C, 4, 0x100000, 0x1F0000, 0xFFFF},
                               {0x10D, 0, 0x100400, 0x1F0800, 3},
                               {0x10B, 31, 0x100300, 0x1F0500, 0xFFFF}};
  std::vector<MDB_point_type> got;
  MDB_point_type p{};
  int st = MDB_first_point(map.get(), &p, nullptr);
  for (int guard = 0; st == MDB_OK && guard < 10; ++guard) {
    got.push_back(p);
    st = MDB_next_point(map.get(), &p, nullptr);
  }
  EXPECT_EQ(st, MDB_ABSENT);
  ASSERT_EQ(got.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].id, (0x28000u | static_cast<std::uint32_t>(i + 1)));
    EXPECT_EQ(got[i].type, expected[i].type) << i;
    EXPECT_EQ(got[i].subtype, expected[i].subtype) << i;
    EXPECT_EQ(got[i].lat, expected[i].lat) << i;
    EXPECT_EQ(got[i].lon, expected[i].lon) << i;
    EXPECT_EQ(got[i].compact_word, expected[i].word) << i;
    // The low 17 bits hold the number of the network line, the 1 passed to CompactPointsRecord.
    EXPECT_EQ(got[i].compact_value & 0x1FFFF, 1u) << i;
  }
  EXPECT_EQ(got[0].label, 0x1234);
  EXPECT_EQ(got[1].label, 0x2345);
  // The inline label: its text's file position with bit 31.
  const std::uint32_t text = static_cast<std::uint32_t>(got[2].label) & 0x7FFFFFFF;
  char bytes[3] = {};
  ASSERT_EQ(MDB_file_read(map->rgn.file, text, bytes, 3), MDB_OK);
  EXPECT_EQ(std::string(bytes, 2), "AB");
  EXPECT_NE(got[2].label & static_cast<std::int32_t>(0x80000000), 0);
  // Read by identifier: the same point.
  p = MDB_point_type{};
  p.id = 0x28002;
  ASSERT_EQ(MDB_get_point(map.get(), &p, nullptr), MDB_OK);
  EXPECT_EQ(p.lat, 0x100400);
  // The three points have the identifiers 0x28001 to 0x28003, so this is the first one past the
  // end.
  p.id = 0x28004;
  EXPECT_EQ(MDB_get_point(map.get(), &p, nullptr), MDB_ABSENT);
}

TEST(CompactPoints, ABlockWithoutItsHeaderBitsIsDamaged) {
  Bytes record = mapkit::CompactPointsRecord(1, {mapkit::CompactPoint{}});
  record[6] = 0x60;
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(mpltest::NetworkMap(record)), MDB_OK);
  MDB_point_type p{};
  // The block is opened directly at the start of the extended points, so no level or search box is
  // set beforehand.
  EXPECT_EQ(MDB_open_compact_points(map.get(), &p, nullptr, map->rgn.ext_points.offset, 0), MDB_FAIL);
}

}  // namespace
