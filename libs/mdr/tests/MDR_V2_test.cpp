// The version-2 pieces of the trimmer: the name filter, bit packing, the
// bit-packed sections MDR35 to MDR38, the areas' ranges, prefix tables and
// MDR43, the filter placement and the pass's modes.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mapkit/MapKitMdrV2.h"
#include "mdr/MDR_BloomFilter.h"
#include "mdr/MDR_Md2Builder.h"
#include "mdr/tests/MdrTrimFixture.h"
#include "mpl/MDB_pub_mdr.h"
#include "support/TestProcess.h"

namespace {

using mdrtest::Index;
using mdrtest::ListFamily;
using mdrtest::MakeTrimmer;

// --- the name filter -----------------------------------------------------------------

TEST(MdrBloomFilter, NamesMarkTheirWordPrefixesAndTheirWholeForms) {
  mdr::bloom_filter_t f(17);
  const auto h = [&](std::string_view w) { return f.word_hash(w); };
  // ST. JOHN'S: first as ST. JOHNS (an empty word between "." and " "),
  // then as ST, JOHN and S.
  EXPECT_EQ(f.add_name("ST. JOHN'S", ""), 4u);
  struct Cell {
    const char* what;
    std::uint32_t hash;
    unsigned value;
  };
  const Cell cells[] = {
      {"ST", h("ST"), 1},
      {"ST JOHNS", h("ST") ^ h("JOHNS"), 3},
      {"ST JOHN", h("ST") ^ h("JOHN"), 1},
      {"ST JOHN S", h("ST") ^ h("JOHN") ^ h("S"), 3},
  };
  unsigned marked = 0;
  for (std::uint32_t v = 0; v <= f.mask(); ++v) marked += f.cell(v) != 0;
  EXPECT_EQ(marked, 4u);
  for (const Cell& c : cells) EXPECT_EQ(f.cell(c.hash), c.value) << c.what;

  // A name ending in a delimiter marks its words as a prefix, then whole.
  mdr::bloom_filter_t rome(17);
  EXPECT_EQ(rome.add_name("ROME ", ""), 2u);
  EXPECT_EQ(rome.cell(rome.word_hash("ROME")), 3u);

  // A complete name is not lowered by a later prefix mark.
  mdr::bloom_filter_t kept(17);
  kept.add_name("PARIS", "");
  kept.add_name("PARIS NORD", "");
  EXPECT_EQ(kept.cell(kept.word_hash("PARIS")), 3u);
  EXPECT_EQ(kept.cell(kept.word_hash("PARIS") ^ kept.word_hash("NORD")), 3u);
}

TEST(MdrBloomFilter, AnEmptyNameMarksCellZeroAndItsParentsBit) {
  mdr::bloom_filter_t f(17);
  EXPECT_EQ(f.add_name("", ""), 1u);
  EXPECT_EQ(f.cell(0), 3u);
  mdr::bloom_filter_t p(17);
  p.add_name("", "UTRECHT");
  EXPECT_EQ(p.cell(0), 3u);
  EXPECT_EQ(p.cell(p.word_hash("UTRECHT")) & 4u, 4u);
  // The parent joins the whole name: "A B" in "C" at h(A)^h(B)^h(C), the
  // parent hashed as one word even with a delimiter in it.
  mdr::bloom_filter_t q(17);
  q.add_name("A B", "NEW YORK");
  EXPECT_EQ(q.cell(q.word_hash("A") ^ q.word_hash("B") ^ q.word_hash("NEW YORK")) & 4u, 4u);
}

TEST(MdrBloomFilter, SizesMasksAndTheNibblesOfOneByte) {
  struct Case {
    unsigned bits;
    std::uint32_t mask, bytes;
  };
  const Case cases[] = {{0, 0x7FFFFF, 0x400000}, {23, 0x7FFFFF, 0x400000}, {17, 0x1FFFF, 0x10000}, {1, 1, 1}};
  for (const Case& c : cases) {
    mdr::bloom_filter_t f(c.bits);
    EXPECT_EQ(f.mask(), c.mask) << c.bits;
    EXPECT_EQ(f.byte_count(), c.bytes) << c.bits;
    EXPECT_EQ(f.cells().size(), c.bytes) << c.bits;
  }
  try {
    mdr::bloom_filter_t f(33);
    FAIL() << "33 bits made a filter";
  } catch (const mdr::Exception_t& e) {
    EXPECT_STREQ(e.what(), "Bloom filter bit size is too large");
  }
  // Words hashing to 0x1FFFE (even: high nibble) and 0x1FFFF (odd: low)
  // share the last byte.
  mdr::bloom_filter_t f(17);
  std::string even, odd;
  for (unsigned a = 'A'; a <= 'Z' && (even.empty() || odd.empty()); ++a)
    for (unsigned b = 'A'; b <= 'Z'; ++b)
      for (unsigned c = 'A'; c <= 'Z'; ++c)
        for (unsigned d = 'A'; d <= 'Z'; ++d) {
          const std::string w{char(a), char(b), char(c), char(d)};
          const std::uint32_t v = f.word_hash(w);
          if (v == 0x1FFFE && even.empty()) even = w;
          if (v == 0x1FFFF && odd.empty()) odd = w;
        }
  ASSERT_FALSE(even.empty());
  ASSERT_FALSE(odd.empty());
  f.add_name(even, "");
  EXPECT_EQ(f.cells()[0xFFFF], 0x30);
  f.add_name(odd, "");
  EXPECT_EQ(f.cells()[0xFFFF], 0x33);
  std::ostringstream out;
  EXPECT_EQ(f.write(out), 0x10000u);
  EXPECT_EQ(out.str().size(), 0x10000u);
  EXPECT_EQ(static_cast<std::uint8_t>(out.str()[0xFFFF]), 0x33);
}

// --- bit packing -----------------------------------------------------------------------

TEST(MdrBits, AppendBitsPacksLeastSignificantFirstAndClearsTheBytesItEnters) {
  std::vector<std::uint8_t> buffer = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::size_t index = 0;
  unsigned bit = 0;
  mdr::append_bits(buffer, index, bit, 3, 0b101);  // clears byte 0 first
  EXPECT_EQ(buffer[0], 0x05);
  mdr::append_bits(buffer, index, bit, 10, 0x3FF);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(bit, 5u);
  EXPECT_EQ(buffer[0], 0xFD);
  EXPECT_EQ(buffer[1], 0x1F);
  mdr::append_bits(buffer, index, bit, 32, 0x80000001u);
  EXPECT_EQ(index, 5u);
  EXPECT_EQ(bit, 5u);
  EXPECT_EQ(buffer[1], 0x3F);
  EXPECT_EQ(buffer[5], 0x10);
  std::vector<std::uint8_t> grown;
  index = 0, bit = 0;
  mdr::append_bits(grown, index, bit, 9, 0x1FF);
  EXPECT_EQ(grown.size(), 2u);

  const std::pair<std::uint32_t, unsigned> counts[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {256, 8}, {257, 9}};
  for (const auto& [n, bits] : counts) EXPECT_EQ(mdr::bits_for_count(n), bits) << n;
  EXPECT_EQ(mdr::bit_length(0), 1u);
  EXPECT_EQ(mdr::bit_length(4), 3u);
}

// --- MDR36 and MDR35 -----------------------------------------------------------------------

// Bits of a byte string, least significant first.
struct BitReader {
  const std::string& bytes;
  std::size_t at = 0;
  std::uint32_t Read(unsigned n) {
    std::uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i, ++at)
      if ((static_cast<std::uint8_t>(bytes.at(at / 8)) >> (at % 8)) & 1) v |= 1u << i;
    return v;
  }
};

// `maps` maps, postal point k (0-based) in map k + 1 naming country k + 1,
// code k naming point k with element 10 + k; MDR35 record k + 1 in map k + 1.
mapkit::Mdr PostalFamily(std::size_t maps, std::size_t points) {
  mapkit::Mdr m = ListFamily(maps);
  m.countries.resize(maps);
  m.postalPointFlags = 0x20 | 3;  // places are countries; 4-bit second field
  m.euroPostalFlags = 2;
  for (std::size_t k = 0; k < points; ++k) {
    const auto n = static_cast<std::uint32_t>(k);
    m.postalPoints.push_back({n % static_cast<std::uint32_t>(maps) + 1, n + 1, n % static_cast<std::uint32_t>(maps) + 1});
    m.euroPostalCodes.push_back({n, static_cast<std::uint8_t>(10 + n), 0, k % 2 == 0});
    m.mapLists[k % maps].lists[mdr::kListMdr35].push_back(n + 1);
  }
  return m;
}

TEST(MdrBitSections, Mdr36KeepsTheKeptMapsRecordsAndMdr35PointsAtTheirNewNumbers) {
  const mapkit::Mdr m = PostalFamily(4, 4);
  mdrtest::SourceTrimmer t(m);
  t->estimate_size({100, 300});
  t->area_entries().push_back({});
  t->area_entries().back().source_number = 3;  // country 1 was dropped
  std::uint32_t bits36 = 0, bits35 = 0;
  const std::string s36 = mdrtest::Written(*t, [&] { return (bits36 = t->write_mdr36(0)) == 0 ? 0u : (bits36 + 7) / 8; });
  // 4 second-field bits, 2 map bits (two maps), 1 area bit.
  EXPECT_EQ(mdr::descriptor_record_size(t->header(), 36), 7u);
  EXPECT_EQ(mdr::descriptor_flags(t->header(), 36), 0x23u);
  ASSERT_EQ(bits36, 14u);
  BitReader r36{s36};
  const std::uint32_t want36[][3] = {{1, 1, 0}, {2, 3, 1}};
  for (const auto& w : want36) {
    EXPECT_EQ(r36.Read(2), w[0]);
    EXPECT_EQ(r36.Read(4), w[1]);
    EXPECT_EQ(r36.Read(1), w[2]);
  }
  const std::map<std::uint32_t, std::uint32_t> renumbered{{0, 0}, {2, 1}};
  EXPECT_EQ(t->mdr36_renumbering(), renumbered);
  const std::string s35 = mdrtest::Written(*t, [&] { return (bits35 = t->write_mdr35(0) ) == 0 ? 0u : (bits35 + 7) / 8; });
  EXPECT_EQ(mdr::descriptor_record_size(t->header(), 35), 1u + 8 + 1);
  EXPECT_EQ(mdr::descriptor_flags(t->header(), 35), 2u);
  ASSERT_EQ(bits35, 20u);
  BitReader r35{s35};
  const std::uint32_t want35[][3] = {{0, 10, 1}, {1, 12, 1}};
  for (const auto& w : want35) {
    EXPECT_EQ(r35.Read(1), w[0]);
    EXPECT_EQ(r35.Read(8), w[1]);
    EXPECT_EQ(r35.Read(1), w[2]);
  }
}

TEST(MdrBitSections, IndexWidthsFollowTheCountsAndNoKeptPointWritesNothing) {
  // n source points: the last code names point n - 1 through an index of
  // bits_for_count(n) bits; all maps kept.
  for (std::size_t n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    mapkit::Mdr m = PostalFamily(4, n);
    for (auto& code : m.euroPostalCodes) code.point = static_cast<std::uint32_t>(n - 1);
    mdrtest::SourceTrimmer t(m);
    t->estimate_size({100, 200, 300, 400});
    std::uint32_t bits = 0;
    mdrtest::Written(*t, [&] { return (t->write_mdr36(0) + 7) / 8; });
    // 4 kept maps take 3 map bits.
    EXPECT_EQ(mdr::descriptor_record_size(t->header(), 36), 4u + 3 + 0);
    const std::string s35 = mdrtest::Written(*t, [&] { return ((bits = t->write_mdr35(0)) + 7) / 8; });
    const unsigned width = mdr::bits_for_count(static_cast<std::uint32_t>(n));
    EXPECT_EQ(width, n <= 2 ? 1u : 2u);
    ASSERT_EQ(bits, n * (width + 9));
    BitReader r{s35};
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_EQ(r.Read(width), n - 1);
      EXPECT_EQ(r.Read(8), 10 + k);
      r.Read(1);
    }
  }
  // Map 2 owns no postal point.
  const mapkit::Mdr m = PostalFamily(4, 1);
  mdrtest::SourceTrimmer t(m);
  t->estimate_size({200});
  mdrtest::Written(*t, [&] { return t->write_mdr36(0); });
  EXPECT_TRUE(t->mdr36_renumbering().empty());
  mdrtest::Written(*t, [&] { return t->write_mdr35(0); });
  EXPECT_EQ(t->write_mdr35(0), 0u);
}

TEST(MdrBitSections, ListsOfMdr35RecordsKeepTheEntriesOfKeptRecordsRenumbered) {
  mapkit::Mdr m = PostalFamily(4, 4);
  m.byCountry.flags |= 0x800;  // state mode: the MDR37 list is written
  m.euroByRegion = {4, 1, 2, 3, 3};
  m.euroByCountry = {1, 2};
  mdrtest::SourceTrimmer t(m);
  t->estimate_size({100, 300, 400});
  mdrtest::Written(*t, [&] { return (t->write_mdr36(0) + 7) / 8; });
  mdrtest::Written(*t, [&] { return (t->write_mdr35(0) + 7) / 8; });
  ASSERT_EQ(t->kept_mdr35(), (std::vector<std::uint32_t>{1, 3, 4}));
  std::uint32_t bits = 0;
  const std::string s37 = mdrtest::Written(*t, [&] { return ((bits = t->write_mdr37(0)) + 7) / 8; });
  EXPECT_EQ(t->kept_mdr37(), (std::vector<std::uint32_t>{1, 2, 4, 5}));
  EXPECT_EQ(mdr::descriptor_record_size(t->header(), 37), 2u);  // bit length of 3
  ASSERT_EQ(bits, 8u);
  BitReader r{s37};
  for (std::uint32_t want : {3u, 1u, 2u, 2u}) EXPECT_EQ(r.Read(2), want);
  // No countries in state mode: MDR38 is not written.
  EXPECT_EQ(t->write_mdr38(0), 0u);
  EXPECT_TRUE(t->kept_mdr38().empty());
}

TEST(MdrBitSections, SourceRecordsTooShortForTheirFieldsOrPastTheirSectionAreRefused) {
  mapkit::Mdr m = PostalFamily(2, 0);
  // Records of 3 bits (a length of 8 counts two) for fields of 1 + 4 + 1.
  m.raw[36] = {std::string(8, '\x01'), 3, 0x23};
  mdrtest::SourceTrimmer t(m);
  t->estimate_size({100});
  EXPECT_THROW(mdrtest::Written(*t, [&] { return t->write_mdr36(0); }), mdr::Exception_t);
  mapkit::Mdr wide = PostalFamily(2, 2);
  wide.euroByRegion = {1};
  wide.euroByRegionBits = 33;  // wider than 32 bits
  wide.byCountry.flags |= 0x800;
  mdrtest::SourceTrimmer w(wide);
  w->estimate_size({100, 200});
  mdrtest::Written(*w, [&] { return (w->write_mdr36(0) + 7) / 8; });
  mdrtest::Written(*w, [&] { return (w->write_mdr35(0) + 7) / 8; });
  EXPECT_THROW(mdrtest::Written(*w, [&] { return w->write_mdr37(0); }), mdr::Exception_t);
}

// --- areas ------------------------------------------------------------------------------------

// Streets split over `countries` countries (country mode: no regions), the
// country street lists naming MDR7.
struct CountryFamily {
  mapkit::MdrNames streets;
  mapkit::Mdr mdr;
  mapkit::MdrRegions countries;
  explicit CountryFamily(std::size_t count, std::size_t places = 3, unsigned seed = 7) {
    streets = mapkit::MdrGenerateNames(count, seed);
    mdr = mapkit::MdrNameFamily(streets, mapkit::MdrGenerateNames(4, seed + 1));
    countries = mapkit::MdrAddCountries(mdr, streets, places);
    mdr.byRegion.flags = 0x800;
  }
};

// The 1-based positions of the kept numbers in [first, first + count).
std::vector<std::uint32_t> KeptIn(const std::vector<std::uint32_t>& kept, std::uint32_t first, std::uint32_t count) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < kept.size(); ++i)
    if (kept[i] >= first && kept[i] < first + count) out.push_back(static_cast<std::uint32_t>(i + 1));
  return out;
}

TEST(MdrAreas, TheKeptAreasRangesAreTheirKeptStreetsAndSharedAreasFindTheirOwner) {
  CountryFamily family(60, 4);
  mdrtest::SourceTrimmer t(family.mdr, true);
  t->read_source_header();
  ASSERT_TRUE(t->no_regions());
  for (std::uint32_t c : {1u, 2u, 4u}) t->add_area_entry(c);
  auto& entries = t->area_entries();
  ASSERT_EQ(entries.size(), 3u);
  const std::uint32_t links[] = {family.countries.links[0], family.countries.links[1], family.countries.links[3]};
  const std::size_t sizes[] = {family.countries.streets[0].names.size(), family.countries.streets[1].names.size(),
                               family.countries.streets[3].names.size()};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(entries[i].street_first, links[i]);
    EXPECT_EQ(entries[i].street_count, sizes[i]);
    EXPECT_EQ(entries[i].flags & 0x80, 0x80);
  }
  // Every third street kept; a fourth area sharing the streets of area 2,
  // and a fifth sharing those of a dropped one.
  // (none of the dropped country 3, whose streets lie in dropped maps).
  std::vector<std::uint32_t> kept;
  for (std::uint32_t r = 1; r <= 60; r += 3)
    if (r < family.countries.links[2] || r >= family.countries.links[3]) kept.push_back(r);
  t->kept_mdr22() = kept;
  entries.push_back({});
  entries.back().source_number = 9, entries.back().shared_area = 2;
  entries.push_back({});
  entries.back().source_number = 10, entries.back().shared_area = 3;
  // Its streets all lie before the kept ones the cursor reaches: none kept.
  entries.push_back({});
  entries.back().source_number = 11, entries.back().street_first = 1, entries.back().street_count = 1;
  entries.back().street_bits = 5;
  t->link_area_ranges();
  for (std::size_t i = 0; i < 3; ++i) {
    const auto want = KeptIn(kept, entries[i].street_first, entries[i].street_count);
    EXPECT_EQ(entries[i].new_street_count, want.size()) << i;
    EXPECT_EQ(entries[i].new_street_first, want.empty() ? 0 : want.front()) << i;
    if (!want.empty()) { EXPECT_EQ(entries[i].street_bits, mdr::bits_for_count(static_cast<std::uint32_t>(want.size()))); }
  }
  EXPECT_EQ(entries[3].shared_area_index, 2u);
  EXPECT_EQ(entries[4].shared_area_index, 0u);
  EXPECT_EQ(entries[5].new_street_first, 0u);
  EXPECT_EQ(entries[5].new_street_count, 0u);
  EXPECT_EQ(entries[5].street_bits, 5u);
  // No area has a first-part range: header 640 is 0.
  EXPECT_EQ(mdr::get_u32(t->header(), 640), 0u);
}

TEST(MdrAreas, FirstPartRangesAreCountedIntoHeader640AndListRangesFollowTheirLists) {
  CountryFamily family(12, 2);
  mdrtest::SourceTrimmer t(family.mdr, true);
  t->read_source_header();
  auto& entries = t->area_entries();
  entries.resize(3);
  entries[0].source_number = 1, entries[0].first_part_first = 1, entries[0].first_part_count = 3;
  entries[1].source_number = 2;  // no first part: its fields stay
  entries[1].new_first_part_first = 7, entries[1].new_first_part_count = 8;
  entries[2].source_number = 3, entries[2].first_part_first = 4, entries[2].first_part_count = 2;
  entries[0].street_first = 6, entries[0].street_count = 3;
  entries[0].list_first = 1, entries[0].list_count = 2;
  entries[2].list_first = 3, entries[2].list_count = 2;
  entries[1].new_list_first = 9, entries[1].new_list_count = 9;
  t->kept_mdr22() = {2, 3, 5, 7, 8};
  t->kept_mdr38() = {2, 4};
  t->link_area_ranges();
  EXPECT_EQ(entries[0].new_first_part_first, 1u);
  EXPECT_EQ(entries[0].new_first_part_count, 2u);
  EXPECT_EQ(entries[1].new_first_part_first, 7u);
  EXPECT_EQ(entries[1].new_first_part_count, 8u);
  EXPECT_EQ(entries[2].new_first_part_first, 3u);
  EXPECT_EQ(entries[2].new_first_part_count, 1u);
  EXPECT_EQ(mdr::get_u32(t->header(), 640), 3u);
  // The street walk goes on where the first parts stopped.
  EXPECT_EQ(entries[0].new_street_first, 4u);
  EXPECT_EQ(entries[0].new_street_count, 2u);
  EXPECT_EQ(entries[0].new_list_first, 1u);
  EXPECT_EQ(entries[0].new_list_count, 1u);
  EXPECT_EQ(entries[1].new_list_first, 0u);  // country mode: no list range, none kept
  EXPECT_EQ(entries[1].new_list_count, 0u);
  EXPECT_EQ(entries[2].new_list_first, 2u);
  EXPECT_EQ(entries[2].new_list_count, 1u);
}

TEST(MdrAreas, SourceRangesThatRunBackwardsOrPastTheirSectionAreRefused) {
  CountryFamily family(12, 3);
  std::swap(family.mdr.countries[1].link, family.mdr.countries[2].link);
  mdrtest::SourceTrimmer t(family.mdr, true);
  t->read_source_header();
  EXPECT_THROW(t->add_area_entry(2), mdr::Exception_t);
  EXPECT_THROW(t->add_area_entry(4), mdr::Exception_t);  // no such country
  CountryFamily past(12, 3);
  past.mdr.countries[2].link = 40;  // beyond the 12 records of MDR22
  mdrtest::SourceTrimmer p(past.mdr, true);
  p->read_source_header();
  EXPECT_THROW(p->add_area_entry(3), mdr::Exception_t);
}

TEST(MdrAreas, PrefixTablesHoldEachAreasPrefixRunsOverItsKeptStreets) {
  CountryFamily family(80, 3);
  mdrtest::SourceTrimmer t(family.mdr, true);
  t->read_source_header();
  for (std::uint32_t c = 1; c <= 3; ++c) t->add_area_entry(c);
  std::vector<std::uint32_t> kept;
  for (std::uint32_t r = 1; r <= 80; ++r)
    if (r % 4 != 0) kept.push_back(r);
  t->kept_mdr22() = kept;
  t->link_area_ranges();
  const std::uint32_t before = mdr::descriptor_flags(t->header(), 22);
  const std::uint32_t total = t->build_area_prefix_tables();
  ASSERT_EQ(t->prefix_indexes().size(), 1u);
  const mdr::prefix_index_t& index22 = t->prefix_indexes().front();
  EXPECT_EQ(index22.flags, 0x8000);
  EXPECT_EQ(index22.second, 1);
  EXPECT_EQ(index22.kind, mdr::kListMdr22);
  EXPECT_EQ(mdr::descriptor_flags(t->header(), 22), before | (1u << 18));
  // The oracle: per country, the kept streets' names in order, an item
  // where the first 2 letters change (the index's sort weighs each letter
  // on its own).
  std::size_t item = 0;
  std::uint64_t offset = 0;
  for (std::size_t c = 0; c < 3; ++c) {
    const mdr::area_entry_t& e = t->area_entries()[c];
    std::vector<std::pair<std::string, std::uint32_t>> want;
    std::string last;
    std::uint32_t j = 0;
    for (std::size_t k = 0; k < family.countries.streets[c].names.size(); ++k) {
      const std::uint32_t record = family.countries.links[c] + static_cast<std::uint32_t>(k);
      if (record % 4 == 0) continue;
      const std::string p = family.countries.streets[c].names[k].substr(0, 2);
      if (want.empty() || p != last) want.push_back({p, j});
      last = p;
      ++j;
    }
    EXPECT_EQ(e.prefix_length, 2u);
    EXPECT_EQ(e.prefix_count, want.size());
    EXPECT_EQ(e.prefix_offset, offset);
    EXPECT_EQ(e.prefix_number_width, 1u);
    for (const auto& [prefix, number] : want) {
      ASSERT_LT(item, index22.items.size());
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(index22.items[item].prefix.data()), 2), prefix);
      EXPECT_EQ(index22.items[item].record, number);
      ++item;
    }
    offset += want.size() * 3;
  }
  EXPECT_EQ(item, index22.items.size());
  EXPECT_EQ(total, offset);
}

TEST(MdrAreas, OneKeptStreetGivesOneItemAndNoPrefixTablesGiveNone) {
  for (const bool noTables : {false, true}) {
    SCOPED_TRACE(noTables);
    CountryFamily family(12, 2);
    mdrtest::SourceTrimmer t(mapkit::WriteMdr(family.mdr), true, noTables ? 0x402 : 2);
    t->read_source_header();
    ASSERT_EQ(t->no_prefix_tables(), noTables);
    t->add_area_entry(1);
    t->add_area_entry(2);
    t->kept_mdr22() = {family.countries.links[1]};
    t->link_area_ranges();
    const mdr::area_entry_t& e = t->area_entries()[1];
    EXPECT_EQ(e.new_street_count, 1u);
    EXPECT_EQ(e.street_bits, 1u);
    const std::uint32_t total = t->build_area_prefix_tables();
    if (noTables) {
      EXPECT_EQ(total, 0u);
      EXPECT_TRUE(t->prefix_indexes().empty());
      EXPECT_EQ(e.prefix_length, 0u);
      continue;
    }
    EXPECT_EQ(e.prefix_length, 2u);
    EXPECT_EQ(e.prefix_count, 1u);
    EXPECT_EQ(e.prefix_number_width, 1u);
    ASSERT_EQ(t->prefix_indexes().size(), 1u);
    ASSERT_EQ(t->prefix_indexes()[0].items.size(), 1u);
    EXPECT_EQ(t->prefix_indexes()[0].items[0].record, 0u);
    EXPECT_EQ(total, 3u);
    EXPECT_EQ(t->area_entries()[0].prefix_length, 0u);  // country 1 kept no street
  }
}

TEST(MdrAreas, Mdr43KeepsThePairsOfKeptCountriesInTheirNewNumbers) {
  CountryFamily family(12, 3);
  family.mdr.countryPairFlags = 3;
  family.mdr.countryPairs = {{1, 2}, {2, 3}, {1, 3}, {3, 3}};
  mdrtest::SourceTrimmer t(family.mdr, true);
  t->read_source_header();
  t->add_area_entry(1);
  t->add_area_entry(3);
  const std::string out = mdrtest::Written(*t, [&] { return t->write_mdr43(0); });
  // Each record in its stored order: (3, 1) and (3, 3) as 2 1 and 2 2.
  EXPECT_EQ(out, std::string("\x02\x01\x02\x02", 4));
  EXPECT_EQ(mdr::descriptor_record_size(t->header(), 43), 2u);
  EXPECT_EQ(mdr::descriptor_flags(t->header(), 43), 3u);
  // The partner of every pair dropped: no record, the size and flags set.
  auto lone = MakeTrimmer(t.index);
  lone->read_source_header();
  lone->add_area_entry(2);
  mdr::set_descriptor_flags(lone->header(), 43, 0);
  mdr::set_descriptor_record_size(lone->header(), 43, 0);
  EXPECT_EQ(mdrtest::Written(*lone, [&] { return lone->write_mdr43(0); }), "");
  EXPECT_EQ(mdr::descriptor_record_size(lone->header(), 43), 2u);
  EXPECT_EQ(mdr::descriptor_flags(lone->header(), 43), 3u);
}

TEST(MdrAreas, TheSplitPrefixEntryOfAnAreaIsTheFirstOwnListWithItsLabels) {
  CountryFamily family(12, 2);
  family.mdr.byRegion.flags = 0;
  family.mdr.byCountry.flags |= 0x800;  // state mode
  mdrtest::SourceTrimmer t(family.mdr, true);
  t->read_source_header();
  auto& entries = t->area_entries();
  entries.resize(3);
  entries[0] = {}, entries[0].country_label = 5, entries[0].region_label = 6;  // shares
  entries[1].country_label = 5, entries[1].region_label = 6, entries[1].flags = 0x80;
  entries[2].country_label = 5, entries[2].region_label = 7, entries[2].flags = 0x80;
  EXPECT_EQ(t->find_split_prefix_entry(5, 6), 1u);
  EXPECT_EQ(t->find_split_prefix_entry(5, 7), 2u);
  EXPECT_THROW(t->find_split_prefix_entry(4, 6), mdr::Exception_t);
}

// --- the pass ------------------------------------------------------------------------------------

// mapkit's version-2 family (country mode, or state mode with
// `stateMode`), with its cities when asked.
struct V2Family : mapkit::MdrVersion2 {
  explicit V2Family(bool stateMode = false, std::size_t count = 45, bool withCities = false)
      : mapkit::MdrVersion2(mapkit::MdrVersion2Family(stateMode, count, withCities)) {}
};

mdr::header_image_t WrittenHeader(const std::string& file) {
  mdr::header_image_t h{};
  std::memcpy(h.data(), file.data(), h.size());
  return h;
}

// The trimmed file of a source index for the kept maps; a failure is the
// test's and gives an empty file.
// With `ownDelimiters` false the source has no string at 704 (mapkit
// writes an empty one).
std::string TrimFile(const mapkit::Mdr& m, const std::vector<std::uint32_t>& maps, bool ownDelimiters = true) {
  std::string source = mapkit::WriteMdr(m);
  if (!ownDelimiters) std::memset(source.data() + 704, 0, 4);
  mdrtest::SourceTrimmer t(source, true);
  const auto path = mdrtest::OutFolder() / "v2.mdr";
  try {
    t->trim(path.wstring(), maps, nullptr, nullptr);
  } catch (const mdr::Exception_t& e) {
    ADD_FAILURE() << e.GetSourceFile() << ":" << e.GetLine() << " " << e.what();
    return {};
  }
  return vdtest::ReadFileBytes(path);
}

TEST(MdrVersion2, ASourceWithBothOrNeitherModeFlagIsRefusedBeforeThePassWrites) {
  for (const std::uint32_t f21 : {0u, 0x800u}) {
    mapkit::Mdr m = ListFamily(2);
    m.mapFlags = 2;
    m.byRegion.flags = f21;
    m.byCountry.flags = f21;
    mdrtest::SourceTrimmer t(m, true);
    const auto out = mdrtest::OutFolder() / "refused.mdr";
    try {
      t->trim(out.wstring(), {100}, nullptr, nullptr);
      ADD_FAILURE() << "trimmed with MDR21 and MDR22 flags " << f21;
    } catch (const mdr::Assert_t&) {
      ADD_FAILURE() << "a check failed instead";
    } catch (const mdr::Exception_t& e) {
      EXPECT_EQ(e.GetSourceFile(), "MDR_TrimV2");
      EXPECT_STREQ(e.what(), "");
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(out.string() + ".part"));
  }
}

TEST(MdrVersion2, EachModeLeavesTheOtherModesSectionsEmptyAtThePassStart) {
  struct Case {
    bool countryMode;
    std::vector<unsigned> empty;
    unsigned streets;
  };
  const Case cases[] = {{true, {21, 23, 27, 28, 26}, 22}, {false, {22, 24, 25, 29, 26}, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.countryMode ? "country mode" : "state mode");
    const V2Family family(!c.countryMode, 30);
    const std::string out = TrimFile(family.mdr, {100, 200, 300});
    ASSERT_GE(out.size(), mdr::kHeaderSize);
    const mdr::header_image_t h = WrittenHeader(out);
    const std::uint32_t start = mdr::descriptor_offset(h, c.streets);
    EXPECT_EQ(start, mdr::descriptor_offset(h, 8) + mdr::descriptor_length(h, 8));
    for (unsigned section : c.empty) {
      EXPECT_EQ(mdr::descriptor_offset(h, section), start) << section;
      EXPECT_EQ(mdr::descriptor_length(h, section), 0u) << section;
    }
    EXPECT_EQ(mdr::descriptor_record_size(h, c.countryMode ? 21 : 22), 0u);
    EXPECT_GT(mdr::descriptor_length(h, c.streets), 0u);
  }
}

TEST(MdrVersion2, BitSectionsTakeTheBytesOfTheirBits) {
  mapkit::Mdr m = PostalFamily(2, 2);
  m.mapFlags = 2;
  m.byCountry.flags = 0x800;  // state mode: no MDR38
  m.postalPointFlags = 7;     // 8 second-field bits, no areas: 1 + 8 bits
  m.euroPostalFlags = 0;      // 1 + 8 bits
  m.countries.clear();
  const std::string out = TrimFile(m, {100});
  ASSERT_GE(out.size(), mdr::kHeaderSize);
  const mdr::header_image_t h = WrittenHeader(out);
  EXPECT_EQ(mdr::descriptor_length(h, 36), 9u);
  EXPECT_EQ(mdr::descriptor_offset(h, 35), mdr::descriptor_offset(h, 36) + 2);
  EXPECT_EQ(mdr::descriptor_length(h, 35), 9u);
  EXPECT_EQ(mdr::descriptor_offset(h, 38), mdr::descriptor_offset(h, 35) + 2);
  EXPECT_EQ(mdr::descriptor_length(h, 38), 0u);
  EXPECT_EQ(mdr::descriptor_offset(h, 37), mdr::descriptor_offset(h, 38));
}

TEST(MdrVersion2, TheDelimitersFollowTheFirstFilterOnceAndASourcesOwnStringIsKept) {
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own);
    mapkit::Mdr m = ListFamily(2);
    m.mapFlags = 2;
    m.byRegion.flags = 0x800;
    if (own) m.headerString = "WORDS";
    std::string source = mapkit::WriteMdr(m);
    if (!own) std::memset(source.data() + 704, 0, 4);
    mdrtest::SourceTrimmer t(source, true);
    t->read_source_header();
    mdr::set_u32(t->header(), 668 + 8, 0xABCDEF00u | 0x1F);
    const auto out = mdrtest::OutFolder() / "filters.bin";
    t->open_output(out.wstring());
    t->write_output(0, "0123456789", 10);
    mdr::bloom_filter_t city(23), country(17);
    city.add_name("AMSTEL", "");
    t->place_filter(city, 668, "Invalid city Bloom filter mask size");
    t->place_filter(country, 692, "Invalid country Bloom filter mask size");
    t->close_output();
    const std::string bytes = vdtest::ReadFileBytes(out.string() + ".part");
    const mdr::header_image_t& h = t->header();
    EXPECT_EQ(mdr::get_u32(h, 668), 10u);
    EXPECT_EQ(mdr::get_u32(h, 672), 0x400000u);
    EXPECT_EQ(mdr::get_u32(h, 676), 0xABCDEF00u | 22);
    const std::uint32_t delimiters = mdr::get_u32(h, 704);
    EXPECT_EQ(delimiters, 10u + 0x400000u);
    const std::string text = own ? std::string("WORDS", 6) : std::string("\x2C\x20\x2D\x27\x2F\x2E\x26\x5C\x22\x00", 10);
    EXPECT_EQ(bytes.substr(delimiters, text.size()), text);
    EXPECT_EQ(mdr::get_u32(h, 692), delimiters + text.size());
    EXPECT_EQ(mdr::get_u32(h, 696), 0x10000u);
    EXPECT_EQ(mdr::get_u32(h, 700) & 0x1F, 16u);
    EXPECT_EQ(bytes.size(), delimiters + text.size() + 0x10000u);
  }
}

TEST(MdrVersion2, ACountryModeTrimKeepsTheCountriesOfKeptMapsWithTheirPairsStreetsAndPrefixTables) {
  const V2Family family;
  const std::string out = TrimFile(family.mdr, {100, 300});
  ASSERT_GE(out.size(), mdr::kHeaderSize);
  Index back(out, true);
  ASSERT_EQ(back.status(), MDB_OK);
  const mdr::header_image_t h = WrittenHeader(out);
  // MDR43: the pair of countries 1 and 3, stored (3, 1), now (2, 1).
  EXPECT_EQ(mdr::descriptor_length(h, 43), 2u);
  EXPECT_EQ(mdr::descriptor_record_size(h, 43), 2u);
  EXPECT_EQ(mdr::descriptor_flags(h, 43), 3u);
  EXPECT_EQ(out.substr(mdr::descriptor_offset(h, 43), 2), std::string("\x02\x01", 2));
  // MDR22 holds the kept streets (those of maps 1 and 3) and names the
  // split prefix index of the two countries in its flags.
  std::size_t kept = 0;
  for (std::uint32_t map : family.streets.maps) kept += map != 2;
  EXPECT_EQ(back.ctx().sections[22].count, kept);
  const std::uint32_t entry = (mdr::descriptor_flags(h, 22) >> 18) & 7;
  ASSERT_GE(entry, 1u);
  MDB_mdr_prefix_tbl_type table{};
  ASSERT_EQ(MDB_mdr_read_prefix_table(&back.ctx(), entry, back.ctx().sections[22].count, &table), MDB_OK);
  EXPECT_EQ(table.flags, 0x8000);
  EXPECT_EQ(table.second, 1);
  // MDR24 and MDR29: the two kept countries, each at its sorted entry with
  // its first kept street.
  ASSERT_EQ(back.ctx().sections[24].count, 2u);
  ASSERT_EQ(back.ctx().sections[29].count, 2u);
  EXPECT_EQ(mdr::descriptor_offset(h, 29), mdr::descriptor_offset(h, 24) + mdr::descriptor_length(h, 24));
  std::uint32_t street = 1;
  for (std::uint32_t c = 1; c <= 2; ++c) {
    MDB_mdr_country_type country{};
    ASSERT_EQ(MDB_mdr_read_country(&back.ctx(), &country, c), MDB_OK);
    EXPECT_EQ(country.first_map_record, c);
    EXPECT_EQ(country.street_link, street);
    EXPECT_EQ(country.first_city, 0u);
    // The prefix word of a table of 2-byte prefixes with 1-byte numbers.
    EXPECT_EQ(country.extra16, 0x109u);
    const std::size_t source = c == 1 ? 0 : 2;
    for (std::size_t k = 0; k < family.areas.streets[source].names.size(); ++k) street += family.areas.streets[source].maps[k] != 2;
  }
  EXPECT_EQ(mdr::get_u32(h, 696), 0x10000u);
  EXPECT_EQ(mdr::get_u32(h, 700) & 0x1F, 16u);
}

// Runs a python3 script of the test's own (the filter's hash and marking
// written afresh) over a trimmed file: every name of `names` must have its
// complete-name cell at 3 in the filter whose descriptor is at `descriptor`,
// `absent` must not, and the delimiters must stand at 704's offset.
int FilterScript(const std::string& file, unsigned descriptor, const std::string& names, const std::string& absent) {
  const auto folder = mdrtest::OutFolder();
  vdtest::WriteFileBytes(folder / "trimmed.mdr", file);
  vdtest::WriteFileBytes(folder / "names.txt", names);
  const std::string script = R"PY(
import re, struct, sys
data = open(sys.argv[1], 'rb').read()
at = int(sys.argv[3])
offset, length, flags = struct.unpack_from('<III', data, at)
bits = (flags & 0x1F) + 1
mask = (1 << bits) - 1
assert length == (mask >> 1) + 1, (length, mask)
cells = data[offset:offset + length]
def h(word):
    v = 5381
    for c in word:
        v = (v * 33 + c) & 0xFFFFFFFF
    return v & mask
def cell(v):
    b = cells[v // 2]
    return (b >> 4) & 15 if v % 2 == 0 else b & 15
def whole(name):
    v = 0
    for word in re.split(rb"[,\x20\-'/.&\\\"]", name):
        if word:
            v ^= h(word)
    return v
missing = [n for n in open(sys.argv[2], 'rb').read().splitlines() if n and cell(whole(n)) & 3 != 3]
assert data[struct.unpack_from('<I', data, 704)[0]:][:10] == b", -'/.&\\\"\0", "delimiters"
# A dropped area's name is not there (its cell would be 3 only by a
# collision of this fixed family).
assert cell(whole(sys.argv[4].encode())) & 3 != 3, "dropped name found"
print("missing", missing)
sys.exit(1 if missing else 0)
)PY";
  vdtest::WriteFileBytes(folder / "check.py", script);
  // An argument vector: the folder's path may hold a space.
  const vdtest::ProgramResult_t run =
      vdtest::RunProgram({"python3", (folder / "check.py").string(), (folder / "trimmed.mdr").string(),
                          (folder / "names.txt").string(), std::to_string(descriptor), absent});
  if (!run.output.empty()) std::printf("%s", run.output.c_str());
  return run.started ? run.exitCode : -1;
}

TEST(MdrVersion2, KeptAreaNamesAreFoundInTheFiltersReadBackByAScriptOfTheirOwn) {
  for (const bool stateMode : {false, true}) {
    SCOPED_TRACE(stateMode ? "state mode" : "country mode");
    const V2Family family(stateMode);
    const std::string out = TrimFile(family.mdr, {100, 300}, false);
    ASSERT_GE(out.size(), mdr::kHeaderSize);
    // The kept areas are 1 and 3; their names as the family wrote them.
    const std::string kind = stateMode ? "REGION" : "COUNTRY";
    EXPECT_EQ(FilterScript(out, stateMode ? 680 : 692, kind + " 1\n" + kind + " 3\n", kind + " 2"), 0);
  }
}

TEST(MdrVersion2, AreaRecordsEdgeCases) {
  // A country without cities keeps a place among the keys; the MDR25 width
  // never shrinks; prefix words; no kept sorted entry writes nothing.
  const V2Family family;
  mdrtest::SourceTrimmer t(family.mdr, true);
  t->estimate_size({100, 300});
  ASSERT_EQ(t->select_countries(true), MDB_OK);
  for (std::uint32_t c : t->kept_countries()) t->add_area_entry(c);
  ASSERT_EQ(t->area_entries().size(), 2u);
  t->area_entries()[1].prefix_length = 2;
  t->area_entries()[1].prefix_number_width = 1;
  t->area_entries()[1].prefix_offset = 300;
  t->first_city_of_country().emplace(t->area_entries()[1].country_label, 1);
  t->mdr25_city_width() = 3;
  std::uint32_t sorted = 0, records = 0;
  const std::string bytes = mdrtest::Written(*t, [&] {
    t->write_v2_countries(0, sorted, records);
    return sorted + records + 0x10000u + 1u;  // the source's own (empty) delimiter string moved
  });
  EXPECT_EQ(t->kept_country_keys(), (std::vector<std::uint32_t>{0xFFFFFFFFu, t->area_entries()[1].country_label}));
  // sorted 1, street 1, city 3, prefix offset 2, prefix word 2
  const std::uint32_t size = 1 + 1 + 3 + 2 + 2;
  EXPECT_EQ(mdr::descriptor_record_size(t->header(), 29), size);
  ASSERT_EQ(records, 2 * size);
  const std::string second = bytes.substr(sorted + size, size);
  EXPECT_EQ(second.substr(2, 3), std::string("\x01\x00\x00", 3));  // the city counter
  EXPECT_EQ(second.substr(7, 2), std::string("\x09\x01", 2));  // 1 | (2 + 1 - 2) << 3 | (2 - 1) << 8
  EXPECT_EQ(mdr::descriptor_flags(t->header(), 29), 0x46u + 16u * 2u);

  // A shared area whose owner was not kept stops the trim.
  t->area_entries()[0].flags = 0;
  t->area_entries()[0].shared_area_index = 0;
  EXPECT_THROW(mdrtest::Written(*t, [&] {
    t->write_v2_countries(0, sorted, records);
    return 0u;
  }), mdr::Assert_t);

  // No kept sorted entry: nothing written, the filter descriptor left.
  auto none = MakeTrimmer(t.index);
  none->estimate_size({200});
  none->kept_mdr24().clear();
  mdr::set_u32(none->header(), 692, 77);
  EXPECT_EQ(mdrtest::Written(*none, [&] {
    none->write_v2_countries(0, sorted, records);
    return sorted + records;
  }), "");
  EXPECT_EQ(mdr::get_u32(none->header(), 692), 77u);
}

TEST(MdrVersion2, AStateModeTrimWritesTheKeptRegionsAndTheStateFilter) {
  const V2Family family(true);
  const std::string out = TrimFile(family.mdr, {100, 300});
  ASSERT_GE(out.size(), mdr::kHeaderSize);
  Index back(out, true);
  ASSERT_EQ(back.status(), MDB_OK);
  EXPECT_EQ(back.ctx().sections[23].count, 2u);
  ASSERT_EQ(back.ctx().sections[28].count, 2u);
  std::uint32_t street = 1, offset = 0;
  for (std::uint32_t r = 1; r <= 2; ++r) {
    MDB_mdr_region_type region{};
    ASSERT_EQ(MDB_mdr_read_region(&back.ctx(), &region, r), MDB_OK);
    EXPECT_EQ(region.first_map_record, r);
    EXPECT_EQ(region.street_link, street);
    EXPECT_EQ(region.first_city, 0u);
    EXPECT_EQ(region.extra, offset);
    EXPECT_EQ(region.extra16, 0x109u);
    const std::size_t source = r == 1 ? 0 : 2;
    std::string last;
    std::uint32_t items = 0, kept = 0;
    for (std::size_t k = 0; k < family.areas.streets[source].names.size(); ++k) {
      if (family.areas.streets[source].maps[k] == 2) continue;
      const std::string p = family.areas.streets[source].names[k].substr(0, 2);
      if (kept++ == 0 || p != last) ++items;
      last = p;
    }
    street += kept;
    offset += items * 3;
  }
  const mdr::header_image_t h = WrittenHeader(out);
  EXPECT_EQ(mdr::descriptor_flags(h, 28) & 0x27, 0x26u);
  EXPECT_EQ(mdr::descriptor_length(h, 27), 0u);
  EXPECT_EQ(mdr::get_u32(h, 684), 0x10000u);
}

// --- points of interest ---------------------------------------------------------------------

// Three maps; point i (1-6) in map (i - 1) mod 3 + 1 named "POI i" with a
// one-byte link; MDR9 groups 1 (MDR10 entries 1-4) and 2 (5-6).
mapkit::Mdr V2PoiFamily() {
  mapkit::Mdr m;
  m.mapFlags = 2;
  m.byRegion.flags = 0x800;
  m.mapRecordSize = 12;
  m.strings.Add("");
  m.maps = {100, 200, 300};
  m.mapLists.resize(3);
  m.featureFlags = 2 | (1u << 14);
  for (std::uint32_t i = 1; i <= 6; ++i) {
    mapkit::MdrFeature f;
    f.map = (i - 1) % 3 + 1;
    f.index = i;
    f.string = m.strings.Add("POI " + std::to_string(i));
    m.features.push_back(f);
    m.mapLists[f.map - 1].lists[mdr::kListMdr11].push_back(i);
  }
  m.features[0].next = 4;  // a target written after it
  m.features[2].next = 6;  // a target of group 2, never written
  m.groups = {{1, 1}, {2, 5}};
  m.featuresByType = {{3, 1}, {3, 2}, {4, 4}, {4, 3}, {7, 5}, {7, 6}};
  // Each map lists as many MDR10 entries as points.
  m.mapLists[0].lists[mdr::kListMdr10] = {1, 3};
  m.mapLists[1].lists[mdr::kListMdr10] = {2, 5};
  m.mapLists[2].lists[mdr::kListMdr10] = {4, 6};
  return m;
}

std::string WriteV2Pois(mdr::trimmer_t& t, std::uint32_t& end) {
  return mdrtest::Written(t, [&] {
    std::uint32_t pos = 0;
    t.write_v2_pois(pos);
    end = pos;
    return pos;
  });
}

TEST(MdrVersion2Pois, GroupOneIsKeptInMdr10OrderWithLinksPatchedOnceTheirTargetIsWritten) {
  const mapkit::Mdr m = V2PoiFamily();
  mdrtest::SourceTrimmer t(m, true);
  t->estimate_size({100, 300});
  std::uint32_t end = 0;
  const std::string out = WriteV2Pois(*t, end);
  const mdr::header_image_t& h = t->header();
  // MDR10 entries 1, 3, 4 name points 1, 4, 3: records of 1 + 3 + 3 + 1 bytes.
  ASSERT_EQ(mdr::descriptor_record_size(h, 11), 8u);
  ASSERT_EQ(mdr::descriptor_length(h, 11), 24u);
  const std::uint8_t maps[] = {1, 1, 2};
  const std::uint8_t indexes[] = {1, 4, 3};
  const std::uint8_t links[] = {2, 0, 0};  // point 1 to point 4 (now 2); point 3's target not written
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(static_cast<std::uint8_t>(out[8 * r]), maps[r]);
    EXPECT_EQ(static_cast<std::uint8_t>(out[8 * r + 1]), indexes[r]);
    EXPECT_EQ(static_cast<std::uint8_t>(out[8 * r + 7]), links[r]);
  }
  EXPECT_EQ(mdr::descriptor_offset(h, 9), 24u);
  EXPECT_EQ(mdr::descriptor_record_size(h, 9), 2u);
  EXPECT_EQ(out.substr(24, 2), std::string("\x01\x01", 2));
  EXPECT_EQ(mdr::descriptor_offset(h, 10), 26u);
  EXPECT_EQ(out.substr(26, 6), std::string("\x03\x81\x04\x82\x04\x83", 6));
  EXPECT_EQ(mdr::descriptor_length(h, 34), 0u);
  EXPECT_EQ(end, 32u);
  // One prefix ("POI ") for the three, its number in the MDR11 flags.
  ASSERT_EQ(t->prefix_indexes().size(), 1u);
  EXPECT_EQ(t->prefix_indexes()[0].items.size(), 1u);
  EXPECT_EQ((mdr::descriptor_flags(h, 11) >> 5) & 7, 1u);
  EXPECT_TRUE(t->kept_types().count({2, 3, 0}));
  EXPECT_TRUE(t->kept_types().count({2, 4, 0}));
}

TEST(MdrVersion2Pois, AnEighthPrefixIndexStopsTheTrim) {
  const mapkit::Mdr m = V2PoiFamily();
  mdrtest::SourceTrimmer t(m, true);
  t->estimate_size({100, 300});
  for (int i = 0; i < 7; ++i) t->register_prefix_index({});
  std::uint32_t end = 0;
  EXPECT_THROW(WriteV2Pois(*t, end), mdr::Exception_t);
}

TEST(MdrVersion2Pois, AFirstGroupOtherThanOneLeavesTheSectionsEmpty) {
  mapkit::Mdr m = V2PoiFamily();
  m.groups = {{2, 1}};
  mdrtest::SourceTrimmer t(m, true);
  t->estimate_size({100, 200, 300});
  std::uint32_t end = 0;
  EXPECT_EQ(WriteV2Pois(*t, end), "");
  for (unsigned section : {11u, 9u, 10u, 34u}) {
    EXPECT_EQ(mdr::descriptor_offset(t->header(), section), 0u) << section;
    EXPECT_EQ(mdr::descriptor_length(t->header(), section), 0u) << section;
  }
}

TEST(MdrVersion2Pois, OneHundredAndTwentyEightPointsTakeTwoByteMdr10Numbers) {
  mapkit::Mdr m = V2PoiFamily();
  m.features.resize(128, m.features[1]);
  m.groups = {{1, 1}};
  m.featuresByType.clear();
  for (auto& lists : m.mapLists) lists.lists[mdr::kListMdr11].clear(), lists.lists[mdr::kListMdr10].clear();
  for (std::uint32_t i = 1; i <= 128; ++i) {
    m.features[i - 1].map = 2;
    m.features[i - 1].next = 0;
    m.features[i - 1].string = m.features[1].string;
    m.featuresByType.push_back({5, i});
    m.mapLists[1].lists[mdr::kListMdr11].push_back(i);
    m.mapLists[1].lists[mdr::kListMdr10].push_back(i);
  }
  mdrtest::SourceTrimmer t(m, true);
  t->estimate_size({200});
  std::uint32_t end = 0;
  const std::string out = WriteV2Pois(*t, end);
  EXPECT_EQ(mdr::descriptor_length(t->header(), 10), 128u * 3);
  const std::uint32_t at10 = mdr::descriptor_offset(t->header(), 10);
  EXPECT_EQ(out.substr(at10, 3), std::string("\x05\x01\x80", 3));      // a run of one name
  EXPECT_EQ(out.substr(at10 + 3, 3), std::string("\x05\x02\x00", 3));  // the same type and name
}

TEST(MdrVersion2Pois, APointNamingACityRecordNamesNoneWhileNoCityIsWritten) {
  mapkit::Mdr m = V2PoiFamily();
  m.featureFlags |= 1 | 0x10;  // 2-byte city fields of city record numbers
  m.features[0].place = 0x8001;
  m.features[3].place = 0x8000;
  mdrtest::SourceTrimmer t(m, true);
  t->estimate_size({100, 300});
  std::uint32_t end = 0;
  const std::string out = WriteV2Pois(*t, end);
  ASSERT_EQ(mdr::descriptor_record_size(t->header(), 11), 10u);
  EXPECT_EQ(out.substr(7, 2), std::string("\x00\x80", 2));
  EXPECT_EQ(out.substr(17, 2), std::string("\x00\x80", 2));
}

// --- cities ------------------------------------------------------------------------------------------

// The country-mode family with its five cities (mapkit::MdrVersion2Family).
struct CityFamily : V2Family {
  const std::vector<std::vector<std::uint32_t>>& lists = cityLists;
  explicit CityFamily(std::size_t count) : V2Family(false, count, true) {}
};

// The streets of a city's list as the engine reads them, by their MDR7
// label (the family's street i has label i + 1): through the short record's
// MDR7 target in the source, the trimmed record's own label after a trim.
std::vector<std::uint32_t> CityStreets(Index& index, std::uint32_t city, bool regions = false) {
  std::vector<std::uint32_t> labels;
  MDB_mdr_street_list_type list{};
  EXPECT_EQ(MDB_mdr_city_street_list(&index.ctx(), city, &list), MDB_OK) << city;
  for (std::uint32_t k = 0; k < list.count; ++k) {
    std::uint32_t v = 0;
    EXPECT_EQ(MDB_mdr_read_list_entry(&index.ctx(), &v, list.offset, list.length, list.width, k), MDB_OK);
    MDB_mdr_street_type entry{};
    EXPECT_EQ((regions ? MDB_mdr_read_region_street : MDB_mdr_read_country_street)(&index.ctx(), &entry,
                                                                                   list.run_first + v),
              MDB_OK);
    if (entry.target != 0) { EXPECT_EQ(MDB_mdr_read_street(&index.ctx(), &entry, entry.target), MDB_OK); }
    labels.push_back(entry.label & 0x3FFFFF);
  }
  return labels;
}

// The oracle: the MDR7 labels of a source city's listed streets that lie
// in a kept map (map 2 is dropped). The family's street i lies in area
// (7i + i / 3) mod 3, at its place in that area's run.
std::vector<std::uint32_t> KeptCityStreets(const mapkit::MdrVersion2& family, std::size_t source_city) {
  const std::size_t area = family.mdr.cities[source_city].reference - 1;
  std::vector<std::uint32_t> run;
  for (std::uint32_t i = 0; i < family.streets.names.size(); ++i)
    if ((i * 7 + i / 3) % 3 == area) run.push_back(i + 1);
  std::vector<std::uint32_t> labels;
  for (std::uint32_t place : family.cityLists[source_city])
    if (family.areas.streets[area].maps[place] != 2) labels.push_back(run[place]);
  return labels;
}

TEST(MdrVersion2Cities, EachKeptCityListsExactlyItsStreetsOfKeptMaps) {
  // 6000 streets make BERG's list longer than 8192 bits: it is written in
  // pieces.
  for (const std::size_t count : {60u, 6000u}) {
    SCOPED_TRACE(count);
    const CityFamily family(count);
    {
      // The source as the engine reads it lists what the family says.
      Index source(family.mdr, true);
      ASSERT_EQ(source.status(), MDB_OK);
      EXPECT_EQ(CityStreets(source, 1).size(), family.lists[0].size());
      EXPECT_EQ(CityStreets(source, 2).size(), family.lists[0].size());
    }
    const std::string out = TrimFile(family.mdr, {100, 300});
    ASSERT_GE(out.size(), mdr::kHeaderSize);
    Index back(out, true);
    ASSERT_EQ(back.status(), MDB_OK);
    // Kept: cities 2, 3, 4 and 5 (maps 1 and 3); city 2 used the list of the
    // dropped city 1 and now uses that of city 3, the next AMSTEL of its
    // country with a list of its own.
    ASSERT_EQ(back.ctx().sections[5].count, 4u);
    const auto expect = [&](std::size_t source_city) { return KeptCityStreets(family, source_city); };
    EXPECT_EQ(CityStreets(back, 1), expect(2));
    EXPECT_EQ(CityStreets(back, 2), expect(2));
    EXPECT_EQ(CityStreets(back, 3), expect(3));
    EXPECT_TRUE(CityStreets(back, 4).empty());  // DELFT: only streets of the dropped map
    MDB_mdr_city_type city{};
    ASSERT_EQ(MDB_mdr_read_city(&back.ctx(), &city, 1), MDB_OK);
    EXPECT_EQ(city.principal, 2u);
    ASSERT_EQ(MDB_mdr_read_city(&back.ctx(), &city, 4), MDB_OK);
    EXPECT_EQ(city.offset_link, back.ctx().sections[20].length);  // an empty list at the end
    const mdr::header_image_t h = WrittenHeader(out);
    EXPECT_EQ(mdr::descriptor_offset(h, 5), mdr::descriptor_offset(h, 20) + mdr::descriptor_length(h, 20));
    EXPECT_EQ(mdr::get_u32(h, 672), 0x400000u);
    EXPECT_EQ(mdr::get_u32(h, 676) & 0x1F, 22u);
    EXPECT_EQ(mdr::get_u32(h, 704), mdr::get_u32(h, 668) + 0x400000u);
    // MDR25: the cities of each kept country with a list of its own, the
    // cities of its MDR43 partners among them (BERG of country 3 under
    // country 1), and each country's first in MDR29.
    const std::uint32_t at25 = mdr::descriptor_offset(h, 25);
    EXPECT_EQ(mdr::descriptor_record_size(h, 25), 1u);
    EXPECT_EQ(out.substr(at25, mdr::descriptor_length(h, 25)), std::string("\x02\x03\x04\x03", 4));
    MDB_mdr_country_type country{};
    ASSERT_EQ(MDB_mdr_read_country(&back.ctx(), &country, 1), MDB_OK);
    EXPECT_EQ(country.first_city, 1u);
    ASSERT_EQ(MDB_mdr_read_country(&back.ctx(), &country, 2), MDB_OK);
    EXPECT_EQ(country.first_city, 4u);
    if (count == 6000) {
      EXPECT_GT(expect(3).size() * mdr::bits_for_count(static_cast<std::uint32_t>(expect(3).size())), 8192u);
      continue;
    }
    EXPECT_FALSE(expect(2).empty());
    // The kept cities' names are in the city filter; the trimmed file has no
    // source delimiters of its own to keep (mapkit writes an empty one), so
    // the check of 704 is left to the area test.
    std::string file = TrimFile(family.mdr, {100, 300}, false);
    EXPECT_EQ(FilterScript(file, 668, "AMSTEL\nBERG\nDELFT\n", "ROTTERDAM"), 0);
  }
}

TEST(MdrVersion2Cities, AnEighthPrefixIndexStopsTheTrim) {
  V2Family family;
  // A point of interest, so that city names get prefixes.
  family.mdr.features.push_back({});
  family.mdr.mapLists[0].lists[mdr::kListMdr11] = {1};
  family.mdr.mapLists[0].lists[mdr::kListMdr10] = {1};
  for (std::uint32_t c = 1; c <= family.mdr.cities.size(); ++c)
    family.mdr.mapLists[family.mdr.cities[c - 1].map - 1].lists[mdr::kListMdr5].push_back(c);
  for (const std::size_t registered : {6u, 7u}) {
    SCOPED_TRACE(registered);
    mdrtest::SourceTrimmer t(family.mdr, true);
    t->estimate_size({100, 200, 300});
    for (std::size_t i = 0; i < registered; ++i) t->register_prefix_index({});
    std::uint32_t bytes = 0;
    const auto run = [&] {
      mdrtest::Written(*t, [&] {
        const std::uint32_t lists = t->write_v2_cities(0, bytes);
        return lists + bytes + 0x400000u + 1u;
      });
    };
    if (registered == 7) {
      EXPECT_THROW(run(), mdr::Exception_t);
    } else {
      run();
      EXPECT_EQ(t->prefix_indexes().size(), 7u);
      EXPECT_EQ((mdr::descriptor_flags(t->header(), 5) >> 5) & 7, 7u);
    }
  }
}

TEST(MdrVersion2Cities, InStateModeEachKeptCityListsItsStreetsOfKeptMapsByRegion) {
  const V2Family family(true, 60, true);
  const std::string out = TrimFile(family.mdr, {100, 300});
  ASSERT_GE(out.size(), mdr::kHeaderSize);
  Index back(out, true);
  ASSERT_EQ(back.status(), MDB_OK);
  ASSERT_EQ(back.ctx().sections[5].count, 4u);
  const auto expect = [&](std::size_t source_city) { return KeptCityStreets(family, source_city); };
  EXPECT_FALSE(expect(2).empty());
  EXPECT_EQ(CityStreets(back, 1, true), expect(2));
  EXPECT_EQ(CityStreets(back, 2, true), expect(2));
  EXPECT_EQ(CityStreets(back, 3, true), expect(3));
  EXPECT_TRUE(CityStreets(back, 4, true).empty());
  // MDR27: the cities of each kept region with a list of its own.
  const mdr::header_image_t h = WrittenHeader(out);
  EXPECT_EQ(out.substr(mdr::descriptor_offset(h, 27), mdr::descriptor_length(h, 27)), std::string("\x02\x04\x03", 3));
}

// --- the companion file ------------------------------------------------------------------------

// Bits packed least significant first, padded with zeros to a byte.
std::string PackedBits(const std::vector<bool>& bits) {
  std::string out((bits.size() + 7) / 8, '\0');
  for (std::size_t i = 0; i < bits.size(); ++i)
    if (bits[i]) out[i / 8] = static_cast<char>(out[i / 8] | (1 << (i % 8)));
  return out;
}

// A street-name stream of the description: 1 where a name differs from
// the one before it or starts a group (1-based entries of `groupStarts`).
std::vector<bool> ChangeBits(const std::vector<std::string>& names, const std::set<std::size_t>& groupStarts = {}) {
  std::vector<bool> bits;
  for (std::size_t i = 0; i < names.size(); ++i)
    bits.push_back(i == 0 || groupStarts.count(i + 1) || names[i] != names[i - 1]);
  return bits;
}

TEST(MdrVersion2, TheCompanionFileOfATrimmedIndexReadsItsStreetNamesFromTheMapsInRangeMode) {
  // 6000 streets repeat names: equal neighbours give 0 bits.
  for (const auto& [stateMode, count] : {std::pair{false, 60u}, {true, 60u}, {false, 6000u}, {true, 6000u}}) {
    SCOPED_TRACE(testing::Message() << (stateMode ? "state mode, " : "country mode, ") << count);
    const V2Family family(stateMode, count, true);
    const std::string trimmed = TrimFile(family.mdr, {100, 300});
    ASSERT_GE(trimmed.size(), mdr::kHeaderSize);
    Index back(trimmed, true);
    ASSERT_EQ(back.status(), MDB_OK);
    ASSERT_TRUE(back.ctx().sections[20].flags & 0x40000);  // range mode
    ASSERT_EQ(back.ctx().sections[15].length, 0u);         // no names of its own
    mdrtest::LabelMaps maps;
    ASSERT_EQ(maps.Open(mapkit::MdrVersion2LabelMap(family)), MDB_OK);
    maps.Install(&back.ctx());
    md2::builder_t builder(back.ctx());
    builder.set_date_source(mdrtest::FixedDate);
    const auto path = mdrtest::OutFolder() / "v2.MD2";
    try {
      builder.build(path.wstring(), nullptr, nullptr);
    } catch (const mdr::Exception_t& e) {
      FAIL() << e.GetSourceFile() << ":" << e.GetLine() << " " << e.what();
    }
    const std::string out = vdtest::ReadFileBytes(path);
    ASSERT_GE(out.size(), md2::kHeaderSize + 8u);
    using mdrtest::FileTable;
    using mdrtest::FileU32;
    EXPECT_EQ(FileU32(out, 23), 1u);  // no string section
    EXPECT_EQ(FileTable(out, 11), (std::vector<std::uint32_t>{236, 8, 4, 1}));
    EXPECT_EQ(FileU32(out, 236), 100u);
    EXPECT_EQ(FileU32(out, 240), 300u);

    // The cities, as kept: 1 (AMSTEL of map 1) uses the list of 2 (AMSTEL
    // of map 3), which follows it, 3 is BERG and 4 DELFT, whose streets all
    // lay in the dropped map. Only 2 and 3 start groups: a city before the
    // first one with street names is examined, and 1 owns no list.
    const auto name = [&](std::uint32_t label) { return family.streets.names.at(label - 1); };
    std::vector<std::string> cityNames;
    for (std::uint32_t label : KeptCityStreets(family, 2)) cityNames.push_back(name(label));
    const auto second = static_cast<std::uint32_t>(cityNames.size());
    for (std::uint32_t label : KeptCityStreets(family, 3)) cityNames.push_back(name(label));
    ASSERT_GT(second, 0u);
    ASSERT_GT(cityNames.size(), second);
    const std::vector<bool> cityChanges = ChangeBits(cityNames);
    if (count == 6000) { EXPECT_NE(std::count(cityChanges.begin(), cityChanges.end(), false), 0); }
    const std::string cityBits = PackedBits(cityChanges);
    std::uint32_t at = 244;
    EXPECT_EQ(FileU32(out, 39), at);
    ASSERT_EQ(FileU32(out, 43), cityBits.size());
    EXPECT_EQ(out.substr(at, cityBits.size()), cityBits);
    at += static_cast<std::uint32_t>(cityBits.size());
    EXPECT_EQ(FileTable(out, 75), (std::vector<std::uint32_t>{at, 32, 8, 3}));
    const std::uint32_t none = 0xFFFFFFFFu;
    const std::vector<std::uint32_t> lloc{none, none, 0, none, second, none, none, none};
    for (std::size_t k = 0; k < lloc.size(); ++k) EXPECT_EQ(FileU32(out, at + 4 * k), lloc[k]) << k;
    at += 32;

    // The mode's street list: the kept streets of each area in order, a
    // group for each kept area (1 and 3); the kept streets of the dropped
    // area 2 stand below area 3's and count for its range.
    std::vector<std::string> areaNames;
    std::set<std::size_t> starts{1};
    for (std::size_t a = 0; a < 3; ++a) {
      if (a == 1) starts.insert(areaNames.size() + 1);
      for (std::size_t k = 0; k < family.areas.streets[a].names.size(); ++k)
        if (family.areas.streets[a].maps[k] != 2) areaNames.push_back(family.areas.streets[a].names[k]);
    }
    ASSERT_EQ(back.ctx().sections[stateMode ? 21 : 22].count, areaNames.size());
    const std::vector<bool> areaChanges = ChangeBits(areaNames, starts);
    if (count == 6000) { EXPECT_NE(std::count(areaChanges.begin(), areaChanges.end(), false), 0); }
    const std::string areaBits = PackedBits(areaChanges);
    const unsigned used = stateMode ? 51 : 63, empty = stateMode ? 63 : 51;
    EXPECT_EQ(FileU32(out, 51), at);
    EXPECT_EQ(FileU32(out, empty + 4), 0u);
    EXPECT_EQ(FileU32(out, used), at);
    ASSERT_EQ(FileU32(out, used + 4), areaBits.size());
    EXPECT_EQ(out.substr(at, areaBits.size()), areaBits);
    // Without names of the index's own: no area lloc tables, prefix records
    // or point-of-interest names.
    EXPECT_EQ(out.size(), at + areaBits.size());
    EXPECT_EQ(out.substr(108, 16), std::string(16, '\0'));
    EXPECT_EQ(out.substr(124, 236 - 124), std::string(236 - 124, '\0'));
  }
}

}  // namespace
