// The directory index: opening with and without a sort file, the header at
// every length, the derived widths, the land-survey block, the flag fix of
// the street table, the code table, and the map table.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mapkit/MapKitNetwork.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/tests/MdrFixture.h"

namespace {

using mpltest::OpenDirectory;
using mpltest::RichFamily;

// Header offset where the descriptor of a section starts, and its size.
struct Slot {
  int section;
  std::uint32_t at, size;
};

// Lays the descriptors end to end from offset 29, so one wrong size moves every later start.
// Sections 1 to 9 take 9 * 14 bytes, which puts section 10 at 155; its 12 bytes put section 11 at
// 167, ending at 181. Section 41 runs from 600 to 616.
std::vector<Slot> DescriptorSlots() {
  std::vector<Slot> slots;
  std::uint32_t at = 29;
  for (int n = 1; n <= 41; ++n) {
    std::uint32_t size = 14;
    if (n == 10 || n == 17) size = 12;
    if (n == 15) size = 9;
    if (n == 30 || n == 31) size = 22;
    if (n >= 39) size = 16;
    slots.push_back({n, at, size});
    at += size;
  }
  // Sections 44 and 46 do not continue the running offset: single four-byte values lie at 616, 620
  // and 640 around them, so their offsets are given outright.
  slots.push_back({44, 624, 16});
  slots.push_back({46, 644, 16});
  return slots;
}

// The record count of a section as the description has it.
std::uint32_t DescribedCount(const mapkit::Mdr& m, int section) {
  // A section without a case is expected to have count 0, so one that the family starts to fill
  // needs a case here, or the length sweep compares its count with 0.
  switch (section) {
    case 1: return static_cast<std::uint32_t>(m.maps.size());
    case 5: return static_cast<std::uint32_t>(m.cities.size());
    case 6: return static_cast<std::uint32_t>(m.postalCodes.size());
    case 7: return static_cast<std::uint32_t>(m.streets.size());
    case 8: return static_cast<std::uint32_t>(m.streetPrefixes.size());
    case 9: return static_cast<std::uint32_t>(m.groups.size());
    case 10:
    case 11: return static_cast<std::uint32_t>(m.features.size());
    case 12: return static_cast<std::uint32_t>(m.featurePrefixes.size());
    case 13: return static_cast<std::uint32_t>(m.regionLookups.size());
    case 14: return static_cast<std::uint32_t>(m.countryLookups.size());
    case 20: return static_cast<std::uint32_t>(m.byCity.shorts.size());
    case 21: return static_cast<std::uint32_t>(m.byRegion.full.size());
    case 22: return static_cast<std::uint32_t>(m.byCountry.shorts.size());
    case 23: return static_cast<std::uint32_t>(m.mapRegions.size());
    case 24: return static_cast<std::uint32_t>(m.mapCountries.size());
    case 25: return static_cast<std::uint32_t>(m.citiesByCountry.size());
    case 26: return static_cast<std::uint32_t>(m.regionsByCountry.size());
    case 27: return static_cast<std::uint32_t>(m.citiesByRegion.size());
    case 28: return static_cast<std::uint32_t>(m.regions.size());
    case 29: return static_cast<std::uint32_t>(m.countries.size());
    case 34: return static_cast<std::uint32_t>(m.featureLabels.size());
    case 44: return m.section44Count;
    case 46: return static_cast<std::uint32_t>(m.countryPairs.size());
    default: return 0;
  }
}

TEST(MdrHeader, LengthTwentyEightOpensWithoutSortFileAndCountsNothing) {
  mapkit::Mdr m = RichFamily();
  // The first descriptor starts at 29, so a header of 28 bytes ends before it. The open must still
  // succeed and leave these fields at zero.
  m.common.headerLength = 28;
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  EXPECT_TRUE(MDB_file_is_open(dir->file));
  EXPECT_FALSE(MDB_file_is_open(dir->srt.file));
  EXPECT_EQ(dir->code_page, 0);
  EXPECT_EQ(dir->sort_id, 0);
  for (int n = 1; n <= MDB_MDR_SECTIONS; ++n) EXPECT_EQ(dir->sections[n].count, 0u) << "section " << n;
  EXPECT_EQ(dir->header_string, nullptr);
}

// Every header length from 28 to 708: a descriptor counts only when the
// header reaches its end; exactly 700 stops after the value at 616.
TEST(MdrHeader, EveryLengthKeepsWhatItReaches) {
  const mapkit::Mdr rich = RichFamily();
  // Each length opens a fresh context, so a value left from the previous length cannot satisfy a
  // check.
  for (std::uint32_t h = 28; h <= 708; ++h) {
    SCOPED_TRACE("header length " + std::to_string(h));
    mapkit::Mdr m = rich;
    m.common.headerLength = static_cast<std::uint16_t>(h);
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    EXPECT_EQ(dir->code_page, h >= 29 ? 1252 : 0);
    for (const Slot& s : DescriptorSlots()) {
      // A descriptor reached only in part counts as absent. Section 2 spans 43 to 57: length 56
      // drops it and 57 keeps it.
      bool kept = h >= s.at + s.size;
      // Length 700 is past the ends of sections 44 and 46 (640 and 660) and still drops both,
      // while 699 and 701 keep them.
      if (h == 700 && s.at >= 620) kept = false;
      // The descriptor of section 10 ends at 167, yet its count appears only at 181, where the
      // descriptor of section 11 ends.
      if (s.section == 10) kept = h >= 181;  // one entry per feature of section 11
      EXPECT_EQ(dir->sections[s.section].count, kept ? DescribedCount(rich, s.section) : 0u)
          << "section " << s.section;
    }
    // The map table follows the header: no header field reaches into it.
    std::uint32_t id = 0;
    // The descriptor of section 1 spans 29 to 43. With a shorter header the map count is 0 and
    // there is no map 1 to ask for.
    if (h >= 43) {
      EXPECT_EQ(MDB_mdr_get_map_id(dir.get(), 1, &id), MDB_OK);
      EXPECT_EQ(id, 100u);
    }
    // Section 17 keeps its length and extra value (it has no records).
    EXPECT_EQ(dir->sections[17].length, h >= 258 ? 9u : 0u);
    EXPECT_EQ(dir->sections[17].extra[0], h >= 258 ? 17u : 0u);
    // The string pool is checked by its length in bytes, because DescribedCount gives 0 for
    // section 15.
    EXPECT_EQ(dir->sections[15].length, h >= 232 ? rich.strings.bytes().size() : 0u);
    // From here on the family stores in most fields their own header offset, so a read from a
    // wrong place shows up as a wrong number: the second value of the triple at 680 is 684, the
    // third of the triple at 692 is 700.
    EXPECT_EQ(dir->value616, h >= 620 ? 616u : 0u);
    EXPECT_EQ(dir->value620, h >= 624 && h != 700 ? 620u : 0u);
    EXPECT_EQ(dir->value640, h >= 644 && h != 700 ? 640u : 0u);
    EXPECT_EQ(dir->survey[4].flags, h >= 668 && h != 700 ? 5u : 0u);
    EXPECT_EQ(dir->triple668[0], h >= 680 && h != 700 ? 668u : 0u);
    EXPECT_EQ(dir->triple680[1], h >= 692 && h != 700 ? 684u : 0u);
    EXPECT_EQ(dir->triple692[2], h >= 704 && h != 700 ? 700u : 0u);
    // The offset of the string occupies 704 to 708. Without it the pointer stays null, which
    // callers can tell from an empty string.
    if (h >= 708)
      EXPECT_STREQ(dir->header_string, "FAMILY OF THREE");
    else
      EXPECT_EQ(dir->header_string, nullptr);
  }
}

TEST(MdrHeader, LengthFiftyKeepsTheMapTableOnly) {
  mapkit::Mdr m = RichFamily();
  // Length 50 is past the end of section 1 at 43 but inside section 2, which needs 57. The seven
  // bytes present of section 2 must not fill its offset or length.
  m.common.headerLength = 50;
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  EXPECT_EQ(dir->sections[1].count, 3u);
  EXPECT_EQ(dir->sections[1].record_size, 4u);
  EXPECT_EQ(dir->sections[2].offset, 0u);
  EXPECT_EQ(dir->sections[2].length, 0u);
  std::uint32_t id = 0;
  EXPECT_EQ(MDB_mdr_get_map_id(dir.get(), 3, &id), MDB_OK);
  EXPECT_EQ(id, 300u);
}

TEST(MdrHeader, ExactlySevenHundredIgnoresEverythingFrom620) {
  mapkit::Mdr m = RichFamily();
  m.common.headerLength = 700;
  // Eight bytes of data in records of four give the count of 2 expected below.
  m.raw[41] = {"GENERIC!", 4, 9};
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  EXPECT_EQ(dir->sections[41].count, 2u);  // the descriptor at 600 ends at 616
  EXPECT_EQ(dir->value616, 616u);
  EXPECT_EQ(dir->value620, 0u);
  EXPECT_EQ(dir->sections[44].count, 0u);
  EXPECT_EQ(dir->sections[46].count, 0u);
  EXPECT_EQ(dir->survey[0].offset, 0u);
  EXPECT_EQ(dir->header_string, nullptr);
}

TEST(MdrHeader, WrongTypeOrFormatLeavesTheContextClosed) {
  // The first two cases have a wrong type with a valid format; the last two have the right type
  // with the formats on either side of 1.
  struct Case {
    const char* type;
    std::uint16_t format;
  } cases[] = {{"KORVEX MDX", 1}, {"KORVEX SRT", 1}, {"KORVEX MDR", 0}, {"KORVEX MDR", 2}};
  for (const Case& c : cases) {
    mapkit::Mdr m = RichFamily();
    m.common.type = c.type;
    m.common.format = c.format;
    OpenDirectory dir;
    EXPECT_EQ(dir.Open(m), MDB_FAIL) << c.type << " " << c.format;
    EXPECT_FALSE(MDB_file_is_open(dir->file));
    EXPECT_EQ(dir->sections[1].count, 0u);
    // The open has to close a file it refuses: a count above 0 here means a leaked handle.
    EXPECT_EQ(dir.files().GetOpenCount(), 0);
  }
  OpenDirectory shortFile;
  EXPECT_EQ(shortFile.OpenBytes(mapkit::WriteMdr(RichFamily()).substr(0, 13)), MDB_FAIL);
  OpenDirectory missing;
  EXPECT_EQ(missing.OpenFiles(nullptr), MDB_FAIL);
}

TEST(MdrHeader, TwelveCharacterNameUsesItsFirstTen) {
  OpenDirectory dir;
  dir.files().Put("FAMILY01AB.MDR", mapkit::WriteMdr(RichFamily()));
  // The sort name is cut the same way: "SORTFILE12.SRT" is missing.
  ASSERT_EQ(MDB_mdr_open(dir.get(), "FAMILY01ABCD", "SORTFILE12XY", dir.files().GetPlatform()), MDB_FAIL);
  // The directory file itself was found, so failing on the sort file has to close it again. The
  // same context is then opened a second time without any reset.
  EXPECT_FALSE(MDB_file_is_open(dir->file));
  dir.files().Put("SORTFILE12.SRT", mapkit::MdrSortFile(1, 1));
  ASSERT_EQ(MDB_mdr_open(dir.get(), "FAMILY01ABCD", "SORTFILE12XY", dir.files().GetPlatform()), MDB_OK);
  EXPECT_STREQ(dir->name, "FAMILY01AB");
  EXPECT_STREQ(dir->sort_name, "SORTFILE12");
}

TEST(MdrHeader, SortFileGivesTheDescriptorTheHeaderNames) {
  mapkit::Mdr m = RichFamily();
  m.sortId = 7;
  // 0x8003 & 0x7FFF is 3, so the version 3 of the sort file below is just new enough.
  m.sortVersion = 0x8003;  // only the low 15 bits count
  OpenDirectory dir;
  dir.files().Put(std::string(mpltest::kSortName) + ".SRT", mapkit::MdrSortFile(7, 3, 1250));
  dir.files().Put(std::string(mpltest::kDirectoryName) + ".MDR", mapkit::WriteMdr(m));
  ASSERT_EQ(dir.OpenFiles(mpltest::kSortName), MDB_OK);
  EXPECT_TRUE(MDB_file_is_open(dir->srt.file));
  // 1250 differs from the 1252 that the family's own header carries, so this value can only come
  // from the sort file.
  EXPECT_EQ(dir->srt.code_page, 1250);
  EXPECT_EQ(dir->sort_version, 3);
  // A reopen closes the earlier files first.
  ASSERT_EQ(dir.OpenFiles(nullptr), MDB_OK);
  EXPECT_FALSE(MDB_file_is_open(dir->srt.file));
  // The one open file is the directory; both handles of the earlier open are gone.
  EXPECT_EQ(dir.files().GetOpenCount(), 1);
  // No descriptor of that id, or too old a version: 1, and closed.
  for (auto [id, version] : {std::pair{8, 3}, std::pair{7, 2}}) {
    dir.files().Put(std::string(mpltest::kSortName) + ".SRT",
                    mapkit::MdrSortFile(static_cast<std::uint16_t>(id), static_cast<std::uint16_t>(version)));
    EXPECT_EQ(dir.OpenFiles(mpltest::kSortName), MDB_FAIL);
    EXPECT_FALSE(MDB_file_is_open(dir->file));
    EXPECT_EQ(dir.files().GetOpenCount(), 0);
  }
}

TEST(MdrWidths, MapNumberWidthFollowsTheMapCount) {
  // Maps are numbered from 1, so the largest number equals the count: 255 fits one byte, 256 needs
  // two and 65536 three. An empty table still has width 1.
  for (auto [maps, width] : {std::pair{0u, 1}, {255u, 1}, {256u, 2}, {65535u, 2}, {65536u, 3}}) {
    mapkit::Mdr m;
    for (std::uint32_t i = 0; i < maps; ++i) m.maps.push_back(i + 1);
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    EXPECT_EQ(dir->w_map, width) << maps << " maps";
  }
}

TEST(MdrWidths, StringWidthFollowsThePoolLength) {
  for (auto [length, width] : {std::pair{0xFFFFFFu, 3}, {0x1000000u, 4}}) {
    mapkit::Mdr m = RichFamily();
    // Section 15 starts at 223 with a four-byte offset, so its length is at 227. Only this stored
    // number changes; the pool itself need not grow to 16 megabytes to cross the limit between
    // three and four bytes.
    m.common.fields = {{223 + 4, 4, length}};  // the pool's descriptor length
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    EXPECT_EQ(dir->w_str, width) << std::hex << length;
  }
}

TEST(MdrWidths, FeatureReferenceWidthFollowsTwiceTheFeatureCount) {
  // The width is one byte more than twice the count needs: 127 features double to 254, which fits
  // one byte and gives 2; 128 double to 256, which needs two and gives 3.
  for (auto [features, width] : {std::pair{0u, 2}, {127u, 2}, {128u, 3}}) {
    mapkit::Mdr m;
    m.features.resize(features);
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    EXPECT_EQ(dir->w10, width) << features << " features";
    EXPECT_EQ(dir->sections[10].count, features);
  }
}

TEST(MdrWidths, SurveyBlockReadsAtMostSeventyBytes) {
  // The stored length counts its own two bytes; 0 and 1 wrap round in 16 bits.
  struct Case {
    std::uint16_t stored;
    // A table takes 14 bytes, so five fill the 70. Stored 30 leaves 28 bytes, two tables, and 44
    // leaves 42, three. Stored 0 becomes 65534 after the subtraction and is cut to 70 like 500, so
    // it gives five tables, while 2 leaves nothing.
    int tables;
  } cases[] = {{0, 5}, {1, 5}, {2, 0}, {30, 2}, {44, 3}, {72, 5}, {500, 5}};
  for (const Case& c : cases) {
    mapkit::Mdr m = RichFamily();
    m.surveyLength = c.stored;
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    for (int t = 0; t < 5; ++t) {
      const bool read = t < c.tables;
      EXPECT_EQ(dir->survey[t].offset, read ? 11u * (t + 1) : 0u) << "length " << c.stored << " table " << t;
      EXPECT_EQ(dir->survey[t].record_bits, read ? 10u * (t + 1) : 0u);
      EXPECT_EQ(dir->survey[t].flags, read ? t + 1u : 0u);
    }
  }
}

TEST(MdrWidths, StreetTableBit4000ClearedByPlaceStreetFlags) {
  // One bit in each place section clears 0x4000 by itself: 0x8 in section 20, 0x10 in 21, 0x20 in
  // 22. The row with 0x40, 0x4 and 0x1 shows that other bits leave it alone.
  struct Case {
    std::uint32_t f20, f21, f22;
    bool kept;
  } cases[] = {{0, 0, 0, true},    {0x8, 0, 0, false}, {0, 0x10, 0, false}, {0, 0, 0x20, false},
               {0x40, 0x4, 0x1, true}, {0x38, 0x38, 0x38, false}};
  for (const Case& c : cases) {
    mapkit::Mdr m;
    m.streetFlags = 0x4000 | 1;
    m.byCity.flags = c.f20;
    m.byRegion.flags = c.f21;
    m.byCountry.flags = c.f22;
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    EXPECT_EQ((dir->sections[7].flags & 0x4000) != 0, c.kept) << c.f20 << " " << c.f21 << " " << c.f22;
    // Bit 1 was set together with 0x4000 and must survive, so the fix may not overwrite the whole
    // flag word.
    EXPECT_EQ(dir->sections[7].flags & 1, 1u);
  }
}

TEST(MdrWidths, ByteAndBitWidths) {
  std::uint8_t w = 0;
  for (auto [n, width] : {std::pair{0u, 1}, {255u, 1}, {256u, 2}, {0xFFFFFFu, 3}, {0x1000000u, 4}, {0xFFFFFFFFu, 4}}) {
    EXPECT_EQ(MDB_mdr_byte_width(n, &w), MDB_OK);
    EXPECT_EQ(w, width) << n;
  }
  // The argument is a number of values, not the largest value: 16 values are 0 to 15 and need 4
  // bits, 17 need 5. A single value still takes one bit; none takes 0.
  for (auto [n, bits] : {std::pair{0u, 0}, {1u, 1}, {2u, 1}, {3u, 2}, {9u, 4}, {16u, 4}, {17u, 5}, {0xFFFFFFFFu, 32}})
    EXPECT_EQ(MDB_mdr_bit_width(n), bits) << n;
}

TEST(MdrMapTable, IdsByNumberAndNumbersById) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(RichFamily()), MDB_OK);
  std::uint32_t id = 7;
  EXPECT_EQ(MDB_mdr_get_map_id(dir.get(), 0, &id), MDB_FAIL);
  // A failed lookup overwrites the old 7 with 0, so callers do not go on with a stale id.
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(MDB_mdr_get_map_id(dir.get(), 4, &id), MDB_FAIL);
  std::int32_t number = 0;
  for (std::uint32_t n = 1; n <= 3; ++n) {
    ASSERT_EQ(MDB_mdr_get_map_id(dir.get(), n, &id), MDB_OK);
    EXPECT_EQ(id, 100 * n);
    ASSERT_EQ(MDB_mdr_find_map_number(dir.get(), id, &number), MDB_OK);
    EXPECT_EQ(number, static_cast<std::int32_t>(n));
  }
  // The ids are 100, 200 and 300; the absent ones lie below the first, between two, and above the
  // last.
  for (std::uint32_t absent : {0u, 99u, 150u, 301u, 0xFFFFFFFFu}) {
    EXPECT_EQ(MDB_mdr_find_map_number(dir.get(), absent, &number), MDB_ABSENT) << absent;
    EXPECT_EQ(number, -1);
  }
}

TEST(MdrMapTable, MapOpenerMakesTheCurrentMap) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(RichFamily()), MDB_OK);
  EXPECT_EQ(MDB_mdr_open_map(dir.get(), 1, 1), MDB_FAIL);  // no opener installed
  // The opener is a plain function with a user pointer, so the lambda captures nothing and reaches
  // this record through `user`. The record has to outlive the calls below.
  struct Log {
    std::uint32_t number = 0, id = 0;
    int calls = 0;
    MDB_work_area_tag_type map{};
  } log;
  MDB_mdr_set_map_opener(
      dir.get(),
      [](void* user, std::uint32_t number, std::uint32_t id, MDB_work_area_tag_type** map) {
        auto* l = static_cast<Log*>(user);
        ++l->calls;
        l->number = number;
        l->id = id;
        *map = &l->map;
        // For id 300 the opener fails although it has already stored a map. The context must go by
        // the status and end up without a current map.
        return id == 300 ? 1 : 0;
      },
      &log);
  ASSERT_EQ(MDB_mdr_open_map(dir.get(), 2, 1), MDB_OK);
  EXPECT_EQ(log.number, 2u);
  EXPECT_EQ(log.id, 200u);
  EXPECT_EQ(dir->current_map, &log.map);
  EXPECT_EQ(MDB_mdr_open_map(dir.get(), 2, 1), MDB_OK);
  EXPECT_EQ(log.calls, 1);  // the current map is kept
  EXPECT_EQ(MDB_mdr_open_map(dir.get(), 3, 1), MDB_FAIL);
  EXPECT_EQ(dir->current_map, nullptr);
  EXPECT_EQ(MDB_mdr_open_map(dir.get(), 4, 1), MDB_FAIL);
  // Number 4 is outside the table, so the call fails before it reaches the opener and the count
  // stays at 2.
  EXPECT_EQ(log.calls, 2);
}

// The code table of compressed strings is read whole: a table of more than
// 65536 bytes decodes (its size taken modulo 65536 would cut it to 4 bytes).
TEST(MdrCodeTable, LoadedWholeBeyondSixtyFourKilobytes) {
  mapkit::Mdr m = RichFamily();
  m.strings = mapkit::MdrStrings(mapkit::FlatCodeTable(8));
  const std::uint32_t amsterdam = m.strings.Add("AMSTERDAM");
  mapkit::Bytes table = m.strings.CodeTableBytes();
  // 65540 modulo 65536 is 4, and 65540 bytes in records of four are 16385 records. The padding
  // only follows the real table, so the codes at its start stay as they were.
  table.resize(65540, '\0');
  m.raw[16] = {table, 4};
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  EXPECT_EQ(dir->sections[16].count, 16385u);
  ASSERT_EQ(MDB_mdr_load_code_table(dir.get()), MDB_OK);
  EXPECT_EQ(dir->code_table_size, 65540u);
  char text[64];
  ASSERT_EQ(MDB_mdr_read_string(dir.get(), amsterdam, text, sizeof text, MDB_TXT_NARROW), MDB_OK);
  EXPECT_STREQ(text, "AMSTERDAM");
}

TEST(MdrCodeTable, TableOutsideTheFileFailsTheOpen) {
  mapkit::Mdr m = RichFamily();
  m.strings = mapkit::MdrStrings(mapkit::FlatCodeTable(8));
  m.strings.Add("AMSTERDAM");
  std::map<int, std::uint32_t> offsets;
  const std::size_t size = mapkit::WriteMdr(m, &offsets).size();
  // Section 16 starts at 232, with its length at 236. The cases put the table start two bytes
  // before the end of the file, make the length far larger than the file, and put the offset so
  // near the 32-bit limit that offset plus length could wrap to a small number.
  for (mapkit::Field f : {mapkit::Field{232, 4, size - 2}, mapkit::Field{232 + 4, 4, 0x7FFFFFFF},
                          mapkit::Field{232, 4, 0xFFFFFFF0}}) {
    mapkit::Mdr bad = m;
    bad.common.fields = {f};
    OpenDirectory dir;
    EXPECT_EQ(dir.Open(bad), MDB_FAIL) << f.offset << " " << f.value;
    EXPECT_FALSE(MDB_file_is_open(dir->file));
  }
  OpenDirectory none;
  // A family without a code table is valid: loading succeeds and leaves the pointer null.
  ASSERT_EQ(none.Open(RichFamily()), MDB_OK);
  EXPECT_EQ(MDB_mdr_load_code_table(none.get()), MDB_OK);
  EXPECT_EQ(none->code_table, nullptr);
}

TEST(MdrHeader, HeaderStringWithoutTerminatorFailsTheOpen) {
  mapkit::Mdr m = RichFamily();
  const std::size_t size = mapkit::WriteMdr(m).size();
  // The offsets lie at the end of the file, four bytes past it, and at the largest 32-bit value,
  // so there is no byte to read at any of them.
  for (std::uint64_t at : {std::uint64_t{size}, std::uint64_t{size} - 1 + 5, std::uint64_t{0xFFFFFFFF}}) {
    mapkit::Mdr bad = m;
    bad.common.fields = {{704, 4, at}};
    OpenDirectory dir;
    EXPECT_EQ(dir.Open(bad), MDB_FAIL) << at;
  }
  // The last byte of the file is the terminator of the string.
  mapkit::Mdr last = m;
  last.common.fields = {{704, 4, size - 1}};
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(last), MDB_OK);
  EXPECT_STREQ(dir->header_string, "");
}

}  // namespace
