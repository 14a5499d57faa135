// Intersections of two streets: the pieces (shield names, scores, the kept
// results, 24-bit boxes, place filters, shared names, segment crossings)
// and the search over the town's streets.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mpl/tests/StreetsFixture.h"

namespace {

// A leading code from 1 to 7 is taken off and its letter goes after the last character, so code 1
// before 95 gives 95I; code 7 adds a blank instead of a letter. The bytes 1D and 1F inside a name
// turn into blanks, and a name without a code, even an empty one, stays as it is.
TEST(StreetNames, AShieldCodeBecomesALetterAtTheEnd) {
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(mapkit::SmallMap()), MDB_OK);
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\x01" "95", "95I"}, {"\x02" "101", "101U"}, {"\x03" "7", "7S"}, {"\x04" "1", "1M"},
      {"\x05" "2", "2P"},   {"\x06" "3", "3O"},     {"\x07" "4", "4 "}, {"MAIN\x1D" "ST", "MAIN ST"},
      {"\x02" "A\x1F" "B", "A BU"}, {"", ""},       {"OAK", "OAK"},
  };
  for (const Case& c : cases) {
    // The zeroed buffer supplies the terminator, because memcpy takes only the characters of the
    // string.
    char text[32] = {};
    std::memcpy(text, c.in.data(), c.in.size());
    MDB_name_normalise_shield(map.get(), text, sizeof text);
    EXPECT_EQ(std::string(text), c.out) << c.in;
  }
  // A full buffer keeps its terminator.
  char full[4] = {'\x02', '1', '2', '3'};
  // The input has no terminator, so the size argument is the only bound. Taking off the code
  // leaves 123; the letter and the terminator need a byte each, so the 3 is dropped and 12U
  // exactly fills the four bytes.
  MDB_name_normalise_shield(map.get(), full, sizeof full);
  EXPECT_EQ(std::string(full), "12U");
}

// Builds a result whose labels and places are fixed, so that the tests vary only the pair of roads
// or the filter. The score stays 0 here; MDB_isect_insert gets its score as a separate argument.
MDB_isect_type Meeting(std::int32_t a, std::int32_t b) {
  MDB_isect_type x;
  std::memset(&x, 0, sizeof x);
  x.road_refs[0] = a;
  x.road_refs[1] = b;
  x.labels[0] = 10;
  x.labels[1] = 20;
  x.city = 3;
  x.region = 4;
  x.country = 5;
  x.postal = 6;
  return x;
}

// The score adds up what does not fit, so 0 is the best: up to 3 for the labels, 4 when no place
// filter fits, and 8 when a postal code is asked for and differs. Match 2 with postal code 7
// against 6 gives 2 + 8 = 10. A wanted postal code of -1 asks for none.
TEST(IntersectionScore, LabelsPlacesAndPostalCode) {
  const MDB_addr_filter_type city{3, 1}, region{4, 2}, country{5, 3}, elsewhere{9, 1};
  struct Case {
    const MDB_addr_filter_type* place;
    std::uint8_t match;
    std::int32_t postal;
    std::uint8_t score;
  } cases[] = {
      {nullptr, 0, -1, 7}, {&city, 3, -1, 0},  {&region, 3, 6, 0}, {&country, 1, 6, 1},
      {&city, 2, 7, 10},   {&elsewhere, 3, -1, 4},
  };
  const MDB_isect_type x = Meeting(1, 2);
  for (const Case& c : cases) {
    // The filter count follows the pointer, so a null place goes in as an empty list. That row
    // scores 3 + 4 = 7, the same as passing no filter at all.
    MDB_isect_filter_type f{c.place, c.place ? 1u : 0u, {10, 20}, c.match, c.postal};
    EXPECT_EQ(MDB_isect_score(&f, &x), c.score) << int(c.match) << ' ' << c.postal;
  }
  // Other labels than the wanted ones.
  MDB_isect_filter_type f{&city, 1, {11, 21}, 3, -1};
  // Match 3 asks for both labels but 11 and 21 differ from 10 and 20, which costs 3; the city
  // still fits and adds nothing.
  EXPECT_EQ(MDB_isect_score(&f, &x), 3);
  EXPECT_EQ(MDB_isect_score(nullptr, &x), 7);
}

TEST(IntersectionResults, SortedAndOnePerPairOfRoads) {
  MDB_isect_type r[3];
  // Filling with 0xFF marks the slots as empty: the score reads 0xFF, worse than the scores
  // inserted below, and the road references read -1.
  std::memset(r, 0xFF, sizeof r);
  auto insert = [&](std::int32_t a, std::int32_t b, std::uint8_t score) {
    const MDB_isect_type x = Meeting(a, b);
    MDB_isect_insert(3, score, r, &x);
  };
  insert(1, 2, 5);
  insert(3, 4, 2);
  EXPECT_EQ(r[0].road_refs[0], 3);
  EXPECT_EQ(r[1].road_refs[0], 1);
  EXPECT_EQ(r[2].score, 0xFF);
  // The same pair again: a worse or equal score changes nothing, a better
  // one takes the old entry's place.
  insert(1, 2, 5);
  insert(1, 2, 6);
  EXPECT_EQ(r[2].score, 0xFF);
  // The list holds (3,4) with 2 and (1,2) with 5. The better score must remove the old (1,2) as
  // well as insert the new one, or the pair would stand in the list twice; the third slot staying
  // empty shows this.
  insert(1, 2, 1);
  EXPECT_EQ(r[0].road_refs[0], 1);
  EXPECT_EQ(r[0].score, 1);
  EXPECT_EQ(r[1].road_refs[0], 3);
  EXPECT_EQ(r[2].score, 0xFF);
  // This fills the list with scores 1, 2, 2. The next insert, with score 0, pushes out the last
  // entry, which is the later of the two with score 2.
  insert(5, 6, 2);
  insert(7, 8, 0);
  EXPECT_EQ(r[0].road_refs[0], 7);
  EXPECT_EQ(r[2].road_refs[0], 3);  // of two equal scores the earlier stays
  insert(9, 9, 9);                  // no better than the worst
  EXPECT_EQ(r[2].road_refs[0], 3);
}

// The first two values of a box round up and the last two round down, so the stored box still
// covers the original. They are kept divided by 256 as three bytes, low byte first: 0x100001
// becomes 0x1001 and 0x0FFFFF becomes 0x0FFF. 0x7FFFFFFF stays at 0x7FFFFF, because rounding up to
// 0x800000 would read back as the most negative value.
TEST(IntersectionBoxes, RoundedOutwardToTheGrid) {
  struct Case {
    MDB_rect_type box;
    std::uint8_t bytes[12];
  } cases[] = {
      {{0x100001, 0x200000, 0x0FFFFF, -1},
       {0x01, 0x10, 0x00, 0x00, 0x20, 0x00, 0xFF, 0x0F, 0x00, 0xFF, 0xFF, 0xFF}},
      {{0x3FFFFFFF, 0x7FFFFFFF, -0x40000000, static_cast<std::int32_t>(0x80000000u)},
       {0x00, 0x00, 0x40, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x80}},
  };
  for (const Case& c : cases) {
    std::uint8_t out[12];
    MDB_box_to_24bit(out, &c.box);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 12), std::vector<std::uint8_t>(c.bytes, c.bytes + 12));
  }
}

TEST(SegmentCrossing, ExactProductsAndTheGrid) {
  struct Case {
    scposn_type a[2], b[2];
    bool crosses;
    scposn_type at;
  } cases[] = {
      // A plain cross, rounded to the 24-bit grid: (v + 128) AND NOT 0xFF.
      {{{0, 0}, {0x1000, 0x1000}}, {{0x1000, 0}, {0, 0x1000}}, true, {0x800, 0x800}},
      {{{0, 0}, {0x1000, 0x1001}}, {{0x1000, 0}, {0, 0x1001}}, true, {0x800, 0x800}},
      {{{0x7F, 0x17F}, {0x7F, 0x37F}}, {{0, 0x280}, {0x100, 0x280}}, true, {0, 0x300}},
      // Sharing an end point (bit 0 of the latitude ignored): met at once.
      {{{0x101, 0x200}, {0x900, 0x900}}, {{0x100, 0x200}, {0, 0}}, true, {0x100, 0x200}},
      // Parallel, apart, and touching only beyond an end.
      {{{0, 0}, {0, 0x1000}}, {{0x10, 0}, {0x10, 0x1000}}, false, {}},
      {{{0, 0}, {0x1000, 0x1000}}, {{0x2000, 0}, {0x1001, 0x0FFF}}, false, {}},
      // Coordinates far apart: products need more than 64 bits.
      {{{-0x40000000, -0x3FFFFF00}, {0x40000000, 0x3FFFFF00}},
       {{0x40000000, -0x3FFFFF00}, {-0x40000000, 0x3FFFFF00}},
       true,
       {0, 0}},
  };
  // In the third case the lines meet at latitude 0x7F and longitude 0x280. Adding 0x80 gives 0xFF
  // and 0x300, and clearing the low byte leaves 0 and 0x300, so one coordinate rounds down and the
  // other up.
  for (const Case& c : cases) {
    // The point is compared only when the segments cross; what it holds after a miss is left open.
    scposn_type p{7, 7};
    EXPECT_EQ(MDB_segment_intersect(c.a, c.b, &p), c.crosses) << c.a[0].lat << ',' << c.a[0].lon;
    if (c.crosses) {
      EXPECT_EQ(p.lat, c.at.lat);
      EXPECT_EQ(p.lon, c.at.lon);
    }
  }
}

// --- the search over the town ---------------------------------------------------------

class Intersections : public ::testing::Test {
 protected:
  // Placing the streets fills m_placed, which Label and Road read, so a test calls this before any
  // of them. Calling it again replaces both the map and the placed references.
  void Open(const std::vector<mapkit::Street>& streets = mpltest::TownStreets()) {
    ASSERT_EQ(m_map.Open(mpltest::TownMap(&m_placed, streets)), MDB_OK);
  }
  // Both lines are reused by successive searches in a test, so their polylines are cleared once,
  // at the end.
  void TearDown() override {
    MDB_poly_clear(&m_line.poly);
    MDB_poly_clear(&m_other.poly);
  }
  std::int32_t Label(const char* text) { return static_cast<std::int32_t>(m_placed.labels.at(text)); }
  std::int32_t Road(int n) { return static_cast<std::int32_t>(m_placed.roads[n].reference); }
  // The order of a and b decides which road, label and point comes first in a result. A name
  // missing from the placed labels makes at() throw, so even a name that no street bears must be a
  // label of the map.
  int Find(const char* a, const char* b, const MDB_isect_filter_type* filter = nullptr, std::uint8_t skip = 0,
           std::uint8_t twoStage = 0) {
    const std::int32_t names[2] = {Label(a), Label(b)};
    return MDB_find_road_intersections(m_map.get(), names, &m_line, &m_other, 0x7FFF, m_results, 4, filter, skip,
                                       twoStage);
  }
  // Relies on the search to reset the slots it does not fill to 0xFF and to keep its hits at the
  // front, so the first empty slot ends the count.
  std::uint32_t Count() const {
    std::uint32_t n = 0;
    while (n < 4 && m_results[n].score != 0xFF) ++n;
    return n;
  }
  mpltest::OpenMap m_map;
  mapkit::PlacedStreets m_placed;
  MDB_uline_type m_line{}, m_other{};
  MDB_isect_type m_results[4];
};

TEST_F(Intersections, SharedPointsOfTwoStreetsButNotTheRamp) {
  Open();
  // Both ways of searching must give the same hits in the same order.
  for (std::uint8_t twoStage : {0, 1}) {
    ASSERT_EQ(Find("MAIN ST", "ELM ST", nullptr, 0, twoStage), MDB_OK);
    ASSERT_EQ(Count(), 2u);
    const int mainRoads[] = {0, 1};
    for (int i = 0; i < 2; ++i) {
      const MDB_isect_type& x = m_results[i];
      EXPECT_EQ(x.road_refs[0], Road(mainRoads[i]));
      EXPECT_EQ(x.road_refs[1], Road(2));
      EXPECT_EQ(x.labels[0], Label("MAIN ST"));
      EXPECT_EQ(x.labels[1], Label("ELM ST"));
      EXPECT_EQ(x.lat, 0x100000);
      EXPECT_EQ(x.lon, 0x200000);
      // The two parts of MAIN ST join where ELM ST passes: road 0 arrives there with its point 1,
      // road 1 starts there with its point 0. Both therefore make a hit at one position, told
      // apart by their road and places.
      EXPECT_EQ(x.points[0], i == 0 ? 1 : 0);
      EXPECT_EQ(x.points[1], 1);
      EXPECT_EQ(x.polylines[0], 0);
      EXPECT_EQ(x.city, mainRoads[i] + 1);
      EXPECT_EQ(x.postal, mainRoads[i] + 1);
      EXPECT_EQ(x.region, mainRoads[i] + 1);
      EXPECT_EQ(x.country, mainRoads[i] + 1);
      EXPECT_EQ(x.directions[0], 10);  // undirected lines
      EXPECT_EQ(x.score, 7);
    }
  }
  // The names the other way round: the results keep the caller's order.
  ASSERT_EQ(Find("ELM ST", "MAIN ST"), MDB_OK);
  ASSERT_EQ(Count(), 2u);
  EXPECT_EQ(m_results[0].road_refs[0], Road(2));
  EXPECT_EQ(m_results[0].road_refs[1], Road(0));
  EXPECT_EQ(m_results[0].labels[0], Label("ELM ST"));
}

TEST_F(Intersections, FiltersRankTheirPlaceFirst) {
  Open();
  const MDB_addr_filter_type shelbyville{2, 1};
  MDB_isect_filter_type f{&shelbyville, 1, {Label("MAIN ST"), Label("ELM ST")}, 3, -1};
  ASSERT_EQ(Find("MAIN ST", "ELM ST", &f), MDB_OK);
  ASSERT_EQ(Count(), 1u);  // roads without the city are left out
  EXPECT_EQ(m_results[0].road_refs[0], Road(1));
  EXPECT_EQ(m_results[0].score, 0);
  // A postal code only.
  MDB_isect_filter_type postal{nullptr, 0, {0, 0}, 0, 2};
  ASSERT_EQ(Find("MAIN ST", "ELM ST", &postal), MDB_OK);
  ASSERT_EQ(Count(), 1u);
  EXPECT_EQ(m_results[0].road_refs[0], Road(1));
  EXPECT_EQ(m_results[0].score, 7);
}

TEST_F(Intersections, CrossingSegmentsUnlessSkipped) {
  Open();
  ASSERT_EQ(Find("MAIN ST", "OAK AVE"), MDB_OK);
  ASSERT_EQ(Count(), 1u);
  EXPECT_EQ(m_results[0].road_refs[0], Road(1));
  EXPECT_EQ(m_results[0].road_refs[1], Road(3));
  EXPECT_EQ(m_results[0].lat, 0x100000);
  // Road 1 starts at longitude 0x200000, so this position is not one of its shared points but lies
  // inside a segment. The point number 0 then names the start of that segment. With skip set only
  // shared points count, and the hit disappears.
  EXPECT_EQ(m_results[0].lon, 0x208000);
  EXPECT_EQ(m_results[0].points[0], 0);
  EXPECT_EQ(m_results[0].points[1], 0);
  ASSERT_EQ(Find("MAIN ST", "OAK AVE", nullptr, 1), MDB_OK);
  EXPECT_EQ(Count(), 0u);
}

// Road 4 bears both names, so it turns up on both sides of the search. Paired with itself it would
// meet at its own points, which must not count as a crossing.
TEST_F(Intersections, ARoadWithBothNamesIsNoIntersection) {
  Open();
  ASSERT_EQ(Find("MAIN ST", "PINE ST"), MDB_OK);
  EXPECT_EQ(Count(), 0u);
}

TEST_F(Intersections, WithoutIndexOrWithUnknownNames) {
  Open();
  // A name without roads in the index is a normal search with no hits, while a map without an
  // index is reported as MDB_ABSENT.
  ASSERT_EQ(Find("MAIN ST", "SPRINGFIELD"), MDB_OK);
  EXPECT_EQ(Count(), 0u);
  // Building the map again also refreshes m_placed, so the labels looked up afterwards belong to
  // the map being opened.
  mapkit::Map m = mpltest::TownMap(&m_placed);
  m.net->index.clear();
  ASSERT_EQ(m_map.Open(m), MDB_OK);
  EXPECT_EQ(Find("MAIN ST", "ELM ST"), MDB_ABSENT);
  // The results are emptied even when the search cannot start, so hits of an earlier call do not
  // linger.
  EXPECT_EQ(m_results[0].score, 0xFF);
  EXPECT_EQ(m_results[3].road_refs[0], -1);
}

bool StopAtOnce(std::uint32_t, std::uint32_t, void*) { return false; }

TEST_F(Intersections, Cancelled) {
  Open();
  // A progress callback that returns false ends the search, and the caller sees MDB_STOPPED
  // instead of MDB_OK.
  m_map->search.progress = StopAtOnce;
  EXPECT_EQ(Find("MAIN ST", "ELM ST"), MDB_STOPPED);
  m_map->search.progress = nullptr;
}

TEST_F(Intersections, ARoadOutsideTheSearchBoxIsNotReadAgain) {
  // A third ELM ST whose city list is cut short: testing it against a
  // filter fails, so the search only succeeds when it is never tested.
  auto streets = [](std::int32_t lat) {
    std::vector<mapkit::Street> s = mpltest::TownStreets();
    mapkit::Street broken{{"ELM ST"}, mpltest::StreetRoad({{lat, 0x20C000}, {lat + 0x8000, 0x20C000}})};
    mapkit::ClassicAddress a;
    a.city.form = 0;
    a.city.runs = {{0, 1, {}}};  // a head without its value
    broken.road.address = a;
    s.push_back(broken);
    return s;
  };
  const MDB_addr_filter_type shelbyville{2, 1};
  MDB_isect_filter_type f{&shelbyville, 1, {0, 0}, 0, -1};
  // The broken road runs from latitude 0x020000 to 0x028000, far from MAIN ST at 0x100000, so the
  // box test must drop it before its city list is read.
  Open(streets(0x020000));
  ASSERT_EQ(Find("MAIN ST", "ELM ST", &f), MDB_OK);
  EXPECT_EQ(Count(), 1u);
  // Where it meets the box of a MAIN ST road that passes it is tested.
  Open(streets(0x0FC000));
  // From 0x0FC000 to 0x104000 the road spans latitude 0x100000. Its city list is now read, and the
  // error must reach the caller rather than count as no match.
  EXPECT_EQ(Find("MAIN ST", "ELM ST", &f), MDB_FAIL);
}

TEST(RoadPlaces, FilterMatchesOnCitiesRegionsAndCountries) {
  mapkit::PlacedStreets placed;
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(mpltest::TownMap(&placed)), MDB_OK);
  // City numbers 0 and -1 mean no city and match nothing, even a filter with the same number.
  // Kinds 1, 2 and 3 compare the city, its region and its country; another kind matches nothing.
  struct Case {
    std::int32_t city;
    MDB_addr_filter_type filter;
    std::uint8_t match;
  } cases[] = {{1, {1, 1}, 1}, {2, {1, 1}, 0}, {2, {2, 2}, 1}, {2, {2, 3}, 1}, {1, {2, 3}, 0},
               {0, {0, 1}, 0}, {-1, {-1, 1}, 0}, {1, {1, 4}, 0}};
  for (const Case& c : cases) {
    // Starting from 9, which is neither answer, shows that the function writes its result for a
    // mismatch too.
    std::uint8_t m = 9;
    ASSERT_EQ(MDB_road_filter_match(map.get(), c.city, &c.filter, &m), MDB_OK);
    EXPECT_EQ(m, c.match) << c.city << ' ' << c.filter.id << '/' << int(c.filter.kind);
  }
  // The runs of a road: city, postal code, both.
  MDB_ulnk_hdr_type road{};
  road.road_ref = static_cast<std::int32_t>(placed.roads[1].reference);
  ASSERT_EQ(MDB_net_read_road(map.get(), &road, 0, nullptr, 0), MDB_OK);
  const MDB_addr_filter_type quebec{2, 2}, oregon{1, 2};
  struct Runs {
    const MDB_addr_filter_type* filter;
    std::int32_t postal;
    std::uint8_t match;
  } runs[] = {{&quebec, -1, 1}, {&oregon, -1, 0}, {nullptr, 2, 1}, {nullptr, 1, 0},
              {&quebec, 2, 1},  {&quebec, 1, 0},  {nullptr, -1, 1}};
  // The place and the postal code must both fit: region 2 with postal code 1 fails although the
  // region is right. A part not asked for, a null filter or -1, counts as fitting, so asking for
  // nothing matches.
  for (const Runs& r : runs) {
    std::uint8_t m = 9;
    ASSERT_EQ(MDB_addr_runs_match(map.get(), &road, r.filter, r.postal, &m), MDB_OK);
    EXPECT_EQ(m, r.match) << (r.filter ? r.filter->id : 0) << ' ' << r.postal;
  }
  // Roads that share names.
  MDB_ulnk_hdr_type both{}, main{};
  both.road_ref = static_cast<std::int32_t>(placed.roads[4].reference);
  main.road_ref = static_cast<std::int32_t>(placed.roads[0].reference);
  ASSERT_EQ(MDB_net_read_road(map.get(), &both, 0, nullptr, 0), MDB_OK);
  ASSERT_EQ(MDB_net_read_road(map.get(), &main, 0, nullptr, 0), MDB_OK);
  // For the same two roads the answer turns on the last argument, false with 1 and true with 0, so
  // having one name in common is not enough by itself.
  EXPECT_TRUE(MDB_roads_share_label(&both, &both, 0, 1));
  EXPECT_FALSE(MDB_roads_share_label(&main, &both, 0, 1));
  EXPECT_TRUE(MDB_roads_share_label(&main, &both, 0, 0));
}

}  // namespace
