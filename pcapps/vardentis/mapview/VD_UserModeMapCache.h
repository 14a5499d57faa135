#pragma once
// The map cache of the tiles the user picked himself with "Show This Map
// Only". While user mode is on, the cache holds exactly the chosen tiles
// (an update only follows the resolution), the map window draws them
// through its user-mode layer, and the map display settings count detail
// maps as off.

#include <cstdint>
#include <set>

#include "map/maps/MAP_MapCache.h"

namespace map {
class DisplaySettings_t;
}

namespace vd {

class UserModeMapCache_t : public map::MapCache_t {
 public:
  using MapSet_t = std::set<std::uint32_t>;
  // The level the chosen maps are loaded at.
  static constexpr std::uint8_t kLoadLevel = 24;

  // Over the map window's factory; null settings are the process-wide ones.
  explicit UserModeMapCache_t(const mpl::MapFactory_t& factory, map::DisplaySettings_t* settings = nullptr);
  ~UserModeMapCache_t() override;

  bool IsUserMode() const { return m_userMode; }
  const MapSet_t& GetMapSet() const { return m_chosen; }
  bool IsMapSetFixed() const override { return m_userMode; }
  std::set<std::uint32_t> GetWantedMaps() const override { return m_chosen; }

  // Loads the chosen maps of the product, then turns user mode on, here
  // and in the display settings. A cancelled load passes its exception on
  // and leaves user mode as it was.
  void EnterUserMode(const tdb::Product_t& product, const MapSet_t& chosen);
  // Turns user mode off here and in the display settings; the chosen maps
  // stay loaded until the cache is cleared.
  void LeaveUserMode();

 private:
  map::DisplaySettings_t& m_settings;
  MapSet_t m_chosen;
  bool m_userMode = false;
};

}  // namespace vd
