#include <gtest/gtest.h>

#include <filesystem>

#include "map/tests/MAP_TileTestSupport.h"
#include "map/tiles/MAP_TileCaches.h"
#include "map/tiles/MAP_TileFiles.h"
#include "support/TestEnv.h"

namespace {

class TileCapacities : public ::testing::Test {
 protected:
  void TearDown() override { map::ResetTileCacheSystem(); }
  void Fake(std::uint64_t freeBytes, std::uint32_t memoryKB, const std::wstring& product = L"Vardentis") {
    map::SetTileCacheSystem({[freeBytes](const std::wstring&) { return freeBytes; },
                             [memoryKB] { return memoryKB; }, [product] { return product; }});
  }
};

TEST_F(TileCapacities, DiskCapacityFollowsTheFreeSpace) {
  struct Case {
    std::uint64_t freeBytes;
    std::uint32_t limit, defaultSize, capacity;
  } cases[] = {
      {10ull << 30, 1024, 500, 500},   // 10 GB, counted in 64 bits
      {500ull << 20, 50, 75, 50},      // the default exceeds the limit
      {100ull << 30, 5000, 500, 500},  // the limit stops at 5000
      {5ull << 20, 0, 75, 1},          // a full volume still keeps one file
  };
  for (const Case& c : cases) {
    Fake(c.freeBytes, 1u << 20);
    EXPECT_EQ(map::GetDiskCacheLimit(), c.limit) << c.freeBytes;
    EXPECT_EQ(map::GetDefaultDiskCacheSize(), c.defaultSize) << c.freeBytes;
    EXPECT_EQ(map::GetDiskCacheSize(), c.capacity) << c.freeBytes;
  }
}

TEST_F(TileCapacities, MemoryCapacityIsATenthOfTheMegabytesWithinBounds) {
  struct Case {
    std::uint32_t memoryKB, entries;
  } cases[] = {{1024u * 100, 64}, {1024u * 2000, 200}, {1024u * 5119, 511}, {16u << 20, 512}};
  for (const Case& c : cases) {
    Fake(10ull << 30, c.memoryKB);
    EXPECT_EQ(map::GetMemoryCacheSize(), c.entries) << c.memoryKB;
  }
}

TEST_F(TileCapacities, SharedCacheModeShrinksBothCaches) {
  Fake(10ull << 30, 1024u * 2000, L"Vardentis for Fellstow devices");
  EXPECT_TRUE(map::GetSharedCacheMode());
  EXPECT_EQ(map::GetMemoryCacheSize(), 66u);
  EXPECT_EQ(map::GetDiskCacheSize(), 250u);
  Fake(10ull << 30, 1024u * 2000, L"Fells tow");
  EXPECT_FALSE(map::GetSharedCacheMode());
  EXPECT_EQ(map::GetMemoryCacheSize(), 200u);
}

TEST(TileCaches, TheMemoryCacheEvictsTheLeastRecentTileAndItsKey) {
  map::TileIndex_t index;
  map::MemoryTileCache_t cache(2, &index);
  auto add = [&](std::int32_t column) {
    // Cells far apart, so that each has a key of its own.
    const geo::Box_t box(column << 12, (column << 12) - 0x100, 0x100, 0);
    const map::TileDescriptor_t d(7, box, column, 0, 20, true, 512, 512, 1, 2);
    map::ConstTilePtr_t tile(new map::Tile_t(d, nullptr));
    index.emplace(d.GetKey(), d);
    cache.Insert(d, tile);
    return d;
  };
  const map::TileDescriptor_t a = add(1), b = add(2);
  // The same tile again (another box and size) replaces without eviction.
  const map::TileDescriptor_t again(7, geo::Box_t(10, 0, 10, 0), 1, 0, 20, true, 100, 100, 1, 2);
  cache.Insert(again, map::ConstTilePtr_t(new map::Tile_t(again, nullptr)));
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_EQ(index.size(), 2u);
  // b is now the least recent: a new tile evicts it and its index entry.
  const map::TileDescriptor_t c = add(3);
  EXPECT_EQ(cache.Find(b), cache.End());
  EXPECT_NE(cache.Find(a), cache.End());
  EXPECT_EQ(index.count(b.GetKey()), 0u);
  EXPECT_EQ(index.count(c.GetKey()), 1u);
}

TEST(TileCaches, TheDiskCacheDeletesEvictedFilesButClearKeepsThem) {
  const std::filesystem::path folder = vdtest::MakeTempDir("disktiles");
  const std::wstring wideFolder = folder.wstring() + L"/";
  map::DiskTileCache_t disk(2);
  map::TileIndex_t index;
  map::MemoryTileCache_t memory(2, &index);
  std::vector<map::TileDescriptor_t> tiles;
  for (std::int32_t column : {1, 2, 3}) {
    map::TilePtr_t tile = maptest::MakePaintedTile(maptest::MakeTileDescriptor(column, 0), false);
    tile->Save(wideFolder);
    disk.Insert(tile->GetDescriptor(), map::CachedTile_t(*tile, wideFolder));
    if (column < 3) memory.Insert(tile->GetDescriptor(), tile);
    tiles.push_back(tile->GetDescriptor());
  }
  // The first file went with its disk entry; its tile stays in memory.
  EXPECT_FALSE(std::filesystem::exists(map::MakeTileFileName(wideFolder, tiles[0])));
  EXPECT_TRUE(std::filesystem::exists(map::MakeTileFileName(wideFolder, tiles[1])));
  EXPECT_NE(memory.Find(tiles[0]), memory.End());
  // A new memory tile evicts tiles[1] from memory but not from the disk.
  memory.Insert(tiles[2], map::ConstTilePtr_t(new map::Tile_t(tiles[2], nullptr)));
  EXPECT_EQ(memory.Find(tiles[1]), memory.End());
  EXPECT_NE(disk.Find(tiles[1]), disk.End());
  // The same tile with another box and size is the same disk entry.
  const map::TileDescriptor_t resized(7, geo::Box_t(5, 0, 5, 0), tiles[2].GetColumn(), tiles[2].GetRow(), 20, true,
                                      10, 10, 1, 2);
  ASSERT_TRUE(resized == tiles[2]);
  disk.Insert(resized, map::CachedTile_t(map::MakeTileFileName(wideFolder, tiles[2])));
  EXPECT_EQ(disk.Size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(map::MakeTileFileName(wideFolder, tiles[1])));
  disk.Clear();
  EXPECT_TRUE(std::filesystem::exists(map::MakeTileFileName(wideFolder, tiles[1])));
  EXPECT_TRUE(std::filesystem::exists(map::MakeTileFileName(wideFolder, tiles[2])));
  // A file found in the folder names its tile.
  const map::CachedTile_t found(map::MakeTileFileName(wideFolder, tiles[2]));
  EXPECT_TRUE(found.descriptor == tiles[2]);
}

}  // namespace
