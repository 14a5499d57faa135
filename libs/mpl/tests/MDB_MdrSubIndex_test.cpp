// Generic sub-indexes of the directory: the natural order, the loaded
// descriptions, bit-packed entries inside their bytes, the search's
// collation rule and the punctuation stripped from keys.

#include <gtest/gtest.h>

#include <map>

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

// The entries of every sub-index that read well, by sub-index and entry.
std::map<std::pair<std::uint32_t, std::uint32_t>, MDB_mdr_subindex_entry> EntriesRead(MDB_mdr_ctx* ctx) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, MDB_mdr_subindex_entry> read;
  MDB_mdr_subindex_table table{};
  if (MDB_mdr_load_subindexes(ctx, &table) != MDB_OK) return read;
  for (std::uint32_t k = 1; k <= table.count; ++k)
    for (std::uint32_t a = 1; a <= table.subindexes[k - 1].count; ++a) {
      MDB_mdr_subindex_entry e{};
      if (MDB_mdr_read_subindex_entry(&table, a, k, &e) == MDB_OK) read[{k, a}] = e;
    }
  return read;
}

bool SameEntry(const MDB_mdr_subindex_entry& x, const MDB_mdr_subindex_entry& y) {
  return x.map == y.map && x.second_name == y.second_name && x.first_name == y.first_name && x.item == y.item &&
         x.value == y.value && x.flags == y.flags && x.lat == y.lat && x.lon == y.lon && x.filter1 == y.filter1 &&
         x.filter2 == y.filter2;
}

// Every cut of a directory with sub-indexes ends in statuses, never in a
// read outside the file, and an entry a cut file still reads is the entry
// the whole file holds.
TEST(SubIndexEntries, EveryCutOfTheDirectoryReadsInsideIt) {
  mapkit::Mdr mdr;
  mdr.maps = {100, 200};
  mapkit::MdrSubIndex located = NamedEntries();
  located.wCoord = 12;
  mdr.subIndexes = {NamedEntries(), located};
  mdr.subIndexFlags = 1;
  // Without the blocks that lie at the end of the file, the cut files open.
  mdr.common.headerLength = 704;
  mdr.survey.reset();
  mdr.surveyRecords.reset();
  const mapkit::Bytes whole = mapkit::WriteMdr(mdr);
  mpltest::OpenDirectory all;
  ASSERT_EQ(all.OpenBytes(whole), MDB_OK);
  const auto expected = EntriesRead(all.get());
  // The fixture's entries of the first sub-index: names 10 and 20 (the
  // first without a second name), items 3 and 0, values 40 and 5, flags 1
  // and 0x30. The located one's entries come back with the status of their
  // map's open, as the directory's maps are not there.
  ASSERT_EQ(expected.size(), 2u);
  const MDB_mdr_subindex_entry& first = expected.at({1, 1});
  const MDB_mdr_subindex_entry& second = expected.at({1, 2});
  EXPECT_EQ(first.second_name, 0xFFFFFFFFu);
  EXPECT_EQ(first.first_name, 10u);
  EXPECT_EQ(first.item, 3u);
  EXPECT_EQ(first.value, 40u);
  EXPECT_EQ(first.flags, 0x01u);
  EXPECT_EQ(second.second_name, 20u);
  EXPECT_EQ(second.first_name, 30u);
  EXPECT_EQ(second.item, 0u);
  EXPECT_EQ(second.value, 5u);
  EXPECT_EQ(second.flags, 0x30u);
  std::size_t opened = 0, read_in_cuts = 0;
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    SCOPED_TRACE(length);
    mpltest::OpenDirectory directory(7);
    if (directory.OpenBytes(whole.substr(0, length)) != MDB_OK) continue;
    ++opened;
    mpltest::ExerciseSubIndexes(directory.get());
    for (const auto& [at, e] : EntriesRead(directory.get())) {
      const auto it = expected.find(at);
      ASSERT_NE(it, expected.end());
      EXPECT_TRUE(SameEntry(e, it->second)) << at.first << " " << at.second;
      if (length < whole.size()) ++read_in_cuts;
    }
  }
  EXPECT_GT(opened, 50u);
  EXPECT_GT(read_in_cuts, 10u);
}

}  // namespace
