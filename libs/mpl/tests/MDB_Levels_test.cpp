// Level selection, the search state and the map information record.

#include <gtest/gtest.h>

#include "MapFixture.h"

namespace {

using mapkit::Bytes;
using mpltest::OpenMap;
using mpltest::Storage;

// Levels 0 (24 bits), 1 (22), 2 (20) and 3 (18, the highest).
mapkit::Map FourLevels(bool inheritedTop = false, bool inheritedOne = false) {
  // The bool arguments mark level 3 or level 1 as inherited, and the tests below show that such a
  // level is neither selected nor reported.
  mapkit::Map m = mapkit::SmallMap();
  m.tre.levels = {{3, 18, 1, inheritedTop}, {2, 20, 1}, {1, 22, 2, inheritedOne}, {0, 24, 4}};
  return m;
}

// Without a step, the finest level whose bits do not exceed the request wins: 21 bits pass over 24
// and 22 and take level 2. The highest level is reached only by a step, so 16 bits give level 2
// and step 1 then gives 3. Positive steps go to coarser levels, negative ones to finer, and
// inherited levels are skipped: from 24 bits, step 1 lands on 2 when level 1 is inherited. Steps
// past either end stop at the last usable level.
TEST(MDB_SelectLevel, Examples) {
  const struct {
    bool inheritedTop, inheritedOne;
    std::uint8_t bits;
    std::int16_t step;
    int level;
  } cases[] = {
      {false, false, 21, 0, 2},  {false, false, 24, 0, 0},  {false, false, 16, 0, 2},
      {false, false, 16, 1, 3},  {true, false, 16, 1, 2},   {false, false, 25, 0, 0},
      {false, false, 22, 0, 1},  {false, false, 24, -1, 0}, {false, false, 22, -1, 0},
      {false, false, 16, 7, 3},  {false, false, 16, -9, 0}, {false, false, 24, 2, 2},
      {false, true, 22, 0, 2},   {false, true, 24, 1, 2},   {false, true, 20, -1, 0},
      {true, true, 0, 5, 2},
      // The last level below the highest at its own resolution.
      {false, false, 20, 0, 2},  {true, false, 20, 0, 2},
  };
  for (const auto& c : cases) {
    OpenMap map;
    ASSERT_EQ(MDB_OK, map.Open(FourLevels(c.inheritedTop, c.inheritedOne)));
    EXPECT_EQ(map->tre.select_bits[c.level], MDB_select_level(map.get(), c.bits, c.step))
        << int{c.bits} << " step " << c.step;
    // The call above also stores its choice in the search state, so this check has to follow it.
    EXPECT_EQ(c.level, map->search.current_level) << int{c.bits} << " step " << c.step;
  }
}

TEST(MDB_SelectLevel, ReportsTheSelectionBits) {
  mapkit::Map m = FourLevels();
  // Entry 1 replaces the selection bits of level 1 only. Request 21 now matches level 1, where the
  // plain table above gives level 2, while the level's real resolution stays 22 bits.
  m.tre.levelSelection = {0, 21};
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  EXPECT_EQ(21, MDB_select_level(map.get(), 21, 0)) << "level 1 chosen by its selection bits";
  EXPECT_EQ(1, map->search.current_level);
  EXPECT_EQ(22, map->tre.level_bits[1]);
}

TEST(MDB_SearchState, ResetAfterOpeningAndTheSearchRing) {
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(FourLevels()));
  // This refers to the live state in the map, so the checks below see the effect of each later
  // call without fetching it again.
  const MDB_search_state_type& s = map->search;
  EXPECT_EQ(0, s.current_level);
  EXPECT_EQ(0x40000000, s.rect.north);
  EXPECT_EQ(0x7FFFFFFF, s.rect.east);
  EXPECT_EQ(-0x40000000, s.rect.south);
  EXPECT_EQ(INT32_MIN, s.rect.west);
  // The empty box has no extent and lies one unit south of the lowest latitude: 0xBFFFFFFF is
  // -0x40000001 as a signed value. The casts are needed because the literal itself is unsigned.
  const MDB_rect_type empty = MDB_empty_box();
  EXPECT_EQ(static_cast<std::int32_t>(0xBFFFFFFF), empty.north);
  EXPECT_EQ(0x7FFFFFFF, empty.east);
  EXPECT_EQ(static_cast<std::int32_t>(0xBFFFFFFF), empty.south);
  EXPECT_EQ(0x7FFFFFFF, empty.west);
  EXPECT_EQ(empty.north, s.exclusion.north);
  EXPECT_TRUE(s.point_filter.IsEmpty());
  EXPECT_EQ(mpl::FeatureTypeFilter_t::kExclude, s.line_filter.GetMode());

  // The centre is latitude 0, longitude 0x1000, so a radius of 0x800 spans longitudes 0x1000 -
  // 0x800 = 0x800 to 0x1000 + 0x800 = 0x1800.
  const scposn_type centre{0, 0x1000};
  MDB_set_search_ring(map.get(), &centre, 0x800, 0);
  EXPECT_EQ(0x800, s.rect.north);
  EXPECT_EQ(-0x800, s.rect.south);
  EXPECT_EQ(0x1800, s.rect.east);
  EXPECT_EQ(0x800, s.rect.west);
  EXPECT_EQ(empty.north, s.exclusion.north) << "inner radius 0: no exclusion";
  MDB_set_search_ring(map.get(), &centre, 0x800, 0x100);
  EXPECT_EQ(0x100, s.exclusion.north);
  EXPECT_EQ(0x1100, s.exclusion.east);

  const MDB_rect_type box{10, 20, -10, -20};
  // A plain box must also drop the exclusion left by the ring before it, or the search would keep
  // a hole around the old centre.
  MDB_set_search_box(map.get(), &box);
  EXPECT_EQ(20, s.rect.east);
  EXPECT_EQ(empty.west, s.exclusion.west);

  // The filter and the level are moved off their defaults first, so that the checks after the
  // reset can fail if it leaves either one alone.
  map->search.point_filter.AddType(5);
  MDB_select_level(map.get(), 18, 0);
  MDB_reset_search(map.get());
  EXPECT_EQ(0, s.current_level);
  EXPECT_TRUE(s.point_filter.IsEmpty());
}

TEST(MDB_SearchState, FilterReplacementAndRoutableLines) {
  mpl::FeatureTypeFilter_t f;
  // This type is there to be lost: setting the types replaces the filter's content and does not
  // add to it.
  f.AddType(99);
  const std::uint16_t types[] = {4, 0x2C};
  // Bit n of a mask admits the value n as second argument of Accepts. Mask 0x3 lets type 4 pass
  // with 0 and 1 but not with 2.
  const std::uint32_t masks[] = {0x3, 0x20};
  MDB_filter_set_types(&f, types, masks, 2);
  EXPECT_EQ(mpl::FeatureTypeFilter_t::kInclude, f.GetMode());
  EXPECT_EQ(2u, f.GetCount());
  EXPECT_TRUE(f.Accepts(4, 1));
  EXPECT_FALSE(f.Accepts(4, 2));
  EXPECT_FALSE(f.Accepts(99, 0));
  // Null masks lift that limit: type 0x2C now passes with 31, which its mask 0x20 (bit 5 only)
  // ruled out.
  MDB_filter_set_types(&f, types, nullptr, 2);
  EXPECT_TRUE(f.Accepts(0x2C, 31));

  std::uint32_t n = 0;
  const std::uint16_t* lines = MDB_routable_line_types(&n);
  // The count must be asserted before the list is indexed up to entry 20. The list has gaps: entry
  // 8 is 11, not 9.
  ASSERT_EQ(21u, n);
  EXPECT_EQ(1, lines[0]);
  EXPECT_EQ(11, lines[8]);
  EXPECT_EQ(27, lines[20]);
}

// --- map information ------------------------------------------------------------------

TEST(MDB_MapInfo, MapWithoutNetNodDemAndMar) {
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(FourLevels(), Storage::kContainer));
  MDB_map_info_type info;
  ASSERT_EQ(MDB_OK, MDB_get_map_info(map.get(), &info, 0, nullptr));
  for (int bit : {1, 2, 3, 14}) EXPECT_EQ(0u, info.flags & (1u << bit)) << bit;
  // Zero stands for no elevation data at all, unlike the 0xFFFFFF expected below for elevation
  // data without a main level.
  EXPECT_EQ(0u, info.elevation_marine);
  EXPECT_EQ(map->map_id, info.map_id);
  EXPECT_EQ(map->bounds.north, info.bounds.north);
  EXPECT_EQ(4, info.level_count);
  EXPECT_EQ((std::vector<int>{24, 22, 20, 18}),
            (std::vector<int>{info.levels[0], info.levels[1], info.levels[2], info.levels[3]}));
  EXPECT_EQ(24, info.first_level_bits);
  // The year counted from 1900 sits above the lowest four bits: 109 * 16 + 3 = 1747.
  EXPECT_EQ((2009 - 1900) * 16 + 3, info.date_code);
  EXPECT_EQ(0, info.reserved);
}

TEST(MDB_MapInfo, RoadsRoutingElevationAndMarineData) {
  mapkit::Map m = FourLevels(false, true);
  m.net = mapkit::Net{};
  m.net->roads2 = "R2";
  m.net->packed = "P";
  m.net->index = "XX";
  m.net->indexRecordSize = 1;
  m.nod = mapkit::Nod{};
  m.dem = mapkit::Dem{};
  mapkit::DemLevel coarse, fine, inherited, alternative;
  coarse.level = 2;
  coarse.latStep = 0x3000;
  fine.level = 0;
  fine.latStep = 0x2000;
  inherited.level = 1;  // not usable: does not count
  inherited.latStep = 0x10;
  // A level of another set is ignored as well. Its step 0x8 and the inherited 0x10 are both
  // smaller than 0x2000, so either would win the search for the finest step if it were counted.
  alternative.set = 1;
  alternative.level = 3;
  alternative.latStep = 0x8;
  m.dem->levels = {coarse, fine, inherited, alternative};
  m.mar = mapkit::Mar{};
  m.mar->records = {mapkit::MarRecord{}};
  // The field from bit 11 up holds the extra precision bits, which are added to the 24 bits of
  // level 0 in first_level_bits.
  m.tre.extFlags = 3u << 11;
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m, Storage::kContainer));
  MDB_map_info_type info;
  ASSERT_EQ(MDB_OK, MDB_get_map_info(map.get(), &info, 0, nullptr));
  for (int bit : {1, 2, 3, 14}) EXPECT_NE(0u, info.flags & (1u << bit)) << bit;
  // The low 24 bits hold the finest usable latitude step, and bit 24 tells that there is marine
  // data.
  EXPECT_EQ((1u << 24) | 0x2000, info.elevation_marine);
  EXPECT_EQ(3, info.level_count) << "the inherited level is left out";
  // The list closes up over the inherited level, so index 1 holds the 20 bits of level 2. Indexes
  // here are not level numbers.
  EXPECT_EQ(20, info.levels[1]);
  EXPECT_EQ(24 + 3, info.first_level_bits);

  m.dem->levels = {alternative};
  m.mar.reset();
  OpenMap noMainLevel;
  ASSERT_EQ(MDB_OK, noMainLevel.Open(m, Storage::kContainer));
  ASSERT_EQ(MDB_OK, MDB_get_map_info(noMainLevel.get(), &info, 0, nullptr));
  EXPECT_EQ(0xFFFFFFu, info.elevation_marine);
}

TEST(MDB_MapInfo, FlagsFromTheTreFlagWords) {
  mapkit::Map m = FourLevels();
  m.tre.flags = 0x1F | (1u << 6) | (1u << 30) | (0x1Fu << 8) | (1u << 20) | (1u << 28);
  // The second byte and the upper half of this word are reported separately, as 0x03 and 0x11.
  m.tre.flags2 = 0x00110301;
  m.tre.value120 = 1000000;
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  MDB_map_info_type info;
  ASSERT_EQ(MDB_OK, MDB_get_map_info(map.get(), &info, 0, nullptr));
  for (int bit : {5, 6, 7, 12, 13, 15, 19, 21, 22, 23}) EXPECT_NE(0u, info.flags & (1u << bit)) << bit;
  EXPECT_EQ(0u, info.flags & (1u << 16));
  // The reported byte is not a plain copy: the low byte of the flag word is 0x5F, and 0x3F is
  // expected.
  EXPECT_EQ(0x1F | 0x20, info.tre_flag_byte);
  EXPECT_EQ(0x03, info.second_flag_byte);
  EXPECT_EQ(0x11, info.second_flag_word);
  EXPECT_EQ(135, info.level_byte);

  // A header of 63 bytes carries no flag word, but its reference list.
  m.tre.common.headerLength = 63;
  m.tre.references = {0x010203, 0x040506};
  OpenMap shortHeader;
  ASSERT_EQ(MDB_OK, shortHeader.Open(m));
  // The 0xAA in the top byte shows which bytes are written. The map has two references for three
  // slots, so the last entry must stay whole.
  std::uint32_t refs[3] = {0xAA000000, 0xAA000000, 0xAA000000};
  ASSERT_EQ(MDB_OK, MDB_get_map_info(shortHeader.get(), &info, 3, refs));
  EXPECT_EQ(0u, info.flags & ((1u << 5) | (1u << 6) | (1u << 7) | (1u << 19)));
  // The record still holds 0x3F and 135 from the call before, so these zeros prove that the fields
  // are written even when the header is too short to supply them.
  EXPECT_EQ(0, info.tre_flag_byte);
  EXPECT_EQ(0, info.level_byte);
  EXPECT_EQ(0xAA010203u, refs[0]) << "three bytes per entry; the fourth is left";
  EXPECT_EQ(0xAA040506u, refs[1]);
  EXPECT_EQ(0xAA000000u, refs[2]);
}

// The table fits 255 - 20 * log10(value), rounded down, with 0 kept as 0. For 2 that is 255 -
// 6.02, hence 248. The values on both sides of 1000000 pin the rounding: one more already drops
// from 135 to 134.
TEST(MDB_MapInfo, LevelByte) {
  const struct {
    std::uint32_t value;
    std::uint8_t level;
  } cases[] = {{0, 0}, {1, 255}, {2, 248}, {10, 235}, {1000000, 135}, {999999, 135},
               {1000001, 134}, {0xFFFFFFFF, 62}};
  for (const auto& c : cases) {
    mapkit::Map m = FourLevels();
    m.tre.value120 = c.value;
    OpenMap map;
    ASSERT_EQ(MDB_OK, map.Open(m));
    MDB_map_info_type info;
    ASSERT_EQ(MDB_OK, MDB_get_map_info(map.get(), &info, 0, nullptr));
    EXPECT_EQ(c.level, info.level_byte) << c.value;
  }
}

TEST(MDB_MapInfo, FlagsFromLabelsAndPointTypes) {
  const auto withPoints = [](std::vector<mapkit::OverviewRecord> points) {
    mapkit::Map m = FourLevels();
    m.tre.points.records = std::move(points);
    return m;
  };
  // The lambda returns a value, so it has to use EXPECT, as the ASSERT macros only work in
  // functions returning void.
  const auto flagsOf = [](const mapkit::Map& m) {
    OpenMap map;
    EXPECT_EQ(MDB_OK, map.Open(m));
    MDB_map_info_type info;
    EXPECT_EQ(MDB_OK, MDB_get_map_info(map.get(), &info, 0, nullptr));
    return info.flags;
  };
  const std::uint32_t b0 = 1u << 0, b4 = 1u << 4, b17 = 1u << 17, b18 = 1u << 18;
  EXPECT_EQ(b17 | b18, flagsOf(withPoints({{0x04, 0}, {0x2C, 0}})) & (b0 | b4 | b17 | b18));
  EXPECT_EQ(0u, flagsOf(withPoints({{0x64, 0}})) & (b0 | b4 | b17 | b18));
  mapkit::Map ext = withPoints({});
  ext.tre.extPoints = {{0x14, 0}, {0x0B, 0}};  // 0x114 (list A) and 0x10B (list B)
  EXPECT_EQ(b17 | b18, flagsOf(ext) & (b17 | b18));

  // Point type 0x64 sets none of the four bits by itself, as checked above, so here they must come
  // from the label sections.
  mapkit::Map labels = withPoints({{0x64, 0}});
  labels.lbl.common.headerLength = 192;
  labels.lbl.sections[59] = {"CC", 1, 0};  // option bit 1: bit 31 of the word is clear
  labels.lbl.sections[73] = {"PP", 1, {}};
  labels.lbl.sections[114] = {"Z", 1, {}};
  labels.lbl.sections[128] = {"H", 1, {}};
  labels.lbl.encoding = 9;
  labels.lbl.sortId2 = 0x8001;
  EXPECT_EQ(b0 | b4 | b17 | b18 | (1u << 8) | (1u << 9) | (1u << 11),
            flagsOf(labels) & (b0 | b4 | b17 | b18 | (1u << 8) | (1u << 9) | (1u << 11)));
  labels.lbl.encoding = 7;
  labels.lbl.sections[59].extra = 0x80000000u;  // option bit 1 clear: cities do not count
  EXPECT_EQ(b4 | b18, flagsOf(labels) & (b0 | b4 | b17 | b18 | (1u << 11)));
}

TEST(MDB_MapInfo, PointTypeTestRestoresThePointFilter) {
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(FourLevels()));
  map->search.point_filter.AddType(0x64);
  const std::uint16_t listed[] = {0x2C};
  const std::uint16_t absent[] = {0x55};
  EXPECT_TRUE(MDB_has_point_types(map.get(), listed, 1));
  EXPECT_FALSE(MDB_has_point_types(map.get(), absent, 1));
  // The test for types works through this same filter. It has run once with a hit and once
  // without, and the user's entry and mode must survive both.
  EXPECT_EQ(1u, map->search.point_filter.GetCount());
  EXPECT_EQ(mpl::FeatureTypeFilter_t::kExclude, map->search.point_filter.GetMode());
}

TEST(MDB_MapInfo, DateCodeFromTheLabelSectionRecord) {
  mapkit::Map m = FourLevels();
  m.tre.flags2 = 18u << 16;
  m.lbl.common.headerLength = 222;
  // Record 0 stays zero, so a date taken from the wrong record would show. Record 1 starts at byte
  // 46 and holds two dates, with the year in the low 12 bits and the rest above. The one at offset
  // 39 counts: 111 * 16 + 2 = 1778, not the 1765 of offset 37.
  Bytes records(2 * 46, '\0');
  mapkit::Put(records, 46 + 37, 2010 | (5u << 12), 2);
  mapkit::Put(records, 46 + 39, 2011 | (2u << 12), 2);
  m.lbl.sections[208] = {records, 46, 0};
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  MDB_map_info_type info;
  ASSERT_EQ(MDB_OK, MDB_get_map_info(map.get(), &info, 0, nullptr));
  EXPECT_EQ(18, info.second_flag_word);
  EXPECT_EQ((2011 - 1900) * 16 + 2, info.date_code);

  m.lbl.sections[208].data.resize(46);  // no record 1
  OpenMap single;
  ASSERT_EQ(MDB_OK, single.Open(m));
  ASSERT_EQ(MDB_OK, MDB_get_map_info(single.get(), &info, 0, nullptr));
  // A missing record gives 0 and does not fall back to the 1747 that the same base map reports in
  // the first test.
  EXPECT_EQ(0, info.date_code);
}

}  // namespace
