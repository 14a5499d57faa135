#pragma once
// What the data-card programmer's driver offers: vendor requests with a data
// stage, bulk reads on pipe 0, bulk writes on pipe 1, aborting a pipe and a
// reset. Each call answers 0 or a system error code (2: no such device, 995:
// aborted). The libusb back end serves real programmers; tests put a
// simulated one in its place through the provider.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace usb {

// The driver's 10-byte control block of a vendor request.
struct RequestBlock_t {
  std::uint8_t direction = 0;  // 0 host to device, 1 device to host
  std::uint8_t requestType = 2;
  std::uint8_t recipient = 0;
  std::uint8_t reservedBits = 0;
  std::uint8_t request = 0;
  std::uint8_t reserved = 0;
  std::uint16_t value = 0;
  std::uint16_t index = 0;
};

class ProgrammerTransportIntf_t {
 public:
  virtual ~ProgrammerTransportIntf_t() = default;
  // The data stage goes out (direction 0) or is filled (direction 1);
  // transferred tells how much of it moved.
  virtual unsigned VendorRequest(const RequestBlock_t& block, std::uint8_t* data, std::size_t length,
                                 std::size_t& transferred) = 0;
  virtual unsigned BulkRead(unsigned pipe, std::uint8_t* buffer, std::size_t length, std::size_t& transferred) = 0;
  virtual unsigned BulkWrite(unsigned pipe, const std::uint8_t* data, std::size_t length,
                             std::size_t& transferred) = 0;
  // Ends a transfer waiting on the pipe, also one made through another
  // handle on the same programmer.
  virtual unsigned AbortPipe(unsigned pipe) = 0;
  virtual unsigned Reset() = 0;
};

// Opens the programmer of a path ("krvx1200-0"); null when nothing answers
// there.
using ProgrammerTransportProvider_t =
    std::function<std::unique_ptr<ProgrammerTransportIntf_t>(const std::wstring& path)>;

// Replaces the provider (an empty one puts the libusb back end back) and
// returns the one it replaced.
ProgrammerTransportProvider_t SetProgrammerTransportProvider(ProgrammerTransportProvider_t provider);
std::unique_ptr<ProgrammerTransportIntf_t> OpenProgrammerTransport(const std::wstring& path);
// Whether programmers can be reached at all: a provider is installed, or the
// libusb back end starts.
bool IsProgrammerBackEndUsable();
bool IsLibUsbUsable();

// The path prefixes of map and aviation card programmers; an index 0 to 31
// follows.
inline constexpr const wchar_t* kMapProgrammerPrefix = L"krvx1200-";
inline constexpr const wchar_t* kAviationProgrammerPrefix = L"krvx1300-";

// The vendor and product ids of each kind of programmer, from the machine
// store's "DataCardProgrammerIds" and "AviationCardProgrammerIds" values
// (pairs as "1234:0003"); empty when absent: no id is built in.
std::vector<std::pair<std::uint16_t, std::uint16_t>> GetProgrammerIds(const std::wstring& prefix);

// The libusb back end's programmer on a path: the index-th connected device
// of the prefix's ids in bus and port order.
std::unique_ptr<ProgrammerTransportIntf_t> OpenLibUsbProgrammer(const std::wstring& path);

}  // namespace usb
