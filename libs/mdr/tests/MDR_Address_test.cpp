// The address passes of the index trimmer: streets, cities, postal codes,
// street prefix blocks and address extras, against a filter of the source
// description computed here, and their edge cases.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "mdr/tests/MdrTrimFixture.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/tests/LabelsFixture.h"

using mdrtest::Index;
using mdrtest::MakeTrimmer;

namespace {

// Three maps (ids 100, 200, 300) with streets, cities, their streets in
// MDR20, postal codes and one MDR41 block; every record lists in the map it
// names.
struct AddressStreet {
  std::string name;
  // A 1-based position in the family's map list, not a map id: 3 stands for id 300.
  std::uint32_t map;
};
// Record numbers follow from the position: entry i is street i + 1 and gets label 0x10 + i, so
// BRAVO is street 4 with label 0x13. Tests recognize a written record by that label.
const AddressStreet kAddressStreets[] = {{"ALPHA", 1}, {"ALPHA", 2}, {"BETA", 3}, {"BRAVO", 1},
                                         {"CEDAR", 2}, {"DELTA", 3}, {"DELTA", 1}, {"ECHO", 2}};
// MDR20 holds the streets of each city name in name order; cities of one
// name share their name and their first MDR20 record.
const std::vector<std::vector<std::uint32_t>> kAddressGroups = {{1, 2, 4, 5}, {3, 6}, {8}, {7}};
struct AddressCity {
  std::string name;
  std::uint32_t map;
  // 0-based index into kAddressGroups, whose groups begin at MDR20 records 1, 5, 7 and 8.
  std::uint32_t group;
};
// CASTLE's only street lies in map 2.
const std::vector<AddressCity> kAddressCities = {
    {"AMSTEL", 1, 0}, {"AMSTEL", 2, 0}, {"BERG", 3, 1}, {"CASTLE", 1, 2}, {"DELFT", 1, 3}};

struct Mdr41Item {
  // reference is a 1-based item number of the same block, 0 for none. Flag 0x10 makes an item
  // continue the group begun by an earlier item without it.
  std::uint32_t map, reference, count, flags, a;
};
// Items 1, 2, 5 and 6 begin groups; items 3 and 4 continue the group of item 2, whose map can be
// dropped while theirs are kept.
const Mdr41Item kMdr41Items[] = {{1, 3, 0, 0, 1}, {2, 0, 0, 0, 0}, {3, 1, 0, 0x10, 1},
                                 {1, 2, 0, 0x10, 1}, {2, 6, 0, 0, 1}, {3, 0, 0, 0, 0}};

// Builds a source from the tables above. Filter reads the same tables, so a change to them reaches
// both the source and the expected result.
mapkit::Mdr AddressFamily() {
  mapkit::Mdr m;
  m.mapRecordSize = 12;
  m.maps = {100, 200, 300};
  m.mapLists.resize(3);
  m.strings.Add("");
  m.streetFlags = 1 | 2;
  // One string per distinct name, so records of equal name also carry an equal string value.
  std::map<std::string, std::uint32_t> strings;
  std::uint32_t n = 0;
  for (const AddressStreet& s : kAddressStreets) {
    if (!strings.count(s.name)) strings[s.name] = m.strings.Add(s.name);
    // n is still the 0-based position here and is raised by the list line after it: the first
    // street has label 0x10 and is listed as record 1.
    m.streets.push_back({s.map, 0x10 + n, strings[s.name]});
    m.mapLists[s.map - 1].lists[mdr::kListMdr7].push_back(++n);
  }
  m.cityFlags = 4 | 8 | 0x10 | 0x100;
  m.byCity.flags = 1;
  std::vector<std::uint32_t> groupFirst;
  std::uint32_t k20 = 0;
  for (const std::vector<std::uint32_t>& group : kAddressGroups) {
    // Taken before the group's streets are counted, so it is the number of the group's first
    // record, whichever map that record lies in.
    groupFirst.push_back(k20 + 1);
    for (std::uint32_t s : group) {
      const AddressStreet& street = kAddressStreets[s - 1];
      // The MDR20 record repeats the label of its MDR7 street: ECHO has 0x17 in both.
      m.byCity.full.push_back({street.map, 0x10 + s - 1, strings[street.name]});
      m.mapLists[street.map - 1].lists[mdr::kListMdr20].push_back(++k20);
    }
  }
  std::uint32_t c = 0;
  for (const AddressCity& city : kAddressCities) {
    mapkit::MdrCity r;
    r.map = city.map;
    // Index and label both derive from the city's overall position: BERG gets index 3 and label
    // 0x43.
    r.index = ++c;
    r.label = 0x40 + c;
    if (!strings.count(city.name)) strings[city.name] = m.strings.Add(city.name);
    r.string = strings[city.name];
    // Both AMSTEL cities link to record 1, although that record lies in map 1, so the link of a
    // kept city can name a dropped record.
    r.link = groupFirst[city.group];
    m.cities.push_back(r);
    m.mapLists[city.map - 1].lists[mdr::kListMdr5].push_back(c);
  }
  for (std::uint32_t p = 1; p <= 6; ++p) {
    // Runs through maps 2, 3, 1, 2, 3, 1, so each map has two codes and the kept ones are not
    // adjacent in the source.
    const std::uint32_t map = 1 + p % 3;
    m.postalCodes.push_back({map, 0x20 + p, 0});
    m.mapLists[map - 1].lists[mdr::kListMdr6].push_back(p);
  }
  mapkit::MdrSubIndex x;
  // Field widths in bits, which add up to 16 an item (2 + 0 + 4 + 3 + 5 + 2). Two bits are enough
  // for three map numbers, and four for the largest reference, 6.
  x.wMap = 2;
  x.wName = 0;
  x.hasFirstName = false;
  x.wItem = 4;
  x.wD = 3;
  x.wE = 5;
  x.wF = 2;
  for (const Mdr41Item& i : kMdr41Items) {
    mapkit::MdrSubIndexEntry e;
    e.map = i.map;
    e.item = i.reference;
    e.value = i.count;
    e.flags = i.flags;
    e.filter1 = i.a;
    x.entries.push_back(e);
  }
  m.subIndexes = {x};
  return m;
}

// Trims to the given map ids and returns the bytes of the written file. Each call uses the same
// path, so a caller must hold on to the bytes, not the file. The index is declared before the
// trimmer and so outlives it.
std::string TrimAddress(const mapkit::Mdr& m, const std::vector<std::uint32_t>& maps) {
  Index index(m);
  auto t = MakeTrimmer(index);
  const auto out = mdrtest::OutFolder() / "address.mdr";
  t->trim(out.wstring(), maps, nullptr, nullptr);
  return vdtest::ReadFileBytes(out);
}

// What the written index must hold for the kept maps: the source records of
// kept maps in source order, maps renumbered.
struct Expected {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> streets, byCity;  // (map, label)
  // (map, index, reference, new-city flag)
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>> cities;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> postal;  // (map, index)
  std::vector<std::pair<std::uint32_t, std::uint32_t>> mdr41;   // (map, flags)
};

// Works out the expected records without calling the trimmer. It takes MDR20 and the cities from
// the tables above instead of from m, so m must still hold the streets and cities that
// AddressFamily gave it.
Expected Filter(const mapkit::Mdr& m, const std::vector<std::uint32_t>& kept) {
  std::map<std::uint32_t, std::uint32_t> renumber;
  // New numbers go by source order, not by the order of kept: {100, 300} gives map 1 as 1 and map
  // 3 as 2. The right side is evaluated before the element is inserted, so size() + 1 is the next
  // free number.
  for (std::uint32_t i = 0; i < m.maps.size(); ++i)
    for (std::uint32_t id : kept)
      if (m.maps[i] == id) renumber[i + 1] = static_cast<std::uint32_t>(renumber.size() + 1);
  Expected e;
  for (const mapkit::MdrStreet& s : m.streets)
    if (renumber.count(s.map)) e.streets.push_back({renumber[s.map], s.label});
  // MDR20 records of kept maps, by their old numbers.
  std::vector<std::uint32_t> kept20, groupFirst;
  std::uint32_t old20 = 0;
  for (const std::vector<std::uint32_t>& group : kAddressGroups) {
    // An old number, recorded whether or not the record is kept. For {100, 300}, kept20 ends as
    // {1, 3, 5, 6, 8}.
    groupFirst.push_back(old20 + 1);
    for (std::uint32_t s : group) {
      ++old20;
      const auto& street = kAddressStreets[s - 1];
      if (!renumber.count(street.map)) continue;
      kept20.push_back(old20);
      e.byCity.push_back({renumber[street.map], 0x10 + s - 1});
    }
  }
  // A city refers to the first kept street of its name; a run of one name
  // whose reference is the next run's has no street of its own: 0.
  std::size_t runStart = 0;
  std::string runName;
  for (std::size_t c = 0; c < kAddressCities.size(); ++c) {
    const AddressCity& city = kAddressCities[c];
    if (!renumber.count(city.map)) continue;
    // The group's first record may be dropped, so the first kept one at or after it is taken,
    // which can belong to a later group. For {100, 300}, CASTLE looks for 7 and finds 8, DELFT's
    // record, as reference 5.
    const auto at = std::lower_bound(kept20.begin(), kept20.end(), groupFirst[city.group]);
    const std::uint32_t ref = at == kept20.end() ? 0 : static_cast<std::uint32_t>(at - kept20.begin() + 1);
    const bool newCity = e.cities.empty() || city.name != runName;
    // A run is settled when the next one begins: DELFT also gets 5, so CASTLE's run goes back to
    // 0. The last run has no successor and gets 0 only when no record at or after its start is
    // kept.
    if (newCity) {
      if (!e.cities.empty() && std::get<2>(e.cities[runStart]) == ref)
        for (std::size_t p = runStart; p < e.cities.size(); ++p) std::get<2>(e.cities[p]) = 0;
      runStart = e.cities.size();
      runName = city.name;
    }
    // The index stays the source's even where the record number changes; c + 1 is what
    // AddressFamily gave the city.
    e.cities.push_back({renumber[city.map], static_cast<std::uint32_t>(c + 1), ref, newCity ? 1u : 0u});
  }
  for (const mapkit::MdrPostalCode& p : m.postalCodes)
    if (renumber.count(p.map)) e.postal.push_back({renumber[p.map], p.index});
  // Tells whether the current group already has a kept first item.
  bool headKept = false;
  for (const mapkit::MdrSubIndexEntry& x : m.subIndexes[0].entries) {
    // Dropping the item that begins a group leaves its 0x10 items without a head; dropping a 0x10
    // item changes nothing for the others.
    if (!renumber.count(x.map)) {
      if (!(x.flags & 0x10)) headKept = false;
      continue;
    }
    // The first kept item of a group loses 0x10 and becomes its head. For {100, 300}, item 3 goes
    // from 0x10 to 0 and item 4 keeps its bit, so the flags are 0, 0, 0x10, 0.
    const std::uint32_t flags = headKept ? x.flags : x.flags & ~0x10u;
    if (!(flags & 0x10)) headKept = true;
    e.mdr41.push_back({renumber[x.map], flags});
  }
  return e;
}

// Trims the family four ways: all maps, a gap in the middle, the middle map alone and the last map
// alone. Each written section is read back through the library and compared record by record with
// Filter's result.
TEST(MdrAddress, TrimmedSectionsHoldExactlyTheRecordsOfKeptMapsRenumbered) {
  const mapkit::Mdr m = AddressFamily();
  for (const std::vector<std::uint32_t>& kept :
       std::vector<std::vector<std::uint32_t>>{{100, 200, 300}, {100, 300}, {200}, {300}}) {
    SCOPED_TRACE(testing::Message() << "kept " << kept.size() << " first " << kept[0]);
    const Expected e = Filter(m, kept);
    const std::string out = TrimAddress(m, kept);
    Index back(out);
    ASSERT_EQ(back.status(), MDB_OK);
    MDB_mdr_ctx& ctx = back.ctx();
    // Counts are asserted before the loops, so a wrong one ends the test instead of letting it
    // read past the section.
    ASSERT_EQ(ctx.sections[7].count, e.streets.size());
    for (std::uint32_t i = 0; i < e.streets.size(); ++i) {
      MDB_mdr_street_type s{};
      ASSERT_EQ(MDB_mdr_read_street(&ctx, &s, i + 1), MDB_OK);
      EXPECT_EQ(s.map, e.streets[i].first) << i;
      // The mask leaves out the flag bits above the label, such as bit 23, which marks a new name.
      EXPECT_EQ(s.label & 0x3FFFFF, e.streets[i].second) << i;
    }
    ASSERT_EQ(ctx.sections[20].count, e.byCity.size());
    for (std::uint32_t i = 0; i < e.byCity.size(); ++i) {
      MDB_mdr_street_type s{};
      ASSERT_EQ(MDB_mdr_read_city_street(&ctx, &s, i + 1), MDB_OK);
      EXPECT_EQ(s.map, e.byCity[i].first) << i;
      EXPECT_EQ(s.label & 0x3FFFFF, e.byCity[i].second) << i;
    }
    ASSERT_EQ(ctx.sections[5].count, e.cities.size());
    for (std::uint32_t i = 0; i < e.cities.size(); ++i) {
      MDB_mdr_city_type c{};
      ASSERT_EQ(MDB_mdr_read_city(&ctx, &c, i + 1), MDB_OK);
      // The shift leaves bit 23 and what lies above it, so a match with 0 or 1 also requires the
      // higher bits to be 0.
      EXPECT_EQ(std::make_tuple(c.map, c.index, c.count_link, c.label >> 23), e.cities[i]) << i;
    }
    ASSERT_EQ(ctx.sections[6].count, e.postal.size());
    for (std::uint32_t i = 0; i < e.postal.size(); ++i) {
      MDB_mdr_postal_code_type p{};
      ASSERT_EQ(MDB_mdr_read_postal_code(&ctx, &p, i + 1), MDB_OK);
      EXPECT_EQ(std::make_pair(p.map, p.index), e.postal[i]) << i;
    }
    MDB_mdr_subindex_table table{};
    ASSERT_EQ(MDB_mdr_load_subindexes(&ctx, &table), MDB_OK);
    ASSERT_EQ(table.subindexes[0].count, e.mdr41.size());
    for (std::uint32_t i = 0; i < e.mdr41.size(); ++i) {
      MDB_mdr_subindex_entry x{};
      // The item number comes first, then the 1-based number of its block.
      ASSERT_EQ(MDB_mdr_read_subindex_entry(&table, i + 1, 1, &x), MDB_OK);
      EXPECT_EQ(std::make_pair(x.map, x.flags), e.mdr41[i]) << i;
    }
  }
}

}  // namespace

namespace {

using mdrtest::Written;

// One map whose streets all list in it, with strings of the given names.
mapkit::Mdr StreetFamily(const std::vector<std::string>& names, std::uint32_t maps = 1) {
  mapkit::Mdr m;
  m.mapRecordSize = 12;
  m.strings.Add("");
  m.streetFlags = 1;
  // Further maps get ids 200, 300 and so on but no streets, so keeping only one of them gives an
  // index without a street.
  for (std::uint32_t k = 1; k <= maps; ++k) m.maps.push_back(100 * k);
  m.mapLists.resize(maps);
  std::map<std::string, std::uint32_t> strings;
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    // Equal names share one string value. The label is the record number, which lets a test trace
    // each written record.
    if (!strings.count(names[i])) strings[names[i]] = m.strings.Add(names[i]);
    m.streets.push_back({1, i + 1, strings[names[i]]});
    m.mapLists[0].lists[mdr::kListMdr7].push_back(i + 1);
  }
  return m;
}

// `count` streets of one exact name whose first partial forms all differ:
// each text starts with its own prefix that its name-offset byte drops.
mapkit::Mdr FormsFamily(std::uint32_t count) {
  // Starts without streets, because these records need strings and name offsets of their own.
  mapkit::Mdr m = StreetFamily({});
  m.streetFlags = 1 | 0x20;
  char prefix[9];
  for (std::uint32_t i = 0; i < count; ++i) {
    // Four hex digits for the counts used here, matching the 4 stored as chars: street 256 has the
    // text 00FF followed by MAIN.
    std::snprintf(prefix, sizeof prefix, "%04X", i);
    mapkit::MdrStreet s{1, i + 1, m.strings.Add(std::string(prefix) + "MAIN\x1E" "ST")};
    s.chars = 4;
    m.streets.push_back(s);
    m.mapLists[0].lists[mdr::kListMdr7].push_back(i + 1);
  }
  return m;
}

// shift is the bit count of the largest number of first forms under one name; width is the bytes
// needed for those bits, bit 0 and the second forms' bits. One form of each kind gives 1 + 1 + 1 =
// 3 bits, so one byte; 256 first forms need 9 bits, 11 in all, so two.
TEST(MdrPartialNames, WidthAndShiftFollowTheLargestFormCounts) {
  struct Case {
    const char* what;
    mapkit::Mdr family;
    std::vector<std::uint32_t> kept;
    unsigned width, shift;
  };
  const Case cases[] = {
      {"no kept street", StreetFamily({"ALPHA"}, 2), {200}, 1, 0},
      {"one form of each kind a name", StreetFamily({"ALPHA", "ALPHA", "BETA"}, 2), {100}, 1, 1},
      // 9 bits of first forms, bit 0 and the second forms' bits: 2 bytes.
      {"256 first forms of one name", FormsFamily(256), {100}, 2, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Index index(c.family);
    auto t = MakeTrimmer(index);
    // The kept map ids reach the trimmer here; the measuring call takes none and has to come
    // after.
    t->estimate_size(c.kept);
    // No case expects a width of 9, so a call that left it alone would fail.
    unsigned width = 9, shift = 9;
    std::uint64_t estimate = 0;
    EXPECT_EQ(t->measure_partial_names(width, shift, estimate), 0);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(shift, c.shift);
  }
}

TEST(MdrStreetSection, NewNameFlagsValuesAndTheRecordSize) {
  // Two records of one name and string: only the first is a new name; every
  // value is 0 or 1 (one form of each kind), 1 on the first of each name.
  mapkit::Mdr m = StreetFamily({"ALPHA", "ALPHA", "BETA"});
  const std::string out = TrimAddress(m, {100});
  Index back(out);
  ASSERT_EQ(back.status(), MDB_OK);
  const MDB_mdr_section_type& s7 = back.ctx().sections[7];
  EXPECT_EQ(s7.count, 3u);
  // The section flags hold the width in bits 6 to 8 and the shift in bits 9 to 13. The source
  // flags are just 1, so both numbers are the trimmer's own.
  EXPECT_EQ((s7.flags >> 6) & 7, 1u);  // width
  EXPECT_EQ((s7.flags >> 9) & 0x1F, 1u);  // shift
  // The source flags lack bit 1; the trimmer sets it.
  EXPECT_EQ(s7.flags & 2, 2u);
  // One byte of map number, three of label and one of value.
  EXPECT_EQ(s7.record_size, 1u + 3u + 1u);
  const bool newName[] = {true, false, true};
  const bool first[] = {true, false, true};
  for (std::uint32_t i = 0; i < 3; ++i) {
    MDB_mdr_street_type s{};
    ASSERT_EQ(MDB_mdr_read_street(&back.ctx(), &s, i + 1), MDB_OK);
    EXPECT_EQ((s.label >> 23) & 1, newName[i] ? 1u : 0u) << i;
    EXPECT_EQ(s.packed_flag, first[i] ? 1u : 0u) << i;
    EXPECT_EQ(s.bit_set, 0u);
    EXPECT_EQ(s.further, 0u);
  }
  EXPECT_EQ(back.ctx().sections[20].length, 0u);
  EXPECT_EQ(back.ctx().sections[20].flags & 2, 2u);  // set though no record is kept
  // Even an empty MDR20 takes the record size of MDR7.
  EXPECT_EQ(back.ctx().sections[20].record_size, s7.record_size);
}

// A source whose flags give a width has its values carried over instead of counted again, with bit
// 0 set by batch. At shift 2, the second street's 3 and 2 take two bits each, which with bit 0
// makes 5 bits of the single byte.
TEST(MdrStreetSection, CarriedOverValuesStartEachBatchWithBitZero) {
  mapkit::Mdr m = StreetFamily({"ALPHA", "ALPHA", "BETA"});
  m.streetFlags = 1 | (1 << 6) | (2 << 9);  // one byte, shift 2
  m.streets[0].bitSet = 1;
  m.streets[1].bitSet = 3;
  m.streets[1].further = 2;
  const std::string out = TrimAddress(m, {100});
  Index back(out);
  ASSERT_EQ(back.status(), MDB_OK);
  const std::uint32_t first[] = {1, 0, 1}, low[] = {1, 3, 0}, high[] = {0, 2, 0};
  for (std::uint32_t i = 0; i < 3; ++i) {
    MDB_mdr_street_type s{};
    ASSERT_EQ(MDB_mdr_read_street(&back.ctx(), &s, i + 1), MDB_OK);
    EXPECT_EQ(s.packed_flag, first[i]) << i;
    EXPECT_EQ(s.bit_set, low[i]) << i;
    EXPECT_EQ(s.further, high[i]) << i;
  }
}

// A source MDR8 of one block per 1024 streets and 2-byte prefixes, entry k
// at street 100 k + 1.
mapkit::Mdr PrefixBlockFamily(std::uint32_t streets) {
  mapkit::Mdr m = StreetFamily(std::vector<std::string>(streets, "S"));
  // The prefix length stands in the flags from bit 8 up.
  m.streetPrefixFlags = 1 | (2 << 8);
  // 2,001 streets give 21 entries, the last at street 2001.
  for (std::uint32_t k = 0; 100 * k < streets; ++k)
    m.streetPrefixes.push_back({std::string(1, static_cast<char>('A' + k % 26)) + "x", 100 * k + 1});
  return m;
}

// An entry is written once it lies 90 % of 1,024 streets, about 922, past the one before. After Ax
// at 1, the entry at 901 is too close and Kx at 1001 follows (E9 03, low byte first); the next one
// far enough, at 2001, is not kept. The record size is 2 prefix bytes plus the bytes of the kept
// street count: 1 for 255, 2 for 256.
TEST(MdrPrefixBlocks, EntriesPassTheThresholdOfNinetyPercentOfABlock) {
  struct Case {
    std::uint32_t streets, kept;
    std::string expected;  // prefix bytes and numbers
    std::uint32_t recordSize;
  };
  const Case cases[] = {
      {2001, 2000, std::string("Ax\x01\x00", 4) + std::string("Kx\xE9\x03", 4), 4},
      {2001, 900, "", 4},  // fewer than 90 % of a block
      {300, 255, "", 3},
      {300, 256, "", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kept);
    Index index(PrefixBlockFamily(c.streets));
    auto t = MakeTrimmer(index);
    t->estimate_size({100});
    // Replaces the list after estimate_size, since all streets lie in one map and a choice of maps
    // cannot keep only some of them.
    t->kept_streets().clear();
    for (std::uint32_t i = 1; i <= c.kept; ++i) t->kept_streets().push_back(i);
    EXPECT_EQ(Written(*t, [&] { return t->write_mdr8(0); }), c.expected);
    EXPECT_EQ(mdr::descriptor_record_size(t->header(), 8), c.recordSize);
  }
}

TEST(MdrPrefixBlocks, ALengthZeroKeepsTheRecordSizeAndBrokenSourcesAreRefused) {
  {
    mapkit::Mdr m = StreetFamily({"A"});
    // One street would need 2 prefix bytes and 1 number byte. A record size of 7 differs from
    // that, so finding it in the new header shows that it was taken over.
    m.raw[8] = {"", 7, 1 | (2 << 8), {0, 0}};
    Index index(m);
    auto t = MakeTrimmer(index);
    t->estimate_size({100});
    EXPECT_EQ(Written(*t, [&] { return t->write_mdr8(0); }), "");
    EXPECT_EQ(mdr::descriptor_record_size(t->header(), 8), 7u);
  }
  struct Case {
    std::uint32_t recordSize, prefix;
  };
  // A record size of 0, a 5-byte prefix in a 3-byte record, and a 300-byte record with a 252-byte
  // prefix. The 600 bytes divide evenly by 3 and by 300, so a partial last record is not what gets
  // refused.
  for (const Case& c : {Case{0, 2}, Case{3, 5}, Case{300, 252}}) {
    SCOPED_TRACE(testing::Message() << c.recordSize << " " << c.prefix);
    mapkit::Mdr m = StreetFamily({"A"});
    m.raw[8] = {std::string(600, 'p'), c.recordSize, 1 | (c.prefix << 8), {0, 0}};
    Index index(m);
    auto t = MakeTrimmer(index);
    t->estimate_size({100});
    // Opening the source and the estimate stand outside the check, so the error has to come from
    // writing MDR8.
    EXPECT_THROW(Written(*t, [&] { return t->write_mdr8(0); }), mdr::Exception_t);
  }
}

// Clears city flag 0x8, upon which the trim must fail as an assertion and leave no output. No
// other test here writes cities.mdr, so a file found there would come from this trim.
TEST(MdrCities, ASourceWithoutStringOffsetsIsRefused) {
  mapkit::Mdr m = AddressFamily();
  m.cityFlags &= ~0x8u;
  const auto out = mdrtest::OutFolder() / "cities.mdr";
  Index index(m);
  auto t = MakeTrimmer(index);
  EXPECT_THROW(t->trim(out.wstring(), {100}, nullptr, nullptr), mdr::Assert_t);
  EXPECT_FALSE(std::filesystem::exists(out));
}

// Only the first city of a run carries bit 23, while both carry the run's reference, 1.
TEST(MdrCities, CitiesOfOneNameInTwoMapsShareTheirRunAndReference) {
  const std::string out = TrimAddress(AddressFamily(), {100, 200, 300});
  Index back(out);
  ASSERT_EQ(back.status(), MDB_OK);
  MDB_mdr_city_type a{}, b{};
  ASSERT_EQ(MDB_mdr_read_city(&back.ctx(), &a, 1), MDB_OK);
  ASSERT_EQ(MDB_mdr_read_city(&back.ctx(), &b, 2), MDB_OK);
  EXPECT_EQ((a.label >> 23) & 1, 1u);
  EXPECT_EQ((b.label >> 23) & 1, 0u);
  EXPECT_EQ(a.count_link, 1u);
  EXPECT_EQ(b.count_link, 1u);
  EXPECT_EQ(back.ctx().sections[5].flags & 0x10, 0x10u);
  EXPECT_NE(back.ctx().sections[17].length, 0u);
}

TEST(MdrCities, ACityWhoseStreetsAllLieInDroppedMapsGetsReferenceZero) {
  // CASTLE (map 1) has only a street of map 2; DELFT follows with its own.
  const std::string out = TrimAddress(AddressFamily(), {100, 300});
  Index back(out);
  ASSERT_EQ(back.status(), MDB_OK);
  MDB_mdr_city_type castle{}, delft{};
  // CASTLE is record 3 once the AMSTEL of map 2 is gone, but its index is still the source's 4.
  ASSERT_EQ(MDB_mdr_read_city(&back.ctx(), &castle, 3), MDB_OK);
  ASSERT_EQ(MDB_mdr_read_city(&back.ctx(), &delft, 4), MDB_OK);
  EXPECT_EQ(castle.index, 4u);
  EXPECT_EQ(castle.count_link, 0u);
  // DELFT's street is DELTA of map 1, old MDR20 record 8 and new record 5.
  EXPECT_NE(delft.count_link, 0u);
}

// Runs the city pass alone and looks at the table it fills: old city number to new number with
// feature flag 0x10, else to the per-map index. In this family the index equals the old number,
// hence 3 to 3 in the second case.
TEST(MdrCities, TheCityTableHoldsNewNumbersOrPerMapIndexesByTheFeatureFlags) {
  for (const std::uint32_t featureFlags : {0x10u, 0u}) {
    SCOPED_TRACE(featureFlags);
    mapkit::Mdr m = AddressFamily();
    m.featureFlags = featureFlags;
    Index index(m);
    auto t = MakeTrimmer(index);
    t->estimate_size({100, 300});
    Written(*t, [&] { return t->write_mdr5(0); });
    // Kept: cities 1 (AMSTEL), 3 (BERG), 4 (CASTLE), 5 (DELFT).
    const std::map<std::uint32_t, std::uint32_t> expected =
        featureFlags ? std::map<std::uint32_t, std::uint32_t>{{1, 1}, {3, 2}, {4, 3}, {5, 4}}
                     : std::map<std::uint32_t, std::uint32_t>{{1, 1}, {3, 3}, {4, 4}, {5, 5}};
    EXPECT_EQ(t->city_table(), expected);
  }
}

TEST(MdrAddressExtras, RecordSize24CopiesItsBytesAndEmptyBlocksGiveLengthZero) {
  mapkit::Mdr m = AddressFamily();
  m.subIndexes.push_back(m.subIndexes[0]);
  m.subIndexRecordSize = 24;
  const std::string source = mapkit::WriteMdr(m);
  const std::string out = TrimAddress(m, {100, 300});
  Index back(out);
  ASSERT_EQ(back.status(), MDB_OK);
  const MDB_mdr_section_type& s41 = back.ctx().sections[41];
  ASSERT_EQ(s41.record_size, 24u);
  ASSERT_EQ(s41.length, 48u);
  // Bytes 20 to 23 of each record hold a pattern that varies by record, so swapped records would
  // show: byte 20 is 0xB4 in the first and 0xB5 in the second. The cast keeps a char above 0x7F
  // from comparing as negative.
  for (std::uint32_t k = 0; k < 2; ++k)
    for (std::uint32_t i = 20; i < 24; ++i)
      EXPECT_EQ(static_cast<std::uint8_t>(out[s41.offset + 24 * k + i]), 0xA0 + i + k);
  // Items of only dropped maps: every block empty.
  mapkit::Mdr none = AddressFamily();
  // Moves every item to map 2, which the trim drops, so that the section loses its record size
  // along with its bytes.
  for (auto& e : none.subIndexes[0].entries) e.map = 2;
  const std::string empty = TrimAddress(none, {100, 300});
  Index back2(empty);
  ASSERT_EQ(back2.status(), MDB_OK);
  EXPECT_EQ(back2.ctx().sections[41].length, 0u);
  EXPECT_EQ(back2.ctx().sections[41].record_size, 0u);
}

// References go through the same renumbering as the items: 3 becomes 2 and 1 stays 1. Item 4 loses
// its target and gets 0, and item 6 had none.
TEST(MdrAddressExtras, SameBlockReferencesArePatchedAndThoseToDroppedItemsStayZero) {
  // Items 1 (map 1) -> 3 (map 3), 3 -> 1, 4 (map 1) -> 2 (map 2), 5 -> 6.
  const std::string out = TrimAddress(AddressFamily(), {100, 300});
  Index back(out);
  MDB_mdr_subindex_table table{};
  ASSERT_EQ(MDB_mdr_load_subindexes(&back.ctx(), &table), MDB_OK);
  // Kept: items 1, 3, 4, 6 as 1 to 4.
  const std::uint32_t expected[] = {2, 1, 0, 0};
  for (std::uint32_t i = 0; i < 4; ++i) {
    MDB_mdr_subindex_entry x{};
    ASSERT_EQ(MDB_mdr_read_subindex_entry(&table, i + 1, 1, &x), MDB_OK);
    EXPECT_EQ(x.item, expected[i]) << i;
  }
}

TEST(MdrAddressExtras, AnItemWhoseFieldsExceedItsBitsIsRefused) {
  mapkit::Mdr m = AddressFamily();
  const std::string source = mapkit::WriteMdr(m);
  std::map<int, std::uint32_t> offsets;
  // This call also gives the place of each section in the file, needed to find the byte to
  // overwrite. It is the low byte of a little-endian word, so 8 takes the place of 16.
  std::string broken = mapkit::WriteMdr(m, &offsets);
  // Bits per item 8, fewer than the fields' 16.
  broken[offsets[41] + 8] = 8;
  Index index(broken);
  auto t = MakeTrimmer(index);
  const auto out = mdrtest::OutFolder() / "broken41.mdr";
  EXPECT_THROW(t->trim(out.wstring(), {100}, nullptr, nullptr), mdr::Exception_t);
  // The failure must not leave a partly written file behind.
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace

namespace {

// Differs from TrimAddress in the second argument of Index, under which names that differ only in
// case fall into one batch.
std::string TrimSorted(const mapkit::Mdr& m, const std::vector<std::uint32_t>& maps) {
  Index index(m, true);
  auto t = MakeTrimmer(index);
  const auto out = mdrtest::OutFolder() / "sorted.mdr";
  t->trim(out.wstring(), maps, nullptr, nullptr);
  return vdtest::ReadFileBytes(out);
}

struct StreetSeen {
  std::uint32_t label, newName, first;
};

// Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns
// one. A section other than 7 is read as MDR20.
std::vector<StreetSeen> StreetsOf(const std::string& out, int section) {
  Index back(out, true);
  EXPECT_EQ(back.status(), MDB_OK);
  std::vector<StreetSeen> seen;
  for (std::uint32_t i = 1; i <= back.ctx().sections[section].count; ++i) {
    MDB_mdr_street_type s{};
    EXPECT_EQ(section == 7 ? MDB_mdr_read_street(&back.ctx(), &s, i) : MDB_mdr_read_city_street(&back.ctx(), &s, i),
              MDB_OK);
    seen.push_back({s.label & 0x3FFFFF, (s.label >> 23) & 1, s.packed_flag});
  }
  return seen;
}

// EXPECT_EQ on the vectors needs this comparison, and the stream operator after it prints the
// records on a failure. Both stand in the type's own namespace, where argument-dependent lookup
// finds them.
bool operator==(const StreetSeen& a, const StreetSeen& b) {
  return a.label == b.label && a.newName == b.newName && a.first == b.first;
}
std::ostream& operator<<(std::ostream& o, const StreetSeen& s) {
  return o << "{" << s.label << "," << s.newName << "," << s.first << "}";
}

// Streets 1 to 3 sort as equal but hold two byte strings, so they are written as 2, 1, 3, as A
// (0x41) is below a (0x61). Street 3 repeats the bytes of street 1 and is neither a new name nor a
// first.
TEST(MdrStreetSection, NamesDifferingInCaseFormOneBatchRegroupedByExactBytes) {
  const mapkit::Mdr m = StreetFamily({"Main", "MAIN", "Main", "Oak"});
  // MAIN sorts before Main by bytes; within Main the old order stays.
  const std::vector<StreetSeen> expected = {{2, 1, 1}, {1, 1, 1}, {3, 1, 0}, {4, 1, 1}};
  EXPECT_EQ(StreetsOf(TrimSorted(m, {100}), 7), expected);
}

TEST(MdrStreetSection, CarriedOverNamesDifferingInCaseAreSeparateBatches) {
  mapkit::Mdr m = StreetFamily({"Main", "MAIN", "Main", "Oak"});
  // With a width and shift in the source flags, records stay in source order and a batch needs
  // equal bytes. Street 3 starts a batch although street 1 has the same name, because street 2
  // lies between them.
  m.streetFlags = 1 | (1 << 6) | (1 << 9);
  const std::vector<StreetSeen> expected = {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}};
  EXPECT_EQ(StreetsOf(TrimSorted(m, {100}), 7), expected);
}

// Streets of one map listed by city (MDR20) and by region (MDR21), every
// record with its string.
mapkit::Mdr GroupedFamily(const std::vector<std::string>& names) {
  // Record n of MDR20 and of MDR21 is street n, all in map 1.
  mapkit::Mdr m = StreetFamily(names);
  m.byCity.flags = 1;
  m.byRegion.flags = 1;
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    m.byCity.full.push_back(m.streets[i]);
    m.byRegion.full.push_back(m.streets[i]);
    m.mapLists[0].lists[mdr::kListMdr20].push_back(i + 1);
    m.mapLists[0].lists[mdr::kListMdr21].push_back(i + 1);
  }
  return m;
}

// MDR7 is written first, because the size check reads its descriptor; the count of prefix indexes
// is taken after it, so that only what the grouped section adds is measured. The groups are then
// set by hand.
TEST(MdrStreetSection, AGroupStartBetweenEqualNamesClosesTheBatchAndPrefixesRestart) {
  const mapkit::Mdr m = GroupedFamily({"MAIN", "MAIN", "OAK"});
  for (unsigned kind : {mdr::kListMdr20, mdr::kListMdr21}) {
    SCOPED_TRACE(kind);
    Index index(m, true);
    auto t = MakeTrimmer(index);
    t->estimate_size({100});
    t->prepare_header();
    Written(*t, [&] { return t->write_street_section(0, mdr::kListMdr7); });
    const std::size_t registered = t->prefix_indexes().size();
    t->group_starts() = {1, 2};  // the second record starts the second group
    t->group_prefix_counts().clear();
    const std::string out = Written(*t, [&] { return t->write_street_section(0, kind); });
    const std::uint32_t size = mdr::descriptor_record_size(t->header(), 7);
    ASSERT_EQ(out.size(), 3u * size);
    // The second MAIN is new and first only because a group starts there; within one group it
    // would have 0 for both.
    const std::uint32_t newName[] = {1, 1, 1}, first[] = {1, 1, 1};
    for (std::uint32_t i = 0; i < 3; ++i) {
      // The map number is byte 0 and the label bytes 1 to 3, so bit 7 of byte 3 is label bit 23.
      // Byte 4 is the value.
      EXPECT_EQ(static_cast<std::uint8_t>(out[size * i + 3]) >> 7, newName[i]) << i;
      EXPECT_EQ(static_cast<std::uint8_t>(out[size * i + 4]) & 1, first[i]) << i;
    }
    if (kind == mdr::kListMdr20) {
      EXPECT_EQ(t->prefix_indexes().size(), registered);  // MDR20 has none
      continue;
    }
    ASSERT_EQ(t->prefix_indexes().size(), registered + 1);
    const auto& items = t->prefix_indexes().back().items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(std::string(items[0].prefix.begin(), items[0].prefix.begin() + 4), "MAIN");
    EXPECT_EQ(std::string(items[1].prefix.begin(), items[1].prefix.begin() + 4), "MAIN");
    // A name shorter than the prefix is filled up with zero bytes.
    EXPECT_EQ(std::string(items[2].prefix.begin(), items[2].prefix.begin() + 4), std::string("OAK\0", 4));
    EXPECT_EQ(items[2].record, 3u);
    // One prefix in the first group and two in the second, where MAIN is listed again.
    EXPECT_EQ(t->group_prefix_counts(), (std::vector<std::uint32_t>{1, 2}));
    // From bit 13 up, the flags hold the 1-based number of the section's prefix index.
    EXPECT_EQ(mdr::descriptor_flags(t->header(), 21) >> 13, registered + 1);
  }
}

TEST(MdrStreetSection, AVersion2SourceWritesNoMdr7) {
  mapkit::Mdr m = StreetFamily({"MAIN"});
  // This makes the source version 2; the section writer then gives no bytes for MDR7 although the
  // street is in a kept map.
  m.mapFlags = 2;
  Index index(m);
  auto t = MakeTrimmer(index);
  t->estimate_size({100});
  EXPECT_EQ(Written(*t, [&] { return t->write_street_section(0, mdr::kListMdr7); }), "");
}

TEST(MdrStreetSection, AReferenceFormRecordIsWrittenAsTheStreetItNames) {
  // Streets 1 (map 1), 2 (map 2), 3 (map 1); MDR20 names 3, 2, 1.
  mapkit::Mdr m;
  m.mapRecordSize = 12;
  m.maps = {100, 200};
  m.mapLists.resize(2);
  m.strings.Add("");
  m.streetFlags = 1 | (1 << 6) | (1 << 9);
  const char* names[] = {"A", "B", "C"};
  const std::uint32_t maps[] = {1, 2, 1};
  for (std::uint32_t i = 0; i < 3; ++i) {
    m.streets.push_back({maps[i], 0x30 + i, m.strings.Add(names[i])});
    m.mapLists[maps[i] - 1].lists[mdr::kListMdr7].push_back(i + 1);
  }
  // In this form an MDR20 record is only a street number, so its label and map have to be fetched
  // from MDR7.
  m.byCity.flags = 0x800;
  m.byCity.shorts = {{3}, {2}, {1}};
  m.mapLists[0].lists[mdr::kListMdr20] = {1, 3};
  m.mapLists[1].lists[mdr::kListMdr20] = {2};
  m.cityFlags = 4 | 8 | 0x100;
  mapkit::MdrCity city;
  city.string = m.strings.Add("TOWN");
  city.link = 1;
  mapkit::MdrCity other = city;
  other.map = 2;
  other.string = m.strings.Add("VILLAGE");
  other.link = 2;
  m.cities = {city, other};
  m.mapLists[0].lists[mdr::kListMdr5] = {1};
  m.mapLists[1].lists[mdr::kListMdr5] = {2};
  // The order is MDR20's, so id 100 gives street 3 (0x32) before street 1 (0x30). Keeping only id
  // 200 turns map 2 into map 1, hence map 1 in both cases.
  for (const auto& [kept, labels, map] :
       {std::make_tuple(std::vector<std::uint32_t>{100}, std::vector<std::uint32_t>{0x32, 0x30}, 1u),
        std::make_tuple(std::vector<std::uint32_t>{200}, std::vector<std::uint32_t>{0x31}, 1u)}) {
    const std::string out = TrimAddress(m, kept);
    Index back(out);
    ASSERT_EQ(back.status(), MDB_OK);
    const MDB_mdr_section_type& s20 = back.ctx().sections[20];
    // The written section is in full form: 0x800 is gone and the records have the size of MDR7's.
    EXPECT_EQ(s20.flags & 0x800, 0u);
    EXPECT_EQ(s20.record_size, back.ctx().sections[7].record_size);
    ASSERT_EQ(s20.count, labels.size());
    for (std::uint32_t i = 0; i < labels.size(); ++i) {
      MDB_mdr_street_type s{};
      ASSERT_EQ(MDB_mdr_read_city_street(&back.ctx(), &s, i + 1), MDB_OK);
      EXPECT_EQ(s.label & 0x3FFFFF, labels[i]) << i;
      EXPECT_EQ(s.map, map) << i;
    }
  }
}

}  // namespace

namespace {

// The second block loses all its items while the first keeps some, so its record stays in the
// section. Its words are compared with the source's: the item count at 4, the bits per item at 8
// and further widths at 12 and 16.
TEST(MdrAddressExtras, ABlockWithoutKeptMapsKeepsItsWidthsButTheMapNumberBits) {
  mapkit::Mdr m = AddressFamily();
  mapkit::MdrSubIndex other = m.subIndexes[0];
  for (auto& e : other.entries) e.map = 2;
  m.subIndexes.push_back(other);
  std::map<int, std::uint32_t> offsets;
  const std::string source = mapkit::WriteMdr(m, &offsets);
  const std::string out = TrimAddress(m, {100, 300});
  Index back(out);
  ASSERT_EQ(back.status(), MDB_OK);
  const MDB_mdr_section_type& s41 = back.ctx().sections[41];
  ASSERT_EQ(s41.length, 40u);
  const auto word = [](const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    // Cast before widening, since a byte of 0x80 or more would extend its sign where char is
    // signed.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
    return v;
  };
  // The second block's record begins 20 bytes into the section. Source and output each use their
  // own section offset, as the sections before it differ in length.
  const std::size_t before = offsets[41] + 20, after = s41.offset + 20;
  EXPECT_EQ(word(out, after + 4), 0u);  // no item
  // Two kept maps take 2 map-number bits (the source's 2 as well).
  EXPECT_EQ(word(out, after + 8), word(source, before + 8));
  EXPECT_EQ(word(out, after + 12), word(source, before + 12));
  EXPECT_EQ(word(out, after + 16), word(source, before + 16));
  // One kept map takes 1 bit: the item shrinks by one.
  const std::string one = TrimAddress(m, {300});
  Index back1(one);
  const std::size_t at1 = back1.ctx().sections[41].offset + 20;
  EXPECT_EQ(word(one, at1 + 8), word(source, before + 8) - 1);
  // The low 6 bits hold the map-number width, 2 in the source and 1 now; the rest of the word must
  // be unchanged.
  EXPECT_EQ(word(one, at1 + 12), (word(source, before + 12) & ~0x3Fu) | 1u);
}

// MDR7 is not written for a version-2 source, so copying MDR21 has to set the street record size
// in both descriptors. The two records name streets 2 and 1 and come out as full records in that
// order.
TEST(MdrStreetSection, AVersion2ReferenceFormSetsTheStreetRecordSize) {
  mapkit::Mdr m = StreetFamily({"MAIN", "OAK"});
  m.mapFlags = 2;
  m.streetFlags = 1 | 0x20 | (2 << 6) | (3 << 9);
  m.byRegion.flags = 0x1000;
  m.byRegion.shorts = {{2}, {1}};
  m.mapLists[0].lists[mdr::kListMdr21] = {1, 2};
  Index index(m);
  auto t = MakeTrimmer(index);
  t->estimate_size({100});
  const std::vector<std::uint32_t> kept = {1, 2};
  const std::string out =
      Written(*t, [&] { return t->copy_street_section(0, mdr::kListMdr21, kept, {}, true, true); });
  const std::uint32_t size = 1 + 1 + 2 + 3;  // name offset, map, value, label
  EXPECT_EQ(mdr::descriptor_record_size(t->header(), 7), size);
  EXPECT_EQ(mdr::descriptor_record_size(t->header(), 21), size);
  ASSERT_EQ(out.size(), 2u * size);
  // Byte 0 is the map number, so byte 1 is the low byte of the label, which in this family is the
  // street's number.
  EXPECT_EQ(static_cast<std::uint8_t>(out[1]), 2u);  // the label of street 2 first
  EXPECT_EQ(static_cast<std::uint8_t>(out[size + 1]), 1u);
}

}  // namespace

namespace {

// The trimmed index has no strings of its own: its names come from the
// maps' labels, here one label map that every map of the family opens as.
class MdrTrimmedSearch : public ::testing::Test {
 protected:
  // Stores each name once and remembers its label for Family. If the label map does not open, the
  // ASSERT ends the setup and the test body is not run.
  void SetUp() override {
    mapkit::LabelData d;
    for (const AddressStreet& s : kAddressStreets)
      if (!m_labels.count(s.name)) m_labels[s.name] = d.Add(mapkit::EightBitLabel(s.name));
    for (const AddressCity& c : kAddressCities)
      if (!m_labels.count(c.name)) m_labels[c.name] = d.Add(mapkit::EightBitLabel(c.name));
    ASSERT_EQ(m_map.Open(mpltest::LabelMap(9, d.bytes())), MDB_OK);
  }
  // The address family with each record's label its name's.
  mapkit::Mdr Family() {
    // The labels AddressFamily makes up lead to no name in the label map, so each is replaced by
    // the one remembered in SetUp.
    mapkit::Mdr m = AddressFamily();
    for (std::size_t i = 0; i < m.streets.size(); ++i) m.streets[i].label = m_labels[kAddressStreets[i].name];
    // Walks the groups in the order in which AddressFamily filled byCity.full, so k stays in step
    // with its records.
    std::size_t k = 0;
    for (const std::vector<std::uint32_t>& group : kAddressGroups)
      for (std::uint32_t s : group) m.byCity.full[k++].label = m_labels[kAddressStreets[s - 1].name];
    for (std::size_t c = 0; c < m.cities.size(); ++c) m.cities[c].label = m_labels[kAddressCities[c].name];
    return m;
  }
  void Install(MDB_mdr_ctx* ctx) { m_map.Install(ctx); }
  std::map<std::string, std::uint32_t> m_labels;
  mdrtest::LabelMaps m_map;
};

using Answered = std::multiset<std::pair<std::uint32_t, std::string>>;

// The callers pass kind 2 for a street and 1 for a city. The map number goes with the name, so
// equal names in different maps count apart.
std::pair<std::uint32_t, std::string> Named(MDB_mdr_ctx* ctx, const void* record, std::uint32_t kind,
                                            std::uint32_t map) {
  char text[151] = {};
  EXPECT_EQ(MDB_mdr_read_record(ctx, record, kind, text, sizeof text, MDB_TXT_NARROW), MDB_OK);
  return {map, text};
}

// (map, name) of every entry of every run a search gives, from its first
// status on (at most 20 calls).
Answered Answer(int status, const std::function<int()>& next,
                const std::function<std::pair<std::uint32_t, std::uint32_t>()>& run,
                const std::function<std::pair<std::uint32_t, std::string>(std::uint32_t)>& read) {
  // A multiset keeps repeats, so an entry answered twice shows up as a difference.
  Answered got;
  // The cap ends a search that goes on reporting MDB_OK; what it gathered by then still goes into
  // the comparison.
  for (int i = 0; status == MDB_OK && i < 20; status = next(), ++i) {
    const auto [first, length] = run();
    for (std::uint32_t e = first; e < first + length; ++e) got.insert(read(e));
  }
  return got;
}

// Searches the trimmed index by name prefix and expects the kept records of the tables, no more
// and no fewer, under their new map numbers.
TEST_F(MdrTrimmedSearch, StreetAndCitySearchesAnswerExactlyTheKeptStreetsAndCities) {
  const mapkit::Mdr m = Family();
  Index source(m, true);
  auto t = MakeTrimmer(source);
  const auto path = mdrtest::OutFolder() / "search.mdr";
  t->trim(path.wstring(), {100, 300}, nullptr, nullptr);
  Index back(vdtest::ReadFileBytes(path), true);
  ASSERT_EQ(back.status(), MDB_OK);
  MDB_mdr_ctx* ctx = &back.ctx();
  Install(ctx);
  const std::map<std::uint32_t, std::uint32_t> renumber = {{1, 1}, {3, 2}};
  // AL finds ALPHA in map 1 only. CE and E match just CEDAR and ECHO, both in the dropped map 2,
  // so their answers must be empty.
  for (const std::string key : {"AL", "B", "BR", "CE", "D", "E"}) {
    SCOPED_TRACE(key);
    Answered expected;
    for (const AddressStreet& s : kAddressStreets)
      if (renumber.count(s.map) && s.name.rfind(key, 0) == 0) expected.insert({renumber.at(s.map), s.name});
    char name[151] = {};
    // The street query carries the key in its name buffer as well; the city request further down
    // leaves that buffer empty and gets the key only as an argument.
    std::strcpy(name, key.c_str());
    MDB_mdr_street_query q{};
    q.name = name;
    q.name_length = static_cast<std::uint8_t>(key.size());
    q.size = sizeof name;
    q.flags = 3;
    const auto read = [&](std::uint32_t e) {
      MDB_mdr_street_type s{};
      EXPECT_EQ(MDB_mdr_read_street(ctx, &s, e), MDB_OK);
      return Named(ctx, &s, 2, s.map);
    };
    EXPECT_EQ(Answer(MDB_mdr_street_first(ctx, key.c_str(), &q, 0), [&] { return MDB_mdr_street_next(ctx, &q); },
                     [&] { return std::make_pair(q.current, q.run_length); }, read),
              expected);
  }
  // B finds BERG under map 2, the new number of map 3. E begins no city name and must give
  // nothing.
  for (const std::string key : {"AM", "B", "C", "DE", "E"}) {
    SCOPED_TRACE(key);
    Answered expected;
    for (const AddressCity& c : kAddressCities)
      if (renumber.count(c.map) && c.name.rfind(key, 0) == 0) expected.insert({renumber.at(c.map), c.name});
    char name[151] = {};
    MDB_mdr_city_sws_type r{};
    r.name = name;
    r.size = sizeof name;
    r.key_length = static_cast<std::uint8_t>(key.size());
    r.options = 3;
    const auto read = [&](std::uint32_t e) {
      MDB_mdr_city_type c{};
      EXPECT_EQ(MDB_mdr_read_city(ctx, &c, e), MDB_OK);
      return Named(ctx, &c, 1, c.map);
    };
    EXPECT_EQ(Answer(MDB_mdr_city_first(ctx, key.c_str(), &r, 0), [&] { return MDB_mdr_city_next(ctx, &r); },
                     [&] { return std::make_pair(r.record, r.run_length); }, read),
              expected);
  }
}

}  // namespace

namespace {

// Items 1, 3 and 4 of record 2 become 1, 2 and 3. The range over old items 2 to 4 begins with a
// dropped item, so it moves to the next kept one and shrinks from 3 items to 2.
TEST(MdrAddressExtras, ARangeInAHigherRecordTakesItsFirstKeptItemAndCountsTheKeptOnes) {
  mapkit::Mdr m = AddressFamily();
  // Copied for its field widths, then given items of its own.
  mapkit::MdrSubIndex ranges = m.subIndexes[0];
  ranges.entries.clear();
  for (std::uint32_t map : {1u, 2u, 1u, 3u}) {
    mapkit::MdrSubIndexEntry e;
    e.map = map;
    ranges.entries.push_back(e);
  }
  m.subIndexes.push_back(ranges);
  // Item 1 of the first record: items 2 to 4 of record 2 (maps 2, 1, 3).
  m.subIndexes[0].entries[0] = {};
  m.subIndexes[0].entries[0].map = 1;
  m.subIndexes[0].entries[0].item = 2;
  m.subIndexes[0].entries[0].value = 3;
  // Sets this item apart as a range in a higher record; the items with flags 0 refer within their
  // own block.
  m.subIndexes[0].entries[0].flags = 2;
  const std::string out = TrimAddress(m, {100, 300});
  Index back(out);
  MDB_mdr_subindex_table table{};
  ASSERT_EQ(MDB_mdr_load_subindexes(&back.ctx(), &table), MDB_OK);
  MDB_mdr_subindex_entry x{};
  ASSERT_EQ(MDB_mdr_read_subindex_entry(&table, 1, 1, &x), MDB_OK);
  EXPECT_EQ(x.item, 2u);   // record 2's item 3, now its second
  EXPECT_EQ(x.value, 2u);  // items 3 and 4 kept
  EXPECT_EQ(x.flags, 2u);
  EXPECT_EQ(table.subindexes[1].count, 3u);
}

}  // namespace

namespace {

// Without prefix tables the city pass must leave the names alone, which strings that cannot be
// read bring to light. The second half runs the same source with the tables on and expects the
// failure, which shows that those strings do fail when read.
TEST(MdrCities, WithoutPrefixTablesNoCityNameIsReadAndNoPrefixIndexRegistered) {
  mapkit::Mdr m = AddressFamily();
  // Names the pass would fail to read.
  for (mapkit::MdrCity& c : m.cities) c.string = 0xFFFFF0;
  // The third argument turns the prefix tables off, which the ASSERT on no_prefix_tables confirms
  // before the pass runs.
  Index index(mapkit::WriteMdr(m), true, 2 | 0x400);
  auto t = MakeTrimmer(index);
  ASSERT_TRUE(t->no_prefix_tables());
  t->estimate_size({100, 300});
  t->prepare_header();
  EXPECT_NE(Written(*t, [&] { return t->write_mdr5(0); }), "");
  EXPECT_TRUE(t->prefix_indexes().empty());
  // With no prefix index registered, these bits of the MDR5 flags stay 0.
  EXPECT_EQ(mdr::descriptor_flags(t->header(), 5) & 0xE0, 0u);
  // With prefix tables the same names are read, and fail.
  Index read(mapkit::WriteMdr(m), true);
  auto u = MakeTrimmer(read);
  ASSERT_FALSE(u->no_prefix_tables());
  u->estimate_size({100, 300});
  EXPECT_THROW(Written(*u, [&] { return u->write_mdr5(0); }), mdr::Exception_t);
}

}  // namespace
