#pragma once
// Finding the receivers connected by USB.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace iou {

// The vendor and product ids of the receivers the program talks to, from
// the machine store's "UsbDeviceIds" value: pairs of hexadecimal ids, vendor
// and product joined by ':', separated by ';', ',' or spaces ("1234:0003").
// Empty when the value is absent; no id is built in.
std::vector<std::pair<std::uint16_t, std::uint16_t>> GetUsbDeviceIds();
// The pairs of a setting's text; malformed pairs are skipped, at most 64 kept.
std::vector<std::pair<std::uint16_t, std::uint16_t>> ParseUsbDeviceIds(const std::wstring& text);

// The paths ("usb:" bus "-" port "." port ...) of the connected devices with
// those ids, in the system's order; empty without USB access.
std::vector<std::wstring> FindDevices();

}  // namespace iou
