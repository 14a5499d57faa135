#include "ioa/IOA_FileSender.h"

#include <algorithm>
#include <vector>

#include "glo/GLO_Exception.h"
#include "ioa/IOA_Packet.h"
#include "ioa/IOA_RgnPackets.h"
#include "iol/IOL_Exception.h"
#include "ios/IOS_Framing.h"
#include "ios/IOS_SerialLink.h"
#include "iou/IOU_UsbLink.h"

namespace ioa {

namespace {

// Frames read and dropped after one data packet before the next goes out:
// a device that floods the link cannot hold the upload in the drain.
constexpr int kLargestDrain = 1024;

// Puts the link's default time-out back however the scope ends.
class DefaultTimeoutRestorer_t {
 public:
  explicit DefaultTimeoutRestorer_t(iol::Link_t& link) : m_link(link), m_timeout(link.GetDefaultTimeout()) {}
  ~DefaultTimeoutRestorer_t() { m_link.SetDefaultTimeout(m_timeout); }
  DefaultTimeoutRestorer_t(const DefaultTimeoutRestorer_t&) = delete;
  DefaultTimeoutRestorer_t& operator=(const DefaultTimeoutRestorer_t&) = delete;

 private:
  iol::Link_t& m_link;
  std::uint32_t m_timeout;
};

}  // namespace

template <class Body_t>
void FileSender_t::Guarded(std::int16_t regionId, Body_t body) {
  try {
    body();
  } catch (const glo::Terminate_t&) {
    m_link.SendWithCancelWithdrawn([&] { SendCompleteNoWait(regionId); });
    throw;
  } catch (...) {
    SendCompleteNoWait(regionId);
    throw;
  }
}

std::uint32_t FileSender_t::GetChunkSize() const {
  auto* usb = dynamic_cast<iou::UsbLink_t*>(&m_link);
  if (!usb) return kSerialChunk;
  const std::uint32_t largest = usb->GetMaxPacketSize();
  const std::uint32_t chunk = largest > 4 ? std::min((largest - 4) & ~1u, kLargestChunk) : 0;
  if (chunk == 0)
    throw iol::Exception_t(__FILE__, __LINE__,
                           L"the link's packets of " + std::to_wstring(largest) + L" bytes carry no region data");
  return chunk;
}

void FileSender_t::SendRegion(std::int16_t regionId, std::uint32_t size, bin::istream& in, Progress_t& progress) {
  GetChunkSize();
  StartRegion(regionId);
  WaitUntilReady(regionId, progress);
  SendData(regionId, size, in, progress);
  EndRegion(regionId);
}

void FileSender_t::StartRegion(std::int16_t regionId) {
  Guarded(regionId, [&] {
    DefaultTimeoutRestorer_t restore(m_link);
    m_link.SetDefaultTimeout(kStartTimeout);
    m_link.SendPacket(RegionStartPacket_t(regionId), kStartTimeout);
  });
}

void FileSender_t::WaitUntilReady(std::int16_t regionId, Progress_t& progress) {
  Guarded(regionId, [&] {
    progress.SetPhase(Phase_t::kPreparingRegion, 0);
    RgnStatus_t status;
    m_link.GetPacket(status, m_readyWait);
    if (status.GetStatus() != RgnStatus_t::kReady) throw iol::Abort_t(2, __FILE__, __LINE__);
  });
}

void FileSender_t::SendData(std::int16_t regionId, std::uint32_t size, bin::istream& in, Progress_t& progress) {
  Guarded(regionId, [&] {
    progress.SetPhase(Phase_t::kMapData, size);
    const std::uint32_t chunk = GetChunkSize();
    std::vector<std::uint8_t> buffer(chunk);
    std::uint32_t offset = 0;
    // The first pass always runs: a region of size 0 is one empty packet.
    do {
      const std::uint32_t count = std::min(size - offset, chunk);
      if (count > 0) {
        in.read(buffer.data(), count);
        // A stream that ends before the size is as failed as one that broke.
        if (in.fail() || in.gcount() != count) throw iol::Abort_t(0, __FILE__, __LINE__);
      }
      SendDataPacket(offset, buffer.data(), count);
      offset += count;
      progress.SetPosition(offset);
    } while (offset < size);
  });
}

void FileSender_t::EndRegion(std::int16_t regionId) {
  m_link.SendPacket(RgnCmplt_t(static_cast<std::uint16_t>(regionId)));
}

void FileSender_t::SendDataPacket(std::uint32_t offset, const std::uint8_t* bytes, std::uint32_t count) {
  const std::uint64_t end = static_cast<std::uint64_t>(offset) + count;
  const std::uint64_t last = end == 0 ? 0 : end - 1;
  if ((offset >> 16) == (last >> 16)) {
    SendAndWatch(offset, bytes, count);
    return;
  }
  // A data packet never crosses a 64 KiB block of the region.
  const std::uint64_t boundary = last & ~std::uint64_t{0xFFFF};
  const auto before = static_cast<std::uint32_t>(boundary - offset);
  SendAndWatch(offset, bytes, before);
  SendAndWatch(static_cast<std::uint32_t>(boundary), bytes + before, count - before);
}

void FileSender_t::SendAndWatch(std::uint32_t offset, const std::uint8_t* bytes, std::uint32_t count) {
  const RgnData_t packet(offset, bytes, bytes + count);
  if (auto* serial = dynamic_cast<ios::SerialLink_t*>(&m_link)) {
    // A status from the receiver in place of the acknowledgement stops it.
    serial->SendAndWaitForAck(ios::LowLevelFrame_t(packet.Write()), m_link.GetDefaultTimeout(), RgnStatus_t::kId);
    return;
  }
  m_link.SendPacket(packet);
  // Nothing is awaited; only a stop that came meanwhile is looked for.
  for (int i = 0; i < kLargestDrain; ++i) {
    iol::Frame_t frame;
    try {
      m_link.ReadFrame(frame, 0);
    } catch (const glo::Timeout_t&) {
      return;
    }
    if (frame.GetPacketId() == RgnStatus_t::kId) throw iol::Abort_t(1, __FILE__, __LINE__);
  }
}

void FileSender_t::SendCompleteNoWait(std::int16_t regionId) noexcept {
  try {
    const RgnCmplt_t complete(static_cast<std::uint16_t>(regionId));
    if (auto* serial = dynamic_cast<ios::SerialLink_t*>(&m_link)) {
      serial->SendWithoutAck(complete);
    } else {
      m_link.SendPacket(complete);
    }
  } catch (...) {
    // The caller hears of the failure that made the region close.
  }
}

}  // namespace ioa
