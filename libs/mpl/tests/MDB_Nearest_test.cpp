// Nearest-point geometry and the spatial queries: areas at a position,
// nearest lines and junctions.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "geo/GEO_Box.h"
#include "mapkit/MapKitNetwork.h"
#include "mapsdb/MemoryMapsDatabase.h"
#include "mpl/MPL_Map.h"
#include "mpl/tests/MapFixture.h"

namespace {

// Checks the nearest-point geometry on bare coordinates, then the queries built on it over one
// small synthetic map. The geometry tests need no map and pass the cosine of the latitude
// themselves, here kOne. QueryMap supplies the same areas and lines to two fixtures: Queries calls
// the C functions on an open map, and MapNearest goes through mpl::Map_t. Both fixtures open the
// map and choose a level or resolution and a search area before they query, since objects outside
// that area are not found.
constexpr std::int32_t kOne = 0x7FFFFFFF;  // cosine at the equator

scposn_type P(std::int32_t lat, std::int32_t lon) { return {lat, lon}; }

// The nearest point is the foot of the perpendicular, clamped to the ends of the segment. Behind
// A, the point (0x100, -0x100) gives A itself and a distance of 256 * sqrt(2) = 362, which is
// 0x16A.
TEST(NearestGeometry, NearestPointOfASegment) {
  const scposn_type a = P(0, 0), b = P(0, 0x10000);
  struct Case {
    scposn_type p, q;
    std::uint32_t distance;
  } cases[] = {
      {P(0, 0x8000), P(0, 0x8000), 0},          // on the segment
      {P(0x300, 0x4000), P(0, 0x4000), 0x300},  // beside it
      {P(0, 0x18000), b, 0x8000},               // beyond B
      {P(0x100, -0x100), a, 0x16A},             // behind A
  };
  for (const Case& c : cases) {
    scposn_type q{};
    const std::uint32_t d = MDB_nearest_on_segment(&a, &b, &c.p, &q, kOne);
    EXPECT_NEAR(q.lat, c.q.lat, 1);
    EXPECT_NEAR(q.lon, c.q.lon, 2);
    EXPECT_NEAR(d, c.distance, 2);
  }
  scposn_type q{};
  const scposn_type p = P(0x500, 0x500);
  // With both ends equal there is no direction to project on, so the result must be the end point
  // itself.
  MDB_nearest_on_segment(&a, &a, &p, &q, kOne);  // a zero-length segment
  EXPECT_EQ(q.lat, a.lat);
  EXPECT_EQ(q.lon, a.lon);
}

// North is clamped at the pole: 0x3FFF0000 + 0x100000 would pass 0x40000000, which is 90 degrees,
// so that edge stays. South moves up to the latitude less the radius.
TEST(NearestGeometry, RectanglesNarrowedToARadius) {
  MDB_rect_type r{0x40000000, 0x01000000, 0x30000000, -0x01000000};
  const scposn_type nearPole = P(0x3FFF0000, 0);
  MDB_rect_clip_to_radius(&r, &nearPole, MDB_cos(nearPole.lat / 2), 0x100000);
  EXPECT_EQ(r.north, 0x40000000);
  EXPECT_EQ(r.south, 0x3FFF0000 - 0x100000);
  EXPECT_LT(r.east, 0x01000000);
  // A radius that would reach round the globe leaves the rectangle alone.
  MDB_rect_type wide{0x10000, 0x10000, -0x10000, -0x10000};
  const MDB_rect_type before = wide;
  const scposn_type p = P(0, 0);
  // The cosine 0x01000000 is 1/128 of kOne's scale, so a radius of 0x1000000 spans 0x80000000 in
  // longitude, half the circle to each side. No narrower east and west edges exist then.
  MDB_rect_clip_to_radius(&wide, &p, 0x01000000, 0x1000000);
  EXPECT_EQ(std::memcmp(&wide, &before, sizeof wide), 0);
}

TEST(NearestGeometry, PolylinesKeepTheFirstOfEqualSegments) {
  // Two segments at the same distance from P: the first wins.
  const scposn_type points[] = {P(0, 0), P(0, 0x1000), P(0, 0x2000)};
  const scposn_type p = P(0x100, 0x1000);
  MDB_nearest_line_type r{};
  // P lies level with the vertex the two segments share, so both are 0x100 away. The end code 1
  // goes with a nearest point at the segment's second end; the later call, nearest to the first
  // point, gives 0.
  ASSERT_EQ(MDB_nearest_on_polyline(&p, kOne, nullptr, points, 3, 1, &r), 1);
  EXPECT_EQ(r.segment, 0);
  EXPECT_EQ(r.distance, 0x100u);
  EXPECT_EQ(r.direction, 4);  // east
  EXPECT_EQ(r.end_code, 1);
  const scposn_type start = P(-0x100, -0x100);
  ASSERT_EQ(MDB_nearest_on_polyline(&start, kOne, nullptr, points, 3, 0, &r), 1);
  EXPECT_EQ(r.end_code, 0);
  // The code 10 lies outside the 1 to 9 that MDB_direction_code gives in the test below, so a
  // caller can tell it from a real direction.
  EXPECT_EQ(r.direction, 10);
  const MDB_rect_type away{0x50000, 0x50000, 0x40000, 0x40000};
  EXPECT_EQ(MDB_nearest_on_polyline(&p, kOne, &away, points, 3, 0, &r), 0);
}

// East is negative and west positive here, so a plain west <= longitude <= east test would reject
// every point. Taken modulo 2^32, the square is 0x81000000 - 0x7F000000 = 0x02000000 wide and
// holds 0x80000100. A point on the east edge counts as inside.
TEST(NearestGeometry, PointInPolygonAcross180Degrees) {
  const std::int32_t w = 0x7F000000, e = static_cast<std::int32_t>(0x81000000u);
  const scposn_type square[] = {P(-0x100000, w), P(0x100000, w), P(0x100000, e), P(-0x100000, e)};
  const std::int32_t eastOf180 = static_cast<std::int32_t>(0x80000100u);
  const scposn_type inside = P(0, eastOf180), outside = P(0, static_cast<std::int32_t>(0x82000000u));
  EXPECT_EQ(MDB_point_in_polygon(square, 4, 0x100000, e, -0x100000, w, &inside), 1);
  EXPECT_EQ(MDB_point_in_polygon(square, 4, 0x100000, e, -0x100000, w, &outside), 0);
  const scposn_type onEast = P(0, e);
  EXPECT_EQ(MDB_point_in_polygon(square, 4, 0x100000, e, -0x100000, w, &onEast), 1);
  // A plain square too.
  const scposn_type plain[] = {P(0, 0), P(0x1000, 0), P(0x1000, 0x1000), P(0, 0x1000)};
  const scposn_type in = P(0x800, 0x800), out = P(0x800, 0x1800);
  EXPECT_EQ(MDB_point_in_polygon(plain, 4, 0x1000, 0x1000, 0, 0, &in), 1);
  EXPECT_EQ(MDB_point_in_polygon(plain, 4, 0x1000, 0x1000, 0, 0, &out), 0);
}

// Codes run clockwise in steps of 45 degrees from 2 for north to 9 for north-west, and 1 means
// that the points coincide. The offset (0x1000, 0x300) is about 11 degrees off north, within half
// a step, so it is still 2.
TEST(NearestGeometry, DirectionCodesOfTheEightDirections) {
  const scposn_type o = P(0, 0);
  struct Case {
    std::int32_t dlat, dlon;
    std::uint8_t code;
  } cases[] = {{0x1000, 0, 2},       {0x1000, 0x1000, 3},   {0, 0x1000, 4},  {-0x1000, 0x1000, 5},
               {-0x1000, 0, 6},      {-0x1000, -0x1000, 7}, {0, -0x1000, 8}, {0x1000, -0x1000, 9},
               {0x1000, 0x300, 2},   {0, 0, 1}};
  for (const Case& c : cases) {
    const scposn_type b = P(c.dlat, c.dlon);
    EXPECT_EQ(MDB_direction_code(&o, &b), c.code) << c.dlat << ' ' << c.dlon;
  }
}

TEST(NearestGeometry, SidesCrossingsAndIntersections) {
  const scposn_type a = P(0, 0), b = P(0x1000, 0);
  const scposn_type west = P(0x800, -0x10), east = P(0x800, 0x10);
  EXPECT_NE(MDB_point_side(&west, &a, &b), MDB_point_side(&east, &a, &b));
  // Far apart points: products beyond 64 bits stay exact.
  const scposn_type far1 = P(-0x40000000, static_cast<std::int32_t>(0x80000001u)), far2 = P(0x40000000, 0x7FFFFFFF);
  const scposn_type left = P(0, -0x10), right = P(0, 0x10);
  EXPECT_NE(MDB_point_side(&left, &far1, &far2), MDB_point_side(&right, &far1, &far2));

  const scposn_type s1[2] = {P(0, 0), P(0x1000, 0x1000)}, s2[2] = {P(0, 0x1000), P(0x1000, 0)};
  scposn_type x{};
  ASSERT_TRUE(MDB_segment_intersect(s1, s2, &x));
  EXPECT_EQ(x.lat, 0x800);
  EXPECT_EQ(x.lon, 0x800);
  const scposn_type t1[2] = {P(0, 0), P(0x1000, 0x1100)}, t2[2] = {P(0, 0x1100), P(0x1000, 0)};
  ASSERT_TRUE(MDB_segment_intersect(t1, t2, &x));
  // The crossing is rounded to a multiple of 256: the exact longitude 0x880 becomes 0x900, while
  // the latitude 0x800 stays.
  EXPECT_EQ(x.lat, (0x800 + 128) & ~0xFF);
  EXPECT_EQ(x.lon, (0x880 + 128) & ~0xFF);
  // A shared end point, its node flag ignored.
  const scposn_type u1[2] = {P(0, 0), P(0x1001, 0x500)}, u2[2] = {P(0x1000, 0x500), P(0x3000, 0x3000)};
  ASSERT_TRUE(MDB_segment_intersect(u1, u2, &x));
  EXPECT_EQ(x.lat, 0x1000);
  // Parallel segments have no crossing, so the call reports false.
  const scposn_type v1[2] = {P(0, 0), P(0x1000, 0)}, v2[2] = {P(0, 0x100), P(0x1000, 0x100)};
  EXPECT_FALSE(MDB_segment_intersect(v1, v2, &x));
  MDB_rect_type r{};
  const MDB_rect_type big{0x1000, 0x1000, -0x1000, -0x1000}, small{0x2000, 0x500, 0, -0x2000};
  // Each edge of the result is the inner one of the two: the smaller north and east, the larger
  // south and west.
  MDB_rect_intersect(&r, &big, &small);
  EXPECT_EQ(r.north, 0x1000);
  EXPECT_EQ(r.south, 0);
  EXPECT_EQ(r.east, 0x500);
}

// --- queries over a map ------------------------------------------------------------

// One subdivision of level 0 centred at (0x100000, 0x200000) with two areas
// and three lines: L1 near the position, L2 farther, L3 meeting L1 at a
// vertex near the position.
mapkit::Map QueryMap() {
  mapkit::Map m = mapkit::SmallMap();
  // The first subdivision belongs to the coarser level 1 and leads to the second, which is the one
  // given the objects. Queries therefore have to run on level 0.
  m.tre.levels = {{1, 22, 1}, {0, 24, 1}};
  m.tre.subdivisions = {mpltest::Sub(0x100000, 0x200000, 0x400, true, 2), mpltest::Sub(0x100000, 0x200000, 0x1000, true)};
  m.tre.lines.records = {{0x05, 0}, {0x06, 0}};
  m.tre.areas.records = {{0x3C, 0}, {0x50, 0}};
  // Points are given as (latitude, longitude), but the deltas are stored longitude first. The
  // first point is an offset from the subdivision's centre and each later one a step from its
  // predecessor, so (-40, 2), (0, 2) stores the step (0, 40).
  auto poly = [](std::uint8_t type, std::uint32_t label, bool road, std::vector<std::pair<int, int>> pts) {
    mapkit::ClassicPoly p;
    p.type = type;
    p.label = label;
    p.roadReference = road;
    p.dlon = static_cast<std::int16_t>(pts[0].second);
    p.dlat = static_cast<std::int16_t>(pts[0].first);
    for (std::size_t i = 1; i < pts.size(); ++i)
      p.deltas.push_back({pts[i].second - pts[i - 1].second, pts[i].first - pts[i - 1].first});
    return mapkit::ClassicPolyRecord(p);
  };
  // Units of 2^8 map units around the centre.
  mapkit::ObjectData d;
  // The first area reaches 16 units, 0x1000, to each side of the centre, where the queries stand.
  // The second starts 100 units away and so is near but never contains the position.
  d.areas = poly(0x3C, 1, false, {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}}) +
            poly(0x50, 2, false, {{100, 100}, {120, 100}, {120, 120}, {100, 120}});
  // The first line passes 2 units, 0x200, east of the centre and needs its middle vertex there,
  // because the third line starts at that same point. The second lies 60 units, 0x3C00, away.
  d.lines = poly(0x05, 11, true, {{-40, 2}, {0, 2}, {40, 2}}) + poly(0x06, 12, true, {{-40, 60}, {40, 60}}) +
            poly(0x05, 13, true, {{0, 2}, {0, 50}});
  m.rgn.data = mapkit::SubdivisionData(d);
  m.tre.subdivisions[1].kinds = mapkit::Kinds(d);
  // The end word is the size of the object data, so it has to be set after that data is written.
  m.tre.endWord = static_cast<std::uint32_t>(m.rgn.data.size());
  return m;
}

// Opens QueryMap on level 0 with a search box round the whole globe, so that a test narrows the
// box only when it means to. The queries fill the three shape records, and TearDown clears them
// after each test.
class Queries : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(m_map.Open(QueryMap()), MDB_OK);
    m_map->search.current_level = 0;
    const MDB_rect_type world{0x3FFFFFFF, 0x7FFFFFFF, -0x40000000, static_cast<std::int32_t>(0x80000000u)};
    MDB_set_search_box(m_map.get(), &world);
  }
  void TearDown() override {
    MDB_poly_clear(&m_area);
    MDB_poly_clear(&m_line.poly);
    MDB_poly_clear(&m_other.poly);
  }
  mpltest::OpenMap m_map;
  MDB_poly_type m_area{};
  MDB_uline_type m_line{}, m_other{};
  const scposn_type m_at = P(0x100000, 0x200000);
};

TEST_F(Queries, AreasContainingAndNearestToAPosition) {
  ASSERT_EQ(MDB_first_area_at(m_map.get(), &m_at, &m_area, 0x7FFF, nullptr), MDB_OK);
  EXPECT_EQ(m_area.type, 0x3C);
  // The search goes on from the first hit, and the second area does not contain the position, so
  // there is no further one.
  EXPECT_EQ(MDB_next_area_at(m_map.get(), &m_at, &m_area, 0x7FFF, nullptr), MDB_ABSENT);
  std::uint32_t ids[3];
  MDB_point_detail_type details[3];
  // Unlike the calls above, this one also fills slots with areas that are merely near. Slots left
  // over are filled with ones, in the ids as in the details.
  ASSERT_EQ(MDB_areas_at(m_map.get(), &m_at, &m_area, 0x8000, ids, details, 3), MDB_OK);
  EXPECT_EQ(ids[0] & 0xFFF, 1u);  // the containing one first
  EXPECT_EQ(ids[1] & 0xFFF, 2u);
  EXPECT_EQ(ids[2], 0xFFFFFFFFu);
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&details[2])[0], 0xFF);
  ASSERT_EQ(MDB_area_at(m_map.get(), &m_at, &m_area, 0, nullptr), MDB_OK);
  EXPECT_EQ(m_area.type, 0x3C);
  const scposn_type nowhere = P(0x130000, 0x230000);
  EXPECT_EQ(MDB_area_at(m_map.get(), &nowhere, &m_area, 0, nullptr), MDB_ABSENT);
  // Outside the search rectangle nothing is looked at.
  const MDB_rect_type small{0x1000, 0x1000, 0, 0};
  MDB_set_search_box(m_map.get(), &small);
  EXPECT_EQ(MDB_first_area_at(m_map.get(), &m_at, &m_area, 0, nullptr), MDB_ABSENT);
  // The query leaves the caller's search rectangle as it was set.
  EXPECT_EQ(m_map->search.rect.north, 0x1000);
}

TEST_F(Queries, NearestLinesShrinkTheSearchRectangle) {
  struct Seen {
    MDB_work_area_tag_type* ctx;
    std::vector<std::int32_t> norths;
  } seen{m_map.get(), {}};
  // The callback sees the search rectangle as it stands for each line read. Being a plain function
  // pointer it can capture nothing, so its state travels through progress_data.
  m_map->search.progress = [](std::uint32_t, std::uint32_t, void* data) {
    auto* s = static_cast<Seen*>(data);
    s->norths.push_back(s->ctx->search.rect.north);
    return true;
  };
  m_map->search.progress_data = &seen;
  MDB_nearest_line_type r[3];
  // The third line starts at the vertex where the first is nearest, so both are 0x200 away and
  // keep the order in which they were found.
  ASSERT_EQ(MDB_nearest_lines(m_map.get(), &m_at, &m_line, 0x7FFF, r, 3, nullptr), MDB_OK);
  EXPECT_EQ(r[1].road_ref, 13);  // as near as the first, found later
  EXPECT_EQ(r[2].road_ref, 12);
  EXPECT_EQ(seen.norths.size(), 3u);  // every line is looked at
  seen.norths.clear();
  // With a single slot, the first line at 0x200 already fills the array, and the line at 0x3C00
  // falls outside the narrowed rectangle.
  ASSERT_EQ(MDB_nearest_lines(m_map.get(), &m_at, &m_line, 0x7FFF, r, 1, nullptr), MDB_OK);
  EXPECT_EQ(r[0].road_ref, 11);
  EXPECT_NEAR(r[0].distance, 0x200u, 1);
  EXPECT_EQ(m_line.road_reference, 11);
  // After the first hit the rectangle is narrowed to its distance: the far
  // line is not read.
  EXPECT_LT(seen.norths.size(), 3u);
  EXPECT_EQ(m_map->search.rect.north, 0x3FFFFFFF);  // and restored
  m_map->search.progress = [](std::uint32_t, std::uint32_t, void*) { return false; };
  EXPECT_EQ(MDB_nearest_lines(m_map.get(), &m_at, &m_line, 0x7FFF, r, 1, nullptr), MDB_STOPPED);
  m_map->search.progress = nullptr;
  // Only the lines of one road.
  const MDB_road_restriction_type road{1, 12, nullptr, nullptr, nullptr};
  ASSERT_EQ(MDB_nearest_lines(m_map.get(), &m_at, &m_line, 0x7FFF, r, 2, &road), MDB_OK);
  EXPECT_EQ(r[0].road_ref, 12);
  // Only one line has road reference 12, so the second slot stays empty, marked by the largest
  // distance.
  EXPECT_EQ(r[1].distance, 0xFFFFFFFFu);
}

TEST_F(Queries, LinesSharingAVertexNearThePositionAreJunctions) {
  MDB_junction_type j[4];
  // A junction takes one entry for each line that meets there: the first line with its middle
  // vertex and the third with its vertex 0, both at 0x200000 + 2 * 0x100 in longitude.
  ASSERT_EQ(MDB_nearest_junctions(m_map.get(), &m_at, &m_line, &m_other, 0x7FFF, j, 4, 0), MDB_OK);
  EXPECT_EQ(j[0].point.lat, 0x100000);
  EXPECT_EQ(j[0].point.lon, 0x200200);
  EXPECT_EQ(j[0].road_ref, 11);
  EXPECT_EQ(j[1].road_ref, 13);
  EXPECT_EQ(j[1].vertex, 0);
  EXPECT_EQ(j[2].id, 0xFFFFFFFFu);
  // The junction above fills two entries; an array of one yields MDB_ABSENT.
  EXPECT_EQ(MDB_find_junctions(m_map.get(), &m_at, &m_line, &m_other, 0x7FFF, j, 1, 0), MDB_ABSENT);
}

}  // namespace

namespace {

// The same queries through the access layer's map, over its search area.
class MapNearest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_db = new mapsdb::MemoryMapsDatabase_t;
    m_db->PutMap(QueryMap());
    m_map.Open(1, mpl::MapsDatabase_t(m_db), L"12345678");
    m_map.SetResolution(24);
    // The radius 0x4000 takes in the second line at 0x3C00 but not the second area, which starts
    // at 0x6400.
    m_map.SetSearchArea(geo::Box_t(geo::Circle_t{m_at, 0x4000}));
  }
  glo::SmartPtr_t<mapsdb::MemoryMapsDatabase_t> m_db;
  mpl::Map_t m_map;
  const geo::Position_t m_at{0x100000, 0x200000};
};

TEST_F(MapNearest, LinesJunctionsAndTheAreaUnderThePosition) {
  // The size of the vector sets how many lines are asked for.
  std::vector<MDB_nearest_line_type> lines(3);
  ASSERT_TRUE(m_map.FindNearestLines(m_at, lines));
  EXPECT_EQ(lines[0].road_ref, 11);
  EXPECT_NEAR(lines[0].distance, 0x200u, 1);
  EXPECT_EQ(lines[2].road_ref, 12);
  const mpl::Line_t nearest = m_map.GetLine(lines[0].id);
  EXPECT_EQ(nearest.type, 0x05);
  EXPECT_EQ(nearest.polygon.size(), 3u);
  // A road's label through its road reference, on a map without a road
  // network: the line has no label of its own, so the options of the
  // nearest search name it by its type.
  EXPECT_EQ(m_map.GetLineLabel(nearest, 0x886C), L"Road");

  mpl::Map_t::Junction_t junction;
  ASSERT_TRUE(m_map.FindNearestIntersection(m_at, junction, 0));
  EXPECT_EQ(junction.position, geo::Position_t(0x100000, 0x200200));
  // The list holds just the lines that meet, without the empty entries that pad the array of the C
  // call.
  ASSERT_EQ(junction.lines.size(), 2u);
  EXPECT_EQ(junction.lines[0].road_ref, 11);
  EXPECT_EQ(junction.lines[1].road_ref, 13);

  mpl::Area_t area;
  ASSERT_TRUE(m_map.FindNearestArea(m_at, area));
  EXPECT_EQ(area.type, 0x3C);
  EXPECT_EQ(m_map.GetArea(area.id).type, 0x3C);
  EXPECT_FALSE(m_map.FindNearestArea(geo::Position_t(0x130000, 0x230000), area));

  // Nothing near outside the search area; a closed map finds nothing.
  m_map.SetSearchArea(geo::Box_t(geo::Circle_t{geo::Position_t(0x300000, 0x200000), 0x100}));
  EXPECT_FALSE(m_map.FindNearestLines(m_at, lines));
  // A search that finds nothing still overwrites the entries, so ids from the earlier search
  // cannot be mistaken for results.
  EXPECT_EQ(lines[0].id, 0xFFFFFFFFu);
  mpl::Map_t closed;
  EXPECT_FALSE(closed.FindNearestLines(m_at, lines));
  EXPECT_FALSE(closed.FindNearestIntersection(m_at, junction, 0));
  std::vector<MDB_nearest_point_type> points(2);
  EXPECT_FALSE(closed.FindNearestPoints(m_at, points, L""));
}

}  // namespace
