// Street matching across the maps of a family and the address and
// intersection searches over them: four maps of the same town (the
// house-number fixture's streets), opened by the directory through a map
// opener of the test's, and a directory that lists their streets, cities,
// postal codes and country.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitMdr.h"
#include "mapkit/MapKitNetwork.h"
#include "mapkit/MapKitObjects.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/tests/MapFixture.h"
#include "mpl/tests/MdrFixture.h"
#include "mpl/tests/SearchSnapshot.h"
#include "mpl/tests/StreetsFixture.h"
#include "mpl/tests/TownFamilyFixture.h"

// Inside the fixture's namespace, so that its names need no using-directive
// (which would reach the other files of a unity batch).
namespace mpltest::town {
namespace {

using MapNumbers = std::vector<std::uint32_t>;

class FamilySearch : public ::testing::Test {
 protected:
  void SetUp() override { Build(); }
  // `numbered`: the road of two names has house numbers (300 on) in
  // SPRINGFIELD, so that both its names find an address in the country.
  void Build(bool countryScope = true, std::int32_t pointLat = kBesideLat, bool numbered = false,
             bool postalFlag = false) {
    std::vector<mapkit::Street> streets = mpltest::TownStreets();
    if (numbered) streets[4].road.address = mpltest::StreetAddress(300, 1, 1);
    MDB_mdr_close(m_dir.get());
    m_dir->current_map = nullptr;
    m_dir->current_map_number = 0;
    m_maps.clear();
    m_progress.clear();
    for (int i = 0; i < 4; ++i) {
      auto map = std::make_unique<mpltest::OpenMap>();
      ASSERT_EQ(map->Open(WithPostalPoint(mpltest::TownMap(&m_placed, streets), pointLat, kBesideLon, postalFlag)), MDB_OK);
      m_maps.push_back(std::move(map));
    }
    ASSERT_EQ(m_dir.Open(TownFamily(m_placed, countryScope), mapkit::MdrFoldingSortFile(1, 1, {})), MDB_OK);
    MDB_mdr_set_map_opener(m_dir.get(), &FamilySearch::OpenMap, this);
    MDB_mdr_set_progress(m_dir.get(), &FamilySearch::Progress, this);
  }

  static int OpenMap(void* self, std::uint32_t number, std::uint32_t, MDB_work_area_tag_type** map) {
    auto* f = static_cast<FamilySearch*>(self);
    f->m_opened.push_back(number);
    if (number == f->m_unopenable) return MDB_FAIL;
    if (number == 0 || number > f->m_maps.size()) return MDB_FAIL;
    *map = f->m_maps[number - 1]->get();
    return MDB_OK;
  }
  static int Progress(int what, int percent, void* self) {
    auto* f = static_cast<FamilySearch*>(self);
    if (what != 1) return 1;
    f->m_progress.push_back(percent);
    return f->m_stopAt == f->m_progress.size() ? 0 : 1;
  }

  std::vector<MDB_mdr_street_match_type> Streets(std::uint32_t entry, std::uint32_t capacity = 8, int exactOnly = 0,
                                                 const MapNumbers& filter = {}, int* status = nullptr) {
    std::vector<MDB_mdr_street_match_type> matches(capacity);
    std::uint32_t n = 99;
    const int st = MDB_mdr_find_streets(m_dir.get(), entry, matches.data(), &n, capacity,
                                        filter.empty() ? nullptr : filter.data(),
                                        static_cast<std::uint32_t>(filter.size()), exactOnly, {0, 0}, 1, 0);
    if (status)
      *status = st;
    else
      EXPECT_EQ(st, MDB_OK);
    matches.resize(n);
    return matches;
  }

  int Addresses(const char* house, const std::vector<MDB_mdr_street_match_type>& matches,
                MDB_mdr_scope_type scope = {0, 0}, std::int32_t postal = -1, std::uint16_t capacity = 8) {
    m_addresses.assign(capacity + 1u, MDB_mdr_ainfo_type{});
    m_addresses.back().map = 0xABCD;  // beyond the capacity: never written
    MDB_uline_type work[4] = {};
    MDB_addr_match_type mapResults[4];
    return MDB_mdr_find_addresses(m_dir.get(), matches.data(), static_cast<std::uint32_t>(matches.size()), house,
                                  scope, postal, m_addresses.data(), capacity, work, 4, mapResults, 4, 0, nullptr,
                                  0);
  }
  std::vector<std::uint32_t> AddressMaps() const {
    std::vector<std::uint32_t> maps;
    for (std::size_t i = 0; i + 1 < m_addresses.size() && m_addresses[i].map; ++i) maps.push_back(m_addresses[i].map);
    return maps;
  }

  int Crossings(const std::vector<MDB_mdr_street_match_type>& a, const std::vector<MDB_mdr_street_match_type>& b,
                MDB_mdr_scope_type scope = {0, 0}, std::uint16_t capacity = 8) {
    m_crossings.assign(capacity, MDB_mdr_iinfo_type{});
    MDB_uline_type work1[2] = {}, work2[2] = {};
    MDB_isect_type mapResults[4];
    std::vector<std::uint8_t> buffer(1024);
    return MDB_mdr_find_intersections(m_dir.get(), a.data(), static_cast<std::uint32_t>(a.size()), b.data(),
                                      static_cast<std::uint32_t>(b.size()), scope, -1, work1, work2, 2,
                                      m_crossings.data(), capacity, mapResults, 4, buffer.data(),
                                      static_cast<std::uint32_t>(buffer.size()));
  }
  std::size_t CrossingCount() const {
    std::size_t n = 0;
    while (n < m_crossings.size() && m_crossings[n].crossing.score != 255) ++n;
    return n;
  }

  int EuroAddresses(const char* house, std::uint16_t capacity = 8, std::uint16_t roadCapacity = 8) {
    m_addresses.assign(capacity + 1u, MDB_mdr_ainfo_type{});
    m_addresses.back().map = 0xABCD;
    std::vector<MDB_mdr_ainfo_type> roads(roadCapacity);
    MDB_uline_type work[2] = {};
    MDB_addr_match_type mapResults[4];
    return MDB_mdr_find_euro_addresses(m_dir.get(), house, 1, m_addresses.data(), capacity, roads.data(),
                                       roadCapacity, work, 2, mapResults, 4);
  }

  std::uint32_t Label(const char* text) const { return m_placed.labels.at(text); }
  std::int32_t Road(int n) const { return static_cast<std::int32_t>(m_placed.roads[n].reference); }
  MDB_mdr_street_match_type Match(std::uint32_t map, const char* street, std::uint8_t exact = 1) const {
    return {map, Label(street), exact, 0, 0};
  }

  mapkit::PlacedStreets m_placed;
  std::vector<std::unique_ptr<mpltest::OpenMap>> m_maps;
  mpltest::OpenDirectory m_dir;
  std::vector<std::uint32_t> m_opened;
  std::vector<int> m_progress;
  std::size_t m_stopAt = 0;
  std::uint32_t m_unopenable = 0;
  std::vector<MDB_mdr_ainfo_type> m_addresses;
  std::vector<MDB_mdr_iinfo_type> m_crossings;
};

// --- street matching ---------------------------------------------------------------

TEST_F(FamilySearch, ANameInThreeMapsGivesOneMatchAMapInTheOrderOfTheExactRun) {
  const auto matches = Streets(kMain1);
  ASSERT_EQ(matches.size(), 4u);
  const std::pair<std::uint32_t, std::uint8_t> expected[] = {{1, 1}, {2, 1}, {3, 1}, {4, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(matches[i].map, expected[i].first) << i;
    EXPECT_EQ(matches[i].exact, expected[i].second) << i;  // map 4's other spelling comes last, not exact
    EXPECT_EQ(matches[i].label, Label("MAIN ST"));
    EXPECT_EQ(matches[i].offset, 0);
  }
  // Only the exact run, and with a map filter only its map.
  EXPECT_EQ(Streets(kMain1, 8, 1).size(), 3u);
  const auto filtered = Streets(kMain1, 8, 0, {2});
  ASSERT_EQ(filtered.size(), 1u);
  EXPECT_EQ(filtered[0].map, 2u);
  // Map 4's own entry: its spelling is the exact run, the others follow.
  const auto fromFour = Streets(kMain4);
  ASSERT_EQ(fromFour.size(), 4u);
  EXPECT_EQ(fromFour[0].map, 4u);
  EXPECT_EQ(fromFour[0].exact, 1);
  EXPECT_EQ(fromFour[1].exact, 0);
}

TEST_F(FamilySearch, AFullArrayKeepsWhatItHoldsAndCapacityZeroHoldsNothing) {
  int st = MDB_OK;
  const auto two = Streets(kMain1, 2, 0, {}, &st);
  EXPECT_EQ(st, MDB_NO_ROOM);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].map, 2u);
  const auto none = Streets(kMain1, 0, 0, {}, &st);
  EXPECT_EQ(st, MDB_NO_ROOM);
  EXPECT_TRUE(none.empty());
  std::uint32_t bound = 0;
  ASSERT_EQ(MDB_mdr_count_street_matches(m_dir.get(), kMain1, {0, 0}, &bound), MDB_OK);
  EXPECT_EQ(bound, 4u);  // one a map
}

TEST_F(FamilySearch, RangesOfTheStreetTableAndItsPrefixIndex) {
  struct Case {
    const char* key;
    std::int32_t first;
    std::uint32_t count;
  } cases[] = {
      {"MAIN ST", 3, 5},  // both spellings under the folding sort
      {"ELM ST", 0, 3},
      {"AAA", 0, 0},  // before every prefix: the range [0, 0], which holds no such street
      {"OAK AVE", 8, 2},
      {"ZED", 10, 0},
  };
  for (const Case& c : cases) {
    std::int32_t first = 0, exactFirst = 0;
    std::uint32_t count = 0, exactCount = 0;
    ASSERT_EQ(MDB_mdr_street_range(m_dir.get(), -1, 0, 0, &first, &count, &exactFirst, &exactCount, 0, c.key, c.key),
              MDB_OK)
        << c.key;
    EXPECT_EQ(first, c.first) << c.key;
    EXPECT_EQ(count, c.count) << c.key;
  }
  // By entry: the exact run is the entry's own string.
  std::int32_t first = 0, exactFirst = 0;
  std::uint32_t count = 0, exactCount = 0;
  ASSERT_EQ(MDB_mdr_street_range(m_dir.get(), kMain1, 0, 0, &first, &count, &exactFirst, &exactCount, 0, nullptr,
                                 nullptr),
            MDB_OK);
  EXPECT_EQ(exactFirst, 3);
  EXPECT_EQ(exactCount, 4u);
  // A city's order with a prefix sub-table has no scoped lookup.
  EXPECT_EQ(MDB_mdr_street_range(m_dir.get(), -1, 1, kSpringfield, &first, &count, &exactFirst, &exactCount, 0,
                                 "MAIN ST", "MAIN ST"),
            MDB_FAIL);
}

// --- addresses -------------------------------------------------------------------------

TEST_F(FamilySearch, NoMatchesOpenNoMapAndLeaveTheResultsEmpty) {
  ASSERT_EQ(Addresses("123", {}), MDB_OK);
  EXPECT_TRUE(m_opened.empty());
  EXPECT_EQ(m_addresses[0].map, 0u);
  EXPECT_EQ(m_addresses[0].address.found, -1);
  EXPECT_EQ(m_addresses[0].address.score, 0x3FFFFFFFu);
  EXPECT_TRUE(m_progress.empty());
}

TEST_F(FamilySearch, TheSecondMapsEqualScoreGoesFirstAndProgressFollowsTheMatches) {
  const auto matches = Streets(kMain1, 8, 1);
  ASSERT_EQ(Addresses("123", matches), MDB_OK);
  EXPECT_EQ(m_progress, (std::vector<int>{33, 67, 100}));
  // Every map answers 123 on the west part best, with the same score: the
  // later map's result stands before the earlier ones'.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m_addresses[i].map, static_cast<std::uint32_t>(3 - i)) << i;
    EXPECT_EQ(m_addresses[i].address.found, 123) << i;
    EXPECT_EQ(m_addresses[i].address.road_ref, Road(0)) << i;
    EXPECT_EQ(m_addresses[i].address.score, m_addresses[0].address.score) << i;
  }
  EXPECT_GT(m_addresses[3].address.score, m_addresses[2].address.score);
  EXPECT_EQ(m_addresses.back().map, 0xABCDu);
  // Capacity 1: only the best.
  ASSERT_EQ(Addresses("123", matches, {0, 0}, -1, 1), MDB_OK);
  EXPECT_EQ(m_addresses[0].map, 3u);
  EXPECT_EQ(m_addresses[0].address.found, 123);
  EXPECT_EQ(m_addresses[1].map, 0xABCDu);
}

TEST_F(FamilySearch, AZeroAnswerOfTheProgressStopsAndKeepsWhatWasMerged) {
  const auto matches = Streets(kMain1, 8, 1);
  ASSERT_EQ(Addresses("123", {matches[0]}), MDB_OK);
  const std::vector<MDB_mdr_ainfo_type> firstMap = m_addresses;
  m_progress.clear();
  m_stopAt = 2;
  ASSERT_EQ(Addresses("123", matches), MDB_STOPPED);
  EXPECT_EQ(m_progress, (std::vector<int>{33, 67}));
  // Map 2's answer came with the stopping report and is not merged.
  ASSERT_FALSE(AddressMaps().empty());
  EXPECT_EQ(AddressMaps(), std::vector<std::uint32_t>(AddressMaps().size(), 1u));
  for (std::size_t i = 0; i < firstMap.size(); ++i) {
    EXPECT_EQ(m_addresses[i].map, firstMap[i].map) << i;
    EXPECT_EQ(m_addresses[i].address.road_ref, firstMap[i].address.road_ref) << i;
  }
}

TEST_F(FamilySearch, MatchesInMapsWithoutTheScopeAreSkipped) {
  const auto matches = Streets(kMain1);  // maps 1 to 4
  // SPRINGFIELD is in maps 1 and 3 only.
  ASSERT_EQ(Addresses("123", matches, {kSpringfield, 1}), MDB_OK);
  for (std::uint32_t map : AddressMaps()) EXPECT_TRUE(map == 1 || map == 3) << map;
  EXPECT_EQ(m_addresses[0].address.city, 1);
  EXPECT_EQ(m_progress.size(), 4u);  // skipped matches report their progress too
  // The country of maps 1, 2 and 3 skips map 4; its cities are those of USA.
  ASSERT_EQ(Addresses("123", matches, {1, 3}), MDB_OK);
  const auto maps = AddressMaps();
  ASSERT_FALSE(maps.empty());
  for (std::uint32_t map : maps) EXPECT_NE(map, 4u);
  EXPECT_EQ(m_addresses[0].address.country, 1);
}

TEST_F(FamilySearch, APostalCodeInTwoMapsPassesEachMapItsOwnIndex) {
  // Map 1 names 10001 by index 1 (the west part's code), map 3 by index 2
  // (the east part's): in each map the road of its own index gains the
  // postal code's score, and maps 2 and 4 (without the code) are skipped.
  ASSERT_EQ(Addresses("123", Streets(kMain1), {0, 0}, 1), MDB_OK);
  struct Expected {
    std::uint32_t map;
    int road;
    std::int32_t found;
  } expected[] = {{1, 0, 123}, {3, 1, 200}, {3, 0, 123}, {1, 1, 200}};
  ASSERT_EQ(AddressMaps().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(m_addresses[i].map, expected[i].map) << i;
    EXPECT_EQ(m_addresses[i].address.road_ref, Road(expected[i].road)) << i;
    EXPECT_EQ(m_addresses[i].address.found, expected[i].found) << i;
  }
  EXPECT_EQ(m_addresses[0].address.postal, 1);
  EXPECT_EQ(m_addresses[1].address.postal, 2);
}

TEST_F(FamilySearch, AMapThatCannotBeOpenedEndsTheSearchAndKeepsWhatWasMerged) {
  m_unopenable = 2;
  // The country's list of maps is the search's own and goes with it.
  ASSERT_EQ(Addresses("123", Streets(kMain1, 8, 1), {1, 3}), MDB_FAIL);
  const auto maps = AddressMaps();
  ASSERT_FALSE(maps.empty());
  EXPECT_EQ(maps, std::vector<std::uint32_t>(maps.size(), 1u));
  EXPECT_EQ(m_progress, (std::vector<int>{33}));
  m_progress.clear();
  ASSERT_EQ(Crossings({Match(1, "MAIN ST"), Match(2, "MAIN ST")}, {Match(1, "ELM ST"), Match(2, "ELM ST")}, {1, 3}),
            MDB_FAIL);
  EXPECT_EQ(m_crossings[0].map, 1u);
  EXPECT_EQ(m_progress, (std::vector<int>{25}));
}

// --- intersections ------------------------------------------------------------------------

TEST_F(FamilySearch, StreetsThatNeverShareAMapOpenNothing) {
  ASSERT_EQ(Crossings({Match(1, "MAIN ST")}, {Match(2, "ELM ST")}), MDB_OK);
  EXPECT_TRUE(m_opened.empty());
  EXPECT_EQ(CrossingCount(), 0u);
  EXPECT_EQ(m_crossings[0].map, 0u);
  EXPECT_TRUE(m_progress.empty());
}

TEST_F(FamilySearch, FourPairsInOneMapKeepEachCrossingOnce) {
  ASSERT_EQ(Crossings({Match(1, "MAIN ST"), Match(1, "MAIN ST")}, {Match(1, "ELM ST"), Match(1, "ELM ST")}),
            MDB_OK);
  EXPECT_EQ(m_progress, (std::vector<int>{25, 50, 75, 100}));
  ASSERT_EQ(CrossingCount(), 2u);
  EXPECT_EQ(m_crossings[0].crossing.road_refs[0], Road(0));
  EXPECT_EQ(m_crossings[1].crossing.road_refs[0], Road(1));
  // The same crossing with the roads swapped is the same crossing.
  MDB_isect_type a = m_crossings[0].crossing, b = a;
  std::swap(b.road_refs[0], b.road_refs[1]);
  EXPECT_TRUE(MDB_isect_same(&a, &b));
  b.lat += 1;
  EXPECT_FALSE(MDB_isect_same(&a, &b));
}

TEST_F(FamilySearch, OnlyPairsOfOneMapAreExaminedAndTheBestRankSurvives) {
  // Map 2's matches are exact, so its crossings rank better.
  const std::vector<MDB_mdr_street_match_type> first{Match(1, "MAIN ST", 0), Match(2, "MAIN ST")};
  const std::vector<MDB_mdr_street_match_type> second{Match(1, "ELM ST", 0), Match(2, "ELM ST")};
  ASSERT_EQ(Crossings(first, second), MDB_OK);
  EXPECT_EQ(m_progress, (std::vector<int>{25, 100}));
  EXPECT_EQ(m_opened, (std::vector<std::uint32_t>{1, 2}));
  ASSERT_GE(CrossingCount(), 2u);
  EXPECT_EQ(m_crossings[0].map, 2u);
  EXPECT_LT(m_crossings[0].crossing.score, m_crossings[CrossingCount() - 1].crossing.score);
  m_progress.clear();
  ASSERT_EQ(Crossings(first, second, {0, 0}, 1), MDB_OK);
  ASSERT_EQ(CrossingCount(), 1u);
  EXPECT_EQ(m_crossings[0].map, 2u);
  EXPECT_EQ(m_crossings[0].crossing.score, 4);
}

TEST_F(FamilySearch, ACityUnderTwoRecordsOfOneMapTriesTheSecond) {
  // SHELBYVILLE's first record in map 1 names a city index the map lacks.
  ASSERT_EQ(Crossings({Match(1, "MAIN ST")}, {Match(1, "ELM ST")}, {kShelbyville, 1}), MDB_OK);
  ASSERT_GE(CrossingCount(), 1u);
  EXPECT_EQ(m_crossings[0].map, 1u);
  EXPECT_EQ(m_crossings[0].crossing.road_refs[0], Road(1));
  EXPECT_EQ(m_crossings[0].crossing.city, 2);
}

// --- European addresses -------------------------------------------------------------

TEST_F(FamilySearch, ARoadOfTwoNamesGivesTwoStreetLookupsMergedByScore) {
  Build(true, kBesideLat, true);
  ASSERT_EQ(EuroAddresses("123"), MDB_OK);
  // MAIN ST in maps 1 and 2 (two matches: 50, 100; then the label: 50),
  // PINE ST in maps 1 and 3 (50, 100, and the second label: 100).
  EXPECT_EQ(m_progress, (std::vector<int>{50, 100, 50, 50, 100, 100}));
  const auto maps = AddressMaps();
  ASSERT_GE(maps.size(), 4u);
  // The numbered MAIN ST answers first, later map first; PINE ST's road has
  // no numbers and scores worse.
  EXPECT_EQ(m_addresses[0].map, 2u);
  EXPECT_EQ(m_addresses[0].address.found, 123);
  EXPECT_EQ(m_addresses[1].map, 1u);
  EXPECT_EQ(m_addresses[1].address.found, 123);
  bool pine = false;
  for (std::size_t i = 0; i + 1 < m_addresses.size() && m_addresses[i].map; ++i) {
    if (i) { EXPECT_LE(m_addresses[i - 1].address.score, m_addresses[i].address.score) << i; }
    pine = pine || static_cast<std::uint32_t>(m_addresses[i].address.label) == Label("PINE ST");
  }
  EXPECT_TRUE(pine);
}

TEST_F(FamilySearch, WithoutTheCountryFlagTheRegionsStreetsAreLookedUp) {
  Build(false);
  ASSERT_EQ(EuroAddresses("123"), MDB_OK);
  // MAIN ST is a street of the region in map 3 only; PINE ST is none and
  // is skipped without a report.
  EXPECT_EQ(m_progress, (std::vector<int>{100, 50}));
  const auto maps = AddressMaps();
  ASSERT_FALSE(maps.empty());
  for (std::uint32_t map : maps) EXPECT_EQ(map, 3u);
}

TEST_F(FamilySearch, APostalPointWithItsCodeFiltersByThatCode) {
  // 10001: map 1's index 1, not in map 2 (skipped), map 3's index 2.
  Build(true, kBesideLat, false, true);
  ASSERT_EQ(EuroAddresses("123"), MDB_OK);
  const auto maps = AddressMaps();
  ASSERT_FALSE(maps.empty());
  for (std::uint32_t map : maps) EXPECT_NE(map, 2u);
  EXPECT_EQ(m_addresses[0].address.postal, 1);
}

TEST_F(FamilySearch, AFirstFillCopiesAtMostTheRoadResultCapacity) {
  Build(true, kBesideLat, true);
  ASSERT_EQ(EuroAddresses("123", 8, 1), MDB_OK);
  // One result of each road name.
  EXPECT_EQ(AddressMaps().size(), 2u);
  EXPECT_EQ(m_addresses.back().map, 0xABCDu);
}

TEST_F(FamilySearch, TheMapsSearchSettingsAreAsBeforeOnEveryWayOut) {
  for (const std::int32_t lat : {kBesideLat, kFarLat}) {
    Build(true, lat);
    MDB_work_area_tag_type* map = m_maps[0]->get();
    const MDB_rect_type box{0x200000, 0x220000, 0x100000, 0x1E0000};
    MDB_set_search_box(map, &box);
    map->search.current_level = 1;
    map->search.line_filter.Clear();
    map->search.line_filter.AddType(0x1C);
    map->search.line_state = {0x12345, 1};
    const mpltest::SearchSnapshot_t before = mpltest::SearchSnapshot_t::Of(*map);
    EXPECT_EQ(EuroAddresses("123"), lat == kFarLat ? MDB_ABSENT : MDB_OK) << lat;
    SCOPED_TRACE(lat);
    mpltest::ExpectSameSearch(mpltest::SearchSnapshot_t::Of(*map), before);
  }
}

TEST(RoadLabels, FourNamesAndANextRecordGoOnWithItsNames) {
  std::vector<mapkit::Street> streets = mpltest::TownStreets();
  streets.push_back({{"A ST", "B ST", "C ST", "D ST"}, mpltest::StreetRoad({{0x040000, 0x1F0000}, {0x040000, 0x200000}})});
  mapkit::PlacedStreets placed;
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(mpltest::TownMap(&placed, streets)), MDB_OK);
  const auto four = static_cast<std::int32_t>(placed.roads[6].reference);
  static std::int32_t nextRoad = -1;
  const MDB_next_road_fn fake = [](MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road, MDB_ulnk_hdr_type* next) {
    *next = MDB_ulnk_hdr_type{};
    next->road_ref = road->road_ref == nextRoad ? -1 : nextRoad;
    return next->road_ref == -1 ? MDB_OK : MDB_net_read_road(ctx, next, 0, nullptr, 0);
  };
  std::uint32_t labels[24], count = 0;
  const std::vector<std::uint32_t> names{placed.labels.at("A ST"), placed.labels.at("B ST"), placed.labels.at("C ST"),
                                         placed.labels.at("D ST")};
  // No next record: four names.
  ASSERT_EQ(MDB_road_labels(map.get(), four, nullptr, labels, 24, &count), MDB_OK);
  EXPECT_EQ(std::vector<std::uint32_t>(labels, labels + count), names);
  // A next record (road 4, MAIN ST and PINE ST) adds its names.
  nextRoad = static_cast<std::int32_t>(placed.roads[4].reference);
  ASSERT_EQ(MDB_road_labels(map.get(), four, fake, labels, 24, &count), MDB_OK);
  std::vector<std::uint32_t> six = names;
  six.push_back(placed.labels.at("MAIN ST"));
  six.push_back(placed.labels.at("PINE ST"));
  EXPECT_EQ(std::vector<std::uint32_t>(labels, labels + count), six);
  // A chain that never ends stops at the capacity.
  const MDB_next_road_fn loop = [](MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road, MDB_ulnk_hdr_type* next) {
    *next = MDB_ulnk_hdr_type{};
    next->road_ref = road->road_ref;
    return MDB_net_read_road(ctx, next, 0, nullptr, 0);
  };
  ASSERT_EQ(MDB_road_labels(map.get(), four, loop, labels, 24, &count), MDB_OK);
  EXPECT_EQ(count, 24u);
}

}  // namespace
}  // namespace mpltest::town
