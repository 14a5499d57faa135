#pragma once
// The owner of an engine cache of decoded elevation tiles: sizes it, empties
// it and frees it. The elevation shader keeps one of 1024 tiles, the 3-D
// elevation work area two of 256.

#include <cstdint>

#include "mpl/MDB_pub_dem.h"

namespace mpl {

class DemTileCache_t {
 public:
  // Init(slots); a count of 0 raises MdbException_t (engine status 1).
  explicit DemTileCache_t(std::uint32_t slots);
  // Release, swallowing every failure.
  ~DemTileCache_t();
  DemTileCache_t(const DemTileCache_t&) = delete;
  DemTileCache_t& operator=(const DemTileCache_t&) = delete;

  // Frees the cached tiles and the slots, then makes `slots` empty slots;
  // an engine failure raises MdbException_t.
  void Init(std::uint32_t slots);
  // Frees the cached tiles and the slots when there are any; an engine
  // failure raises MdbException_t.
  void Release();

  // 0: not initialised.
  std::uint32_t GetSlotCount() const { return m_cache.n; }
  MDB_dem_cache_type* GetRecord() { return &m_cache; }

 private:
  MDB_dem_cache_type m_cache{};
};

}  // namespace mpl
