// The point-of-interest, type, feature-extra and region passes of the index
// trimmer, each against the records the source description says the kept
// maps own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mdr/tests/MdrTrimFixture.h"
#include "mpl/MDB_pub_mdr.h"
#include "trf/TRF_BitBuffer.h"

using mdrtest::Index;
using mdrtest::MakeTrimmer;

namespace {

// The maps are given as ids (100, 200, ...), not as positions in the source. An exception from the
// trimmer passes straight through, which the EXPECT_THROW tests below depend on. The calls share
// one output name, so the bytes are read back before the next call can overwrite the file.
std::string TrimPois(const mapkit::Mdr& m, const std::vector<std::uint32_t>& maps, bool withSort = false,
                     std::uint32_t sortFlags = 2) {
  Index index(mapkit::WriteMdr(m), withSort, sortFlags);
  auto t = MakeTrimmer(index);
  const auto out = mdrtest::OutFolder() / "pois.mdr";
  t->trim(out.wstring(), maps, nullptr, nullptr);
  return vdtest::ReadFileBytes(out);
}

// Reads a little-endian number of up to four bytes; a wider one would shift past the 32 bits of
// the result. The cast to an unsigned byte matters: a plain char of 0x81 could be negative and
// fill the higher bytes with ones. The bytes at..at + width - 1 must exist.
std::uint32_t LeAt(const std::string& b, std::size_t at, unsigned width) {
  std::uint32_t v = 0;
  for (unsigned i = 0; i < width; ++i) v |= std::uint32_t{static_cast<std::uint8_t>(b[at + i])} << (8 * i);
  return v;
}

// Copies the leading bytes so that the descriptors can be read without opening the index. The
// output must be at least kHeaderSize bytes long, as the copy does not check.
mdr::header_image_t HeaderOf(const std::string& out) {
  mdr::header_image_t h{};
  std::copy(out.begin(), out.begin() + mdr::kHeaderSize, h.begin());
  return h;
}

// Points of interest with city fields (city record numbers) and names.
mapkit::Mdr PoiFamily() {
  mapkit::Mdr m = mdrtest::ListFamily(3);
  // Bits 2 and 3, the width of the place field, are left zero here so that a test can OR its own
  // width in.
  m.featureFlags = 1 | 2 | 0x10;
  for (std::size_t k = 0; k < 3; ++k) m.features[k].string = m.strings.Add("POI " + std::to_string(k + 1));
  m.features[0].place = 0x8000;  // the top bit alone names no city
  m.features[1].place = 0x8002;
  m.features[2].place = 0x8001;
  return m;
}

// Dropping map 200 removes city 2 and closes the gap in the numbering. A place keeps its top bit
// while its lower bits take the new number: 0x8001 stays 0x8001 and 0x8003 becomes 0x8002.
TEST(MdrPois, CityFieldsOfRecordNumbersTakeTheKeptCitysNewNumber) {
  // Maps 1 and 3 are kept: city 1 stays 1, city 3 becomes 2.
  mapkit::Mdr m = PoiFamily();
  m.features[0].place = 0x8000;
  m.features[2].place = 0x8001;
  const std::string out = TrimPois(m, {100, 300});
  Index back(out);
  ASSERT_EQ(back.status(), MDB_OK);
  ASSERT_EQ(back.ctx().sections[11].count, 2u);
  MDB_mdr_feature_type f{};
  ASSERT_EQ(MDB_mdr_read_feature(&back.ctx(), &f, 1, false), MDB_OK);
  EXPECT_EQ(f.place, 0x8000u);
  EXPECT_EQ(f.map, 1u);
  ASSERT_EQ(MDB_mdr_read_feature(&back.ctx(), &f, 2, false), MDB_OK);
  EXPECT_EQ(f.place, 0x8001u);
  // Map numbers close up in the same way: map 300 was the third of the source and is the second of
  // the two kept.
  EXPECT_EQ(f.map, 2u);
  m.features[2].place = 0x8003;
  Index back3(TrimPois(m, {100, 300}));
  ASSERT_EQ(MDB_mdr_read_feature(&back3.ctx(), &f, 2, false), MDB_OK);
  EXPECT_EQ(f.place, 0x8002u);
}

TEST(MdrPois, ACityFieldOfFiveBytesIsRefusedAsTheReadersRefuseIt) {
  // Flags may name a five-byte place field; its top bit lies past any
  // 32-bit value, so the trimmer refuses the source as the readers do.
  mapkit::Mdr m = PoiFamily();
  // Width code 3 in bits 2 and 3 stands for five bytes and code 2 for four.
  m.featureFlags |= 3u << 2;
  EXPECT_THROW(TrimPois(m, {100, 300}), mdr::Exception_t);
  // The old code has to be cleared first, since 3 | 2 is still 3 and the field would stay five
  // bytes wide.
  m.featureFlags &= ~(3u << 2);
  m.featureFlags |= 2u << 2;  // four bytes still trim
  EXPECT_NO_THROW(TrimPois(m, {100, 300}));
}

TEST(MdrPois, APrefixIndexIsRegisteredUnlessThereAreNoPrefixTables) {
  mapkit::Mdr m = PoiFamily();
  // Bits 5 to 7 hold the index number, so 0xE0 makes it 7. The result must show a number the trim
  // assigned itself, neither the source's 7 nor a leftover from it.
  m.featureFlags |= 0xE0;  // a prefix index number of the source
  const auto flags11 = [](const std::string& out) { return mdr::descriptor_flags(HeaderOf(out), 11); };
  const std::string with = TrimPois(m, {100, 200, 300}, true);
  // Nonzero says that an index is registered, and the next check that its number is not the 7
  // copied from the source.
  EXPECT_NE((flags11(with) >> 5) & 7, 0u);
  EXPECT_NE((flags11(with) >> 5) & 7, 7u);
  // The other sort flags give a sort without prefix tables; the field must then fall to 0 even
  // though the source still says 7.
  const std::string without = TrimPois(m, {100, 200, 300}, true, 0x400);
  EXPECT_EQ((flags11(without) >> 5) & 7, 0u);
}

// An entry is a prefix and the first record it covers. In the second case B starts at record 3,
// but maps 100 and 200 keep just records 1 and 2, so both fall under A and there is nothing left
// to divide.
TEST(MdrPois, PrefixBlocksOfOneSourceEntryOrWithEveryKeptRecordBeforeTheSecondAreEmpty) {
  for (const auto& [prefixes, maps] :
       std::vector<std::pair<std::vector<mapkit::MdrPrefix>, std::vector<std::uint32_t>>>{
           {{{"A", 1}}, {100, 200, 300}}, {{{"A", 1}, {"B", 3}}, {100, 200}}}) {
    mapkit::Mdr m = PoiFamily();
    m.featurePrefixFlags = (1 << 8) | 1;
    m.featurePrefixes = prefixes;
    Index index(m);
    auto t = MakeTrimmer(index);
    // write_mdr12 is called directly here, not through trim, and takes no maps. The kept maps
    // reach the trimmer through estimate_size, so it has to run first.
    t->estimate_size(maps);
    EXPECT_EQ(mdrtest::Written(*t, [&] { return t->write_mdr12(0); }), "");
  }
}

// A label with bit 0x400000 set is a record number of MDR34. The points name records 3, 1 and 3,
// so record 3 becomes 1, record 1 becomes 2, and record 2, which no point names, is left out.
TEST(MdrPois, SharedLabelsAreRenumberedInTheOrderTheyAreFirstNamed) {
  mapkit::Mdr m = PoiFamily();
  m.featureFlags |= 0x800;
  m.featureLabels = {{0x111, 1}, {0x222, 2}, {0x333, 3}};
  const std::uint32_t shared = 0x400000;
  m.features[0].label = shared | 3;
  m.features[1].label = shared | 1;
  m.features[2].label = shared | 3;
  Index back(TrimPois(m, {100, 200, 300}));
  ASSERT_EQ(back.status(), MDB_OK);
  // Two records for three references: the third point reuses the record the first one brought in.
  ASSERT_EQ(back.ctx().sections[34].count, 2u);
  std::uint32_t label = 0;
  std::uint8_t flags = 0;
  ASSERT_EQ(MDB_mdr_read_feature_label(&back.ctx(), 1, 3, &label, &flags), MDB_OK);
  EXPECT_EQ(label, 0x333u);
  ASSERT_EQ(MDB_mdr_read_feature_label(&back.ctx(), 2, 3, &label, &flags), MDB_OK);
  EXPECT_EQ(label, 0x111u);
  // Reading a feature follows the shared reference and gives the label itself, so the points must
  // show the same labels as in the source although the record numbers behind them have changed.
  const std::uint32_t resolved[] = {0x333, 0x111, 0x333};
  for (std::uint32_t i = 1; i <= 3; ++i) {
    MDB_mdr_feature_type f{};
    ASSERT_EQ(MDB_mdr_read_feature(&back.ctx(), &f, i, false), MDB_OK);
    EXPECT_EQ(f.label, resolved[i - 1]) << i;
  }
  // A reference outside MDR34 is refused before it is followed.
  m.features[1].label = shared | 4;
  EXPECT_THROW(TrimPois(m, {100, 200, 300}), mdr::Exception_t);
}

// Keeping map 300 alone makes point 3 the new record 1. Its chain leads to source record 4, which
// no map's list would bring along; it is added as record 2 and the link is rewritten from 4 to 2.
TEST(MdrPois, ARecordNamedByAChainIsWrittenBehindTheKeptOnesAndTheChainEndsInTheCopy) {
  mapkit::Mdr m = PoiFamily();
  m.featureFlags |= 1u << 14;  // a one-byte next record
  mapkit::MdrFeature linked;
  linked.map = 3;
  linked.label = 0x77;
  linked.string = m.strings.Add("LINKED");
  m.features.push_back(linked);  // record 4, listed by no map
  m.features[2].next = 4;
  // The place has to name city 3, which belongs to the kept map; the family's value of 0x8001
  // names a city of a dropped one.
  m.features[2].place = 0x8003;
  Index back(TrimPois(m, {300}));
  ASSERT_EQ(back.status(), MDB_OK);
  ASSERT_EQ(back.ctx().sections[11].count, 2u);
  MDB_mdr_feature_type f{};
  ASSERT_EQ(MDB_mdr_read_feature(&back.ctx(), &f, 1, false), MDB_OK);
  EXPECT_EQ(f.next, 2u);
  // With the last argument true the reader follows the chain to its end, so the label is that of
  // the linked record. The read before it passed false and gave record 1 itself, with its link.
  ASSERT_EQ(MDB_mdr_read_feature(&back.ctx(), &f, 1, true), MDB_OK);
  EXPECT_EQ(f.label, 0x77u);
}

// --- type indexes ----------------------------------------------------------------------

TEST(MdrTypeIndexes, MdrTenRecordsAreTwoBytesUpTo127KeptAndThreeFrom128) {
  // The number shares its bytes with a run flag in the top bit. 127 is the largest number that
  // fits beside flag 0x80 in one byte; 128 needs two bytes and the flag moves to 0x8000. One
  // further byte per record makes the widths 2 and 3.
  for (const auto& [count, width, flag] : std::vector<std::tuple<std::size_t, unsigned, std::uint32_t>>{
           {127, 2, 0x80}, {128, 3, 0x8000}}) {
    const mapkit::Mdr m = mdrtest::ListFamily(count);
    const std::string out = TrimPois(m, m.maps);
    Index back(out);
    ASSERT_EQ(back.status(), MDB_OK);
    EXPECT_EQ(back.ctx().w10, width);
    EXPECT_EQ(mdr::descriptor_length(HeaderOf(out), 10), count * width);
    MDB_mdr_feature_by_type_type e{};
    ASSERT_EQ(MDB_mdr_read_feature_by_type(&back.ctx(), &e, 1), MDB_OK);
    // The first record of a type's run carries the flag, and the reader leaves it in the number:
    // 0x81 for 127 points, 0x8001 for 128.
    EXPECT_EQ(e.number, flag | 1u);
  }
}

TEST(MdrTypeIndexes, ATypeOfDroppedMapsHasNoEntryAndOnlyKeptTypesStayInTheTypeTables) {
  mapkit::Mdr m = mdrtest::ListFamily(3);
  // A group is a type and the MDR10 record its run starts at. Without map 100 the run of type 2 is
  // empty and its entry goes, and the run of type 3 moves from record 2 to record 1.
  m.groups = {{2, 1}, {3, 2}};  // type 2: POI 1 (map 1); type 3: POIs 2 and 3
  mapkit::MdrTypeTable table;
  table.recordSize = 2;
  table.records = {{42, 0}, {43, 0}};  // the keys of types 2 and 3, subtype 0
  m.typeTables[4] = table;
  const std::string out = TrimPois(m, {200, 300});
  Index back(out);
  ASSERT_EQ(back.status(), MDB_OK);
  ASSERT_EQ(back.ctx().sections[9].count, 1u);
  MDB_mdr_feature_group_type g{};
  ASSERT_EQ(MDB_mdr_read_feature_group(&back.ctx(), &g, 1), MDB_OK);
  EXPECT_EQ(g.type, 3);
  EXPECT_EQ(g.first, 1u);
  const mdr::header_image_t h = HeaderOf(out);
  // One record of two bytes is left of the two, and its first byte is key 43, that of type 3.
  ASSERT_EQ(mdr::descriptor_length(h, 4), 2u);
  EXPECT_EQ(static_cast<std::uint8_t>(out[mdr::descriptor_offset(h, 4)]), 43);
}

// The run flag must not take part in the comparison. MDR10 stores point 2 as 0x82, and compared as
// stored it would follow point 3, giving 1, 3, 2. Masked, the order is 1, 2, 3, while the stored
// value keeps its flag.
TEST(MdrTypeIndexes, EqualKeysSortByReferenceWithoutTheFlagAndMdr18EndsOnePastTheLast) {
  mapkit::Mdr m = mdrtest::ListFamily(3);
  // In MDR10 POI 2 comes first (it carries the run flag), then 1 and 3.
  m.featuresByType = {{0, 2}, {0, 1}, {0, 3}};
  const std::string out = TrimPois(m, m.maps);
  const mdr::header_image_t h = HeaderOf(out);
  const std::uint32_t r = mdr::descriptor_record_size(h, 19);
  ASSERT_EQ(r, 1u);
  ASSERT_EQ(mdr::descriptor_length(h, 19), 3u);
  const std::uint32_t at19 = mdr::descriptor_offset(h, 19);
  EXPECT_EQ(LeAt(out, at19, 1), 1u);
  EXPECT_EQ(LeAt(out, at19 + 1, 1), 0x80u | 2u);
  EXPECT_EQ(LeAt(out, at19 + 2, 1), 3u);
  const std::uint32_t size18 = mdr::descriptor_record_size(h, 18);
  const std::uint32_t length18 = mdr::descriptor_length(h, 18);
  // One record for the single key and one that closes the table.
  ASSERT_EQ(length18, 2 * size18);
  // The closing record has key 0xFFFF and the reference 4, one past the three records of MDR19. A
  // reader can so take the end of a key's run from the record after it, for the last key too.
  const std::uint32_t last = mdr::descriptor_offset(h, 18) + length18 - size18;
  EXPECT_EQ(LeAt(out, last, 2), 0xFFFFu);
  EXPECT_EQ(LeAt(out, last + 2, size18 - 2), 4u);
  // A record is a two-byte key followed by the reference. The key for this type comes to (512 +
  // 42) * 32 = 17728.
  EXPECT_EQ(LeAt(out, mdr::descriptor_offset(h, 18), 2), (2u * 256 + 42) * 32);
}

// --- feature extras ------------------------------------------------------------------

// MDR39 of one record per map: field 1 (A bits), field 2, the map index (M
// bits), two K-bit fields and a remainder; MDR40 references as given.
struct Extras {
  // The widths are in bits and add up to 5 + 3 + 4 + 2 * 2 + 6 = 22, so records do not begin on
  // byte boundaries.
  unsigned a = 5, q = 3, m = 4, k = 2, rest = 6;
};
// Replaces both sections of the family, so a test can call it again with other maps or references.
// The order and widths of the writes have to agree with the flags built below, which are how the
// trimmer finds the map field.
void AddExtras(mapkit::Mdr& family, const Extras& x, const std::vector<std::uint32_t>& maps,
               const std::vector<std::uint32_t>& references) {
  std::vector<std::uint8_t> bytes;
  UTL::bit_buffer<std::vector<std::uint8_t>> bits(bytes);
  for (std::size_t i = 0; i < maps.size(); ++i) {
    // The first field is the record's source number, which lets a test tell which record it finds
    // after the trim.
    bits.Write(static_cast<std::uint32_t>(i + 1), x.a);
    bits.Write(1, x.q);
    bits.Write(maps[i], x.m);
    bits.Write(2, x.k);
    bits.Write(3, x.k);
    bits.Write(0x15, x.rest);
  }
  // Padding comes once, after the last record: the records are packed bit to bit, five of them
  // taking 110 bits, or 14 bytes.
  bits.PadToByte();
  mapkit::MdrRaw s39;
  s39.bytes.assign(bytes.begin(), bytes.end());
  // This record size counts bits, whereas that of MDR40 below counts bytes.
  s39.recordSize = x.a + x.q + x.m + 2 * x.k + x.rest;
  s39.flags = (x.a << 5) | (x.q << 11) | (x.m << 24);
  family.raw[39] = s39;
  // The width of the two K-bit fields has no place in the section's flags and travels in a header
  // value of its own.
  family.value616 = x.k;
  mapkit::MdrRaw s40;
  s40.recordSize = 2;
  for (std::uint32_t v : references) s40.bytes += std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
  family.raw[40] = s40;
}

// The map field must hold the highest new map number, which is the count of kept maps: 1 needs one
// bit, 2 and 3 need two, 4 needs three. The other fields keep their widths, so the record is 18
// bits plus that.
TEST(MdrFeatureExtras, TheMapFieldTakesTheBitsOfTheKeptMapCount) {
  for (const auto& [kept, bits] : std::vector<std::pair<std::vector<std::uint32_t>, unsigned>>{
           {{100}, 1}, {{100, 200}, 2}, {{100, 200, 300}, 2}, {{100, 200, 300, 400}, 3}}) {
    mapkit::Mdr m = mdrtest::ListFamily(5);
    const Extras x;
    // Five records, so reference 6 is one past the last and still valid.
    AddExtras(m, x, {1, 2, 3, 4, 5}, {1, 3, 6});
    const std::string out = TrimPois(m, kept);
    const mdr::header_image_t h = HeaderOf(out);
    EXPECT_EQ(mdr::descriptor_record_size(h, 39), x.a + x.q + 2 * x.k + x.rest + bits) << kept.size();
    EXPECT_EQ((mdr::descriptor_flags(h, 39) >> 24) & 0x3F, bits);
    const std::uint32_t b = mdr::descriptor_record_size(h, 39);
    // The length is rounded up to whole bytes: two kept maps give 2 * 20 = 40 bits and 5 bytes,
    // three give 60 bits and 8 bytes.
    EXPECT_EQ(mdr::descriptor_length(h, 39), (kept.size() * b + 7) / 8);
    // The second kept record keeps its first field and takes map index 2.
    if (kept.size() >= 2) {
      const std::uint32_t at = mdr::descriptor_offset(h, 39);
      std::uint64_t v = 0;
      // The second record starts at bit b, at most 21, and its map field 8 bits later, after the A
      // and Q bits. Eight bytes cover both fields, and the masks below drop whatever follows them.
      for (unsigned i = 0; i < 8; ++i) v |= std::uint64_t{static_cast<std::uint8_t>(out[at + i])} << (8 * i);
      EXPECT_EQ((v >> b) & 31, 2u);
      EXPECT_EQ((v >> (b + 8)) & ((1u << bits) - 1), 2u);
    }
    // References: record 1, record 3 (kept only with 3 maps or more, else
    // the next kept one, or one past), one past the last.
    const std::uint32_t at40 = mdr::descriptor_offset(h, 40);
    const auto n = static_cast<std::uint32_t>(kept.size());
    EXPECT_EQ(LeAt(out, at40, 2), 1u);
    // With one map kept this is 2 and with two it is 3, in both cases one past the last record, as
    // no record after the third is kept either.
    EXPECT_EQ(LeAt(out, at40 + 2, 2), n >= 3 ? 3u : n + 1);
    EXPECT_EQ(LeAt(out, at40 + 4, 2), n + 1);
  }
}

TEST(MdrFeatureExtras, WithEveryRecordDroppedMdr39IsEmptyAndEveryReferenceNamesOne) {
  mapkit::Mdr m = mdrtest::ListFamily(5);
  // The records belong to maps 100 and 200, so keeping map 500 leaves none of them.
  AddExtras(m, Extras{}, {1, 1, 2, 2, 2}, {0, 1, 5, 6});
  const std::string out = TrimPois(m, {500});
  const mdr::header_image_t h = HeaderOf(out);
  EXPECT_EQ(mdr::descriptor_length(h, 39), 0u);
  const std::uint32_t at40 = mdr::descriptor_offset(h, 40);
  ASSERT_EQ(mdr::descriptor_length(h, 40), 8u);
  // Reference 0 names no record and stays 0. The others become 1, which is one past the last of an
  // empty section.
  EXPECT_EQ(LeAt(out, at40, 2), 0u);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(LeAt(out, at40 + 2 * i, 2), 1u) << i;
  // A reference beyond one past the last record is refused.
  AddExtras(m, Extras{}, {1, 1, 2, 2, 2}, {7});
  EXPECT_THROW(TrimPois(m, {500}), mdr::Exception_t);
}

TEST(MdrFeatureExtras, AFieldWiderThanItsRecordIsRefused) {
  mapkit::Mdr m = mdrtest::ListFamily(5);
  AddExtras(m, Extras{}, {1, 2, 3, 4, 5}, {1});
  // ORing 40 onto the width 5 already there gives 45 bits, against a record of 22. What is left
  // for the remainder is 22 - (45 + 3 + 4 + 4) = -34, which would pass for a huge width if it were
  // taken as unsigned.
  m.raw[39].flags |= 40u << 5;  // field 1 wider than the record: a negative remainder
  EXPECT_THROW(TrimPois(m, {100}), mdr::Exception_t);
}

// --- regions and countries -------------------------------------------------------------

// Regions 1 to 3, one sorted entry each in map 1 to 3; regions 2 and 3
// share their street list; each map has a street by region; with
// `cities`, city k lies in region k.
mapkit::Mdr RegionFamily(bool cities) {
  mapkit::Mdr m = mdrtest::ListFamily(3);
  const std::uint32_t country = m.strings.Add("LAND");
  m.byRegion.flags = 1;
  for (std::uint32_t k = 1; k <= 3; ++k) {
    const std::uint32_t name = m.strings.Add("REGION " + std::to_string(k));
    m.regionLookups.push_back({k, static_cast<std::uint16_t>(k), 1, name});
    m.countryLookups.push_back({k, 1, country});
    m.mapRegions.push_back({k, static_cast<std::uint16_t>(k), 1, 0x50 + k});
    mapkit::MdrRegion r;
    r.firstMapRecord = k;
    r.link = k == 1 ? 1 : 2;
    // The same 1 stands in each region, but the trimmed ones are expected to name cities 1 and 2,
    // so the number cannot simply be carried over. Zero says that a region has no city list.
    r.firstCity = cities ? 1 : 0;
    m.regions.push_back(r);
    m.byRegion.full.push_back({k, 0x30 + k, m.streets[k - 1].string});
    // Map k owns street-by-region record k through this list; the trim goes by such lists to
    // decide which records stay.
    m.mapLists[k - 1].lists[mdr::kListMdr21] = {k};
    if (cities) m.cities[k - 1].place = static_cast<std::uint16_t>(k);
  }
  m.regionFlags = 2 | 4;
  return m;
}

// Regions 2 and 3 survive as records 1 and 2. Both pointed at street list 2, which becomes list 1.
// Just one record may own it, and that is the later one, so the first gets link 0.
TEST(MdrRegions, ARegionOfDroppedMapsHasNoRecordAndOfTwoWithOneStreetListTheFirstOwnsNone) {
  const std::string out = TrimPois(RegionFamily(true), {200, 300});
  Index back(out);
  ASSERT_EQ(back.status(), MDB_OK);
  MDB_mdr_ctx& ctx = back.ctx();
  ASSERT_EQ(ctx.sections[23].count, 2u);
  ASSERT_EQ(ctx.sections[28].count, 2u);
  MDB_mdr_region_type r{};
  ASSERT_EQ(MDB_mdr_read_region(&ctx, &r, 1), MDB_OK);
  EXPECT_EQ(r.first_map_record, 1u);
  EXPECT_EQ(r.street_link, 0u);
  EXPECT_EQ(r.extra, 0u);
  EXPECT_EQ(r.first_city, 1u);
  ASSERT_EQ(MDB_mdr_read_region(&ctx, &r, 2), MDB_OK);
  EXPECT_EQ(r.first_map_record, 2u);
  EXPECT_EQ(r.street_link, 1u);
  EXPECT_EQ(r.first_city, 2u);
  MDB_mdr_map_region_type e{};
  ASSERT_EQ(MDB_mdr_read_sorted_region(&ctx, &e, 2), MDB_OK);
  EXPECT_EQ(e.map, 2u);
  // The map number is new but the region index stays 3: an index belongs to its map's own
  // numbering and does not close up when other regions go.
  EXPECT_EQ(e.region, 3u);
  // MDR27: the new numbers of cities 2 and 3.
  ASSERT_EQ(ctx.sections[27].count, 2u);
}

// Without cities the source's regions carry first city 0 and no city names a region, so MDR27 has
// nothing to list even with all three maps kept.
TEST(MdrRegions, AKeptRegionWithoutCitiesHasCityListZeroAndAddsNothingToMdr27) {
  Index back(TrimPois(RegionFamily(false), {100, 200, 300}));
  ASSERT_EQ(back.status(), MDB_OK);
  EXPECT_EQ(back.ctx().sections[27].length, 0u);
  for (std::uint32_t i = 1; i <= 3; ++i) {
    MDB_mdr_region_type r{};
    ASSERT_EQ(MDB_mdr_read_region(&back.ctx(), &r, i), MDB_OK);
    EXPECT_EQ(r.first_city, 0u) << i;
  }
}

TEST(MdrRegions, WithoutRegionsNoRegionRecordIsWrittenAndCountriesHaveNoRegionList) {
  mapkit::Mdr m = RegionFamily(true);
  // With this flag set the source's regions, their sorted entries and the streets by region are
  // expected to come out empty, although the family still describes them.
  m.byRegion.flags |= 0x800;
  // Country 1 has a sorted entry in maps 1 and 2 and none in map 3, hence two entries for one
  // country record.
  m.mapCountries = {{1, 1, 0x60}, {2, 1, 0x60}};
  mapkit::MdrCountry c;
  c.firstMapRecord = 1;
  m.countries = {c};
  m.countryFlags = 4 | 8;
  const std::string out = TrimPois(m, {100, 200, 300});
  Index back(out);
  ASSERT_EQ(back.status(), MDB_OK);
  EXPECT_EQ(back.ctx().sections[28].length, 0u);
  EXPECT_EQ(back.ctx().sections[26].length, 0u);
  EXPECT_EQ(back.ctx().sections[21].length, 0u);
  ASSERT_EQ(back.ctx().sections[29].count, 1u);
  // The source's country flags include 8, so its absence shows that the trim cleared it along with
  // the region list.
  EXPECT_EQ(back.ctx().sections[29].flags & 8, 0u);
  EXPECT_EQ(back.ctx().sections[24].count, 2u);
}

}  // namespace

namespace {

// Regions and countries whose sorted entries lie in several maps: region r
// (1-based) has entries in the maps of kRegionMaps[r - 1], country c in
// those of kCountryMaps[c - 1]; region indexes and country indexes are the
// record numbers.
const std::vector<std::vector<std::uint32_t>> kRegionMaps = {{1, 2}, {2}, {3}, {1, 3}};
const std::vector<std::vector<std::uint32_t>> kCountryMaps = {{1, 2}, {3}};

mapkit::Mdr PlacesFamily() {
  mapkit::Mdr m = mdrtest::ListFamily(3);
  std::uint32_t countries[2];
  for (std::uint32_t c = 0; c < 2; ++c) countries[c] = m.strings.Add("LAND " + std::to_string(c + 1));
  // The lookups name each region and country for each map, whether or not it has a sorted entry
  // there. Whether a region survives can therefore be decided from its sorted entries alone.
  for (std::uint32_t map = 1; map <= 3; ++map) {
    for (std::uint16_t r = 1; r <= kRegionMaps.size(); ++r)
      m.regionLookups.push_back({map, r, static_cast<std::uint16_t>(r == 3 ? 2 : 1), m.strings.Add("R" + std::to_string(r))});
    for (std::uint16_t c = 1; c <= 2; ++c) m.countryLookups.push_back({map, c, countries[c - 1]});
  }
  for (std::size_t r = 0; r < kRegionMaps.size(); ++r) {
    mapkit::MdrRegion region;
    // The one-based number the region's first entry is about to get, so it has to be taken before
    // the entries are added. The four regions start at 1, 3, 4 and 5, with six entries in all.
    region.firstMapRecord = static_cast<std::uint32_t>(m.mapRegions.size() + 1);
    m.regions.push_back(region);
    for (std::uint32_t map : kRegionMaps[r])
      m.mapRegions.push_back({map, static_cast<std::uint16_t>(r + 1), static_cast<std::uint16_t>(r == 2 ? 2 : 1), 0});
  }
  for (std::size_t c = 0; c < kCountryMaps.size(); ++c) {
    mapkit::MdrCountry country;
    country.firstMapRecord = static_cast<std::uint32_t>(m.mapCountries.size() + 1);
    m.countries.push_back(country);
    for (std::uint32_t map : kCountryMaps[c]) m.mapCountries.push_back({map, static_cast<std::uint16_t>(c + 1), 0});
  }
  return m;
}

// (map id, index) of each record's first sorted entry among the kept ones.
template <class Read, class ReadSorted>
std::vector<std::pair<std::uint32_t, std::uint32_t>> FirstEntries(MDB_mdr_ctx* ctx, int section, Read read,
                                                                  ReadSorted sorted) {
  // Works through the callbacks so that regions and countries share one loop. Map numbers depend
  // on which maps were kept, so they are turned into ids before they are compared with the
  // description.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
  for (std::uint32_t n = 1; n <= ctx->sections[section].count; ++n) {
    std::uint32_t first = 0;
    // EXPECT rather than ASSERT: the function returns a value, which ASSERT does not allow, and
    // the variables start at 0 so that a failed read still leaves defined values.
    EXPECT_EQ(read(n, first), MDB_OK);
    std::uint32_t map = 0, index = 0, id = 0;
    EXPECT_EQ(sorted(first, map, index), MDB_OK);
    EXPECT_EQ(MDB_mdr_get_map_id(ctx, map, &id), MDB_OK);
    got.emplace_back(id, index);
  }
  return got;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> ExpectedFirst(const std::vector<std::vector<std::uint32_t>>& maps,
                                                                   const std::vector<std::uint32_t>& kept) {
  // Computes the same pairs from the tables. Keeping 200 and 300 gives (200, 1), (200, 2), (300,
  // 3) and (300, 4): region 1 loses its entry in map 1 and its first is now the one in map 2.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> e;
  for (std::size_t r = 0; r < maps.size(); ++r)
    for (std::uint32_t map : maps[r])
      if (std::find(kept.begin(), kept.end(), 100 * map) != kept.end()) {
        // The first kept map is the answer, so the search stops there; a region with no kept map
        // adds nothing.
        e.emplace_back(100 * map, static_cast<std::uint32_t>(r + 1));
        break;
      }
  return e;
}

TEST(MdrRegions, TheReadersFindExactlyTheRegionsAndCountriesWithAKeptSortedEntry) {
  const mapkit::Mdr m = PlacesFamily();
  // The sets make regions lose a first entry, a later one or the whole run. Keeping 100 alone, for
  // instance, leaves regions 1 and 4, which become records 1 and 2.
  for (const std::vector<std::uint32_t>& kept :
       std::vector<std::vector<std::uint32_t>>{{100, 200, 300}, {100}, {200}, {300}, {200, 300}}) {
    SCOPED_TRACE(testing::Message() << kept.size() << " maps from " << kept[0]);
    Index back(TrimPois(m, kept));
    ASSERT_EQ(back.status(), MDB_OK);
    MDB_mdr_ctx* ctx = &back.ctx();
    EXPECT_EQ(FirstEntries(
                  ctx, 28,
                  [&](std::uint32_t n, std::uint32_t& first) {
                    MDB_mdr_region_type r{};
                    const int st = MDB_mdr_read_region(ctx, &r, n);
                    first = r.first_map_record;
                    return st;
                  },
                  [&](std::uint32_t n, std::uint32_t& map, std::uint32_t& index) {
                    MDB_mdr_map_region_type e{};
                    const int st = MDB_mdr_read_sorted_region(ctx, &e, n);
                    map = e.map;
                    index = e.region;
                    return st;
                  }),
              ExpectedFirst(kRegionMaps, kept));
    EXPECT_EQ(FirstEntries(
                  ctx, 29,
                  [&](std::uint32_t n, std::uint32_t& first) {
                    MDB_mdr_country_type c{};
                    const int st = MDB_mdr_read_country(ctx, &c, n);
                    first = c.first_map_record;
                    return st;
                  },
                  [&](std::uint32_t n, std::uint32_t& map, std::uint32_t& index) {
                    MDB_mdr_map_country_type e{};
                    const int st = MDB_mdr_read_sorted_country(ctx, &e, n);
                    map = e.map;
                    index = e.country;
                    return st;
                  }),
              ExpectedFirst(kCountryMaps, kept));
  }
}

TEST(MdrRegions, ASortedReferenceOutsideItsSectionIsRefusedBeforeItIsFollowed) {
  mapkit::Mdr m = PlacesFamily();
  // The family has six sorted regions, so 40 lies outside the section; below, 9 lies outside the
  // three sorted countries.
  m.regions[1].firstMapRecord = 40;
  EXPECT_THROW(TrimPois(m, {100}), mdr::Exception_t);
  // Starts from a fresh family, so that the second refusal comes from the country and not from the
  // region changed above.
  m = PlacesFamily();
  m.countries[1].firstMapRecord = 9;
  EXPECT_THROW(TrimPois(m, {100}), mdr::Exception_t);
}

}  // namespace

namespace {

TEST(MdrFeatureExtras, ASectionReachingPastTheFileIsRefusedBeforeAnythingIsWritten) {
  mapkit::Mdr m = mdrtest::ListFamily(5);
  AddExtras(m, Extras{}, {1, 2, 3, 4, 5}, {1});
  std::string bytes = mapkit::WriteMdr(m);
  const std::uint32_t length = 0x10000;  // MDR39's length: far past the file
  // Patches MDR39's length in the finished header, low byte first, since it must disagree with the
  // bytes really written.
  for (int i = 0; i < 4; ++i) bytes[572 + i] = static_cast<char>(length >> (8 * i));
  Index index(bytes);
  // If opening already fails, the trimmer's own check cannot be reached and there is nothing to
  // test.
  if (index.status() != MDB_OK) GTEST_SKIP() << "the engine refuses the header already";
  auto t = MakeTrimmer(index);
  // A name of its own: other tests leave pois.mdr in this folder, and the last check is that no
  // file was created.
  const auto out = mdrtest::OutFolder() / "extras.mdr";
  EXPECT_THROW(t->trim(out.wstring(), {100}, nullptr, nullptr), mdr::Exception_t);
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
