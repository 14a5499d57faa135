// Road stretches on a classic map written by mapkit: projections of
// positions and distances onto a road's shape, the stretch between two
// positions and the whole road in either direction.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "mapkit/MapKitRoads.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/tests/RoadsFixture.h"

namespace {

constexpr std::int32_t kCornerLat = 0x100000, kCornerWest = 0x200000;

// One road of two polylines: east 0x800 then north 0x800 (a corner at its
// second point), then east 0x400 again.
mapkit::ClassicNetwork CornerRoad() {
  return mpltest::OneRoutedRoad(
      {{3, {{kCornerLat, kCornerWest}, {kCornerLat, kCornerWest + 0x800}, {kCornerLat + 0x800, kCornerWest + 0x800}}, {true, false, false}},
       {3, {{kCornerLat + 0x800, kCornerWest + 0x800}, {kCornerLat + 0x800, kCornerWest + 0xC00}}, {true, false}}});
}

class RouteStretch : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::Map m = mpltest::ThreeLevelMap();
    m_placed = mapkit::AddClassicNetwork(m, CornerRoad());
    ASSERT_EQ(m_map.Open(m), MDB_OK);
    m_map->search.current_level = 0;
    m_road = static_cast<std::int32_t>(m_placed[0].reference);
  }
  void TearDown() override { MDB_poly_clear(&m_line.poly); }
  int Range(scposn_type a, scposn_type b, std::uint8_t flags, MDB_road_range* out) {
    const scposn_type p[2] = {a, b};
    return MDB_route_road_range(m_map.get(), &m_line, 0x7FFF, m_road, p, flags, out);
  }
  MDB_uline_type m_line{};
  mpltest::OpenMap m_map;
  std::vector<mapkit::PlacedRoad> m_placed;
  std::int32_t m_road = -1;
};

TEST_F(RouteStretch, ProjectsPositionsAndDistancesOntoTheShape) {
  // A position north of the first leg, and one east of the second.
  const scposn_type p[2] = {{kCornerLat + 0x100, kCornerWest + 0x200}, {kCornerLat + 0x400, kCornerWest + 0x900}};
  MDB_road_projection r[2];
  ASSERT_EQ(MDB_road_project(m_map.get(), &m_line, 0x7FFF, m_road, 2, nullptr, p, -1, r), MDB_OK);
  EXPECT_EQ(r[0].segment, 0);
  EXPECT_EQ(r[0].point, 0);
  EXPECT_EQ(r[0].inside, 1);
  EXPECT_EQ(r[0].foot.lat, kCornerLat);
  EXPECT_NEAR(r[0].foot.lon, kCornerWest + 0x200, 1);
  EXPECT_NEAR(r[0].distance, 0x100, 1);
  const std::int32_t c = MDB_cos(kCornerLat);
  const std::uint32_t leg = MDB_distance(0x800, 0, c);
  EXPECT_NEAR(r[0].along, MDB_distance(0x200, 0, c), 2);
  EXPECT_EQ(r[1].segment, 0);
  EXPECT_EQ(r[1].point, 1);
  EXPECT_NEAR(r[1].along, leg + 0x400, 2);
  // Eastward and northward legs, a quarter turn apart.
  const std::uint32_t turn = static_cast<std::uint32_t>(r[0].bearing) - static_cast<std::uint32_t>(r[1].bearing);
  EXPECT_NEAR(static_cast<double>(std::min(turn, 0u - turn)), 0x40000000, 0x100000);
  // A distance along the road: half way up the second leg.
  const std::uint32_t d[1] = {leg + 0x400};
  MDB_road_projection at{};
  ASSERT_EQ(MDB_road_project(m_map.get(), &m_line, 0x7FFF, m_road, 1, d, nullptr, -1, &at), MDB_OK);
  EXPECT_EQ(at.segment, 0);
  EXPECT_EQ(at.point, 1);
  EXPECT_EQ(at.inside, 1);
  EXPECT_NEAR(at.foot.lat, kCornerLat + 0x400, 2);
  EXPECT_EQ(at.foot.lon, kCornerWest + 0x800);
  EXPECT_EQ(at.along, d[0]);
  // Past the end: the road's last point.
  const std::uint32_t far[1] = {0x100000};
  ASSERT_EQ(MDB_road_project(m_map.get(), &m_line, 0x7FFF, m_road, 1, far, nullptr, -1, &at), MDB_OK);
  EXPECT_EQ(at.segment, 1);
  EXPECT_EQ(at.foot.lat, kCornerLat + 0x800);
  EXPECT_EQ(at.foot.lon, kCornerWest + 0xC00);
  EXPECT_EQ(at.inside, 0);
  // Road -1 and a segment filter that names no segment.
  EXPECT_EQ(MDB_road_project(m_map.get(), &m_line, 0x7FFF, -1, 1, nullptr, p, -1, r), MDB_ABSENT);
  EXPECT_EQ(r[0].segment, -1);
  EXPECT_EQ(r[0].direction, 10);
  ASSERT_EQ(MDB_road_project(m_map.get(), &m_line, 0x7FFF, m_road, 1, nullptr, p, 5, r), MDB_OK);
  EXPECT_EQ(r[0].segment, -1);
  EXPECT_EQ(r[0].distance, 0xFFFFFFFFu);
}

TEST_F(RouteStretch, BetweenTwoPositions) {
  MDB_road_range range{};
  const std::uint8_t level = m_map->search.current_level;
  // Inside the first leg and inside the second polyline: the first foot
  // lies before the second, so its stretch starts at the next point.
  ASSERT_EQ(Range({kCornerLat + 0x100, kCornerWest + 0x200}, {kCornerLat + 0x900, kCornerWest + 0xA00}, 0, &range), MDB_OK);
  EXPECT_EQ(range.first_segment, 0);
  EXPECT_EQ(range.first_point, 1);
  EXPECT_EQ(range.second_segment, 1);
  EXPECT_EQ(range.second_point, 0);
  const std::int32_t c = MDB_cos(kCornerLat);
  const std::uint32_t expected = MDB_distance(0x600, 0, c) + 0x800 + MDB_distance(0x200, 0, MDB_cos(kCornerLat + 0x800));
  EXPECT_NEAR(range.level_length >> 4, expected, 4);
  EXPECT_EQ(range.level_length & 0xF, m_map->tre.lowest_level & 0xF);
  EXPECT_LE(range.box.south, kCornerLat);
  EXPECT_GE(range.box.north, kCornerLat + 0x800);
  EXPECT_EQ(m_map->search.current_level, level);  // restored
  // The other way round the second foot is the one that moves on.
  ASSERT_EQ(Range({kCornerLat + 0x900, kCornerWest + 0xA00}, {kCornerLat + 0x100, kCornerWest + 0x200}, 0, &range), MDB_OK);
  EXPECT_EQ(range.first_segment, 1);
  EXPECT_EQ(range.first_point, 0);
  EXPECT_EQ(range.second_segment, 0);
  EXPECT_EQ(range.second_point, 1);
}

TEST_F(RouteStretch, PositionsOnOneShapePointGiveAnEmptyRange) {
  // Both lie outside the corner, so both feet are the corner point itself.
  MDB_road_range range{};
  ASSERT_EQ(Range({kCornerLat - 0x100, kCornerWest + 0x900}, {kCornerLat - 0x200, kCornerWest + 0xA00}, 0, &range), MDB_OK);
  EXPECT_EQ(range.first_segment, -1);
  EXPECT_EQ(range.level_length >> 4, 0u);
}

TEST_F(RouteStretch, WholeRoadInEitherDirection) {
  const scposn_type a{kCornerLat, kCornerWest}, b{kCornerLat + 0x800, kCornerWest + 0xC00};
  MDB_road_range range{};
  ASSERT_EQ(Range(a, b, MDB_AVOID_WHOLE_ROAD | MDB_AVOID_REVERSE, &range), MDB_OK);
  EXPECT_EQ(range.first_segment, 0);
  EXPECT_EQ(range.first_point, 0);
  EXPECT_EQ(range.second_segment, 1);
  EXPECT_EQ(range.second_point, 1);
  ASSERT_EQ(Range(a, b, MDB_AVOID_WHOLE_ROAD, &range), MDB_OK);
  EXPECT_EQ(range.first_segment, 1);
  EXPECT_EQ(range.first_point, 1);
  EXPECT_EQ(range.second_segment, 0);
  EXPECT_EQ(range.second_point, 0);
  EXPECT_GT(range.level_length >> 4, 0u);
  EXPECT_LE(range.box.south, kCornerLat);
  EXPECT_GE(range.box.north, kCornerLat + 0x800);
}

TEST_F(RouteStretch, UnreadableRoadLeavesTheRangeAlone) {
  MDB_road_range range{};
  range.first_segment = 7;
  range.second_point = 9;
  range.level_length = 0x1234;
  m_road = 0x7FFFF0;  // past the road section
  for (std::uint8_t flags : {std::uint8_t{0}, MDB_AVOID_WHOLE_ROAD}) {
    const int st = Range({kCornerLat, kCornerWest}, {kCornerLat + 0x800, kCornerWest + 0xC00}, flags, &range);
    EXPECT_NE(st, MDB_OK);
    EXPECT_EQ(range.first_segment, 7);
    EXPECT_EQ(range.second_point, 9);
    EXPECT_EQ(range.level_length, 0x1234u);
  }
  m_road = -1;
  EXPECT_EQ(Range({kCornerLat, kCornerWest}, {kCornerLat, kCornerWest}, 0, &range), MDB_ABSENT);
  EXPECT_EQ(range.first_segment, 7);
}

// A road of nodes A, B, C: east from A to B, then north and east round a
// corner (a shape point, no node) to C.
class RouteAvoidedRoad : public ::testing::Test {
 protected:
  static constexpr std::int32_t L = kCornerLat, W = kCornerWest;
  void SetUp() override {
    mapkit::Map m = mpltest::ThreeLevelMap();
    m_placed = mapkit::AddClassicNetwork(
        m, mpltest::OneRoutedRoad({{3, {{L, W}, {L, W + 0x2000}, {L + 0x2000, W + 0x2000}, {L + 0x2000, W + 0x4000}},
                                    {true, true, false, false}}}));
    ASSERT_EQ(m_map.Open(m), MDB_OK);
    ASSERT_EQ(m_placed[0].nodes.size(), 3u);
    MDB_route_params_init(&m_params);
    MDB_route_costs_init(&m_costs, &m_params);
  }
  void TearDown() override { MDB_poly_clear(&m_line.poly); }
  // The arc between nodes i and k.
  MDB_route_avoid_query Arc(int i, int k) {
    static const scposn_type at[3] = {{L, W}, {L, W + 0x2000}, {L + 0x2000, W + 0x4000}};
    MDB_route_avoid_query q{};
    q.map = m_map.get();
    q.shape = &m_line;
    q.map_id = m_map->map_id;
    q.road = static_cast<std::int32_t>(m_placed[0].reference);
    q.node_from = m_placed[0].nodes[i];
    q.node_to = m_placed[0].nodes[k];
    q.from = at[i];
    q.to = at[k];
    return q;
  }
  MDB_uline_type m_line{};
  mpltest::OpenMap m_map;
  std::vector<mapkit::PlacedRoad> m_placed;
  MDB_route_params m_params{};
  MDB_route_costs m_costs{};
};

TEST_F(RouteAvoidedRoad, TheArcsOfTheAvoidedStretch) {
  MDB_route_avoided_road e{};
  e.map_id = m_map->map_id;
  e.road = static_cast<std::int32_t>(m_placed[0].reference);
  e.node_a = m_placed[0].nodes[0];
  e.node_b = m_placed[0].nodes[1];
  e.index_a = e.index_b = 0xFFFF;
  e.penalty = -1;
  m_params.avoided_roads = &e;
  m_params.avoided_road_count = 1;
  MDB_route_avoid_query ab = Arc(0, 1), ba = Arc(1, 0), bc = Arc(1, 2);
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &ab), -1);
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &ba), -1);  // either direction
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &bc), 0);
  e.penalty = 600;
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &ab), 600);
  // The whole road; another map's road of the same number is not avoided.
  e.flags = MDB_AVOID_WHOLE_ROAD;
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &bc), 600);
  e.map_id = m_map->map_id + 1;
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &bc), 0);
  // The count bounds the walk.
  e.map_id = m_map->map_id;
  m_params.avoided_road_count = 0;
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &bc), 0);
}

TEST_F(RouteAvoidedRoad, AreasAgainstTheRoadsShape) {
  MDB_route_avoided_area areas[1] = {};
  m_params.avoided_areas = areas;
  m_params.avoided_area_count = 1;
  m_params.avoid_penalty = 900;
  MDB_route_avoid_query bc = Arc(1, 2);
  // Near the arc's straight line (B to C) but away from the road itself.
  areas[0].box = {L + 0x900, W + 0x3900, L + 0x700, W + 0x3700};
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &bc), 0);
  // Without the map only the line can be tested: it passes within the margin
  // but not through the box.
  bc.map = nullptr;
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &bc), 0);
  bc.map = m_map.get();
  // On the corner the road turns round: its shape crosses the box.
  areas[0].box = {L + 0x2100, W + 0x2100, L + 0x1F00, W + 0x1F00};
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &bc), 900);
  // Far from both.
  areas[0].box = {L + 0x9100, W + 0x9100, L + 0x8F00, W + 0x8F00};
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &bc), 0);
  // Holding the arc's end.
  areas[0].box = {L + 0x2100, W + 0x4100, L + 0x1F00, W + 0x3F00};
  m_params.avoid_penalty = -1;
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &bc), -1);
}

TEST_F(RouteAvoidedRoad, TheHostsCostOfAnArc) {
  struct Host {
    std::int32_t answer;
    int calls = 0;
    static std::int32_t Cost(const MDB_route_arc_record* arc, void* data) {
      auto* h = static_cast<Host*>(data);
      ++h->calls;
      return arc->length == 77 ? h->answer : 0;
    }
  } host{80};
  MDB_route_arc_record record{};
  record.length = 77;
  m_costs.arc_cost_cb = Host::Cost;
  m_costs.arc_cost_data = &host;
  MDB_route_avoid_query bc = Arc(1, 2);
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &bc), 0);  // no record: not asked
  EXPECT_EQ(host.calls, 0);
  bc.record = &record;
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &bc), (80 + 7) / 8);  // mode 1: eighths
  host.answer = -1;
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &bc), 1800);
  m_params.cost_mode = 0;
  host.answer = 80;
  EXPECT_EQ(MDB_route_avoid_cost(&m_costs, &bc), 80 * 27);
}

}  // namespace
