#pragma once
// devsim's USB unit behind the USB link: the receiver, its device, the
// transport in place of libusb and the caller's cancel.

#include <memory>
#include <string>

#include "devsim/DevSimProfile.h"
#include "devsim/DevSimUsb.h"
#include "iou/IOU_UsbLink.h"
#include "iou/tests/IOU_DevsimTransport.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_Event.h"

namespace ioutest {

struct UsbRig_t {
  explicit UsbRig_t(devsim::Profile profile = devsim::UsbUnitProfile(), devsim::UsbOptions options = {})
      : receiver(std::move(profile), log, faults), device(receiver, log, faults, options), provider(device) {
    device.Start();
  }
  ~UsbRig_t() {
    link.reset();
    device.Stop();
  }
  UsbRig_t(const UsbRig_t&) = delete;
  UsbRig_t& operator=(const UsbRig_t&) = delete;

  iou::UsbLink_t& Open() {
    link = std::make_unique<iou::UsbLink_t>(cancel, L"usb:1-1");
    return *link;
  }
  DevsimScript_t& Script() { return *provider.script; }

  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver;
  devsim::UsbDevice device;
  DevsimProvider_t provider;
  win::Event_t cancelEvent{true, false};
  thr::AbortSignaledFunctor_t cancel{cancelEvent.Get()};
  std::unique_ptr<iou::UsbLink_t> link;
};

}  // namespace ioutest
