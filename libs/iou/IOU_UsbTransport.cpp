/*
 * Keeps one process-wide provider under a mutex and opens transports with it, or with the libusb
 * back end while it is empty.
 */
#include "iou/IOU_UsbTransport.h"

#include <mutex>
#include <utility>

namespace iou {

namespace {

std::mutex& ProviderMutex() {
  static std::mutex mutex;
  return mutex;
}

UsbTransportProvider_t& Provider() {
  static UsbTransportProvider_t provider;
  return provider;
}

}  // namespace

UsbTransportProvider_t SetUsbTransportProvider(UsbTransportProvider_t provider) {
  std::lock_guard<std::mutex> lock(ProviderMutex());
  return std::exchange(Provider(), std::move(provider));
}

std::shared_ptr<UsbTransportIntf_t> OpenUsbTransport(const std::wstring& path) {
  UsbTransportProvider_t provider;
  {
    // Copied under the lock but called outside it, so a provider may itself replace the provider
    // without deadlock.
    std::lock_guard<std::mutex> lock(ProviderMutex());
    provider = Provider();
  }
  return provider ? provider(path) : OpenLibUsbTransport(path);
}

}  // namespace iou
