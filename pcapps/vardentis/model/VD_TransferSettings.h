#pragma once
// The transfer selection below the settings key "Transfer": which kinds of
// data the transfer dialog last had chosen, and whether Receive From Device
// asks how to receive.

#include <set>

#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"

namespace vd {

class TransferSettings_t {
 public:
  // The device transfer kinds of the four flags.
  enum Kind_t : int { kMaps = 5, kWaypoints = 6, kRoutes = 7, kTracks = 8 };

  explicit TransferSettings_t(const win::RegKey_t& transferKey);
  TransferSettings_t(const TransferSettings_t&) = delete;
  TransferSettings_t& operator=(const TransferSettings_t&) = delete;

  win::RegValue_t<bool>& TransferMaps() { return m_maps; }
  win::RegValue_t<bool>& TransferRoutes() { return m_routes; }
  win::RegValue_t<bool>& TransferTracks() { return m_tracks; }
  win::RegValue_t<bool>& TransferWaypoints() { return m_waypoints; }
  // The kinds whose flag was true when the settings were read.
  const std::set<int>& GetSelectedKinds() const { return m_kinds; }
  // The receive kinds ticked when OK was pressed: they become the selection
  // and each flag is written at once.
  void SaveReceiveSelection(const std::set<int>& kinds);
  win::RegValue_t<bool>& ShowNewTransferMethodPrompt() { return m_prompt; }

 private:
  win::RegValue_t<bool> m_maps;
  win::RegValue_t<bool> m_routes;
  win::RegValue_t<bool> m_tracks;
  win::RegValue_t<bool> m_waypoints;
  std::set<int> m_kinds;
  win::RegValue_t<bool> m_prompt;
};

}  // namespace vd
