#include "standin/MAP_TileQueue.h"

#include "map/MAP_TileFactory.h"
#include "vdb/VDB_WaypointImages.h"

namespace map {

void ReleaseSharedResources() {
  TileFactory_t::ShutdownInstance();
  vdb::WaypointImages_t::ClearAll();
}

SlaveModeManager_t& SlaveModeManager_t::Instance() {
  static SlaveModeManager_t manager;
  return manager;
}

}  // namespace map
