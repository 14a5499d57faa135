/*
 * Binds the device choices to named registry values under one key and shares a single record of
 * them.
 */
#include "kdx/core/KDX_DeviceSettings.h"

namespace kdx {

DeviceSettings_t::DeviceSettings_t(const win::RegKey_t& key)
    : lastDevice(key, L"LastDevice", std::wstring()),
      ppdLocation(key, L"PpdLocation", std::wstring()),
      palmLocation(key, L"PalmLocation", std::wstring()),
      serialBaudRate(key, L"SerialBaudRate", std::wstring()),
      turnOff(key, L"TurnOff", true),
      routeCalcData(key, L"RouteCalcData", true),
      windowsMobileLocation(key, L"WindowsMobileLocation", std::wstring()) {}

DeviceSettings_t& GetDeviceSettings() {
  // If the constructor throws, the static stays unset and the next call tries again.
  static DeviceSettings_t settings(win::GetSettingsKey());
  return settings;
}

}  // namespace kdx
