/*
 * Gathers four stored flags into a set of kinds on construction, and replaces both set and flags
 * on a save. Setting a flag through its accessor does not update the set.
 */
#include "VD_TransferSettings.h"

namespace vd {

TransferSettings_t::TransferSettings_t(const win::RegKey_t& transferKey)
    : m_maps(transferKey, L"TransferMaps", true),
      m_routes(transferKey, L"TransferRoutes", true),
      m_tracks(transferKey, L"TransferTracks", true),
      m_waypoints(transferKey, L"TransferWaypoints", true),
      m_prompt(transferKey, L"ShowNewTransferMethodPrompt", true) {
  if (m_maps.Get()) m_kinds.insert(kMaps);
  if (m_tracks.Get()) m_kinds.insert(kTracks);
  if (m_routes.Get()) m_kinds.insert(kRoutes);
  if (m_waypoints.Get()) m_kinds.insert(kWaypoints);
}

void TransferSettings_t::SaveReceiveSelection(const std::set<int>& kinds) {
  // A kind outside the four would stay in the set but reach no flag.
  m_kinds = kinds;
  m_maps.Set(kinds.count(kMaps) != 0);
  m_tracks.Set(kinds.count(kTracks) != 0);
  m_routes.Set(kinds.count(kRoutes) != 0);
  m_waypoints.Set(kinds.count(kWaypoints) != 0);
}

}  // namespace vd
