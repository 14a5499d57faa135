#pragma once
// Simulated programmers behind the programmer transport: a test attaches
// devsim programmers to paths, and every device the code opens on such a
// path talks to it. A hook after each call lets a test act between calls
// (a cancellation, for one).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devsim/DevSimCardProgrammer.h"
#include "usb/USB_CardGeometry.h"
#include "usb/USB_ProgrammerTransport.h"

namespace usbtest {

class SimTransport_t : public usb::ProgrammerTransportIntf_t {
 public:
  SimTransport_t(devsim::CardProgrammer& programmer, const std::function<void()>& after)
      : m_programmer(programmer), m_after(after) {}
  unsigned VendorRequest(const usb::RequestBlock_t& block, std::uint8_t* data, std::size_t length,
                         std::size_t& transferred) override {
    return After(m_programmer.Vendor(block.direction, block.request, data, length, transferred));
  }
  unsigned BulkRead(unsigned pipe, std::uint8_t* buffer, std::size_t length, std::size_t& transferred) override {
    return After(m_programmer.BulkRead(pipe, buffer, length, transferred));
  }
  unsigned BulkWrite(unsigned pipe, const std::uint8_t* data, std::size_t length, std::size_t& transferred) override {
    return After(m_programmer.BulkWrite(pipe, data, length, transferred));
  }
  unsigned AbortPipe(unsigned pipe) override { return After(m_programmer.Abort(pipe)); }
  unsigned Reset() override { return After(m_programmer.Reset()); }

 private:
  unsigned After(unsigned code) {
    if (m_after) m_after();
    return code;
  }
  devsim::CardProgrammer& m_programmer;
  const std::function<void()>& m_after;
};

class SimRig_t {
 public:
  SimRig_t() {
    m_previous = usb::SetProgrammerTransportProvider(
        [this](const std::wstring& path) -> std::unique_ptr<usb::ProgrammerTransportIntf_t> {
          const auto found = m_programmers.find(path);
          if (found == m_programmers.end() || !found->second->Plugged()) return nullptr;
          return std::make_unique<SimTransport_t>(*found->second, afterCall);
        });
  }
  ~SimRig_t() { usb::SetProgrammerTransportProvider(std::move(m_previous)); }
  SimRig_t(const SimRig_t&) = delete;
  SimRig_t& operator=(const SimRig_t&) = delete;

  void Attach(const std::wstring& path, devsim::CardProgrammer& programmer) { m_programmers[path] = &programmer; }
  // The programmer unplugged: nothing opens on the path any more.
  void Detach(const std::wstring& path) { m_programmers.erase(path); }

  std::function<void()> afterCall;

 private:
  std::map<std::wstring, devsim::CardProgrammer*> m_programmers;
  usb::ProgrammerTransportProvider_t m_previous;
};

// A card of the table's row for these codes, with this many chips.
inline devsim::CardShape ShapeOf(unsigned char maker, unsigned char device, int chips = 1) {
  const usb::CardGeometry_t g = usb::FindCardGeometry(maker, device).Get();
  devsim::CardShape shape;
  shape.maker = maker;
  shape.device = device;
  shape.chips = chips;
  shape.devSize = g.DevSize;
  shape.blockSize = g.BlockSize;
  shape.pageSize = g.PageSize;
  shape.spareSize = g.SpareSize;
  shape.bbtOffset = g.BbtOffset;
  shape.bbtSize = g.BbtSize;
  return shape;
}

inline const wchar_t* kPath = L"krvx1200-0";

// The card-wide addresses of the begin-read requests since the calls were
// cleared.
inline std::vector<std::uint64_t> ReadStarts(const devsim::CardProgrammer& card) {
  std::vector<std::uint64_t> starts;
  for (const devsim::CardCall& call : card.Calls()) {
    if (call.kind != devsim::CardCall::Vendor || call.request != 0x81) continue;
    const auto* d = reinterpret_cast<const std::uint8_t*>(call.data.data());
    const std::uint32_t address = (std::uint32_t{d[2]} << 24) | (d[3] << 16) | (d[4] << 8) | d[5];
    starts.push_back(d[0] * card.ChipBytes() + address);
  }
  return starts;
}

}  // namespace usbtest
