#include "iou/IOU_UsbLink.h"

#include "iou/IOU_UsbLinkImpl.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"

namespace iou {

namespace {

// The "ShowUsbDebug" value of the time settings: on only when it holds the
// byte 1. Never throws, so a missing store just leaves the log off.
bool ReadShowUsbDebugSetting() noexcept {
  try {
    const win::RegKey_t& key = win::GetSettingsKey();
    if (!key.HasValue(L"ShowUsbDebug")) return false;
    std::uint8_t byte = 0;
    key.GetValue(L"ShowUsbDebug", win::RegTraits_t<bool>::kType, &byte, 1);
    return byte == 1;
  } catch (...) {
    return false;
  }
}

}  // namespace

win::DebugServer_t& GetUsbDebugLog() {
  static win::DebugServer_t log(win::GetDebugLogPath(L"Usb"), false);
  log.SetEnabled(ReadShowUsbDebugSetting());
  return log;
}

UsbLink_t::UsbLink_t(thr::CancelRequested_t& cancel, const std::wstring& path)
    : iol::Link_t(cancel), m_impl(std::make_unique<UsbLinkImpl_t>(cancel, GetDefaultTimeout(), path)) {}

UsbLink_t::~UsbLink_t() = default;

void UsbLink_t::ReadFrame(iol::Frame_t& frame, std::uint32_t timeout) { frame = m_impl->GetFrameWithTimeout(timeout); }

void UsbLink_t::WriteFrame(const iol::Frame_t& frame, std::uint32_t timeout) {
  m_impl->SendFrameWithTimeout(kLayerApplication, frame, timeout);
}

std::uint32_t UsbLink_t::GetMaxPacketSize() { return m_impl->GetMaxPacketSize(); }

std::uint32_t UsbLink_t::GetUnitId() const { return m_impl->GetUnitId(); }

}  // namespace iou
