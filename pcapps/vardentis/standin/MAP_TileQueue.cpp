/*
 * Keeps one process-wide slave flag that decides whether an incoming view record replaces the last
 * one.
 */
#include "standin/MAP_TileQueue.h"

namespace map {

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
