// Routing attributes of roads, the routing nodes along a road, node
// positions and access tables.

#include <gtest/gtest.h>

#include <cmath>

#include "mapkit/tests/GoldenBytes.h"
#include "mpl/tests/NetworkFixture.h"
#include "mpl/tests/RoadsFixture.h"

namespace {

using mapkit::Bytes;

// Checks what the library reports about roads of a small routing network: class, speeds, nodes,
// positions and access tables. The enumerators index both the roads of AttributeNetwork and the
// placements that AddClassicNetwork returns, so one name leads from a road's definition to its
// reference in the map. The fixture opens that network with chosen flags and reads a road header,
// which the calls under test then take. kCount sizes the road list and has to stay last.
enum RoadId { kA, kCandidates035, kBothEnds, kOneEnd, kUnrouted, kAccess3, kAccess1, kAccess2, kCount };

// Builds one road for each enumerator, each differing in the property its tests look at.
// CandidateRoad takes the line type and one bit for each candidate point, true where the road has
// a routing node.
mapkit::ClassicNetwork AttributeNetwork() {
  mapkit::ClassicNetwork n;
  n.roads.resize(kCount);
  n.roads[kA] = mpltest::RoadA();
  n.roads[kA].flagBits = 0x02;
  // These come back as the two direction speeds, 2 and 3, when NOD flags bit 14 is set.
  n.roads[kA].sides = std::make_pair(std::uint8_t{2}, std::uint8_t{3});
  n.roads[kCandidates035] = mpltest::CandidateRoad(5, {true, false, false, true, false, true});
  std::vector<bool> nine(9, false);
  nine[0] = nine[8] = true;
  n.roads[kBothEnds] = mpltest::CandidateRoad(5, nine);
  // The same bits without the last one. kBothEnds has to be built before this line, or both roads
  // would have a node at one end only.
  nine[8] = false;
  n.roads[kOneEnd] = mpltest::CandidateRoad(5, nine);
  n.roads[kUnrouted] = mpltest::CandidateRoad(9, {true, true});
  n.roads[kUnrouted].routing = false;
  // Without routing and candidates the road has no NOD record, so its attributes must come from
  // line type 9.
  n.roads[kUnrouted].candidates.reset();
  mapkit::AccessKind3 t;
  t.carried = 0x05;  // flags 0x01 and 0x04
  // An entry is a node index and its flags, which have to lie within the carried ones: 0x05 is
  // 0x01 and 0x04 together.
  t.entries = {{2, 0x01}, {7, 0x05}};
  n.roads[kAccess3] = mpltest::CandidateRoad(5, {true, true});
  n.roads[kAccess3].accessKind = 3;
  n.roads[kAccess3].accessTable = mapkit::AccessKind3Bytes(t);
  n.roads[kAccess3].accessBlock1 = mapkit::test::Hex("AA BB");
  n.roads[kAccess3].accessBlock2 = mapkit::test::Hex("CC");
  n.roads[kAccess1] = mpltest::CandidateRoad(5, {true, true});
  n.roads[kAccess1].accessKind = 1;
  // Kinds 1 and 2 describe a single node each: here node 6 with flags 0x29, below node 4 with
  // 0x45.
  n.roads[kAccess1].accessTable = mapkit::AccessKind1(6, 0x29);
  n.roads[kAccess2] = mpltest::CandidateRoad(5, {true, true});
  n.roads[kAccess2].accessKind = 2;
  n.roads[kAccess2].accessTable = mapkit::AccessKind2(4, 0x45);
  return n;
}

// Open comes first in each test, then Road for each road needed. Placements, road header and line
// are shared members, so a later call replaces what an earlier one left there.
class RoadAttributes : public ::testing::Test {
 protected:
  // May be called again within a test to change flags; the references in m_placed are renewed with
  // the map. The NOD flags are written before NOD is dropped, because they are reached through it.
  void Open(std::uint32_t netFlags = 0, std::uint32_t nodFlags = 0, bool withNod = true) {
    mapkit::Map m = mpltest::ThreeLevelMap();
    m_placed = mapkit::AddClassicNetwork(m, AttributeNetwork());
    m.net->flags = netFlags;
    m.nod->flags = nodFlags;
    if (!withNod) m.nod.reset();
    ASSERT_EQ(m_map.Open(m), MDB_OK);
    m_map->search.current_level = 0;
  }
  // Returns the same member every time, so the pointer shows the road read last. A failed read is
  // reported with EXPECT, since ASSERT works only in functions returning void.
  MDB_ulnk_hdr_type* Road(RoadId r) {
    m_road = MDB_ulnk_hdr_type{};
    m_road.road_ref = static_cast<std::int32_t>(m_placed[r].reference);
    EXPECT_EQ(MDB_net_read_road(m_map.get(), &m_road, 0, nullptr, 0), MDB_OK);
    return &m_road;
  }
  // m_line is reused by the position requests of a test, and its polyline is cleared once at the
  // end.
  void TearDown() override { MDB_poly_clear(&m_line.poly); }

  mpltest::OpenMap m_map;
  std::vector<mapkit::PlacedRoad> m_placed;
  MDB_ulnk_hdr_type m_road{};
  MDB_uline_type m_line{};
};

TEST_F(RoadAttributes, ClassSpeedAndLinkKindFromTheNodRecord) {
  for (std::uint32_t netFlags : {0u, 1u}) {
    Open(netFlags);
    // 9 is not an expected result, so an output left unwritten is noticed.
    std::uint8_t cls = 9, speed = 9, kind = 9, both = 9, flag02 = 9;
    ASSERT_EQ(MDB_road_get_attributes(m_map.get(), Road(kA), &cls, &speed, &kind, &both, &flag02), MDB_OK);
    // Class 2 and speed 4 are the NOD record's; the line type of this road alone would give 1 and
    // 3.
    EXPECT_EQ(cls, 2);
    EXPECT_EQ(speed, 4);
    // With NET flags bit 0 from the link byte, else by the line type (5).
    EXPECT_EQ(kind, netFlags ? 3 : 0);
    EXPECT_EQ(both, 1);
    EXPECT_EQ(flag02, 1);
    // Every output may be left out.
    EXPECT_EQ(MDB_road_get_attributes(m_map.get(), Road(kA), nullptr, nullptr, nullptr, nullptr, nullptr),
              MDB_OK);
  }
}

TEST_F(RoadAttributes, BothEndsAreNodesWhenTheFirstAndLastCandidateBitsAreSet) {
  Open();
  std::uint8_t both = 9;
  // The seven candidates between the ends are clear in both roads, so bit 8 alone makes the
  // difference.
  ASSERT_EQ(MDB_road_get_attributes(m_map.get(), Road(kBothEnds), nullptr, nullptr, nullptr, &both, nullptr),
            MDB_OK);
  EXPECT_EQ(both, 1);
  ASSERT_EQ(MDB_road_get_attributes(m_map.get(), Road(kOneEnd), nullptr, nullptr, nullptr, &both, nullptr),
            MDB_OK);
  EXPECT_EQ(both, 0);
}

TEST_F(RoadAttributes, WithoutNodTheLineTypeGivesClassAndSpeed) {
  // The road has no NOD record, so the answers must be the same whether or not the map has a NOD
  // subfile.
  for (bool withNod : {true, false}) {
    Open(0, 0, withNod);
    std::uint8_t cls = 9, speed = 9, kind = 9;
    ASSERT_EQ(MDB_road_get_attributes(m_map.get(), Road(kUnrouted), &cls, &speed, &kind, nullptr, nullptr),
              MDB_OK);
    EXPECT_EQ(cls, 4);
    EXPECT_EQ(speed, 5);
    EXPECT_EQ(kind, 3);  // type 9
  }
  // Road A of type 5 in a map without NOD.
  std::uint8_t cls = 9, speed = 9;
  // Relies on the loop having ended with the map that lacks NOD; with NOD this road has class 2
  // and speed 4.
  ASSERT_EQ(MDB_road_get_attributes(m_map.get(), Road(kA), &cls, &speed, nullptr, nullptr, nullptr), MDB_OK);
  EXPECT_EQ(cls, 1);
  EXPECT_EQ(speed, 3);
  std::uint16_t type = 0;
  EXPECT_EQ(MDB_road_first_line_type(m_map.get(), Road(kA), &type), MDB_OK);
  EXPECT_EQ(type, 5);
  // Asking for the line type leaves the road header at its first segment.
  EXPECT_EQ(m_road.cur_seg, 0);
}

TEST_F(RoadAttributes, TheNodeWalkReportsEveryCandidate) {
  Open();
  MDB_road_node_iter_type iter{};
  // The iterator holds a pointer to m_road, so no other road may be read with Road until the walk
  // is over.
  iter.road = Road(kCandidates035);
  const std::vector<std::uint32_t>& nodes = m_placed[kCandidates035].nodes;
  ASSERT_EQ(nodes.size(), 3u);
  // Nodes stand at candidates 0, 3 and 5. The others are reported too, as successful steps with
  // MDB_NO_NODE.
  const std::uint32_t expected[] = {nodes[0], MDB_NO_NODE, MDB_NO_NODE, nodes[1], MDB_NO_NODE, nodes[2]};
  std::uint32_t node = 0;
  ASSERT_EQ(MDB_road_nodes_first(m_map.get(), &iter, &node), MDB_OK);
  EXPECT_EQ(node, expected[0]);
  for (int i = 1; i < 6; ++i) {
    ASSERT_EQ(MDB_road_nodes_next(m_map.get(), &iter, &node), MDB_OK) << i;
    EXPECT_EQ(node, expected[i]) << i;
  }
  // The status marks the end of the walk, since MDB_NO_NODE also occurs in the middle of it.
  EXPECT_EQ(MDB_road_nodes_next(m_map.get(), &iter, &node), MDB_ABSENT);
  EXPECT_EQ(node, MDB_NO_NODE);
  // Counting to a node; a node the road does not reach ends with 3.
  std::uint16_t candidates = 0, passed = 0;
  EXPECT_EQ(MDB_road_count_to_node(m_map.get(), nodes[1], &m_road, &candidates, &passed), MDB_OK);
  // Both counts include the node reached: candidates 0 to 3 make four, and the nodes at 0 and 3
  // make two.
  EXPECT_EQ(candidates, 4);
  EXPECT_EQ(passed, 2);
  EXPECT_EQ(MDB_road_count_to_node(m_map.get(), m_placed[kA].nodes[0], &m_road, &candidates, &passed),
            MDB_ABSENT);
  // A road without a NOD record has no nodes.
  iter.road = Road(kUnrouted);
  EXPECT_EQ(MDB_road_nodes_first(m_map.get(), &iter, &node), MDB_ABSENT);
}

TEST_F(RoadAttributes, NodePositionsAlongTheRoad) {
  Open();
  // Asks for the k-th node of a road. The request is zeroed first, so results of an earlier call
  // cannot pass for new ones.
  auto position = [&](RoadId r, std::size_t k, MDB_road_node_pos_type* req) {
    *req = MDB_road_node_pos_type{};
    req->road_ref = static_cast<std::int32_t>(m_placed[r].reference);
    req->node = m_placed[r].nodes[k];
    return MDB_road_node_position(m_map.get(), &m_line, 0x7FFF, req);
  };
  MDB_road_node_pos_type req{};
  // The last node of this road is its end point, which carries no mark.
  m_map->search.current_level = 2;
  ASSERT_EQ(position(kCandidates035, 2, &req), MDB_OK);
  // The request must leave the caller's current level as it was.
  EXPECT_EQ(m_map->search.current_level, 2);
  // Five steps from the first point: latitude 0x0F8F00 and longitude 0x1F9900.
  EXPECT_EQ(req.lat, 0x0F8000 + 5 * 0x300);
  EXPECT_EQ(req.lon, 0x1F8000 + 5 * 0x500);
  EXPECT_EQ(req.candidates, 6);
  EXPECT_EQ(req.nodes_passed, 3);
  EXPECT_EQ(req.speed, 1);
  EXPECT_EQ(req.word, -1);
  // A full circle is 2^32 map units, which turns the latitude into radians. 2.5 steps is the
  // middle of the road, and the cosine there shortens the longitude differences.
  const double c = std::cos((0x0F8000 + 2.5 * 0x300) / 4294967296.0 * 2 * M_PI);
  // Each segment's length is rounded down.
  EXPECT_NEAR(req.distance, 5 * std::hypot(0x300, 0x500 * c), 10);
  // Road A: the node in the middle of its second polyline.
  ASSERT_EQ(position(kA, 2, &req), MDB_OK);
  EXPECT_EQ(req.lat, 0x100C00);
  EXPECT_EQ(req.lon, 0x201800);
  // One whole polyline lies behind the node, which is point 1 of the next. From the first node
  // that is three steps of 0x400 by 0x800, about 6869 units; the cosine is so close to 1 here that
  // the tolerance covers it.
  EXPECT_EQ(req.polylines_passed, 1);
  EXPECT_EQ(req.point_index, 1);
  EXPECT_EQ(req.candidates, 3);
  EXPECT_NEAR(req.distance, 3 * std::hypot(0x400, 0x800), 8);
  ASSERT_EQ(position(kA, 0, &req), MDB_OK);
  EXPECT_EQ(req.lat, 0x100000);
  EXPECT_EQ(req.distance, 0u);
  // The road reference stays valid from the call before, so the missing node alone causes the
  // failure.
  req.node = MDB_NO_NODE;
  EXPECT_EQ(MDB_road_node_position(m_map.get(), &m_line, 0x7FFF, &req), MDB_FAIL);
}

TEST_F(RoadAttributes, LinkRecordAndDirectionSpeeds) {
  Open();
  MDB_road_attr_type a{};
  ASSERT_EQ(MDB_road_get_link_record(m_map.get(), Road(kA), &a), MDB_OK);
  EXPECT_EQ(a.road_class, 2);
  EXPECT_EQ(a.speed, 4);
  EXPECT_EQ(a.kind_code, 7);
  EXPECT_EQ(a.k7, 1);  // flag 0x02
  EXPECT_EQ(a.k8, 0);  // the routing network has no place for it
  EXPECT_EQ(a.both_ends, 1);
  ASSERT_EQ(MDB_road_get_link_record(m_map.get(), Road(kUnrouted), &a), MDB_OK);
  EXPECT_EQ(a.road_class, 4);
  std::uint8_t first = 9, second = 9;
  ASSERT_EQ(MDB_road_get_dir_speeds(m_map.get(), Road(kA), &first, &second), MDB_OK);
  // Without the NOD flag both directions repeat the road's speed, although the link holds a pair
  // of its own.
  EXPECT_EQ(first, 4);
  EXPECT_EQ(second, 4);
  Open(0, 0x4000);  // NOD flags bit 14: the alternative speeds of the road links
  ASSERT_EQ(MDB_road_get_dir_speeds(m_map.get(), Road(kA), &first, &second), MDB_OK);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 3);
  // A road whose link holds none has its speed category twice.
  ASSERT_EQ(MDB_road_get_dir_speeds(m_map.get(), Road(kCandidates035), &first, &second), MDB_OK);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  ASSERT_EQ(MDB_road_get_dir_speeds(m_map.get(), Road(kUnrouted), &first, &second), MDB_OK);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 5);
}

TEST_F(RoadAttributes, AccessTablesOfTheThreeKinds) {
  Open();
  struct Case {
    RoadId road;
    std::uint8_t kind;
    std::uint32_t node;
    std::uint8_t flags;
  } cases[] = {{kAccess3, 3, 2, 0x01}, {kAccess3, 3, 7, 0x05}, {kAccess3, 3, 5, 0},
               {kAccess3, 3, 1, 0},    {kAccess3, 3, 9, 0},    {kAccess1, 1, 6, 0x29},
               {kAccess1, 1, 5, 0},    {kAccess2, 2, 4, 0x45}, {kAccess2, 2, 3, 0}};
  for (const Case& c : cases) {
    std::uint32_t pos = 0;
    std::uint8_t kind = 9, flag = 9, flags = 9;
    // The position and kind found here are what the flag lookup needs, so the two calls go in this
    // order.
    ASSERT_EQ(MDB_road_access_table(m_map.get(), Road(c.road), &pos, &kind, &flag), MDB_OK);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(flag, c.road == kAccess3 ? 1 : 0);
    EXPECT_EQ(MDB_road_access_flags(m_map.get(), pos, kind, c.node, &flags), MDB_OK);
    EXPECT_EQ(flags, c.flags) << int(c.kind) << ' ' << c.node;
  }
  std::uint32_t pos = 0;
  std::uint8_t kind = 9, flags = 9;
  ASSERT_EQ(MDB_road_access_table(m_map.get(), Road(kA), &pos, &kind, nullptr), MDB_OK);
  // Kind 0 means that the road has no access table, be it routed or not. Looking up flags with
  // kind 0, or with the unknown kind 4, fails.
  EXPECT_EQ(kind, 0);
  ASSERT_EQ(MDB_road_access_table(m_map.get(), Road(kUnrouted), &pos, &kind, nullptr), MDB_OK);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(MDB_road_access_flags(m_map.get(), pos, 4, 0, &flags), MDB_FAIL);
  EXPECT_EQ(MDB_road_access_flags(m_map.get(), pos, 0, 0, &flags), MDB_FAIL);
}

TEST_F(RoadAttributes, AccessTableOfKindThreeOutsideInput) {
  struct Case {
    mapkit::AccessKind3 table;
    std::uint32_t node;
    int status;
    std::uint8_t flags;
  };
  mapkit::AccessKind3 counted;  // the count from the table's size
  counted.explicitCount = false;
  counted.carried = 0x7F;
  // Ten bits hold indexes up to 1023, enough for 700. With seven flags an entry has 17 bits and so
  // needs three bytes.
  counted.indexBits = 10;
  counted.entrySize = 3;  // 10 index bits and 7 flags
  counted.entries = {{300, 0x41}, {700, 0x02}};
  // The variants are copies, so counted has to be complete before this line. Here the reader must
  // step by the stated entry size, not by the three bytes that the bits would need.
  mapkit::AccessKind3 wide = counted;  // entries of 5 bytes
  wide.entrySize = 5;
  mapkit::AccessKind3 zero = counted;  // a real entry size of 0
  zero.entrySize = 5;
  zero.sizeByte = 0;
  zero.explicitCount = true;
  mapkit::AccessKind3 many = counted;  // more entries than the table holds
  many.explicitCount = true;
  many.count = 50;
  // In the last case node 300 does have an entry, yet the lookup must fail because the stated
  // count of 50 does not fit the table.
  const Case cases[] = {{counted, 700, MDB_OK, 0x02}, {counted, 300, MDB_OK, 0x41},
                        {wide, 700, MDB_OK, 0x02},    {zero, 300, MDB_FAIL, 0},
                        {many, 300, MDB_FAIL, 0}};
  for (const Case& c : cases) {
    mapkit::ClassicNetwork n;
    n.roads = {mpltest::CandidateRoad(5, {true, true})};
    n.roads[0].accessKind = 3;
    n.roads[0].accessTable = mapkit::AccessKind3Bytes(c.table);
    mapkit::Map m = mpltest::ThreeLevelMap();
    m_placed = mapkit::AddClassicNetwork(m, n);
    ASSERT_EQ(m_map.Open(m), MDB_OK);
    m_map->search.current_level = 0;
    std::uint32_t pos = 0;
    std::uint8_t kind = 0, flags = 9;
    m_road = MDB_ulnk_hdr_type{};
    m_road.road_ref = static_cast<std::int32_t>(m_placed[0].reference);
    ASSERT_EQ(MDB_net_read_road(m_map.get(), &m_road, 0, nullptr, 0), MDB_OK);
    // Finding the table succeeds for malformed ones too; the fault comes out when the flags are
    // looked up.
    ASSERT_EQ(MDB_road_access_table(m_map.get(), &m_road, &pos, &kind, nullptr), MDB_OK);
    EXPECT_EQ(MDB_road_access_flags(m_map.get(), pos, kind, c.node, &flags), c.status);
    if (c.status == MDB_OK) {
      EXPECT_EQ(flags, c.flags);
    }
  }
}

// --- packed maps ----------------------------------------------------------------------

TEST(PackedRoadAttributes, FromTheRoadsGroupEntry) {
  mapkit::PackedNetwork n = mpltest::Roads();
  // Every road gets a plain record first; the flagged one for road 1 must come after, or this loop
  // would overwrite it.
  for (mapkit::PackedRoad& r : n.roads) r.record = mapkit::PackedRoadRecordBytes({});
  mapkit::PackedRoadRecord flagged;
  flagged.flag04 = true;
  n.roads[1].record = mapkit::PackedRoadRecordBytes(flagged);
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(mpltest::NetworkMap({}, n)), MDB_OK);
  std::vector<std::int32_t> refs;
  // Group 0 has two roads and group 1 has one, so refs[2] is the single road of group 1. The
  // position where a road's shape begins serves as its reference.
  for (std::uint32_t group : {0u, 1u})
    for (std::uint32_t road = 0; road < (group ? 1u : 2u); ++road) {
      MDB_shape_state_type s;
      ASSERT_EQ(MDB_network_shape_begin(map.get(), group, road, &s), MDB_OK);
      refs.push_back(static_cast<std::int32_t>(s.position));
    }
  struct Case {
    int road;
    std::uint8_t k7, kind;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}};  // road 2 has a direction
  for (const Case& c : cases) {
    MDB_ulnk_hdr_type road{};
    road.road_ref = refs[c.road];
    ASSERT_EQ(MDB_net_read_road(map.get(), &road, 0, nullptr, 0), MDB_OK);
    MDB_road_attr_type a{};
    ASSERT_EQ(MDB_road_get_link_record(map.get(), &road, &a), MDB_OK) << c.road;
    EXPECT_EQ(a.k7, c.k7) << c.road;
    EXPECT_EQ(a.link_kind, c.kind) << c.road;
    EXPECT_EQ(a.both_ends, 1) << c.road;
    std::uint8_t flag02 = 9, both = 9;
    ASSERT_EQ(MDB_road_get_attributes(map.get(), &road, nullptr, nullptr, nullptr, &both, &flag02), MDB_OK);
    EXPECT_EQ(flag02, c.k7);
    // The node walk of a packed road gives a node at every step.
    MDB_road_node_iter_type iter{};
    iter.road = &road;
    std::uint32_t node = MDB_NO_NODE;
    int st = MDB_road_nodes_first(map.get(), &iter, &node);
    int nodes = 0;
    // The limit of 10 ends a walk that would not stop by itself, and the status check after the
    // loop tells this from a proper end.
    for (; st == MDB_OK && nodes < 10; st = MDB_road_nodes_next(map.get(), &iter, &node)) {
      EXPECT_NE(node, MDB_NO_NODE);
      ++nodes;
    }
    EXPECT_EQ(st, MDB_ABSENT);
    EXPECT_EQ(nodes, c.road == 2 ? 2 : 3);
  }
}

}  // namespace
