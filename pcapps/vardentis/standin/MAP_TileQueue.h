#pragma once
// The map library's shared resources, as far as start-up and shutdown need
// them; the tile queue itself is the tile engine's (map/MAP_TileQueueManager.h).
//
// Stand-in: the map library's release routine and the slave mode, until the
// map window's issue brings them; these names stay.

#include <cstdint>
#include <vector>

#include "map/MAP_TileQueueManager.h"

namespace map {

// At exit: clears the per-thread waypoint symbol images and the other
// map-library singletons.
void ReleaseSharedResources();

// Accepts view data from sibling programs while its slave flag is set.
// Stand-in until the map display's slave mode: a record is kept, not shown.
class SlaveModeManager_t {
 public:
  static SlaveModeManager_t& Instance();
  void SetSlave(bool slave) { m_slave = slave; }
  bool IsSlave() const { return m_slave; }
  // Takes a view record while in slave mode; true when it did.
  bool ApplyViewData(const std::vector<std::uint8_t>& record);
  const std::vector<std::uint8_t>& GetLastViewData() const { return m_lastViewData; }

 private:
  bool m_slave = false;
  std::vector<std::uint8_t> m_lastViewData;
};

}  // namespace map
