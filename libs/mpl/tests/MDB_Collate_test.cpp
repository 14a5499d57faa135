// Collation of names by a sort descriptor, and without one.

#include <gtest/gtest.h>

#include "mapkit/MapKitLabels.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mpl/tests/SortFixture.h"

namespace {

using mapkit::Bytes;

const std::vector<int> kWidths{8, 4, 4};

// Single-byte records of a 1252 descriptor: every byte its own primary
// weight, lower-case letters the weight of their capitals, two accented
// E's, an expanding AE and a C that starts the contractions CH and CHH.
mapkit::SrtDescriptor Latin(std::uint32_t flags) {
  mapkit::SrtDescriptor d;
  d.sortId1 = 7;
  d.sortId2 = 3;
  d.codePage = 1252;
  d.flags = flags;
  d.singleRecordSize = 4;
  d.elementSize = 2;
  for (int b = 1; b < 256; ++b) {
    std::uint32_t primary = static_cast<std::uint32_t>(b), secondary = 1, tertiary = 2;
    std::uint8_t recordFlags = 0;
    std::optional<std::uint32_t> contraction;
    if (b >= 'a' && b <= 'z') primary = static_cast<std::uint32_t>(b - 32), tertiary = 1;
    if (b == 0xE9) primary = 'E', secondary = 2;
    if (b == 0xE8) primary = 'E', secondary = 3;
    if (b == 0xC6) primary = 1, recordFlags = 0x10;  // two elements from expansion 1
    if (b == 'C') recordFlags = 0x08, contraction = 0;
    d.single += mapkit::SortRecord(recordFlags, mapkit::SortElement({primary, secondary, tertiary}, kWidths, 2), 4,
                                   contraction);
  }
  d.expansions = mapkit::SortElement({'A', 1, 2}, kWidths, 2) + mapkit::SortElement({'E', 1, 2}, kWidths, 2);
  d.expansionCount = 2;
  d.contractions = mapkit::ContractionEntry("CH", {mapkit::SortElement({0xF0, 1, 2}, kWidths, 2)}) +
                   mapkit::ContractionEntry("CHH", {mapkit::SortElement({0xF1, 1, 2}, kWidths, 2)});
  return d;
}

class Collation : public ::testing::Test {
 protected:
  void Open(const mapkit::Srt& srt, std::uint16_t id1, std::uint16_t id2, int expected = MDB_OK) {
    m_files.Put("SORT.SRT", mapkit::WriteSrt(srt));
    if (MDB_file_is_open(m_srt.file)) MDB_file_close(&m_srt.file);
    m_srt = MDB_srt_info_type{};
    ASSERT_EQ(MDB_file_open(m_files.GetPlatform(), &m_srt.file, "SORT.SRT"), MDB_OK);
    ASSERT_EQ(MDB_srt_read_descriptor(&m_srt, id1, id2), expected);
  }
  void TearDown() override {
    if (MDB_file_is_open(m_srt.file)) MDB_file_close(&m_srt.file);
  }
  int Compare(const char* a, const char* b, std::uint32_t n = 100, std::uint32_t strength = 4) {
    return MDB_srt_strncmp(&m_srt, a, b, n, strength);
  }

  mpl::MemoryFiles_t m_files{4096};
  MDB_srt_info_type m_srt{};
};

TEST_F(Collation, WithoutASortFileBytesDecide) {
  const MDB_srt_info_type none{};
  EXPECT_EQ(MDB_srt_strncmp(&none, "ABC", "ABD", 2, 4), 0);
  EXPECT_EQ(MDB_srt_strncmp(&none, "ABC", "ABD", 3, 4), -1);
  EXPECT_EQ(MDB_srt_strncmp(&none, "ABD", "ABC", 3, 0), 1);
  EXPECT_EQ(MDB_srt_strncmp(&none, "AB", "ABC", 3, 0), -1);
  EXPECT_EQ(MDB_srt_strlen(&none, "ABC"), 3u);
  std::uint32_t skipped = 0, length = 0;
  EXPECT_STREQ(MDB_srt_strstr(&none, "MAIN ST", "N S", &skipped, &length), "N ST");
  EXPECT_EQ(skipped, 3u);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(MDB_srt_fold_char(&none, 'a'), 'a');
}

TEST_F(Collation, DescriptorsBySortIdAndTable) {
  mapkit::Srt srt;
  mapkit::SrtDescriptor older = Latin(2), newer = Latin(2), second = Latin(2);
  older.sortId2 = 2;
  older.codePage = 0;
  newer.sortId2 = 5;
  second.sortId2 = 4;
  second.codePage = 0;
  srt.table1 = {older, newer};
  srt.table2 = {second};
  Open(srt, 7, 3);
  EXPECT_EQ(m_srt.code_page, 1252);  // the newer one of table 1 wins over table 2
  Open(srt, 7, 6, MDB_ABSENT);
  Open(srt, 8, 0, MDB_ABSENT);
  ASSERT_EQ(MDB_srt_read_descriptor_n(&m_srt, 0, 2), MDB_OK);
  EXPECT_EQ(m_srt.code_page, 0);  // a table-2 descriptor keeps code page 0
  EXPECT_EQ(MDB_srt_read_descriptor_n(&m_srt, 0, 1), MDB_OK);
  EXPECT_EQ(m_srt.code_page, 1252);  // table 1: 0 becomes 1252
  EXPECT_EQ(MDB_srt_read_descriptor_n(&m_srt, 1, 2), MDB_ABSENT);
}

TEST_F(Collation, StrengthsCaseAndAccents) {
  mapkit::Srt srt;
  srt.table1 = {Latin(2)};
  Open(srt, 7, 3);
  EXPECT_EQ(Compare("abc", "ABC", 100, 0), 0);
  EXPECT_EQ(Compare("abc", "ABC", 100, 1), 0);
  EXPECT_EQ(Compare("abc", "ABC", 100, 2), -1);  // lower case weighs less
  EXPECT_EQ(Compare("ABD", "abc", 100, 0), 1);
  // Accents differ at the second strength, compared from the start.
  EXPECT_EQ(Compare("\xE9\xE8", "\xE8\xE9", 100, 0), 0);
  EXPECT_EQ(Compare("\xE9\xE8", "\xE8\xE9", 100, 1), -1);
  // All strengths equal and more asked than the descriptor has: bytes.
  EXPECT_EQ(Compare("abc", "abc\x01", 100, 4), -1);
}

TEST_F(Collation, ABackwardStrengthDecidesByTheLastDifferingAccent) {
  mapkit::Srt srt;
  srt.table1 = {Latin(2 | (1u << 4))};  // strength 1 from the end
  Open(srt, 7, 3);
  EXPECT_EQ(Compare("\xE9\xE8", "\xE8\xE9", 100, 1), 1);
  EXPECT_EQ(Compare("E\xE9", "\xE9\xE9", 100, 1), -1);
}

TEST_F(Collation, ExpansionsAndTheLongestContraction) {
  mapkit::Srt srt;
  srt.table1 = {Latin(2)};
  Open(srt, 7, 3);
  // AE counts two characters and sorts as A, E.
  EXPECT_EQ(MDB_srt_strlen(&m_srt, "\xC6X"), 3u);
  EXPECT_EQ(Compare("\xC6", "AE", 100, 0), 0);
  EXPECT_EQ(Compare("\xC6", "AF", 100, 0), -1);
  // CHH is one element, above CH followed by any letter.
  EXPECT_EQ(MDB_srt_element_count(&m_srt, "CHH", nullptr), 1u);
  EXPECT_EQ(MDB_srt_element_count(&m_srt, "CHA", nullptr), 2u);
  EXPECT_EQ(Compare("CHH", "CHZ", 100, 0), 1);
  EXPECT_EQ(Compare("CH", "CZ", 100, 0), 1);
  EXPECT_EQ(MDB_srt_skip_bytes(&m_srt, "CHHAB", 2), 4u);
  const char* achh = "ACHH";
  EXPECT_STREQ(MDB_srt_last_element(&m_srt, achh, achh + 4), "CHH");
  std::uint32_t skipped = 0, length = 0;
  EXPECT_STREQ(MDB_srt_strstr(&m_srt, "XCHHab", "AB", &skipped, &length), "ab");
  EXPECT_EQ(skipped, 2u);
  EXPECT_EQ(length, 2u);
}

TEST_F(Collation, FoldingToTheFirstLetterOfEqualPrimaryWeight) {
  mapkit::Srt srt;
  srt.table1 = {Latin(2)};
  Open(srt, 7, 3);
  EXPECT_EQ(MDB_srt_fold_char(&m_srt, 'q'), 'Q');
  EXPECT_EQ(MDB_srt_fold_char(&m_srt, 0xE9), 'E');
  EXPECT_EQ(MDB_srt_fold_char(&m_srt, 'Q'), 'Q');   // 1252 below 91 stays
  EXPECT_EQ(MDB_srt_fold_char(&m_srt, 0xC6), 0xC6);  // an expansion stays
  EXPECT_EQ(MDB_srt_fold_char(&m_srt, 0x10), 0x10);
}

TEST_F(Collation, UnicodePagesAndIdeographs) {
  mapkit::Srt srt;
  srt.table1 = {mpltest::UnicodeSortDescriptor()};
  Open(srt, 9, 0);
  // U+0101 weighs as A; an ideograph sorts after every weight below 0xFB40.
  EXPECT_EQ(Compare("\xC4\x81", "A", 100, 0), 0);
  EXPECT_EQ(Compare("\xE4\xB8\x80", "Z", 100, 0), 1);
  EXPECT_EQ(Compare("\xE4\xB8\x80", "\xE4\xB8\x81", 100, 0), -1);
  EXPECT_EQ(MDB_srt_element_count(&m_srt, "A\xE4\xB8\x80", nullptr), 2u);
  // Invalid UTF-8 ends the walk.
  EXPECT_EQ(MDB_srt_element_count(&m_srt, "A\xC3", nullptr), 1u);
}

TEST(MdbUtf8, Sequences) {
  std::uint32_t cp = 0, n = 0;
  EXPECT_EQ(MDB_utf8_decode("\xC3\xA9", 2, &cp, &n), MDB_OK);
  EXPECT_EQ(cp, 0xE9u);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(MDB_utf8_decode("\xF0\x9F\x98\x80", 4, &cp, &n), MDB_OK);
  EXPECT_EQ(cp, 0x1F600u);
  EXPECT_EQ(MDB_utf8_decode("\xC3\xA9", 1, &cp, &n), MDB_FAIL);  // one byte left
  EXPECT_EQ(MDB_utf8_decode("\xC3\x41", 2, &cp, &n), MDB_FAIL);
  EXPECT_EQ(MDB_utf8_decode("\xF8\x80", 2, &cp, &n), MDB_FAIL);
}

TEST_F(Collation, ExpansionsOutsideTheirTableFallBackToBytes) {
  mapkit::Srt srt;
  mapkit::SrtDescriptor d = Latin(2);
  d.expansionCount = 1;  // the AE expansion needs two elements
  srt.table1 = {d};
  Open(srt, 7, 3);
  EXPECT_EQ(Compare("\xC6", "AE", 100, 0), 1);  // bytes: 0xC6 > 'A'
}

}  // namespace
