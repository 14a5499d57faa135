#include "usb/USB_ProgrammerTransport.h"

#include <mutex>

#include "iou/IOU_FindDevices.h"

namespace usb {

namespace {

std::mutex& ProviderMutex() {
  static std::mutex mutex;
  return mutex;
}

ProgrammerTransportProvider_t& Provider() {
  static ProgrammerTransportProvider_t provider;
  return provider;
}

}  // namespace

ProgrammerTransportProvider_t SetProgrammerTransportProvider(ProgrammerTransportProvider_t provider) {
  std::lock_guard<std::mutex> lock(ProviderMutex());
  return std::exchange(Provider(), std::move(provider));
}

std::unique_ptr<ProgrammerTransportIntf_t> OpenProgrammerTransport(const std::wstring& path) {
  ProgrammerTransportProvider_t provider;
  {
    std::lock_guard<std::mutex> lock(ProviderMutex());
    provider = Provider();
  }
  return provider ? provider(path) : OpenLibUsbProgrammer(path);
}

bool IsProgrammerBackEndUsable() {
  {
    std::lock_guard<std::mutex> lock(ProviderMutex());
    if (Provider()) return true;
  }
  return IsLibUsbUsable();
}

std::vector<std::pair<std::uint16_t, std::uint16_t>> GetProgrammerIds(const std::wstring& prefix) {
  const wchar_t* name = prefix == kAviationProgrammerPrefix ? L"AviationCardProgrammerIds"
                        : prefix == kMapProgrammerPrefix    ? L"DataCardProgrammerIds"
                                                            : nullptr;
  return name == nullptr ? std::vector<std::pair<std::uint16_t, std::uint16_t>>{} : iou::GetUsbDeviceIds(name);
}

}  // namespace usb
