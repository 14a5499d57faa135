// The map list, the renumbering of maps and records, the per-map record
// lists (with a counting file under the reads), and the size estimate.

#include <cmath>
#include <numeric>

#include "mdr/tests/MdrTrimFixture.h"
#include "mpl/MDB_pub_mdr.h"

namespace {

using mdrtest::Index;
using mdrtest::ListFamily;
using mdrtest::MakeTrimmer;

TEST(MdrMapList, NoSelectedMapsWriteAnEmptyMdr1AndEveryListIsEmpty) {
  const mapkit::Mdr m = ListFamily(3);
  Index index(m);
  auto t = MakeTrimmer(index);
  const auto out = mdrtest::OutFolder() / "out.mdr";
  t->trim(out.wstring(), {}, nullptr, nullptr);
  const std::string bytes = vdtest::ReadFileBytes(out);
  Index back(bytes);
  ASSERT_EQ(back.status(), MDB_OK);
  EXPECT_EQ(back.ctx().sections[1].offset, 708u);
  EXPECT_EQ(back.ctx().sections[1].length, 0u);
  // A second trimmer is asked for its lists after an estimate alone, without a trim.
  Index again(m);
  auto u = MakeTrimmer(again);
  u->estimate_size({});
  EXPECT_EQ(u->map_number_width(), 0);
  for (unsigned kind = 0; kind < mdr::kListKinds; ++kind) {
    // The 99 shows that collect_map_records empties the vector it is given instead of appending to
    // it.
    std::vector<std::uint32_t> list{99};
    u->collect_map_records(list, kind, 0);
    EXPECT_TRUE(list.empty()) << kind;
  }
}

TEST(MdrMapList, Kept255MapsTakeOneByteAnd256Two) {
  const mapkit::Mdr m = ListFamily(256);
  Index index(m);
  auto t = MakeTrimmer(index);
  std::vector<std::uint32_t> ids = m.maps;
  // Map numbers count from 1, so 255 kept maps still fit in one byte and the 256th needs a second.
  // The width follows the kept maps, while the source width stays that of its 256 maps.
  t->estimate_size(ids);
  EXPECT_EQ(t->map_number_width(), 2);
  EXPECT_EQ(t->source_map_number_width(), 2);
  ids.pop_back();
  // A second estimate on the same trimmer replaces the selection, and with it the width and the
  // renumbering.
  t->estimate_size(ids);
  EXPECT_EQ(t->map_number_width(), 1);
  EXPECT_EQ(t->map_renumbering().size(), 255u);
  EXPECT_EQ(t->map_renumbering().at(255), 255u);
}

TEST(MdrMapList, AMapNotListedOrSelectedTwiceFailsTheCheckInsideTheEstimateBeforeTheOutputExists) {
  const mapkit::Mdr m = ListFamily(3);
  // The family lists 100, 200 and 300, so 400 is unknown, and 200 is given twice.
  for (const std::vector<std::uint32_t>& maps : {std::vector<std::uint32_t>{100, 400}, {200, 200}}) {
    Index index(m);
    auto t = MakeTrimmer(index);
    EXPECT_THROW(t->estimate_size(maps), mdr::Assert_t);
    const auto out = mdrtest::OutFolder() / "out.mdr";
    // trim makes the estimate itself, so it raises the same exception, and does so before it
    // creates the .part file.
    EXPECT_THROW(t->trim(out.wstring(), maps, nullptr, nullptr), mdr::Assert_t);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(out.string() + ".part"));
  }
}

TEST(MdrMapList, KeptMapsAreRenumberedInSourceOrderAndTheirNumbersWritten) {
  const mapkit::Mdr m = ListFamily(4);
  Index index(m);
  auto t = MakeTrimmer(index);
  const auto out = mdrtest::OutFolder() / "out.mdr";
  // The selection is passed in descending order, yet the numbers follow the source: id 200 becomes
  // map 1 and id 400 map 2.
  t->trim(out.wstring(), {400, 200}, nullptr, nullptr);
  const std::string bytes = vdtest::ReadFileBytes(out);
  Index back(bytes);
  std::uint32_t id = 0;
  ASSERT_EQ(MDB_mdr_get_map_id(&back.ctx(), 1, &id), MDB_OK);
  EXPECT_EQ(id, 200u);
  ASSERT_EQ(MDB_mdr_get_map_id(&back.ctx(), 2, &id), MDB_OK);
  EXPECT_EQ(id, 400u);
}

TEST(MdrMapList, RecordsOfEightBytesGiveZeroExtraEntriesAndTheSecondMdr22ListsCountOtherwise) {
  for (const std::uint16_t size : {8, 12}) {
    SCOPED_TRACE(size);
    const mapkit::Mdr m = ListFamily(3, size);
    Index index(m);
    auto t = MakeTrimmer(index);
    t->estimate_size({100, 300});
    ASSERT_EQ(t->map_extra_entries().size(), 2u);
    for (const mdr::extra_map_entry_t& e : t->map_extra_entries()) {
      EXPECT_EQ(e.zero, 0u);
      const bool zero = std::all_of(e.block.begin(), e.block.end(), [](std::uint8_t b) { return b == 0; });
      // One comparison covers both sizes: with 8 bytes the entry must be all zeros, with 12
      // something in it must differ from 0.
      EXPECT_EQ(zero && e.offset == 0, size == 8);
    }
    std::vector<std::uint32_t> list;
    t->collect_map_records(list, mdr::kListMdr22, 0);
    // The sub-headers give 1 and 3 for the two kept maps, and the second blocks of the 12-byte
    // records add 4 and 6. The merged list is in ascending order.
    const std::vector<std::uint32_t> all = size == 8 ? std::vector<std::uint32_t>{1, 3} : std::vector<std::uint32_t>{1, 3, 4, 6};
    EXPECT_EQ(list, all);
    // The last argument is a kept map's new number, so 2 means map 300, the third in the source. 0
    // stands for the kept maps together. 3 is past the two kept ones and fails the check, as does
    // the unknown kind 9.
    t->collect_map_records(list, mdr::kListMdr22, 2);
    const std::vector<std::uint32_t> second = size == 8 ? std::vector<std::uint32_t>{3} : std::vector<std::uint32_t>{3, 6};
    EXPECT_EQ(list, second);
    EXPECT_THROW(t->collect_map_records(list, mdr::kListMdr22, 3), mdr::Assert_t);
    EXPECT_THROW(t->collect_map_records(list, 9, 0), mdr::Assert_t);
  }
}

TEST(MdrMapList, TwoMapsListingOneRecordGiveItTwiceAndTheNextOneANumberHigher) {
  mapkit::Mdr m = ListFamily(3);
  m.mapLists[0].lists[mdr::kListMdr5] = {5};
  m.mapLists[1].lists[mdr::kListMdr5] = {5, 6};
  // The family has one city a map; three copies are needed so that records 5 and 6 exist.
  for (int i = 0; i < 3; ++i) m.cities.push_back(m.cities.back());
  Index index(m);
  auto t = MakeTrimmer(index);
  t->estimate_size({100, 200});
  std::vector<std::uint32_t> list;
  t->collect_map_records(list, mdr::kListMdr5, 0);
  EXPECT_EQ(list, (std::vector<std::uint32_t>{5, 5, 6}));
  std::uint32_t number = 0;
  ASSERT_TRUE(mdr::find_new_number(list, 6, number));
  EXPECT_EQ(number, 3u);  // 2 without the second 5
  // A record that was not kept is an ordinary answer, false. An empty list breaks a precondition
  // and raises Assert_t.
  EXPECT_FALSE(mdr::find_new_number(list, 4, number));
  EXPECT_THROW(mdr::find_new_number({}, 4, number), mdr::Assert_t);
}

// A file whose reads are counted on their way to the real one.
struct CountingFile {
  // The wrapped file still belongs to the Index it was taken from. That Index must outlive this
  // object, and Close below leaves the file alone.
  MDB_file_hndl_type inner;
  std::vector<std::uint32_t> reads;
  // The engine calls these through plain function pointers, so f carries the object. Only Read
  // takes a note, the requested length in call order; Seek, Tell and Window just pass the call on.
  static int Read(void* f, std::int64_t offset, void* buffer, std::uint32_t length) {
    auto* self = static_cast<CountingFile*>(f);
    self->reads.push_back(length);
    return self->inner.ops->read(self->inner.file, offset, buffer, length);
  }
  static std::int64_t Seek(void* f, std::int64_t offset, int mode) {
    auto* self = static_cast<CountingFile*>(f);
    return self->inner.ops->seek(self->inner.file, offset, mode);
  }
  static std::int64_t Tell(void* f) {
    auto* self = static_cast<CountingFile*>(f);
    return self->inner.ops->tell(self->inner.file);
  }
  static std::uint32_t Window(void* f, const std::uint8_t** data, std::uint32_t* before) {
    auto* self = static_cast<CountingFile*>(f);
    return self->inner.ops->get_window(self->inner.file, data, before);
  }
  static void Close(void*) {}
};
// The initializers go by position and must keep the member order of MDB_file_ops_type.
const MDB_file_ops_type kCountingOps{CountingFile::Read, CountingFile::Seek, CountingFile::Tell,
                                     CountingFile::Window, CountingFile::Close};

TEST(MdrMapList, AListOfThreeByteNumbersIsReadInChunksOf4095Bytes) {
  mapkit::Mdr m = ListFamily(1);
  // 70,000 streets exceed 65,535, so a street number takes three bytes.
  m.streets.assign(70000, mapkit::MdrStreet{1, 1});
  std::vector<std::uint32_t> owned(3000);
  std::iota(owned.begin(), owned.end(), 1);
  m.mapLists[0].lists[mdr::kListMdr7] = owned;
  Index index(m);
  ASSERT_EQ(index.status(), MDB_OK);
  CountingFile counting{index.ctx().file, {}};
  // Only the copy's file is replaced: the trimmer reads through the counter while index keeps its
  // own file.
  MDB_mdr_ctx ctx = index.ctx();
  ctx.file = {&kCountingOps, &counting};
  mdr::trimmer_t t(ctx);
  t.estimate_size({100});
  // The estimate reads through the same file, so its reads must be dropped before those of the
  // list are compared.
  counting.reads.clear();
  std::vector<std::uint32_t> list;
  t.collect_map_records(list, mdr::kListMdr7, 1);
  EXPECT_EQ(list, owned);
  // 3000 numbers of 3 bytes are 9000 bytes. 4095 is 1365 x 3, so no number is split between two
  // reads, as it would be with 4096; the last read takes the remaining 810.
  EXPECT_EQ(counting.reads, (std::vector<std::uint32_t>{4095, 4095, 810}));
}

// --- the estimate -------------------------------------------------------------------

std::uint32_t Estimate(const mapkit::Mdr& m, const std::vector<std::uint32_t>& maps) {
  Index index(m);
  auto t = MakeTrimmer(index);
  return t->estimate_size(maps);
}

TEST(MdrEstimate, AllMapsGiveFractionOneAndEachScaledTermItsSectionLength) {
  mapkit::Mdr m = ListFamily(4);
  Index index(m);
  auto t = MakeTrimmer(index);
  t->estimate_size(m.maps);
  EXPECT_DOUBLE_EQ(t->kept_fraction(), 1.0);
  EXPECT_EQ(t->list_total()[1], 8u);  // K7: two streets a map
  // Lengths of the sections scaled by the kept fraction: all of them count.
  mapkit::Mdr more = m;
  more.mapRegions.assign(10, mapkit::MdrMapRegion{});
  more.mapCountries.assign(6, mapkit::MdrMapCountry{});
  more.citiesByRegion.assign(7, 1);
  // Record widths times counts: 80 + 36 + 14 = 130 bytes.
  std::uint32_t added = 10 * (1 + 2 + 2 + 3) + 6 * (1 + 2 + 3) + 7 * 2;
  const std::uint32_t base = Estimate(m, m.maps), grown = Estimate(more, m.maps);
  // 130 x 1.15 is 149.5. Each estimate is cut to a whole number by itself, so the difference may
  // be 149 or 150.
  EXPECT_NEAR(static_cast<double>(grown - base), std::floor(added * 1.15), 1.0);
  // Half the maps: half of each.
  const std::vector<std::uint32_t> half{100, 300};
  EXPECT_NEAR(static_cast<double>(Estimate(more, half) - Estimate(m, half)), std::floor(added * 0.5 * 1.15), 2.0);
}

TEST(MdrEstimate, NoMapsCountTheWholeTablesRegionAndCountryTablesCopiesAndExtras) {
  const mapkit::Mdr empty = ListFamily(2);
  mapkit::Mdr nothing;
  nothing.mapFlags = 1;
  EXPECT_EQ(Estimate(nothing, {}), 814u);  // 708 x 1.15, the smallest classic estimate
  mapkit::Mdr m = empty;
  m.typeTables[2] = {2, 0, {{1, 0}}};
  m.typeTables[3] = {3, 0, {{1, 0}, {2, 0}}};
  m.typeTables[4] = {2, 0, {{1, 0}}};
  m.typeTables[32] = {4, 0, {{1, 0}}};
  m.raw[44] = {std::string(10, 'z'), 1, 0};
  m.regions.assign(2, mapkit::MdrRegion{});
  m.countries.assign(3, mapkit::MdrCountry{});
  m.tailed[30] = {2, 0, std::string(6, 'a'), std::string(5, 'b')};
  m.tailed[31] = {1, 0, std::string(3, 'c'), std::string(2, 'd')};
  // These 16 bytes appear in neither sum below: the estimate does not count MDR39.
  m.raw[39] = {std::string(16, 'e'), 1, 0};
  m.raw[40] = {std::string(9, 'f'), 1, 0};
  m.subIndexes = {mapkit::MdrSubIndex{}};
  Index index(m);
  const MDB_mdr_ctx& c = index.ctx();
  const auto L = [&](int k) { return c.sections[k].length; };
  // These sections count in full although no map is kept, and share the factor 1.15 with the 708
  // bytes of the header. The unscaled part is added without it: the copied sections, the tails,
  // whose lengths are in extra[1], and one byte for each record of MDR2 to MDR4.
  const std::uint32_t scaled = L(2) + L(3) + L(4) + L(32) + L(44) + L(28) + L(29);
  const std::uint32_t unscaled = L(30) + c.sections[30].extra[1] + L(31) + c.sections[31].extra[1] + L(40) + L(41) +
                                 c.sections[2].count + c.sections[3].count + c.sections[4].count;
  // A section of length 0 would make its term prove nothing, so MDR28, MDR29 and MDR41 must be
  // filled.
  EXPECT_GT(L(28) * L(29) * L(41), 0u);
  const std::uint32_t base = Estimate(empty, {});
  // The two floors stay separate because each estimate is truncated before the subtraction; one
  // floor over the difference could be off by one.
  EXPECT_EQ(Estimate(m, {}) - base,
            static_cast<std::uint32_t>(std::floor((708 + scaled) * 1.15)) - static_cast<std::uint32_t>(std::floor(708 * 1.15)) +
                unscaled);
}

TEST(MdrEstimate, AVersion2SourceAddsForItsRegionsAndCountries) {
  for (const bool places : {true, false}) {
    mapkit::Mdr m;
    m.mapFlags = 0x3;
    // 0x800 in both lists marks a source without regions and countries, which lowers the fixed
    // addition by 0x20000 bytes.
    if (!places) m.byRegion.flags = m.byCountry.flags = 0x800;
    EXPECT_EQ(Estimate(m, {}), 743u + (places ? 0x420000u : 0x400000u)) << places;
  }
}

TEST(MdrEstimate, AnMdr8BlockByteOf0AddsNothing) {
  mapkit::Mdr m = ListFamily(3);
  const std::uint32_t without = Estimate(m, m.maps);
  // Only the low byte decides: 0x0500 has 0 there and adds nothing in spite of the 5 above it,
  // while 0x0501 has 1.
  m.streetPrefixFlags = 0x0500;
  EXPECT_EQ(Estimate(m, m.maps), without);
  m.streetPrefixFlags = 0x0501;
  EXPECT_GT(Estimate(m, m.maps), without);
}

}  // namespace
