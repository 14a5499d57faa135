#pragma once
// A receiver on USB, reached by its device path.

#include <memory>
#include <string>

#include "kdx/devices/KDX_Gps.h"

namespace kdx {

class UsbGps_t : public Gps_t {
 public:
  // Identifies the receiver on a link of its own, closed again before this
  // returns: glo::Timeout_t or iou::Exception_t when it does not answer,
  // iou::FutureApi_t for a newer driver interface. The name is the unit's
  // own (A601) or its product name with " (Unit ID <n>)".
  UsbGps_t(const std::wstring& devicePath, const CapabilitiesFinderList_t& finders);

  const std::wstring& GetName() const override { return m_name; }
  const std::wstring& GetDevicePath() const { return m_devicePath; }

  // A new USB link on the device path.
  // The unit id the USB link reports, on a link of its own without the
  // lock.
  std::uint32_t GetUnitId() override;
  std::unique_ptr<iol::Link_t> CreateLink(thr::CancelRequested_t& cancel) override;

 protected:
  void DescribeTransport(GpsXferParams_t& params) override { params.usbPath = m_devicePath; }

 private:
  std::wstring m_devicePath;
  std::wstring m_name;
};

}  // namespace kdx
