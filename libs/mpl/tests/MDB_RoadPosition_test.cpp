// The address at a position on a road, house-number interpolation, and the
// lines of a route path.

#include <gtest/gtest.h>

#include "mpl/tests/NetworkFixture.h"
#include "mpl/tests/RoadsFixture.h"

namespace {

using Pos = std::pair<std::int32_t, std::int32_t>;

// Copies the points out, because the tests hand the same line to the next call, which fills it
// anew.
std::vector<Pos> PathPointsOf(const MDB_uline_type& line) {
  std::vector<Pos> out;
  for (std::uint32_t i = 0; i < line.poly.count; ++i) out.push_back({line.poly.points[i].lat, line.poly.points[i].lon});
  return out;
}

TEST(HouseNumbers, InterpolationKeepsTheParityOfTheLowEnd) {
  // Halfway from 2 to 20 is 11, which drops to 10 to stay even. From 20 down to 2 a quarter of the
  // way is 15.5, which gives 14. A length of 0 gives the start, a distance past the length gives
  // the end, and style 0 gives no number. The last case overflows if distance times span is
  // computed in 32 bits.
  struct Case {
    std::int32_t start, end;
    std::uint32_t distance, length;
    std::uint8_t style;
    std::int32_t number;
  } cases[] = {{2, 20, 50, 100, 1, 10},   {1, 21, 50, 100, 2, 11},   {1, 21, 50, 100, 3, 11},
               {20, 2, 50, 100, 1, 10},   {20, 2, 25, 100, 1, 14},   {2, 20, 0, 0, 1, 2},
               {2, 20, 100, 100, 1, 20},  {2, 20, 50, 100, 0, 0},    {2, 20, 200, 100, 1, 20},
               {0, 0x7FFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF, 1, 0x7FFFFFFE}};
  // The call takes the end number first and the start number fourth, unlike the order in the
  // table.
  for (const Case& c : cases)
    EXPECT_EQ(MDB_hn_interpolate(c.end, c.distance, c.length, c.start, c.style), c.number)
        << c.start << '-' << c.end << " at " << c.distance << '/' << c.length;
}

// Fixture for addresses and route lines on classic roads. Open builds the network into a map and
// keeps where each road was placed; the tests take their road references from there. m_line is
// reused from call to call and cleared once at the end.
class RoadPosition : public ::testing::Test {
 protected:
  void Open(mapkit::ClassicNetwork n) {
    mapkit::Map m = mpltest::ThreeLevelMap();
    // Adding the network changes the map and yields the road references, so it has to come before
    // the map is opened.
    m_placed = mapkit::AddClassicNetwork(m, n);
    m.net->addressOption = 1;
    m.net->addressGateBase = 15;
    ASSERT_EQ(m_map.Open(m), MDB_OK);
    m_map->search.current_level = 0;
    // The fields run north, east, south, west. This box spans the whole coordinate range, so no
    // polyline is left out unless a test sets a smaller one.
    const MDB_rect_type world{0x3FFFFFFF, 0x7FFFFFFF, -0x40000000, static_cast<std::int32_t>(0x80000000u)};
    MDB_set_search_box(m_map.get(), &world);
  }
  void TearDown() override { MDB_poly_clear(&m_line.poly); }
  mpltest::OpenMap m_map;
  std::vector<mapkit::PlacedRoad> m_placed;
  MDB_uline_type m_line{};
};

TEST_F(RoadPosition, ARoadWithoutAddressesStillHasPositionAndHeading) {
  mapkit::ClassicNetwork n;
  n.roads = {mpltest::RoadA()};
  n.roads[0].routing = false;
  Open(n);
  MDB_addr_request_type req{};
  req.road_ref = static_cast<std::int32_t>(m_placed[0].reference);
  MDB_nrst_adr_type out{};
  ASSERT_EQ(MDB_addr_at_position(m_map.get(), &m_line, 0x7FFF, 0, &req, &out), MDB_OK);
  EXPECT_EQ(out.lat, 0x100000);
  EXPECT_EQ(out.lon, 0x200000);
  // Without address data both sides still carry the road's own label, while the number is 0 and
  // the postal code and city are -1.
  for (const MDB_nrst_adr_side_type& s : out.side) {
    EXPECT_EQ(s.postal, -1);
    EXPECT_EQ(s.city, -1);
    EXPECT_EQ(s.number, 0);
    EXPECT_EQ(s.label, 0x11);
  }
  // A heading of about 63 degrees from north towards east: 0x400 north,
  // 0x800 east.
  const double degrees = static_cast<std::uint32_t>(out.heading) / 4294967296.0 * 360.0;
  EXPECT_NEAR(degrees, 63.43, 0.5);
  // A distance past the (only) interval: the road's last point.
  req.distance = 0x10000000;
  ASSERT_EQ(MDB_addr_at_position(m_map.get(), &m_line, 0x7FFF, 0, &req, &out), MDB_OK);
  EXPECT_EQ(out.lat, 0x101800);
  EXPECT_EQ(out.lon, 0x203000);
  req.road_ref = -1;
  EXPECT_EQ(MDB_addr_at_position(m_map.get(), &m_line, 0x7FFF, 0, &req, &out), MDB_ABSENT);
}

TEST_F(RoadPosition, AZeroLengthSegmentTakesTheHeadingOfTheNextOne) {
  mapkit::NetworkRoad r;
  // The first two points are equal, so their difference is 0 north and 0 east and gives no
  // direction. The third lies 0x800 due north, hence a heading of exactly 0.
  r.levels = {{{3, {{0x100000, 0x200000}, {0x100000, 0x200000}, {0x100800, 0x200000}}, {}}}};
  mapkit::ClassicNetwork n;
  n.roads = {r};
  Open(n);
  MDB_addr_request_type req{};
  req.road_ref = static_cast<std::int32_t>(m_placed[0].reference);
  MDB_nrst_adr_type out{};
  ASSERT_EQ(MDB_addr_at_position(m_map.get(), &m_line, 0x7FFF, 0, &req, &out), MDB_OK);
  EXPECT_EQ(out.lat, 0x100000);
  EXPECT_EQ(static_cast<std::uint32_t>(out.heading), 0u);  // north
}

TEST_F(RoadPosition, NumbersOfTheIntervalAtThePosition) {
  // Candidates at points 0 and 2 of the first line and 1 of the second:
  // intervals 0 (first line), 1 (second line up to its middle), 2.
  mapkit::NetworkRoad r = mpltest::RoadA();
  mapkit::ClassicAddress a;
  a.nodeCount = 3;
  a.postal.form = 2;
  a.postal.single = 7;
  a.city.form = 0;
  a.city.runs = {{0, 1, {4}}, {3, 2, {5, 6}}};
  mapkit::NumberStreamWriter w(false);
  w.Header(0, 6, 0, 6, 2, 5);
  // Together these give three number intervals, matching nodeCount. Interval 1 takes the second
  // pair, so distance 0 must give 12 and 13.
  w.BothSides(0x01, 0, 0, 10, 1, 10);   // 2-10 and 3-11
  w.BothSides(0x01, 0, 0, 20, 0, 20);   // 12-30 and 13-31
  w.BothSides(0x01, 0, 0, 4, 0, 4);
  a.stream1 = w.bytes();
  r.address = a;
  r.flagBits = 0x20;  // side order: X even, Y odd
  mapkit::ClassicNetwork n;
  n.roads = {r};
  Open(n);
  MDB_addr_request_type req{};
  req.road_ref = static_cast<std::int32_t>(m_placed[0].reference);
  req.interval = 1;
  MDB_nrst_adr_type out{};
  ASSERT_EQ(MDB_addr_at_position(m_map.get(), &m_line, 0x7FFF, 0, &req, &out), MDB_OK);
  EXPECT_EQ(out.interval, 1);
  EXPECT_EQ(out.lat, 0x100800);  // distance 0 in interval 1: its first point
  EXPECT_EQ(out.side[0].number, 12);
  EXPECT_EQ(out.side[1].number, 13);
  EXPECT_EQ(out.side[0].postal, 7);
  EXPECT_EQ(out.side[0].city, 6);  // run kind 3: X takes the second value
  EXPECT_EQ(out.side[1].city, 5);
  // Half way along interval 1 (its one segment of length about 0x8F0).
  req.distance = 0x478;
  ASSERT_EQ(MDB_addr_at_position(m_map.get(), &m_line, 0x7FFF, 0, &req, &out), MDB_OK);
  EXPECT_NEAR(out.lat, 0x100A00, 4);
  EXPECT_NEAR(out.side[0].number, 20, 2);
  EXPECT_EQ(out.side[0].number % 2, 0);
  // The two sides keep their own parity, so the odd side must not take over the even side's
  // rounding.
  EXPECT_EQ(out.side[1].number % 2, 1);
  // Interval 0 at distance 0 is the road's first point.
  req.interval = 0;
  req.distance = 0;
  ASSERT_EQ(MDB_addr_at_position(m_map.get(), &m_line, 0x7FFF, 0, &req, &out), MDB_OK);
  EXPECT_EQ(out.lat, 0x100000);
  EXPECT_EQ(out.side[0].number, 2);
}

// --- route path lines ----------------------------------------------------------------

TEST_F(RoadPosition, AClassicRoadTraversedBackwardsIsCutAtBothEnds) {
  mapkit::ClassicNetwork n;
  n.roads = {mpltest::RoadA()};
  Open(n);
  // Bit 22 of the route entry marks travel against the road's stored direction; the box test below
  // leaves it clear and gets its polylines in forward order.
  const std::uint32_t roads[] = {m_placed[0].reference | (1u << 22)};
  MDB_route_path_type path{};
  path.road_count = 1;
  path.roads = roads;
  // Both ends lie midway on a segment: the start between 0x101400 and 0x101800 in latitude, the
  // end between 0x100000 and 0x100400. Neither is a point of the road, so both must appear as new
  // points.
  path.start = {0x101600, 0x202C00};  // on the last segment of the road
  path.end = {0x100200, 0x200400};    // on its first segment
  MDB_route_lines_type state{};
  std::vector<std::vector<Pos>> lines;
  int st = MDB_route_lines_first(m_map.get(), &m_line, 0x7FFF, &path, &state);
  // The first call sets up the state and the later ones go on from it. Three lines are expected;
  // the limit of 10 keeps a walk that does not end from looping.
  for (int i = 0; st == MDB_OK && i < 10; ++i) {
    lines.push_back(PathPointsOf(m_line));
    st = MDB_route_lines_next(m_map.get(), &m_line, 0x7FFF, &path, &state);
  }
  EXPECT_EQ(st, MDB_ABSENT);
  // The polylines come last to first with their points reversed. Neighbours share their joining
  // point, such as 0x101000, 0x202000, which closes one line and opens the next.
  const std::vector<std::vector<Pos>> expected = {
      {{0x101600, 0x202C00}, {0x101400, 0x202800}, {0x101000, 0x202000}},
      {{0x101000, 0x202000}, {0x100C00, 0x201800}, {0x100800, 0x201000}},
      {{0x100800, 0x201000}, {0x100400, 0x200800}, {0x100200, 0x200400}}};
  EXPECT_EQ(lines, expected);
  // A start on a polyline point is not repeated.
  path.start = {0x101400, 0x202800};
  // The first call begins the route anew, so the used state can be passed again.
  ASSERT_EQ(MDB_route_lines_first(m_map.get(), &m_line, 0x7FFF, &path, &state), MDB_OK);
  EXPECT_EQ(PathPointsOf(m_line), (std::vector<Pos>{{0x101400, 0x202800}, {0x101000, 0x202000}}));
}

TEST_F(RoadPosition, ABoxThatExcludesTheMiddleKeepsTheFirstAndLastPolylines) {
  // A road of three polylines whose middle one lies in subdivision 4.
  mapkit::NetworkRoad r;
  r.levels = {{{3, {{0x100000, 0x200000}, {0x100000, 0x200800}}, {}},
               {4, {{0x100000, 0x240000}, {0x100000, 0x240800}}, {}},
               {3, {{0x100000, 0x201000}, {0x100000, 0x201800}}, {}}}};
  mapkit::ClassicNetwork n;
  n.roads = {r};
  Open(n);
  const MDB_rect_type box{0x110000, 0x210000, 0x0F0000, 0x1F0000};
  // This must follow Open, which sets the box to the whole world. The middle polyline starts at
  // longitude 0x240000, east of the box's edge at 0x210000, and drops out; the other two lie
  // inside.
  MDB_set_search_box(m_map.get(), &box);
  const std::uint32_t roads[] = {m_placed[0].reference};
  MDB_route_path_type path{};
  path.road_count = 1;
  path.roads = roads;
  path.start = {0x100000, 0x200000};
  path.end = {0x100000, 0x201800};
  MDB_route_lines_type state{};
  // The three polylines differ in their first longitude, so that value alone tells which ones were
  // returned.
  std::vector<std::int32_t> firstLons;
  int st = MDB_route_lines_first(m_map.get(), &m_line, 0x7FFF, &path, &state);
  for (int i = 0; st == MDB_OK && i < 10; ++i) {
    firstLons.push_back(m_line.poly.points[0].lon);
    st = MDB_route_lines_next(m_map.get(), &m_line, 0x7FFF, &path, &state);
  }
  EXPECT_EQ(firstLons, (std::vector<std::int32_t>{0x200000, 0x201000}));
}

TEST(PackedRoutePath, WithoutARoadOneStraightLine) {
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(mpltest::NetworkMap()), MDB_OK);
  MDB_route_path_type path{};
  path.kind = 1;
  // A reference of -1 means there is no road to follow, so the line consists of the start and end
  // points alone and the next call has nothing more to give.
  path.road_ref = -1;
  path.start = {0x100000, 0x200000};
  path.end = {0x100400, 0x200800};
  MDB_route_lines_type state{};
  MDB_uline_type line{};
  ASSERT_EQ(MDB_route_lines_first(map.get(), &line, 0x7FFF, &path, &state), MDB_OK);
  EXPECT_EQ(PathPointsOf(line), (std::vector<Pos>{{0x100000, 0x200000}, {0x100400, 0x200800}}));
  // The bounds must cover the line that was made up from the two ends; the end has the larger
  // latitude.
  EXPECT_EQ(line.poly.bounds.north, 0x100400);
  EXPECT_EQ(MDB_route_lines_next(map.get(), &line, 0x7FFF, &path, &state), MDB_ABSENT);
  MDB_poly_clear(&line.poly);
}

TEST(PackedRoutePath, IndexesBeyondTheRoadAreRefused) {
  mapkit::PackedNetwork net = mpltest::Roads();
  for (mapkit::PackedRoad& r : net.roads) r.record = mapkit::PackedRoadRecordBytes({});
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(mpltest::NetworkMap({}, net)), MDB_OK);
  MDB_shape_state_type s;
  ASSERT_EQ(MDB_network_shape_begin(map.get(), 0, 0, &s), MDB_OK);
  MDB_route_indexes_type ix{0, 0, 1, 4};
  MDB_route_path_type path{};
  path.kind = 1;
  // A packed road is named in the path by its position value, the same value its shape gives.
  path.road_ref = static_cast<std::int32_t>(s.position);
  path.indexes = &ix;
  path.start = {0x100100, 0x1F0200};
  path.end = {0x100200, 0x1F0C00};
  MDB_route_lines_type state{};
  MDB_uline_type line{};
  ASSERT_EQ(MDB_route_lines_first(map.get(), &line, 0x7FFF, &path, &state), MDB_OK);
  // The routing node inside keeps its mark, as the network line gives it.
  EXPECT_EQ(PathPointsOf(line), (std::vector<Pos>{{0x100100, 0x1F0200}, {0x100300, 0x1F0500}, {0x100401, 0x1F0800},
                                             {0x100200, 0x1F0C00}}));
  // The path holds a pointer to ix, so changing ix is enough to alter the next request. An index
  // beyond the road must fail rather than be cut to the last point.
  ix.end_point = 9;
  EXPECT_EQ(MDB_route_lines_first(map.get(), &line, 0x7FFF, &path, &state), MDB_FAIL);
  // All four values are replaced, so the 9 from the step before cannot be what makes this request
  // fail.
  ix = {0, 2, 0, 0};
  EXPECT_EQ(MDB_route_lines_first(map.get(), &line, 0x7FFF, &path, &state), MDB_FAIL);
  MDB_poly_clear(&line.poly);
}

}  // namespace
