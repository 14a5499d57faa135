// Road snapping on a classic map written by mapkit: the growing rings, the
// preferred road, moving onto a node, the heading check and the node
// headings and distances against the writer's geometry.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mapkit/MapKitRoads.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/tests/RoadsFixture.h"

namespace {

constexpr std::int32_t kRoadLat = 0x100400, kRoadWest = 0x200000, kRoadEast = 0x200800;

// Road E from node A (west) to node B (east) with label 0x33, and road F
// 0x400 units south of it with label 0x44, both two-way.
mapkit::ClassicNetwork TwoRoads() {
  mapkit::ClassicNetwork n;
  n.roads.resize(2);
  for (int i = 0; i < 2; ++i) {
    mapkit::NetworkRoad& r = n.roads[i];
    r.lineType = 5;
    r.routing = true;
    r.speed = 4;
    r.roadClass = 2;
    r.labels = {i == 0 ? 0x33u : 0x44u};
    const std::int32_t lat = kRoadLat - i * 0x400;
    r.levels = {{{3, {{lat, kRoadWest}, {lat, kRoadEast}}, {true, false}}}};  // the end is a node anyway
  }
  return n;
}

class RouteSnap : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::Map m = mpltest::ThreeLevelMap();
    m_placed = mapkit::AddClassicNetwork(m, TwoRoads());
    ASSERT_EQ(m_map.Open(m), MDB_OK);
    m_map->search.current_level = 0;
    ASSERT_EQ(MDB_route_desc_from_nod(&m_desc, &m_map->nod, m_map->map_id, 0), MDB_OK);
    MDB_route_params_init(&m_params);
  }
  MDB_route_snap_query Query(std::int32_t lat, std::int32_t lon, std::uint32_t radius = 500) {
    MDB_route_snap_query q{};
    q.lat = lat;
    q.lon = lon;
    q.radius = radius;
    q.params = &m_params;
    return q;
  }
  void TearDown() override { MDB_poly_clear(&m_line.poly); }
  int Snap(const MDB_route_snap_query& q, MDB_route_end_point* end, MDB_nearest_line_type* cand) {
    return MDB_route_snap(m_map.get(), &m_desc, &q, &m_line, 0x7FFF, cand, end);
  }
  MDB_uline_type m_line{};  // the shape buffer
  mpltest::OpenMap m_map;
  std::vector<mapkit::PlacedRoad> m_placed;
  MDB_route_map_desc m_desc{};
  MDB_route_params m_params{};
};

TEST(RouteSnapRings, FourHundredMetresFirstThenTheRest) {
  std::int32_t rings[8];
  ASSERT_EQ(MDB_route_snap_rings(500, rings, 8), 2u);
  EXPECT_EQ(rings[0], 42800);
  EXPECT_EQ(rings[1], 500 * 107);
  ASSERT_EQ(MDB_route_snap_rings(300, rings, 8), 1u);
  EXPECT_EQ(rings[0], 300 * 107);
  ASSERT_EQ(MDB_route_snap_rings(5000, rings, 8), 3u);
  EXPECT_EQ(rings[1], 5 * 42800);
  EXPECT_EQ(rings[2], 5000 * 107);
  // Large radii are computed in 64 bits and clamped to a quarter circle.
  EXPECT_EQ(MDB_route_metres_to_units(40000000), 1 << 30);
  EXPECT_EQ(MDB_route_metres_to_units(0xFFFFFFFF), 1 << 30);
  ASSERT_EQ(MDB_route_snap_rings(0xFFFFFFFF, rings, 8), 8u);
  EXPECT_EQ(rings[6], 42800 * 15625);
  EXPECT_EQ(rings[7], 1 << 30);
}

TEST(RouteSnapRanks, APreferredRoadNineMetresAwayBeatsOneAtOneMetre) {
  MDB_nearest_line_type c[3]{};
  c[0].id = 1, c[0].distance = 107;   // 1 m, another road
  c[1].id = 2, c[1].distance = 963;   // 9 m, the preferred road
  c[2].id = 3, c[2].distance = 5000;  // preferred, lowered by 1070
  const bool preferred[3] = {false, true, true};
  EXPECT_TRUE(MDB_route_rank_preferred(c, preferred, 3));
  EXPECT_EQ(c[0].id, 2u);
  EXPECT_EQ(c[0].distance, 1u);
  EXPECT_EQ(c[1].id, 1u);
  EXPECT_EQ(c[2].distance, 5000u - 1070u);
  const bool none[3] = {};
  EXPECT_FALSE(MDB_route_rank_preferred(c, none, 3));
}

TEST(RouteSnapHeading, CompassBearings) {
  const scposn_type o{kRoadLat, kRoadWest};
  const scposn_type n{kRoadLat + 0x400, kRoadWest}, e{kRoadLat, kRoadWest + 0x400}, s{kRoadLat - 0x400, kRoadWest}, w{kRoadLat, kRoadWest - 0x400};
  EXPECT_EQ(MDB_route_heading(&o, &n), 0);
  EXPECT_EQ(MDB_route_heading(&o, &e), 64);
  EXPECT_EQ(MDB_route_heading(&o, &s), 128);
  EXPECT_EQ(MDB_route_heading(&o, &w), 192);
  EXPECT_EQ(MDB_route_heading(&o, &o), 0);
}

TEST_F(RouteSnap, ThePointBetweenTheNodesOfTheRoad) {
  MDB_route_end_point end{};
  MDB_nearest_line_type cand{};
  ASSERT_EQ(Snap(Query(kRoadLat + 200, kRoadWest + 0x200), &end, &cand), MDB_OK);
  EXPECT_EQ(end.road, static_cast<std::int32_t>(m_placed[0].reference));
  EXPECT_EQ(end.node_a, static_cast<std::int32_t>(m_placed[0].nodes[0]));
  EXPECT_EQ(end.node_b, static_cast<std::int32_t>(m_placed[0].nodes[1]));
  EXPECT_EQ(end.flags & (MDB_END_SIDE_A | MDB_END_SIDE_B), MDB_END_SIDE_A | MDB_END_SIDE_B);
  EXPECT_EQ(end.lat, kRoadLat);
  EXPECT_NEAR(end.lon, kRoadWest + 0x200, 1);
  EXPECT_EQ(end.nodes_before, 1);
  EXPECT_EQ(end.node_b_index, 2);
  // Along an east-west road the distances are the scaled longitudes.
  const std::int32_t c = MDB_cos(kRoadLat);
  const double scale = c / 2147483648.0;
  EXPECT_NEAR(end.distance_a, 0x200 * scale, 0x200 / 100);
  EXPECT_NEAR(end.distance_b, 0x600 * scale, 0x600 / 100);
  EXPECT_NEAR(end.distance_a + end.distance_b, 0x800 * scale, 0x800 / 100);
  EXPECT_EQ(end.heading_a, 192);  // arriving at A going west
  EXPECT_EQ(end.heading_b, 64);   // arriving at B going east
  EXPECT_EQ(end.chosen_distance, 200u);
  EXPECT_EQ(end.map_id, m_map->map_id);
  EXPECT_EQ(cand.road_ref, end.road);
  EXPECT_EQ(end.label, 0x33u);
  EXPECT_EQ(end.flags >> 6 & 7, 2u);  // road class
  EXPECT_EQ(end.flags >> 12 & 7, 4u);  // speed class
}

TEST_F(RouteSnap, AFarPointIsFoundInTheOuterRingOnly) {
  MDB_route_end_point end{};
  MDB_nearest_line_type cand{};
  // 450 m north of road E.
  const std::int32_t lat = kRoadLat + 450 * 107;
  EXPECT_EQ(Snap(Query(lat, kRoadWest + 0x400, 500), &end, &cand), MDB_OK);
  EXPECT_EQ(end.road, static_cast<std::int32_t>(m_placed[0].reference));
  EXPECT_EQ(Snap(Query(lat, kRoadWest + 0x400, 420), &end, &cand), MDB_ABSENT);
  EXPECT_EQ(Snap(Query(lat, kRoadWest + 0x400, 300), &end, &cand), MDB_ABSENT);
}

TEST_F(RouteSnap, ThePreferredRoadWinsOverANearerOne) {
  MDB_route_end_point end{};
  MDB_nearest_line_type cand{};
  MDB_route_snap_query q = Query(kRoadLat - 0x400 + 107, kRoadWest + 0x400);
  ASSERT_EQ(Snap(q, &end, &cand), MDB_OK);
  EXPECT_EQ(end.road, static_cast<std::int32_t>(m_placed[1].reference));  // road F, 1 m away
  q.preferred_label = 0x33;
  ASSERT_EQ(Snap(q, &end, &cand), MDB_OK);
  EXPECT_EQ(end.road, static_cast<std::int32_t>(m_placed[0].reference));  // road E, 9 m away
  EXPECT_EQ(end.chosen_distance, 1u);
}

TEST_F(RouteSnap, APointThreeMetresFromANodeBecomesTheNode) {
  MDB_route_end_point end{};
  MDB_nearest_line_type cand{};
  const std::int32_t three = 3 * 107;
  ASSERT_EQ(Snap(Query(kRoadLat, kRoadWest + three), &end, &cand), MDB_OK);
  EXPECT_EQ(end.node_a, static_cast<std::int32_t>(m_placed[0].nodes[0]));
  EXPECT_EQ(end.node_b, -1);
  EXPECT_EQ(end.flags & (MDB_END_SIDE_A | MDB_END_SIDE_B), MDB_END_SIDE_A);
  EXPECT_TRUE(end.flags & MDB_END_MOVED);
  EXPECT_EQ(end.distance_a, 0u);
  EXPECT_EQ(end.lat, kRoadLat);
  EXPECT_EQ(end.lon, kRoadWest);
  // Keep point: it stays.
  MDB_route_snap_query keep = Query(kRoadLat, kRoadWest + three);
  keep.keep_point = 1;
  ASSERT_EQ(Snap(keep, &end, &cand), MDB_OK);
  EXPECT_EQ(end.flags & (MDB_END_SIDE_A | MDB_END_SIDE_B), MDB_END_SIDE_A | MDB_END_SIDE_B);
  EXPECT_FALSE(end.flags & MDB_END_MOVED);
}

TEST_F(RouteSnap, AHeadingAcrossTheRoadIsDroppedInTheSecondPass) {
  MDB_route_end_point end{};
  MDB_nearest_line_type cand{};
  MDB_route_snap_query q = Query(kRoadLat + 100, kRoadWest + 0x400);
  q.heading_valid = 1;
  q.heading = 0;  // north, 90 degrees off the road
  MDB_nearest_line_type c{};
  ASSERT_EQ(MDB_route_snap_ring(m_map.get(), &q, &m_line, 0x7FFF, &c, 1), MDB_OK);
  EXPECT_EQ(MDB_route_snap_candidate(m_map.get(), &m_desc, &q, &m_line, 0x7FFF, &c, &end), MDB_ABSENT);
  ASSERT_EQ(Snap(q, &end, &cand), MDB_OK);
  EXPECT_EQ(end.flags & (MDB_END_SIDE_A | MDB_END_SIDE_B), MDB_END_SIDE_A | MDB_END_SIDE_B);
  EXPECT_EQ(q.heading_valid, 1);
  // Heading east along the road: only the way towards B is driven, and
  // heading west only the way towards A.
  q.heading = 64;
  ASSERT_EQ(Snap(q, &end, &cand), MDB_OK);
  EXPECT_EQ(end.flags & (MDB_END_SIDE_A | MDB_END_SIDE_B), MDB_END_SIDE_B);
  q.heading = 192;
  ASSERT_EQ(Snap(q, &end, &cand), MDB_OK);
  EXPECT_EQ(end.flags & (MDB_END_SIDE_A | MDB_END_SIDE_B), MDB_END_SIDE_A);
}

// A road of 80 routing nodes on the nodes' 256-unit grid, winding east and
// west in rows 512 units apart north of road E, every shape point a node.
class RouteSnapLongRoad : public RouteSnap {
 protected:
  static constexpr int kNodes = 80, kRow = 24;
  static constexpr std::int32_t kLat = kRoadLat + 0x200, kWest = kRoadWest - 0x800, kStep = 256;
  void SetUp() override {
    mapkit::Map m = mpltest::ThreeLevelMap();
    mapkit::ClassicNetwork n = TwoRoads();
    mapkit::NetworkRoad r = n.roads[0];
    r.labels = {0x55};
    std::int32_t lat = kLat, col = 0, way = 1;
    while (m_points.size() < kNodes) {
      m_points.push_back({lat, kWest + col * kStep});
      if ((way > 0 && col == kRow - 1) || (way < 0 && col == 0)) {
        m_points.push_back({lat + kStep, kWest + col * kStep});
        lat += 2 * kStep;
        way = -way;
      } else {
        col += way;
      }
    }
    m_points.resize(kNodes);
    std::vector<bool> marks(kNodes, true);
    marks.back() = false;  // the end is a node anyway
    r.levels = {{{3, m_points, marks}}};
    n.roads.push_back(r);
    m_placed = mapkit::AddClassicNetwork(m, n);
    ASSERT_EQ(m_map.Open(m), MDB_OK);
    m_map->search.current_level = 0;
    ASSERT_EQ(MDB_route_desc_from_nod(&m_desc, &m_map->nod, m_map->map_id, 0), MDB_OK);
    MDB_route_params_init(&m_params);
  }
  std::vector<mapkit::LatLon> m_points;
};

TEST_F(RouteSnapLongRoad, EveryNodeOfTheRoadTakesPart) {
  ASSERT_EQ(m_placed[2].nodes.size(), static_cast<std::size_t>(kNodes));
  // Halfway between the road's nodes i and i + 1 and a little off the road,
  // before and far beyond the 64th node.
  for (const int i : {0, 30, 62, 63, 64, 70, kNodes - 2}) {
    SCOPED_TRACE(i);
    const mapkit::LatLon& p = m_points[i];
    const mapkit::LatLon& q = m_points[i + 1];
    const bool along_row = p.first == q.first;
    MDB_route_snap_query query = Query((p.first + q.first) / 2 + (along_row ? 10 : 0),
                                       (p.second + q.second) / 2 + (along_row ? 0 : 10));
    query.keep_point = 1;
    MDB_route_end_point end{};
    MDB_nearest_line_type cand{};
    ASSERT_EQ(Snap(query, &end, &cand), MDB_OK);
    ASSERT_EQ(end.road, static_cast<std::int32_t>(m_placed[2].reference));
    EXPECT_EQ(end.node_a, static_cast<std::int32_t>(m_placed[2].nodes[i]));
    EXPECT_EQ(end.node_b, static_cast<std::int32_t>(m_placed[2].nodes[i + 1]));
    EXPECT_EQ(end.nodes_before, i + 1);
    EXPECT_NEAR(end.distance_a, end.distance_b, 8);  // half of 256 units either way, scaled along a row
  }
}

// Road E one-way along its digitised direction, west to east.
class RouteSnapOneWay : public RouteSnap {
 protected:
  void SetUp() override {
    mapkit::Map m = mpltest::ThreeLevelMap();
    mapkit::ClassicNetwork n = TwoRoads();
    n.roads[0].oneWay = true;
    m_placed = mapkit::AddClassicNetwork(m, n);
    ASSERT_EQ(m_map.Open(m), MDB_OK);
    m_map->search.current_level = 0;
    ASSERT_EQ(MDB_route_desc_from_nod(&m_desc, &m_map->nod, m_map->map_id, 0), MDB_OK);
    MDB_route_params_init(&m_params);
  }
};

// A start leaves the point eastwards only (towards node B); a goal is
// reached from the west only (from node A). A point 3 m east of node A is
// past it for a start, so it is not moved back onto it.
TEST_F(RouteSnapOneWay, AStartDrivesAndAGoalIsReachedAlongTheOneWayOnly) {
  struct Case {
    const char* what;
    std::uint8_t role, vehicle;
    std::int32_t lon;
    std::uint32_t sides;
    bool moved;
  };
  const std::uint32_t kA = MDB_END_SIDE_A, kB = MDB_END_SIDE_B;
  const Case cases[] = {
      {"start between the nodes", MDB_SNAP_START, 0, kRoadWest + 0x400, kB, false},
      {"goal between the nodes", MDB_SNAP_GOAL, 0, kRoadWest + 0x400, kA, false},
      {"a crossing leaves it to the search", MDB_SNAP_OTHER, 0, kRoadWest + 0x400, kA | kB, false},
      {"pedestrian start", MDB_SNAP_START, MDB_VEHICLE_PEDESTRIAN, kRoadWest + 0x400, kA | kB, false},
      {"start 3 m past node A", MDB_SNAP_START, 0, kRoadWest + 3 * 107, kB, false},
      {"goal 3 m past node A", MDB_SNAP_GOAL, 0, kRoadWest + 3 * 107, kA, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_params.vehicle_type = c.vehicle;
    MDB_route_snap_query q = Query(kRoadLat + 50, c.lon);
    q.end_role = c.role;
    MDB_route_end_point end{};
    MDB_nearest_line_type cand{};
    ASSERT_EQ(Snap(q, &end, &cand), MDB_OK);
    ASSERT_EQ(end.road, static_cast<std::int32_t>(m_placed[0].reference));
    EXPECT_EQ(end.flags & (kA | kB), c.sides);
    EXPECT_EQ((end.flags & MDB_END_MOVED) != 0, c.moved);
  }
}

}  // namespace
