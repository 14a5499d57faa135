#pragma once
// What the USB link needs of a driver: the interface version, the bulk
// pipe's packet size, bulk writes, bulk reads and interrupt reads. The
// libusb back end serves real devices; tests put a transport of their own in
// its place through the provider.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace iou {

constexpr std::size_t kBulkReadSize = 4096;
constexpr std::size_t kInterruptReadSize = 64;

class UsbTransportIntf_t {
 public:
  enum class WriteResult_t { kDone, kTimedOut, kCancelled };

  virtual ~UsbTransportIntf_t() = default;

  // The transport's interface version (the libusb back end's is 1).
  virtual std::uint32_t GetInterfaceVersion() = 0;
  // The bulk endpoint's largest packet.
  virtual std::uint16_t GetPacketSize() = 0;
  // One piece of at most 4096 bytes, a zero-length one included; waits at
  // most the time-out (milliseconds) and polls cancelled meanwhile.
  virtual WriteResult_t BulkWrite(const std::uint8_t* data, std::size_t size, std::uint32_t timeout,
                                  const std::function<bool()>& cancelled) = 0;
  // At most max (up to 4096) bytes of the packet the device sends, waiting
  // for it; 0 bytes when it has nothing more. Nothing after a stop request.
  virtual std::optional<std::size_t> BulkRead(std::uint8_t* buffer, std::size_t max) = 0;
  // At most max (up to 64) bytes of the next interrupt packet, waiting for
  // it; nothing after a stop request.
  virtual std::optional<std::size_t> InterruptRead(std::uint8_t* buffer, std::size_t max) = 0;
  // Ends the reads that wait now and every later one; any thread may call it.
  virtual void RequestStop() = 0;
};

// Opens the device at the path; iou::Exception_t with the system's text when
// it cannot be opened or has gone.
using UsbTransportProvider_t = std::function<std::shared_ptr<UsbTransportIntf_t>(const std::wstring& path)>;

// Replaces the provider (an empty one puts the libusb back end back) and
// returns the one it replaced.
UsbTransportProvider_t SetUsbTransportProvider(UsbTransportProvider_t provider);
std::shared_ptr<UsbTransportIntf_t> OpenUsbTransport(const std::wstring& path);

// The libusb back end's transport on a path of iou::FindDevices.
std::shared_ptr<UsbTransportIntf_t> OpenLibUsbTransport(const std::wstring& path);

}  // namespace iou
