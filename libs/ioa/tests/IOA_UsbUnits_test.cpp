// The USB unit lookup over devsim's USB units: every device that answers by
// its unit id, with its path and description; a device that fails is left
// out, and an id that no unit has is iou::DeviceNotFound_t.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devsim/DevSimProfile.h"
#include "devsim/DevSimUsb.h"
#include "ioa/IOA_UsbUnits.h"
#include "iou/IOU_Exception.h"
#include "iou/IOU_FindDevices.h"
#include "iou/tests/IOU_DevsimTransport.h"
#include "thr/THR_CancelRequested.h"

namespace {

struct LookupUnit_t {
  explicit LookupUnit_t(devsim::Profile profile) : receiver(std::move(profile), log, faults), device(receiver, log, faults) {
    device.Start();
  }
  ~LookupUnit_t() { device.Stop(); }
  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver;
  devsim::UsbDevice device;
};

TEST(UsbUnits, EveryUnitThatAnswersByItsIdAndAMissingIdIsNotFound) {
  devsim::Profile first = devsim::UnitSoftwareProfile();
  devsim::Profile second = devsim::UsbUnitProfile();
  std::vector<std::unique_ptr<LookupUnit_t>> units;
  units.push_back(std::make_unique<LookupUnit_t>(first));
  units.push_back(std::make_unique<LookupUnit_t>(second));
  auto script = std::make_shared<ioutest::DevsimScript_t>();
  // usb:1-3 is a device that cannot be opened.
  iou::UsbTransportProvider_t previousTransport =
      iou::SetUsbTransportProvider([&units, script](const std::wstring& path) -> std::shared_ptr<iou::UsbTransportIntf_t> {
        if (path == L"usb:1-3") throw iou::Exception_t(__FILE__, __LINE__, L"No such device");
        return std::make_shared<ioutest::DevsimTransport_t>(units.at(path == L"usb:1-1" ? 0 : 1)->device, script);
      });
  iou::DevicePathsProvider_t previousPaths =
      iou::SetDevicePathsProvider([] { return std::vector<std::wstring>{L"usb:1-1", L"usb:1-3", L"usb:1-2"}; });
  thr::CancelRequestedFunctor_t cancel;
  const std::map<std::uint32_t, iou::UsbUnit_t> found = iou::FindUsbUnits(cancel);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found.at(first.unitId).devicePath, L"usb:1-1");
  EXPECT_EQ(found.at(first.unitId).description, L"Wayfarer");
  EXPECT_EQ(found.at(second.unitId).devicePath, L"usb:1-2");
  EXPECT_EQ(iou::GetUsbDevicePath(second.unitId, cancel), L"usb:1-2");
  EXPECT_THROW(iou::GetUsbDevicePath(1, cancel), iou::DeviceNotFound_t);
  iou::SetDevicePathsProvider(std::move(previousPaths));
  iou::SetUsbTransportProvider(std::move(previousTransport));
}

}  // namespace
