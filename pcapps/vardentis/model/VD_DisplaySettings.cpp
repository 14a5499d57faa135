/*
 * Keeps the route-avoidance setting valid in the registry and announces its changes; the free
 * functions at the end work on the shared object.
 */
#include "VD_DisplaySettings.h"

namespace vd {

DisplaySettings_t::DisplaySettings_t(const win::RegKey_t& settingsKey)
    : m_routeAvoidances(settingsKey, L"DisplayRouteAvoidances", map::DisplaySettings_t::kDisplayAuto) {
  const auto value = static_cast<int>(m_routeAvoidances.Get());
  // The stored number can be one the enumeration lacks, so it is compared as an int: a stored 7 is
  // reset to automatic.
  if (value < map::DisplaySettings_t::kDisplayAuto || value > map::DisplaySettings_t::kDisplayOff) {
    m_routeAvoidances.ResetToDefault();
  }
}

DisplaySettings_t& DisplaySettings_t::Instance() {
  // Built on the first call, so the registry value is read and repaired then.
  static DisplaySettings_t settings(win::GetSettingsKey());
  return settings;
}

void DisplaySettings_t::SetRouteAvoidanceDisplay(Display_t value) {
  if (value == GetRouteAvoidanceDisplay()) return;
  // Stored before the listeners are told, so one that asks for the value gets the new one.
  m_routeAvoidances.Set(value);
  m_listeners.Tell(&map::DisplaySettingsListener_t::OnDisplayOptionsChanged);
}

void DisplaySettings_t::AddListener(map::DisplaySettingsListener_t* listener) {
  m_listeners.Add(listener, "DisplaySettings", __LINE__);
}

void DisplaySettings_t::RemoveListener(map::DisplaySettingsListener_t* listener) { m_listeners.Remove(listener); }

map::DisplaySettings_t::Display_t GetRouteAvoidancesDisplay() {
  return DisplaySettings_t::Instance().GetRouteAvoidanceDisplay();
}

void SetRouteAvoidancesDisplay(map::DisplaySettings_t::Display_t value) {
  DisplaySettings_t::Instance().SetRouteAvoidanceDisplay(value);
}

}  // namespace vd
