// Every record of section 41 read as a table (beyond the six the searches
// load), its absence, and the width of a count.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "mapkit/MapKitMdr.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/tests/MdrFixture.h"

namespace {

// Writes a directory with eight sub-index records of growing entry width, reads them back as one
// table and compares each record's widths and count. It then covers a null table, a directory
// without records, and the bytes needed for a count.
TEST(MdrTable41, EveryRecordIsDecodedAndNoRecordsGive3) {
  mapkit::Mdr m;
  m.maps = {1};
  for (int i = 0; i < 8; ++i) {
    mapkit::MdrSubIndex x;
    x.wMap = 1 + i;
    x.wName = 8;
    x.entries.resize(static_cast<std::size_t>(i + 1));
    m.subIndexes.push_back(x);
  }
  mpltest::OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  MDB_mdr41_table_type table{};
  ASSERT_EQ(MDB_mdr_read_mdr41_table(dir.get(), &table), MDB_OK);
  ASSERT_EQ(table.count, 8u);
  for (std::uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(table.records[i].w_map, 1 + i);
    EXPECT_EQ(table.records[i].entry_bits, 9 + i);
    // The count is the number of whole entries in the record's bytes: with 9 bits an entry, 2
    // bytes would give 16 / 9 = 1.
    EXPECT_EQ(table.records[i].count, table.records[i].length * 8 / (9 + i));
  }
  MDB_mdr_free_mdr41_table(&table);
  EXPECT_EQ(table.records, nullptr);
  EXPECT_EQ(MDB_mdr_read_mdr41_table(dir.get(), nullptr), MDB_FAIL);

  mpltest::OpenDirectory none;
  ASSERT_EQ(none.Open(mapkit::Mdr{}), MDB_OK);
  EXPECT_EQ(MDB_mdr_read_mdr41_table(none.get(), &table), MDB_ABSENT);
  EXPECT_EQ(table.count, 0u);
}

TEST(MdrTable41, TheWidthOfACount) {
  for (const auto& [value, width, status] : std::vector<std::tuple<std::uint64_t, int, int>>{
           {0, 1, MDB_OK}, {255, 1, MDB_OK}, {256, 2, MDB_OK}, {0xFFFFFFFFu, 4, MDB_OK}, {0x100000000u, 0, MDB_FAIL}}) {
    // Starting from 9, which no case expects, shows that the call writes the width even when it
    // fails.
    std::uint8_t w = 9;
    EXPECT_EQ(MDB_mdr_width_of_count(value, &w), status) << value;
    EXPECT_EQ(w, width) << value;
  }
}

}  // namespace
