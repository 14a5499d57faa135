// House numbers on a street: the forms a typed number can mean, the scoring
// of ranges against it, the kept results, the road index entry of a road,
// and the search over a street's roads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mpl/tests/LabelsFixture.h"
#include "mpl/tests/StreetsFixture.h"

namespace {

using Forms = std::vector<std::pair<int, std::uint32_t>>;  // (form byte, value)

Forms Parse(const char* text, std::uint32_t capacity = 4) {
  MDB_hn_form_type f[8];
  const std::uint32_t n = MDB_hn_parse(text, f, capacity);
  Forms out;
  for (std::uint32_t i = 0; i < n; ++i) out.push_back({f[i].form, f[i].value});
  return out;
}

constexpr int Form(int kind, int variant = 0) { return kind | variant << 5; }

TEST(HouseNumberForms, EveryShapeOfTypedNumber) {
  struct Case {
    const char* text;
    Forms forms;
  } cases[] = {
      {"123", {{0, 123}}},
      {"0123", {{0, 123}, {Form(14), 123}}},
      {"A123", {{Form(1, 0), 123}}},
      {"K7", {{Form(2, 2), 7}}},
      {"N123", {{Form(2, 5), 123}, {Form(5, 0), 123}}},
      {"W9", {{Form(3, 6), 9}, {Form(5, 3), 9}}},
      {"123W", {{Form(6, 1), 123}}},
      {"123E", {{Form(6, 0), 123}}},
      {"123B", {{0, 123}}},  // a trailing letter other than E or W
      {"12A5", {{Form(15), 312005}}},
      {"12N34", {{Form(15), (12 * 26 + 13) * 1000 + 34}, {Form(7, 0), 12034}}},
      // Grid addresses: the letter forms of the prefix, then the grid forms.
      {"N123W4567", {{Form(2, 5), 123}, {Form(5, 0), 123}, {Form(9, 0), 1234567}, {Form(10, 0), 12304567}}},
      {"N123W04567", {{Form(2, 5), 123}, {Form(5, 0), 123}, {Form(9, 0), 1234567}, {Form(10, 0), 12304567}}},
      {"S12E345", {{Form(3, 2), 12}, {Form(5, 1), 12}, {Form(8, 3), 12345}, {Form(9, 3), 120345}}},
      {"12-34", {{Form(11), 1234}, {Form(12), 12034}, {Form(13), 120034}}},
      {"12-0034", {{Form(11), 1234}, {Form(12), 12034}, {Form(13), 120034}}},
      {"12-345", {{Form(12), 12345}, {Form(13), 120345}}},
      {"AB12", {{Form(16, 0), 1012}, {Form(16, 1), 1012}}},
      {"AB-12", {{Form(16, 1), 1012}, {Form(16, 0), 1012}}},
      {"ABC12", {{Form(16, 2), 28012}, {Form(16, 3), 28012}}},
      {"ABC-12", {{Form(16, 3), 28012}, {Form(16, 2), 28012}}},
      {"ABCDE12", {{0, 12}}},  // too many prefix letters: the plain number
      {"", {{0, 0}}},
      {" 1 2 ", {{0, 12}}},  // other characters are ignored
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.forms) << c.text;
}

TEST(HouseNumberForms, RoomForOneFormAndNumbersBeyondThirtyTwoBits) {
  EXPECT_EQ(Parse("0123", 1), (Forms{{0, 123}}));
  EXPECT_EQ(Parse("AB12", 1), (Forms{{Form(16, 0), 1012}}));
  // Digits that do not fit 32 bits make no form; the fallback form holds
  // the largest number rather than the digits wrapped round.
  EXPECT_EQ(Parse("4294967294"), (Forms{{0, 4294967294u}}));
  EXPECT_EQ(Parse("4294967296"), (Forms{{0, 0xFFFFFFFFu}}));
  EXPECT_EQ(Parse("99999999999999999999"), (Forms{{0, 0xFFFFFFFFu}}));
  // A grid form whose value would pass 32 bits is left out, the smaller
  // ones stay.
  EXPECT_EQ(Parse("N99999W1234"), (Forms{{Form(2, 5), 99999}, {Form(5, 0), 99999}, {Form(9, 0), 999991234}}));
}

// A candidate side with the given range.
MDB_addr_match_type Side(std::int32_t start, std::int32_t end, std::uint8_t style, std::uint8_t form = 0) {
  MDB_addr_match_type c{};
  c.start = start;
  c.end = end;
  c.style = style;
  c.form = form;
  c.city = 5;
  c.region = 6;
  c.country = 7;
  c.postal = 8;
  for (std::int32_t& e : c.extras) e = -1;
  return c;
}

TEST(HouseNumberScore, DistanceParityAndForm) {
  const MDB_hn_form_type plain{0, 123};
  MDB_addr_query_type q{};
  q.postal = -1;
  MDB_addr_score_context_type sc{&q, &plain, 1, 0};
  const std::uint32_t rest = 0x02000000 | 0x10000000 | 0x20000000;  // not exact name, no filter, no postal
  struct Case {
    std::int32_t start, end;
    std::uint8_t style, form;
    std::uint32_t number;  // the score without the rest
    std::int32_t found;
  } cases[] = {
      {100, 198, 1, 0, 0x08000001, 122},  // even numbers: 123 has the wrong parity
      {101, 199, 2, 0, 0, 123},
      {100, 198, 3, 0, 0, 123},
      {198, 100, 2, 0, 0, 123},             // a falling run
      {130, 198, 1, 0, 0x08000007, 130},    // below
      {100, 120, 1, 0, 0x08000003, 120},    // above
      {0, 0, 1, 0, 0x0CFFFFFF, 0},          // no numbers
      {100, 198, 0, 0, 0x0CFFFFFF, 0},      // style 0: no numbers
      {101, 199, 2, Form(14), 0x04000000, 123},  // another form
  };
  for (const Case& c : cases) {
    MDB_addr_match_type m = Side(c.start, c.end, c.style, c.form);
    EXPECT_EQ(MDB_addr_score(&m, &sc), c.number | rest) << c.start << '-' << c.end;
    EXPECT_EQ(m.found, c.found) << c.start << '-' << c.end;
  }
  // Forms of kinds 5-10 whose variants differ in bit 0 only are near.
  const MDB_hn_form_type north{Form(5, 0), 123};
  MDB_addr_score_context_type nc{&q, &north, 1, 0};
  MDB_addr_match_type m = Side(101, 199, 2, Form(5, 1));
  EXPECT_EQ(MDB_addr_score(&m, &nc), 0x01000000 | rest);
  m = Side(101, 199, 2, Form(5, 2));
  EXPECT_EQ(MDB_addr_score(&m, &nc), 0x04000000 | rest);
  // The best of several forms wins, with its found number.
  const MDB_hn_form_type two[] = {{0, 300}, {Form(14), 150}};
  MDB_addr_score_context_type tc{&q, two, 2, 0};
  m = Side(101, 199, 2, Form(14));
  EXPECT_EQ(MDB_addr_score(&m, &tc), 0x08000001 | rest);
  EXPECT_EQ(m.found, 149);
}

TEST(HouseNumberScore, FiltersPostalCodeAndExactNames) {
  const MDB_hn_form_type plain{0, 123};
  const MDB_addr_filter_type byCity{5, 1}, byRegion{6, 2}, byCountry{7, 3}, other{9, 1}, byExtra{44, 1};
  MDB_addr_query_type q{};
  q.postal = 8;
  q.exact = 1;
  struct Case {
    const MDB_addr_filter_type* filter;
    std::uint8_t exactRoad;
    std::uint32_t score;
  } cases[] = {
      {&byCity, 1, 0},
      {&byRegion, 1, 0},
      {&byCountry, 1, 0},
      {&other, 1, 0x10000000},
      {nullptr, 1, 0x10000000},
      {&byCity, 0, 0x02000000},
      {&byExtra, 1, 0},  // an extra place whose index part equals the id
  };
  for (const Case& c : cases) {
    q.filters = c.filter;
    q.filter_count = c.filter ? 1 : 0;
    MDB_addr_score_context_type sc{&q, &plain, 1, c.exactRoad};
    MDB_addr_match_type m = Side(101, 199, 2);
    m.extras[3] = static_cast<std::int32_t>((2u << 30) | 44);
    EXPECT_EQ(MDB_addr_score(&m, &sc), c.score) << (c.filter ? c.filter->id : -1);
  }
  q.filters = nullptr;
  q.filter_count = 0;
  q.postal = 9;
  MDB_addr_score_context_type sc{&q, &plain, 1, 1};
  MDB_addr_match_type m = Side(101, 199, 2);
  EXPECT_EQ(MDB_addr_score(&m, &sc), 0x30000000u);
}

TEST(HouseNumberResults, InsertionKeepsOrderAndTheExactOnesFirst) {
  MDB_addr_match_type results[3];
  for (MDB_addr_match_type& r : results) {
    r = MDB_addr_match_type{};
    r.found = -1;
    r.score = 0x3FFFFFFF;
  }
  auto candidate = [](std::uint32_t score, std::int32_t label, std::int32_t city) {
    MDB_addr_match_type c = Side(1, 9, 3);
    c.score = score;
    c.label = label;
    c.city = city;
    return c;
  };
  // First pass: inexact numbers wait.
  MDB_addr_match_type c = candidate(0x08000002, 1, 1);
  MDB_addr_match_insert(0, 0, results, 3, &c);
  EXPECT_EQ(results[0].score, 0x3FFFFFFFu);
  c = candidate(0x10000000, 1, 1);
  MDB_addr_match_insert(0, 0, results, 3, &c);
  c = candidate(0x00000000, 2, 1);
  MDB_addr_match_insert(0, 0, results, 3, &c);
  EXPECT_EQ(results[0].label, 2);
  EXPECT_EQ(results[1].label, 1);
  // Second pass: an inexact one of a street, city and postal code already
  // found exactly is dropped; another city's is kept.
  c = candidate(0x08000002, 1, 1);
  MDB_addr_match_insert(0, 1, results, 3, &c);
  EXPECT_EQ(results[2].score, 0x3FFFFFFFu);
  c = candidate(0x08000002, 1, 2);
  MDB_addr_match_insert(0, 1, results, 3, &c);
  EXPECT_EQ(results[1].score, 0x08000002u);
  EXPECT_EQ(results[2].score, 0x10000000u);
  // Equal scores go after the kept ones; a full list drops the worst.
  c = candidate(0x08000002, 3, 3);
  MDB_addr_match_insert(0, 1, results, 3, &c);
  EXPECT_EQ(results[2].label, 3);
}

TEST(HouseNumberResults, CityPairsSortedWithoutDuplicates) {
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(mapkit::SmallMap()), MDB_OK);
  map->map_id = 0x1234;
  std::uint32_t pairs[8] = {};
  std::uint32_t count = 0;
  auto add = [&](std::uint32_t score, std::int32_t city, std::uint32_t size = sizeof pairs) {
    MDB_addr_match_type c = Side(1, 9, 3);
    c.score = score;
    c.city = city;
    MDB_addr_city_pairs_add(map.get(), &c, pairs, &count, size);
  };
  add(0, 7);
  add(0, 3);
  add(0, 7);
  add(0x08000001, 3);    // inexact: bit 31 of the map id
  add(0x30000000, 9);    // neither filter nor postal code: left out
  add(0x10000000, 5, 8);  // an array of 8 bytes takes nothing
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(std::vector<std::uint32_t>(pairs, pairs + 6),
            (std::vector<std::uint32_t>{0x1234, 3, 0x1234, 7, 0x80001234, 3}));
  add(0, 1);  // the array holds (32 / 8) - 1 = 3 pairs
  EXPECT_EQ(count, 3u);
}

// --- the search over a street -----------------------------------------------------

class HouseSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(m_map.Open(mpltest::TownMap(&m_placed)), MDB_OK);
    m_map->search.current_level = 0;
  }
  void TearDown() override { MDB_poly_clear(&m_line.poly); }
  std::int32_t Label(const char* text) { return static_cast<std::int32_t>(m_placed.labels.at(text)); }
  std::int32_t Road(int n) { return static_cast<std::int32_t>(m_placed.roads[n].reference); }
  int Find(const char* number, const char* street, MDB_addr_match_type* results, std::uint32_t n,
           const MDB_addr_filter_type* filters = nullptr, std::uint32_t filterCount = 0) {
    MDB_addr_query_type q{};
    q.number = number;
    q.street_label = Label(street);
    q.filters = filters;
    q.filter_count = filterCount;
    q.postal = -1;
    return MDB_addr_find_number(m_map.get(), &q, &m_line, 0x7FFF, results, n, 0, nullptr, 0);
  }
  mpltest::OpenMap m_map;
  mapkit::PlacedStreets m_placed;
  MDB_uline_type m_line{};
};

TEST_F(HouseSearch, TheRoadIndexEntryOfARoad) {
  struct Case {
    int road;
    std::uint8_t name;
  } cases[] = {{0, 0}, {1, 0}, {2, 0}, {4, 0}, {5, 0}};
  for (const Case& c : cases) {
    MDB_ulnk_hdr_type road{};
    road.road_ref = Road(c.road);
    ASSERT_EQ(MDB_net_read_road(m_map.get(), &road, 0, nullptr, 0), MDB_OK);
    MDB_road_index_entry_type e{};
    ASSERT_EQ(MDB_road_index_entry(m_map.get(), &road, &e), MDB_OK) << c.road;
    EXPECT_EQ(static_cast<std::int32_t>(e.reference), Road(c.road));
    EXPECT_EQ(e.kind, c.name);
  }
}

TEST_F(HouseSearch, FindsTheNumberOnItsRoadAndSide) {
  MDB_addr_match_type r[4];
  ASSERT_EQ(Find("123", "MAIN ST", r, 4), MDB_OK);
  EXPECT_EQ(r[0].road_ref, Road(0));
  EXPECT_EQ(r[0].found, 123);
  EXPECT_EQ(r[0].side, 1);
  EXPECT_EQ(r[0].start, 101);
  EXPECT_EQ(r[0].end, 199);
  EXPECT_EQ(r[0].city, 1);
  EXPECT_EQ(r[0].postal, 1);
  EXPECT_EQ(r[0].region, 1);
  EXPECT_EQ(r[0].country, 1);
  EXPECT_EQ(r[0].label, Label("MAIN ST"));
  // Without filters every candidate has bit 28 (and without postal code
  // bit 29).
  EXPECT_EQ(r[0].score, 0x32000000u);
  // Along the road: 22 of 98 steps from lon 0x1F0000 towards 0x200000.
  EXPECT_EQ(r[0].lat, 0x100000);
  EXPECT_NEAR(r[0].lon, 0x1F0000 + 0x10000 * 22 / 98, 0x100);
  // The east part is next; the road with both names has no address block
  // and gives one candidate without numbers.
  EXPECT_EQ(r[1].road_ref, Road(1));
  EXPECT_EQ(r[1].score, 0x3A000000u | (200 - 123));
  EXPECT_EQ(r[1].found, 200);
  EXPECT_EQ(r[2].road_ref, Road(4));
  EXPECT_EQ(r[2].score, 0x3E000000u | 0x4FFFFFF);
  EXPECT_EQ(r[2].found, 0);
  EXPECT_EQ(r[3].score, 0x3FFFFFFFu);
  EXPECT_EQ(r[3].found, -1);
}

TEST_F(HouseSearch, AFilterRanksItsCityFirst) {
  MDB_addr_match_type r[3];
  const MDB_addr_filter_type canada{2, 3};
  ASSERT_EQ(Find("123", "MAIN ST", r, 3, &canada, 1), MDB_OK);
  EXPECT_EQ(r[0].road_ref, Road(1));
  EXPECT_EQ(r[0].score, 0x2A000000u | 77);
  EXPECT_EQ(r[1].road_ref, Road(0));
  // A road without block is no candidate when filters are given.
  EXPECT_EQ(r[2].found, -1);
}

TEST_F(HouseSearch, ARoadListNamesTheRoadsAndTheirNames) {
  MDB_addr_query_type q{};
  q.number = "250";
  q.street_label = -1;
  q.postal = 2;
  const std::uint32_t roads[] = {static_cast<std::uint32_t>(Road(1)),
                                 static_cast<std::uint32_t>(Road(4)) | (1u << 29)};
  q.roads = roads;
  q.road_count = 2;
  MDB_addr_match_type r[2];
  ASSERT_EQ(MDB_addr_find_number(m_map.get(), &q, &m_line, 0x7FFF, r, 2, 0, nullptr, 0), MDB_OK);
  EXPECT_EQ(r[0].road_ref, Road(1));
  EXPECT_EQ(r[0].found, 250);
  EXPECT_EQ(r[0].side, 0);
  EXPECT_EQ(r[0].score, 0x12000000u);
  // With a postal code asked for, a road without block is no candidate.
  EXPECT_EQ(r[1].found, -1);
}

bool CancelSecond(std::uint32_t, std::uint32_t, void* data) { return ++*static_cast<int*>(data) < 2; }

TEST_F(HouseSearch, CancelDuringTheSecondRoadKeepsWhatWasFound) {
  int calls = 0;
  m_map->search.progress = CancelSecond;
  m_map->search.progress_data = &calls;
  MDB_addr_match_type r[2];
  EXPECT_EQ(Find("123", "MAIN ST", r, 2), MDB_STOPPED);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(r[0].road_ref, Road(0));
  m_map->search.progress = nullptr;
}

TEST_F(HouseSearch, CityPairsOfTheHits) {
  MDB_addr_query_type q{};
  q.number = "123";
  q.street_label = Label("MAIN ST");
  q.postal = 1;
  MDB_addr_match_type r[4];
  std::uint32_t pairs[16] = {};
  ASSERT_EQ(MDB_addr_find_number(m_map.get(), &q, &m_line, 0x7FFF, r, 4, 0, pairs, sizeof pairs), MDB_OK);
  // Road 0 (exact, postal code matches) and road 1 (inexact, postal code
  // differs: bits 28 and 29, left out).
  EXPECT_EQ(pairs[0], m_map->map_id);
  EXPECT_EQ(pairs[1], 1u);
  EXPECT_EQ(pairs[2], 0u);
}

TEST_F(HouseSearch, AStreetTheIndexDoesNotKnowAndAMapWithoutIndex) {
  MDB_addr_match_type r[1];
  ASSERT_EQ(Find("1", "SPRINGFIELD", r, 1), MDB_OK);
  EXPECT_EQ(r[0].found, -1);
  mapkit::Map m = mpltest::TownMap(&m_placed);
  m.net->index.clear();
  ASSERT_EQ(m_map.Open(m), MDB_OK);
  EXPECT_EQ(Find("1", "MAIN ST", r, 1), MDB_ABSENT);
}

TEST(PackedRoadAddress, DefaultsComeFromTheRoadsIndexEntry) {
  mapkit::LabelData labels;
  const std::uint32_t main = labels.Add(mapkit::EightBitLabel("MAIN ST"));
  mapkit::PackedRoadRecord r;
  r.names = {{main}};
  mapkit::PackedAddress a;
  a.postal = mapkit::PackedPlaceList{0, 1};
  a.city = mapkit::PackedPlaceList{0, 1};
  r.address = mapkit::PackedAddressBody(a);
  // Two roads of one name; the index names one of them.
  const mapkit::Bytes record = mapkit::PackedRoadRecordBytes(r);
  mapkit::Map m = mpltest::ThreeLevelMap();
  m.lbl.labels = labels.bytes();
  m.lbl.encoding = 9;
  m.lbl.sections[114] = {mapkit::Bytes(6, '\0'), 3, std::nullopt};  // 2 postal codes: 2 bits
  m.lbl.sections[59] = {mapkit::Bytes(15, '\0'), 3, std::nullopt};  // 5 cities: 3 bits
  m.net = mapkit::Net{};
  m.net->packed = record + record;
  m.net->addressOption = 1;
  m.net->addressGateBase = 15;
  int refBits = 0;
  while (m.net->packed.size() >> refBits) ++refBits;
  const mapkit::IndexedName e{"MAIN ST", static_cast<std::uint32_t>(record.size()), 0, 2, 4};
  m.net->bitIndex = mapkit::BitRoadIndexBytes({e}, refBits, 2, 3, 2 + refBits + 5);
  m.net->bitIndexRecordBits = static_cast<std::uint16_t>(2 + refBits + 5);
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(m), MDB_OK);
  std::uint8_t buffer[16];
  MDB_byte_reader_type reader{};
  ASSERT_EQ(MDB_byte_reader_open(&reader, map->net.file, 0, buffer, sizeof buffer), MDB_OK);
  struct Case {
    std::int32_t road, postal, city;
  } cases[] = {{static_cast<std::int32_t>(record.size()), 2, 4}, {0, -1, -1}};
  for (const Case& c : cases) {
    MDB_ulnk_hdr_type road{};
    road.road_ref = c.road;
    ASSERT_EQ(MDB_net_read_road(map.get(), &road, 0, nullptr, 0), MDB_OK);
    MDB_road_addr_type addr{};
    ASSERT_EQ(MDB_road_read_address(map.get(), &road, &addr, nullptr), MDB_OK);
    ASSERT_EQ(MDB_addr_run_next(&addr.postal, &reader), MDB_OK);
    ASSERT_EQ(MDB_addr_run_next(&addr.city, &reader), MDB_OK);
    EXPECT_EQ(addr.postal.x, c.postal) << c.road;
    EXPECT_EQ(addr.city.y, c.city) << c.road;
  }
}

}  // namespace
