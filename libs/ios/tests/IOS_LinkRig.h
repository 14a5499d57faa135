/*
 * Plays host and device in one thread. A write by the link calls the port's onWrite, which decodes
 * the bytes, records each frame in fromHost and queues the reply before the write returns, so the
 * link's next read finds it. Tests choose the replies through ackAll or onFrame before they make
 * the link write.
 */
#pragma once
// A serial link over a port in memory with a scripted device behind it:
// the device decodes what the link writes and answers through the queue.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "ios/IOS_Framing.h"
#include "ios/IOS_SerialLink.h"
#include "ios/tests/IOS_MemoryPort.h"
#include "thr/THR_CancelRequested.h"

namespace iostest {

// Low byte first: 300 (0x012C) gives 2C 01.
inline std::vector<std::uint8_t> Le16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
inline std::vector<std::uint8_t> Le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}
inline std::vector<std::uint8_t> Cat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct LinkRig_t {
  LinkRig_t() {
    auto owned = std::make_unique<MemoryPort_t>();
    // Taken before the move: the link owns the port from then on, so this pointer is good only
    // while the link lives.
    port = owned.get();
    link = std::make_unique<ios::SerialLink_t>(cancel, std::move(owned), L"memory");
    ios::SerialLink_t::Timing_t timing;
    // Waits are noted, not sat out; ticks and now keep their real clocks.
    timing.delay = [this](unsigned ms, thr::CancelRequested_t&) { delays.push_back(ms); };
    link->SetTiming(timing);
    port->onWrite = [this](MemoryPort_t&, const std::string& bytes) {
      deviceReceiver.Feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
      // One write may complete several frames or none; an unfinished one stays in the decoder for
      // the next write.
      while (deviceReceiver.GetQueued() > 0) {
        iol::Frame_t frame = deviceReceiver.GetFrame(0, cancel);
        fromHost.push_back(frame);
        const bool data = frame.GetPacketId() != ios::SerialLink_t::kAck && frame.GetPacketId() != ios::SerialLink_t::kNak;
        // A set onFrame replaces the automatic answer, whatever ackAll says, and also sees the
        // host's ACKs and NAKs.
        if (onFrame) onFrame(frame);
        else if (data && ackAll) Send(ios::SerialLink_t::kAck, Le16(frame.GetPacketId()));
      }
    };
  }

  // The line bytes of a frame from the device.
  std::string Line(std::uint16_t id, const std::vector<std::uint8_t>& data) {
    return deviceTransmitter.Encode(iol::Frame_t(id, data));
  }
  void Send(std::uint16_t id, const std::vector<std::uint8_t>& data) { port->Queue(Line(id, data)); }
  void Ack(const iol::Frame_t& frame) { Send(ios::SerialLink_t::kAck, Le16(frame.GetPacketId())); }
  // The data frames the host sent, without its acknowledgements.
  std::vector<iol::Frame_t> DataFromHost() const {
    std::vector<iol::Frame_t> out;
    for (const auto& f : fromHost)
      if (f.GetPacketId() != ios::SerialLink_t::kAck && f.GetPacketId() != ios::SerialLink_t::kNak) out.push_back(f);
    return out;
  }
  std::vector<std::uint16_t> IdsFromHost() const {
    std::vector<std::uint16_t> ids;
    for (const auto& f : fromHost) ids.push_back(f.GetPacketId());
    return ids;
  }

  thr::CancelRequestedFunctor_t cancel;
  MemoryPort_t* port = nullptr;
  std::unique_ptr<ios::SerialLink_t> link;
  std::vector<unsigned> delays;
  // When false and without onFrame, the link meets silence: a waiting read on the empty queue
  // times out at once.
  bool ackAll = true;
  std::function<void(const iol::Frame_t&)> onFrame;
  std::vector<iol::Frame_t> fromHost;

  // Declared before the transmitter and receiver, which are constructed over it.
  MemoryPort_t devicePort;
  ios::Transmitter_t deviceTransmitter{devicePort, cancel};
  ios::Receiver_t deviceReceiver{devicePort};
};

}  // namespace iostest
