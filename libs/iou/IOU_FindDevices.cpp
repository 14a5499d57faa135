/*
 * Turns configured vendor and product ids into device paths, and turns such a path back into an
 * open libusb transport. FindDevices reads the ids from the machine store, walks the bus and names
 * each match with PathOf; OpenLibUsbTransport later walks the bus again and takes the device whose
 * PathOf gives the same text, so both directions depend on that one function. A provider set by
 * SetDevicePathsProvider replaces the search but not the opening. Libusb calls share one context,
 * and transfers run in short slices so that a stop, a cancel or a time-out is noticed between
 * them.
 */
#include "iou/IOU_FindDevices.h"

#include <libusb.h>
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <optional>

#include "glo/GLO_StringConv.h"
#include "iou/IOU_Exception.h"
#include "iou/IOU_UsbTransport.h"
#include "win/WIN_RegKey.h"

namespace iou {

namespace {

// One libusb context for the run, made on first use; null without USB access.
libusb_context* Context() {
  // The static is initialised once even when threads race for it, and a failed libusb_init is
  // remembered as null rather than tried again.
  static libusb_context* context = [] {
    libusb_context* made = nullptr;
    return libusb_init(&made) == 0 ? made : nullptr;
  }();
  return context;
}

// Returns the exception instead of throwing it, so the throw stays at the caller and carries the
// caller's file and line.
Exception_t UsbError(int code, const char* sourceFile, unsigned line) {
  const char* text = libusb_strerror(static_cast<libusb_error>(code));
  return Exception_t(sourceFile, line, glo::FromUtf8(text ? text : ""));
}

// Bus 1 with ports 2 and 3 gives "usb:1-2.3". A device without port numbers, such as a root hub,
// or a failed query gives "usb:1-0". The text follows the place on the bus, so a unit moved to
// another port gets another path.
std::wstring PathOf(libusb_device* device) {
  std::uint8_t ports[8];
  const int count = libusb_get_port_numbers(device, ports, sizeof ports);
  std::wstring path = L"usb:" + std::to_wstring(libusb_get_bus_number(device)) + L"-";
  for (int i = 0; i < count; ++i) path += (i ? L"." : L"") + std::to_wstring(ports[i]);
  if (count <= 0) path += L"0";
  return path;
}

// Owns one snapshot of the bus. Freeing it also drops the list's reference on each device, so a
// device must be opened, or be finished with, while the list still lives. Without a context the
// count stays 0, and on a libusb error it is negative; loops up to the count then do nothing.
struct DeviceList_t {
  DeviceList_t() {
    if (Context()) count = libusb_get_device_list(Context(), &devices);
  }
  ~DeviceList_t() {
    if (devices) libusb_free_device_list(devices, 1);
  }
  libusb_device** devices = nullptr;
  ssize_t count = 0;
};

// The device on the bulk and interrupt endpoints of its first interface.
class LibUsbTransport_t : public UsbTransportIntf_t {
 public:
  // Finds the device, opens it, then claims its interface. The destructor does not run when a
  // constructor throws, so from libusb_open onwards the catch block has to close the handle
  // itself.
  explicit LibUsbTransport_t(const std::wstring& path) {
    if (!Context()) throw UsbError(LIBUSB_ERROR_NOT_SUPPORTED, __FILE__, __LINE__);
    DeviceList_t list;
    libusb_device* found = nullptr;
    for (ssize_t i = 0; i < list.count; ++i)
      if (PathOf(list.devices[i]) == path) found = list.devices[i];
    if (!found) throw UsbError(LIBUSB_ERROR_NO_DEVICE, __FILE__, __LINE__);
    int result = libusb_open(found, &m_handle);
    if (result != 0) throw UsbError(result, __FILE__, __LINE__);
    try {
      FindEndpoints(found);
      // Set before the claim, because it is the claim that detaches a kernel driver. The result is
      // not checked: where the platform can't detach, the claim below decides whether the
      // interface can be used.
      libusb_set_auto_detach_kernel_driver(m_handle, 1);
      result = libusb_claim_interface(m_handle, m_interface);
      if (result != 0) throw UsbError(result, __FILE__, __LINE__);
    } catch (...) {
      libusb_close(m_handle);
      throw;
    }
  }
  ~LibUsbTransport_t() override {
    libusb_release_interface(m_handle, m_interface);
    libusb_close(m_handle);
  }

  std::uint32_t GetInterfaceVersion() override { return 1; }
  std::uint16_t GetPacketSize() override { return m_packetSize; }

  // Sends in slices of kSliceMs, asking for cancellation before each one. The time-out is tested
  // only after a slice has run out, so 250 ms ends at the third slice, after about 300 ms;
  // 0xFFFFFFFF never times out.
  WriteResult_t BulkWrite(const std::uint8_t* data, std::size_t size, std::uint32_t timeout,
                          const std::function<bool()>& cancelled) override {
    const auto start = std::chrono::steady_clock::now();
    std::size_t done = 0;
    do {
      if (cancelled && cancelled()) return WriteResult_t::kCancelled;
      int moved = 0;
      const int result = libusb_bulk_transfer(m_handle, m_bulkOut, const_cast<std::uint8_t*>(data) + done,
                                              static_cast<int>(size - done), &moved, kSliceMs);
      // A slice that times out may still have moved some bytes. They are counted, so the next
      // slice starts after them and nothing is sent twice.
      done += static_cast<std::size_t>(std::max(moved, 0));
      if (result == 0) return WriteResult_t::kDone;
      if (result != LIBUSB_ERROR_TIMEOUT) throw UsbError(result, __FILE__, __LINE__);
      const auto elapsed = std::chrono::steady_clock::now() - start;
      if (timeout != 0xFFFFFFFFu && std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() > timeout)
        return WriteResult_t::kTimedOut;
    } while (done < size || size == 0);
    return WriteResult_t::kDone;
  }

  // An empty optional means the read was stopped; 0 bytes is a valid result and means an empty
  // packet.
  std::optional<std::size_t> BulkRead(std::uint8_t* buffer, std::size_t max) override {
    return Read(m_bulkIn, buffer, std::min(max, kBulkReadSize), false);
  }
  std::optional<std::size_t> InterruptRead(std::uint8_t* buffer, std::size_t max) override {
    return Read(m_interruptIn, buffer, std::min(max, kInterruptReadSize), true);
  }
  // Called from another thread than the one that reads, hence the atomic flag. A blocked read sees
  // it when its present slice ends, within about 100 ms.
  void RequestStop() override { m_stop = true; }

 private:
  static constexpr unsigned kSliceMs = 100;

  // Waits in slices so that a stop request ends it; bytes of a slice that
  // ran out are kept and the read goes on where they ended.
  std::optional<std::size_t> Read(unsigned char endpoint, std::uint8_t* buffer, std::size_t max, bool interrupt) {
    // Counts over all slices of this read: if 64 bytes arrive in a slice that runs out and 10 more
    // complete the next, the result is 74.
    std::size_t done = 0;
    for (;;) {
      if (m_stop) return std::nullopt;
      int moved = 0;
      const int result =
          interrupt ? libusb_interrupt_transfer(m_handle, endpoint, buffer + done, static_cast<int>(max - done), &moved,
                                                kSliceMs)
                    : libusb_bulk_transfer(m_handle, endpoint, buffer + done, static_cast<int>(max - done), &moved,
                                           kSliceMs);
      done += static_cast<std::size_t>(std::max(moved, 0));
      // Success means the transfer is complete, by a full buffer or by a short packet, so the
      // count may be less than the room given.
      if (result == 0) return done;
      if (result != LIBUSB_ERROR_TIMEOUT) throw UsbError(result, __FILE__, __LINE__);
      // The slice ran out just as the buffer became full; going on would ask for 0 bytes.
      if (done == max) return done;
    }
  }

  // Looks only at the first alternate setting of the first interface. Where several endpoints of
  // one kind are listed, the last one is kept. The descriptor is held by a unique_ptr so that the
  // throws below free it too.
  void FindEndpoints(libusb_device* device) {
    libusb_config_descriptor* config = nullptr;
    const int result = libusb_get_active_config_descriptor(device, &config);
    if (result != 0) throw UsbError(result, __FILE__, __LINE__);
    std::unique_ptr<libusb_config_descriptor, void (*)(libusb_config_descriptor*)> owned(
        config, libusb_free_config_descriptor);
    if (config->bNumInterfaces < 1 || config->interface[0].num_altsetting < 1)
      throw UsbError(LIBUSB_ERROR_NOT_FOUND, __FILE__, __LINE__);
    const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
    m_interface = alt.bInterfaceNumber;
    for (int i = 0; i < alt.bNumEndpoints; ++i) {
      const libusb_endpoint_descriptor& e = alt.endpoint[i];
      const int type = e.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK;
      const bool in = (e.bEndpointAddress & LIBUSB_ENDPOINT_IN) != 0;
      if (type == LIBUSB_TRANSFER_TYPE_BULK && in) m_bulkIn = e.bEndpointAddress;
      if (type == LIBUSB_TRANSFER_TYPE_BULK && !in) {
        m_bulkOut = e.bEndpointAddress;
        // The low 11 bits hold the packet size; the bits above them have another meaning on
        // high-speed endpoints and would spoil the number. The link divides by this size to decide
        // on zero-length writes.
        m_packetSize = static_cast<std::uint16_t>(e.wMaxPacketSize & 0x7FF);
      }
      if (type == LIBUSB_TRANSFER_TYPE_INTERRUPT && in) m_interruptIn = e.bEndpointAddress;
    }
    // 0 can stand for "not found" because endpoint 0 is the control endpoint, which is not listed
    // among an interface's endpoints.
    if (!m_bulkIn || !m_bulkOut || !m_interruptIn) throw UsbError(LIBUSB_ERROR_NOT_FOUND, __FILE__, __LINE__);
  }

  libusb_device_handle* m_handle = nullptr;
  int m_interface = 0;
  unsigned char m_bulkIn = 0, m_bulkOut = 0, m_interruptIn = 0;
  std::uint16_t m_packetSize = 0;
  std::atomic<bool> m_stop{false};
};

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Up to four hexadecimal digits, all of the text.
std::optional<std::uint16_t> ParseHex16(const std::wstring& text) {
  // The length limit keeps the value within 16 bits: "FFFF" gives 65535, the largest possible. A
  // prefix such as "0x" fails at the 'x'.
  if (text.empty() || text.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (wchar_t c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

// Cuts the text at any separator and keeps the items that hold two valid ids. "1234:0003;
// zz:1,5:6" gives (0x1234, 3) and (5, 6): the empty item between ';' and the space has no colon,
// and "zz" is not hexadecimal. The limit counts kept pairs, not items.
std::vector<std::pair<std::uint16_t, std::uint16_t>> ParseUsbDeviceIds(const std::wstring& text) {
  constexpr std::size_t kMostPairs = 64;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> ids;
  std::size_t at = 0;
  while (at < text.size() && ids.size() < kMostPairs) {
    const std::size_t end = text.find_first_of(L";, \t", at);
    const std::wstring item = text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
    // Moves on before the item is judged, so that the continue below can't loop on the same item.
    at = end == std::wstring::npos ? text.size() : end + 1;
    const std::size_t colon = item.find(L':');
    if (colon == std::wstring::npos) continue;
    const auto vendor = ParseHex16(item.substr(0, colon));
    // The split is at the first colon; for "1:2:3" the product text is "2:3", which fails as a
    // number and drops the item.
    const auto product = ParseHex16(item.substr(colon + 1));
    if (vendor && product) ids.emplace_back(*vendor, *product);
  }
  return ids;
}

std::vector<std::pair<std::uint16_t, std::uint16_t>> GetUsbDeviceIds() { return GetUsbDeviceIds(L"UsbDeviceIds"); }

// An absent key, an absent value and a failed read all give an empty list, with which FindDevices
// finds nothing.
std::vector<std::pair<std::uint16_t, std::uint16_t>> GetUsbDeviceIds(const std::wstring& valueName) {
  try {
    if (!win::MachineCompanyKeyExists()) return {};
    const win::RegKey_t& key = win::GetMachineCompanyKey();
    if (!key.HasValue(valueName)) return {};
    return ParseUsbDeviceIds(key.GetStringValue(valueName));
  } catch (const glo::Exception_t&) {
    return {};
  }
}

namespace {

// Guards g_pathsProvider, which may be replaced while another thread searches.
std::mutex g_pathsMutex;
DevicePathsProvider_t g_pathsProvider;

}  // namespace

// FindDevices calls the provider under the same lock, so once this returns the replaced one is no
// longer running there.
DevicePathsProvider_t SetDevicePathsProvider(DevicePathsProvider_t provider) {
  std::lock_guard<std::mutex> lock(g_pathsMutex);
  DevicePathsProvider_t previous = std::move(g_pathsProvider);
  g_pathsProvider = std::move(provider);
  return previous;
}

std::vector<std::wstring> FindDevices() {
  {
    std::lock_guard<std::mutex> lock(g_pathsMutex);
    if (g_pathsProvider) {
      // The call is made with the lock held, and std::mutex is not recursive: a provider must not
      // call FindDevices or SetDevicePathsProvider itself.
      const DevicePathsProvider_t provider = g_pathsProvider;
      return provider();
    }
  }
  // Read anew on each search, so a changed setting takes effect without a restart. With no ids the
  // bus is not touched.
  const auto ids = GetUsbDeviceIds();
  std::vector<std::wstring> paths;
  if (ids.empty()) return paths;
  DeviceList_t list;
  for (ssize_t i = 0; i < list.count; ++i) {
    libusb_device_descriptor descriptor;
    // A device whose descriptor can't be read is passed over and does not end the search.
    if (libusb_get_device_descriptor(list.devices[i], &descriptor) != 0) continue;
    const std::pair<std::uint16_t, std::uint16_t> id(descriptor.idVendor, descriptor.idProduct);
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) paths.push_back(PathOf(list.devices[i]));
  }
  return paths;
}

// Throws Exception_t when the device has gone since its path was found or can't be claimed.
// Ownership is shared because reader threads may outlive the link.
std::shared_ptr<UsbTransportIntf_t> OpenLibUsbTransport(const std::wstring& path) {
  return std::make_shared<LibUsbTransport_t>(path);
}

}  // namespace iou
