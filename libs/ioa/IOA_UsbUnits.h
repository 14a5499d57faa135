#pragma once
// The units on the USB link protocol by unit id. The lookup opens a link and
// a channel on each device path, so it lives above the channel though it is
// the USB link's own question.

#include <cstdint>
#include <map>
#include <string>

#include "thr/THR_CancelRequested.h"

namespace iou {

struct UsbUnit_t {
  std::wstring devicePath;
  std::wstring description;
};

// Every device of iou::FindDevices that opens and answers, by the unit id of
// its start reply; a device that fails is left out. A cancel ends the
// lookup with glo::Terminate_t.
std::map<std::uint32_t, UsbUnit_t> FindUsbUnits(thr::CancelRequested_t& cancel);
// The path of the unit with the id; iou::DeviceNotFound_t when none has it.
std::wstring GetUsbDevicePath(std::uint32_t unitId, thr::CancelRequested_t& cancel);

}  // namespace iou
