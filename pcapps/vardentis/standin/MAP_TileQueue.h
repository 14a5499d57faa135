#pragma once
// The map library's shared resources, as far as start-up and shutdown need
// them; the tile queue itself is the tile engine's (map/MAP_TileQueueManager.h).
//
// Stand-in: the map library's release routine and the slave mode, until the
// map window's issue brings them; these names stay.

#include "map/MAP_TileQueueManager.h"

namespace map {

// At exit: clears the per-thread waypoint symbol images and the other
// map-library singletons.
void ReleaseSharedResources();

// Accepts view data from sibling programs while its slave flag is set.
class SlaveModeManager_t {
 public:
  static SlaveModeManager_t& Instance();
  void SetSlave(bool slave) { m_slave = slave; }
  bool IsSlave() const { return m_slave; }

 private:
  bool m_slave = false;
};

}  // namespace map
