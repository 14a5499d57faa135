// Linked records of an extended point: the two streams and their walk.

#include <gtest/gtest.h>

#include <vector>

#include "mpl/MDB_pub_linked.h"
#include "mpl/tests/RecordsFixture.h"

namespace {

using mapkit::Bytes;

class Linked : public ::testing::Test {
 protected:
  // Streams in the RGN data (and the same in a LBL section); precision bits
  // from the TRE extension flags.
  // With `cut` the RGN file ends right after the streams.
  void Open(const Bytes& streams, int precision = 0, bool cut = false) {
    mapkit::Map m = mpltest::RecordsMap();
    m_base = static_cast<std::uint32_t>(m.rgn.data.size());
    m.rgn.data += streams;
    m.lbl.sections[306] = {streams, 1, 0};
    m.tre.extFlags = static_cast<std::uint32_t>(precision) << 11;
    m_ctx.Put(m, mpltest::Storage::kSeparate);
    if (cut) {
      Bytes rgn = mapkit::WriteRgn(m.rgn).bytes;
      rgn.resize(mapkit::Get(rgn, 21, 4) + m.rgn.data.size());
      m_ctx.files().Put(m.name + ".RGN", rgn);
    }
    ASSERT_EQ(MDB_open_map(m_ctx.get(), m.name.c_str(), nullptr, m_ctx.files().GetPlatform()), MDB_OK);
  }
  MDB_linked_info_type Info(std::uint8_t flags, bool rgn = true, std::uint8_t bit = 0) {
    const std::uint32_t at = rgn ? m_ctx->rgn.data_offset + m_base : m_ctx->lbl.section306.offset;
    return MDB_linked_info_type{flags, static_cast<std::uint8_t>(bit | (rgn ? 8 : 0)), at};
  }
  std::vector<MDB_linked_walk_type> Walk(const MDB_linked_info_type& info, int* status) {
    std::vector<MDB_linked_walk_type> out;
    MDB_linked_walk_type w{};
    w.info = &info;
    int st = MDB_linked_first(m_ctx.get(), &w);
    for (int i = 0; st == MDB_OK && i < 100; ++i) {
      out.push_back(w);
      st = MDB_linked_next(m_ctx.get(), &w);
    }
    *status = st;
    return out;
  }

  mpltest::OpenMap m_ctx;
  std::uint32_t m_base = 0;
};

TEST_F(Linked, FirstStreamOnly) {
  mapkit::LinkedRecord a{0x123456, 0x7ABCDE, true, 0x2AAAAA, 1};
  mapkit::LinkedRecord b{0x000010, 0x000020, false, 0x111111, 3};
  Open(mapkit::LinkedStreams({a, b}, true, false, 0, 3), 0);
  int st = 0;
  for (bool rgn : {true, false}) {
    const auto r = Walk(Info(0x12, rgn, 3), &st);
    EXPECT_EQ(st, MDB_ABSENT);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].lat, 0x12345600);
    EXPECT_EQ(r[0].lon, 0x7ABCDE00);
    EXPECT_EQ(r[0].flag, 0);
    EXPECT_EQ(r[0].label, 0x2AAAAAu);
    EXPECT_EQ(r[0].label_kind, 1);
    EXPECT_EQ(r[1].flag, 1);
    EXPECT_EQ(r[1].label, 0u);  // kind 3: no label
    EXPECT_EQ(r[1].label_kind, 3);
  }
  // A record that announces none gives 3 at once.
  EXPECT_TRUE(Walk(Info(0x10), &st).empty());
  EXPECT_EQ(st, MDB_ABSENT);
  MDB_linked_walk_type w{};
  EXPECT_EQ(MDB_linked_first(m_ctx.get(), &w), MDB_FAIL);
}

TEST_F(Linked, SecondStreamAttributesPrecisionAndSublists) {
  mapkit::LinkedRecord a{0x100000, 0x200000, false, 0x55, 0};
  a.attributes = 0x80 | 0x100 | 0x2A;
  a.number = -1234;
  a.skipped = "SKIP";
  a.latBits = 2;
  a.lonBits = 1;
  mapkit::LinkedRecord b{0x300000, 0x400000, false, 0x66, 2};
  b.attributes = 0x40 | 0x15;
  b.latBits = 3;
  b.sublist = {0x11 | (1u << 22) | (9u << 24), 0x22 | (2u << 22) | (0x3Fu << 24) | 0x80000000u};
  mapkit::LinkedRecord c{0x500000, 0x600000, false, 0x77, 0};
  Open(mapkit::LinkedStreams({a, b, c}, true, true, 2), 2);
  int st = 0;
  const auto r = Walk(Info(0x33), &st);
  EXPECT_EQ(st, MDB_ABSENT);
  ASSERT_EQ(r.size(), 5u);
  // With 2 precision bits, bits 6 and 7 of both coordinates come from the
  // second stream.
  EXPECT_EQ(r[0].lat, 0x10000000 | (2 << 6));
  EXPECT_EQ(r[0].lon, 0x20000000 | (1 << 6));
  EXPECT_EQ(r[0].value, 0x2A);
  EXPECT_EQ(r[0].number, -1234);
  EXPECT_EQ(r[1].lat, 0x30000000 | (3 << 6));
  EXPECT_EQ(r[1].label, 0x66u);
  EXPECT_EQ(r[1].value, 0x15);
  EXPECT_TRUE(r[1].in_sublist);
  EXPECT_EQ(r[2].label, 0x11u);
  EXPECT_EQ(r[2].label_kind, 1);
  EXPECT_EQ(r[2].value, 9);
  EXPECT_EQ(r[3].label, 0x22u);
  EXPECT_EQ(r[3].value, 0x3F);
  EXPECT_FALSE(r[3].in_sublist);
  EXPECT_EQ(r[4].label, 0x77u);
}

TEST_F(Linked, DamagedSecondStreams) {
  // Records without labels carry 2 attribute bits (7 and 8).
  mapkit::LinkedRecord a{1, 2, false};
  mapkit::LinkedRecord b{3, 4, false};
  b.attributes = 0x180;
  b.number = 7;
  b.skipped = "ABC";
  // Then a record whose sub-list never ends before the file does.
  Open(mapkit::LinkedStreams({a, b}, false, true, 0) +
           mapkit::LinkedStreams({{5, 6, false, 1, 0, 0x40 | 1, std::nullopt, {}, 0, 0, {1, 2, 3}}}, true, true, 0),
       0, true);
  int st = 0;
  auto r = Walk(Info(0x22), &st);
  EXPECT_EQ(st, MDB_ABSENT);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].attributes, 0x180);
  EXPECT_EQ(r[1].number, 7);
  // The unfinished sub-list ends at the end of the file with a status.
  const std::uint32_t second = static_cast<std::uint32_t>(mapkit::LinkedStreams({a, b}, false, true, 0).size());
  MDB_linked_info_type info = Info(0x31);
  info.position += second;
  r = Walk(info, &st);
  EXPECT_EQ(st, MDB_FAIL);
  EXPECT_EQ(r.size(), 4u);
  // A second stream whose size is 0.
  Bytes zero = mapkit::LinkedStreams({a}, false, true, 0, 0, 0);
  Open(zero);
  EXPECT_TRUE(Walk(Info(0x21), &st).empty());
  EXPECT_EQ(st, MDB_FAIL);
}

}  // namespace
