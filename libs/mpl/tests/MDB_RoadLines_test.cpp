// The polylines of a road, in order and in reverse, points placed along them,
// the road's box from its polylines, and the road-to-group index of packed maps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "mapkit/tests/GoldenBytes.h"
#include "mpl/tests/NetworkFixture.h"
#include "mpl/tests/RoadsFixture.h"

namespace {

using mapkit::Bytes;

class RoadLines : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::Map m = mpltest::ThreeLevelMap();
    mapkit::ClassicNetwork n;
    n.roads = {mpltest::RoadA(), mpltest::CandidateRoad(9, {true, false, true})};
    m_placed = mapkit::AddClassicNetwork(m, n);
    ASSERT_EQ(m_map.Open(m), MDB_OK);
  }
  void TearDown() override { MDB_poly_clear(&m_line.poly); }
  int ReadRoad(std::size_t road, std::uint8_t level, std::uint8_t reverse = 0) {
    m_map->search.current_level = level;
    m_road = MDB_ulnk_hdr_type{};
    m_road.road_ref = static_cast<std::int32_t>(m_placed[road].reference);
    return MDB_net_read_road(m_map.get(), &m_road, reverse, nullptr, 0);
  }
  // The first latitude of every polyline of the walk, and the status that
  // ended it.
  std::vector<std::int32_t> Walk(int* end) {
    std::vector<std::int32_t> out;
    *end = MDB_first_road_line(m_map.get(), &m_road, &m_line, 0x7FFF);
    for (int guard = 0; *end == MDB_OK && guard < 10; ++guard) {
      EXPECT_EQ(m_line.poly.id, 0xFFFFFFFFu);
      EXPECT_EQ(m_line.road_reference, m_road.road_ref);
      out.push_back(m_line.poly.points[0].lat);
      *end = MDB_next_road_line(m_map.get(), &m_road, &m_line, 0x7FFF);
    }
    return out;
  }

  mpltest::OpenMap m_map;
  std::vector<mapkit::PlacedRoad> m_placed;
  MDB_ulnk_hdr_type m_road{};
  MDB_uline_type m_line{};
};

constexpr std::uint32_t Id(std::uint16_t sub, std::uint8_t line) { return (std::uint32_t{sub} << 16) | line; }

TEST_F(RoadLines, TheWalkInOrderAndInReverse) {
  int end = 0;
  ASSERT_EQ(ReadRoad(0, 0), MDB_OK);
  EXPECT_EQ(Walk(&end), (std::vector<std::int32_t>{0x100000, 0x100800, 0x101000}));
  EXPECT_EQ(end, MDB_ABSENT);
  ASSERT_EQ(ReadRoad(0, 0, 1), MDB_OK);
  EXPECT_EQ(Walk(&end), (std::vector<std::int32_t>{0x101000, 0x100800, 0x100000}));
  EXPECT_EQ(end, MDB_ABSENT);
  // The last polyline of the reversed walk is the first in the file.
  std::uint32_t index = 9;
  EXPECT_EQ(MDB_road_line_index(m_map.get(), &m_road, Id(3, 1), &index), MDB_OK);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(MDB_road_line_index(m_map.get(), &m_road, Id(4, 1), &index), MDB_OK);
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(MDB_road_line_index(m_map.get(), &m_road, Id(4, 2), &index), MDB_FAIL);
  // The higher levels have their own polylines.
  ASSERT_EQ(ReadRoad(0, 1), MDB_OK);
  EXPECT_EQ(Walk(&end), (std::vector<std::int32_t>{0x100000}));
  EXPECT_EQ(m_line.poly.points[1].lat, 0x101800);
}

TEST_F(RoadLines, ReferencesAreReadInWalkOrderAndNeverPastTheEnd) {
  ASSERT_EQ(ReadRoad(0, 0, 1), MDB_OK);
  std::uint32_t ids[3] = {};
  ASSERT_EQ(MDB_road_line_refs(m_map.get(), &m_road, ids, 2), MDB_OK);
  EXPECT_EQ(ids[0], Id(4, 1));
  EXPECT_EQ(ids[1], Id(3, 2));
  EXPECT_EQ(m_road.cur_seg, 0);
  // One reference is left: two more is 3, and the walk does not move.
  EXPECT_EQ(MDB_road_line_refs(m_map.get(), &m_road, ids, 2), MDB_ABSENT);
  EXPECT_EQ(ids[0], 0xFFFFFFFFu);
  EXPECT_EQ(m_road.cur_seg, 0);
  EXPECT_EQ(MDB_road_line_refs(m_map.get(), &m_road, ids, 0), MDB_ABSENT);
  ASSERT_EQ(MDB_road_line_refs(m_map.get(), &m_road, ids, 1), MDB_OK);
  EXPECT_EQ(ids[0], Id(3, 1));
  EXPECT_EQ(MDB_road_line_refs(m_map.get(), &m_road, ids, 1), MDB_ABSENT);
  // A line by its place in the walk leaves the walk where it was.
  ASSERT_EQ(ReadRoad(0, 0), MDB_OK);
  EXPECT_EQ(MDB_road_line_at(m_map.get(), &m_road, 2, &m_line, 0x7FFF), MDB_OK);
  EXPECT_EQ(m_line.poly.points[0].lat, 0x101000);
  EXPECT_EQ(m_road.cur_seg, 0);
  EXPECT_EQ(MDB_road_line_at(m_map.get(), &m_road, 3, &m_line, 0x7FFF), MDB_ABSENT);
  m_road.road_ref = -1;
  EXPECT_EQ(MDB_next_road_line(m_map.get(), &m_road, &m_line, 0x7FFF), MDB_ABSENT);
}

TEST_F(RoadLines, RoadBoxFromItsPolylinesWidenedToTheLevelGrid) {
  // A lone lowest-level polyline: its own box.
  struct Case {
    std::uint8_t level;
    std::int32_t grid;
  } cases[] = {{0, 0x100}, {1, 0x400}, {2, 0x1000}};
  for (const Case& c : cases) {
    m_map->search.current_level = c.level;
    m_road = MDB_ulnk_hdr_type{};
    m_road.road_ref = static_cast<std::int32_t>(m_placed[1].reference);
    ASSERT_EQ(MDB_net_read_road(m_map.get(), &m_road, 0, &m_line, 0x7FFF), MDB_OK);
    // Points from (0x0F8000, 0x1F8000) to (0x0F8600, 0x1F8A00).
    auto up = [&](std::int32_t v) { return (v + c.grid) & ~(c.grid - 1); };
    auto down = [&](std::int32_t v) { return (v - c.grid) & ~(c.grid - 1); };
    EXPECT_EQ(m_road.box.north, up(0x0F8600)) << int(c.level);
    EXPECT_EQ(m_road.box.east, up(0x1F8A00)) << int(c.level);
    EXPECT_EQ(m_road.box.south, down(0x0F8000)) << int(c.level);
    EXPECT_EQ(m_road.box.west, down(0x1F8000)) << int(c.level);
  }
  // Three polylines: the box of a path of the road's length between its end
  // points holds at least the two-point box.
  m_map->search.current_level = 0;
  m_road = MDB_ulnk_hdr_type{};
  m_road.road_ref = static_cast<std::int32_t>(m_placed[0].reference);
  ASSERT_EQ(MDB_net_read_road(m_map.get(), &m_road, 0, &m_line, 0x7FFF), MDB_OK);
  EXPECT_GE(m_road.box.north, 0x101800 + 0x100);
  EXPECT_LE(m_road.box.south, 0x100000 - 0x100);
  EXPECT_GE(m_road.box.east, 0x203000 + 0x100);
  EXPECT_LE(m_road.box.west, 0x200000 - 0x100);
  EXPECT_EQ(m_road.box.north % 0x100, 0);
  EXPECT_EQ(m_road.level_seg_count, 3);
}

TEST_F(RoadLines, PointsPlacedAlongTheRoadInOneWalkAsEachOnItsOwn) {
  const std::int32_t ref = static_cast<std::int32_t>(m_placed[0].reference);
  const scposn_type points[] = {
      {0x100000, 0x200000},  // the road's start
      {0x100C00, 0x201800},  // a shape point of its second polyline
      {0x100800, 0x201000},  // the joint of its first two polylines
      {0x100E00, 0x201400},  // beside its second polyline
      {0x101800, 0x203000},  // its end
      {0x0FF000, 0x1FF000},  // short of its start
      {0x102000, 0x204000},  // beyond its end
  };
  constexpr std::size_t kCount = std::size(points);
  std::uint32_t alone[kCount] = {}, length[kCount] = {};
  for (std::size_t k = 0; k < kCount; ++k)
    ASSERT_EQ(MDB_road_locate_point(m_map.get(), ref, &points[k], &m_line, 0x7FFF, &alone[k], &length[k]), MDB_OK);
  EXPECT_EQ(alone[0], 0u);
  EXPECT_EQ(alone[5], 0u);
  EXPECT_GT(alone[1], alone[2]);
  EXPECT_GT(alone[3], alone[2]);
  EXPECT_EQ(alone[4], length[4]);
  EXPECT_EQ(alone[6], length[6]);
  // Together, with and without the lengths; and more points than one walk
  // places, the table over and over.
  std::uint32_t together[kCount] = {}, lengths[kCount] = {};
  ASSERT_EQ(MDB_road_locate_points(m_map.get(), ref, points, kCount, &m_line, 0x7FFF, together, lengths), MDB_OK);
  for (std::size_t k = 0; k < kCount; ++k) {
    EXPECT_EQ(together[k], alone[k]) << k;
    EXPECT_EQ(lengths[k], length[k]) << k;
  }
  constexpr std::size_t kMany = 10 * kCount;
  scposn_type many[kMany];
  std::uint32_t placed[kMany] = {};
  for (std::size_t k = 0; k < kMany; ++k) many[k] = points[k % kCount];
  ASSERT_EQ(MDB_road_locate_points(m_map.get(), ref, many, kMany, &m_line, 0x7FFF, placed, nullptr), MDB_OK);
  for (std::size_t k = 0; k < kMany; ++k) EXPECT_EQ(placed[k], alone[k % kCount]) << k;
  // The walk leaves the road's last polyline in the record, as one point's
  // does; no road places nothing.
  EXPECT_EQ(m_line.poly.points[0].lat, 0x101000);
  together[0] = 9;
  EXPECT_EQ(MDB_road_locate_points(m_map.get(), -1, points, kCount, &m_line, 0x7FFF, together, nullptr), MDB_ABSENT);
  EXPECT_EQ(together[0], 0u);
}

// A road of one zigzag polyline: the segments' boxes overlap, and a point
// between two legs lies equally near both.
mapkit::NetworkRoad ZigzagRoad() {
  mapkit::NetworkRoad r = mpltest::CandidateRoad(5, {true, false, false, false, false, false, true});
  const std::int32_t lat[] = {0, 0x800, 0, 0x800, 0, 0x400, 0};
  const std::int32_t lon[] = {0, 0x100, 0x200, 0x300, 0x400, 0x800, 0x900};
  auto& points = r.levels[0][0].points;
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {0x0F8000 + lat[i], 0x1F8000 + lon[i]};
  return r;
}

// Every point of a grid around each road against a plain walk over every
// segment of the road's polylines: the nearest segment is the first of the
// nearest, and the distance along runs at the point's own cosine.
TEST(RoadLocate, PointsAroundARoadArePlacedAsAWalkOverEverySegmentPlacesThem) {
  const mapkit::NetworkRoad roads[] = {mpltest::RoadA(), ZigzagRoad()};
  for (const mapkit::NetworkRoad& road : roads) {
    mapkit::Map m = mpltest::ThreeLevelMap();
    mapkit::ClassicNetwork n;
    n.roads = {road};
    const std::vector<mapkit::PlacedRoad> placed = mapkit::AddClassicNetwork(m, n);
    mpltest::OpenMap map;
    ASSERT_EQ(map.Open(m), MDB_OK);
    map->search.current_level = 0;
    MDB_ulnk_hdr_type header{};
    header.road_ref = static_cast<std::int32_t>(placed[0].reference);
    ASSERT_EQ(MDB_net_read_road(map.get(), &header, 0, nullptr, 0), MDB_OK);
    MDB_uline_type line{};
    std::vector<std::vector<scposn_type>> lines;
    int end = MDB_first_road_line(map.get(), &header, &line, 0x7FFF);
    for (; end == MDB_OK; end = MDB_next_road_line(map.get(), &header, &line, 0x7FFF))
      lines.emplace_back(line.poly.points, line.poly.points + line.poly.count);
    ASSERT_EQ(end, MDB_ABSENT);
    // A grid over the road's own extent and a little beyond.
    std::int64_t north = INT32_MIN, south = INT32_MAX, east = INT32_MIN, west = INT32_MAX;
    for (const auto& points : lines)
      for (const scposn_type& q : points) {
        north = std::max<std::int64_t>(north, q.lat);
        south = std::min<std::int64_t>(south, q.lat);
        east = std::max<std::int64_t>(east, q.lon);
        west = std::min<std::int64_t>(west, q.lon);
      }
    std::vector<scposn_type> grid;
    for (int i = -2; i <= 22; ++i)
      for (int j = -2; j <= 22; ++j)
        grid.push_back({static_cast<std::int32_t>(south + (north - south) / 20 * i),
                        static_cast<std::int32_t>(west + (east - west) / 20 * j)});
    std::vector<std::uint32_t> placedAt(grid.size());
    ASSERT_EQ(MDB_road_locate_points(map.get(), header.road_ref, grid.data(), static_cast<std::uint32_t>(grid.size()),
                                     &line, 0x7FFF, placedAt.data(), nullptr),
              MDB_OK);
    MDB_poly_clear(&line.poly);
    for (std::size_t k = 0; k < grid.size(); ++k) {
      const scposn_type& p = grid[k];
      std::int32_t c = MDB_cos(p.lat);
      if (c == 0) c = 1;
      // A degenerate segment's nearest point is its point: the distance
      // between two points.
      auto between = [c](const scposn_type& a, const scposn_type& b) {
        scposn_type unused{};
        return MDB_nearest_on_segment(&b, &b, &a, &unused, c);
      };
      std::uint64_t along = 0, at = 0;
      std::uint32_t best = 0xFFFFFFFF;
      for (const auto& points : lines)
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
          scposn_type q{};
          const std::uint32_t d = MDB_nearest_on_segment(&points[i], &points[i + 1], &p, &q, c);
          if (d < best) {
            best = d;
            at = along + between(points[i], q);
          }
          along += between(points[i], points[i + 1]);
        }
      EXPECT_EQ(placedAt[k], at) << "point " << k;
    }
  }
}

// --- packed roads -------------------------------------------------------------------------

mapkit::PackedNetwork RoadsWithRecords() {
  mapkit::PackedNetwork n = mpltest::Roads();
  for (std::size_t i = 0; i < n.roads.size(); ++i) {
    mapkit::PackedRoadRecord r;
    r.names = {{0x40u + std::uint32_t(i)}};
    n.roads[i].record = mapkit::PackedRoadRecordBytes(r);
  }
  return n;
}

class PackedRoadLines : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(m_map.Open(mpltest::NetworkMap({}, RoadsWithRecords())), MDB_OK);
    for (std::uint32_t group : {0u, 1u})
      for (std::uint32_t road = 0; road < (group ? 1u : 2u); ++road) {
        MDB_shape_state_type s;
        ASSERT_EQ(MDB_network_shape_begin(m_map.get(), group, road, &s), MDB_OK);
        m_positions.push_back(s.position);
      }
  }
  void TearDown() override { MDB_poly_clear(&m_line.poly); }

  mpltest::OpenMap m_map;
  std::vector<std::uint32_t> m_positions;  // of the three roads
  MDB_uline_type m_line{};
};

TEST_F(PackedRoadLines, RoadToGroupIndex) {
  const std::uint32_t groups[3] = {0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    std::uint32_t group = 9;
    EXPECT_EQ(MDB_road_node_group(m_map.get(), static_cast<std::int32_t>(m_positions[i]), &group), MDB_OK);
    EXPECT_EQ(group, groups[i]) << i;
  }
  std::uint32_t group = 0;
  EXPECT_EQ(MDB_road_node_group(m_map.get(), 0, &group), MDB_FAIL);  // below the first record
  EXPECT_EQ(MDB_road_node_group(m_map.get(), -1, &group), MDB_FAIL);
}

TEST_F(PackedRoadLines, GroupsThatBeginWithTheSameRoadGiveTheFirst) {
  mapkit::Map m = mpltest::NetworkMap({}, RoadsWithRecords());
  m.net->last = mapkit::test::Hex("0A 00 14 00 14 00 1E 00");  // 10, 20, 20, 30
  m.net->lastRecordSize = 2;
  m.net->lastFlags = 1;  // two-byte references
  ASSERT_EQ(m_map.Open(m), MDB_OK);
  struct Case {
    std::int32_t ref;
    int status;
    std::uint32_t group;
  } cases[] = {{10, MDB_OK, 0}, {15, MDB_OK, 0}, {20, MDB_OK, 1}, {25, MDB_OK, 1},
               {30, MDB_OK, 3}, {0x7FFF, MDB_OK, 3}, {5, MDB_FAIL, 0}, {0x10000, MDB_FAIL, 0}};
  for (const Case& c : cases) {
    std::uint32_t group = 0;
    EXPECT_EQ(MDB_road_node_group(m_map.get(), c.ref, &group), c.status) << c.ref;
    if (c.status == MDB_OK) {
      EXPECT_EQ(group, c.group) << c.ref;
    }
  }
  m.net->lastRecordSize = 0;
  ASSERT_EQ(m_map.Open(m), MDB_OK);
  std::uint32_t group = 0;
  EXPECT_EQ(MDB_road_node_group(m_map.get(), 10, &group), MDB_FAIL);
}

TEST_F(PackedRoadLines, APackedRoadIsItsNetworkLine) {
  const auto points = mpltest::RoadPoints();
  for (int i = 0; i < 3; ++i)
    for (std::uint8_t reverse : {0, 1}) {
      m_map->search.current_level = 1;  // the walk reads at the most detailed level
      MDB_ulnk_hdr_type road{};
      road.road_ref = static_cast<std::int32_t>(m_positions[i]);
      ASSERT_EQ(MDB_net_read_road(m_map.get(), &road, reverse, nullptr, 0), MDB_OK);
      EXPECT_EQ(road.names[0].label_offset, 0x40 + i);
      ASSERT_EQ(MDB_first_road_line(m_map.get(), &road, &m_line, 0x7FFF), MDB_OK) << i;
      EXPECT_EQ(m_line.poly.id, 0xFFFFFFFFu);
      std::vector<mpltest::Pos> got;
      for (std::uint32_t k = 0; k < m_line.poly.count; ++k)
        got.push_back({m_line.poly.points[k].lat, m_line.poly.points[k].lon});
      EXPECT_EQ(got, points[i]) << i;
      EXPECT_EQ(m_map->search.current_level, 1);
      EXPECT_EQ(MDB_next_road_line(m_map.get(), &road, &m_line, 0x7FFF), MDB_ABSENT);
      EXPECT_EQ(road.node_group, i == 2 ? 1 : 0);
    }
  // The index of a network line is its entry's class.
  MDB_ulnk_hdr_type road{};
  road.road_ref = static_cast<std::int32_t>(m_positions[0]);
  ASSERT_EQ(MDB_net_read_road(m_map.get(), &road, 0, nullptr, 0), MDB_OK);
  std::uint32_t index = 9;
  EXPECT_EQ(MDB_road_line_index(m_map.get(), &road, (2u << 16) | MDB_ID_NETWORK | 3, &index), MDB_OK);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(MDB_road_line_index(m_map.get(), &road, (2u << 16) | MDB_ID_NETWORK | 1, &index), MDB_OK);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(MDB_road_line_index(m_map.get(), &road, (2u << 16) | MDB_ID_NETWORK | 9, &index), MDB_FAIL);
}

}  // namespace
