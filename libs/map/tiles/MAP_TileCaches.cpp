/*
 * Works out how many entries the two tile caches may hold, and on eviction updates what lies
 * outside them: the key index for tiles in memory, the file for tiles on disk. The sizes derive
 * from measures kept in one mutex-guarded state, next to the shared-cache answer computed from the
 * product name. The measures are asked again for every size, while the shared-cache answer is kept
 * until the measures are replaced.
 */
#include "map/tiles/MAP_TileCaches.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "glo/GLO_Char.h"
#include "map/tiles/MAP_TileFiles.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Locale.h"
#include "win/WIN_Path.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"
#include "win/WIN_System.h"

namespace map {

namespace {

TileCacheSystem_t DefaultTileCacheSystem() {
  return {[](const std::wstring& folder) { return win::GetDiskFreeSpace(folder); },
          [] { return win::GetPhysicalMemorySize(); },
          [] { return win::GetAppMetaData().GetProductName(); }};
}

struct TileCacheState_t {
  std::mutex lock;
  TileCacheSystem_t system = DefaultTileCacheSystem();
  std::optional<bool> shared;
};

TileCacheState_t& TileCacheState() {
  static TileCacheState_t state;
  return state;
}

// Returns a copy, so the caller runs a measure after the lock is released and a slow disk query
// blocks no other thread.
TileCacheSystem_t CurrentTileCacheSystem() {
  TileCacheState_t& state = TileCacheState();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.system;
}

// Free MB of the folder's volume / 10, in 64 bits.
std::uint64_t TenthOfFreeMegabytes() {
  const std::wstring& folder = GetTileCacheFolder();  // made when first asked for
  return (CurrentTileCacheSystem().freeBytes(folder) >> 20) / 10;
}

}  // namespace

CachedTile_t::CachedTile_t(const Tile_t& tile)
    : descriptor(tile.GetDescriptor()), path(MakeTileFileName(tile.GetDescriptor())) {}

CachedTile_t::CachedTile_t(const Tile_t& tile, const std::wstring& folder)
    : descriptor(tile.GetDescriptor()), path(MakeTileFileName(folder, tile.GetDescriptor())) {}

CachedTile_t::CachedTile_t(const std::wstring& filePath) : descriptor(ParseTileFileName(filePath)), path(filePath) {}

// Several identities can lie under one key, so only the entry equal to the evicted descriptor
// goes; erasing by key would drop tiles that are still cached.
void MemoryTileCache_t::OnEvict(ConstTilePtr_t& tile) {
  if (!m_index || !tile) return;
  const TileDescriptor_t& d = tile->GetDescriptor();
  auto [first, last] = m_index->equal_range(d.GetKey());
  for (auto it = first; it != last; ++it) {
    if (it->second == d) {
      m_index->erase(it);
      return;
    }
  }
}

void DiskTileCache_t::OnEvict(CachedTile_t& tile) {
  try {
    win::DeleteFile(tile.path);
  } catch (...) {
    // The file stays until a later flush or start-up scan.
  }
}

void SetTileCacheSystem(const TileCacheSystem_t& system) {
  TileCacheState_t& state = TileCacheState();
  std::lock_guard<std::mutex> guard(state.lock);
  state.system = system;
  // The mode came from the old product name, so the next question computes it again.
  state.shared.reset();
}

void ResetTileCacheSystem() { SetTileCacheSystem(DefaultTileCacheSystem()); }

bool GetSharedCacheMode() {
  TileCacheState_t& state = TileCacheState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!state.shared) {
    // The name is asked for under the lock, which is not recursive, so this measure must not call
    // back into the cache functions.
    const std::wstring name = glo::ToUpper(state.system.productName(), win::GetUserLocale());
    state.shared = name.find(L"FELLSTOW") != std::wstring::npos;
  }
  return *state.shared;
}

std::uint32_t GetMemoryCacheSize() {
  const std::uint32_t megabytes = CurrentTileCacheSystem().totalMemoryKB() / 1024;
  // With 8192 MB a tenth is 819, clamped to 512 entries, or 170 in shared-cache mode.
  const std::uint32_t size = std::clamp<std::uint32_t>(megabytes / 10, 64, 512);
  return GetSharedCacheMode() ? size / 3 : size;
}

std::uint32_t GetDiskCacheLimit() {
  // The minimum is taken in 64 bits, before the cast can cut anything off.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(TenthOfFreeMegabytes(), 5000));
}

std::uint32_t GetDefaultDiskCacheSize() {
  return std::clamp<std::uint32_t>(static_cast<std::uint32_t>(TenthOfFreeMegabytes()), 75, 500);
}

std::uint32_t GetDiskCacheSize() {
  std::uint32_t setting = GetDefaultDiskCacheSize();
  try {
    glo::Optional_t<unsigned long> stored;
    if (win::impl::ReadRegValue(win::GetSettingsKey(), L"DiskTileCacheSize", stored)) {
      setting = static_cast<std::uint32_t>(stored.Get());
    }
  } catch (const glo::Exception_t&) {
    // A value of another type counts as unset.
  }
  // The limit also caps the default: with 300 MB free the default is 75 but the limit 30, so 30
  // entries remain, or 15 when shared.
  std::uint32_t size = std::min(setting, GetDiskCacheLimit());
  if (GetSharedCacheMode()) size /= 2;
  // A cache of no entries cannot exist; a nearly full volume keeps one file.
  return std::max<std::uint32_t>(size, 1);
}

}  // namespace map
