// Avoidances in the route search over a classic map whose roads bend: the
// search opens the arc's map in its avoidance map context and tests an
// avoided area against the road's shape, and an avoided stretch of a road
// against the road's nodes; without a map to read, only the arcs' lines.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "mapkit/MapKitRoads.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/tests/RoadsFixture.h"

namespace {

constexpr std::int32_t L = 0x100000, W = 0x200000;

// Two roads from S (L, W) to G (L, W + 0x6000), both of speed 4 and class
// 2. The north road N has nodes S, N1, N2, G; between N1 and N2 its arc's
// straight line runs through the box below, while its shape goes round the
// box to the north. The south road D has nodes S, D1, D2, G; between D1 and
// D2 its line passes 0x800 units south of the box (within the 0x4000 of
// the grown box) while its shape bends up into the box. D is the shorter.
const MDB_rect_type kBox{L + 0x2000, W + 0x3800, L + 0x1800, W + 0x2800};

enum BoxRoad { kNorthRoad, kSouthRoad };

mapkit::NetworkRoad BoxRoadOf(std::vector<mapkit::LatLon> points, std::vector<bool> marks) {
  mapkit::NetworkRoad r;
  r.lineType = 5;
  r.routing = true;
  r.speed = 4;
  r.roadClass = 2;
  r.levels = {{{3, std::move(points), std::move(marks)}}};
  return r;
}

mapkit::ClassicNetwork AroundTheBox() {
  mapkit::ClassicNetwork n;
  n.roads.resize(2);
  n.roads[kNorthRoad] = BoxRoadOf({{L, W}, {L + 0x1C00, W + 0x1000}, {L + 0x3000, W + 0x2000}, {L + 0x3000, W + 0x4000},
                            {L + 0x1C00, W + 0x5000}, {L, W + 0x6000}},
                           {true, true, false, false, true, false});
  n.roads[kSouthRoad] = BoxRoadOf({{L, W}, {L + 0x1000, W + 0x1000}, {L + 0x1C00, W + 0x3000}, {L + 0x1000, W + 0x5000},
                            {L, W + 0x6000}},
                           {true, true, false, true, false});
  return n;
}

class RouteAvoidances : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::Map m = mpltest::ThreeLevelMap();
    m_placed = mapkit::AddClassicNetwork(m, AroundTheBox());
    ASSERT_EQ(m_map.Open(m), MDB_OK);
    ASSERT_EQ(m_placed[kNorthRoad].nodes.size(), 4u);
    ASSERT_EQ(m_placed[kSouthRoad].nodes.size(), 4u);
    ASSERT_EQ(m_placed[kNorthRoad].nodes.front(), m_placed[kSouthRoad].nodes.front());
    ASSERT_EQ(m_placed[kNorthRoad].nodes.back(), m_placed[kSouthRoad].nodes.back());
    // The search's own descriptor of the map: by name, as the map choice
    // gives it.
    ASSERT_EQ(MDB_get_route_map_info(m_map.get(), &m_desc, true, false), MDB_OK);
    MDB_route_params_init(&m_params);
  }
  void TearDown() override { MDB_route_desc_release(&m_desc); }

  MDB_route_end_point OnNode(std::uint32_t node, std::int32_t lon) const {
    MDB_route_end_point e{};
    e.lat = L;
    e.lon = lon;
    e.node_a = static_cast<std::int32_t>(node);
    e.node_b = -1;
    e.road = -1;
    e.map_id = m_desc.map_id;
    e.flags = MDB_END_SIDE_A | 4u << 12 | 7u << 15 | 4u << 19 | 7u << 22;
    return e;
  }

  // The roads the route from S to G takes, or the set-up's status.
  struct Run {
    int status = -1;
    std::set<std::uint32_t> roads;
  };
  Run Route(MDB_route_map_desc* desc) {
    std::vector<std::uint8_t> memory(1u << 20);
    const MDB_route_end_point s = OnNode(m_placed[kNorthRoad].nodes.front(), W);
    const MDB_route_end_point g = OnNode(m_placed[kNorthRoad].nodes.back(), W + 0x6000);
    MDB_route_params p = m_params;
    Run r;
    r.status = MDB_route_setup(desc, &s, desc, &g, nullptr, memory.data(), static_cast<std::uint32_t>(memory.size()), &p,
                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (r.status != 0) return r;
    const auto* h = reinterpret_cast<const MDB_route_result*>((reinterpret_cast<std::uintptr_t>(memory.data()) + 7) &
                                                               ~std::uintptr_t{7});
    for (std::uint32_t i = 0; i < h->step_count; ++i) {
      const std::uint32_t road = MDB_route_step_road(h->steps[i]);
      if (road != 0xFFFFFF) r.roads.insert(road);
    }
    return r;
  }
  std::uint32_t RoadRef(BoxRoad r) const { return m_placed[r].reference & 0xFFFFFF; }

  mpltest::OpenMap m_map;
  std::vector<mapkit::PlacedRoad> m_placed;
  MDB_route_map_desc m_desc{};
  MDB_route_params m_params{};
};

TEST_F(RouteAvoidances, AnAreaIsTestedAgainstTheShapesOfTheRoadsNearIt) {
  // Without avoidances the south road is the way.
  Run r = Route(&m_desc);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.roads, std::set<std::uint32_t>{RoadRef(kSouthRoad)});

  MDB_route_avoided_area area{};
  area.box = kBox;
  m_params.avoided_areas = &area;
  m_params.avoided_area_count = 1;
  m_params.avoid_penalty = -1;
  // The south road bends into the box: barred; the north road's line
  // crosses it, but the road goes round.
  r = Route(&m_desc);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.roads, std::set<std::uint32_t>{RoadRef(kNorthRoad)});
  // A penalty in place of the bar: the detour is cheaper than an hour.
  m_params.avoid_penalty = 3600;
  r = Route(&m_desc);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.roads, std::set<std::uint32_t>{RoadRef(kNorthRoad)});

  // A descriptor whose map cannot be opened by name leaves the arcs' lines:
  // then the north road looks as if it crossed the box and the south road
  // as if it kept out of it.
  MDB_route_map_desc nameless = m_desc;
  nameless.map_name[0] = 0;
  m_params.avoid_penalty = -1;
  r = Route(&nameless);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.roads, std::set<std::uint32_t>{RoadRef(kSouthRoad)});
}

TEST_F(RouteAvoidances, AnAvoidedStretchOfARoadIsFoundByItsNodes) {
  // The south road between D1 and D2, its places on the road found on use.
  MDB_route_avoided_road e{};
  e.map_id = m_desc.map_id;
  e.road = static_cast<std::int32_t>(m_placed[kSouthRoad].reference);
  e.node_a = m_placed[kSouthRoad].nodes[1];
  e.node_b = m_placed[kSouthRoad].nodes[2];
  e.index_a = e.index_b = 0xFFFF;
  e.penalty = -1;
  m_params.avoided_roads = &e;
  m_params.avoided_road_count = 1;
  Run r = Route(&m_desc);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.roads, std::set<std::uint32_t>{RoadRef(kNorthRoad)});
  // The stretch at the road's start, from S to D1, bars it just as well.
  e.node_a = m_placed[kSouthRoad].nodes[0];
  e.node_b = m_placed[kSouthRoad].nodes[1];
  r = Route(&m_desc);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.roads, std::set<std::uint32_t>{RoadRef(kNorthRoad)});
  // The list is left as the caller gave it.
  EXPECT_EQ(e.index_a, 0xFFFF);
  EXPECT_EQ(e.index_b, 0xFFFF);
  // Without a map to find the nodes' places on the road the stretch is not
  // recognised.
  MDB_route_map_desc nameless = m_desc;
  nameless.map_name[0] = 0;
  r = Route(&nameless);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.roads, std::set<std::uint32_t>{RoadRef(kSouthRoad)});
}

}  // namespace
