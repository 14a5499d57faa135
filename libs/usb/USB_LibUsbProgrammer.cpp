// The programmer's driver on libusb: the index of a path counts the
// connected programmers of its kind in bus and port order, pipes are the
// endpoints of the first interface in descriptor order, and bulk transfers
// wait in slices so that an abort through any handle of the same path ends
// them the way the driver's abort does.

#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwctype>
#include <map>
#include <mutex>
#include <vector>

#include "usb/USB_ProgrammerTransport.h"

namespace usb {

namespace {

constexpr unsigned kNoDevice = 2;
constexpr unsigned kAccessDenied = 5;
constexpr unsigned kNotEnoughMemory = 8;
constexpr unsigned kGeneralFailure = 31;
constexpr unsigned kSemaphoreTimeout = 121;
constexpr unsigned kBusy = 170;
constexpr unsigned kMoreData = 234;
constexpr unsigned kAborted = 995;
constexpr unsigned kDeviceIoError = 1117;
constexpr unsigned kSliceMs = 100;
constexpr unsigned kControlTimeoutMs = 5000;

unsigned ToSystemCode(int result) {
  switch (result) {
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND:
      return kNoDevice;
    case LIBUSB_ERROR_ACCESS:
      return kAccessDenied;
    case LIBUSB_ERROR_NO_MEM:
      return kNotEnoughMemory;
    case LIBUSB_ERROR_TIMEOUT:
      return kSemaphoreTimeout;
    case LIBUSB_ERROR_BUSY:
      return kBusy;
    case LIBUSB_ERROR_OVERFLOW:
      return kMoreData;
    case LIBUSB_ERROR_IO:
      return kDeviceIoError;
    case LIBUSB_ERROR_INTERRUPTED:
      return kAborted;
    default:
      return kGeneralFailure;
  }
}

libusb_context* Context() {
  static libusb_context* context = [] {
    libusb_context* made = nullptr;
    return libusb_init(&made) == 0 ? made : nullptr;
  }();
  return context;
}

// What every handle on one path shares: the abort counts of the two pipes.
struct PathState_t {
  std::atomic<unsigned> aborts[2] = {0, 0};
};

PathState_t& StateOf(const std::wstring& path) {
  static std::mutex mutex;
  static std::map<std::wstring, PathState_t> states;
  std::lock_guard<std::mutex> lock(mutex);
  return states[path];
}

// The prefix's connected programmers in bus and port order, referenced.
std::vector<libusb_device*> ListProgrammers(const std::wstring& prefix) {
  std::vector<libusb_device*> found;
  const auto ids = GetProgrammerIds(prefix);
  if (ids.empty() || !Context()) return found;
  libusb_device** devices = nullptr;
  const ssize_t count = libusb_get_device_list(Context(), &devices);
  struct Entry_t {
    std::vector<int> place;
    libusb_device* device;
  };
  std::vector<Entry_t> entries;
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device_descriptor descriptor;
    if (libusb_get_device_descriptor(devices[i], &descriptor) != 0) continue;
    if (std::find(ids.begin(), ids.end(), std::make_pair(descriptor.idVendor, descriptor.idProduct)) == ids.end())
      continue;
    std::uint8_t ports[8];
    const int depth = std::max(0, libusb_get_port_numbers(devices[i], ports, sizeof ports));
    Entry_t entry{{libusb_get_bus_number(devices[i])}, libusb_ref_device(devices[i])};
    entry.place.insert(entry.place.end(), ports, ports + depth);
    entries.push_back(std::move(entry));
  }
  if (devices) libusb_free_device_list(devices, 1);
  std::sort(entries.begin(), entries.end(), [](const Entry_t& a, const Entry_t& b) { return a.place < b.place; });
  for (const Entry_t& entry : entries) found.push_back(entry.device);
  return found;
}

class LibUsbProgrammer_t : public ProgrammerTransportIntf_t {
 public:
  LibUsbProgrammer_t(libusb_device_handle* handle, std::vector<unsigned char> endpoints, int interfaceNumber,
                     PathState_t& state)
      : m_handle(handle), m_endpoints(std::move(endpoints)), m_interface(interfaceNumber), m_state(state) {}
  ~LibUsbProgrammer_t() override {
    if (m_claimed) libusb_release_interface(m_handle, m_interface);
    libusb_close(m_handle);
  }

  unsigned VendorRequest(const RequestBlock_t& block, std::uint8_t* data, std::size_t length,
                         std::size_t& transferred) override {
    transferred = 0;
    if (const unsigned code = Claim()) return code;
    const auto type = static_cast<std::uint8_t>((block.direction ? LIBUSB_ENDPOINT_IN : LIBUSB_ENDPOINT_OUT) |
                                                ((block.requestType & 3) << 5) | (block.recipient & 0x1F));
    const int result = libusb_control_transfer(m_handle, type, block.request, block.value, block.index, data,
                                               static_cast<std::uint16_t>(std::min<std::size_t>(length, 0xFFFF)),
                                               kControlTimeoutMs);
    if (result < 0) return ToSystemCode(result);
    transferred = static_cast<std::size_t>(result);
    return 0;
  }

  unsigned BulkRead(unsigned pipe, std::uint8_t* buffer, std::size_t length, std::size_t& transferred) override {
    return Bulk(pipe, buffer, length, transferred, true);
  }
  unsigned BulkWrite(unsigned pipe, const std::uint8_t* data, std::size_t length, std::size_t& transferred) override {
    return Bulk(pipe, const_cast<std::uint8_t*>(data), length, transferred, false);
  }

  unsigned AbortPipe(unsigned pipe) override {
    if (pipe >= 2) return kGeneralFailure;
    m_state.aborts[pipe].fetch_add(1);
    return 0;
  }

  unsigned Reset() override {
    const int result = libusb_reset_device(m_handle);
    return result == 0 ? 0 : ToSystemCode(result);
  }

 private:
  unsigned Claim() {
    if (m_claimed) return 0;
    libusb_set_auto_detach_kernel_driver(m_handle, 1);
    const int result = libusb_claim_interface(m_handle, m_interface);
    if (result != 0) return ToSystemCode(result);
    m_claimed = true;
    return 0;
  }

  unsigned Bulk(unsigned pipe, std::uint8_t* buffer, std::size_t length, std::size_t& transferred, bool in) {
    transferred = 0;
    if (pipe >= m_endpoints.size() || pipe >= 2) return kGeneralFailure;
    const unsigned char endpoint = m_endpoints[pipe];
    if (((endpoint & LIBUSB_ENDPOINT_IN) != 0) != in) return kGeneralFailure;
    if (const unsigned code = Claim()) return code;
    const unsigned aborts = m_state.aborts[pipe].load();
    do {
      if (m_state.aborts[pipe].load() != aborts) return kAborted;
      int moved = 0;
      const int result = libusb_bulk_transfer(m_handle, endpoint, buffer + transferred,
                                              static_cast<int>(std::min<std::size_t>(length - transferred, 1 << 20)),
                                              &moved, kSliceMs);
      transferred += static_cast<std::size_t>(std::max(moved, 0));
      if (result == 0 && (in || transferred == length)) return 0;
      if (result != 0 && result != LIBUSB_ERROR_TIMEOUT) return ToSystemCode(result);
    } while (transferred < length);
    return 0;
  }

  libusb_device_handle* m_handle;
  std::vector<unsigned char> m_endpoints;
  int m_interface;
  PathState_t& m_state;
  bool m_claimed = false;
};

}  // namespace

std::unique_ptr<ProgrammerTransportIntf_t> OpenLibUsbProgrammer(const std::wstring& path) {
  std::wstring prefix;
  for (const wchar_t* known : {kMapProgrammerPrefix, kAviationProgrammerPrefix})
    if (path.rfind(known, 0) == 0) prefix = known;
  const std::wstring digits = prefix.empty() ? std::wstring() : path.substr(prefix.size());
  if (digits.empty() || digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), ::iswdigit)) return nullptr;
  const std::size_t index = std::stoul(digits);
  std::vector<libusb_device*> programmers = ListProgrammers(prefix);
  std::unique_ptr<ProgrammerTransportIntf_t> opened;
  if (index < programmers.size()) {
    libusb_device* device = programmers[index];
    libusb_config_descriptor* config = nullptr;
    libusb_device_handle* handle = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) == 0) {
      if (config->bNumInterfaces >= 1 && config->interface[0].num_altsetting >= 1 &&
          libusb_open(device, &handle) == 0) {
        const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
        std::vector<unsigned char> endpoints;
        for (int i = 0; i < alt.bNumEndpoints; ++i)
          if ((alt.endpoint[i].bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) == LIBUSB_TRANSFER_TYPE_BULK)
            endpoints.push_back(alt.endpoint[i].bEndpointAddress);
        opened = std::make_unique<LibUsbProgrammer_t>(handle, std::move(endpoints), alt.bInterfaceNumber,
                                                      StateOf(path));
      }
      libusb_free_config_descriptor(config);
    }
  }
  for (libusb_device* device : programmers) libusb_unref_device(device);
  return opened;
}

bool IsLibUsbUsable() { return Context() != nullptr; }

}  // namespace usb
