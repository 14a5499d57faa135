// Generic sub-indexes of the directory: the natural order, the loaded
// descriptions, bit-packed entries inside their bytes, the search's
// collation rule and the punctuation stripped from keys.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitMdr.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mpl/tests/MdrExercise.h"
#include "mpl/tests/MdrFixture.h"
#include "mpl/tests/SortFixture.h"

namespace {

class NaturalOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::Srt srt;
    srt.table1 = {mpltest::UnicodeSortDescriptor()};
    m_files.Put("SORT.SRT", mapkit::WriteSrt(srt));
    ASSERT_EQ(MDB_file_open(m_files.GetPlatform(), &m_srt.file, "SORT.SRT"), MDB_OK);
    ASSERT_EQ(MDB_srt_read_descriptor(&m_srt, 9, 0), MDB_OK);
  }
  void TearDown() override {
    if (MDB_file_is_open(m_srt.file)) MDB_file_close(&m_srt.file);
  }
  int Compare(const char* query, const char* name) {
    int result = -1;
    EXPECT_EQ(MDB_mdr_natural_compare(&m_srt, 65001, query, name, &result), MDB_OK) << query << " / " << name;
    return result;
  }

  mpl::MemoryFiles_t m_files{4096};
  MDB_srt_info_type m_srt{};
};

TEST_F(NaturalOrder, NumbersByValueAndCharactersByWeight) {
  struct Case {
    const char* query;
    const char* name;
    int expected;  // 0 equal, 1 the query first, 2 the name first
  };
  const Case cases[] = {
      {"A2", "A10", 1},
      {"A10", "A2", 2},
      {"A010", "A10", 0},
      {"A10", "A0010", 0},
      {"A12", "A13", 1},
      {"A13B", "A13A", 2},      // equal numbers go on after their runs
      {"A2", "A2", 0},
      {"A", "A2", 1},           // a text that ends first comes first
      {"5", "A", 1},            // a digit before a letter
      {"A", "5", 2},
      {"\xEF\xBC\x95", "5", 0},  // full-width 5
      {"B\xEF\xBC\x91\xEF\xBC\x90", "B9", 2},  // full-width 10 after 9
      {"\xE4\xB8\x80", "\xE3\x90\x80", 1},     // U+4E00 before U+3400 by the implicit weights
      {"\xC4\x81", "A", 0},     // U+0101 weighs as A in the descriptor
      {"Z", "Y", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(Compare(c.query, c.name), c.expected) << c.query << " / " << c.name;
}

TEST_F(NaturalOrder, ACutSequenceEndsTheComparisonInsideTheText) {
  // A lead byte without its continuation is no character: the comparison
  // fails rather than read past the terminator.
  char cut[] = {'A', '\xE4', '\0', 'X', 'X', 'X', '\0'};
  int result = -1;
  EXPECT_NE(MDB_mdr_natural_compare(&m_srt, 65001, cut, "A\xE4\xB8\x80", &result), MDB_OK);
  EXPECT_EQ(MDB_mdr_natural_compare(&m_srt, 65001, "A1", "A1", &result), MDB_OK);
  EXPECT_EQ(result, 0);
}

TEST(SubIndexKeys, PunctuationIsStrippedInPlace) {
  char text[] = "ST. MARY'S-ON-THE \"HILL\" (NORTH) #3 & CO";
  EXPECT_EQ(MDB_mdr_strip_punctuation(text), MDB_OK);
  EXPECT_STREQ(text, "STMARYSONTHEHILLNORTH3CO");
  char empty[] = "";
  EXPECT_EQ(MDB_mdr_strip_punctuation(empty), MDB_OK);
  EXPECT_STREQ(empty, "");
}

// Two entries with names, items, values, flags and filter bytes of 4 bits.
mapkit::MdrSubIndex NamedEntries() {
  return mpltest::PlaceSubIndex({{1, 0xFF, 10, 3, 40, 0x01, 0, 0, 1, 2}, {1, 20, 30, 0, 5, 0x30, 0, 0, 0, 0}}, 0, 4);
}

TEST(SubIndexEntries, FieldsDescriptionsAndBounds) {
  mapkit::Mdr mdr;
  mdr.maps = {100};
  mdr.subIndexes = {NamedEntries(), NamedEntries()};
  mpltest::OpenDirectory directory;
  ASSERT_EQ(directory.Open(mdr), MDB_OK);
  MDB_mdr_subindex_table table{};
  ASSERT_EQ(MDB_mdr_load_subindexes(directory.get(), &table), MDB_OK);
  ASSERT_EQ(table.count, 2u);
  const MDB_mdr_subindex_desc& d = table.subindexes[0];
  EXPECT_EQ(d.entry_bits, 2u + 8 + 8 + 4 + 6 + 6 + 4 + 4);
  EXPECT_EQ(d.count, 2u);
  EXPECT_EQ(d.w_name, 8);
  EXPECT_EQ(d.has_second_name, 1);

  MDB_mdr_subindex_entry e{};
  ASSERT_EQ(MDB_mdr_read_subindex_entry(&table, 1, 1, &e), MDB_OK);
  EXPECT_EQ(e.second_name, 0xFFFFFFFFu);  // all ones: none
  EXPECT_EQ(e.first_name, 10u);
  EXPECT_EQ(e.item, 3u);
  EXPECT_EQ(e.value, 40u);
  EXPECT_EQ(e.flags, 1u);
  EXPECT_EQ(e.lat, 0xBFFFFFFFu);
  EXPECT_EQ(e.lon, 0xBFFFFFFFu);
  EXPECT_EQ(e.filter1, 1u);
  EXPECT_EQ(e.filter2, 2u);
  ASSERT_EQ(MDB_mdr_read_subindex_entry(&table, 2, 2, &e), MDB_OK);
  EXPECT_EQ(e.second_name, 20u);
  EXPECT_EQ(e.flags, 0x30u);

  for (const auto& [a, k] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1}, {3, 1}, {1, 0}, {1, 3}})
    EXPECT_EQ(MDB_mdr_read_subindex_entry(&table, a, k, &e), MDB_ABSENT) << a << " of " << k;

  // Filtered entries pass only an enabled filter, and then only with a
  // listed byte when there is a list.
  MDB_mdr_subindex_entry filtered{};
  filtered.flags = 0x20;
  filtered.filter1 = 7;
  EXPECT_FALSE(MDB_mdr_subindex_accept(&table, &filtered));
  table.filter_enabled = 1;
  EXPECT_TRUE(MDB_mdr_subindex_accept(&table, &filtered));
  const std::uint8_t listed[] = {3, 4};
  table.filter_list = listed;
  table.filter_count = 2;
  EXPECT_FALSE(MDB_mdr_subindex_accept(&table, &filtered));
  filtered.filter2 = 4;
  EXPECT_TRUE(MDB_mdr_subindex_accept(&table, &filtered));
}

TEST(SubIndexEntries, ADescriptionLongerThanItsBytesStaysInsideThem) {
  mapkit::Mdr mdr;
  mdr.maps = {100};
  mapkit::MdrSubIndex x = NamedEntries();
  x.length = 1000;  // claims far more entries than the file holds
  mdr.subIndexes = {x};
  mpltest::OpenDirectory directory;
  ASSERT_EQ(directory.Open(mdr), MDB_OK);
  MDB_mdr_subindex_table table{};
  ASSERT_EQ(MDB_mdr_load_subindexes(directory.get(), &table), MDB_OK);
  MDB_mdr_subindex_entry e{};
  EXPECT_EQ(MDB_mdr_read_subindex_entry(&table, 2, 1, &e), MDB_OK);
  // Far beyond the file: refused, never read.
  EXPECT_NE(MDB_mdr_read_subindex_entry(&table, 200, 1, &e), MDB_OK);

  // More than six descriptions: six are loaded.
  mapkit::Mdr many;
  many.maps = {100};
  many.subIndexes.assign(8, NamedEntries());
  mpltest::OpenDirectory manyDirectory;
  ASSERT_EQ(manyDirectory.Open(many), MDB_OK);
  ASSERT_EQ(MDB_mdr_load_subindexes(manyDirectory.get(), &table), MDB_OK);
  EXPECT_EQ(table.count, 6u);

  mapkit::Mdr none;
  none.maps = {100};
  mpltest::OpenDirectory noneDirectory;
  ASSERT_EQ(noneDirectory.Open(none), MDB_OK);
  EXPECT_EQ(MDB_mdr_load_subindexes(noneDirectory.get(), &table), MDB_ABSENT);
}

TEST(SubIndexEntries, TheSearchKnowsTwoCollations) {
  for (const auto& [flags, sort, expected] :
       std::vector<std::tuple<std::uint32_t, bool, int>>{{2, true, MDB_FAIL}, {1, false, MDB_FAIL}, {7, true, MDB_FAIL}}) {
    mapkit::Mdr mdr;
    mdr.maps = {100};
    mdr.subIndexes = {NamedEntries()};
    mdr.subIndexFlags = flags;
    mpltest::OpenDirectory directory;
    ASSERT_EQ(directory.Open(mdr, sort), MDB_OK);
    MDB_mdr_subindex_table table{};
    ASSERT_EQ(MDB_mdr_load_subindexes(directory.get(), &table), MDB_OK);
    table.subindex = 1;
    table.first = 1;
    table.last = 2;
    table.text = "A";
    EXPECT_EQ(MDB_mdr_subindex_search(&table), expected) << flags;
  }
}

// Every cut of a directory with sub-indexes ends in statuses, never in a
// read outside the file.
TEST(SubIndexEntries, EveryCutOfTheDirectoryReadsInsideIt) {
  mapkit::Mdr mdr;
  mdr.maps = {100, 200};
  mapkit::MdrSubIndex located = NamedEntries();
  located.wCoord = 12;
  mdr.subIndexes = {NamedEntries(), located};
  mdr.subIndexFlags = 1;
  const mapkit::Bytes whole = mapkit::WriteMdr(mdr);
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    mpltest::OpenDirectory directory;
    if (directory.OpenBytes(whole.substr(0, length)) == MDB_OK) mpltest::ExerciseSubIndexes(directory.get());
  }
}

}  // namespace
