// The traffic trimmer against the mapkit description it trims: the kept
// records, their numbering, the map table and groups, the layout rules of
// the three header forms, the failures and the estimate.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "TrfTestSupport.h"
#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_trf.h"
#include "trf/TRF_Exception.h"
#include "trf/TRF_Records.h"

namespace {

namespace fs = std::filesystem;
using trftest::DecodeFile;
using trftest::ExpectedView;
using trftest::OpenTraffic;

// Builds traffic descriptions, writes them as source files, trims them for a selection of map ids
// and compares the decoded output with the view filtered directly from the description. Trim and
// Failure both lead to TrimFile, which opens the source through the engine and runs the trimmer
// with a recording progress callback. Tests of refused input patch the written bytes or the
// description and compare the failure message. The fixture's directory and progress record are
// shared by the trims of one test, so TrimFile resets its part of them first.
struct Progress {
  std::vector<unsigned> seen;
  bool answer = true;
  // A static function, so it can be passed as a plain callback; the object itself travels as the
  // user pointer. Returning false asks the trimmer to stop.
  static bool Call(std::uint8_t percent, void* self) {
    auto* p = static_cast<Progress*>(self);
    p->seen.push_back(percent);
    return p->answer;
  }
};

class TrimTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = vdtest::MakeTempDir("trf"); }

  // Trims the description's file for the selection into out.trf; the
  // output's bytes, or empty when no file was written.
  std::string Trim(const mapkit::Traffic& t, const std::vector<std::uint32_t>& selection, bool* empty = nullptr) {
    const fs::path source = trftest::WriteSource(dir, mapkit::WriteTraffic(t));
    return TrimFile(source, selection, empty);
  }
  std::string TrimFile(const fs::path& source, const std::vector<std::uint32_t>& selection, bool* empty = nullptr) {
    // Declared before the trimmer, so the open source outlives the trimmer that works on its
    // context.
    OpenTraffic in(source);
    EXPECT_EQ(in.status, 0);
    const fs::path out = dir / "out.trf";
    // A test may trim several times into the same name. Without the removal, an earlier output
    // would pass for this trim's result in the existence checks below.
    fs::remove(out);
    trf::Trimmer_t trimmer(in.context);
    progress.seen.clear();
    trimmer.Trim(out.wstring(), selection, Progress::Call, &progress);
    if (empty) *empty = trimmer.IsEmpty();
    // An output exists exactly when the trimmer reports that it kept something; an empty trim must
    // not leave a file.
    EXPECT_EQ(trimmer.IsEmpty(), !fs::exists(out));
    EXPECT_FALSE(fs::exists(dir / "out.trf.part"));
    return fs::exists(out) ? vdtest::ReadFileBytes(out) : std::string();
  }
  // The trim's failure message.
  std::string Failure(const mapkit::Traffic& t, const std::vector<std::uint32_t>& selection) {
    return FailureOf(trftest::WriteSource(dir, mapkit::WriteTraffic(t)), selection);
  }
  // Returns a fixed text when the trim succeeds, so a comparison with the expected message fails
  // readably. A raised failure skips the checks at the end of TrimFile, so the handler itself
  // checks that neither the output nor its partial file remains.
  std::string FailureOf(const fs::path& source, const std::vector<std::uint32_t>& selection) {
    try {
      TrimFile(source, selection);
    } catch (const trf::Assert_t& e) {
      EXPECT_FALSE(fs::exists(dir / "out.trf"));
      EXPECT_FALSE(fs::exists(dir / "out.trf.part"));
      return e.GetMessage();
    }
    return "no failure";
  }

  fs::path dir;
  Progress progress;
};

mapkit::TrafficMapInfo On(std::uint32_t mapId, std::uint32_t linkId = 7) {
  mapkit::TrafficMapInfo m;
  m.mapId = mapId;
  m.linkId = linkId;
  m.asegStart = 1;
  m.asegEnd = 2;
  m.box = {1, 2, 3, 4};
  return m;
}

// The position and the link id are derived from the id, so a record that is mixed up with another
// one shows in the comparison.
mapkit::TrafficLocation Location(std::uint16_t id, std::vector<std::uint32_t> maps) {
  mapkit::TrafficLocation l;
  l.id = id;
  l.x = id * 10u;
  l.y = id * 20u;
  for (std::uint32_t m : maps) l.maps.push_back(On(m, id));
  return l;
}

// Gives the smallest complete source: one country with one area, two labels available to the
// records, and no roads. References between locations are indexes into the list passed here, not
// ids.
mapkit::Traffic OneCountry(std::vector<mapkit::TrafficLocation> locations, std::vector<std::uint32_t> mapIds) {
  mapkit::Traffic t;
  t.mapIds = std::move(mapIds);
  t.labels = {{"Alpha", {}}, {"Beta", {}}};
  mapkit::TrafficCountry c;
  c.code = 3;
  c.table = 1;
  c.extendedCode = 0xE0;
  c.locations = std::move(locations);
  mapkit::TrafficArea a;
  a.id = 9;
  c.areas = {a};
  t.countries = {c};
  return t;
}

// --- against the brute-force filter --------------------------------------------------

TEST_F(TrimTest, TheOutputHoldsExactlyTheFiltersRecordsInEachHeaderForm) {
  // Bit 0 set means road references are stored without the older + 2, bit 1 set means map info
  // sizes are stored rather than computed, and bits 2-6 hold the width of the extended road flags.
  const struct {
    const char* what;
    std::uint32_t flags;
  } forms[] = {{"current, extended flags of 4 bits", 3 | (4u << 2)},
               {"no extended flags", 3},
               {"references + 2 in road infos", 2 | (4u << 2)},
               {"computed map info sizes", 1 | (4u << 2)},
               {"bits 7-31 set", 0xFFFFFF80u | 3 | (4u << 2)}};
  for (const auto& form : forms) {
    mapkit::Traffic t = mapkit::GenerateTraffic({101, 102, 103, 104}, 40, 3, 7);
    t.flags = form.flags;
    // At width 0 the file has no place for extended road flags. They are dropped from the
    // description too, or the expected view would hold values the source cannot carry.
    if (((form.flags >> 2) & 0x1F) == 0)
      for (auto& c : t.countries)
        for (auto& r : c.roads) r.extendedFlags.reset();
    for (const std::vector<std::uint32_t>& selection :
         {std::vector<std::uint32_t>{103, 101}, std::vector<std::uint32_t>{104}}) {
      const std::string out = Trim(t, selection);
      ASSERT_FALSE(out.empty()) << form.what;
      const trftest::FileView expected = ExpectedView(t, selection);
      trftest::Decoder decoder(out);
      const trftest::FileView got = decoder.Decode();
      EXPECT_TRUE(got == expected) << form.what;
      // The output takes the current form whatever the source used: bits 0 and 1 are set, the
      // width in bits 2-6 is kept and the higher bits are cleared. Flags 1 | 16 = 17 become 16 | 3
      // = 19.
      EXPECT_EQ(decoder.flags, (form.flags & 0x7C) | 3) << form.what;
      EXPECT_EQ(out[0], 73);
      // Tables in ascending location id.
      for (const auto& c : got)
        EXPECT_TRUE(std::is_sorted(c.locations.begin(), c.locations.end(),
                                   [](const auto& a, const auto& b) { return a.id < b.id; }));
      // The engine reads the countries with the counts of the view, and a
      // second trim of the output for the same maps keeps all of it.
      OpenTraffic engine(dir / "out.trf");
      ASSERT_EQ(engine.status, 0);
      ASSERT_EQ(engine.context.country_count, got.size());
      for (std::uint16_t i = 0; i < engine.context.country_count; ++i) {
        MDB_trf_country_type c{};
        c.record = i;
        ASSERT_EQ(MDB_trf_read_country(&engine.context, &c), 0);
        // The engine's lists are numbered 0 for locations, 1 for roads and 2 for areas.
        EXPECT_EQ(c.lists[0].count, got[i].locations.size());
        EXPECT_EQ(c.lists[1].count, got[i].roads.size());
        EXPECT_EQ(c.lists[2].count, got[i].areas.size());
      }
      // TrimFile deletes out.trf before it writes, so the output needs another name to serve as a
      // source.
      fs::copy_file(dir / "out.trf", dir / "again.trf", fs::copy_options::overwrite_existing);
      EXPECT_TRUE(DecodeFile(TrimFile(dir / "again.trf", selection)) == expected) << form.what;
      EXPECT_EQ(progress.seen.back(), 100u);
    }
  }
}

TEST_F(TrimTest, ALocationKeptByReferenceGoesToMapZeroAndMapsWithoutLocationsTakeTheNextGroup) {
  // A on 10 refers to B on 20; C lies on 10 and 40; E on 40 only.
  mapkit::TrafficLocation a = Location(5, {10}), b = Location(2, {20}), c = Location(7, {10, 40}),
                          e = Location(1, {40});
  // Index 1 is B, the second in the list, and not E, whose id is 1.
  a.first = 1;
  const mapkit::Traffic t = OneCountry({a, b, c, e}, {10, 20, 30, 40});
  const std::string out = Trim(t, {40, 30, 10});
  trftest::Decoder decoder(out);
  EXPECT_TRUE(decoder.Decode() == ExpectedView(t, {10, 30, 40}));
  // The selection was given as 40, 30, 10, but the table is ascending. Map 20 is absent although B
  // lies on it, and id 0 is added to hold B.
  EXPECT_EQ(decoder.mapIds, (std::vector<std::uint32_t>{0, 10, 30, 40}));
  ASSERT_EQ(decoder.groupStarts.size(), 4u);
  EXPECT_EQ(decoder.groupStarts[0], 0u);  // B, kept by reference
  EXPECT_LT(decoder.groupStarts[0], decoder.groupStarts[1]);
  EXPECT_EQ(decoder.groupStarts[2], decoder.groupStarts[3]);  // 30 has none
  EXPECT_LT(decoder.groupStarts[1], decoder.groupStarts[3]);  // C went to 10, E to 40
}

// Covers three ways to keep nothing: no ids at all, ids the map table lacks, and a known map on
// which no location lies.
TEST_F(TrimTest, NothingToKeepWritesNoFileAndEndsAt100) {
  const mapkit::Traffic t = OneCountry({Location(1, {10}), Location(2, {20})}, {10, 20, 30});
  for (const std::vector<std::uint32_t>& selection :
       {std::vector<std::uint32_t>{}, std::vector<std::uint32_t>{55, 0}, std::vector<std::uint32_t>{30}}) {
    bool empty = false;
    EXPECT_TRUE(Trim(t, selection, &empty).empty());
    EXPECT_TRUE(empty);
    ASSERT_FALSE(progress.seen.empty());
    EXPECT_EQ(progress.seen.back(), 100u);
  }
  // An unknown id beside a known one is ignored.
  EXPECT_TRUE(DecodeFile(Trim(t, {99, 20})) == ExpectedView(t, {20}));
}

TEST_F(TrimTest, AStopWhileCollectingRaisesAbortAndATerminateFromTheCallbackPassesThrough) {
  const fs::path source = trftest::WriteSource(dir, mapkit::WriteTraffic(mapkit::GenerateTraffic({1, 2}, 10)));
  OpenTraffic in(source);
  trf::Trimmer_t trimmer(in.context);
  progress.answer = false;
  EXPECT_THROW(trimmer.Trim((dir / "out.trf").wstring(), {1}, Progress::Call, &progress), trf::Abort_t);
  // The first false answer ends the trim; the callback is not asked again.
  EXPECT_EQ(progress.seen.size(), 1u);
  auto terminate = [](std::uint8_t, void*) -> bool { throw glo::Terminate_t(__FILE__, __LINE__); };
  // The same trimmer is used again after the abort and once more after this exception, so a trim
  // that was broken off must leave nothing behind that disturbs the next one.
  EXPECT_THROW(trimmer.Trim((dir / "out.trf").wstring(), {1}, terminate, nullptr), glo::Terminate_t);
  EXPECT_FALSE(fs::exists(dir / "out.trf"));
  EXPECT_FALSE(fs::exists(dir / "out.trf.part"));
  // Without a callback it runs through.
  trimmer.Trim((dir / "out.trf").wstring(), {1}, nullptr, nullptr);
  EXPECT_TRUE(fs::exists(dir / "out.trf"));
}

// The place keeps just the file's base name: the directories and the extension are cut from the
// path before the line number is appended.
TEST(TrfAssert, WhatIsTheMessageALineFeedAndThePlace) {
  const trf::Assert_t e("Failed to write string", "libs/trf/TRF_Writer.cpp", 42);
  EXPECT_STREQ(e.what(), "Failed to write string\nAt TRF_Writer:42");
  EXPECT_EQ(e.GetSourceFile(), "TRF_Writer");
  EXPECT_EQ(e.GetLine(), 42u);
}

// --- layout ---------------------------------------------------------------------------

TEST(TrfLayout, WidthsOfCountsAndBits) {
  // Zero still takes one byte and one bit, so a field never has width 0. The other cases sit on
  // both sides of a width change, such as 255 with 8 bits and 256 with 9.
  const struct {
    std::uint32_t n;
    unsigned bytes, bits;
  } cases[] = {{0, 1, 1}, {1, 1, 1}, {2, 1, 2}, {255, 1, 8}, {256, 2, 9}, {65535, 2, 16}, {65536, 3, 17},
               {0xFFFFFF, 3, 24}, {0x1000000, 4, 25}, {0xFFFFFFFF, 4, 32}};
  for (const auto& c : cases) {
    EXPECT_EQ(trf::ByteWidth(c.n), c.bytes) << c.n;
    EXPECT_EQ(trf::BitLength(c.n), c.bits) << c.n;
  }
}

TEST_F(TrimTest, TablesOf256And255LocationsTakeTwoAndOneByteReferences) {
  for (std::uint16_t count : {std::uint16_t{255}, std::uint16_t{256}}) {
    std::vector<mapkit::TrafficLocation> locations;
    for (std::uint16_t i = 0; i < count; ++i) {
      mapkit::TrafficLocation l = Location(static_cast<std::uint16_t>(i + 1), {10});
      // Each location names the next and the last names index 0, so the smallest and the largest
      // index are both written and read back.
      l.first = (i + 1u) % count;
      locations.push_back(l);
    }
    const mapkit::Traffic t = OneCountry(locations, {10});
    const std::string out = Trim(t, {10});
    EXPECT_TRUE(DecodeFile(out) == ExpectedView(t, {10})) << count;
    // The first info record: flags, its first-offset reference, map info block.
    trftest::Decoder d(out);
    const std::uint32_t info = d.U(41, 4);
    EXPECT_EQ(d.U(info, 1), 16u | 2u);
    // The width follows the record count, not the highest index: with 256 locations the highest
    // index, 255, would fit one byte, yet two are used. The map info flags start right after this
    // reference.
    const std::uint32_t flagsAt = info + 1 + (count == 256 ? 2 : 1);
    EXPECT_EQ(d.U(flagsAt, 2) & 1, 0u) << count;  // one map: no map indexes
  }
}

TEST_F(TrimTest, MapInfoSizeCodesAndTheOlderComputedSizeRule) {
  // 8 + 12 link id bits + 2 x 4 + 4 x 25 = 128 bits: 16 bytes; with aseg
  // width 1, 120 bits: 15 bytes.
  for (std::uint8_t aseg : {std::uint8_t{5}, std::uint8_t{1}}) {
    mapkit::TrafficLocation l = Location(1, {10});
    l.asegWidth = aseg;
    l.boxWidth = 26;
    // Aseg width code 1 leaves zero bits for the values, so they can only be 0.
    l.maps[0].asegStart = l.maps[0].asegEnd = 0;
    const mapkit::Traffic t = OneCountry({l}, {10});
    const std::string out = Trim(t, {10});
    EXPECT_TRUE(DecodeFile(out) == ExpectedView(t, {10}));
    trftest::Decoder d(out);
    const std::uint32_t info = d.U(41, 4);
    const std::uint32_t mapFlags = d.U(info + 1, 2);
    if (aseg == 5) {
      // The size code in bits 11-14 is the size less one up to 14, so 15 bytes give 14. Code 15
      // announces an extra byte with the size less 16, here 0 for 16 bytes.
      EXPECT_EQ(mapFlags >> 11 & 0xF, 15u);
      EXPECT_EQ(d.U(info + 3, 1), 0u);  // extra size byte 0
      EXPECT_EQ(out.size() > info + 4 + 16u, true);
    } else {
      EXPECT_EQ(mapFlags >> 11 & 0xF, 14u);
    }
  }
  // Header flag bit 1 clear: code 15 at a computed 16 has no extra byte; a
  // code that disagrees is refused.
  mapkit::TrafficLocation l = Location(1, {10});
  l.asegWidth = 5;
  l.boxWidth = 26;
  mapkit::Traffic t = OneCountry({l}, {10});
  t.flags = 1;
  EXPECT_TRUE(DecodeFile(Trim(t, {10})) == ExpectedView(t, {10}));
  // The fields compute to 16 bytes, which calls for code 15, so a stored 3 contradicts them.
  t.countries[0].locations[0].sizeCode = 3;
  EXPECT_EQ(Failure(t, {10}), "Invalid map info size in source TRF file");
}

TEST_F(TrimTest, AnOlderRoadReferenceOfTwoIsRoadZeroAndIsWrittenZero) {
  mapkit::TrafficLocation l = Location(1, {10});
  l.road = 1;
  mapkit::Traffic t = OneCountry({l}, {10});
  t.flags = 2;  // road references + 2
  mapkit::TrafficRoad r0, r1;
  r0.id = 40;
  r1.id = 41;
  // Index 0 is stored as 2 in this source because header bit 0 is clear. Road 40 is named by no
  // location and is kept through this reference alone.
  r1.firstRoad = 0;
  t.countries[0].roads = {r0, r1};
  const std::string out = Trim(t, {10});
  trftest::Decoder d(out);
  EXPECT_TRUE(d.Decode() == ExpectedView(t, {10}));
  EXPECT_EQ(d.flags & 1, 1u);
  // Road 41's info record: flags 8 (a first offset road) and the stored 0.
  const std::uint32_t info = d.U(41, 4);
  // The length is given explicitly because the searched pair ends in a zero byte, which would
  // otherwise end the string early.
  EXPECT_NE(out.find(std::string("\x08\x00", 2), info), std::string::npos);
}

TEST_F(TrimTest, AOneAreaCountrysParentTakesOneBitAndEveryAreaOfAKeptCountryStays) {
  mapkit::Traffic t = OneCountry({Location(1, {10})}, {10});
  // The single area is its own parent, the smallest case for the width of a parent reference.
  t.countries[0].areas[0].parent = 0;
  mapkit::TrafficCountry other;
  other.code = 1;
  mapkit::TrafficArea x, y;
  x.id = 3;
  y.id = 2;
  // Parent 0 is x, the first area in the source. Sorted by id, y (2) comes before x (3), so the
  // written reference must change from 0 to 1.
  y.parent = 0;
  other.areas = {x, y};
  other.locations = {Location(4, {10}), Location(5, {20})};
  t.countries.push_back(other);
  t.mapIds = {10, 20};
  const std::string out = Trim(t, {10});
  const trftest::FileView got = DecodeFile(out);
  EXPECT_TRUE(got == ExpectedView(t, {10}));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].code, 1u);  // country order
  // No location refers to these areas; both stay because location 4 keeps their country. Location
  // 5 lies on map 20 alone and is dropped.
  EXPECT_EQ(got[0].areas.size(), 2u);
  EXPECT_EQ(got[0].areas[0].id, 2u);
  EXPECT_EQ(got[0].areas[0].parent, 3);  // renumbered, still area 3
}

TEST_F(TrimTest, LabelsAreWrittenOnceAndAPlainLabelCannotBecomeATwoStringMainLabel) {
  mapkit::TrafficLocation a = Location(1, {10}), b = Location(2, {10}), c = Location(3, {10});
  a.labels = {1, {{0, 2}}};
  b.labels = {1, {{0, 2}}};  // the same label in the same language
  c.labels = {1, {{0, 3}}};  // in another one
  mapkit::Traffic t = OneCountry({a, b, c}, {10});
  t.labels = {{"Kreuz Nord", {}}};
  const std::string out = Trim(t, {10});
  EXPECT_TRUE(DecodeFile(out) == ExpectedView(t, {10}));
  std::size_t count = 0;
  for (std::size_t at = out.find("Kreuz Nord"); at != std::string::npos; at = out.find("Kreuz Nord", at + 1)) ++count;
  EXPECT_EQ(count, 2u);  // once per language
  trftest::Decoder d(out);
  // The label block's length: two copies of ten characters and a closing zero, 2 x 11 = 22.
  EXPECT_EQ(d.U(35, 4), 22u);

  t.flags = 3 | (2u << 2);
  t.countries[0].locations[0].road = 0;
  mapkit::TrafficRoad r;
  r.id = 8;
  // The road names the same label in the same language as the first two locations, which use it as
  // a plain label. One shared entry cannot also take the two-string form of a main label.
  r.main = {1, {{0, 2}}};
  r.extension = true;
  r.extendedFlags = 1;
  t.countries[0].roads = {r};
  EXPECT_EQ(Failure(t, {10}), "Unrecognized road label type");
}

// Insert takes ownership and returns the entry that holds the key, with false when it was there
// already. The constructor takes the language first and the offset second, while FindOrInsert
// takes the offset first.
TEST(TrfLabels, AnEqualOffsetAndLanguageIsTheSameReferenceAnotherLanguageAnotherOne) {
  trf::LabelSet_t labels;
  const auto [first, added] = labels.Insert(std::make_unique<trf::LabelLang_t>(1, 40));
  EXPECT_TRUE(added);
  const auto [again, addedAgain] = labels.Insert(std::make_unique<trf::LabelLang_t>(1, 40));
  EXPECT_EQ(again, first);
  EXPECT_FALSE(addedAgain);
  EXPECT_NE(labels.Insert(std::make_unique<trf::LabelLang_t>(2, 40)).first, first);
  // The factory would supply a null pointer, so getting the first entry back shows that the lookup
  // found it.
  EXPECT_EQ(labels.FindOrInsert(40, 1, [] { return std::unique_ptr<trf::LabelLang_t>(); }), first);
  std::vector<std::pair<std::uint32_t, std::uint8_t>> order;
  // Inserted last but visited first: the order is by offset, then by language, and not by
  // insertion.
  labels.Insert(std::make_unique<trf::LabelLang_t>(0, 7));
  labels.ForEach([&](trf::LabelLang_t& l) { order.push_back({l.sourceOffset, l.language}); });
  EXPECT_EQ(order, (std::vector<std::pair<std::uint32_t, std::uint8_t>>{{7, 0}, {40, 1}, {40, 2}}));
}

TEST_F(TrimTest, WithExtendedRoadFlagsAOneStringMainLabelGainsAnEmptySecondString) {
  for (std::uint32_t width : {0u, 3u}) {
    mapkit::TrafficLocation l = Location(1, {10});
    l.road = 0;
    mapkit::Traffic t = OneCountry({l}, {10});
    t.flags = 3 | (width << 2);
    t.labels = {{"Ring", {}}};
    mapkit::TrafficRoad r;
    r.id = 8;
    r.main = {0, {{0, 0}}};
    t.countries[0].roads = {r};
    const std::string out = Trim(t, {10});
    EXPECT_TRUE(DecodeFile(out) == ExpectedView(t, {10})) << width;
    trftest::Decoder d(out);
    const std::string labels = out.substr(d.U(31, 4), d.U(35, 4));
    // At width 3 the empty second string adds its own closing zero, 6 bytes instead of 5. Explicit
    // lengths keep the zeros in the expected strings.
    EXPECT_EQ(labels, width ? std::string("Ring\0\0", 6) : std::string("Ring\0", 5)) << width;
  }
}

// --- hostile sources -------------------------------------------------------------------

TEST_F(TrimTest, AMapIndexBeyondTheMapTableIsRefused) {
  mapkit::TrafficLocation l = Location(1, {10});
  l.maps.push_back(On(99));  // not in the table: index 2 of 2
  // The location also lies on the selected map 10, but one bad index is enough to refuse the
  // source.
  EXPECT_EQ(Failure(OneCountry({l}, {10, 20}), {10}), "Map index out of range in map info record");
}

TEST_F(TrimTest, ReferencesOutsideTheirTableAreRefused) {
  mapkit::TrafficLocation l = Location(1, {10});
  l.first = 5;  // the table has one location
  EXPECT_EQ(Failure(OneCountry({l}, {10}), {10}), "Record reference out of range in TRF file");
}

TEST_F(TrimTest, CountriesWhoseTablesOverlapAreRefused) {
  mapkit::Traffic t = OneCountry({Location(1, {10}), Location(2, {10})}, {10});
  t.countries.push_back(t.countries[0]);
  t.countries[1].code = 5;
  std::string bytes = mapkit::WriteTraffic(t);
  // The second country's point table offset (after 24 bits and four 24-bit
  // box values) names the first country's table.
  const std::uint32_t second = static_cast<std::uint32_t>(mapkit::Get(bytes, 49, 4) + mapkit::Get(bytes, 53, 2));
  const int width = mapkit::Get(bytes, 27, 4) < 0x100 ? 1 : 2;
  // The offset field begins at byte 15: 3 bytes for the 24 bits and 4 x 3 for the box. Its width
  // must match the one the source was written with, or the patch would spill into the next field.
  mapkit::Put(bytes, second + 15, 0, width);
  EXPECT_EQ(FailureOf(trftest::WriteSource(dir, bytes), {10}), "Country tables overlap in TRF file");
}

TEST_F(TrimTest, ALabelRunningToTheFileEndFails) {
  mapkit::TrafficLocation l = Location(1, {10});
  l.labels = {0, {{0, 0}}};
  mapkit::Traffic t = OneCountry({l}, {10});
  t.labels = {{"a", {}}};  // 2 bytes: a 2-bit label offset
  std::string bytes = mapkit::WriteTraffic(t);
  // The size is taken before the text is appended, so the new label offset points at the x. No
  // zero byte follows before the file ends.
  mapkit::Put(bytes, 31, bytes.size(), 4);  // the labels move to an unended "xy"
  bytes += "xy";
  EXPECT_EQ(FailureOf(trftest::WriteSource(dir, bytes), {10}), "Can't get character for label from old trf");
}

TEST_F(TrimTest, APositionBeforeTheFirstGroupFailsTheBinarySearch) {
  const mapkit::Traffic t = OneCountry({Location(1, {10}), Location(2, {20})}, {10, 20});
  std::string bytes = mapkit::WriteTraffic(t);
  const std::uint32_t mapAt = static_cast<std::uint32_t>(mapkit::Get(bytes, 59, 4));
  // A map record is a group offset of this width followed by a 4-byte map id, so the record size
  // less 4 gives the width.
  const int width = static_cast<int>(mapkit::Get(bytes, 63, 2)) - 4;
  // The first group starts where the second does: the first location's
  // record lies before every group.
  mapkit::Put(bytes, mapAt, mapkit::Get(bytes, mapAt + width + 4, width), width);
  EXPECT_EQ(FailureOf(trftest::WriteSource(dir, bytes), {10}), "Problem locating map id by binary search");
}

TEST_F(TrimTest, AFailedOpenOfTheOutputLeavesNothing) {
  const fs::path source = trftest::WriteSource(dir, mapkit::WriteTraffic(OneCountry({Location(1, {10})}, {10})));
  OpenTraffic in(source);
  trf::Trimmer_t trimmer(in.context);
  try {
    // The directory does not exist, so opening the output fails before anything is written.
    trimmer.Trim((dir / "missing" / "out.trf").wstring(), {10}, nullptr, nullptr);
    ADD_FAILURE();
  } catch (const trf::Assert_t& e) {
    EXPECT_EQ(e.GetMessage(), "Failed to open new TRF file in TRF_Writer_t constructor");
  }
  MDB_trf_info_type closed{};
  // A zeroed state that no open call has filled is refused by the constructor already.
  EXPECT_THROW(trf::Trimmer_t{closed}, trf::Assert_t);
}

TEST_F(TrimTest, RoadRecordsWidenWhenTheirNewInfoOffsetsOutgrowTheSourcesWidth) {
  // 150 roads whose table records all name the first road's info record, so
  // one byte holds every source offset; written out, each has a copy of its
  // own, and the offsets pass 255.
  mapkit::Traffic t = OneCountry({}, {10});
  t.labels = {{"Ring", {}}};
  for (std::uint16_t i = 0; i < 150; ++i) {
    mapkit::TrafficLocation l = Location(static_cast<std::uint16_t>(i + 1), {10});
    // Every road is named by its own location, so all 150 are kept.
    l.road = i;
    t.countries[0].locations.push_back(l);
    mapkit::TrafficRoad r;
    r.id = static_cast<std::uint16_t>(500 + i);
    r.main = {0, {{0, 0}}};
    r.secondRoad = (i + 1) % 150;
    t.countries[0].roads.push_back(r);
  }
  // Asks for one-byte info offsets in the road table, which gives the 3-byte records checked
  // below: a 2-byte id and the offset.
  t.countries[0].infoOffsetWidths = {0, 1, 0};
  std::string bytes = mapkit::WriteTraffic(t);
  {
    // The probe has a file name of its own and is closed at the end of the block. It supplies the
    // road table's position in the bytes, which are then patched in memory.
    OpenTraffic probe(trftest::WriteSource(dir, bytes, "probe.trf"));
    MDB_trf_country_type c{};
    ASSERT_EQ(MDB_trf_read_country(&probe.context, &c), 0);
    ASSERT_EQ(c.lists[1].record_size, 3u);
    for (std::uint32_t n = 0; n < c.lists[1].count; ++n)
      bytes[c.lists[1].reference + n * 3 + 2] = 0;  // every road's info: the first one
  }
  const std::string out = TrimFile(trftest::WriteSource(dir, bytes), {10});
  ASSERT_FALSE(out.empty());
  const trftest::FileView view = DecodeFile(out);
  ASSERT_EQ(view.size(), 1u);
  ASSERT_EQ(view[0].roads.size(), 150u);
  for (const trftest::RoadView& r : view[0].roads) {
    EXPECT_EQ(r.main, (std::vector<std::string>{"0:Ring"}));
    // All roads now read road 0's info record, whose second road is index 1, with id 501.
    EXPECT_EQ(r.secondRoad, 501);  // road 0's own reference
  }
  OpenTraffic written(dir / "out.trf");
  MDB_trf_country_type c{};
  ASSERT_EQ(MDB_trf_read_country(&written.context, &c), 0);
  EXPECT_EQ(c.lists[1].record_size, 4u);  // a 2-byte info offset
  EXPECT_EQ((c.record_byte >> 2) & 3, 1);
}

TEST(TrfRecords, ARoadRecordWhoseOffsetDoesNotFitItsWidthIsRefusedNotCut) {
  trf::InfoTableRoadRecord_t info;
  // Less the table start of 100 the offset is 0x10000, which needs 17 bits. Cut to two bytes it
  // would read as 0, the first record.
  info.newOffset = 0x10000 + 100;
  trf::RoadRecord_t road;
  road.info = &info;
  trf::Header_t header{};
  trf::SetHeaderValue(header, trf::kHdrInfoTablesOffset, 4, 100);
  trf::Bytes_t bytes;
  trf::BitBuffer_t buffer(bytes);
  EXPECT_THROW(road.LocationBase_t::Write(buffer, 0, 2, header), trf::Assert_t);
  road.LocationBase_t::Write(buffer, 0, 3, header);
  // Two bytes of id and three of offset. The buffer is the one the refused write used, so that
  // write added no bytes.
  EXPECT_EQ(bytes.size(), 5u);
}

// --- the estimate -------------------------------------------------------------------

TEST_F(TrimTest, TheEstimateScalesTheFileByTheSelectedGroupsShare) {
  mapkit::Traffic t = mapkit::GenerateTraffic({11, 12, 13, 14}, 1200, 1, 3);
  // Some locations lie in the group of map id 0.
  t.mapIds.insert(t.mapIds.begin(), 0);
  // These locations go to the group of id 0 whatever maps they lie on, so that group is not empty
  // and its share shows in the estimate.
  for (std::size_t i = 0; i < 30; ++i) t.countries[0].locations[i].group = 0;
  const std::string bytes = mapkit::WriteTraffic(t);
  ASSERT_EQ(mapkit::Get(bytes, 63, 2), 7u);  // info tables above 64 KB: 24-bit group offsets
  const fs::path source = trftest::WriteSource(dir, bytes);
  OpenTraffic in(source);
  trf::Trimmer_t trimmer(in.context);
  trftest::Decoder d(bytes);
  d.Decode();
  const std::uint32_t infoLength = d.U(45, 4);
  auto span = [&](std::size_t g) {
    // A group ends where the next one starts; the last one ends with the info tables.
    return (g + 1 < d.groupStarts.size() ? d.groupStarts[g + 1] : infoLength) - d.groupStarts[g];
  };
  // With id 0 in front, maps 12 and 14 have indexes 2 and 4. Group 0 counts although it was not
  // selected.
  const std::uint32_t e = span(0) + span(2) + span(4);  // maps 0, 12 and 14
  EXPECT_EQ(trf::EstimateSelectedInfoSize(in.context, {14, 12}), e);
  const double s = static_cast<double>(bytes.size());
  // Repeats the rounding step by step: cut the scaled size, then add a tenth and cut again. A
  // 1000-byte file with a quarter selected gives 250, then 275. The factor is a float widened to
  // double, slightly above 1.1, and must stay so for equal results.
  const auto expected = static_cast<std::uint32_t>(std::trunc(std::trunc(s * (double(e) / infoLength)) * double(1.1f)));
  EXPECT_EQ(trimmer.EstimateSize({14, 12}), expected);

  mapkit::Traffic none;
  none.mapIds = {5};
  OpenTraffic empty(trftest::WriteSource(dir, mapkit::WriteTraffic(none), "none.trf"));
  ASSERT_EQ(empty.status, 0);
  // Map 5 is in the table, but without countries there is no info to scale, and the estimate is 0.
  EXPECT_EQ(trf::Trimmer_t(empty.context).EstimateSize({5}), 0u);
}

}  // namespace
