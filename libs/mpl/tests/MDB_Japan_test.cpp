// Japanese address tables: prefectures, cities and housing areas.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mpl/MDB_pub_jpn.h"
#include "mpl/tests/RecordsFixture.h"

namespace {

using mapkit::Bytes;

std::string Name(const char* form, int n) {
  char text[16];
  std::snprintf(text, sizeof text, form, n);
  return text;
}

// Three prefectures: the first with cities 1-40, the second sharing the
// first's start, the third with cities 41-43. City k shows "N<41-k>" and
// reads "R<k>", so name order is the reverse of record order; the first
// prefecture's sorted list says so. City 1 has housing areas 1-2, city 2
// area 3, city 43 (the last) areas 4-5.
class JapaneseTables : public ::testing::Test {
 protected:
  void SetUp() override { Build(0); }

  void Build(std::uint32_t housingFlags, std::uint32_t prefectureFlags = 1u << 3,
             std::uint32_t sharedChild = 1) {
    mapkit::LabelData d;
    auto label = [&](const std::string& t) { return d.Add(mapkit::EightBitLabel(t)); };
    std::vector<mapkit::JpnRecord> prefectures = {
        {label("AICHI"), false, label("AICHI-R"), 1, 0},
        {label("BBB"), true, label("BBB-R"), sharedChild, 30},
        {label("CHIBA"), false, label("CHIBA-R"), 41, 30}};
    std::vector<mapkit::JpnRecord> cities;
    for (int k = 1; k <= 43; ++k) {
      const std::uint32_t child = k == 1 ? 1 : k == 2 ? 3 : 4;
      cities.push_back({label(Name("N%02d", 41 - k)), false, label(Name("R%02d", k)), child, 0});
    }
    std::vector<mapkit::HousingArea> areas;
    for (int k = 1; k <= 5; ++k)
      areas.push_back({label(Name("H%d", k)), label(Name("HR%d", k)), k * 0x100000, -k * 0x100000});
    for (auto& a : areas) {
      if (housingFlags & 4) a.lat.reset();
      if (housingFlags & 8) a.lon.reset();
    }
    std::vector<std::uint32_t> sorted;
    for (int v = 40; v >= 1; --v) sorted.push_back(static_cast<std::uint32_t>(v));
    m_labels = d;
    mapkit::Map m = mpltest::RecordsMap(d.bytes());
    const int pw = 3 + 3 + 1 + 1, cw = 3 + 3 + 1 + 1;
    m.lbl.sections[236] = {mapkit::JpnTable(prefectures, 1, 1, pw), static_cast<std::uint16_t>(pw), prefectureFlags};
    m.lbl.sections[250] = {mapkit::JpnTable(cities, 1, 1, cw), static_cast<std::uint16_t>(cw), 1u << 3};
    Bytes housing;
    for (const auto& a : areas) housing += mapkit::HousingAreaRecord(a, 12);
    m.lbl.sections[264] = {housing, 12, housingFlags};
    m.lbl.sections[346] = {mapkit::SortedList(sorted, 6) + Bytes(3, '\0'), 1, 0};
    m.lbl.sections[360] = {mapkit::SortedList({2, 1}, 2), 1, 0};
    ASSERT_EQ(m_ctx.Open(m), MDB_OK);
  }

  MDB_jpn_search_type Search(std::uint32_t parent = 0) {
    MDB_jpn_search_type s{};
    s.text = m_text;
    s.size = sizeof m_text;
    s.parent = parent;
    return s;
  }

  mapkit::LabelData m_labels;
  mpltest::OpenMap m_ctx;
  char m_text[64] = {};
};

TEST_F(JapaneseTables, RecordsAndRanges) {
  MDB_jpn_prefecture_type p{};
  ASSERT_EQ(MDB_jpn_read_prefecture(m_ctx.get(), 1, &p), MDB_OK);
  EXPECT_EQ(p.first_city, 1u);
  EXPECT_EQ(p.last_city, 40u);
  EXPECT_EQ(p.companion, 0);
  EXPECT_EQ(p.companion_size, 30u);  // to the next prefecture without a shared start
  // A shared start: the cities of the record its child field names.
  ASSERT_EQ(MDB_jpn_read_prefecture(m_ctx.get(), 2, &p), MDB_OK);
  EXPECT_EQ(p.first_city, 1u);
  EXPECT_EQ(p.last_city, 40u);
  ASSERT_EQ(MDB_jpn_read_prefecture(m_ctx.get(), 3, &p), MDB_OK);
  EXPECT_EQ(p.first_city, 41u);
  EXPECT_EQ(p.last_city, 43u);
  EXPECT_EQ(p.companion_size, 3u);  // the last: to the section's end
  for (std::int32_t n : {0, -1, 4}) EXPECT_EQ(MDB_jpn_read_prefecture(m_ctx.get(), n, &p), MDB_ABSENT) << n;

  MDB_jpn_city_type c{};
  ASSERT_EQ(MDB_jpn_read_city(m_ctx.get(), 1, &c), MDB_OK);
  EXPECT_EQ(c.first_area, 1u);
  EXPECT_EQ(c.last_area, 2u);
  ASSERT_EQ(MDB_jpn_read_city(m_ctx.get(), 43, &c), MDB_OK);
  EXPECT_EQ(c.first_area, 4u);
  EXPECT_EQ(c.last_area, 5u);  // the last city ends at the housing-area count
  ASSERT_EQ(MDB_jpn_read_city(m_ctx.get(), 3, &c), MDB_OK);
  EXPECT_EQ(c.last_area + 1, c.first_area);  // no areas

  MDB_jpn_housing_area_type h{};
  ASSERT_EQ(MDB_jpn_read_housing_area(m_ctx.get(), 2, &h), MDB_OK);
  EXPECT_EQ(h.lat, 0x200000);
  EXPECT_EQ(h.lon, -0x200000);
  EXPECT_EQ(MDB_jpn_read_housing_area(m_ctx.get(), 6, &h), MDB_ABSENT);
}

TEST_F(JapaneseTables, HousingAreasWithoutPositions) {
  Build(4 | 8);
  MDB_jpn_housing_area_type h{};
  ASSERT_EQ(MDB_jpn_read_housing_area(m_ctx.get(), 1, &h), MDB_OK);
  EXPECT_EQ(static_cast<std::uint32_t>(h.lat), 0x80000000u);
  EXPECT_EQ(static_cast<std::uint32_t>(h.lon), 0x80000000u);
  EXPECT_GT(h.label, 0);
}

TEST_F(JapaneseTables, DamagedTables) {
  struct Case {
    const char* what;
    std::uint32_t prefectureFlags;
    std::uint32_t sharedChild;
    int status;
  } cases[] = {{"no label", 1 | (1u << 3), 1, MDB_ABSENT},
               {"bit 2", 4 | (1u << 3), 1, MDB_ABSENT},
               {"companion of 5 bytes", 5u << 3, 1, MDB_FAIL},
               {"shared start outside", 1u << 3, 9, MDB_FAIL}};
  for (const Case& c : cases) {
    Build(0, c.prefectureFlags, c.sharedChild);
    MDB_jpn_prefecture_type p{};
    EXPECT_EQ(MDB_jpn_read_prefecture(m_ctx.get(), 2, &p), c.status) << c.what;
  }
  // A table without labels ends a search at its first record.
  Build(0, 1 | (1u << 3), 1);
  int turns = 0;
  m_ctx->search.progress = [](std::uint32_t, std::uint32_t, void* user) {
    ++*static_cast<int*>(user);
    return true;
  };
  m_ctx->search.progress_data = &turns;
  MDB_jpn_search_type s = Search();
  EXPECT_EQ(MDB_jpn_find_prefecture(m_ctx.get(), "AICHI", &s, 1), MDB_ABSENT);
  EXPECT_EQ(turns, 1);
  m_ctx->search.progress = nullptr;
  // A shared start that names its own record is followed once: the field is
  // taken as the first city, not followed again.
  Build(0, 1u << 3, 2);
  MDB_jpn_prefecture_type p{};
  ASSERT_EQ(MDB_jpn_read_prefecture(m_ctx.get(), 2, &p), MDB_OK);
  EXPECT_EQ(p.first_city, 2u);
  EXPECT_EQ(p.last_city, 40u);
}

TEST_F(JapaneseTables, FindAndStep) {
  MDB_jpn_search_type s = Search();
  // By reading (the second label) the display name comes back.
  ASSERT_EQ(MDB_jpn_find_prefecture(m_ctx.get(), "CHIBA-R", &s, 0), MDB_OK);
  EXPECT_EQ(s.record, 3u);
  EXPECT_STREQ(m_text, "CHIBA");
  ASSERT_EQ(MDB_jpn_find_prefecture(m_ctx.get(), "AICHI", &s, 1), MDB_OK);
  EXPECT_EQ(s.record, 1u);
  EXPECT_EQ(MDB_jpn_find_prefecture(m_ctx.get(), "ZZZ", &s, 1), MDB_ABSENT);

  // 40 cities: the sorted list has 6-bit entries.
  s = Search(1);
  ASSERT_EQ(MDB_jpn_find_city(m_ctx.get(), "N05", &s, 1), MDB_OK);
  EXPECT_EQ(s.bits, 6);
  EXPECT_EQ(s.record, 36u);
  EXPECT_EQ(s.index, 4u);
  EXPECT_STREQ(m_text, "N05");
  ASSERT_EQ(MDB_jpn_step_city(m_ctx.get(), &s, 1), MDB_OK);
  EXPECT_STREQ(m_text, "N06");
  EXPECT_EQ(s.record, 35u);
  // Without the sorted list the readings are searched in record order.
  s = Search(1);
  ASSERT_EQ(MDB_jpn_find_city(m_ctx.get(), "R07", &s, 0), MDB_OK);
  EXPECT_EQ(s.record, 7u);
  EXPECT_STREQ(m_text, "N34");
  ASSERT_EQ(MDB_jpn_step_city(m_ctx.get(), &s, 0), MDB_OK);
  EXPECT_EQ(s.record, 6u);
  EXPECT_EQ(MDB_jpn_find_city(m_ctx.get(), "R41", &s, 0), MDB_ABSENT);

  // Stepping ends at the range's ends unless it wraps.
  s = Search(3);
  ASSERT_EQ(MDB_jpn_find_city(m_ctx.get(), "R43", &s, 0), MDB_OK);
  EXPECT_EQ(MDB_jpn_step_city(m_ctx.get(), &s, 1), MDB_ABSENT);
  s.mode = 8;
  ASSERT_EQ(MDB_jpn_step_city(m_ctx.get(), &s, 1), MDB_OK);
  EXPECT_EQ(s.record, 41u);
  s = Search();
  s.record = 1;
  s.mode = 8;
  ASSERT_EQ(MDB_jpn_step_prefecture(m_ctx.get(), &s, 0), MDB_OK);
  EXPECT_EQ(s.record, 3u);

  // Housing areas of the last city, through its sorted list: two entries
  // need 2 bits, or the second could not be written.
  s = Search(43);
  ASSERT_EQ(MDB_jpn_find_housing_area(m_ctx.get(), "H5", &s, 1), MDB_OK);
  EXPECT_EQ(s.bits, 2);
  EXPECT_EQ(s.record, 5u);
  EXPECT_EQ(s.index, 0u);
}

TEST_F(JapaneseTables, CancelStopsTheSearch) {
  m_ctx->search.progress = [](std::uint32_t, std::uint32_t, void*) { return false; };
  MDB_jpn_search_type s = Search(1);
  EXPECT_EQ(MDB_jpn_find_prefecture(m_ctx.get(), "AICHI", &s, 1), MDB_STOPPED);
  EXPECT_EQ(MDB_jpn_find_city(m_ctx.get(), "N01", &s, 1), MDB_STOPPED);
  EXPECT_EQ(MDB_jpn_step_city(m_ctx.get(), &s, 1), MDB_STOPPED);
}

}  // namespace
