// Searches over the directory index: the prefix sub-tables of section 17,
// the street name search, the city search and the country and region
// walks, against small families whose answers can be read off.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_LabelServices.h"
#include "mpl/tests/MdrFixture.h"
#include "mpl/tests/UserLanguageFixture.h"

namespace {

using mpltest::OpenDirectory;

// --- prefix sub-tables ---------------------------------------------------------

// Sub-table 1: prefixes of 3 bytes over an order of 10 entries; sub-table 2
// a plain table with only its flags word; sub-table 3 a damaged one whose
// second record names entry 11.
mapkit::Mdr SubTableFamily() {
  mapkit::Mdr m;
  m.maps = {100};
  const std::uint16_t f = mapkit::MdrSubTableFlags(3, 1);
  // Targets rise with the prefixes, and a prefix's entries run up to the next record's target: AAA
  // covers entries 1 and 2, ABA 3 and 4, ABB only 5, ABC 6 and 7. BCD has no record after it, so
  // its end depends on the order size given to the reader.
  mapkit::MdrSubTable one{f, {}, {{"AAA", 1}, {"ABA", 3}, {"ABB", 5}, {"ABC", 6}, {"BCD", 8}}, {}};
  mapkit::MdrSubTable bare{f, {}, {}, {}};
  mapkit::MdrSubTable damaged{f, {}, {{"AAA", 1}, {"ABA", 11}}, {}};
  m.subTables = mapkit::MdrSubTables({one, bare, damaged});
  return m;
}

TEST(MdrPrefixTables, LookupsOverThreeBytePrefixes) {
  const mapkit::Mdr m = SubTableFamily();
  std::map<int, std::uint32_t> offsets;
  mapkit::WriteMdr(m, &offsets);
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  MDB_mdr_prefix_tbl_type t{};
  ASSERT_EQ(MDB_mdr_read_prefix_table(dir.get(), 1, 10, &t), MDB_OK);
  // The 2 is the flags word that opens the body, so start points at the first prefix record and
  // not at the body itself.
  EXPECT_EQ(t.start, offsets[17] + 1 + 2);  // only its one-byte length before the body
  EXPECT_EQ(t.count, 5u);
  // The order size is not part of the sub-table: it is the 10 passed in, and it closes the last
  // record's range, entries 8 to 10.
  EXPECT_EQ(t.target_count, 10u);
  struct Case {
    const char* key;
    std::uint32_t length;
    // 0 asks for the number of entries covered, 1 for the number of prefix records that match. AB
    // matches ABA, ABB and ABC: three records, or the five entries from target 3 up to BCD's
    // target 8. The first entry is 3 either way.
    int want;
    std::int32_t first;
    std::uint32_t count;
  } cases[] = {
      {"AB", 2, 0, 3, 5},    // every record starting AB: entries 3 to 7
      {"AB", 2, 1, 3, 3},    // three prefix records
      {"ABB", 3, 0, 5, 1},
      {"ZZZ", 3, 0, 8, 0},   // after every prefix: the last record's target, nothing found
      {"BCD", 3, 0, 8, 3},   // the last record runs to the end of the order
      {"BCDXY", 5, 0, 8, 3}, // only the prefix length counts
      {"AAA", 3, 0, 1, 2},
  };
  for (const Case& c : cases) {
    std::int32_t first = 0;
    // The 99 matters for ZZZ, where the lookup succeeds with a count of 0: a call that left count
    // untouched would fail the check.
    std::uint32_t count = 99, position = 99;
    ASSERT_EQ(MDB_mdr_prefix_lookup(dir.get(), &t, &first, &count, &position, c.key, c.length, c.want), MDB_OK)
        << c.key;
    EXPECT_EQ(first, c.first) << c.key;
    EXPECT_EQ(count, c.count) << c.key;
  }
  MDB_mdr_prefix_rec_type r{};
  ASSERT_EQ(MDB_mdr_read_prefix_rec(dir.get(), &t, 4, &r), MDB_OK);
  EXPECT_STREQ(r.prefix, "ABC");
  EXPECT_EQ(r.target, 6u);
  // Records are numbered from 1 to count, so with five records 0 and 6 are the nearest numbers
  // that must be refused.
  EXPECT_EQ(MDB_mdr_read_prefix_rec(dir.get(), &t, 0, &r), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_read_prefix_rec(dir.get(), &t, 6, &r), MDB_FAIL);
}

TEST(MdrPrefixTables, DamagedAndEmptyTablesFail) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(SubTableFamily()), MDB_OK);
  MDB_mdr_prefix_tbl_type t{};
  EXPECT_EQ(MDB_mdr_read_prefix_table(dir.get(), 2, 10, &t), MDB_FAIL);  // body of length 2: no record
  EXPECT_EQ(MDB_mdr_read_prefix_table(dir.get(), 4, 10, &t), MDB_FAIL);  // past the end of section 17
  // Sub-tables are numbered from 1 as well, so 0 names none.
  EXPECT_EQ(MDB_mdr_read_prefix_table(dir.get(), 0, 10, &t), MDB_FAIL);
  // A target beyond the order never leaves it.
  ASSERT_EQ(MDB_mdr_read_prefix_table(dir.get(), 3, 10, &t), MDB_OK);
  std::int32_t first = 0;
  std::uint32_t count = 0;
  // AAA's own target 1 is in order, but its range ends at the target of the next record. Sizing it
  // means reading the damaged 11, so this lookup fails along with the one for AB, which starts on
  // that record.
  EXPECT_EQ(MDB_mdr_prefix_lookup(dir.get(), &t, &first, &count, nullptr, "AA", 2, 0), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_prefix_lookup(dir.get(), &t, &first, &count, nullptr, "AB", 2, 0), MDB_FAIL);
  mapkit::Mdr none;
  none.maps = {1};
  OpenDirectory empty;
  ASSERT_EQ(empty.Open(none), MDB_OK);
  EXPECT_EQ(MDB_mdr_read_prefix_table(empty.get(), 1, 10, &t), MDB_FAIL);  // no section 17
}

TEST(MdrPrefixTables, LowestBitAndCachedBlocks) {
  EXPECT_EQ(MDB_lowest_bit(0x80000000u), 31u);
  // With no bit set the answer is 32, one more than the highest bit number, so zero cannot be
  // mistaken for a value with bit 31 set.
  EXPECT_EQ(MDB_lowest_bit(0), 32u);
  // 12 is binary 1100, whose lowest set bit is number 2.
  EXPECT_EQ(MDB_lowest_bit(12), 2u);
  EXPECT_EQ(MDB_lowest_bit(1), 0u);
  void* blocks[3] = {};
  ASSERT_NE(MDB_malloc(16, &blocks[1], 0), nullptr);
  EXPECT_EQ(MDB_mdr_free_block(blocks, 1), MDB_OK);
  // The slot has to be cleared as well as freed, or a second call on it would release the same
  // block again.
  EXPECT_EQ(blocks[1], nullptr);
  EXPECT_EQ(MDB_mdr_free_block(blocks, 0), MDB_OK);  // empty
  // The array has three entries, so slot 7 has to be turned away by its number before blocks is
  // indexed.
  EXPECT_EQ(MDB_mdr_free_block(blocks, 7), MDB_OK);  // no such slot
}

TEST(MdrPrefixTables, ResolvingAPlaceWithTheSecondLevelBitReadsOnlyThatLevel) {
  mpl::MemoryFiles_t files(4096);
  mapkit::Bytes labels;
  // Five records of three bytes make 15 bytes, the size and record width given for the country
  // table below. Record n holds 0x100 * n, so a label read back tells which record it came from.
  for (std::uint32_t n = 1; n <= 5; ++n) mapkit::Append(labels, 0x100 * n, 3);
  files.Put("PLACES.LBL", labels);
  auto map = std::make_unique<MDB_work_area_tag_type>();
  ASSERT_EQ(MDB_file_open(files.GetPlatform(), &map->lbl.file, "PLACES.LBL"), MDB_OK);
  map->lbl.country = {0, 15, 3, 5, 0};
  map->lbl.region = {0, 0, 5, 0, 0};  // empty: a read of the first level would fail
  // Starting both at 7 shows that the 0 expected in label is written by the call and not left
  // over.
  std::uint32_t label = 7, second = 7;
  // 0x4005 is the bit 0x4000 with number 5, so the fifth three-byte record is read and yields
  // 0x500.
  EXPECT_EQ(MDB_lbl_resolve_place(map.get(), 0x4005, &label, &second), MDB_OK);
  EXPECT_EQ(label, 0u);
  EXPECT_EQ(second, 0x500u);
  // Without the bit, 2 is a number of the first level, whose table is empty, so the place is
  // absent.
  EXPECT_EQ(MDB_lbl_resolve_place(map.get(), 0x0002, &label, &second), MDB_ABSENT);
  // Place 0 refers to no record at all. That counts as success with a zero label, unlike a number
  // whose record cannot be found.
  EXPECT_EQ(MDB_lbl_resolve_place(map.get(), 0, &label, &second), MDB_OK);
  EXPECT_EQ(second, 0u);
  MDB_file_close(&map->lbl.file);
}

TEST(MdrPrefixTables, AMapContextAsksTheDirectorysProgressCallback) {
  MDB_mdr_ctx directory;
  // The context is declared without an initializer, so it is cleared before the callback is set in
  // it.
  MDB_mdr_ctx_clear(&directory);
  int asked = 0, answer = 1;
  // The callback captures nothing and reaches its state through the data pointer. Holding pointers
  // lets the test change the answer between calls and read the counter afterwards.
  struct Progress {
    int* asked;
    int* answer;
  } progress{&asked, &answer};
  MDB_mdr_set_progress(
      &directory,
      [](int, int, void* data) {
        auto* p = static_cast<Progress*>(data);
        ++*p->asked;
        return *p->answer;
      },
      &progress);
  auto map = std::make_unique<MDB_work_area_tag_type>();
  EXPECT_EQ(MDB_map_set_progress(map.get(), &directory), map.get());
  ASSERT_NE(map->search.progress, nullptr);
  EXPECT_TRUE(map->search.progress(1, 50, map->search.progress_data));
  // Changing the answer shows that the map's hook passes on what the directory's callback returns.
  // A hook that always said yes would pass the first check alone.
  answer = 0;
  EXPECT_FALSE(map->search.progress(1, 60, map->search.progress_data));
  EXPECT_EQ(asked, 2);
  MDB_mdr_set_progress(&directory, nullptr, nullptr);
  // With no callback in the directory, setting the progress again must put the map's hook back to
  // null, so that it does not go on asking a callback that was taken away.
  MDB_map_set_progress(map.get(), &directory);
  EXPECT_EQ(map->search.progress, nullptr);
}

// --- street search -------------------------------------------------------------

struct StreetNames {
  // The two lists run in parallel: street i has names[i] and maps[i], so maps needs an entry for
  // each name. Names must come sorted, with equal ones side by side.
  std::vector<std::string> names;
  std::vector<std::uint32_t> maps;
};

// Streets of section 7 with directory strings, sorted, runs marked.
mapkit::Mdr StreetFamily(const StreetNames& s) {
  mapkit::Mdr m;
  m.maps = {100, 200, 300};
  m.streetFlags = 1 | 2;
  for (std::size_t i = 0; i < s.names.size(); ++i) {
    // A street is compared only with the one before it, which is enough because equal names are
    // adjacent. In kStreets the mark 0x800000 falls on streets 1, 2 and 5, giving runs of 1, 3 and
    // 1 streets.
    const bool starts = i == 0 || s.names[i] != s.names[i - 1];
    m.streets.push_back({s.maps[i], (starts ? 0x800000u : 0u) | static_cast<std::uint32_t>(i + 1),
                         m.strings.Add(s.names[i])});
  }
  return m;
}

// The second list gives positions in the family's map list counted from 1, not the values 100 to
// 300 stored there.
const StreetNames kStreets{{"MAIN AVE", "MAIN ST", "MAIN ST", "MAIN ST", "OAK RD"}, {1, 1, 2, 3, 2}};

// A query whose q.name points into the same object. A copy would still write to the original's
// buffer, so each search is built in place and never copied.
struct StreetSearch {
  char name[151] = {};
  MDB_mdr_street_query q{};
  // flags selects the mode. 0 starts at the first match and goes on through the table, 1 starts
  // just after the matches, 2 on the run before them, and 3 stays within the matches.
  StreetSearch(const char* text, std::uint32_t flags) {
    // The buffer carries text both ways: it goes in holding the typed text and comes back holding
    // the name found.
    std::strcpy(name, text);
    q.name = name;
    q.name_length = static_cast<std::uint8_t>(std::strlen(text));
    q.size = sizeof name;
    q.flags = flags;
  }
};

TEST(MdrStreetSearch, EqualNamesOfThreeMapsComeOnce) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(StreetFamily(kStreets)), MDB_OK);
  StreetSearch s("MAIN ST", 0);
  ASSERT_EQ(MDB_mdr_street_first(dir.get(), "MAIN ST", &s.q, 0), MDB_OK);
  EXPECT_STREQ(s.name, "MAIN ST");
  // current is the first street of the run, counted from 1. The run covers streets 2 to 4, so the
  // next step lands on 2 + 3 = 5, OAK RD.
  EXPECT_EQ(s.q.current, 2u);
  EXPECT_EQ(s.q.run_length, 3u);
  ASSERT_EQ(MDB_mdr_street_next(dir.get(), &s.q), MDB_OK);
  EXPECT_STREQ(s.name, "OAK RD");
  EXPECT_EQ(s.q.run_length, 1u);
  EXPECT_EQ(MDB_mdr_street_next(dir.get(), &s.q), MDB_ABSENT);  // after the last run
  // Mode 3 stops at the end of the exact matches.
  StreetSearch exact("MAIN ST", 3);
  ASSERT_EQ(MDB_mdr_street_first(dir.get(), "MAIN ST", &exact.q, 0), MDB_OK);
  EXPECT_EQ(exact.q.run_length, 3u);
  EXPECT_EQ(MDB_mdr_street_next(dir.get(), &exact.q), MDB_ABSENT);
  StreetSearch none("ELM", 3);
  // No street starts with ELM. Mode 3 reports that instead of settling on MAIN AVE, the next name
  // in order.
  EXPECT_EQ(MDB_mdr_street_first(dir.get(), "ELM", &none.q, 0), MDB_ABSENT);
}

TEST(MdrStreetSearch, ModeTwoStopsOnTheRunBeforeTheTypedText) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(StreetFamily(kStreets)), MDB_OK);
  StreetSearch s("MAIN S", 2);
  ASSERT_EQ(MDB_mdr_street_first(dir.get(), "MAIN S", &s.q, 0), MDB_OK);
  EXPECT_STREQ(s.name, "MAIN AVE");
  // The matches for MAIN S begin at street 2, so the run before them is street 1.
  EXPECT_EQ(s.q.current, 1u);
  // position counts from 0 while current counts from 1, so both name the same street here.
  EXPECT_EQ(s.q.position, 0u);
  // Mode 1: just after the exact matches.
  StreetSearch after("MAIN A", 1);
  ASSERT_EQ(MDB_mdr_street_first(dir.get(), "MAIN A", &after.q, 0), MDB_OK);
  EXPECT_STREQ(after.name, "MAIN ST");
}

TEST(MdrStreetSearch, AllowedMapsSkipTheStreetsOfOtherMaps) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(StreetFamily(kStreets)), MDB_OK);
  const std::uint32_t maps[] = {3};
  StreetSearch s("MAIN", 0);
  // The query holds only a pointer to the array, so the array has to outlive the first and next
  // calls that use it.
  s.q.maps = maps;
  s.q.map_count = 1;
  ASSERT_EQ(MDB_mdr_street_first(dir.get(), "MAIN", &s.q, 0), MDB_OK);
  EXPECT_STREQ(s.name, "MAIN ST");
  // MAIN AVE is skipped because it lies on map 1 alone. The MAIN ST run stays because its third
  // record is of map 3, and that record's map is the one reported, not that of the run's first
  // street.
  EXPECT_EQ(s.q.map, 3u);
  EXPECT_EQ(MDB_mdr_street_next(dir.get(), &s.q), MDB_ABSENT);  // OAK RD is of map 2
}

TEST(MdrStreetSearch, RegionWithoutStreetLinksSearchesTheWholeTable) {
  mapkit::Mdr m = StreetFamily(kStreets);
  m.regionFlags = 1;  // no street links
  m.regions = {{1, m.strings.Add("HOLLAND")}};
  m.mapRegions = {{1, 1, 0, 0}};
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  StreetSearch s("OAK", 0);
  s.q.place = 1;
  s.q.place_kind = 9;
  ASSERT_EQ(MDB_mdr_street_first(dir.get(), "OAK", &s.q, 0), MDB_OK);
  EXPECT_STREQ(s.name, "OAK RD");
  EXPECT_EQ(s.q.entry_kind, 0);
  StreetSearch bad("OAK", 0);
  bad.q.place = 1;
  bad.q.place_kind = 4;
  // Place and text are the same as in the search that succeeded, so the kind alone causes this. A
  // kind that is not accepted is an error, not an empty result.
  EXPECT_EQ(MDB_mdr_street_first(dir.get(), "OAK", &bad.q, 0), MDB_FAIL);
}

TEST(MdrStreetSearch, ACitysPackedListSearchesItsStreetsOnly) {
  // Region 1's run of section 21 names streets 12 down to 1; city 1's list
  // holds positions 5, 2 and 1 of that run: streets 7, 10 and 11.
  mapkit::Mdr m = mpltest::PackedListFamily({5, 2, 1}, {3, 4});
  m.streetFlags = 1;
  for (std::uint32_t i = 1; i <= 12; ++i) {
    char name[8];
    // Two digits keep the order of the names equal to the order of the numbers; without the
    // padding S2 would sort after S10.
    std::snprintf(name, sizeof name, "S%02u", i);
    m.streets[i - 1].string = m.strings.Add(name);
  }
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  StreetSearch s("S", 0);
  s.q.place = 1;
  s.q.place_kind = 1;
  ASSERT_EQ(MDB_mdr_street_first(dir.get(), "S", &s.q, 0), MDB_OK);
  // Shows that the search went through the packed list and not through the whole street table.
  EXPECT_EQ(s.q.packed, 1);
  std::vector<std::string> found{s.name};
  while (MDB_mdr_street_next(dir.get(), &s.q) == MDB_OK) found.push_back(s.name);
  // Positions count from 0 in a run that descends from 12, so position p is street 12 - p: 5 gives
  // 7, 2 gives 10 and 1 gives 11. Falling positions therefore give rising names.
  EXPECT_EQ(found, (std::vector<std::string>{"S07", "S10", "S11"}));
  StreetSearch absent("S08", 3);
  absent.q.place = 1;
  absent.q.place_kind = 1;
  // S08 is in the street table, but at position 4 of the run, which the city's list does not hold.
  EXPECT_EQ(MDB_mdr_street_first(dir.get(), "S08", &absent.q, 0), MDB_ABSENT);
}

TEST(MdrStreetSearch, AlternativesStandForOneAnother) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(StreetFamily({{"MAIN ST", "MEIN ST", "MUNN ST", "OAK RD"}, {1, 1, 1, 1}})), MDB_OK);
  struct Case {
    const char* typed;
    std::uint32_t options;
    int status;
    const char* found;
  } cases[] = {
      {"MOIN ST", 4, MDB_OK, "MAIN ST"},   // O stands for A (tried first), E and O
      {"MEIN ST", 4, MDB_OK, "MAIN ST"},   // the first of the set that matches
      {"MEIN ST", 0, MDB_OK, "MEIN ST"},   // without the option bit the text as typed
      {"MUNN ST", 4, MDB_OK, "MUNN ST"},   // U is no alternative: as typed
      {"MOON ST", 4, MDB_ABSENT, ""},      // no form of it exists
      {"OAK RD", 4, MDB_OK, "OAK RD"},     // the first character is never a wildcard
  };
  for (const Case& c : cases) {
    // Mode 3 is what lets MOON ST come back absent: a search that went on past the matches could
    // stop at MUNN ST, the next name in order.
    StreetSearch s(c.typed, 3);
    // The set is given in every case, also where the options are 0, so it is the option bit that
    // switches the alternatives on. Letters are tried in the order of the set, which is why MEIN
    // ST finds MAIN ST before itself.
    s.q.alternatives = "AEO";
    EXPECT_EQ(MDB_mdr_street_first(dir.get(), c.typed, &s.q, c.options), c.status) << c.typed;
    if (c.status == MDB_OK) { EXPECT_STREQ(s.name, c.found) << c.typed; }
  }
}

TEST(MdrStreetSearch, StreetRangesOfCitiesRegionsAndCountries) {
  mapkit::Mdr m;
  m.maps = {100, 200};
  m.strings.Add("");
  // Cities: ALPHA of two maps (the first holds the link), BETA, GAMMA
  // without streets.
  m.cityFlags = 8 | 0x10 | 0x100 | 0x1000;
  const std::uint32_t alpha = m.strings.Add("ALPHA"), beta = m.strings.Add("BETA"), gamma = m.strings.Add("GAMMA");
  // Links count from 1 and a range ends before the next link that is set. ALPHA runs from 1 to 3,
  // since the zero link of its second record is passed over and BETA starts at 4. BETA runs to the
  // end, 6, because GAMMA has no link to end it earlier.
  m.cities = {{1, 1, false, 0x800001, 0, alpha, 1, 0, 0xC0}, {2, 2, false, 0x000002, 0, alpha, 0, 0, 0xC0},
              {1, 3, false, 0x800003, 0, beta, 4, 0, 0xC0}, {1, 4, false, 0x800004, 0, gamma, 0, 0, 0xC0}};
  m.byCity.flags = 0x800;
  m.byRegion.flags = 0x1000;
  m.byCountry.flags = 0x1000;
  // Entry i of each list names street i, so a range of entries can be read directly as a range of
  // the streets S1 to S6.
  for (std::uint32_t i = 1; i <= 6; ++i) {
    m.byCity.shorts.push_back({i});
    m.byRegion.shorts.push_back({i});
    m.byCountry.shorts.push_back({i});
    m.streets.push_back({1, 0x800000 | i, m.strings.Add("S" + std::to_string(i))});
  }
  m.streetFlags = 1;
  // Regions: 1 and 3 principal, 2 a variant of 1.
  m.regionFlags = 2 | 0x40;
  // Regions 1 and 2 share link 1, so their end has to come from region 3's link 4. Taking the very
  // next record as the end would leave region 1 with an empty range.
  m.regions = {{1, 0, 1, 0, 0, 0, 0xC0}, {1, 0, 1, 0, 0, 0, 0x00}, {1, 0, 4, 0, 0, 0, 0xC0}};
  m.mapRegions = {{1, 1, 0, 0}};
  // Countries by their second links only, the last run ending at the
  // header value of offset 640.
  m.countryFlags = 2 | 0x200;
  m.countries = {{1, 0, 0, 0, 0, 0, 0, 0xC0, 0, 1}, {1, 0, 0, 0, 0, 0, 0, 0xC0, 0, 3}};
  m.mapCountries = {{1, 1, 0}};
  // This entry is itself included: country 2 runs over entries 3 to 5, which is 2 to 4 counted
  // from 0, although the list has six.
  m.value640 = 5;
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  struct Case {
    std::uint32_t place;
    // 0 is the whole street table, 1 a city, 2 a region and 3 a country. The expected first and
    // last count from 0 and both belong to the range.
    int kind;
    int status;
    std::uint32_t first, last;
  } cases[] = {
      {1, 1, MDB_OK, 0, 2},   {2, 1, MDB_ABSENT, 0, 0}, {3, 1, MDB_OK, 3, 5}, {4, 1, MDB_ABSENT, 0, 0},
      {1, 2, MDB_OK, 0, 2},   {2, 2, MDB_OK, 0, 2},     {3, 2, MDB_OK, 3, 5}, {1, 3, MDB_OK, 0, 1},
      {2, 3, MDB_OK, 2, 4},   {0, 0, MDB_OK, 0, 5},
  };
  for (const Case& c : cases) {
    std::uint32_t first = 99, last = 99;
    EXPECT_EQ(MDB_mdr_place_range(dir.get(), c.place, c.kind, &first, &last), c.status) << c.place << ' ' << c.kind;
    // first and last are compared only on success; nothing is asked of them when the place has no
    // streets.
    if (c.status == MDB_OK) {
      EXPECT_EQ(first, c.first) << c.place << ' ' << c.kind;
      EXPECT_EQ(last, c.last) << c.place << ' ' << c.kind;
    }
  }
  std::uint32_t first = 0, count = 0;
  // Record 2 carries no run mark, so the call has to go back to record 1 to find where its run
  // begins.
  ASSERT_EQ(MDB_mdr_city_run(dir.get(), 2, &first, &count), MDB_OK);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(count, 2u);
  // A city search within ALPHA reaches the streets of its run.
  StreetSearch s("S", 0);
  s.q.place = 1;
  s.q.place_kind = 1;
  ASSERT_EQ(MDB_mdr_street_first(dir.get(), "S", &s.q, 0), MDB_OK);
  std::vector<std::string> found{s.name};
  while (MDB_mdr_street_next(dir.get(), &s.q) == MDB_OK) found.push_back(s.name);
  EXPECT_EQ(found, (std::vector<std::string>{"S1", "S2", "S3"}));
}

TEST(MdrStreetSearch, CityRunsWithoutRunMarksGoByNameAndRegion) {
  mapkit::Mdr m;
  m.maps = {100, 200, 300};
  m.strings.Add("");
  const std::uint32_t berg = m.strings.Add("BERG"), bayern = m.strings.Add("BAYERN"), tirol = m.strings.Add("TIROL");
  m.cityFlags = 8 | 4;
  // All three cities are called BERG and no label carries the mark 0x800000, so only the region
  // can separate them: records 1 and 2 share 0x4001, record 3 has 0x4002.
  m.cities = {{1, 1, false, 1, 0x4001, berg}, {2, 1, false, 2, 0x4001, berg}, {3, 1, false, 3, 0x4002, berg}};
  // The region numbers are looked up together with the map: number 1 leads to BAYERN on maps 1 and
  // 2, number 2 to TIROL on map 3.
  m.countryLookups = {{1, 1, bayern}, {2, 1, bayern}, {3, 2, tirol}};
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  std::uint32_t first = 0, count = 0;
  ASSERT_EQ(MDB_mdr_city_run(dir.get(), 2, &first, &count), MDB_OK);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(count, 2u);
  ASSERT_EQ(MDB_mdr_city_run(dir.get(), 3, &first, &count), MDB_OK);
  EXPECT_EQ(first, 3u);
  EXPECT_EQ(count, 1u);
  // There are only three cities, and a record number past the table is an error, not an absent
  // run.
  EXPECT_EQ(MDB_mdr_city_run(dir.get(), 4, &first, &count), MDB_FAIL);
}

// --- city search ---------------------------------------------------------------

struct City {
  const char* name;
  std::uint32_t map = 1;
  // The low bits hold a language number, as in 0x80 | 4 further down; the default leaves the
  // language at 0.
  std::uint8_t flagsByte = 0xC0;
  std::uint32_t link = 0;
};

// Cities with directory strings, flags bytes and run marks (section 5
// flags 0x10), records of one name and map order in one run.
mapkit::Mdr CityFamily(const std::vector<City>& cities, std::uint32_t extraFlags = 0) {
  mapkit::Mdr m;
  m.maps = {100, 200, 300};
  m.cityFlags = 8 | 0x10 | 0x1000 | extraFlags;
  for (std::size_t i = 0; i < cities.size(); ++i) {
    // Making one side a std::string compares the text; two plain character pointers would be
    // compared by address. As with the streets, equal names have to be adjacent to form a run.
    const bool starts = i == 0 || std::string(cities[i].name) != cities[i - 1].name;
    mapkit::MdrCity c;
    c.map = cities[i].map;
    c.index = static_cast<std::uint32_t>(i + 1);
    c.label = (starts ? 0x800000u : 0u) | static_cast<std::uint32_t>(i + 1);
    c.string = m.strings.Add(cities[i].name);
    c.flagsByte = cities[i].flagsByte;
    c.link = cities[i].link;
    m.cities.push_back(c);
  }
  return m;
}

struct CityQuery {
  char name[151] = {};
  MDB_mdr_city_sws_type r{};
  CityQuery(const char* key, std::uint32_t options) {
    r.name = name;
    r.size = sizeof name;
    // The buffer stays empty here, because the key goes to MDB_mdr_city_first as an argument of
    // its own. This length has to belong to that same key, so the tests give the text in both
    // places.
    r.key_length = static_cast<std::uint8_t>(std::strlen(key));
    // The small values are the same kind of mode as in the street search; 0x1000000 and 0x10000000
    // are added restrictions on language and streets.
    r.options = options;
    r.scope_number = 0xFFFFFFFFu;
  }
};

using mpltest::UserLanguage;

// The three BERG records form one run, which makes BERGEN record 4. Cities without a map number
// are of map 1, so ZURICHSEE, the last one, is the only city from ZURICH onwards that lies on
// another map.
const std::vector<City> kCities{{"BERG", 1}, {"BERG", 2}, {"BERG", 3}, {"BERGEN"}, {"BERLIN"},
                                {"SAN JOSE"}, {"SAN MARINO"}, {"SANTA"}, {"ZURICH"}, {"ZURICHSEE", 2}};

TEST(MdrCitySearch, ACityOfThreeRecordsComesOnce) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(CityFamily(kCities)), MDB_OK);
  CityQuery s("BERG", 0);
  ASSERT_EQ(MDB_mdr_city_first(dir.get(), "BERG", &s.r, 0), MDB_OK);
  EXPECT_STREQ(s.name, "BERG");
  EXPECT_EQ(s.r.record, 1u);
  EXPECT_EQ(s.r.run_length, 3u);
  ASSERT_EQ(MDB_mdr_city_next(dir.get(), &s.r), MDB_OK);
  EXPECT_STREQ(s.name, "BERGEN");
  EXPECT_EQ(s.r.record, 4u);
}

TEST(MdrCitySearch, ModeOneGoesJustAfterTheMatches) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(CityFamily({{"BERG", 1}, {"BERG", 2}, {"BERGEN"}})), MDB_OK);
  CityQuery s("BERG", 1);
  // Both BERG records have to be passed as one run; moving on by a single record would land on
  // BERG again.
  ASSERT_EQ(MDB_mdr_city_first(dir.get(), "BERG", &s.r, 0), MDB_OK);
  EXPECT_STREQ(s.name, "BERGEN");
}

TEST(MdrCitySearch, ModeThreeStopsAtTheFirstCityOfAnotherPrefix) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(CityFamily(kCities)), MDB_OK);
  CityQuery s("SAN", 3);
  ASSERT_EQ(MDB_mdr_city_first(dir.get(), "SAN", &s.r, 0), MDB_OK);
  std::vector<std::string> found{s.name};
  // Kept outside the loop so that the reason for stopping can be checked: a failure would end the
  // loop just as the end of the matches does.
  int st = MDB_OK;
  while ((st = MDB_mdr_city_next(dir.get(), &s.r)) == MDB_OK) found.push_back(s.name);
  EXPECT_EQ(st, MDB_ABSENT);
  // The prefix is compared by characters and not by words, so SANTA belongs to SAN.
  EXPECT_EQ(found, (std::vector<std::string>{"SAN JOSE", "SAN MARINO", "SANTA"}));
  CityQuery none("PARIS", 3);
  EXPECT_EQ(MDB_mdr_city_first(dir.get(), "PARIS", &none.r, 0), MDB_ABSENT);
}

TEST(MdrCitySearch, LanguageRestrictionSkipsPrincipalCitiesOfAnotherLanguage) {
  const UserLanguage english(4);
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(CityFamily({{"AACHEN", 1, 0x80 | 2}, {"ALKMAAR", 1, 0x80 | 4}, {"AMSTERDAM", 1, 0x80}})),
            MDB_OK);
  CityQuery plain("A", 0);
  // Without the restriction the user's language plays no part, and the first city in order is
  // returned.
  ASSERT_EQ(MDB_mdr_city_first(dir.get(), "A", &plain.r, 0), MDB_OK);
  EXPECT_STREQ(plain.name, "AACHEN");
  CityQuery strict("A", 0x1000000);
  ASSERT_EQ(MDB_mdr_city_first(dir.get(), "A", &strict.r, 0), MDB_OK);
  EXPECT_STREQ(strict.name, "ALKMAAR");  // AACHEN is German
  EXPECT_EQ(MDB_mdr_city_next(dir.get(), &strict.r), MDB_ABSENT);  // AMSTERDAM has no language
}

TEST(MdrCitySearch, StreetRequirementOnlyWhereLinksExist) {
  const std::vector<City> cities{{"ALPHA", 1, 0xC0, 0}, {"BETA", 1, 0xC0, 1}, {"GAMMA", 1, 0xC0, 0}};
  mapkit::Mdr linked = CityFamily(cities, 0x100);
  linked.byCity.flags = 0x800;
  linked.byCity.shorts = {{1}};
  linked.streets = {{1, 0x800001}};
  OpenDirectory withLinks;
  ASSERT_EQ(withLinks.Open(linked), MDB_OK);
  // The empty key matches every city, so the street requirement alone decides which ones are
  // returned.
  CityQuery s("", 0x10000000);
  ASSERT_EQ(MDB_mdr_city_first(withLinks.get(), "", &s.r, 0), MDB_OK);
  EXPECT_STREQ(s.name, "BETA");
  EXPECT_EQ(MDB_mdr_city_next(withLinks.get(), &s.r), MDB_ABSENT);
  OpenDirectory withoutLinks;
  // BETA still has its link value here, but without the flag 0x100 the city section has no links.
  // The requirement is then dropped, since keeping it would rule out every city.
  ASSERT_EQ(withoutLinks.Open(CityFamily(cities)), MDB_OK);
  CityQuery all("", 0x10000000);
  ASSERT_EQ(MDB_mdr_city_first(withoutLinks.get(), "", &all.r, 0), MDB_OK);
  EXPECT_STREQ(all.name, "ALPHA");
}

TEST(MdrCitySearch, AtTheEndOfTheTableWithoutWrapTheSearchStepsBack) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(CityFamily(kCities)), MDB_OK);
  const std::uint32_t maps[] = {1};
  CityQuery s("ZURICH", 1);
  s.r.maps = maps;
  s.r.map_count = 1;
  // After ZURICH there is no city left on an allowed map. The search goes back to the last allowed
  // one instead of returning MDB_ABSENT.
  ASSERT_EQ(MDB_mdr_city_first(dir.get(), "ZURICH", &s.r, 0), MDB_OK);
  EXPECT_STREQ(s.name, "ZURICH");  // ZURICHSEE, the last city, is of map 2
}

// --- walks ---------------------------------------------------------------------

// Countries 1 and 3 principal; 2 a variant of 1 (second flag clear, language
// 7); 3 without a street link but with a second one.
mapkit::Mdr CountryFamily() {
  mapkit::Mdr m;
  m.maps = {100};
  m.countryFlags = 1 | 2 | 8 | 0x80 | 0x200;
  m.strings.Add("");  // string offset 0 names nothing
  const std::uint32_t nl = m.strings.Add("NETHERLANDS"), holland = m.strings.Add("HOLLAND"),
                      de = m.strings.Add("GERMANY");
  // The fifth value is firstRegion, an entry of regionsByCountry counted from 1: 1 for
  // NETHERLANDS, 3 for GERMANY and 0 for HOLLAND, which has no run of its own.
  m.countries = {{1, nl, 1, 0, 1, 0, 0, 0xC0, 0, 0}, {1, holland, 1, 0, 0, 0, 0, 0x07, 0, 0},
                 {1, de, 0, 0, 3, 0, 0, 0x80, 0, 2}};
  m.byCountry.flags = 0x1000;
  m.byCountry.shorts = {{1}, {1}, {1}};
  m.streets = {{1, 0x800001}};
  m.mapCountries = {{1, 1, 0}};
  // Regions: the run of country 1 in section 26 is regions 3 and 1, that
  // of country 3 regions 4 and 2.
  m.regionFlags = 1;
  for (const char* name : {"UTRECHT", "BAYERN", "ZEELAND", "HESSEN"})
    m.regions.push_back({1, m.strings.Add(name)});
  // Country 1's run ends where country 3's begins, at entry 3. Each run lists its higher region
  // first, so a walk in run order can be told from one in table order.
  m.regionsByCountry = {3, 1, 4, 2};
  m.mapRegions = {{1, 1, 1, 0}};
  m.countryLookups = {{1, 1, nl}};
  return m;
}

struct WalkRecord {
  char name[151] = {};
  char country[151] = {};
  MDB_mdr_walk_sws_type w{};
  // A country filter of 0 means no filter. As in the other query structs, the pointers lead into
  // the object itself, so it must not be copied.
  explicit WalkRecord(std::uint32_t options, std::uint32_t countryFilter = 0) {
    w.name = name;
    w.size = sizeof name;
    w.options = options;
    w.country_name = country;
    w.country_size = sizeof country;
    w.country = countryFilter;
  }
};

std::vector<std::pair<std::uint32_t, std::uint32_t>> Countries(MDB_mdr_ctx* ctx, std::uint32_t options) {
  WalkRecord walk(options);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  // Any status but MDB_OK ends the loop, so a walk that fails partway shows up as a list that is
  // too short.
  for (int st = MDB_mdr_country_walk_first(ctx, &walk.w); st == MDB_OK; st = MDB_mdr_country_walk_next(ctx, &walk.w))
    out.emplace_back(walk.w.record, walk.w.principal);
  return out;
}

TEST(MdrWalks, CountriesInTheUsersLanguage) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(CountryFamily()), MDB_OK);
  using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  {
    // The inner blocks end the life of each UserLanguage, so the English one is gone before the
    // Dutch one is made.
    const UserLanguage english(4);
    EXPECT_EQ(Countries(dir.get(), 0), (Pairs{{1, 1}, {3, 3}}));
    EXPECT_EQ(Countries(dir.get(), 0x10000000), (Pairs{{1, 1}, {3, 3}}));  // 3 by its second link
  }
  {
    const UserLanguage dutch(7);
    // HOLLAND has language 7 and now appears as record 2, with principal 1 pointing back to
    // NETHERLANDS.
    EXPECT_EQ(Countries(dir.get(), 0), (Pairs{{1, 1}, {2, 1}, {3, 3}}));
  }
  WalkRecord walk(0);
  ASSERT_EQ(MDB_mdr_country_walk_first(dir.get(), &walk.w), MDB_OK);
  EXPECT_STREQ(walk.name, "NETHERLANDS");
  // A last argument of 0 steps backwards, and before the first country there is nothing.
  EXPECT_EQ(MDB_mdr_country_walk_step(&walk.w, dir.get(), 0), MDB_ABSENT);  // back from 1
}

TEST(MdrWalks, RegionsOfOneCountryInTheirRunOrder) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(CountryFamily()), MDB_OK);
  WalkRecord walk(0, 1);
  std::vector<std::string> names;
  for (int st = MDB_mdr_region_walk_first(dir.get(), &walk.w); st == MDB_OK;
       st = MDB_mdr_region_walk_next(dir.get(), &walk.w)) {
    names.push_back(walk.name);
    // The walk fills in the country's name along with each region, through the second buffer.
    EXPECT_STREQ(walk.country, "NETHERLANDS");
  }
  // The filter follows the run of section 26, region 3 and then region 1; without a filter, the
  // regions come in the order of their own table.
  EXPECT_EQ(names, (std::vector<std::string>{"ZEELAND", "UTRECHT"}));
  WalkRecord all(0);
  names.clear();
  for (int st = MDB_mdr_region_walk_first(dir.get(), &all.w); st == MDB_OK;
       st = MDB_mdr_region_walk_next(dir.get(), &all.w))
    names.push_back(all.name);
  EXPECT_EQ(names, (std::vector<std::string>{"UTRECHT", "BAYERN", "ZEELAND", "HESSEN"}));
  WalkRecord first(0);
  ASSERT_EQ(MDB_mdr_region_walk_first(dir.get(), &first.w), MDB_OK);
  EXPECT_EQ(MDB_mdr_region_walk_step(&first.w, dir.get(), 0), MDB_ABSENT);
  // A country without regions of its own in section 26.
  mapkit::Mdr noRun = CountryFamily();
  noRun.countries[2].firstRegion = 0;
  noRun.countries[0].firstRegion = 0;
  OpenDirectory withoutRun;
  ASSERT_EQ(withoutRun.Open(noRun), MDB_OK);
  WalkRecord none(0, 3);
  // The list exists, but country 3 has no place in it, so the walk finds nothing and does not fall
  // back to all regions.
  EXPECT_EQ(MDB_mdr_region_walk_first(withoutRun.get(), &none.w), MDB_ABSENT);
  // Without a list of regions by country the filter walks every region.
  mapkit::Mdr noList = CountryFamily();
  noList.regionsByCountry.clear();
  OpenDirectory withoutList;
  ASSERT_EQ(withoutList.Open(noList), MDB_OK);
  WalkRecord every(0, 1);
  names.clear();
  for (int st = MDB_mdr_region_walk_first(withoutList.get(), &every.w); st == MDB_OK;
       st = MDB_mdr_region_walk_next(withoutList.get(), &every.w))
    names.push_back(every.name);
  // With no list at all the filter cannot be applied, so BAYERN and HESSEN, which belong to
  // country 3, are walked too.
  EXPECT_EQ(names.size(), 4u);
}

}  // namespace
