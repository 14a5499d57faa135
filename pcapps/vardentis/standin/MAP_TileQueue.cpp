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

bool SlaveModeManager_t::ApplyViewData(const std::vector<std::uint8_t>& record) {
  if (!m_slave) return false;
  m_lastViewData = record;
  return true;
}

}  // namespace map
