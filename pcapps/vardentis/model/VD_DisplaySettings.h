#pragma once
// The application's one display setting of its own, beside the map
// library's: whether the map window draws the route-avoidance areas
// ("DisplayRouteAvoidances": 0 automatic, 1 on, 2 off). One process-wide
// object stores it, hands it out and tells its listeners when it changes, so
// that the map window draws its overlays again.

#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_ListenerSet.h"
#include "win/WIN_RegValue.h"

namespace vd {

class DisplaySettings_t {
 public:
  using Display_t = map::DisplaySettings_t::Display_t;

  // Reads the value below the settings key; missing, or stored outside 0 to
  // 2, it becomes 0 and is written.
  explicit DisplaySettings_t(const win::RegKey_t& settingsKey);
  DisplaySettings_t(const DisplaySettings_t&) = delete;
  DisplaySettings_t& operator=(const DisplaySettings_t&) = delete;
  // The process-wide object under the program's settings key.
  static DisplaySettings_t& Instance();

  Display_t GetRouteAvoidanceDisplay() const { return m_routeAvoidances.Get(); }
  // A different value is stored at once and every listener's
  // OnDisplayOptionsChanged is called under the object's lock; the same
  // value does nothing. The caller passes 0 to 2.
  void SetRouteAvoidanceDisplay(Display_t value);

  // A null listener is glo::Assert_t.
  void AddListener(map::DisplaySettingsListener_t* listener);
  void RemoveListener(map::DisplaySettingsListener_t* listener);

 private:
  win::RegValue_t<Display_t> m_routeAvoidances;
  map::ListenerSet_t<map::DisplaySettingsListener_t> m_listeners;
};

// The program-wide route-avoidance display and its setter.
map::DisplaySettings_t::Display_t GetRouteAvoidancesDisplay();
void SetRouteAvoidancesDisplay(map::DisplaySettings_t::Display_t value);

}  // namespace vd
