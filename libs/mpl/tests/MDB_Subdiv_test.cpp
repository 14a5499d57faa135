// Subdivision records, their extension records and sections, and the walk
// over the subdivisions of a level, on maps written by mapkit.

#include <gtest/gtest.h>

#include "mapkit/MapKitObjects.h"
#include "mpl/tests/MapFixture.h"

namespace {

using mapkit::Bytes;

using mpltest::Sub;

// Two levels: 1 and 2 at 22 bits (one unit 0x400), children 3, 4 under 1 and
// 5, 6 under 2 at 24 bits (one unit 0x100). Subdivision 6 lies inside the
// area of subdivision 1 although its parent is 2.
mapkit::Map WalkMap() {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.levels = {{1, 22, 2}, {0, 24, 4}};
  m.tre.subdivisions = {Sub(0x100000, 0x100000, 0x10, false, 3),
                        Sub(0x100000, 0x200000, 0x10, true, 5),
                        Sub(0x100000, 0x0FE000, 0x10, false),
                        Sub(0x100000, 0x102000, 0x10, true),
                        Sub(0x100000, 0x1FE000, 0x10, false),
                        Sub(0x100000, 0x100000, 0x10, true)};
  // Category masks in one-byte extension records (and the closing record).
  m.tre.extFlags = 0x400;
  m.tre.extRecordSize = 1;
  for (std::uint32_t c : {0xFFu, 0xFFu, 1u, 2u, 1u, 4u, 0u}) {
    mapkit::ExtRecord r;
    r.categories = c;
    m.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, m.tre.extFlags));
  }
  return m;
}

constexpr auto kSubdivNone = MDB_rect_type{static_cast<std::int32_t>(0xBFFFFFFFu), 0x7FFFFFFF,
                                     static_cast<std::int32_t>(0xBFFFFFFFu), 0x7FFFFFFF};
constexpr auto kWorld = MDB_rect_type{0x40000000, 0x7FFFFFFF, -0x40000000,
                                      static_cast<std::int32_t>(0x80000000u)};

struct Walk {
  std::vector<int> visited;
  int status;
};

Walk RunWalk(MDB_work_area_tag_type* ctx, std::uint8_t slot) {
  Walk w{{}, MDB_OK};
  MDB_reset_walk(ctx);
  for (int guard = 0; guard < 100; ++guard) {
    w.status = MDB_next_subdivision(ctx, slot);
    if (w.status != MDB_OK) return w;
    w.visited.push_back(ctx->subdiv.number);
  }
  ADD_FAILURE() << "the walk does not end";
  return w;
}

TEST(MDB_Walk, VisitsExactlyTheSelectedSubdivisionsInChainOrder) {
  const struct {
    const char* name;
    MDB_rect_type rect, exclusion;
    std::uint32_t categories;
    std::vector<int> expected;
  } cases[] = {
      {"everything", kWorld, kSubdivNone, 0, {3, 4, 5, 6}},
      {"area of 1: 6 lies there but its parent 2 does not",
       {0x110000, 0x110000, 0xF0000, 0xF0000}, kSubdivNone, 0, {3, 4}},
      {"a part of 4 only", {0x100800, 0x102800, 0x0FF800, 0x101800}, kSubdivNone, 0, {4}},
      {"area of 2 only", {0x110000, 0x210000, 0xF0000, 0x1F0000}, kSubdivNone, 0, {5}},
      {"3 wholly inside the exclusion", kWorld, {0x110000, 0x0FF800, 0xF0000, 0xFC000}, 0,
       {4, 5, 6}},
      {"category 1", kWorld, kSubdivNone, 1, {3, 5}},
      {"categories 2 and 4", kWorld, kSubdivNone, 6, {4, 6}},
      {"nothing there", {0x300000, 0x300000, 0x2F0000, 0x2F0000}, kSubdivNone, 0, {}},
  };
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(WalkMap()), MDB_OK);
  for (const auto& c : cases) {
    map->search.rect = c.rect;
    map->search.exclusion = c.exclusion;
    map->search.category_mask = c.categories;
    const Walk w = RunWalk(map.get(), 0);
    EXPECT_EQ(w.status, MDB_ABSENT) << c.name;
    EXPECT_EQ(w.visited, c.expected) << c.name;
  }
}

TEST(MDB_Walk, TheHighestLevelStartsAtOneAndEndsWithItsChain) {
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(WalkMap()), MDB_OK);
  map->search.rect = kWorld;
  const Walk w = RunWalk(map.get(), 1);
  EXPECT_EQ(w.visited, (std::vector<int>{1, 2}));
  EXPECT_EQ(w.status, MDB_ABSENT);
  // A slot without subdivisions walks the next one up.
  EXPECT_EQ(RunWalk(map.get(), 2).status, MDB_ABSENT);
}

TEST(MDB_Walk, BrokenChainsEndTheWalkWithAFailure) {
  const struct {
    const char* name;
    int sub;           // index into the subdivisions
    bool last;         // new last-in-chain bit
    int firstChild;    // new first child, or -1
    std::uint8_t slot;
    std::vector<int> before;  // visited before the failure
  } cases[] = {
      {"top chain without its last bit", 1, false, -1, 1, {1, 2}},
      {"bottom chain without its last bit", 5, false, -1, 0, {3, 4, 5, 6}},
      {"a child pointing back into a walked chain", 1, true, 3, 0, {3, 4}},
      {"a child in another level", 1, true, 2, 0, {3, 4}},
  };
  for (const auto& c : cases) {
    mapkit::Map m = WalkMap();
    m.tre.subdivisions[c.sub].lastInChain = c.last;
    if (c.firstChild >= 0) m.tre.subdivisions[c.sub].firstChild = static_cast<std::uint16_t>(c.firstChild);
    if (c.sub == 5) m.tre.subdivisions[3].lastInChain = false;  // one chain 3..6
    mpltest::OpenMap map;
    ASSERT_EQ(map.Open(m), MDB_OK) << c.name;
    map->search.rect = kWorld;
    const Walk w = RunWalk(map.get(), c.slot);
    EXPECT_EQ(w.status, MDB_FAIL) << c.name;
    EXPECT_EQ(w.visited, c.before) << c.name;
  }
}

TEST(MDB_Subdivision, RecordsOfTheLowestAndOtherLevels) {
  mapkit::Map m = WalkMap();
  m.tre.subdivisions[0].rgnOffset = 0x20;
  m.tre.subdivisions[0].kinds = 0x5;
  m.tre.subdivisions[1].rgnOffset = 0x50;
  m.tre.subdivisions[1].networkLines = true;
  m.tre.subdivisions[3].rgnOffset = 0x60;
  m.tre.subdivisions[4].rgnOffset = 0x10064;
  m.tre.subdivisions[5].halfWidth = 0;  // 0x8000 units
  m.tre.endWord = 0x70;
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(m), MDB_OK);
  MDB_subdiv_type& s = map->subdiv;

  ASSERT_EQ(MDB_load_subdivision(map.get(), 1, 0), MDB_OK);
  EXPECT_EQ(s.number, 1);
  EXPECT_EQ(s.slot, 1);
  EXPECT_EQ(s.level_bits, 22);
  EXPECT_EQ(s.rgn_offset, 0x20u);
  EXPECT_EQ(s.kinds, 0x5);
  EXPECT_EQ(s.first_child, 3);
  EXPECT_EQ(s.last_in_chain, 0);
  EXPECT_EQ(s.data_length, 0x30);  // up to the next record's offset
  EXPECT_EQ(s.bounds.north, 0x104000);
  EXPECT_EQ(s.bounds.south, 0x0FC000);
  EXPECT_EQ(s.bounds.east, 0x104000);
  EXPECT_EQ(s.bounds.west, 0x0FC000);

  ASSERT_EQ(MDB_load_subdivision(map.get(), 2, 0), MDB_OK);
  EXPECT_EQ(s.kinds, MDB_SUBDIV_NETWORK);
  EXPECT_EQ(s.last_in_chain, 1);

  // The lowest level: 14-byte records, no first child; the length is the
  // difference of the low 16 bits of the offsets.
  ASSERT_EQ(MDB_load_subdivision(map.get(), 4, 0), MDB_OK);
  EXPECT_EQ(s.slot, 0);
  EXPECT_EQ(s.first_child, 0);
  EXPECT_EQ(s.data_length, 4);
  ASSERT_EQ(MDB_load_subdivision(map.get(), 6, 0), MDB_OK);
  EXPECT_EQ(s.data_length, 0x70);  // the last one up to the word after the section
  EXPECT_EQ(s.bounds.east, 0x100000 + 0x800000);
  EXPECT_EQ(s.bounds.west, 0x100000 - 0x800000);

  EXPECT_EQ(MDB_load_subdivision(map.get(), 7, 0), MDB_FAIL);
  EXPECT_EQ(s.number, 0);
}

TEST(MDB_Subdivision, HalfSizeOfHalfTheCircle) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.levels = {{0, 16, 1}};
  m.tre.subdivisions = {Sub(0, 0x1000000, 0, true)};
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(m), MDB_OK);
  ASSERT_EQ(MDB_load_subdivision(map.get(), 1, 0), MDB_OK);
  EXPECT_EQ(map->subdiv.bounds.east, static_cast<std::int32_t>(0x1000000u + 0x7FFFFFFFu));
  EXPECT_EQ(map->subdiv.bounds.west, static_cast<std::int32_t>(0x1000000u - 0x80000000u));
}

TEST(MDB_Subdivision, SectionsFromThePointerTable) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.levels = {{0, 24, 3}};
  mapkit::ObjectData all;
  all.points = Bytes(9, 'p');
  all.indexed = Bytes(16, 'i');
  all.lines = Bytes(5, 'l');
  all.areas = Bytes(3, 'a');
  all.network = Bytes(2, 'n');
  mapkit::ObjectData some;
  some.indexed = Bytes(8, 'i');
  some.areas = Bytes(4, 'a');
  const Bytes first = mapkit::SubdivisionData(all), second = mapkit::SubdivisionData(some);
  m.rgn.data = first + second;
  mapkit::Subdivision a = Sub(0, 0, 1, false), b = Sub(0, 0, 1, false), c = Sub(0, 0, 1, true);
  a.kinds = mapkit::Kinds(all);
  a.networkLines = true;
  b.rgnOffset = static_cast<std::uint32_t>(first.size());
  b.kinds = mapkit::Kinds(some);
  c.rgnOffset = static_cast<std::uint32_t>(m.rgn.data.size());
  m.tre.subdivisions = {a, b, c};
  m.tre.endWord = c.rgnOffset;
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(m), MDB_OK);

  struct Span {
    std::uint32_t start, length;
    bool operator==(const Span&) const = default;
  };
  auto spans = [&] {
    std::vector<Span> out;
    for (const auto& s : map->subdiv.sections) out.push_back({s.start, s.length});
    return out;
  };
  ASSERT_EQ(MDB_load_subdivision(map.get(), 1, 0), MDB_OK);
  ASSERT_EQ(MDB_prepare_sections(map.get()), MDB_OK);
  EXPECT_EQ(spans(), (std::vector<Span>{{8, 9}, {17, 16}, {33, 5}, {38, 3}, {41, 2}}));
  EXPECT_EQ(map->subdiv.prepared, 1);

  ASSERT_EQ(MDB_load_subdivision(map.get(), 2, 0), MDB_OK);
  ASSERT_EQ(MDB_prepare_sections(map.get()), MDB_OK);
  // Absent kinds are empty where the next present kind starts.
  EXPECT_EQ(spans(), (std::vector<Span>{{2, 0}, {2, 8}, {10, 0}, {10, 4}, {14, 0}}));

  ASSERT_EQ(MDB_load_subdivision(map.get(), 3, 0), MDB_OK);
  ASSERT_EQ(MDB_prepare_sections(map.get()), MDB_OK);
  EXPECT_EQ(spans(), (std::vector<Span>{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
}

TEST(MDB_Subdivision, PointerTableRunningBackwardsIsBadData) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.levels = {{0, 24, 1}};
  m.rgn.data = Bytes("\x10\x00\x04\x00", 4) + Bytes(16, 'x');  // 16 then 4
  mapkit::Subdivision s = Sub(0, 0, 1, true);
  s.kinds = 0x7;
  m.tre.subdivisions = {s};
  m.tre.endWord = 20;
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(m), MDB_OK);
  ASSERT_EQ(MDB_load_subdivision(map.get(), 1, 0), MDB_OK);
  EXPECT_EQ(MDB_prepare_sections(map.get()), MDB_FAIL);
}

TEST(MDB_Subdivision, ExtensionRecordsGiveOffsetsAndLengths) {
  mapkit::Map m = WalkMap();
  m.tre.extFlags = 0x7 | 0x400 | (3u << 11) | (1u << 16);
  m.tre.extRecordSize = 32;
  m.tre.extRecords.clear();
  // Records for subdivisions 3-6 and the closing one.
  for (std::uint32_t i = 0; i < 5; ++i) {
    mapkit::ExtRecord r;
    r.areas = 0x10 * i;
    r.lines = 0x20 * i;
    r.points = 0x30 * i;
    r.categories = i + 1;
    r.precision[0] = r.precision[1] = r.precision[2] = 7 * i;
    r.precision[5] = 5 * i;
    m.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, m.tre.extFlags));
  }
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(m), MDB_OK);
  EXPECT_EQ(map->tre.ext_first_subdiv, 3);
  MDB_subdiv_type& s = map->subdiv;
  ASSERT_EQ(MDB_load_subdivision(map.get(), 5, 1), MDB_OK);
  EXPECT_EQ(s.ext_loaded, 1);
  EXPECT_EQ(s.precision_bits, 3);
  EXPECT_EQ(s.ext_offset[MDB_EXT_POINTS], 0x60u);
  EXPECT_EQ(s.ext_length[MDB_EXT_POINTS], 0x30u);
  EXPECT_EQ(s.ext_offset[MDB_EXT_AREAS], 0x20u);
  EXPECT_EQ(s.ext_length[MDB_EXT_LINES], 0x20u);
  EXPECT_EQ(s.category_mask, 3u);
  EXPECT_EQ(s.prec_offset[MDB_PREC_POINTS], 10u);
  EXPECT_EQ(s.prec_length[MDB_PREC_POINTS], 5u);
  EXPECT_EQ(s.prec_length[MDB_PREC_EXT_POINTS], 7u);
  // Subdivisions before the first record have none; the map's upper level
  // has no precision bits.
  ASSERT_EQ(MDB_load_subdivision(map.get(), 1, 1), MDB_OK);
  EXPECT_EQ(s.ext_length[MDB_EXT_POINTS], 0u);
  EXPECT_EQ(s.precision_bits, 0);
  EXPECT_EQ(MDB_load_subdivision_ext(map.get(), 7), MDB_FAIL);
}

TEST(MDB_Subdivision, MapWithoutExtensionSection) {
  mapkit::Map m = WalkMap();
  m.tre.extFlags = 0;
  m.tre.extRecordSize = 0;
  m.tre.extRecords.clear();
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(m), MDB_OK);
  ASSERT_EQ(MDB_load_subdivision(map.get(), 4, 1), MDB_OK);
  EXPECT_EQ(map->subdiv.ext_length[MDB_EXT_POINTS], 0u);
  ASSERT_EQ(MDB_prepare_sections(map.get()), MDB_OK);
  EXPECT_EQ(map->subdiv.ext[MDB_EXT_POINTS].length, 0);
}

TEST(MDB_Rect, OverlapAndInsideAcrossTheDateLine) {
  const MDB_rect_type across{100, static_cast<std::int32_t>(0x80000100u), -100, 0x7FFFFF00};
  const MDB_rect_type east{50, static_cast<std::int32_t>(0x80000080u), -50,
                           static_cast<std::int32_t>(0x80000010u)};
  const MDB_rect_type far{50, 0x100, -50, 0x10};
  EXPECT_TRUE(MDB_rect_overlap(&across, &east));
  EXPECT_TRUE(MDB_rect_overlap(&east, &across));
  EXPECT_FALSE(MDB_rect_overlap(&across, &far));
  std::uint8_t inside = 9;
  MDB_rect_inside(&across, &east, &inside);
  EXPECT_EQ(inside, 1);
  MDB_rect_inside(&east, &across, &inside);
  EXPECT_EQ(inside, 0);
}

}  // namespace
