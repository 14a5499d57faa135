// Flash patterns and light sectors of navigation aids.

#include <gtest/gtest.h>

#include <vector>

#include "mpl/MDB_pub_light.h"
#include "mpl/tests/RecordsFixture.h"

namespace {

using mapkit::Bytes;

// A map whose RGN data carries the given lists after its object data; Pos()
// turns an offset in `extra` into an RGN file position.
class Lights : public ::testing::Test {
 protected:
  void Open(const Bytes& extra) {
    mapkit::Map m = mpltest::RecordsMap();
    m_base = static_cast<std::uint32_t>(m.rgn.data.size());
    m.rgn.data += extra;
    ASSERT_EQ(m_ctx.Open(m), MDB_OK);
  }
  std::uint32_t Pos(std::uint32_t at) { return m_ctx->rgn.data_offset + m_base + at; }

  std::vector<MDB_light_sctr_type> Sectors(const MDB_aux_info_type& aux, int* status = nullptr) {
    std::vector<MDB_light_sctr_type> out;
    MDB_light_sctr_sws_type s{};
    MDB_light_sctr_type r{};
    int st = MDB_first_light_sector(m_ctx.get(), &aux, &s, &r);
    for (int i = 0; st == MDB_OK && i < 1000; ++i) {
      out.push_back(r);
      st = MDB_next_light_sector(m_ctx.get(), &s, &r);
    }
    if (status) *status = st;
    return out;
  }

  std::vector<MDB_light_flash_type> Flashes(const MDB_aux_info_type& aux, int* status = nullptr) {
    std::vector<MDB_light_flash_type> out;
    MDB_light_flash_sws_type s{};
    MDB_light_flash_type r{};
    int st = MDB_first_light_flash(m_ctx.get(), &aux, &s, &r);
    for (int i = 0; st == MDB_OK && i < 1000; ++i) {
      out.push_back(r);
      st = MDB_next_light_flash(m_ctx.get(), &s, &r);
    }
    if (status) *status = st;
    return out;
  }

  mpltest::OpenMap m_ctx;
  std::uint32_t m_base = 0;
};

TEST_F(Lights, SectorLists) {
  const Bytes two = mapkit::SectorList({{450, 2, 9}, {1350, 3, 12, true}});
  const Bytes same = mapkit::SectorList({{100, 1, 5}, {100, 0}, {900, 4, 6, true}});
  const Bytes nibbles("\x65\x07", 2);
  Open(two + same + nibbles);
  MDB_aux_info_type aux{7, 1, 20, 0, 0, 0, 0};
  // No sector list: one sector round the whole circle.
  auto s = Sectors(aux);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].start, 0);
  EXPECT_EQ(s[0].end, 3600);
  EXPECT_EQ(s[0].colour, 1);
  EXPECT_EQ(s[0].range, 20);
  aux.nibbles = Pos(static_cast<std::uint32_t>(two.size() + same.size()));
  EXPECT_EQ(Sectors(aux).at(0).colour, 5);
  // Two items: the sector between them and the closing one back to the first.
  aux.nibbles = 0;
  aux.sectors = Pos(0);
  s = Sectors(aux);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].start, 450);
  EXPECT_EQ(s[0].end, 1350);
  EXPECT_EQ(s[0].colour, 2);
  EXPECT_EQ(s[0].range, 9);
  EXPECT_EQ(s[1].start, 1350);
  EXPECT_EQ(s[1].end, 450);
  EXPECT_EQ(s[1].colour, 3);
  EXPECT_EQ(s[1].range, 12);
  // An item at the same angle keeps the sector's start; nibbles give the
  // colour of each sector by its number.
  aux.sectors = Pos(static_cast<std::uint32_t>(two.size()));
  aux.nibbles = Pos(static_cast<std::uint32_t>(two.size() + same.size()));
  s = Sectors(aux);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].start, 100);
  EXPECT_EQ(s[0].end, 100);
  EXPECT_EQ(s[1].start, 100);
  EXPECT_EQ(s[1].end, 900);
  EXPECT_EQ(s[2].start, 900);
  EXPECT_EQ(s[2].end, 100);
  EXPECT_EQ(s[0].colour, 5);
  EXPECT_EQ(s[1].colour, 6);
  EXPECT_EQ(s[2].colour, 7);
  // Another kind has no sectors.
  aux.kind = 8;
  int st = 0;
  EXPECT_TRUE(Sectors(aux, &st).empty());
  EXPECT_EQ(st, MDB_ABSENT);
}

TEST_F(Lights, ASectorListWithoutEndStopsAfter255Sectors) {
  std::vector<mapkit::SectorItem> items;
  for (int i = 0; i < 400; ++i) items.push_back({static_cast<std::uint16_t>(i * 9), 0});
  Open(mapkit::SectorList(items));
  MDB_aux_info_type aux{7, 1, 20, Pos(0), 0, 0, 0};
  int st = 0;
  EXPECT_EQ(Sectors(aux, &st).size(), 255u);
  EXPECT_EQ(st, MDB_ABSENT);
}

TEST_F(Lights, FlashPatterns) {
  // Five entries: stream A holds five items, 0xC5 (5, four times), then
  // 0x3F 0x85 (68) and three that are never reached; stream B follows them:
  // 10 twice, 3 three times.
  const Bytes list = mapkit::FlashItems({{5, 3}, {68, 0}, {1, 0}, {2, 0}, {4, 0}, {10, 1}, {3, 2}});
  ASSERT_EQ(list.substr(0, 3), Bytes("\xC5\x3F\x85", 3));
  Open(list);
  MDB_aux_info_type aux{8, 0, 0, 0, 0, 5, Pos(0)};
  int st = 0;
  const auto f = Flashes(aux, &st);
  EXPECT_EQ(st, MDB_ABSENT);
  ASSERT_EQ(f.size(), 5u);
  const std::uint16_t on[] = {5, 5, 5, 5, 68}, off[] = {10, 10, 3, 3, 3};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(f[i].on, on[i]) << i;
    EXPECT_EQ(f[i].off, off[i]) << i;
  }
  // Kind 7 takes the low 8 bits of its count word; no list, or another kind,
  // yields nothing.
  aux.kind = 7;
  aux.flash_count = 0x102;
  EXPECT_EQ(Flashes(aux).size(), 2u);
  aux.flash = 0;
  EXPECT_TRUE(Flashes(aux, &st).empty());
  EXPECT_EQ(st, MDB_ABSENT);
  aux.flash = Pos(0);
  aux.kind = 6;
  EXPECT_TRUE(Flashes(aux, &st).empty());
  EXPECT_EQ(st, MDB_ABSENT);
}

}  // namespace
