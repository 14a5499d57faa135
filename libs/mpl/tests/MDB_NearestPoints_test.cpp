// The points nearest to a position, with and without criteria, and the
// route distance they use.

#include <gtest/gtest.h>

#include "mpl/route/MDB_RouteWork.h"
#include "mpl/tests/PointInfoFixture.h"

namespace {

using mapkit::Bytes;

constexpr std::int32_t kLat = 0x100000, kLon = 0x200000;

// Classic points round (kLat, kLon), in units of 2^8:
//   1 0x2F "CAFE ROMA" at (+1, +1), with an information record;
//   2 0x2F "BAR" at (+4, 0);
//   3 0x20 "CAFE NORD" at (0, +8) north;
//   4 0x2A "INN" at (-16, 0), with an information record that is cut short.
class NearestPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two properties records (house number and a one-byte trailing value
    // declared): point 1's, and point 4's, cut inside its number.
    mapkit::PointProperties good;
    good.label = m_labels.Add("CAFE ROMA");
    good.number = mapkit::PackedNumber("1");
    good.trailing = 0x21;
    Bytes props = mapkit::PointPropertiesRecord(good);
    const auto bad = static_cast<std::uint32_t>(props.size());
    props += mapkit::PointPropertiesRecord({}) + Bytes("\x8C", 1);
    mapkit::Map m = mpltest::InfoMap(m_labels, props, 0x01 | 0x80000);
    m.tre.points.records.clear();
    m.tre.levels = {{0, 24, 1}};
    m.tre.subdivisions = {mpltest::Sub(kLat, kLon, 0x100, true)};
    mapkit::ObjectData d;
    d.points = mapkit::ClassicPoint({0x2F, 0, true, std::nullopt, 1, 1}) +
               mapkit::ClassicPoint({0x2F, m_labels.Add("BAR"), false, std::nullopt, 4, 0}) +
               mapkit::ClassicPoint({0x20, m_labels.Add("CAFE NORD"), false, std::nullopt, 0, 8}) +
               mapkit::ClassicPoint({0x2A, bad, true, std::nullopt, -16, 0});
    m.lbl.labels = m_labels.data.bytes();
    m.tre.subdivisions[0].kinds = mapkit::Kinds(d);
    m.rgn.data = mapkit::SubdivisionData(d);
    m.tre.endWord = static_cast<std::uint32_t>(m.rgn.data.size());
    m_map_data = m;
    Reopen();
  }
  void Reopen() {
    ASSERT_EQ(m_map.Open(m_map_data), MDB_OK);
    m_map->search.current_level = 0;
    const MDB_rect_type world{0x3FFFFFFF, 0x7FFFFFFF, -0x40000000, static_cast<std::int32_t>(0x80000000u)};
    MDB_set_search_box(m_map.get(), &world);
  }
  // The point numbers of the results (0 empty).
  std::vector<std::uint32_t> Numbers(const MDB_nearest_point_type* r, std::uint32_t n) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < n; ++i) out.push_back(r[i].id & 0xFFF);
    return out;
  }
  int Query(scposn_type at, MDB_nearest_point_type* r, std::uint32_t n, const MDB_point_criteria_type* c) {
    return MDB_nearest_points(m_map.get(), &at, &m_point, r, n, c);
  }
  mpltest::InfoLabels m_labels;
  mapkit::Map m_map_data;
  mpltest::OpenMap m_map;
  MDB_point_type m_point{};
};

TEST_F(NearestPoints, SortedByDistanceAndThePointRecordHoldsTheNearest) {
  MDB_nearest_point_type r[3];
  ASSERT_EQ(Query({kLat, kLon}, r, 3, nullptr), MDB_OK);
  EXPECT_EQ(Numbers(r, 3), (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_LT(r[0].distance, r[1].distance);
  EXPECT_EQ(r[1].lat, kLat);
  EXPECT_EQ(r[1].lon, kLon + 0x400);
  EXPECT_EQ(r[0].extra, -1);
  EXPECT_EQ(m_point.id, r[0].id);
  EXPECT_EQ(m_point.type, 0x2F);
  // The search rectangle is as it was.
  EXPECT_EQ(m_map->search.rect.north, 0x3FFFFFFF);
  // A position outside the search rectangle finds nothing.
  const MDB_rect_type small{kLat + 0x10, kLon + 0x10, kLat - 0x10, kLon - 0x10};
  MDB_set_search_box(m_map.get(), &small);
  EXPECT_EQ(Query({kLat + 0x1000, kLon}, r, 3, nullptr), MDB_ABSENT);
}

TEST_F(NearestPoints, AFullArrayShrinksTheRectangleSoFartherPointsAreNotRead) {
  MDB_point_criteria_type c{};
  c.kind = 1;
  c.category_mask = 0xFFFFFFFF;
  MDB_nearest_point_type r[4];
  // One result: point 4, whose record is cut short, lies outside the
  // shrunk rectangle and is never read.
  ASSERT_EQ(Query({kLat, kLon}, r, 1, &c), MDB_OK);
  EXPECT_EQ(Numbers(r, 1), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(r[0].extra, 0x21);  // the category word: the record's trailing value
  // Four results: it is read, and its record fails.
  EXPECT_EQ(Query({kLat, kLon}, r, 4, &c), MDB_FAIL);
  // A mask keeps the bits it shares with the word; points without a word
  // fail it, so the search reaches point 4.
  c.category_mask = 0x01;
  ASSERT_EQ(Query({kLat, kLon}, r, 1, &c), MDB_OK);
  EXPECT_EQ(r[0].extra, 0x01);
  c.category_mask = 0x10;
  EXPECT_EQ(Query({kLat, kLon}, r, 1, &c), MDB_FAIL);
}

TEST_F(NearestPoints, ARouteMeasuresAlongItself) {
  // A route west to east through the map; the position lies by its end.
  const MDB_route_point_type route[] = {{kLat, kLon - 0x2000, 0}, {kLat, kLon + 0x1000, 0x3000}};
  MDB_point_criteria_type c{};
  c.kind = 3;
  c.route = route;
  c.route_count = 2;
  c.limit = 0x10000;
  MDB_nearest_point_type r[4];
  ASSERT_EQ(Query({kLat, kLon + 0x1000}, r, 4, &c), MDB_OK);
  // Point 4 (-16 units west) lies beside the start: first, although it is
  // the farthest from the position.
  EXPECT_EQ(Numbers(r, 4), (std::vector<std::uint32_t>{4, 1, 2, 3}));
  // A limit that only the points on the route's line meet.
  c.limit = 0x80;
  ASSERT_EQ(Query({kLat, kLon + 0x1000}, r, 4, &c), MDB_OK);
  EXPECT_EQ(Numbers(r, 4), (std::vector<std::uint32_t>{4, 2, 0, 0}));
}

TEST_F(NearestPoints, BearingWindows) {
  MDB_point_criteria_type c{};
  c.kind = 0;
  c.direction = 0;  // north
  c.tolerance = 0xFFFFFFFF;
  MDB_nearest_point_type r[4];
  ASSERT_EQ(Query({kLat, kLon}, r, 4, &c), MDB_OK);
  EXPECT_EQ(Numbers(r, 4), (std::vector<std::uint32_t>{1, 2, 3, 4}));
  c.tolerance = 0x1F000000;  // a little under 45 degrees either way
  ASSERT_EQ(Query({kLat, kLon}, r, 4, &c), MDB_OK);
  EXPECT_EQ(Numbers(r, 4), (std::vector<std::uint32_t>{3, 0, 0, 0}));
  c.direction = 0x40000000;  // east
  ASSERT_EQ(Query({kLat, kLon}, r, 4, &c), MDB_OK);
  EXPECT_EQ(Numbers(r, 4), (std::vector<std::uint32_t>{2, 0, 0, 0}));
}

TEST_F(NearestPoints, QuotasFillEachGroupsOwnSlots) {
  const std::uint16_t cafes[] = {0x2F};
  const std::uint16_t others[] = {0x20, 0x2A};
  MDB_quota_group_type groups[] = {{1, cafes, nullptr, 1, 0, 1}, {2, others, nullptr, 2, 1, 1}};
  MDB_quota_list_type quotas{groups, 2, 0, {0, 0}};
  MDB_point_criteria_type c{};
  c.kind = 9;
  c.quotas = &quotas;
  MDB_nearest_point_type r[3];
  ASSERT_EQ(Query({kLat, kLon}, r, 3, &c), MDB_OK);
  EXPECT_EQ(Numbers(r, 3), (std::vector<std::uint32_t>{1, 3, 4}));
  // An inactive group takes nothing.
  groups[1].active = 0;
  ASSERT_EQ(Query({kLat, kLon}, r, 3, &c), MDB_OK);
  EXPECT_EQ(Numbers(r, 3), (std::vector<std::uint32_t>{1, 0, 0}));
}

TEST_F(NearestPoints, NamesInTheLabels) {
  char buffer[64];
  MDB_point_criteria_type c{};
  c.kind = 2;
  c.name = {"cafe", buffer, sizeof buffer, 0};
  MDB_nearest_point_type r[4];
  // Folded to capitals, the name occurs in point 3; point 1 has no label of
  // its own (its name is in its properties record).
  ASSERT_EQ(Query({kLat, kLon}, r, 4, &c), MDB_OK);
  EXPECT_EQ(Numbers(r, 4), (std::vector<std::uint32_t>{3, 0, 0, 0}));
  c.name = {"BAR", buffer, sizeof buffer, 0};
  ASSERT_EQ(Query({kLat, kLon}, r, 4, &c), MDB_OK);
  EXPECT_EQ(Numbers(r, 4), (std::vector<std::uint32_t>{2, 0, 0, 0}));
}

bool StopNow(std::uint32_t, std::uint32_t, void*) { return false; }

TEST_F(NearestPoints, Cancelled) {
  m_map->search.progress = StopNow;
  MDB_nearest_point_type r[2];
  EXPECT_EQ(Query({kLat, kLon}, r, 2, nullptr), MDB_STOPPED);
  m_map->search.progress = nullptr;
}

TEST(RouteDistance, AlongTheRouteWithLimitsAndExcludedSegments) {
  const MDB_route_point_type route[] = {{0, 0, 0}, {0, 0x1000, 0x1000}, {0x1000, 0x1000, 0x2000}};
  const std::int32_t one = 0x7FFFFFFF;
  struct Case {
    scposn_type p;
    std::uint32_t limit;
    bool accepted;
    std::uint32_t distance;
  } cases[] = {
      {{0x10, 0x800}, 0x100, true, 0x10 + 0x800},          // beside the first segment
      {{0x800, 0x1010}, 0x100, true, 0x10 + 0x800 + 0x1000},  // beside the second
      {{0x200, 0x800}, 0x100, false, 0},                    // too far from the route
      {{0x10, -0x100}, 0x1000, false, 0},                   // nearest at the route's first point
  };
  for (const Case& c : cases) {
    std::uint8_t accepted = 9;
    const std::uint32_t d = MDB_route_distance(3, &c.p, route, one, c.limit, &accepted, nullptr, 0);
    EXPECT_EQ(accepted != 0, c.accepted) << c.p.lat << ',' << c.p.lon;
    if (c.accepted) { EXPECT_NEAR(static_cast<double>(d), c.distance, 2); }
  }
  // An excluded segment at least as near rejects the position; one marked
  // to be ignored does not.
  MDB_excluded_segment_type excluded{{0x20, 0}, {0x20, 0x1000}, 0};
  const scposn_type p{0x10, 0x800};
  std::uint8_t accepted = 9;
  MDB_route_distance(3, &p, route, one, 0x100, &accepted, &excluded, 1);
  EXPECT_EQ(accepted, 0);
  excluded.flags = 1;
  MDB_route_distance(3, &p, route, one, 0x100, &accepted, &excluded, 1);
  EXPECT_EQ(accepted, 1);
}

}  // namespace
