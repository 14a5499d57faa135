#pragma once
// devsim's in-process USB device as the USB link's transport, with the
// scripting the link's tests need on top of devsim's own faults: layer-0
// requests it swallows and packets it puts on the interrupt pipe.

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "devsim/DevSimUsb.h"
#include "devsim/DevSimUsbPacket.h"
#include "iou/IOU_Exception.h"
#include "iou/IOU_UsbTransport.h"

namespace ioutest {

// What the tests change of the device's conduct; shared by the transport
// and the test.
struct DevsimScript_t {
  std::mutex mutex;
  std::set<std::uint16_t> swallowedRequests;  // layer-0 ids never passed on
  std::deque<devsim::Bytes> interrupts;       // read before the device's own
  std::vector<std::size_t> writes;            // the length of every bulk write
  bool failOpen = false;
  // Reads that ignore the stop request until released, as a driver stuck in
  // a call would; then they end without touching the device.
  std::atomic<bool> holdReads{false};
  std::atomic<bool> released{false};

  bool Held() {
    if (!holdReads) return false;
    while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
  }

  void Inject(const devsim::UsbPacket& packet) {
    std::lock_guard<std::mutex> lock(mutex);
    interrupts.push_back(devsim::EncodeUsbPacket(packet));
  }
  std::vector<std::size_t> Writes() {
    std::lock_guard<std::mutex> lock(mutex);
    return writes;
  }
  void ClearWrites() {
    std::lock_guard<std::mutex> lock(mutex);
    writes.clear();
  }
};

class DevsimTransport_t : public iou::UsbTransportIntf_t {
 public:
  DevsimTransport_t(devsim::UsbDevice& device, std::shared_ptr<DevsimScript_t> script)
      : m_device(device), m_script(std::move(script)) {}

  std::uint32_t GetInterfaceVersion() override {
    std::uint32_t version = 0;
    Check(m_device.InterfaceVersion(version));
    return version;
  }
  std::uint16_t GetPacketSize() override {
    std::uint16_t size = 0;
    Check(m_device.PacketSize(size));
    return size;
  }
  WriteResult_t BulkWrite(const std::uint8_t* data, std::size_t size, std::uint32_t timeout,
                          const std::function<bool()>& cancelled) override {
    if (cancelled && cancelled()) return WriteResult_t::kCancelled;
    devsim::Bytes piece(reinterpret_cast<const char*>(data), size);
    {
      std::lock_guard<std::mutex> lock(m_script->mutex);
      m_script->writes.push_back(size);
      if (m_pendingSwallow) {
        m_pendingSwallow = false;
        return WriteResult_t::kDone;
      }
      if (size >= devsim::kUsbHeader && data[0] == devsim::kUsbLayerProtocol &&
          m_script->swallowedRequests.count(static_cast<std::uint16_t>(data[4] | (data[5] << 8)))) {
        // Its zero-length end goes the same way.
        m_pendingSwallow = size % std::max<std::uint16_t>(GetPacketSizeUnlocked(), 1) == 0;
        return WriteResult_t::kDone;
      }
    }
    const devsim::UsbResult result = m_device.BulkWrite(piece, static_cast<int>(std::min<std::uint32_t>(timeout, 60000)));
    if (result.status == devsim::UsbStatus::Timeout) return WriteResult_t::kTimedOut;
    Check(result);
    return WriteResult_t::kDone;
  }
  std::optional<std::size_t> BulkRead(std::uint8_t* buffer, std::size_t max) override {
    if (m_script->Held() || m_stop) return std::nullopt;
    devsim::Bytes out;
    Check(m_device.BulkRead(out, max, 1000));
    std::memcpy(buffer, out.data(), out.size());
    return out.size();
  }
  std::optional<std::size_t> InterruptRead(std::uint8_t* buffer, std::size_t max) override {
    for (;;) {
      if (m_script->Held() || m_stop) return std::nullopt;
      {
        std::lock_guard<std::mutex> lock(m_script->mutex);
        if (!m_script->interrupts.empty()) {
          devsim::Bytes& next = m_script->interrupts.front();
          const std::size_t n = std::min(max, next.size());
          std::memcpy(buffer, next.data(), n);
          next.erase(0, n);
          if (next.empty()) m_script->interrupts.pop_front();
          return n;
        }
      }
      devsim::Bytes out;
      const devsim::UsbResult result = m_device.InterruptRead(out, max, 20);
      if (result.status == devsim::UsbStatus::Timeout) continue;
      Check(result);
      std::memcpy(buffer, out.data(), out.size());
      return out.size();
    }
  }
  void RequestStop() override { m_stop = true; }

 private:
  std::uint16_t GetPacketSizeUnlocked() {
    std::uint16_t size = 0;
    m_device.PacketSize(size);
    return size;
  }
  static void Check(const devsim::UsbResult& result) {
    if (result.status == devsim::UsbStatus::Gone)
      throw iou::Exception_t(__FILE__, __LINE__, L"No such device (it may have been disconnected)");
    if (result.status != devsim::UsbStatus::Ok) throw iou::Exception_t(__FILE__, __LINE__, L"Input/Output Error");
  }

  devsim::UsbDevice& m_device;
  std::shared_ptr<DevsimScript_t> m_script;
  std::atomic<bool> m_stop{false};
  bool m_pendingSwallow = false;
};

// Puts devsim's device in place of the libusb back end while it lives.
class DevsimProvider_t {
 public:
  explicit DevsimProvider_t(devsim::UsbDevice& device) : script(std::make_shared<DevsimScript_t>()) {
    auto shared = script;
    m_previous = iou::SetUsbTransportProvider([&device, shared](const std::wstring&) {
      if (shared->failOpen) throw iou::Exception_t(__FILE__, __LINE__, L"No such device (it may have been disconnected)");
      return std::make_shared<DevsimTransport_t>(device, shared);
    });
  }
  ~DevsimProvider_t() { iou::SetUsbTransportProvider(std::move(m_previous)); }
  DevsimProvider_t(const DevsimProvider_t&) = delete;
  DevsimProvider_t& operator=(const DevsimProvider_t&) = delete;

  std::shared_ptr<DevsimScript_t> script;

 private:
  iou::UsbTransportProvider_t m_previous;
};

}  // namespace ioutest
