#pragma once
// The device code's choices kept between runs: the last device chosen, the
// storage location last chosen on each kind of handheld, the serial baud
// rate, whether a receiver is turned off after a transfer and whether routing
// data goes to devices. Each value writes the registry at once when set.

#include <string>

#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"

namespace kdx {

class DeviceSettings_t {
 public:
  // The values below the key, made in the order of the members (a missing
  // value is written with its default).
  explicit DeviceSettings_t(const win::RegKey_t& key);
  DeviceSettings_t(const DeviceSettings_t&) = delete;
  DeviceSettings_t& operator=(const DeviceSettings_t&) = delete;

  // The display name of the device last chosen.
  win::RegValue_t<std::wstring> lastDevice;
  win::RegValue_t<std::wstring> ppdLocation;
  win::RegValue_t<std::wstring> palmLocation;
  // One of "115200", "57600", "38400", "19200", "9600"; empty before the
  // first choice.
  win::RegValue_t<std::wstring> serialBaudRate;
  // The receiver transfer dialog's "Turn off GPS after each transfer".
  win::RegValue_t<bool> turnOff;
  // Whether the routing data of map products is sent to devices.
  win::RegValue_t<bool> routeCalcData;
  win::RegValue_t<std::wstring> windowsMobileLocation;
};

// The record under the program's settings key, made on the first call; the
// same record for the rest of the run.
DeviceSettings_t& GetDeviceSettings();

}  // namespace kdx
