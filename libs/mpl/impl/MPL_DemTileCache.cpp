/*
 * Owns the engine's tile cache record, freeing it before a new Init and on destruction.
 */
#include "mpl/MDB_pub_dem.h"
#include "mpl/MPL_DemTileCache.h"

#include "mpl/MPL_Exception.h"

namespace mpl {

DemTileCache_t::DemTileCache_t(std::uint32_t slots) { Init(slots); }

DemTileCache_t::~DemTileCache_t() {
  try {
    Release();
  } catch (...) {
  }
}

void DemTileCache_t::Init(std::uint32_t slots) {
  Release();
  if (const int status = MDB_dem_cache_init(&m_cache, slots)) throw MdbException_t(__FILE__, __LINE__, status);
}

void DemTileCache_t::Release() {
  // A count of zero means nothing is held, so there is nothing to free.
  if (m_cache.n == 0) return;
  if (const int status = MDB_dem_cache_free(&m_cache)) throw MdbException_t(__FILE__, __LINE__, status);
}

}  // namespace mpl
