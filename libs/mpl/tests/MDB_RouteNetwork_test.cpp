// A classic map's roads as the routing network: mapkit writes the RGN lines
// with node-marked points, the NET records, the NOD road records and the node
// groups; the routing readers and the road node walk read them back, with
// the description as the oracle.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "mapkit/MapKitRouting.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/tests/NetworkFixture.h"
#include "mpl/tests/RoadsFixture.h"

namespace {

// Builds a three-road network on a three-level map, opens it and checks that nodes, arcs, speeds
// and road records come back as described. The enumerators index both the described roads and
// m_placed, so CrossingNetwork must fill the roads in this order; kNetRoads is their count. Open
// has to run before Arcs, because it fills the map, the placement and the descriptor that Arcs
// reads through. The expected ids come from what AddClassicNetwork reports, while positions,
// lengths and attributes come from the description. The grid test at the end builds a map of its
// own and reaches each crossing through its row and its column.
enum NetRoad { kRoadA, kCrossing, kPlain, kNetRoads };

// Road A and a crossing road through A's second node (0x100800, 0x201000),
// with every link attribute of the routing network set; a plain road
// through A's first node.
mapkit::ClassicNetwork CrossingNetwork() {
  mapkit::ClassicNetwork n;
  // Sized before b and c are bound: growing the vector afterwards would leave those references
  // dangling.
  n.roads.resize(kNetRoads);
  n.roads[kRoadA] = mpltest::RoadA();
  mapkit::NetworkRoad& b = n.roads[kCrossing];
  b.lineType = 2;
  b.routing = true;
  b.speed = 6;
  b.roadClass = 3;
  b.oneWay = true;
  b.toll = true;
  b.mph = true;
  b.unpaved = true;
  // Differs from the 7 that arcs without a sub-step report, so a lost sub-step shows in the arc's
  // speed.
  b.subStep = 3;
  // Binary 10 1010 0101: ten bits with a one at both ends, so a shift or mask that drops an end
  // bit changes the value read back.
  b.access = 0x2A5;
  b.level = 2;
  // Both alternatives differ from speed 6 and from each other, so a test can tell which of the
  // three values an arc took.
  b.sides = std::make_pair(std::uint8_t{4}, std::uint8_t{5});
  // The second point must stay equal to road A's second node, or the junction falls apart into two
  // nodes. The last flag is false here and on the plain road, yet both roads have a node at that
  // end: nodes[2] here, nodes[1] there.
  b.levels = {{{3, {{0x100400, 0x201000}, {0x100800, 0x201000}, {0x100C00, 0x201400}}, {true, true, false}}}};
  mapkit::NetworkRoad& c = n.roads[kPlain];
  c.routing = true;
  c.speed = 2;
  c.levels = {{{3, {{0x0FF800, 0x200000}, {0x100000, 0x200000}}, {true, false}}}};
  return n;
}

// One map, its description and a routing descriptor made from the map's NOD part. Open may run
// several times in a test; Arcs then reads from the map opened last.
class RouteClassicNetwork : public ::testing::Test {
 protected:
  // The order matters: the network is added to the description, then the NOD flags are set, and
  // only then is the map opened, so that the readers see both.
  void Open(std::uint32_t nodFlags = 0) {
    mapkit::Map m = mpltest::ThreeLevelMap();
    m_network = CrossingNetwork();
    m_placed = mapkit::AddClassicNetwork(m, m_network);
    m.nod->flags = nodFlags;
    ASSERT_EQ(m_map.Open(m), MDB_OK);
    m_map->search.current_level = 0;
    ASSERT_EQ(MDB_route_desc_from_nod(&m_desc, &m_map->nod, m_map->map_id, 0), MDB_OK);
  }

  // The arcs of a node, read with or without a control block.
  std::vector<MDB_route_arc> Arcs(std::uint32_t node, MDB_route_node* out = nullptr,
                                  MDB_route_ctl* ctl = nullptr) {
    MDB_route_group g{};
    MDB_route_node n{};
    // The id is the only input; the node read fills the rest of n and the group g, and the arc
    // read needs both.
    n.id = node;
    EXPECT_EQ(MDB_route_read_node(&m_desc, &g, &n, ctl), MDB_OK);
    // Eight entries leave room to spare: the junction of road A and the crossing has four arcs.
    std::vector<MDB_route_arc> arcs(8);
    std::uint32_t count = 0, restr = 0;
    EXPECT_EQ(MDB_route_read_arcs(&m_desc, ctl, &n, &g, 0, arcs.data(), 8, &count, &restr, nullptr, nullptr,
                                  true),
              MDB_OK);
    // Drops the entries that were not filled, so a search by road cannot match an empty one and
    // size() is the node's arc count.
    arcs.resize(count);
    if (out) *out = n;
    return arcs;
  }

  // The lowest-level points of a road, the shared ends of its polylines once.
  std::vector<mapkit::LatLon> Points(NetRoad r) const {
    std::vector<mapkit::LatLon> pts;
    for (const mapkit::RoadPolyline& p : m_network.roads[r].levels[0])
      for (std::size_t i = 0; i < p.points.size(); ++i)
        if (i > 0 || pts.empty() || pts.back() != p.points[i]) pts.push_back(p.points[i]);
    return pts;
  }

  mpltest::OpenMap m_map;
  mapkit::ClassicNetwork m_network;
  // The reference and node ids given to each road, in NetRoad order; the tests take them as the
  // expected values.
  std::vector<mapkit::PlacedRoad> m_placed;
  MDB_route_map_desc m_desc{};
};

TEST_F(RouteClassicNetwork, EveryRoadRunsThroughItsNodesBothWays) {
  Open();
  for (NetRoad r : {kRoadA, kCrossing, kPlain}) {
    const std::vector<std::uint32_t>& nodes = m_placed[r].nodes;
    const std::uint32_t ref = m_placed[r].reference;
    // With at least two nodes, each node has a neighbour on one side or the other, so no pass of
    // the loop below goes by without an arc to compare.
    ASSERT_GE(nodes.size(), 2u) << r;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      const std::vector<MDB_route_arc> arcs = Arcs(nodes[k]);
      std::uint32_t i = 0;
      // Along the road the arc leads to the next node. The last node has none, and the search must
      // say MDB_ABSENT even when arcs of other roads meet there.
      if (k + 1 < nodes.size()) {
        ASSERT_EQ(MDB_route_find_arc_dir(arcs.data(), static_cast<std::uint32_t>(arcs.size()), ref, false, &i),
                  MDB_OK)
            << r << ' ' << k;
        EXPECT_EQ(arcs[i].target, nodes[k + 1]) << r << ' ' << k;
      } else {
        EXPECT_EQ(MDB_route_find_arc_dir(arcs.data(), static_cast<std::uint32_t>(arcs.size()), ref, false, &i),
                  MDB_ABSENT);
      }
      // Against the road the arc leads to the previous node; the first node is left out because it
      // has none.
      if (k > 0) {
        ASSERT_EQ(MDB_route_find_arc_dir(arcs.data(), static_cast<std::uint32_t>(arcs.size()), ref, true, &i),
                  MDB_OK)
            << r << ' ' << k;
        EXPECT_EQ(arcs[i].target, nodes[k - 1]) << r << ' ' << k;
      }
    }
  }
  // The crossing and the plain road share nodes of road A.
  EXPECT_EQ(m_placed[kCrossing].nodes[1], m_placed[kRoadA].nodes[1]);
  EXPECT_EQ(m_placed[kPlain].nodes[1], m_placed[kRoadA].nodes[0]);
  MDB_route_node junction{};
  // Both roads run on through this node, so each gives one arc along and one against: 2 + 2 = 4.
  EXPECT_EQ(Arcs(m_placed[kRoadA].nodes[1], &junction).size(), 4u);
  EXPECT_EQ(junction.lat, 0x100800);
  EXPECT_EQ(junction.lon, 0x201000);
  EXPECT_EQ(MDB_route_max_arc_level(&junction), 2u);  // the crossing's level
}

TEST_F(RouteClassicNetwork, ArcsCarryTheRoadsLengthHeadingAndLink) {
  Open();
  // Road A from its first node to its second: two segments of its first line.
  const std::vector<mapkit::LatLon> a = Points(kRoadA);
  // Cosine of the latitude halfway between the two nodes, 0x100000 and 0x100800, with 2^32 units
  // to the full circle. It shortens the longitude differences.
  const double c = std::cos((0x100400) / 4294967296.0 * 2 * M_PI);
  const double units = 2 * std::hypot(0x400, 0x800 * c);
  // Each segment is 0x400 by 0x800 units, about 4579 units for the two; at 40076594 metres to 2^32
  // units this is about 42.7 metres.
  const double metres = units * 40076594.0 / 4294967296.0;
  std::uint32_t i = 0;
  std::vector<MDB_route_arc> arcs = Arcs(m_placed[kRoadA].nodes[0]);
  ASSERT_EQ(MDB_route_find_arc_dir(arcs.data(), static_cast<std::uint32_t>(arcs.size()), m_placed[kRoadA].reference,
                                   false, &i),
            MDB_OK);
  EXPECT_NEAR(arcs[i].length, metres, 1.5);
  // North-east by north: 2 units of longitude (scaled) for 1 of latitude.
  const double heading = std::atan2(0x800 * c, 0x400) / (2 * M_PI) * 256;
  // The byte counts 256 steps to the circle from due south, so a heading measured from north gets
  // 128 added. Here atan2 gives about 63.4 degrees, 45 steps, hence 173. The cast also turns 256
  // into 0.
  EXPECT_EQ(arcs[i].heading, static_cast<std::uint8_t>(std::lround(heading) + 128));
  EXPECT_EQ(MDB_route_arc_speed_class(arcs[i]), 4u);
  EXPECT_EQ(MDB_route_arc_road_class(arcs[i]), 2u);
  EXPECT_EQ(arcs[i].flags & 3, 0u);
  // Without a sub-step the low bits read 7, and MDB_ARC_EXPLICIT_SPEED is not involved.
  EXPECT_EQ(arcs[i].speed, 7);
  // The crossing: one-way, toll, miles per hour, sub-step, unpaved, access.
  arcs = Arcs(m_placed[kCrossing].nodes[0]);
  ASSERT_EQ(arcs.size(), 1u);
  const MDB_route_arc& b = arcs[0];
  EXPECT_EQ(b.road, m_placed[kCrossing].reference);
  EXPECT_EQ(b.target, m_placed[kCrossing].nodes[1]);
  // Read at the road's first node the arc runs with the one-way direction, so only the backward
  // search is shut out.
  EXPECT_EQ(b.flags & 3, MDB_ARC_CLOSED_BACKWARD);
  EXPECT_TRUE(b.flags & MDB_ARC_TOLL);
  EXPECT_TRUE(b.flags & MDB_ARC_SECOND_AVOID);
  EXPECT_TRUE(b.flags & MDB_ARC_EXPLICIT_SPEED);
  EXPECT_EQ(MDB_route_arc_access(b), 0x2A5u);
  EXPECT_EQ(MDB_route_arc_level(b), 2u);
  EXPECT_EQ(MDB_route_arc_speed_class(b), 6u);
  EXPECT_EQ(b.speed, 3 | MDB_ARC_SPEED_MPH);
  EXPECT_EQ(b.heading, 128);  // due north
  // The segment runs along a meridian, so no cosine is needed: 0x400 units are about 9.6 metres.
  EXPECT_NEAR(b.length, 0x400 * 40076594.0 / 4294967296.0, 1.5);
  // Against the one-way road the arc is closed for the forward search.
  arcs = Arcs(m_placed[kCrossing].nodes[2]);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(arcs[0].flags & 3, MDB_ARC_CLOSED_FORWARD);
  EXPECT_TRUE(arcs[0].flags & MDB_ARC_AGAINST);
}

TEST_F(RouteClassicNetwork, TheRoadNodeWalkCrossesSharedNodes) {
  Open();
  for (NetRoad r : {kRoadA, kCrossing, kPlain}) {
    MDB_ulnk_hdr_type road{};
    road.road_ref = static_cast<std::int32_t>(m_placed[r].reference);
    ASSERT_EQ(MDB_net_read_road(m_map.get(), &road, 0, nullptr, 0), MDB_OK);
    MDB_road_node_iter_type iter{};
    iter.road = &road;
    std::vector<std::uint32_t> walked;
    std::uint32_t node = MDB_NO_NODE;
    int st = MDB_road_nodes_first(m_map.get(), &iter, &node);
    // The guard ends a walk that would circle for ever; st is then still MDB_OK and the check
    // after the loop fails.
    for (int guard = 0; st == MDB_OK && guard < 20; ++guard) {
      // A step may succeed without a node; such steps are left out, so walked holds real ids only.
      if (node != MDB_NO_NODE) walked.push_back(node);
      st = MDB_road_nodes_next(m_map.get(), &iter, &node);
    }
    // MDB_ABSENT is the normal end of the walk, while another status means that it broke off
    // early.
    EXPECT_EQ(st, MDB_ABSENT) << r;
    EXPECT_EQ(walked, m_placed[r].nodes) << r;
  }
}

TEST_F(RouteClassicNetwork, TheSideAttributeReplacesTheSpeedClass) {
  struct Case {
    std::uint32_t nodFlags;
    std::uint8_t side;
    std::uint32_t crossingClass, roadAClass;
  } cases[] = {
      {0x4000, 0, 6, 4},  // not asked for
      {0x4000, 1, 4, 4},  // the first alternative; road A carries none
      {0x4000, 2, 5, 4},  // the second
      {0, 1, 6, 4},       // the map does not carry them (format flag bit 14)
  };
  for (const Case& c : cases) {
    // The flags are part of the written map, so each case needs a map of its own.
    Open(c.nodFlags);
    MDB_route_group groups[4];
    MDB_route_link links[4];
    MDB_route_ctl ctl;
    // A new control block for each case: no link cached under another map or side can answer the
    // reads.
    MDB_route_ctl_init(&ctl, groups, 4, links, 4);
    ctl.side_attribute = c.side;
    std::vector<MDB_route_arc> arcs = Arcs(m_placed[kCrossing].nodes[0], nullptr, &ctl);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(MDB_route_arc_speed_class(arcs[0]), c.crossingClass) << int(c.side);
    // A replaced class takes the class speed: a sub-step belongs to its class.
    const bool replaced = c.crossingClass != 6;
    // A kept class shows the road's sub-step 3, a replaced one shows 7, the value for no sub-step.
    EXPECT_EQ(arcs[0].speed & 7, replaced ? 7 : 3) << int(c.side);
    EXPECT_EQ((arcs[0].flags & MDB_ARC_EXPLICIT_SPEED) != 0, !replaced) << int(c.side);
    arcs = Arcs(m_placed[kRoadA].nodes[0], nullptr, &ctl);
    std::uint32_t i = 0;
    ASSERT_EQ(MDB_route_find_arc(arcs.data(), static_cast<std::uint32_t>(arcs.size()), m_placed[kRoadA].reference, &i),
              MDB_OK);
    EXPECT_EQ(MDB_route_arc_speed_class(arcs[i]), c.roadAClass);
    // The per-road speeds of the decoding side read the same attributes.
    MDB_ulnk_hdr_type road{};
    road.road_ref = static_cast<std::int32_t>(m_placed[kCrossing].reference);
    ASSERT_EQ(MDB_net_read_road(m_map.get(), &road, 0, nullptr, 0), MDB_OK);
    // 9 is none of the expected speeds, so an output left unwritten is noticed.
    std::uint8_t first = 9, second = 9;
    ASSERT_EQ(MDB_road_get_dir_speeds(m_map.get(), &road, &first, &second), MDB_OK);
    // This reader returns both alternatives and knows nothing of ctl.side_attribute: with side 0
    // the arc keeps class 6, yet 4 and 5 come back here. Without format bit 14 both fall back to
    // the road's own 6.
    EXPECT_EQ(first, c.nodFlags ? 4 : 6);
    EXPECT_EQ(second, c.nodFlags ? 5 : 6);
  }
}

TEST_F(RouteClassicNetwork, PerRoadSpeedsOfANodesGroup) {
  Open(0x4000);
  // The junction's group holds the links of road A and the crossing.
  const std::vector<MDB_route_arc> arcs = Arcs(m_placed[kRoadA].nodes[1]);
  MDB_route_group g{};
  MDB_route_node n{};
  n.id = m_placed[kRoadA].nodes[1];
  // Arcs keeps its group to itself, so the group is read again here; the speeds are looked up by
  // link index within it.
  ASSERT_EQ(MDB_route_read_node(&m_desc, &g, &n, nullptr), MDB_OK);
  std::uint32_t a = 0, b = 0;
  ASSERT_EQ(MDB_route_find_arc(arcs.data(), 4, m_placed[kRoadA].reference, &a), MDB_OK);
  ASSERT_EQ(MDB_route_find_arc(arcs.data(), 4, m_placed[kCrossing].reference, &b), MDB_OK);
  std::uint8_t first = 9, second = 9;
  ASSERT_EQ(MDB_node_road_speeds(&m_desc, &g, arcs[b].index, &first, &second), MDB_OK);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(second, 5);
  // Road A's link exists but carries no alternatives, which is MDB_ABSENT. An index equal to
  // link_count is the first one past the group, which is MDB_FAIL.
  EXPECT_EQ(MDB_node_road_speeds(&m_desc, &g, arcs[a].index, &first, &second), MDB_ABSENT);
  EXPECT_EQ(MDB_node_road_speeds(&m_desc, &g, g.link_count, &first, &second), MDB_FAIL);
}

TEST_F(RouteClassicNetwork, TheNetRoadOfAnArcAtTheLowestLevel) {
  Open();
  // Open leaves level 0 current. Another level is set to show that the road is still found and
  // that the caller's level is back afterwards.
  m_map->search.current_level = 2;
  const std::vector<MDB_route_arc> arcs = Arcs(m_placed[kCrossing].nodes[0]);
  ASSERT_EQ(arcs.size(), 1u);
  MDB_ulnk_hdr_type road{};
  MDB_road_attr_type attr{};
  ASSERT_EQ(MDB_route_net_road(static_cast<std::int32_t>(arcs[0].road), &road, m_map.get(), &attr), MDB_OK);
  EXPECT_EQ(m_map->search.current_level, 2);
  EXPECT_EQ(road.road_ref, static_cast<std::int32_t>(m_placed[kCrossing].reference));
  EXPECT_EQ(attr.road_class, 3);
  EXPECT_EQ(attr.speed, 6);
  EXPECT_EQ(attr.both_ends, 1);
  EXPECT_EQ(MDB_route_net_road(static_cast<std::int32_t>(arcs[0].road), &road, m_map.get(), nullptr), MDB_OK);
  EXPECT_EQ(MDB_route_net_road(-1, &road, m_map.get(), &attr), MDB_FAIL);
}

}  // namespace

namespace {

// A 5 x 4 grid of row and column roads (every second one major) with a
// boundary node and a node with a restriction record.
TEST(RouteRoadGrid, RowsAndColumnsShareTheirCrossings) {
  constexpr int kW = 5, kH = 4;
  const mapkit::LatLon origin{0x0FC000, 0x1FC000};
  constexpr std::int32_t kStep = 0x800;
  mapkit::ClassicNetwork n = mapkit::RoadGrid(kW, kH, origin, kStep, 2, 3);
  ASSERT_EQ(n.roads.size(), static_cast<std::size_t>(kW + kH));
  // y steps northward in latitude and x eastward in longitude, which fixes the headings expected
  // below.
  auto at = [&](int x, int y) { return mapkit::LatLon{origin.first + y * kStep, origin.second + x * kStep}; };
  mapkit::RouteCondition item;
  item.kind = 5;
  item.fromValue = 0x1234;
  // The crossing (1, 1) lies on two minor roads and would have level 0, so the level 3 read there
  // can only come from this description.
  n.nodes = {{at(0, 0), true, {}, {}}, {at(1, 1), false, std::uint8_t{3}, mapkit::RouteConditions({item})}};
  mapkit::Map m = mpltest::ThreeLevelMap();
  const std::vector<mapkit::PlacedRoad> placed = mapkit::AddClassicNetwork(m, n);
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(m), MDB_OK);
  map->search.current_level = 0;
  MDB_route_map_desc desc{};
  ASSERT_EQ(MDB_route_desc_from_nod(&desc, &map->nod, map->map_id, 0), MDB_OK);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const std::uint32_t id = placed[y].nodes[x];
      // The rows come first in placed, then the columns from kH on. Node x of row y and node y of
      // column x must be one and the same node.
      ASSERT_EQ(placed[kH + x].nodes[y], id) << x << ',' << y;
      MDB_route_group g{};
      MDB_route_node node{};
      node.id = id;
      ASSERT_EQ(MDB_route_read_node(&desc, &g, &node, nullptr), MDB_OK);
      EXPECT_EQ(node.lat, at(x, y).first);
      EXPECT_EQ(node.lon, at(x, y).second);
      const bool special = x == 1 && y == 1;
      // Even rows and columns are the major ones, and one of them is enough to lift a crossing to
      // level 1.
      EXPECT_EQ(node.flags & 7, special ? 3 : (x % 2 == 0 || y % 2 == 0) ? 1 : 0) << x << ',' << y;
      EXPECT_EQ((node.flags & 8) != 0, x == 0 && y == 0);
      EXPECT_EQ((node.flags & 0x10) != 0, special);
      MDB_route_arc arcs[4];
      std::uint32_t count = 0, restr = 0;
      ASSERT_EQ(MDB_route_read_arcs(&desc, nullptr, &node, &g, 0, arcs, 4, &count, &restr, nullptr, nullptr, true),
                MDB_OK);
      // One arc for each neighbour: 2 at a corner, 3 on an edge, 4 inside, so the array of four is
      // never too small.
      EXPECT_EQ(count, static_cast<std::uint32_t>((x > 0) + (x + 1 < kW) + (y > 0) + (y + 1 < kH)));
      std::uint32_t i = 0;
      if (x + 1 < kW) {
        ASSERT_EQ(MDB_route_find_arc_dir(arcs, count, placed[y].reference, false, &i), MDB_OK);
        EXPECT_EQ(arcs[i].target, placed[y].nodes[x + 1]);
        EXPECT_EQ(arcs[i].heading, 192);  // east
        EXPECT_EQ(MDB_route_arc_road_class(arcs[i]), y % 2 == 0 ? 2u : 0u);
      }
      if (y > 0) {
        ASSERT_EQ(MDB_route_find_arc_dir(arcs, count, placed[kH + x].reference, true, &i), MDB_OK);
        EXPECT_EQ(arcs[i].target, placed[kH + x].nodes[y - 1]);
        EXPECT_EQ(arcs[i].heading, 0);  // south
      }
      if (special) {
        MDB_route_condition items[2];
        std::uint32_t n_items = 0, next = 0;
        // The restriction position is used only at the node that has a record. Room for two items
        // shows that the list ends by its own data and not for want of space.
        ASSERT_EQ(MDB_route_read_conditions(&desc, restr, desc.node_start + desc.node_length, items, 2, &n_items,
                                            &next),
                  MDB_OK);
        ASSERT_EQ(n_items, 1u);
        EXPECT_EQ(items[0].kind, 5);
        EXPECT_EQ(items[0].from_value, 0x1234u);
      }
    }
  // A node description must name a routing node.
  n.nodes = {{{0x0FC100, 0x1FC000}, true, {}, {}}};
  mapkit::Map other = mpltest::ThreeLevelMap();
  // The point lies 0x100 units north of the crossing (0, 0), so no road has a node there, and the
  // description is refused with an exception instead of being dropped.
  EXPECT_THROW(mapkit::AddClassicNetwork(other, n), std::invalid_argument);
}

}  // namespace
