// Subfile headers: every optional field gated by the header length, the
// level tables of the TRE header, and the failures of bad headers.

#include <gtest/gtest.h>

#include "MapFixture.h"

namespace {

using mapkit::Bytes;
using mpltest::OpenMap;
using mpltest::Storage;

// --- TRE ---------------------------------------------------------------------------

TEST(MDB_TreHeader, FormatWord) {
  const struct {
    std::uint16_t format;
    int status;
  } cases[] = {{1, MDB_OK}, {0x8001, MDB_OK}, {2, MDB_FAIL}, {0x0001 | 0x4000, MDB_FAIL}};
  for (const auto& c : cases) {
    mapkit::Map m = mapkit::SmallMap();
    m.tre.common.format = c.format;
    OpenMap map;
    EXPECT_EQ(c.status, map.Open(m)) << std::hex << c.format;
  }
}

TEST(MDB_TreHeader, BoundsInMapUnitsAndAZeroWidthMap) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.north = 0x12345600;
  m.tre.south = -0x12345600;
  m.tre.east = -0x00000100;
  m.tre.west = -0x7FFFFF00;
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  EXPECT_EQ(0x12345600, map->bounds.north);
  EXPECT_EQ(-0x12345600, map->bounds.south);
  EXPECT_EQ(-0x100, map->bounds.east);
  EXPECT_EQ(-0x7FFFFF00, map->bounds.west);
  m.tre.west = m.tre.east;
  OpenMap narrow;
  ASSERT_EQ(MDB_OK, narrow.Open(m));
  EXPECT_EQ(-0x101, narrow->bounds.east);
  EXPECT_EQ(-0x100, narrow->bounds.west);
}

TEST(MDB_TreHeader, SubdivisionsAreNumberedFromTheHighestLevel) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.levels = {{0, 24, 64}, {1, 22, 16}, {2, 20, 4}, {3, 18, 1}};
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  const MDB_tre_info_type& t = map->tre;
  EXPECT_EQ(22, t.first_subdiv[0]);
  EXPECT_EQ(6, t.first_subdiv[1]);
  EXPECT_EQ(2, t.first_subdiv[2]);
  EXPECT_EQ(1, t.first_subdiv[3]);
  EXPECT_EQ(0, t.first_subdiv[4]);
  EXPECT_EQ(85, t.subdiv_total);
  EXPECT_EQ(0, t.lowest_level);
  EXPECT_EQ(3, t.highest_level);
  EXPECT_EQ(0xFFF0, t.level_mask);
  EXPECT_EQ(22, t.level_bits[1]);
  EXPECT_EQ(22, t.select_bits[1]);
}

TEST(MDB_TreHeader, InheritedLevelKeepsItsMaskBit) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.levels = {{5, 16, 1, true}, {2, 20, 2}, {1, 22, 0}};
  m.tre.subdivisions = {mapkit::Subdivision{}, mapkit::Subdivision{}, mapkit::Subdivision{}};
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  EXPECT_EQ(0xFFFF & ~(1u << 2) & ~(1u << 1), map->tre.level_mask);
  EXPECT_EQ(1, map->tre.lowest_level);
  EXPECT_EQ(5, map->tre.highest_level);
  EXPECT_EQ(1, map->tre.first_subdiv[5]);
  EXPECT_EQ(2, map->tre.first_subdiv[2]);
  EXPECT_EQ(0, map->tre.first_subdiv[1]) << "a level without subdivisions has no first one";
}

TEST(MDB_TreHeader, BadLevelTablesAreRejectedWithStatusOne) {
  const std::vector<mapkit::Level> good = {{8, 1, 1}, {0, 24, 1}};
  std::vector<mapkit::Level> tenRecords;
  for (std::uint8_t i = 0; i < 10; ++i) tenRecords.push_back({static_cast<std::uint8_t>(i % 9), 20, 0});
  const struct {
    const char* what;
    std::vector<mapkit::Level> levels;
    int status;
  } cases[] = {
      {"levels 8 and 0, resolutions 1 and 24", good, MDB_OK},
      {"level number 9", {{9, 20, 1}}, MDB_FAIL},
      {"level number 127", {{0x7F, 20, 1}}, MDB_FAIL},
      {"ten level records", tenRecords, MDB_FAIL},
      {"resolution 0", {{0, 0, 1}}, MDB_FAIL},
      {"resolution 25", {{0, 25, 1}}, MDB_FAIL},
      {"resolution 255", {{1, 255, 1}}, MDB_FAIL},
      {"level 2 twice", {{2, 20, 1}, {2, 22, 1}}, MDB_FAIL},
      {"more subdivisions than 16 bits count", {{1, 20, 40000}, {0, 22, 40000}}, MDB_FAIL},
  };
  for (const auto& c : cases) {
    mapkit::Map m = mapkit::SmallMap();
    m.tre.levels = c.levels;
    m.tre.subdivisions = {mapkit::Subdivision{}};
    OpenMap map;
    EXPECT_EQ(c.status, map.Open(m)) << c.what;
    EXPECT_EQ(c.status == MDB_OK ? 3 : 0, map.files().GetOpenCount()) << c.what;
  }
}

TEST(MDB_TreHeader, LevelsSectionBeyondTheFileFails) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.common.fields = {{37, 4, 36}};  // nine records, but the file ends before
  OpenMap map;
  map.Put(m, Storage::kSeparate);
  const Bytes tre = mapkit::WriteTre(m.tre).bytes;
  map.files().Put(m.name + ".TRE", tre.substr(0, 207 + 20));
  EXPECT_EQ(MDB_FAIL, MDB_open_map(map.get(), m.name.c_str(), nullptr, map.files().GetPlatform()));
}

TEST(MDB_TreHeader, ShortFileIsReadAsFarAsItGoes) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.levels.clear();
  m.tre.lines.records.clear();
  m.tre.areas.records.clear();
  m.tre.points.records.clear();
  m.tre.common.headerLength = 188;  // no sections at all: the file is 188 bytes
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m)) << "fewer than 207 bytes, but the whole header";
  EXPECT_EQ(0u, map->tre.subdiv_total);
  EXPECT_EQ(0u, MDB_select_level(map.get(), 24, 0));

  const Bytes tre = mapkit::WriteTre(m.tre).bytes;
  ASSERT_EQ(188u, tre.size());
  map.files().Put(m.name + ".TRE", tre.substr(0, 187));
  EXPECT_EQ(MDB_FAIL, MDB_open_map(map.get(), m.name.c_str(), nullptr, map.files().GetPlatform()))
      << "the header length is not covered";
}

TEST(MDB_TreHeader, OverviewsAndFlagsByHeaderLength) {
  const struct {
    std::uint16_t length;
    bool flags, lines, areas, points;
  } cases[] = {{63, false, false, false, false}, {64, true, false, false, false},
               {85, true, true, false, false},   {99, true, true, true, false},
               {112, true, true, true, false},   {113, true, true, true, true}};
  for (const auto& c : cases) {
    mapkit::Map m = mapkit::SmallMap();
    m.tre.common.headerLength = c.length;
    m.tre.flags = 0x04FEA000;  // bits 13-17 and 18-26
    m.tre.points.option = 0xC5;
    OpenMap map;
    ASSERT_EQ(MDB_OK, map.Open(m)) << c.length;
    const MDB_tre_info_type& t = map->tre;
    EXPECT_EQ(c.flags ? 0x04FEA000u : 0u, t.flags) << c.length;
    EXPECT_EQ(c.flags ? 0x3F + 64 : 0, t.derived_a) << c.length;
    EXPECT_EQ(c.flags ? 0x15 : 0, t.derived_b) << c.length;
    EXPECT_EQ(c.lines ? 3 : 0, t.line_overview.count) << c.length;
    EXPECT_EQ(c.areas ? 2 : 0, t.area_overview.count) << c.length;
    EXPECT_EQ(c.points ? 4 : 0, t.point_overview.count) << c.length;
    EXPECT_EQ(c.points ? 3 : 0, t.point_overview.record_size) << c.length;
    EXPECT_EQ(c.points ? 0x05 : 0, t.point_option) << c.length;
  }
}

TEST(MDB_TreHeader, ExtendedSectionsOnlyAfter2000) {
  for (std::uint16_t year : {2000, 2001}) {
    mapkit::Map m = mapkit::SmallMap();
    m.tre.common.date.year = year;
    m.tre.extRecordSize = 6;
    m.tre.extFlags = 0x3807;
    m.tre.extRecords = {Bytes(6, 'a'), Bytes(6, 'b'), Bytes(6, 'c')};
    m.tre.extTypeRecordSize = 4;
    m.tre.extLines = {{1, 0, 0}, {2, 0, 0}};
    m.tre.extAreas = {{3, 0, 0}};
    m.tre.extPoints = {{4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
    m.tre.byte206 = 0x5A;
    OpenMap map;
    ASSERT_EQ(MDB_OK, map.Open(m));
    const MDB_tre_info_type& t = map->tre;
    EXPECT_EQ(0x5A, t.byte206);
    if (year == 2000) {
      EXPECT_EQ(0u, t.ext_offset);
      EXPECT_EQ(0u, t.ext_flags);
      EXPECT_EQ(0u, t.ext_points.count);
      continue;
    }
    EXPECT_EQ(6, t.ext_record_size);
    EXPECT_EQ(2, t.ext_count) << "records minus one";
    EXPECT_EQ(8 - 2 + 1, t.ext_first_subdiv);
    EXPECT_EQ(0x3807u, t.ext_flags);
    EXPECT_EQ(t.ext_lines.offset + 2 * 4, t.ext_areas.offset);
    EXPECT_EQ(t.ext_areas.offset + 1 * 4, t.ext_points.offset);
    EXPECT_EQ(2, t.ext_lines.count);
    EXPECT_EQ(1, t.ext_areas.count);
    EXPECT_EQ(3, t.ext_points.count);
  }
}

TEST(MDB_TreHeader, ExtensionRecordsBeyondTheSubdivisionsAreCutBack) {
  mapkit::Map m = mapkit::SmallMap();  // 8 subdivisions
  m.tre.extRecordSize = 1;
  m.tre.extRecords.assign(20, Bytes(1, 'x'));
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  EXPECT_EQ(8, map->tre.ext_count);
  EXPECT_EQ(1, map->tre.ext_first_subdiv);
}

TEST(MDB_TreHeader, LevelSelectionSection) {
  const struct {
    std::vector<std::uint8_t> entries;
    std::uint16_t recordSize;
    std::vector<int> selection;  // levels 0-3
  } cases[] = {
      {{23, 0, 19}, 1, {23, 22, 19, 18}},
      {{23, 21, 19, 17, 15, 13}, 1, {23, 21, 19, 17}},  // more entries than levels
      {{23, 21}, 3, {23, 21, 20, 18}},
  };
  for (const auto& c : cases) {
    mapkit::Map m = mapkit::SmallMap();
    m.tre.levelSelection = c.entries;
    m.tre.levelSelectionRecordSize = c.recordSize;
    OpenMap map;
    ASSERT_EQ(MDB_OK, map.Open(m));
    for (int level = 0; level < 4; ++level) {
      EXPECT_EQ(c.selection[level], map->tre.select_bits[level]) << level;
      EXPECT_EQ(24 - 2 * level, map->tre.level_bits[level]) << level;
    }
    EXPECT_EQ(0, map->tre.select_bits[4]);
  }
  mapkit::Map m = mapkit::SmallMap();
  m.tre.levelSelection = {21};
  m.tre.levelSelectionRecordSize = 0;  // every entry reads the same byte
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  EXPECT_EQ(21, map->tre.select_bits[0]);
  m.tre.common.headerLength = 198;
  OpenMap shorter;
  ASSERT_EQ(MDB_OK, shorter.Open(m));
  EXPECT_EQ(24, shorter->tre.select_bits[0]) << "the section needs a header of 199 bytes";
}

// --- RGN ---------------------------------------------------------------------------

TEST(MDB_RgnHeader, ShortHeaderHasNoExtendedSections) {
  mapkit::Map m = mapkit::SmallMap();
  m.rgn.data = "DATA";
  m.rgn.extAreas.data = "ignored";
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  EXPECT_EQ(29u, map->rgn.data_offset);
  EXPECT_EQ(4u, map->rgn.data_length);
  EXPECT_EQ(0u, map->rgn.ext_areas.offset);
  EXPECT_EQ(0u, map->rgn.ext_areas.length);
  EXPECT_EQ(0u, map->rgn.flags);
}

TEST(MDB_RgnHeader, ExtendedSectionsAndTheBlockAfterTheHeader) {
  mapkit::Map m = mapkit::SmallMap();
  m.rgn.common.headerLength = 125;
  m.rgn.data = "DATA";
  m.rgn.extLines = {"LINES", 1, 2, 3, 4, 5};
  m.rgn.fifth = "5";
  m.rgn.flags = 1;
  m.rgn.postWords = std::vector<std::uint32_t>{0xA, 0xB, 0xC};
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  const MDB_rgn_info_type& r = map->rgn;
  EXPECT_EQ(125u + 14, r.data_offset);
  EXPECT_EQ(r.data_offset + 4, r.ext_lines.offset);
  EXPECT_EQ(5u, r.ext_lines.length);
  EXPECT_EQ(4u, r.ext_lines.flags);
  EXPECT_EQ(5u, r.ext_lines.word6);
  EXPECT_EQ(1u, r.fifth_length);
  EXPECT_EQ(0xAu, r.post_words[0]);
  EXPECT_EQ(0xCu, r.post_words[2]);

  m.rgn.common.headerLength = 113;  // flags at 121 lie beyond it
  OpenMap noFlags;
  ASSERT_EQ(MDB_OK, noFlags.Open(m));
  EXPECT_EQ(0u, noFlags->rgn.flags);
  EXPECT_EQ(0u, noFlags->rgn.post_words[0]);

  m.rgn.common.headerLength = 126;  // longer than the reader reads: the block
  OpenMap tooLong;                  // cannot be placed
  EXPECT_EQ(MDB_FAIL, tooLong.Open(m));
}

// --- LBL ---------------------------------------------------------------------------

TEST(MDB_LblHeader, FieldsByHeaderLength) {
  mapkit::Map m = mapkit::SmallMap();
  m.lbl.labelShift = 1;
  m.lbl.encoding = 9;
  m.lbl.sections[31] = {"CCCC", 4, 0x3};
  m.lbl.sections[45] = {"RR", 2, 0x1};
  m.lbl.sections[59] = {"CITYCITY", 4, 0x80000001};
  m.lbl.sections[73] = {"PPPPPP", 3, {}};
  m.lbl.sections[128] = {"HWY", 0, {}};
  m.lbl.codePage = 1250;
  m.lbl.sortId1 = 0x11;
  m.lbl.sortId2 = 0x8022;
  const struct {
    std::uint16_t length;
    std::uint8_t option;
    std::uint16_t codePage;
    std::uint32_t cities;
  } cases[] = {{30, 0, 1252, 0}, {45, 0x18, 1252, 0}, {72, 0x1C, 1252, 0},
               {73, 0x1D, 1252, 2}, {191, 0x1D, 1252, 2}, {192, 0x1D, 1250, 2}};
  for (const auto& c : cases) {
    m.lbl.common.headerLength = c.length;
    OpenMap map;
    ASSERT_EQ(MDB_OK, map.Open(m)) << c.length;
    const MDB_lbl_info_type& l = map->lbl;
    EXPECT_EQ(c.length >= 31 ? 9 : 0, l.encoding) << c.length;
    EXPECT_EQ(c.length >= 31 ? 13u : 0u, l.label_length) << c.length;
    EXPECT_EQ(c.option, l.option) << c.length;
    EXPECT_EQ(c.codePage, l.code_page) << c.length;
    EXPECT_EQ(c.cities, l.city.count) << c.length;
    EXPECT_EQ(c.length >= 192 ? 0x8022 : 0, l.sort_id2) << c.length;
    EXPECT_EQ(c.length >= 142 ? 3u : 0u, l.highway.length) << c.length;
    EXPECT_EQ(0u, l.highway.count) << "a record size of 0 counts nothing";
  }
  m.lbl.common.headerLength = 196;
  m.lbl.codePage = 0;
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  EXPECT_EQ(1252, map->lbl.code_page);
  EXPECT_EQ(2u, map->lbl.point_index.count);
  EXPECT_EQ(1u, map->lbl.country.count);
}

// --- NET ---------------------------------------------------------------------------

TEST(MDB_NetHeader, FieldsByHeaderLength) {
  mapkit::Map m = mapkit::SmallMap();
  m.net = mapkit::Net{};
  m.net->roads = "ROADS";
  m.net->roadShift = 2;
  m.net->roads2 = "R2";
  m.net->index = "IIIIII";
  m.net->indexRecordSize = 3;
  m.net->addressOption = 1;
  m.net->addressGateBase = 4;
  m.net->flags = 0x77;
  m.net->classFlags = (1u << 5) | (1u << 6) | (1u << 11) | (1u << 14);  // i = 0, 1, 6; bit 14 ignored
  m.net->permissions = 0x1;
  m.net->packed = "PK";
  const struct {
    std::uint16_t length;
    bool second, index, flags, permissions, packed;
  } cases[] = {{30, false, false, false, false, false}, {39, true, false, false, false, false},
               {55, true, true, false, false, false},   {56, true, true, true, false, false},
               {67, true, true, true, true, false},     {100, true, true, true, true, true}};
  for (const auto& c : cases) {
    m.net->common.headerLength = c.length;
    OpenMap map;
    ASSERT_EQ(MDB_OK, map.Open(m)) << c.length;
    const MDB_net_info_type& n = map->net;
    EXPECT_EQ(5u, n.road_length) << c.length;
    EXPECT_EQ(2, n.road_shift) << c.length;
    EXPECT_EQ(c.second ? 2u : 0u, n.road2_length) << c.length;
    EXPECT_EQ(c.index ? 2u : 0u, n.index_count) << c.length;
    EXPECT_EQ(c.index ? 9 : 0, n.address_gate) << c.length;
    EXPECT_EQ(c.flags ? 0x77u : 0u, n.flags) << c.length;
    EXPECT_EQ(c.permissions ? 0x1u | 0x442010u | 0x400010u | 0x4000000u : 0u, n.permissions)
        << c.length;
    EXPECT_EQ(c.packed ? 2u : 0u, n.packed_length) << c.length;
    EXPECT_EQ(0, n.level_index[0]);
    EXPECT_EQ(3, n.level_index[3]);
    EXPECT_EQ(0xFF, n.level_index[4]);
  }
}

TEST(MDB_NetHeader, BitPackedIndexOnlyWithoutTheClassicOne) {
  mapkit::Map m = mapkit::SmallMap();
  m.net = mapkit::Net{};
  m.net->bitIndex = Bytes(10, 'b');
  m.net->bitIndexRecordBits = 20;
  OpenMap packed;
  ASSERT_EQ(MDB_OK, packed.Open(m));
  EXPECT_EQ(4u, packed->net.index_count) << "80 bits of 20";
  EXPECT_EQ(1, packed->net.index_bit_packed);
  EXPECT_EQ(20, packed->net.index_record_size);
  m.net->index = "IIII";
  m.net->indexRecordSize = 2;
  OpenMap classic;
  ASSERT_EQ(MDB_OK, classic.Open(m));
  EXPECT_EQ(2u, classic->net.index_count);
  EXPECT_EQ(0, classic->net.index_bit_packed);
}

TEST(MDB_NetHeader, WithoutItsTypeStringTheMapHasNoRoads) {
  mapkit::Map m = mapkit::SmallMap();
  m.net = mapkit::Net{};
  m.net->roads = "ROADS";
  m.net->common.type = "KORVEX TEN";
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  EXPECT_FALSE(MDB_file_is_open(map->net.file));
  EXPECT_EQ(0u, map->net.road_length);
  EXPECT_EQ(3, map.files().GetOpenCount());
}

// --- NOD ---------------------------------------------------------------------------

TEST(MDB_NodHeader, ShortHeaderHasNoPackedFormatAndZeroCaches) {
  mapkit::Map m = mapkit::SmallMap();
  m.nod = mapkit::Nod{};
  m.nod->common.headerLength = 63;
  m.nod->section1 = "S1";
  m.nod->section3 = "333";
  m.nod->section3RecordSize = 3;
  m.nod->section5 = "55";
  m.nod->flags = 0x100;
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  const MDB_nod_info_type& n = map->nod;
  EXPECT_EQ(2u, n.section1_length);
  EXPECT_EQ(3u, n.section3_length);
  EXPECT_EQ(0u, n.section5_length);
  EXPECT_EQ(0, n.cache_keys[0]);
  EXPECT_EQ(0, n.cache_keys2[191]);
  EXPECT_EQ(0x20u, map->tre.flags & 0x20) << "NOD flags bit 8 becomes TRE flags bit 5";
}

TEST(MDB_NodHeader, LongHeaderResetsTheCachesAndCopiesOutputWords) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.flags = 0x20;
  m.nod = mapkit::Nod{};
  m.nod->common.headerLength = 141;
  m.nod->byte59 = 0xFD;
  m.nod->section5 = "55";
  m.nod->section5RecordSize = 1;
  m.nod->outputWords = {1, 2, 3, 4, 5, 6, 7, 8};
  m.nod->word123 = 0x123;
  m.nod->extraBlock = Bytes("\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x04\x00\x00\x00", 14);
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  const MDB_nod_info_type& n = map->nod;
  EXPECT_EQ(5, n.bits59);
  EXPECT_EQ(2u, n.section5_length);
  EXPECT_EQ(0x123u, n.word123);
  EXPECT_EQ(-1, n.cache_keys[7]);
  EXPECT_EQ(0xFF, n.cache_keys2[0]);
  EXPECT_EQ(1u, n.extra0);
  EXPECT_EQ(2u, n.extra4);
  EXPECT_EQ(3, n.extra8);
  EXPECT_EQ(4u, n.extra10);
  EXPECT_EQ(0u, map->tre.flags & 0x20) << "NOD flags bit 8 is clear";

  // Routing reads the header into a record of its own, with output words.
  MDB_nod_info_type own{};
  std::uint32_t words[10];
  for (auto& w : words) w = 99;
  ASSERT_EQ(MDB_OK, MDB_nod_read_header(&own, m.name.c_str(), map->user_data, words, 10));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(static_cast<std::uint32_t>(i + 1), words[i]);
  EXPECT_EQ(0u, words[8]);
  EXPECT_EQ(0u, words[9]);
  MDB_nod_close(&own);

  m.nod->common.type = "KORVEX DON";
  OpenMap noRouting;
  ASSERT_EQ(MDB_OK, noRouting.Open(m));
  EXPECT_FALSE(MDB_file_is_open(noRouting->nod.file));
  EXPECT_EQ(MDB_FAIL, MDB_nod_read_header(&own, m.name.c_str(), noRouting->user_data, nullptr, 0));
  EXPECT_FALSE(MDB_file_is_open(own.file2));
}

// --- MAR ---------------------------------------------------------------------------

TEST(MDB_MarHeader, RecordsAndTheirCount) {
  mapkit::Map m = mapkit::SmallMap();
  m.mar = mapkit::Mar{};
  m.mar->recordSize = 100;
  mapkit::MarRecord a, b;
  a.firstWord = 0x11;
  a.kind = 0xFE;
  a.sections[2] = {"ABCDEF", 2};
  a.section7 = {"777", 0};
  b.firstWord = 0x22;
  b.section6 = "six";
  b.options[3] = 9;
  m.mar->records = {a, b};
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m, Storage::kContainer));
  MDB_mar_info_type mar{};
  ASSERT_EQ(MDB_OK, MDB_mar_read_header(&mar, map.get(), map->user_data, 77));
  EXPECT_EQ(77u, mar.map_id);
  EXPECT_EQ(2u, mar.record_count);
  EXPECT_EQ(0x11u, mar.record0.first_word);
  EXPECT_EQ(2, mar.record0.kind);
  EXPECT_EQ(3u, mar.record0.sections[2].count);
  EXPECT_EQ(6u, mar.record0.sections[2].length);
  EXPECT_EQ(0u, mar.record0.section7.count) << "record size 0";
  MDB_mar_record_type r{};
  ASSERT_EQ(MDB_OK, MDB_mar_read_record(&mar, 1, &r));
  EXPECT_EQ(0x22u, r.first_word);
  EXPECT_EQ(1u, r.number);
  EXPECT_EQ(3u, r.section6_length);
  EXPECT_EQ(9, r.options[3]);
  EXPECT_EQ(MDB_FAIL, MDB_mar_read_record(&mar, 2, &r)) << "n equal to the record count";
  EXPECT_EQ(MDB_FAIL, MDB_mar_read_record(&mar, 0, nullptr));
  MDB_mar_close(&mar);

  OpenMap separate;
  ASSERT_EQ(MDB_OK, separate.Open(m, Storage::kSeparate));
  EXPECT_EQ(MDB_ABSENT, MDB_mar_read_header(&mar, separate.get(), separate->user_data, 77))
      << "only inside the container";
}

// --- DEM ---------------------------------------------------------------------------

TEST(MDB_DemHeader, LevelRecordsAndTheirChecks) {
  mapkit::DemLevel good;
  good.level = 2;
  good.tileWidth = 100;
  good.tileHeight = 50;
  good.lastRowHeightMinus1 = 9;
  good.lastColWidthMinus1 = 19;
  good.columnsMinus1 = 2;
  good.rowsMinus1 = 3;
  good.west = -0x1000;
  good.north = 0x200000;
  good.latStep = 0x10;
  good.lonStep = 0x20;
  good.lowest = -5;
  good.highest = 900;
  mapkit::DemLevel alt = good;
  alt.set = 1;
  alt.level = 0;
  mapkit::DemLevel zeroStep = good;
  zeroStep.level = 1;
  zeroStep.latStep = 0;
  mapkit::DemLevel outside = good;
  outside.level = 5;
  mapkit::DemLevel polar = good;
  polar.level = 3;
  polar.north = 0x40000001;
  mapkit::DemLevel odd = good;
  odd.set = 7;
  mapkit::Map m = mapkit::SmallMap();
  m.dem = mapkit::Dem{};
  m.dem->flags = 1;  // feet
  m.dem->flags2 = 1;
  m.dem->levels = {good, alt, zeroStep, outside, polar, odd};
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  const MDB_dem_info_type& d = map->dem;
  ASSERT_TRUE(MDB_file_is_open(d.file));
  EXPECT_EQ(0, d.metres);
  EXPECT_EQ(1, d.has_alternative);
  const MDB_dem_level_type& l = d.main[2];
  EXPECT_EQ(3u, l.columns);
  EXPECT_EQ(4u, l.rows);
  EXPECT_EQ(10, l.last_row_height);
  EXPECT_EQ(20, l.last_col_width);
  EXPECT_EQ(0x200000 - (50 * 3 + 10) * 0x10, l.south);
  EXPECT_EQ(-0x1000 + (100 * 2 + 20) * 0x20, l.east);
  EXPECT_EQ(-5, l.lowest);
  EXPECT_EQ(900, l.highest);
  EXPECT_EQ(3u, d.alternative[0].columns);
  EXPECT_EQ(0u, d.main[1].columns) << "a latitude step of 0 is rejected";
  EXPECT_EQ(0u, d.main[3].columns) << "north beyond the pole is rejected";
  EXPECT_EQ(&d.main[0], d.active);
  EXPECT_EQ(MDB_LEVELS, d.current_level);

  for (int variant = 0; variant < 3; ++variant) {
    mapkit::Map none = m;
    if (variant == 0) none.dem->levels = {zeroStep, outside};
    if (variant == 1) none.dem->flags = 2;  // no usable unit
    if (variant == 2) none.dem->common.format = 2;
    OpenMap withoutElevation;
    ASSERT_EQ(MDB_OK, withoutElevation.Open(none)) << variant;
    EXPECT_FALSE(MDB_file_is_open(withoutElevation->dem.file)) << variant;
    EXPECT_EQ(0u, withoutElevation->dem.main[2].columns) << variant;
  }
}

// --- sort file ---------------------------------------------------------------------

TEST(MDB_SortFile, DescriptorSelection) {
  mapkit::Srt srt;
  srt.table1 = {{7, 2, 1250}, {7, 5, 1251}, {8, 9, 0}};
  srt.table2 = {{7, 3, 932}, {9, 1, 0}};
  const struct {
    std::uint16_t id1, id2;
    int status;
    std::uint16_t codePage;
  } cases[] = {{7, 1, MDB_OK, 1250}, {7, 2, MDB_OK, 1250}, {7, 3, MDB_OK, 1251},
               {7, 6, MDB_ABSENT, 0},  {8, 9, MDB_OK, 1252},  {9, 0, MDB_OK, 0},
               {9, 2, MDB_ABSENT, 0},  {1, 0, MDB_ABSENT, 0}};
  mpl::MemoryFiles_t files;
  files.Put("S.SRT", mapkit::WriteSrt(srt));
  for (const auto& c : cases) {
    MDB_srt_info_type info{};
    ASSERT_EQ(MDB_OK, MDB_file_open(files.GetPlatform(), &info.file, "S.SRT"));
    EXPECT_EQ(c.status, MDB_srt_read_descriptor(&info, c.id1, c.id2)) << c.id1 << "/" << c.id2;
    EXPECT_EQ(c.codePage, info.code_page) << c.id1 << "/" << c.id2;
    MDB_file_close(&info.file);
  }
}

}  // namespace
