#pragma once
// The tile factory's two caches, keyed by tile identity, and how many
// entries each may hold: rendered tiles in memory, and the tile files of the
// tile-cache folder.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "glo/GLO_MRUCache.h"
#include "map/tiles/MAP_Tile.h"
#include "map/tiles/MAP_TileDescriptor.h"

namespace map {

// The tiles in memory by key; several identities may share a key.
using TileIndex_t = std::multimap<std::uint32_t, TileDescriptor_t>;

// A tile file the disk cache knows of.
struct CachedTile_t {
  CachedTile_t() = default;
  // The tile's descriptor and its file in the folder (the tile-cache folder
  // unless given).
  explicit CachedTile_t(const Tile_t& tile);
  CachedTile_t(const Tile_t& tile, const std::wstring& folder);
  // A file found in the folder; glo::Exception_t when its name does not parse.
  explicit CachedTile_t(const std::wstring& path);

  TileDescriptor_t descriptor;
  std::wstring path;
};

class MemoryTileCache_t : public glo::MRUCache_t<TileDescriptor_t, ConstTilePtr_t> {
 public:
  // The index (not owned) loses the key of every tile the cache evicts.
  MemoryTileCache_t(std::size_t capacity, TileIndex_t* index)
      : glo::MRUCache_t<TileDescriptor_t, ConstTilePtr_t>(capacity), m_index(index) {}

 protected:
  void OnEvict(ConstTilePtr_t& tile) override;

 private:
  TileIndex_t* m_index;
};

class DiskTileCache_t : public glo::MRUCache_t<TileDescriptor_t, CachedTile_t> {
 public:
  explicit DiskTileCache_t(std::size_t capacity) : glo::MRUCache_t<TileDescriptor_t, CachedTile_t>(capacity) {}

 protected:
  // Deletes the evicted tile's file; a failed deletion is left for a later
  // flush or start-up scan.
  void OnEvict(CachedTile_t& tile) override;
};

// What the capacities measure, replaceable by tests.
struct TileCacheSystem_t {
  std::function<std::uint64_t(const std::wstring& folder)> freeBytes;  // of the folder's volume
  std::function<std::uint32_t()> totalMemoryKB;
  std::function<std::wstring()> productName;
};
// Installs the measures (the defaults ask the system) and forgets the shared
// cache mode computed so far.
void SetTileCacheSystem(const TileCacheSystem_t& system);
void ResetTileCacheSystem();

// True when the program's product name, upper-cased, contains "FELLSTOW":
// several programs then share the caches. Computed on first call.
bool GetSharedCacheMode();

// clamp(total memory in MB / 10, 64, 512), a third in shared-cache mode.
std::uint32_t GetMemoryCacheSize();
// (free MB of the tile-cache folder's volume) / 10, at most 5000.
std::uint32_t GetDiskCacheLimit();
// clamp((free MB) / 10, 75, 500): "DiskTileCacheSize" when unset.
std::uint32_t GetDefaultDiskCacheSize();
// min("DiskTileCacheSize", limit), halved in shared-cache mode; at least 1.
std::uint32_t GetDiskCacheSize();

}  // namespace map
