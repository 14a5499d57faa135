#pragma once
// Finding the receivers connected by USB.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace iou {

// The vendor and product ids of the receivers the program talks to, from
// the machine store's "UsbDeviceIds" value: pairs of hexadecimal ids, vendor
// and product joined by ':', separated by ';', ',' or spaces ("1234:0003").
// Empty when the value is absent; no id is built in.
std::vector<std::pair<std::uint16_t, std::uint16_t>> GetUsbDeviceIds();
// The same from another value of the machine store (other kinds of device).
std::vector<std::pair<std::uint16_t, std::uint16_t>> GetUsbDeviceIds(const std::wstring& valueName);
// The pairs of a setting's text; malformed pairs are skipped, at most 64 kept.
std::vector<std::pair<std::uint16_t, std::uint16_t>> ParseUsbDeviceIds(const std::wstring& text);

// The paths ("usb:" bus "-" port "." port ...) of the connected devices with
// those ids, in the system's order; empty without USB access.
std::vector<std::wstring> FindDevices();

// Where FindDevices takes its paths from in place of the bus (the tests'
// devsim units); an empty one puts the bus back. Returns the one replaced.
using DevicePathsProvider_t = std::function<std::vector<std::wstring>()>;
DevicePathsProvider_t SetDevicePathsProvider(DevicePathsProvider_t provider);

}  // namespace iou
