// Directory indexes cut short at every length, and with every byte of their
// header changed, read through every reader: each read stays inside the
// file (the sanitizer pass checks it) and ends in a status; a record that a
// cut file still reads is the whole file's record.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/tests/MdrExercise.h"
#include "mpl/tests/MdrFixture.h"

namespace {

using mpltest::OpenDirectory;

// What a directory's map table, cities and street names read as, by
// section and record, for the records that read well.
std::map<std::pair<int, std::uint32_t>, std::string> RecordsRead(MDB_mdr_ctx* ctx) {
  std::map<std::pair<int, std::uint32_t>, std::string> read;
  MDB_mdr_load_code_table(ctx);  // compressed names need it
  char text[151];
  mpltest::ForRecords(ctx, 1, [&](std::uint32_t n) {
    std::uint32_t id = 0;
    if (MDB_mdr_get_map_id(ctx, n, &id) == MDB_OK) read[{1, n}] = std::to_string(id);
  });
  mpltest::ForRecords(ctx, 5, [&](std::uint32_t n) {
    MDB_mdr_city_type city{};
    if (MDB_mdr_read_city(ctx, &city, n) == MDB_OK &&
        MDB_mdr_read_record(ctx, &city, 1, text, sizeof text, MDB_TXT_NARROW) == MDB_OK)
      read[{5, n}] = text;
  });
  mpltest::ForRecords(ctx, 7, [&](std::uint32_t n) {
    MDB_mdr_street_type street{};
    if (MDB_mdr_read_name_entry(ctx, &street, n, 0, false, nullptr) == MDB_OK &&
        MDB_mdr_read_record(ctx, &street, 2, text, sizeof text, MDB_TXT_NARROW) == MDB_OK)
      read[{7, n}] = text;
  });
  return read;
}

// Opens the file cut at every `step` bytes and runs `exercise` over each
// cut that opens: a record a cut file still reads is the whole file's
// record (`expected`), and some cut reads some. The number of cuts opened.
std::size_t HoldCutsToTheWhole(const mapkit::Bytes& whole,
                               const std::map<std::pair<int, std::uint32_t>, std::string>& expected,
                               std::size_t step, void (*exercise)(MDB_mdr_ctx*)) {
  std::size_t opened = 0, read_in_cuts = 0;
  for (std::size_t length = 0; length < whole.size(); length += step) {
    OpenDirectory dir(7);
    if (dir.OpenBytes(whole.substr(0, length)) != MDB_OK) continue;
    ++opened;
    exercise(dir.get());
    for (const auto& [at, value] : RecordsRead(dir.get())) {
      const auto it = expected.find(at);
      EXPECT_NE(it, expected.end()) << length << ": section " << at.first << " record " << at.second;
      if (it == expected.end()) continue;
      EXPECT_EQ(value, it->second) << length << ": section " << at.first << " record " << at.second;
      ++read_in_cuts;
    }
  }
  EXPECT_GT(read_in_cuts, 0u);
  return opened;
}

TEST(MdrCuts, EveryShorterFileReadsWithinBounds) {
  for (mapkit::Mdr m : {mpltest::RichFamily(), mpltest::CompressedFamily(), mpltest::PackedListFamily({1, 2, 3}, {4}),
                        mpltest::PackedFamily()}) {
    // Without the blocks that lie at the end of the file, the cut files open.
    m.common.headerLength = 704;
    m.survey.reset();
    m.surveyRecords.reset();
    const mapkit::Bytes whole = mapkit::WriteMdr(m);
    OpenDirectory all(7);
    ASSERT_EQ(all.OpenBytes(whole), MDB_OK);
    const auto expected = RecordsRead(all.get());
    // The map table holds the family's maps in order (where the family has
    // one: the packed list family names its maps elsewhere).
    for (std::size_t k = 0; all->sections[1].count != 0 && k < m.maps.size(); ++k) {
      const auto it = expected.find({1, static_cast<std::uint32_t>(k + 1)});
      ASSERT_NE(it, expected.end()) << k;
      EXPECT_EQ(it->second, std::to_string(m.maps[k])) << k;
    }
    EXPECT_GT(HoldCutsToTheWhole(whole, expected, 1, mpltest::ExerciseDirectory), 100u);
  }
}

// The land-survey tables and the bit-packed sections with counts, sizes
// and offsets that claim more than the file holds.
TEST(MdrCuts, PackedTablesThatClaimTooMuchReadWithinBounds) {
  const mapkit::Bytes whole = mapkit::WriteMdr(mpltest::PackedFamily());
  for (std::uint32_t factor : {1u, 7u, 1000u, 0x10000u})
    for (std::uint32_t shift : {0u, 1u, 13u, 0x7FFFFFFFu}) {
      OpenDirectory dir;
      ASSERT_EQ(dir.OpenBytes(whole), MDB_OK);
      for (MDB_mdr_survey_table_type& t : dir->survey) {
        t.count *= factor;
        t.offset += shift;
        t.record_bits = static_cast<std::uint16_t>(t.record_bits + shift % 5);
      }
      for (int section : {35, 36, 37, 38}) {
        dir->sections[section].count *= factor;
        dir->sections[section].offset += shift;
      }
      mpltest::ExerciseDirectory(dir.get());
    }
}

TEST(MdrCuts, ChangedHeaderBytesReadWithinBounds) {
  const mapkit::Bytes whole = mapkit::WriteMdr(mpltest::RichFamily());
  for (std::size_t at = 14; at < 708; ++at)
    for (std::uint8_t value : {0x00, 0x01, 0x7F, 0xFF}) {
      mapkit::Bytes bytes = whole;
      bytes[at] = static_cast<char>(value);
      OpenDirectory dir;
      if (dir.OpenBytes(bytes) == MDB_OK) mpltest::ExerciseDirectory(dir.get());
    }
}

}  // namespace

namespace {

// A family of generated names with regions and prefix sub-tables, small
// enough to be changed byte by byte.
mapkit::Mdr SmallNameFamily() {
  const mapkit::MdrNames streets = mapkit::MdrGenerateNames(120, 3), cities = mapkit::MdrGenerateNames(40, 4);
  mapkit::Mdr m = mapkit::MdrNameFamily(streets, cities);
  mapkit::MdrAddRegions(m, streets, 3);
  return m;
}

TEST(MdrCuts, ChangedSubTableBytesNeverLeadOutsideTheOrder) {
  const mapkit::Mdr m = SmallNameFamily();
  std::map<int, std::uint32_t> offsets;
  const mapkit::Bytes whole = mapkit::WriteMdr(m, &offsets);
  const std::size_t from = offsets[17], to = from + m.subTables.size();
  for (std::size_t at = from; at < to; ++at)
    for (std::uint8_t value : {0x00, 0x01, 0x7F, 0xFF}) {
      mapkit::Bytes bytes = whole;
      bytes[at] = static_cast<char>(value);
      OpenDirectory dir;
      ASSERT_EQ(dir.OpenBytes(bytes), MDB_OK);
      const std::uint32_t streets = dir->sections[7].count, cities = dir->sections[5].count;
      for (const char* key : {"A", "BE", "NS", "SSA"}) {
        char name[151];
        std::strcpy(name, key);
        MDB_mdr_street_query q{};
        q.name = name;
        q.name_length = static_cast<std::uint8_t>(std::strlen(key));
        q.size = sizeof name;
        q.flags = 1;
        for (int st = MDB_mdr_street_first(dir.get(), key, &q, 0), i = 0; st == MDB_OK && i < 8;
             st = MDB_mdr_street_next(dir.get(), &q), ++i)
          ASSERT_LE(q.current + q.run_length - 1, streets) << at;
        MDB_mdr_city_sws_type r{};
        r.name = name;
        r.size = sizeof name;
        r.key_length = q.name_length;
        r.options = 1;
        for (int st = MDB_mdr_city_first(dir.get(), key, &r, 0), i = 0; st == MDB_OK && i < 8;
             st = MDB_mdr_city_next(dir.get(), &r), ++i)
          ASSERT_LE(r.record + r.run_length - 1, cities) << at;
      }
      mpltest::ExerciseSearches(dir.get());
    }
}

TEST(MdrCuts, ShorterNameFamiliesSearchWithinBounds) {
  mapkit::Mdr m = SmallNameFamily();
  m.common.headerLength = 704;
  const mapkit::Bytes whole = mapkit::WriteMdr(m);
  OpenDirectory all(7);
  ASSERT_EQ(all.OpenBytes(whole), MDB_OK);
  const auto expected = RecordsRead(all.get());
  EXPECT_GT(HoldCutsToTheWhole(whole, expected, 7, mpltest::ExerciseSearches), 10u);
}

}  // namespace
