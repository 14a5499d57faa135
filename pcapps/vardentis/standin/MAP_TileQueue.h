#pragma once
// The map library's shared resources, as far as start-up and shutdown need
// them; the tile queue itself is the tile engine's (map/MAP_TileQueueManager.h)
// and the release at exit the map library's (map/MAP_SharedResources.h).
//
// Stand-in: the slave mode, until the map window's issue brings it; these
// names stay.

#include <cstdint>
#include <vector>

#include "map/MAP_TileQueueManager.h"

namespace map {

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
