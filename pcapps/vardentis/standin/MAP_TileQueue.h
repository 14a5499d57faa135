#pragma once
// The map library's shared resources, as far as start-up and shutdown need
// them; the tile queue itself is the tile engine's (map/MAP_TileQueueManager.h)
// and the release at exit the map library's (map/MAP_SharedResources.h).
//
// Stand-in: the slave mode, until the map window's issue brings it; these
// names stay.

#include "map/MAP_TileQueueManager.h"

namespace map {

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
