#include "standin/MAP_TileQueue.h"

#include "vdb/VDB_WaypointImages.h"

namespace map {

void ReleaseSharedResources() { vdb::WaypointImages_t::ClearAll(); }

SlaveModeManager_t& SlaveModeManager_t::Instance() {
  static SlaveModeManager_t manager;
  return manager;
}

}  // namespace map
