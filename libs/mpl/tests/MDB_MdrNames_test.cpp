// Names of directory items: the string reader (plain and compressed pools,
// the section end, control bytes, folding, wide text) and the name reader
// by kind, with the street cut rules and labels read from the family's maps.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mapkit/MapKitNetwork.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/tests/LabelsFixture.h"
#include "mpl/tests/MdrFixture.h"

namespace {

using mpltest::OpenDirectory;
using mpltest::RichFamily;

// Narrow text of a name reader call and its status.
struct DirText {
  int status;
  std::string text;
};

// The buffer starts full of 0x7F, a byte the reader turns into a space in pool text, so a missing
// terminator shows up as trailing 0x7F in the text. The std::string's own terminator still stops
// c_str() at the buffer's end.
DirText ReadDirString(MDB_mdr_ctx* ctx, std::uint32_t offset, std::uint16_t size = 151, std::uint32_t flags = MDB_TXT_NARROW) {
  std::string buffer(size, '\x7F');
  const int st = MDB_mdr_read_string(ctx, offset, buffer.data(), size, flags);
  return {st, buffer.c_str()};
}

// What ref must point to depends on kind: a feature number for 0, a record read beforehand for 1
// to 4 and 8 to 10, a string offset for 6, and a map number followed by a label for 7. The void
// pointer hides a mismatch from the compiler.
DirText ReadDirName(MDB_mdr_ctx* ctx, const void* ref, std::uint32_t kind, std::uint32_t flags = MDB_TXT_NARROW,
              std::uint16_t size = 151) {
  std::string buffer(size, '\x7F');
  const int st = MDB_mdr_read_record(ctx, ref, kind, buffer.data(), size, flags);
  return {st, buffer.c_str()};
}

TEST(MdrStrings, PlainStringsAndTheirEnd) {
  mapkit::Mdr m;
  const std::uint32_t plain = m.strings.Add("ROTTERDAM");
  // The literal is split because a hex escape takes in every hex digit after it: "\x08B" would be
  // one escape, not byte 8 and the letter B.
  const std::uint32_t controls = m.strings.Add(std::string("A\x08" "B\x1A" "C\x7F" "D\x07" "E"));
  const std::uint32_t last = m.strings.Add("ZWOLLE");
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  EXPECT_EQ(ReadDirString(dir.get(), plain).text, "ROTTERDAM");
  // An offset need not be the start of a string; five bytes into ROTTERDAM the rest is RDAM.
  EXPECT_EQ(ReadDirString(dir.get(), plain + 5).text, "RDAM");
  // Bytes 8 to 26 and 127 become spaces; 7 stays.
  EXPECT_EQ(ReadDirString(dir.get(), controls).text, "A B C D\x07" "E");
  // The last string with a larger buffer: cut to the rest of the pool and
  // terminated (the bytes after the pool are other sections').
  EXPECT_EQ(ReadDirString(dir.get(), last, 100).status, MDB_OK);
  EXPECT_EQ(ReadDirString(dir.get(), last, 100).text, "ZWOLLE");
  // The size counts the terminator, so 4 leaves room for three characters.
  EXPECT_EQ(ReadDirString(dir.get(), last, 4).text, "ZWO");
  // Section 15 is the string pool and offsets count from its start. The byte at end - 1 is
  // ZWOLLE's terminator, a valid empty string, while end itself is already outside.
  const std::uint32_t end = dir->sections[15].length;
  EXPECT_EQ(ReadDirString(dir.get(), end - 1).text, "");
  EXPECT_EQ(ReadDirString(dir.get(), end).status, MDB_FAIL);
  EXPECT_EQ(ReadDirString(dir.get(), 0xFFFFFFFEu).status, MDB_FAIL);
  // The all-ones offset means no string and gives its own status; one less is just an offset out
  // of range.
  EXPECT_EQ(ReadDirString(dir.get(), 0xFFFFFFFFu).status, MDB_ABSENT);
}

TEST(MdrStrings, PoolWithoutItsLastTerminatorIsCutAtItsEnd) {
  mapkit::Mdr m;
  m.strings.Add("ABC");
  m.raw[17] = {"XYZ!", 1};  // the bytes after the pool
  mapkit::Bytes bytes;
  std::map<int, std::uint32_t> at;
  bytes = mapkit::WriteMdr(m, &at);
  // The pool's length without its terminator: "ABC" ends the pool.
  mapkit::Put(bytes, 223 + 4, 3, 4);
  OpenDirectory dir;
  ASSERT_EQ(dir.OpenBytes(bytes), MDB_OK);
  // Three bytes are left from offset 0 and the last is given up for the terminator, so C is lost.
  // From offset 2 only one byte is left, which the terminator takes.
  EXPECT_EQ(ReadDirString(dir.get(), 0, 50).text, "AB");
  EXPECT_EQ(ReadDirString(dir.get(), 2, 50).text, "");
}

TEST(MdrStrings, CompressedStringsDecodeThroughTheCodeTable) {
  mapkit::Mdr m;
  // This replaces the whole pool object, so it has to come before the Add calls whose offsets the
  // test keeps.
  m.strings = mapkit::MdrStrings(mapkit::FlatCodeTable(8));
  const std::uint32_t a = m.strings.Add("UTRECHT");
  const std::uint32_t b = m.strings.Add("DEN\x09HAAG");
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  EXPECT_EQ(ReadDirString(dir.get(), a).status, MDB_FAIL);  // the table is not loaded yet
  ASSERT_EQ(MDB_mdr_load_code_table(dir.get()), MDB_OK);
  EXPECT_EQ(ReadDirString(dir.get(), a).text, "UTRECHT");
  // The tab comes out as a space, so control bytes are folded in decoded text as well as in plain
  // text.
  EXPECT_EQ(ReadDirString(dir.get(), b).text, "DEN HAAG");
  EXPECT_EQ(ReadDirString(dir.get(), b, 5).text, "DEN ");
}

TEST(MdrStrings, PoolKindOtherThanPlainOrCompressedFails) {
  mapkit::Mdr m;
  const std::uint32_t a = m.strings.Add("UTRECHT");
  for (std::uint8_t kind : {2, 255}) {
    mapkit::Mdr k = m;
    // Overwrites one byte of the written header, the pool's kind, 8 bytes into the fields that
    // start at 223. The directory still opens; the kind is refused only when a string is read.
    k.common.fields = {{223 + 8, 1, kind}};
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(k), MDB_OK);
    EXPECT_EQ(ReadDirString(dir.get(), a).status, MDB_FAIL) << int{kind};
  }
}

TEST(MdrStrings, WideTextUnlessNarrow) {
  mapkit::Mdr m;
  const std::uint32_t a = m.strings.Add("K\xD6LN");  // code page 1252
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  char16_t wide[16];
  // The size is in bytes for wide text too: 32 here, room for 15 characters and the terminator.
  ASSERT_EQ(MDB_mdr_read_string(dir.get(), a, wide, sizeof wide, 0), MDB_OK);
  EXPECT_EQ(std::u16string(wide), u"K\u00D6LN");
  // A buffer of 6 bytes holds two characters and the terminator.
  ASSERT_EQ(MDB_mdr_read_string(dir.get(), a, wide, 6, 0), MDB_OK);
  EXPECT_EQ(std::u16string(wide), u"K\u00D6");
}

TEST(MdrNames, KindsWithoutNamesFail) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(RichFamily()), MDB_OK);
  // Real storage behind ref, so that the failures below come from the kind and not from a null
  // pointer.
  const std::uint32_t zeros[16] = {};
  for (std::uint32_t kind : {11u, 12u, 13u, 14u, 15u, 16u, 17u, 100u, 0xFFFFFFFFu})
    EXPECT_EQ(ReadDirName(dir.get(), zeros, kind).status, MDB_FAIL) << kind;
}

TEST(MdrNames, DirectoryStringsByKind) {
  const mapkit::Mdr m = RichFamily();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  const std::uint32_t feature = 2;  // its chain leads to feature 5, MUSEUM
  EXPECT_EQ(ReadDirName(dir.get(), &feature, 0).text, "MUSEUM");
  MDB_mdr_city_type city{};
  ASSERT_EQ(MDB_mdr_read_city(dir.get(), &city, 4), MDB_OK);
  EXPECT_EQ(ReadDirName(dir.get(), &city, 1).text, "BERN");
  MDB_mdr_postal_code_type code{};
  ASSERT_EQ(MDB_mdr_read_postal_code(dir.get(), &code, 1), MDB_OK);
  EXPECT_EQ(ReadDirName(dir.get(), &code, 3).text, "1011");
  MDB_mdr_region_type region{};
  ASSERT_EQ(MDB_mdr_read_region(dir.get(), &region, 2), MDB_OK);
  EXPECT_EQ(ReadDirName(dir.get(), &region, 9).text, "BAVARIA");
  EXPECT_EQ(ReadDirName(dir.get(), &region, 4).text, "BAVARIA");  // the third word
  MDB_mdr_country_type country{};
  ASSERT_EQ(MDB_mdr_read_country(dir.get(), &country, 1), MDB_OK);
  EXPECT_EQ(ReadDirName(dir.get(), &country, 10).text, "NETHERLANDS");
  // The city record holds the pool offset of its name, so kind 6 on that offset must give the same
  // text as kind 1 on the record.
  const std::uint32_t offset = city.string;
  EXPECT_EQ(ReadDirName(dir.get(), &offset, 6).text, "BERN");
  const std::uint32_t none = 0xFFFFFFFFu;
  EXPECT_EQ(ReadDirName(dir.get(), &none, 6).status, MDB_ABSENT);
}

TEST(MdrNames, StreetCutRules) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(RichFamily()), MDB_OK);
  MDB_mdr_street_type plain{}, counted{}, marked{};
  ASSERT_EQ(MDB_mdr_read_street(dir.get(), &plain, 1), MDB_OK);    // MAIN ST, no count
  ASSERT_EQ(MDB_mdr_read_street(dir.get(), &counted, 3), MDB_OK);  // MAIN ST, 5 characters
  ASSERT_EQ(MDB_mdr_read_street(dir.get(), &marked, 4), MDB_OK);   // MAIN 0x1E AVE, 4
  // With kCut, kind 2 ends the name at the marker and kind 8 uses the street's character count.
  // With kDrop, kind 8 leaves out that many leading characters and kind 2 leaves the name whole:
  // MAIN ST with a count of 5 splits into "MAIN " and "ST".
  constexpr std::uint32_t kCut = MDB_TXT_NARROW | MDB_TXT_KEEP_MARKERS;
  constexpr std::uint32_t kDrop = MDB_TXT_NARROW | MDB_TXT_SHORT;
  struct Case {
    const MDB_mdr_street_type* street;
    std::uint32_t kind, flags;
    std::uint16_t size;
    int status;
    const char* text;
  } cases[] = {
      {&plain, 2, MDB_TXT_NARROW, 151, MDB_OK, "MAIN ST"},
      {&plain, 2, kCut, 151, MDB_OK, ""},          // no marker: cut at the start
      {&counted, 8, kCut, 151, MDB_OK, "MAIN "},  // its first c characters
      {&counted, 8, kCut, 5, MDB_FAIL, ""},       // the cut reaches the buffer's end
      {&counted, 8, kDrop, 151, MDB_OK, "ST"},    // the first c characters dropped
      {&counted, 8, kDrop, 4, MDB_FAIL, ""},      // c above the buffer size
      {&counted, 2, kDrop, 151, MDB_OK, "MAIN ST"},
      {&marked, 2, kCut, 151, MDB_OK, "MAIN "},   // the marker becomes a space
      {&marked, 8, kCut, 151, MDB_OK, "MAIN AVE"},
  };
  for (const Case& c : cases) {
    const DirText n = ReadDirName(dir.get(), c.street, c.kind, c.flags, c.size);
    EXPECT_EQ(n.status, c.status) << c.kind << " " << c.flags << " " << c.size;
    // After a failure the buffer's content is not part of the contract tested here, so the text is
    // compared only on success.
    if (c.status == MDB_OK) { EXPECT_EQ(n.text, c.text) << c.kind << " " << c.flags; }
  }
}

TEST(MdrNames, MarkerThatIsRemoved) {
  mapkit::Mdr m = RichFamily();
  // 0x1B is 27, just above the range 8 to 26 that the string reader turns into spaces, so the
  // marker is still there when the name is cut.
  m.streets[0].string = m.strings.Add("OLD\x1B" "TOWN");
  m.streets[0].chars = 2;
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  MDB_mdr_street_type s{};
  ASSERT_EQ(MDB_mdr_read_street(dir.get(), &s, 1), MDB_OK);
  constexpr std::uint32_t kCut = MDB_TXT_NARROW | MDB_TXT_KEEP_MARKERS;
  EXPECT_EQ(ReadDirName(dir.get(), &s, 2, kCut).text, "OLD");
  // With a marker in the name, the count runs from the marker and not from the start: OLD, then 2
  // characters of TOWN. Counted from the start it would give only OL.
  EXPECT_EQ(ReadDirName(dir.get(), &s, 8, kCut).text, "OLDTO");
}

// Labels come from the family's maps through the directory's map opener.
class MdrMapLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::LabelData d;
    // Add returns the label's offset, which the tests store in directory records. Both labels must
    // be in before d.bytes() is taken for the map.
    m_oak = d.Add(mapkit::EightBitLabel("OAK RD"));
    m_cafe = d.Add(mapkit::EightBitLabel("CAFE NOIR"));
    ASSERT_EQ(m_map.Open(mpltest::LabelMap(9, d.bytes())), MDB_OK);
  }
  void Install(MDB_mdr_ctx* ctx) {
    // The lambda captures nothing, so it can serve as a plain function pointer; the fixture
    // reaches it through user. The fixture must therefore outlive the directory's use of the
    // opener, as it does for a directory local to a test body.
    MDB_mdr_set_map_opener(
        ctx,
        [](void* user, std::uint32_t, std::uint32_t id, MDB_work_area_tag_type** map) {
          auto* self = static_cast<MdrMapLabels*>(user);
          // The same map is handed out for every id, so the text alone cannot show which map was
          // asked for; the recorded id does.
          self->m_asked = id;
          *map = self->m_map.get();
          // The braces make the lambda's deduced return type int, whatever the type of MDB_OK.
          return int{MDB_OK};
        },
        this);
  }
  mpltest::OpenMap m_map;
  std::uint32_t m_oak = 0, m_cafe = 0, m_asked = 0;
};

TEST_F(MdrMapLabels, LabelsOfItemsWithoutDirectoryStrings) {
  mapkit::Mdr m = RichFamily();
  // Clearing flag bits here and below takes the directory strings away, so the name reader has to
  // fall back on the labels. Vectors count from 0 and records from 1: cities[1] is read as city 2.
  m.cityFlags &= ~8u;
  m.cities[1].label = m_oak;
  m.streetFlags &= ~1u;
  m.streets[1].label = m_oak;
  m.featureFlags &= ~(2u | 0x800u | (7u << 14));
  // The extra bit is bit 22, the first above the label. Unless the reader masks it off, the label
  // offset is wrong by 0x400000.
  m.features[0].label = m_cafe | 0x400000u;  // bits 0-21 are the label
  m.regionFlags &= ~1u;
  m.mapRegions[1].last = m_cafe;
  m.countryFlags &= ~1u;
  m.mapCountries[0].last = m_oak;
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  MDB_mdr_city_type city{};
  ASSERT_EQ(MDB_mdr_read_city(dir.get(), &city, 2), MDB_OK);
  EXPECT_EQ(ReadDirName(dir.get(), &city, 1).status, MDB_FAIL);  // no opener yet
  Install(dir.get());
  EXPECT_EQ(ReadDirName(dir.get(), &city, 1).text, "OAK RD");
  EXPECT_EQ(m_asked, 200u);
  const std::uint32_t pair[2] = {1, m_cafe};
  EXPECT_EQ(ReadDirName(dir.get(), pair, 7).text, "CAFE NOIR");
  // The pair names the map by its number in the family, 1, but the opener receives that map's id,
  // 100.
  EXPECT_EQ(m_asked, 100u);
  MDB_mdr_street_type street{};
  ASSERT_EQ(MDB_mdr_read_street(dir.get(), &street, 2), MDB_OK);
  EXPECT_EQ(ReadDirName(dir.get(), &street, 2).text, "OAK RD");
  const std::uint32_t feature = 1;
  EXPECT_EQ(ReadDirName(dir.get(), &feature, 0).text, "CAFE NOIR");
  MDB_mdr_region_type region{};
  ASSERT_EQ(MDB_mdr_read_region(dir.get(), &region, 2), MDB_OK);
  EXPECT_EQ(ReadDirName(dir.get(), &region, 9).text, "CAFE NOIR");
  MDB_mdr_country_type country{};
  ASSERT_EQ(MDB_mdr_read_country(dir.get(), &country, 1), MDB_OK);
  EXPECT_EQ(ReadDirName(dir.get(), &country, 10).text, "OAK RD");
  // The label is valid and the opener accepts any id, so it is the map number 4 that makes this
  // call fail.
  const std::uint32_t badMap[2] = {4, m_oak};
  EXPECT_EQ(ReadDirName(dir.get(), badMap, 7).status, MDB_FAIL);
  char16_t wide[16];
  // The same pair without the narrow flag: label text is widened as pool strings are.
  ASSERT_EQ(MDB_mdr_read_record(dir.get(), pair, 7, wide, sizeof wide, 0), MDB_OK);
  EXPECT_EQ(std::u16string(wide), u"CAFE NOIR");
}

}  // namespace
