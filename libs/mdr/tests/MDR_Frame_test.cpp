// The trimmer's frame: the written header as the engine reads it back, the
// prepared header's flags and emptied descriptors, short and cut source
// headers, the string width, the order of the sections, progress and what
// a failure or a cancel leaves.

#include <algorithm>
#include <cstring>
#include <functional>

#include "glo/GLO_Exception.h"
#include "mdr/tests/MdrTrimFixture.h"

namespace {

using mdrtest::FixedDate;
using mdrtest::Index;
using mdrtest::ListFamily;
using mdrtest::MakeTrimmer;

using mdrtest::FileU32;

// A classic family of three maps with type tables, MDR30 and MDR31 with
// tails and a land-survey block (so that 660 and 664 are set).
mapkit::Mdr RichSource() {
  mapkit::Mdr m = ListFamily(3);
  m.typeTables[2] = {2, 0x11, {{1, 0}, {2, 0}}};
  m.typeTables[4] = {3, 0x12, {{7, 0}, {7, 1}}};
  m.tailed[30] = {4, 0x30, std::string("ABCDEFGHIJKL"), std::string("tail-30")};
  m.tailed[31] = {2, 0x31, std::string("0123"), std::string("tail of 31")};
  m.survey = std::vector<mapkit::MdrSurveyTable>(5);
  return m;
}

// Runs one whole trim without a callback and returns the bytes of the finished file. The output
// grows under the name out.mdr.part, so a .part file left after a successful trim counts as an
// error.
std::string TrimToBytes(const mapkit::Mdr& m, const std::vector<std::uint32_t>& maps) {
  Index index(m);
  auto t = MakeTrimmer(index);
  const auto out = mdrtest::OutFolder() / "out.mdr";
  t->trim(out.wstring(), maps, nullptr, nullptr);
  EXPECT_FALSE(std::filesystem::exists(out.string() + ".part"));
  return vdtest::ReadFileBytes(out);
}

TEST(MdrHeader, TheWrittenHeaderReadsBackWithItsTypeFormatDateAndNoSurveyBlock) {
  const mapkit::Mdr m = RichSource();
  const std::string source = mapkit::WriteMdr(m);
  ASSERT_NE(FileU32(source, 664), 0u);
  const std::string out = TrimToBytes(m, {100, 300});
  Index back(out);
  ASSERT_EQ(back.status(), MDB_OK);
  EXPECT_EQ(back.ctx().header_length, 708);
  EXPECT_EQ(out.substr(2, 12), source.substr(2, 12));
  // The year is little-endian, 0x07EA = 2026, then month 12, day 19, hour 23, minute 45 and second
  // 7 take one byte each. This holds only while MakeTrimmer gives the trimmer a fixed date.
  const std::uint8_t date[] = {0xEA, 0x07, 12, 19, 23, 45, 7};
  EXPECT_EQ(out.substr(14, 7), std::string(reinterpret_cast<const char*>(date), 7));
  EXPECT_EQ(FileU32(out, 660), 0u);
  EXPECT_EQ(FileU32(out, 664), 0u);
  EXPECT_EQ(back.ctx().sections[1].count, 2u);
  // An output record is a map id alone. Bit 0x1, which announces sub-headers, has to be clear with
  // it, or a reader would look for an offset the record has no room for.
  EXPECT_EQ(back.ctx().sections[1].record_size, 4u);
  EXPECT_EQ(back.ctx().sections[1].flags & 1, 0u);
}

TEST(MdrHeader, PrepareHeaderClearsFlagsAndEmptiesDescriptorsWithAndWithoutRegionsAndCountries) {
  struct Case {
    bool noRegions, noCountries;
    std::uint32_t f21, f22, f28, f29;
  };
  constexpr std::uint32_t kAll = 0x400F;  // bits 0x1, 0x2, 0x4, 0x8 and 0x4000
  // kAll & ~1u is 0x400E and kAll & ~0x9u is 0x4006. Without regions MDR21 and MDR28 end with 0
  // and MDR29 also loses bit 0x8; without countries MDR22 and MDR29 end with 0, whatever the
  // region mode.
  const Case cases[] = {
      {false, false, kAll & ~1u, kAll & ~1u, kAll & ~1u, kAll & ~1u},
      {true, false, 0, kAll & ~1u, 0, kAll & ~0x9u},
      {false, true, kAll & ~1u, 0, kAll & ~1u, 0},
      {true, true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "no regions " << c.noRegions << ", no countries " << c.noCountries);
    mapkit::Mdr m = ListFamily(2);
    m.mapFlags = m.cityFlags = m.postalFlags = m.streetFlags = m.featureFlags = kAll;
    m.streets.clear();
    m.cities.clear();
    m.postalCodes.clear();
    m.features.clear();
    m.byCountry.full.clear();
    m.mapLists.clear();
    m.byCity.flags = kAll;
    // 0x800 in these two flag words marks a source without regions or without countries.
    m.byRegion.flags = kAll | (c.noRegions ? 0x800 : 0);
    m.byCountry.flags = kAll | (c.noCountries ? 0x800 : 0);
    m.regionFlags = m.countryFlags = kAll;
    // Two records of 3 bytes give these sections a length, a record size and flags that differ
    // from 0, so a cleared field can be told from a kept one below.
    for (int k : {13, 14, 16, 25, 26, 27, 32, 33, 34, 35, 36, 37, 38})
      m.raw[k] = {std::string(6, 'x'), 3, 0x77};
    m.raw[30] = {std::string(6, 'y'), 2, 0x78};
    m.strings.Add("NAME");
    Index index(m);
    auto t = MakeTrimmer(index);
    // The order matters: prepare_header edits the header that read_source_header loaded, while
    // source_header keeps the values to compare with.
    t->read_source_header();
    t->prepare_header();
    const mdr::header_image_t& h = t->header();
    const mdr::header_image_t& src = t->source_header();
    const auto flags = [&](unsigned k) { return mdr::descriptor_flags(h, k); };
    EXPECT_EQ(flags(1), kAll & ~1u);
    EXPECT_EQ(flags(5), kAll & ~0xCu);
    EXPECT_EQ(flags(6), kAll & ~0x4u);
    EXPECT_EQ(flags(7), kAll & ~0x4001u);
    EXPECT_EQ(flags(11), kAll & ~0x2u);
    EXPECT_EQ(flags(20), kAll & ~1u);
    EXPECT_EQ(flags(21), c.f21);
    EXPECT_EQ(flags(22), c.f22);
    EXPECT_EQ(flags(28), c.f28);
    EXPECT_EQ(flags(29), c.f29);
    // These descriptors are cleared whole, record size and flags included. MDR15's takes 9 bytes
    // and the others 14, so a fixed 14 would check bytes behind MDR15's descriptor.
    for (unsigned k : {13u, 14u, 15u, 16u, 25u, 26u, 27u}) {
      const mdr::descriptor_slot_t slot = mdr::descriptor_slot(k);
      const unsigned size = k == 15 ? 9 : 14;
      EXPECT_TRUE(std::all_of(h.begin() + slot.at, h.begin() + slot.at + size, [](std::uint8_t b) { return b == 0; }))
          << "MDR" << k;
    }
    // Here only offset and length are cleared; record size and flags must survive, for example 3
    // and 0x77 for MDR32.
    for (unsigned k : {30u, 32u, 33u, 34u, 35u, 36u, 37u, 38u}) {
      EXPECT_EQ(mdr::descriptor_offset(h, k), 0u) << "MDR" << k;
      EXPECT_EQ(mdr::descriptor_length(h, k), 0u) << "MDR" << k;
      EXPECT_EQ(mdr::descriptor_record_size(h, k), mdr::descriptor_record_size(src, k)) << "MDR" << k;
      EXPECT_EQ(mdr::descriptor_flags(h, k), mdr::descriptor_flags(src, k)) << "MDR" << k;
    }
    EXPECT_EQ(mdr::get_u16(h, 0), 708);
    EXPECT_EQ(mdr::get_u16(h, 14), 2026);
  }
}

TEST(MdrHeader, AShortSourceHeaderLeavesZerosBeyondItAndA700ByteOneGivesItsFirst572) {
  {
    mapkit::Mdr m = RichSource();
    m.common.headerLength = 568;
    const std::string out = TrimToBytes(m, {200});
    ASSERT_GE(out.size(), 708u);
    // MDR39 to MDR41 hold the offsets their passes stored, nothing else.
    std::string expected(708 - 568, '\0');
    // The stored offsets land at 0, 16 and 32 of the expected string. They are copied from the
    // output, so only the bytes around them are judged here.
    for (unsigned at : {568u, 584u, 600u})
      for (int i = 0; i < 4; ++i) expected[at - 568 + i] = out[at + i];
    EXPECT_EQ(out.substr(568, 708 - 568), expected);
    EXPECT_NE(FileU32(out, 600), 0u);
  }
  {
    mapkit::Mdr m = RichSource();
    m.common.headerLength = 700;
    const std::string source = mapkit::WriteMdr(m);
    Index index(source);
    auto t = MakeTrimmer(index);
    // At most 572 bytes go into the source image, although this header has 700. The call also puts
    // the length 708 into header(), before prepare_header has run.
    t->read_source_header();
    const mdr::header_image_t& h = t->source_header();
    EXPECT_EQ(std::string(h.begin(), h.begin() + 572), source.substr(0, 572));
    EXPECT_TRUE(std::all_of(h.begin() + 572, h.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(mdr::get_u16(t->header(), 0), 708);
  }
}

TEST(MdrHeader, AStringSectionOf0xFFFFFFBytesKeepsWidth3AndOneByteMoreGives4) {
  // The width follows from the section's length. At 0x1000000 bytes it becomes 4, although the
  // last offset inside the section, 0xFFFFFF, would still fit in three bytes.
  for (const auto& [length, width] : {std::pair<std::uint32_t, int>{0xFFFFFF, 3}, {0x1000000, 4}}) {
    mapkit::Mdr m = ListFamily(1);
    // The string brings its own terminating zero, hence the 1 subtracted: with s bytes present,
    // length - 1 - s letters and the zero make exactly length bytes.
    m.strings.Add(std::string(length - 1 - m.strings.bytes().size(), 'A'));
    Index index(m);
    auto t = MakeTrimmer(index);
    t->read_source_header();
    EXPECT_EQ(t->string_offset_width(), width) << length;
  }
}

TEST(MdrLayout, SectionsFollowTheHeaderWithoutGapsAndTheCopiesAfterTheirTails) {
  const mapkit::Mdr m = RichSource();
  const std::string out = TrimToBytes(m, {100, 200, 300});
  mdr::header_image_t h{};
  std::copy(out.begin(), out.begin() + 708, h.begin());
  const unsigned order[] = {1,  6,  7,  8,  5,  20, 21, 23, 28, 27, 22, 24, 29, 25, 26, 11, 34,
                            12, 9,  10, 19, 18, 2,  3,  4,  32, 33, 39, 40, 30, 31, 17, 41};
  std::uint32_t position = 708;
  // position is the offset the next section must have: MDR1 starts at 708 with 12 bytes, so MDR6
  // must start at 720. An empty section still stores the running position and adds 0.
  for (unsigned k : order) {
    SCOPED_TRACE(testing::Message() << "MDR" << k);
    EXPECT_EQ(mdr::descriptor_offset(h, k), position);
    position += mdr::descriptor_length(h, k);
    // These two descriptors go on with a tail's offset at +14 and its length at +18. The tail's
    // length must be added too, or the next section would seem misplaced.
    if (k == 30 || k == 31) {
      const unsigned at = mdr::descriptor_slot(k).at;
      EXPECT_EQ(mdr::get_u32(h, at + 14), position);
      position += mdr::get_u32(h, at + 18);
    }
  }
  // The string at 704 (here empty) follows the sections.
  EXPECT_EQ(mdr::get_u32(h, 704), position);
  // The extra byte is the terminating zero of the empty string.
  EXPECT_EQ(out.size(), position + 1);
  EXPECT_EQ(out.back(), '\0');
  EXPECT_EQ(mdr::descriptor_length(h, 1), 12u);
  EXPECT_NE(mdr::descriptor_length(h, 17), 0u);  // the street and city prefix indexes
  EXPECT_EQ(mdr::descriptor_length(h, 2), 0u);   // no pass keeps group 0
}

// --- progress ---------------------------------------------------------------------

struct Reports {
  // Each test owns one of these and passes its address as the context, so it must outlive the
  // trim. -1 matches no report number and so turns stopping and raising off; in sizeAtFirst it
  // means that the first report found no .part file.
  std::vector<unsigned> percents;
  std::filesystem::path part;
  std::int64_t sizeAtFirst = -1;
  int stopAt = -1;       // answer false at this report
  int terminateAt = -1;  // raise glo::Terminate_t at this report
};

// Report numbers count from 0 and are taken after the push, so the report that stops or raises is
// itself in percents: terminateAt = 3 leaves four entries.
bool Record(unsigned percent, void* context) {
  auto* r = static_cast<Reports*>(context);
  if (r->percents.empty() && std::filesystem::exists(r->part))
    r->sizeAtFirst = static_cast<std::int64_t>(std::filesystem::file_size(r->part));
  r->percents.push_back(percent);
  const int n = static_cast<int>(r->percents.size()) - 1;
  if (n == r->terminateAt) throw glo::Terminate_t(__FILE__, __LINE__);
  return n != r->stopAt;
}

TEST(MdrProgress, FalseAtPositionZeroAbortsBeforeThePlaceholderAndLeavesNoFile) {
  Index index(RichSource());
  auto t = MakeTrimmer(index);
  const auto out = mdrtest::OutFolder() / "out.mdr";
  Reports r;
  r.part = out.string() + ".part";
  r.stopAt = 0;
  EXPECT_THROW(t->trim(out.wstring(), {100}, Record, &r), mdr::Abort_t);
  ASSERT_EQ(r.percents, std::vector<unsigned>{0});
  EXPECT_EQ(r.sizeAtFirst, 0);  // the placeholder was not written yet
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(r.part));
}

TEST(MdrProgress, TerminateAtALaterReportLeavesTheOutputClosedAndTheContainersFreed) {
  Index index(RichSource());
  auto t = MakeTrimmer(index);
  const auto out = mdrtest::OutFolder() / "out.mdr";
  Reports r;
  r.part = out.string() + ".part";
  r.terminateAt = 3;
  // The callback's own exception has to arrive with its type unchanged, not turned into the
  // Abort_t that a false answer gives.
  EXPECT_THROW(t->trim(out.wstring(), {100, 200}, Record, &r), glo::Terminate_t);
  EXPECT_EQ(r.percents.size(), 4u);
  EXPECT_FALSE(mdr::trimmer_probe_t::OutputOpen(*t));
  EXPECT_TRUE(mdr::trimmer_probe_t::ContainersEmpty(*t));
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(r.part));
}

TEST(MdrProgress, NoReportExceeds100AndTheLastIs100) {
  Index index(RichSource());
  auto t = MakeTrimmer(index);
  const auto out = mdrtest::OutFolder() / "out.mdr";
  Reports r;
  t->trim(out.wstring(), {100, 200, 300}, Record, &r);
  ASSERT_FALSE(r.percents.empty());
  EXPECT_EQ(r.percents.front(), 0u);
  EXPECT_EQ(r.percents.back(), 100u);
  EXPECT_TRUE(std::all_of(r.percents.begin(), r.percents.end(), [](unsigned p) { return p <= 100; }));
  EXPECT_TRUE(std::is_sorted(r.percents.begin(), r.percents.end()));
}

TEST(MdrProgress, PercentDoneIsComputedIn64BitsAndCappedAndAZeroEstimateFailsTheCheck) {
  Index index(RichSource());
  auto t = MakeTrimmer(index);
  mdr::trimmer_probe_t::SetEstimate(*t, 0xFFFFFFF0u);
  // 0x80000000 x 100 is exactly 50 x 2^32, so a 32-bit product would be 0 and the answer 0 instead
  // of 50.
  EXPECT_EQ(t->percent_done(0x80000000u), 50u);  // 32 bits would overflow above 429,496,729
  EXPECT_EQ(t->percent_done(0xFFFFFFFFu), 100u);
  mdr::trimmer_probe_t::SetEstimate(*t, 1000);
  EXPECT_EQ(t->percent_done(500), 50u);
  // This would be 500 percent; an estimate that proves too low must not push a report past 100.
  EXPECT_EQ(t->percent_done(5000), 100u);
  mdr::trimmer_probe_t::SetEstimate(*t, 0);
  // An estimate of 0 has to raise Assert_t before it can become a divisor.
  EXPECT_THROW(t->percent_done(0), mdr::Assert_t);
}

// --- failures ---------------------------------------------------------------------

TEST(MdrSource, AVersion2SourceWithoutAModeIsEstimatedButRefusedByTheTrim) {
  mapkit::Mdr m = ListFamily(2);
  m.mapFlags = 0x2;  // neither no-regions nor no-countries
  Index index(m);
  auto t = MakeTrimmer(index);
  EXPECT_GT(t->estimate_size({100}), 0x400000u);
  const auto out = mdrtest::OutFolder() / "out.mdr";
  EXPECT_THROW(t->trim(out.wstring(), {100}, nullptr, nullptr), mdr::Exception_t);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(out.string() + ".part"));
}

TEST(MdrSource, HostileHeadersMapRecordsAndSubHeadersAreRefusedBeforeAnythingIsReserved) {
  // describe changes the model before it is written, damage the bytes afterwards. A nullptr leaves
  // an empty std::function, which must be tested before it is called.
  struct Case {
    const char* what;
    std::function<void(mapkit::Mdr&)> describe;
    std::function<void(std::string&)> damage;
  };
  // Byte 29 of the header holds the offset of MDR1. Its 12-byte records have the sub-header offset
  // at +4 and the second block's offset at +8. map counts from 0, so map 1 is read at mdr1 + 16.
  const auto subHeader = [](const std::string& b, int map) {
    const std::uint32_t mdr1 = FileU32(b, 29);
    return FileU32(b, mdr1 + 12 * static_cast<std::uint32_t>(map) + 4);
  };
  const auto put32 = [](std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  // The 4-byte records keep flag 1, which promises sub-headers they have no room for. An offset
  // equal to the file size is the first position past its end, and two 0xFF bytes make a
  // sub-header length of 65,535. 0xFFFFFFF0 lies so close to 2^32 that adding 16 in 32 bits would
  // give 0.
  const Case cases[] = {
      {"a header length below 14", [](mapkit::Mdr& m) { m.common.headerLength = 12; }, nullptr},
      {"MDR1 records of 4 bytes with sub-headers",
       [](mapkit::Mdr& m) {
         m.mapLists.clear();
         m.mapRecordSize = 4;
         m.mapFlags = 1;
       },
       nullptr},
      {"a sub-header beyond the file", nullptr,
       [&](std::string& b) { put32(b, FileU32(b, 29) + 4, static_cast<std::uint32_t>(b.size())); }},
      {"a sub-header longer than the file",
       nullptr, [&](std::string& b) { b[subHeader(b, 0)] = b[subHeader(b, 0) + 1] = '\xFF'; }},
      {"a second block beyond the file", nullptr,
       [&](std::string& b) { put32(b, FileU32(b, 29) + 8, 0xFFFFFFF0u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mapkit::Mdr m = ListFamily(2);
    if (c.describe) c.describe(m);
    std::string bytes = mapkit::WriteMdr(m);
    if (c.damage) c.damage(bytes);
    Index index(bytes);
    // The engine opens each of these sources, so the refusal has to come from the trimmer.
    ASSERT_EQ(index.status(), MDB_OK);
    auto t = MakeTrimmer(index);
    EXPECT_THROW(t->estimate_size({100, 200}), mdr::Exception_t);
  }
}

TEST(MdrSource, ListCountsBeyondTheFileAreRefusedBeforeTheyAreReserved) {
  const mapkit::Mdr m = ListFamily(2);
  std::string bytes = mapkit::WriteMdr(m);
  const std::uint32_t sub = FileU32(bytes, FileU32(bytes, 29) + 4);
  // Four bytes of 0x7F make a count of 2,139,062,143, far more records than the file has room for.
  for (int i = 0; i < 4; ++i) bytes[sub + 18 + i] = '\x7F';  // the MDR7 count
  Index index(bytes);
  auto t = MakeTrimmer(index);
  // The estimate accepts this source; the count is checked only when its list is collected. It has
  // to run first, since it settles which maps are kept.
  t->estimate_size({100, 200});
  std::vector<std::uint32_t> out;
  EXPECT_THROW(t->collect_map_records(out, mdr::kListMdr7, 0), mdr::Exception_t);
  // The other lists of the same map can still be read after the refusal.
  EXPECT_NO_THROW(t->collect_map_records(out, mdr::kListMdr5, 0));
  EXPECT_EQ(out, (std::vector<std::uint32_t>{1, 2}));
}

}  // namespace
