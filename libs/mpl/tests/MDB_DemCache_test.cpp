// The ordered index and the cache of decoded elevation tiles.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "mpl/MDB_pub_dem.h"
#include "mpl/tests/DemFixture.h"

namespace {

// links stays the first member: CompareItems and the tests cast a node pointer straight back to
// Item, and ItemNode casts the other way, which works only while the node sits at offset 0.
struct Item {
  MDB_index_node_type links;
  int key;
};
// Orders by key alone, so two items with equal keys count as duplicates whatever their addresses.
// Comparing rather than subtracting keeps the result clear of integer overflow.
int CompareItems(const MDB_index_node_type* a, const MDB_index_node_type* b) {
  const int x = reinterpret_cast<const Item*>(a)->key, y = reinterpret_cast<const Item*>(b)->key;
  return x < y ? -1 : x > y ? 1 : 0;
}
MDB_index_node_type* ItemNode(void* item) { return static_cast<MDB_index_node_type*>(item); }

// Runs random inserts and removals on the index and on a std::set side by side, then compares
// lookups and successors. The fixed seed makes each run repeat the same sequence.
TEST(OrderedIndex, AgreesWithASortedSet) {
  // Value-initialised, so each height starts at 0, which the loop reads as "not in the index".
  // With at most 500 nodes a perfectly balanced tree has 9 levels, while a degenerate one could
  // reach 500.
  std::vector<Item> items(500);
  MDB_index_type index{};
  int owner = 0;
  EXPECT_EQ(MDB_index_init(&index, nullptr, ItemNode, &owner), MDB_FAIL);
  ASSERT_EQ(MDB_index_init(&index, CompareItems, ItemNode, &owner), MDB_INDEX_OK);
  std::set<int> reference;
  std::mt19937 rng(7);
  for (int round = 0; round < 4000; ++round) {
    Item& it = items[rng() % items.size()];
    // The key alone is not enough: after a refused duplicate insert, an item outside the index
    // carries a key that another item has in it. A nonzero height tells the two apart, so only
    // linked nodes are removed.
    const bool present = reference.count(it.key) && it.links.height;
    if (present && rng() % 2) {
      ASSERT_EQ(MDB_index_remove(&index, &it.links), MDB_INDEX_OK);
      reference.erase(it.key);
      // Reset by hand so that the next round that picks this item treats it as free to insert
      // again.
      it.links.height = 0;
    } else if (!present) {
      it.key = static_cast<int>(rng() % 2000);
      if (reference.count(it.key)) {
        EXPECT_EQ(MDB_index_insert(&index, &it.links), MDB_FAIL);
        continue;
      }
      ASSERT_EQ(MDB_index_insert(&index, &it.links), MDB_INDEX_OK);
      reference.insert(it.key);
    }
    ASSERT_EQ(index.count, reference.size());
  }
  for (int k = 0; k < 2000; k += 7) {
    // A probe that is never inserted; only its key matters to CompareItems.
    Item key{{}, k};
    MDB_index_node_type* found = nullptr;
    EXPECT_EQ(MDB_index_find(&index, &key.links, &found) == MDB_INDEX_OK, reference.count(k) == 1) << k;
    MDB_index_node_type* next = nullptr;
    // The successor is strictly greater and is defined even when k itself is absent: with keys 5
    // and 9, both k = 5 and k = 7 lead to 9.
    const auto after = reference.upper_bound(k);
    const int st = MDB_index_next(&index, &key.links, &next);
    if (after == reference.end()) {
      EXPECT_EQ(st, MDB_INDEX_ABSENT);
    } else {
      ASSERT_EQ(st, MDB_INDEX_OK);
      EXPECT_EQ(reinterpret_cast<Item*>(next)->key, *after);
    }
  }
  // The tree stays shallow.
  EXPECT_LE(index.root ? index.root->height : 0, 14);
}

// Four tiles of 4 x 3 (the last column 2 wide): value 100 x tile + 10 x
// column + row; sample (1, 1) of tile 3 is void.
class DemCache : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::DemLevel l = mpltest::DemGrid(4, 3, 2, 2, 2, 3);
    l.tileFlags = 1 | 8 | 16;
    std::vector<mapkit::DemTileSpec> tiles;
    for (int t = 0; t < 4; ++t) {
      // Odd tiles form the right-hand column of the 2 x 2 grid, hence the narrower width. Codes
      // are pushed row by row, so sample (2, 1) of tile 2 is 221.
      const int w = t % 2 ? 2 : 4;
      std::vector<std::uint16_t> codes;
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < w; ++x) codes.push_back(static_cast<std::uint16_t>(t == 3 && x == 1 && y == 1 ? 1000 : 100 * t + 10 * x + y));
      tiles.push_back({0, 1000, 1, codes});
    }
    mapkit::SetDemTiles(l, tiles);
    // Copied after the main tiles are set, so the alternative set shares the grid and differs only
    // in its set number and tiles, which hold one constant each, 5 to 8.
    mapkit::DemLevel alt = l;
    alt.set = 1;
    mapkit::SetDemTiles(alt, {{5, 0}, {6, 0}, {7, 0}, {8, 0}});
    mapkit::Map m = mpltest::DemMap(l);
    m.dem->flags2 = 1;
    m.dem->levels.push_back(alt);
    ASSERT_EQ(m_ctx.Open(m), MDB_OK);
  }
  // Also runs after a test that never initialises m_cache, so the free has to accept a
  // value-initialised cache.
  void TearDown() override { MDB_dem_cache_free(&m_cache); }

  // x and y count samples from the tile's origin and become 16.16 fixed point: 3.5 turns into
  // 0x38000, column 3 and half a step.
  int Elevation(std::uint32_t tile, double x, double y, std::int32_t* e, bool fractions = true) {
    MDB_dem_place_type place{tile, static_cast<std::uint32_t>(x * 65536), static_cast<std::uint32_t>(y * 65536)};
    return MDB_dem_cache_elevation(&m_cache, m_ctx.get(), &place, e, fractions ? 1 : 0);
  }

  mpltest::DemContext m_ctx;
  MDB_dem_cache_type m_cache{};
};

TEST_F(DemCache, OneEntryAlternatesBetweenTwoTiles) {
  ASSERT_EQ(MDB_dem_cache_init(&m_cache, 1), MDB_OK);
  EXPECT_EQ(MDB_dem_cache_init(&m_cache, 0), MDB_FAIL);
  ASSERT_EQ(MDB_dem_cache_init(&m_cache, 1), MDB_OK);
  for (int round = 0; round < 3; ++round)
    for (std::uint32_t tile : {0u, 2u}) {
      MDB_dem_cache_entry_type* e = nullptr;
      ASSERT_EQ(MDB_dem_cache_get(&m_cache, m_ctx.get(), tile, &e), MDB_OK);
      EXPECT_EQ(e, m_cache.first);
      EXPECT_EQ(e->tile, tile);
      // Index 4 + 2 is row 1, column 2 of a tile 4 wide; both tiles used here have that width.
      // Tile 2 gives 221.
      EXPECT_EQ(static_cast<const std::int16_t*>(e->data)[4 + 2], static_cast<std::int16_t>(100 * tile + 21));
      // Still one after a replacement, so the evicted tile has to leave the index when the new one
      // enters.
      EXPECT_EQ(m_cache.index.count, 1u);
    }
  MDB_dem_cache_entry_type* e = nullptr;
  EXPECT_EQ(MDB_dem_cache_get(&m_cache, m_ctx.get(), 4, &e), MDB_ABSENT);
}

TEST_F(DemCache, AMissWithEveryEntryReferencedGoesOnceRoundTheRing) {
  ASSERT_EQ(MDB_dem_cache_init(&m_cache, 3), MDB_OK);
  MDB_dem_cache_entry_type* e = nullptr;
  for (std::uint32_t tile : {0u, 1u, 2u}) ASSERT_EQ(MDB_dem_cache_get(&m_cache, m_ctx.get(), tile, &e), MDB_OK);
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(m_cache.first[i].flags & 1, 1);
  // Taken before the miss, because the search for a victim moves the hand. With all reference bits
  // set, the sweep clears each one and comes back to this entry, which is then replaced.
  const std::uint32_t start = m_cache.hand;
  ASSERT_EQ(MDB_dem_cache_get(&m_cache, m_ctx.get(), 3, &e), MDB_OK);
  EXPECT_EQ(e, &m_cache.first[start]);
  EXPECT_EQ(e->tile, 3u);
  for (std::uint32_t i = 0; i < 3; ++i)
    if (&m_cache.first[i] != e) { EXPECT_EQ(m_cache.first[i].flags & 1, 0) << i; }
  // The other tiles are still hits.
  ASSERT_EQ(MDB_dem_cache_get(&m_cache, m_ctx.get(), (start + 1) % 3, &e), MDB_OK);
  EXPECT_EQ(m_cache.index.count, 3u);
}

TEST_F(DemCache, ElevationsThroughTheCache) {
  ASSERT_EQ(MDB_dem_cache_init(&m_cache, 2), MDB_OK);
  std::int32_t e = 0;
  ASSERT_EQ(Elevation(0, 2, 1, &e, false), MDB_OK);
  // Elevations come back in 1/256 units; the sample (2, 1) of tile 0 is 21.
  EXPECT_EQ(e, 21 * 256);
  // A void sample is 0x80000001 through the cache.
  ASSERT_EQ(Elevation(3, 1, 1, &e, false), MDB_OK);
  EXPECT_EQ(e, MDB_ELEV_VOID);
  // Across the tile edge into the next tile east.
  ASSERT_EQ(Elevation(0, 3.5, 0, &e), MDB_OK);
  // Halfway between 30, the last column of tile 0, and 100, the first of tile 1: 65 x 256 equals
  // 130 x 128.
  EXPECT_EQ(e, (30 + 100) * 128);
  // At the east edge of a level that does not go round the earth the
  // missing neighbours take the first corner's value.
  ASSERT_EQ(Elevation(1, 1.5, 0.5, &e), MDB_OK);
  // Corners run origin, east, south, south-east. Column 1 is the last of tile 1, so both eastern
  // corners repeat 110, while the southern one is the real sample 111.
  const std::int32_t c[4] = {110 * 256, 110 * 256, 111 * 256, 110 * 256};
  EXPECT_EQ(e, MDB_dem_interpolate(0x8000, 0x8000, c));
  // The same as without the cache on every sample.
  for (std::uint32_t tile = 0; tile < 4; ++tile)
    for (std::uint32_t y = 0; y < 2; ++y)
      for (std::uint32_t x = 0; x < (tile % 2 ? 1u : 3u); ++x) {
        // A quarter step east and three quarters south, with loop bounds that keep all four
        // corners inside the tile.
        MDB_dem_place_type place{tile, (x << 16) | 0x4000, (y << 16) | 0xC000};
        std::int32_t direct = 0, cached = 0;
        ASSERT_EQ(MDB_dem_read_samples(m_ctx.get(), &place, 1, &direct), MDB_OK);
        ASSERT_EQ(MDB_dem_cache_elevation(&m_cache, m_ctx.get(), &place, &cached, 1), MDB_OK);
        // In tile 3 x is only ever 0, and both of its cells have the void sample (1, 1) as a
        // corner, so there only the return codes are checked.
        if (!(tile == 3 && x <= 1)) { EXPECT_EQ(cached, direct) << tile << " " << x << " " << y; }
      }
  const scposn_type p{0x200000 - 0x1000, 0x100000 + 0x2000};
  ASSERT_EQ(MDB_dem_cache_elevation_at(&m_cache, m_ctx.get(), &p, &e, 0), MDB_OK);
  EXPECT_EQ(e, 21 * 256);
}

TEST_F(DemCache, AlternativeValuesAreKeptAsStored) {
  // A cache of its own, since entries are looked up by tile number and tile 2 exists in both sets
  // with different contents.
  MDB_dem_cache_type alt{};
  ASSERT_EQ(MDB_dem_cache_init(&alt, 2), MDB_OK);
  MDB_dem_place_type place{2, 1 << 16, 1 << 16};
  std::int32_t v = 0;
  ASSERT_EQ(MDB_dem_cache_alt_value(&alt, m_ctx.get(), &place, &v, 0), MDB_OK);
  // Tile 2 of the alternative set holds the constant 7, returned without the factor of 256 that
  // elevations carry.
  EXPECT_EQ(v, 7);
  ASSERT_EQ(MDB_dem_cache_alt_value(&alt, m_ctx.get(), &place, &v, 1), MDB_OK);
  EXPECT_EQ(v, 7);
  // The main set is active again afterwards.
  EXPECT_EQ(m_ctx->dem.active_set, 0);
  MDB_dem_cache_free(&alt);
}

}  // namespace
