#include "kdx/devices/KDX_UsbGps.h"

#include "ioa/IOA_Channel.h"
#include "iou/IOU_UsbLink.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_ResourceString.h"

namespace kdx {

namespace {

constexpr unsigned kUnitIdText = 5852;

}  // namespace

UsbGps_t::UsbGps_t(const std::wstring& devicePath, const CapabilitiesFinderList_t& finders)
    : m_devicePath(devicePath) {
  thr::CancelRequestedFunctor_t cancel;
  iou::UsbLink_t link(cancel, devicePath);
  ioa::Channel_t channel(link);
  const std::wstring suffix =
      win::ResourceString_t(kUnitIdText, __FILE__, __LINE__).Get() + L" " + std::to_wstring(link.GetUnitId());
  m_name = channel.GetDescription(suffix);
  Init(channel.GetProtocols(), channel.GetProductData(), finders, &win::GetDebugServer());
}

std::uint32_t UsbGps_t::GetUnitId() {
  thr::CancelRequestedFunctor_t cancel;
  return iou::UsbLink_t(cancel, m_devicePath).GetUnitId();
}

std::unique_ptr<iol::Link_t> UsbGps_t::CreateLink(thr::CancelRequested_t& cancel) {
  return std::make_unique<iou::UsbLink_t>(cancel, m_devicePath);
}

}  // namespace kdx
