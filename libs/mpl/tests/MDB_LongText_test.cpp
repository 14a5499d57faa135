// Long text records of the LBL subfile.

#include <gtest/gtest.h>

#include <string>

#include "mpl/MDB_pub_longtext.h"
#include "mpl/tests/RecordsFixture.h"

namespace {

using mapkit::Bytes;

// Table 0 of the map is flat 8-bit; table 1 gives the letters of
// "HELLO WORLD" codes of 2 to 5 bits.
mapkit::CodeTable LetterTable() {
  mapkit::CodeTable t;
  t.codes = {{'L', 2}, {'O', 2}, {' ', 3}, {'E', 3}, {'H', 3}, {'W', 4}, {'D', 5}, {'R', 5}};
  return t;
}

class LongTexts : public ::testing::Test {
 protected:
  // Records at multiples of 2^shift in the section; `Add` returns the number.
  std::uint32_t Add(const Bytes& record) {
    const std::size_t unit = std::size_t{1} << kShift;
    m_records.resize((m_records.size() + unit - 1) / unit * unit, '\0');
    const auto n = static_cast<std::uint32_t>(m_records.size() >> kShift);
    m_records += record;
    return n;
  }
  void Open() {
    mapkit::Map m = mpltest::RecordsMap();
    m.rgn.fifth = mapkit::CodeTableBlock(mapkit::FlatCodeTable(8)) + mapkit::CodeTableBlock(LetterTable());
    mpltest::PutLongTexts(m, m_records, kShift, 0);
    ASSERT_EQ(m_ctx.Open(m), MDB_OK);
  }
  // The pieces of a record, each with its more flag.
  std::vector<std::pair<std::string, bool>> Pieces(std::uint32_t record, std::uint16_t size, int* status) {
    std::vector<std::pair<std::string, bool>> out;
    std::string buffer(size, '\x7F');
    MDB_long_text_type s{};
    s.record = record;
    s.buffer = buffer.data();
    s.size = size;
    int st = MDB_lbl_long_text_open(m_ctx.get(), &s);
    for (int i = 0; st == MDB_OK && i < 100; ++i) {
      out.push_back({buffer.c_str(), s.more != 0});
      st = MDB_lbl_long_text_next(m_ctx.get(), &s);
    }
    *status = st;
    return out;
  }

  static constexpr std::uint8_t kShift = 2;
  Bytes m_records;
  mpltest::OpenMap m_ctx;
};

TEST_F(LongTexts, PlainParts) {
  const std::uint32_t one = Add(mapkit::LongTextRecord({{"SHORT"}}));
  const std::uint32_t three =
      Add(mapkit::LongTextRecord({{"FIRST PART"}, {"2ND"}, {"THIRD"}}, 2));
  Open();
  int st = 0;
  auto p = Pieces(one, 16, &st);
  EXPECT_EQ(st, MDB_ABSENT);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].first, "SHORT");
  EXPECT_FALSE(p[0].second);
  // A buffer of 5 takes pieces of 4 bytes.
  p = Pieces(three, 5, &st);
  EXPECT_EQ(st, MDB_ABSENT);
  const std::vector<std::pair<std::string, bool>> expected = {
      {"FIRS", true}, {"T PA", true}, {"RT", false}, {"2ND", false}, {"THIR", true}, {"D", false}};
  EXPECT_EQ(p, expected);
}

TEST_F(LongTexts, CompressedParts) {
  const mapkit::Encoder flat(mapkit::FlatCodeTable(8));
  const mapkit::Encoder letters(LetterTable());
  mapkit::LongTextPart own{"HELLO WORLD", true, 3, 1, 1, 0x42};
  const std::uint32_t explicitTable = Add(mapkit::LongTextRecord({own}, 1, &letters));
  mapkit::LongTextPart byDefault{"PLAIN 8 BIT", true, 1, 2, std::nullopt};
  const std::uint32_t defaultTable = Add(mapkit::LongTextRecord({byDefault}, 1, &flat));
  Open();
  int st = 0;
  auto p = Pieces(explicitTable, 32, &st);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].first, "HELLO WORLD");
  p = Pieces(explicitTable, 5, &st);
  EXPECT_EQ(st, MDB_ABSENT);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].first + p[1].first + p[2].first, "HELLO WORLD");
  EXPECT_TRUE(p[1].second);
  EXPECT_FALSE(p[2].second);
  p = Pieces(defaultTable, 32, &st);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].first, "PLAIN 8 BIT");
}

TEST_F(LongTexts, DamagedRecords) {
  // A part whose length does not cover its header.
  const std::uint32_t shortPart = Add(Bytes("\x00\x01", 2) + mapkit::Varnum(1) + Bytes("\x00", 1));
  // A decoded length above the cap.
  Bytes huge = mapkit::LongTextRecord({{"X", true, 1, 4}}, 1, nullptr);
  mapkit::Put(huge, 2 + 1 + 2, MDB_LONG_TEXT_MAX_DECODED + 1u, 4);
  const std::uint32_t tooLong = Add(huge);
  // A part count far beyond the parts present: the section's end ends it.
  const std::uint32_t counted = Add(mapkit::LongTextRecord({{"A"}}, 4, nullptr, 0xFFFFFFFFu));
  Open();
  int st = 0;
  EXPECT_TRUE(Pieces(shortPart, 16, &st).empty());
  EXPECT_EQ(st, MDB_FAIL);
  EXPECT_TRUE(Pieces(tooLong, 16, &st).empty());
  EXPECT_EQ(st, MDB_NO_ROOM);
  EXPECT_EQ(Pieces(counted, 16, &st).size(), 1u);
  EXPECT_EQ(st, MDB_FAIL);
  EXPECT_TRUE(Pieces(1000000, 16, &st).empty());
  EXPECT_EQ(st, MDB_ABSENT);
  // Without a buffer each part is skipped.
  MDB_long_text_type s{};
  s.record = counted;
  EXPECT_EQ(MDB_lbl_long_text_open(m_ctx.get(), &s), MDB_OK);
  EXPECT_EQ(s.part, 1u);
  EXPECT_FALSE(s.more);
}

}  // namespace
