// Street and feature records of the directory index against the family
// description: the street table, streets by city, region and country, name
// entries, runs of equal names, prefix indexes, feature chains and shared
// labels, and the packed street lists of cities.

#include <gtest/gtest.h>

#include <string>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/tests/MdrFixture.h"

namespace {

using mpltest::OpenDirectory;
using mpltest::RichFamily;


// The packed value as stored: the flag, then the bit set and the further
// value above it, cut to the field's bytes.
struct Packed {
  std::uint32_t bytes = 0, setBits = 0;
};

void ExpectFull(const MDB_mdr_street_type& a, const mapkit::MdrStreet& e, bool string, bool chars, Packed p) {
  EXPECT_EQ(a.map, e.map);
  EXPECT_EQ(a.label, e.label);
  EXPECT_EQ(a.string, string ? e.string : mpltest::kNoString);
  EXPECT_EQ(a.chars, chars ? e.chars : 0);
  const std::uint64_t value = (std::uint64_t{e.further} << p.setBits) | e.bitSet;
  const std::uint64_t stored = p.bytes ? value & ((std::uint64_t{1} << (8 * p.bytes - 1)) - 1) : 0;
  EXPECT_EQ(a.packed_flag, p.bytes && e.packedFlag ? 1 : 0);
  EXPECT_EQ(a.bit_set, stored & ((std::uint64_t{1} << p.setBits) - 1));
  EXPECT_EQ(a.further, p.setBits >= 32 ? 0 : stored >> p.setBits);
  EXPECT_EQ(a.target, 0u);
  EXPECT_EQ(a.short_flags, 0u);
}

Packed StreetPacking(std::uint32_t f) { return (f & 0x1C0) ? Packed{(f >> 6) & 7, (f >> 9) & 0x1F} : Packed{}; }
Packed PlacePacking(std::uint32_t f) { return {(f >> 3) & 7, (f >> 6) & 0x1F}; }

void ExpectShort(const MDB_mdr_street_type& a, const mapkit::MdrShortStreet& e, bool first, bool second) {
  EXPECT_EQ(a.target, e.target);
  EXPECT_EQ(a.short_flags, (first && e.first ? 1u : 0u) | (second && e.second ? 2u : 0u));
  EXPECT_EQ(a.map, 0u);
  EXPECT_EQ(a.label, 0u);
  EXPECT_EQ(a.string, mpltest::kNoString);
}

TEST(MdrStreets, StreetTableOverFlagCombinations) {
  const std::uint32_t flagSets[] = {0, 1, 0x20, 1 | (1 << 6), 0x20 | (2 << 6) | (3 << 9),
                                    1 | 0x20 | (3 << 6) | (31 << 9), 1 | 2 | 0x20 | (2 << 6) | (3 << 9)};
  for (std::uint32_t f : flagSets) {
    SCOPED_TRACE("flags " + std::to_string(f));
    mapkit::Mdr m = RichFamily();
    m.streetFlags = f;
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    for (std::uint32_t n = 1; n <= m.streets.size(); ++n) {
      MDB_mdr_street_type s{};
      ASSERT_EQ(MDB_mdr_read_street(dir.get(), &s, n), MDB_OK) << n;
      ExpectFull(s, m.streets[n - 1], f & 1, f & 0x20, StreetPacking(f));
    }
    MDB_mdr_street_type s{};
    EXPECT_EQ(MDB_mdr_read_street(dir.get(), &s, 6), MDB_FAIL);
    EXPECT_EQ(s.string, mpltest::kNoString);
  }
}

TEST(MdrStreets, PackedValueWiderThanFourBytesFails) {
  for (std::uint32_t bytes : {5u, 6u, 7u}) {
    mapkit::Mdr m = RichFamily();
    m.streetFlags = bytes << 6;
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    MDB_mdr_street_type s{};
    EXPECT_EQ(MDB_mdr_read_street(dir.get(), &s, 1), MDB_FAIL) << bytes;
  }
}

TEST(MdrStreets, StreetsByCityRegionAndCountry) {
  const mapkit::Mdr m = RichFamily();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  for (std::uint32_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE("record " + std::to_string(n));
    MDB_mdr_street_type s{};
    ASSERT_EQ(MDB_mdr_read_city_street(dir.get(), &s, n), MDB_OK);
    ExpectShort(s, m.byCity.shorts[n - 1], true, false);
    ASSERT_EQ(MDB_mdr_read_region_street(dir.get(), &s, n), MDB_OK);
    ExpectFull(s, m.byRegion.full[n - 1], true, true, PlacePacking(m.byRegion.flags));
    ASSERT_EQ(MDB_mdr_read_country_street(dir.get(), &s, n), MDB_OK);
    ExpectShort(s, m.byCountry.shorts[n - 1], true, true);
  }
  MDB_mdr_street_type s{};
  EXPECT_EQ(MDB_mdr_read_city_street(dir.get(), &s, 4), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_read_region_street(dir.get(), &s, 0), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_read_country_street(dir.get(), &s, 4), MDB_FAIL);
  // Short records of section 20 that name records of section 21, with both
  // flags; packed lists are not records.
  mapkit::Mdr r = RichFamily();
  r.byCity.flags = 0x20000 | 0x8000 | 0x10000;
  r.byCity.shorts = {{3, true, true}, {1, false, true}};
  OpenDirectory regions;
  ASSERT_EQ(regions.Open(r), MDB_OK);
  ASSERT_EQ(MDB_mdr_read_city_street(regions.get(), &s, 2), MDB_OK);
  ExpectShort(s, r.byCity.shorts[1], true, true);
  r.byCity.flags |= 0x40000;
  r.byCity.packed = "\x01\x02";
  OpenDirectory packed;
  ASSERT_EQ(packed.Open(r), MDB_OK);
  EXPECT_EQ(MDB_mdr_read_city_street(packed.get(), &s, 1), MDB_FAIL);
}

TEST(MdrStreets, NameEntriesResolveToStreets) {
  const mapkit::Mdr m = RichFamily();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  auto street = [&](std::uint32_t n) { return m.streets[n - 1]; };
  MDB_mdr_street_type s{};
  const bool string = m.streetFlags & 1, chars = m.streetFlags & 0x20;
  const Packed packed = StreetPacking(m.streetFlags);
  ASSERT_EQ(MDB_mdr_read_name_entry(dir.get(), &s, 4, 0, false, nullptr), MDB_OK);
  ExpectFull(s, street(4), string, chars, packed);
  // Section 20 holds street numbers (flags 0x800): 2 -> street 4.
  ASSERT_EQ(MDB_mdr_read_name_entry(dir.get(), &s, 2, 1, false, nullptr), MDB_OK);
  ExpectFull(s, street(4), string, chars, packed);
  // Section 21 holds full records; section 22 short ones: 1 -> street 2.
  ASSERT_EQ(MDB_mdr_read_name_entry(dir.get(), &s, 3, 2, false, nullptr), MDB_OK);
  ExpectFull(s, m.byRegion.full[2], true, true, PlacePacking(m.byRegion.flags));
  ASSERT_EQ(MDB_mdr_read_name_entry(dir.get(), &s, 1, 3, false, nullptr), MDB_OK);
  ExpectFull(s, street(2), string, chars, packed);
  for (int kind : {-1, 4, 9}) EXPECT_EQ(MDB_mdr_read_name_entry(dir.get(), &s, 1, kind, false, nullptr), MDB_FAIL);
  // Section 20 naming records of section 22 (section 21 empty), which are short.
  mapkit::Mdr c = RichFamily();
  c.byCity.flags = 0x20000;
  c.byCity.shorts = {{3}, {1}};
  c.byRegion.full.clear();
  OpenDirectory countries;
  ASSERT_EQ(countries.Open(c), MDB_OK);
  ASSERT_EQ(MDB_mdr_read_name_entry(countries.get(), &s, 1, 1, false, nullptr), MDB_OK);
  ExpectFull(s, c.streets[4], string, chars, packed);  // 22 record 3 -> street 5
  c.byCountry.shorts.clear();
  OpenDirectory neither;
  ASSERT_EQ(neither.Open(c), MDB_OK);
  EXPECT_EQ(MDB_mdr_read_name_entry(neither.get(), &s, 1, 1, false, nullptr), MDB_FAIL);
}

TEST(MdrStreets, SubIndexSelectors) {
  mapkit::Mdr m;
  m.streetFlags = 5 << 2;
  m.byCity.flags = 3u << 12;
  m.byRegion.flags = 6u << 13;
  m.byCountry.flags = 7u << 18;
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  EXPECT_EQ(MDB_mdr_entry_subindex(dir.get(), 0), 5);
  EXPECT_EQ(MDB_mdr_entry_subindex(dir.get(), 1), 3);
  EXPECT_EQ(MDB_mdr_entry_subindex(dir.get(), 2), 6);
  EXPECT_EQ(MDB_mdr_entry_subindex(dir.get(), 3), 7);
  EXPECT_EQ(MDB_mdr_entry_subindex(dir.get(), 4), 0);
  EXPECT_EQ(MDB_mdr_entry_subindex(nullptr, 0), 0);
  m.byCountry.flags |= 2u << 13;
  OpenDirectory other;
  ASSERT_EQ(other.Open(m), MDB_OK);
  EXPECT_EQ(MDB_mdr_entry_subindex(other.get(), 3), 2);
}

// Runs of equal names found by brute force over the description.
TEST(MdrStreets, NameRunsAgainstTheDescription) {
  const mapkit::Mdr m = RichFamily();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  auto check = [&](int kind, const std::vector<mapkit::MdrStreet>& records) {
    const auto count = static_cast<std::uint32_t>(records.size());
    for (std::uint32_t a = 1; a <= count; ++a) {
      std::uint32_t start = a;
      while (!(records[start - 1].label & 0x800000)) --start;
      std::uint32_t end = a;
      while (end < count && !(records[end].label & 0x800000)) ++end;
      std::uint32_t first = 0, n = 0;
      ASSERT_EQ(MDB_mdr_name_run(dir.get(), a, kind, &first, &n), MDB_OK) << kind << " " << a;
      EXPECT_EQ(first, start - 1);
      EXPECT_EQ(n, end - start + 1);
    }
  };
  check(0, m.streets);
  check(2, m.byRegion.full);
  std::uint32_t first = 0, n = 9;
  // Section 20 lacks flag 2.
  EXPECT_EQ(MDB_mdr_name_run(dir.get(), 2, 1, &first, &n), MDB_FAIL);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(MDB_mdr_name_run(dir.get(), 6, 0, &first, &n), MDB_FAIL);
}

TEST(MdrStreets, RunWalkPastTheFirstRecordFails) {
  mapkit::Mdr m = RichFamily();
  m.streets[0].label = 0x100;  // no record starts the first run
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  std::uint32_t first = 0, n = 0;
  EXPECT_EQ(MDB_mdr_name_run(dir.get(), 3, 0, &first, &n), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_name_run(dir.get(), 1, 0, &first, &n), MDB_FAIL);
  ASSERT_EQ(MDB_mdr_name_run(dir.get(), 4, 0, &first, &n), MDB_OK);
  EXPECT_EQ(first, 3u);
  EXPECT_EQ(n, 1u);
}

TEST(MdrStreets, PrefixIndexes) {
  const mapkit::Mdr m = RichFamily();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  std::uint32_t first = 0, next = 0;
  ASSERT_EQ(MDB_mdr_read_street_prefix(dir.get(), 0, &first, &next), MDB_OK);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(next, 5u);
  ASSERT_EQ(MDB_mdr_read_street_prefix(dir.get(), 1, &first, &next), MDB_OK);
  EXPECT_EQ(first, 5u);
  EXPECT_EQ(next, 5u);  // the last record's run ends at the street count
  EXPECT_EQ(MDB_mdr_read_street_prefix(dir.get(), 2, &first, &next), MDB_FAIL);
  for (std::uint32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(MDB_mdr_read_feature_prefix(dir.get(), i, &first, &next), MDB_OK);
    EXPECT_EQ(first, m.featurePrefixes[i].first);
    EXPECT_EQ(next, i < 2 ? m.featurePrefixes[i + 1].first : 5u);
  }
  EXPECT_EQ(MDB_mdr_read_feature_prefix(dir.get(), 3, &first, &next), MDB_FAIL);
  // A prefix as long as the record leaves no number.
  mapkit::Mdr p = m;
  p.streetPrefixSize = 2;
  OpenDirectory bad;
  ASSERT_EQ(bad.Open(p), MDB_OK);
  EXPECT_EQ(MDB_mdr_read_street_prefix(bad.get(), 0, &first, &next), MDB_FAIL);
}

TEST(MdrFeatures, GroupsAndFeaturesByType) {
  const mapkit::Mdr m = RichFamily();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  for (std::uint32_t n = 1; n <= 2; ++n) {
    MDB_mdr_feature_group_type g{};
    ASSERT_EQ(MDB_mdr_read_feature_group(dir.get(), &g, n), MDB_OK);
    EXPECT_EQ(g.type, m.groups[n - 1].first);
    EXPECT_EQ(g.first, m.groups[n - 1].second);
  }
  for (std::uint32_t n = 1; n <= 5; ++n) {
    MDB_mdr_feature_by_type_type e{};
    ASSERT_EQ(MDB_mdr_read_feature_by_type(dir.get(), &e, n), MDB_OK);
    EXPECT_EQ(e.subtype, m.featuresByType[n - 1].first);
    EXPECT_EQ(e.number, m.featuresByType[n - 1].second);
  }
  MDB_mdr_feature_group_type g{};
  EXPECT_EQ(MDB_mdr_read_feature_group(dir.get(), &g, 3), MDB_FAIL);
  MDB_mdr_feature_by_type_type e{};
  EXPECT_EQ(MDB_mdr_read_feature_by_type(dir.get(), &e, 6), MDB_FAIL);
}

MDB_mdr_feature_type ExpectedFeature(const mapkit::Mdr& m, std::uint32_t n) {
  const mapkit::MdrFeature& d = m.features[n - 1];
  const std::uint32_t f = m.featureFlags;
  MDB_mdr_feature_type e{};
  e.map = d.map;
  e.object = (d.subdivision << 16) | d.index;
  e.label = d.label;
  e.place = (f & 1) ? d.place : 0;
  e.string = (f & 2) ? d.string : mpltest::kNoString;
  const std::uint8_t b = (f & 0x400) ? d.flagsByte : 0xC0;
  e.flag1 = b >> 7;
  e.flag2 = (b >> 6) & 1;
  e.language = b & 0x3F;
  const std::uint32_t width = (f & 0x200) ? 4 : 3;
  const std::uint32_t shared = 1u << (8 * width - 2);
  if ((f & 0x800) && (d.label & shared)) {
    const mapkit::MdrFeatureLabel& l = m.featureLabels[(d.label & (shared - 1)) - 1];
    e.label = l.label;
    e.flag1 = l.flagsByte >> 7;
    e.flag2 = (l.flagsByte >> 6) & 1;
    e.language = l.flagsByte & 0x3F;
  }
  e.next = ((f >> 14) & 7) ? d.next : 0;
  e.extra = ((f >> 17) & 7) ? d.extra : 0;
  return e;
}

void ExpectFeature(const MDB_mdr_feature_type& a, const MDB_mdr_feature_type& e) {
  EXPECT_EQ(a.map, e.map);
  EXPECT_EQ(a.object, e.object);
  EXPECT_EQ(a.label, e.label);
  EXPECT_EQ(a.place, e.place);
  EXPECT_EQ(a.string, e.string);
  EXPECT_EQ(a.flag1, e.flag1);
  EXPECT_EQ(a.flag2, e.flag2);
  EXPECT_EQ(a.language, e.language);
  EXPECT_EQ(a.next, e.next);
  EXPECT_EQ(a.extra, e.extra);
}

TEST(MdrFeatures, EveryRecordOverFlagCombinations) {
  const mapkit::Mdr rich = RichFamily();
  const std::uint32_t flagSets[] = {0, 1, 1 | (2 << 2), 2 | 0x400, 0x800, 0x800 | 0x400, (1 << 14) | (2 << 17),
                                    rich.featureFlags};
  for (std::uint32_t f : flagSets) {
    SCOPED_TRACE("flags " + std::to_string(f));
    mapkit::Mdr m = rich;
    m.featureFlags = f;
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    for (std::uint32_t n = 1; n <= m.features.size(); ++n) {
      SCOPED_TRACE("feature " + std::to_string(n));
      MDB_mdr_feature_type a{};
      ASSERT_EQ(MDB_mdr_read_feature(dir.get(), &a, n, false), MDB_OK);
      ExpectFeature(a, ExpectedFeature(m, n));
    }
    MDB_mdr_feature_type a{};
    EXPECT_EQ(MDB_mdr_read_feature(dir.get(), &a, 6, false), MDB_FAIL);
    EXPECT_EQ(a.string, mpltest::kNoString);
  }
}

TEST(MdrFeatures, WideObjectReferencesAndLabels) {
  mapkit::Mdr m = RichFamily();
  m.featureFlags = 0x100 | 0x200;
  m.features[0] = {1, 0xABCD, 0x8123, 0x12345678};  // bit 15 of the index comes from bit 31
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  MDB_mdr_feature_type a{};
  ASSERT_EQ(MDB_mdr_read_feature(dir.get(), &a, 1, false), MDB_OK);
  EXPECT_EQ(a.object, 0xABCD8123u);
  EXPECT_EQ(a.label, 0x12345678u);
}

TEST(MdrFeatures, NextRecordChains) {
  const mapkit::Mdr m = RichFamily();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  MDB_mdr_feature_type a{};
  ASSERT_EQ(MDB_mdr_read_feature(dir.get(), &a, 2, false), MDB_OK);
  ExpectFeature(a, ExpectedFeature(m, 2));
  EXPECT_EQ(a.next, 5u);
  ASSERT_EQ(MDB_mdr_read_feature(dir.get(), &a, 2, true), MDB_OK);
  ExpectFeature(a, ExpectedFeature(m, 5));
  ASSERT_EQ(MDB_mdr_read_feature_main(dir.get(), &a, 2), MDB_OK);
  EXPECT_EQ(a.map, m.features[4].map);
  // The shared label of section 34: bit 22 of the 3-byte label.
  ASSERT_EQ(MDB_mdr_read_feature(dir.get(), &a, 3, false), MDB_OK);
  EXPECT_EQ(a.label, 0x80000123u);
  EXPECT_EQ(a.flag1, 0);
  EXPECT_EQ(a.flag2, 1);
  EXPECT_EQ(a.language, 7);
  std::uint32_t label = 0;
  std::uint8_t flags = 0;
  EXPECT_EQ(MDB_mdr_read_feature_label(dir.get(), 2, 3, &label, &flags), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_read_feature_label(dir.get(), 1, 5, &label, &flags), MDB_FAIL);
}

TEST(MdrFeatures, ChainsThatCycleOrLeaveTheTableFail) {
  struct Case {
    std::vector<std::uint32_t> next;  // per feature
    std::uint32_t start;
    int status;
  } cases[] = {
      {{1, 0, 0, 0, 0}, 1, MDB_FAIL},  // a record naming itself
      {{2, 3, 1, 0, 0}, 1, MDB_FAIL},  // three records in a ring
      {{2, 3, 4, 5, 0}, 1, MDB_OK},    // the longest chain without a cycle
      {{2, 9, 0, 0, 0}, 1, MDB_FAIL},  // past the last record
      {{0, 0, 0, 0, 4}, 5, MDB_OK},
  };
  for (const Case& c : cases) {
    mapkit::Mdr m = RichFamily();
    m.featureFlags = 1u << 14;
    for (std::size_t i = 0; i < c.next.size(); ++i) m.features[i].next = c.next[i];
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    MDB_mdr_feature_type a{};
    EXPECT_EQ(MDB_mdr_read_feature(dir.get(), &a, c.start, true), c.status) << c.next[0] << c.next[1];
    EXPECT_EQ(MDB_mdr_read_feature(dir.get(), &a, c.start, false), MDB_OK);
  }
}

TEST(MdrStreetLists, ThreeBytesOfFourBitEntries) {
  struct Case {
    std::vector<std::uint32_t> entries;
    std::uint32_t count;
  } cases[] = {
      {{1, 2, 3, 4, 5, 6}, 6},
      {{8, 0, 2, 0, 0, 0}, 3},  // trailing zeros are padding
      {{0, 0, 0, 0, 0, 0}, 1},  // but one entry stays
      {{0, 0, 0, 0, 0, 7}, 6},
  };
  for (const Case& c : cases) {
    const mapkit::Mdr m = mpltest::PackedListFamily(c.entries, {5, 4});
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    MDB_mdr_street_list_type list{};
    ASSERT_EQ(MDB_mdr_city_street_list(dir.get(), 1, &list), MDB_OK);
    EXPECT_EQ(list.offset, 0u);
    EXPECT_EQ(list.length, 3u);
    EXPECT_EQ(list.reference, 1u);
    EXPECT_EQ(list.width, 4);
    EXPECT_EQ(list.run_first, 1u);
    EXPECT_EQ(list.count, c.count) << c.entries[0];
    for (std::uint32_t k = 0; k < list.count; ++k) {
      std::uint32_t v = 99;
      ASSERT_EQ(MDB_mdr_read_list_entry(dir.get(), &v, list.offset, list.length, list.width, k), MDB_OK);
      EXPECT_EQ(v, c.entries[k]);
      // Entry k + 1 of the list: record run_first + entry of section 21,
      // whose short record names a street.
      MDB_mdr_street_type s{};
      ASSERT_EQ(MDB_mdr_read_name_entry(dir.get(), &s, k + 1, 1, true, &list), MDB_OK);
      EXPECT_EQ(s.label, 0x800000u | (13 - (1 + c.entries[k])));
    }
    std::uint32_t v = 0;
    EXPECT_EQ(MDB_mdr_read_list_entry(dir.get(), &v, list.offset, list.length, list.width, 6), MDB_FAIL);
    MDB_mdr_street_type s{};
    EXPECT_EQ(MDB_mdr_read_name_entry(dir.get(), &s, list.count + 1, 1, true, &list), MDB_FAIL);
  }
}

TEST(MdrStreetLists, CopiesUseTheirPrincipalAndTheLastListRunsToTheEnd) {
  const mapkit::Mdr m = mpltest::PackedListFamily({1, 2, 3, 4, 5, 6}, {5, 4, 0, 0});
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  MDB_mdr_street_list_type list{};
  ASSERT_EQ(MDB_mdr_city_street_list(dir.get(), 3, &list), MDB_OK);
  EXPECT_EQ(list.offset, 3u);
  EXPECT_EQ(list.length, 2u);  // to the end of section 20
  EXPECT_EQ(list.count, 2u);
  EXPECT_EQ(MDB_mdr_city_street_list(dir.get(), 4, &list), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_city_street_list(dir.get(), 0, &list), MDB_FAIL);
  // The region's run ends at the end of section 21 for the last region.
  mapkit::Mdr last = m;
  last.cities[0].reference = 2;
  OpenDirectory d2;
  ASSERT_EQ(d2.Open(last), MDB_OK);
  ASSERT_EQ(MDB_mdr_city_street_list(d2.get(), 1, &list), MDB_OK);
  EXPECT_EQ(list.run_first, 10u);
  EXPECT_EQ(list.width, 2);  // 3 streets
  EXPECT_EQ(list.count, 12u);
}

TEST(MdrStreetLists, ListsNeedTheirFlagsAndStayInsideSection20) {
  const mapkit::Mdr good = mpltest::PackedListFamily({1, 2, 3, 4, 5, 6}, {5, 4});
  struct Case {
    const char* what;
    mapkit::Mdr m;
  };
  std::vector<Case> cases;
  cases.push_back({"no 0x10 in the city flags", good});
  cases.back().m.cityFlags &= ~0x10u;
  cases.push_back({"no 0x40000 in section 20", good});
  cases.back().m.byCity.flags = 0x20000 | 0x800;
  cases.back().m.byCity.shorts = {{1}};
  cases.push_back({"no region or country reference", good});
  cases.back().m.cityFlags &= ~0x400u;
  cases.push_back({"neither regions nor countries", good});
  cases.back().m.regions.clear();
  cases.push_back({"offset link past section 20", good});
  cases.back().m.cities[1].link = 200;
  cases.push_back({"reference past the regions", good});
  cases.back().m.cities[0].reference = 3;
  for (const Case& c : cases) {
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(c.m), MDB_OK) << c.what;
    MDB_mdr_street_list_type list{};
    EXPECT_EQ(MDB_mdr_city_street_list(dir.get(), 1, &list), MDB_FAIL) << c.what;
  }
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(good), MDB_OK);
  std::uint32_t v = 0;
  EXPECT_EQ(MDB_mdr_read_list_entry(dir.get(), &v, 0, 3, 33, 0), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_read_list_entry(dir.get(), &v, 0, 3, 0, 0), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_read_list_entry(dir.get(), &v, 4, 3, 8, 0), MDB_FAIL);  // past section 20
  ASSERT_EQ(MDB_mdr_read_list_entry(dir.get(), &v, 0, 5, 32, 0), MDB_OK);
  EXPECT_EQ(v, 0x45654321u);
}

}  // namespace
