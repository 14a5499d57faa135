// The version-2 pieces of the trimmer: the name filter, bit packing, the
// bit-packed sections MDR35 to MDR38, the areas' ranges, prefix tables and
// MDR43, the filter placement and the pass's modes.

#include <sstream>

#include "mdr/MDR_BloomFilter.h"
#include "mdr/tests/MdrTrimFixture.h"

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
  Index index(m);
  auto t = MakeTrimmer(index);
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
    Index index(m);
    auto t = MakeTrimmer(index);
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
  Index index(m);
  auto t = MakeTrimmer(index);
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
  Index index(m);
  auto t = MakeTrimmer(index);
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
  Index index(m);
  auto t = MakeTrimmer(index);
  t->estimate_size({100});
  EXPECT_THROW(mdrtest::Written(*t, [&] { return t->write_mdr36(0); }), mdr::Exception_t);
  mapkit::Mdr wide = PostalFamily(2, 2);
  wide.euroByRegion = {1};
  wide.euroByRegionBits = 33;  // wider than 32 bits
  wide.byCountry.flags |= 0x800;
  Index wideIndex(wide);
  auto w = MakeTrimmer(wideIndex);
  w->estimate_size({100, 200});
  mdrtest::Written(*w, [&] { return (w->write_mdr36(0) + 7) / 8; });
  mdrtest::Written(*w, [&] { return (w->write_mdr35(0) + 7) / 8; });
  EXPECT_THROW(mdrtest::Written(*w, [&] { return w->write_mdr37(0); }), mdr::Exception_t);
}

}  // namespace
