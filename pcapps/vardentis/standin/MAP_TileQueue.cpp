#include "standin/MAP_TileQueue.h"

namespace map {

SlaveModeManager_t& SlaveModeManager_t::Instance() {
  static SlaveModeManager_t manager;
  return manager;
}

}  // namespace map
