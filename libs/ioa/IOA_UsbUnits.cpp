#include "ioa/IOA_UsbUnits.h"

#include "glo/GLO_Exception.h"
#include "ioa/IOA_Channel.h"
#include "iou/IOU_Exception.h"
#include "iou/IOU_FindDevices.h"
#include "iou/IOU_UsbLink.h"

namespace iou {

std::map<std::uint32_t, UsbUnit_t> FindUsbUnits(thr::CancelRequested_t& cancel) {
  std::map<std::uint32_t, UsbUnit_t> units;
  for (const std::wstring& path : FindDevices()) {
    try {
      UsbLink_t link(cancel, path);
      ioa::Channel_t channel(link);
      units[link.GetUnitId()] = UsbUnit_t{path, channel.GetDescription({})};
    } catch (const glo::Terminate_t&) {
      throw;
    } catch (const glo::CommunicationsError_t&) {
      // A device that does not answer is no unit of ours.
    }
  }
  return units;
}

std::wstring GetUsbDevicePath(std::uint32_t unitId, thr::CancelRequested_t& cancel) {
  const std::map<std::uint32_t, UsbUnit_t> units = FindUsbUnits(cancel);
  const auto found = units.find(unitId);
  if (found == units.end()) throw DeviceNotFound_t(__FILE__, __LINE__);
  return found->second.devicePath;
}

}  // namespace iou
