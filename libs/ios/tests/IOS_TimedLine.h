#pragma once
// A serial line in memory that keeps time of its own: bytes cross it one at
// a time at its rate both ways, a unit behind it takes each frame of the
// host's when its last byte has crossed and answers as the test scripts,
// and the link's waits move the clock instead of passing. Every instant is
// exact, and no wait costs real time.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "ios/IOS_Framing.h"
#include "ios/IOS_SerialLink.h"
#include "ios/tests/IOS_MemoryPort.h"
#include "spo/SPO_SerialPort.h"
#include "thr/THR_CancelRequested.h"

namespace iostest {

using Nanos_t = std::chrono::nanoseconds;

class TimedLine_t : public spo::SerialPortIntf_t {
 public:
  using Clock_t = ios::SerialLink_t::Clock_t;

  // The one clock of the process: the link's tick source is a plain
  // function.
  static std::int64_t& Nanos() {
    static std::int64_t nanos = 0;
    return nanos;
  }
  static std::uint32_t Ticks() { return static_cast<std::uint32_t>(Nanos() / 1000000); }
  static Clock_t::time_point Now() { return Clock_t::time_point(std::chrono::duration_cast<Clock_t::duration>(Nanos_t(Nanos()))); }

  explicit TimedLine_t(std::uint32_t rate) : m_rate(rate) {}

  Nanos_t ByteTime() const { return Nanos_t(10'000'000'000ll / m_rate); }
  Nanos_t At() const { return Nanos_t(Nanos()); }

  // What has crossed to the host by now, or, waiting at most the time-out,
  // the next byte to cross.
  std::uint32_t Read(std::uint32_t timeout, thr::CancelRequested_t& cancel) override {
    if (cancel.IsRequested()) throw glo::Terminate_t(__FILE__, __LINE__);
    if (m_toHost.empty() || m_toHost.begin()->first > At()) {
      const bool comes = !m_toHost.empty() && (timeout == 0xFFFFFFFFu ||
                                               m_toHost.begin()->first <= At() + std::chrono::milliseconds(timeout));
      if (!comes) {
        if (timeout != 0xFFFFFFFFu) Nanos() += std::chrono::duration_cast<Nanos_t>(std::chrono::milliseconds(timeout)).count();
        throw glo::Timeout_t(__FILE__, __LINE__);
      }
      Nanos() = (m_toHost.begin()->first + readLate).count();
    }
    std::uint32_t n = 0;
    while (!m_toHost.empty() && m_toHost.begin()->first <= At() && n < sizeof m_buffer) {
      m_buffer[n++] = m_toHost.begin()->second;
      m_toHost.erase(m_toHost.begin());
    }
    return n;
  }
  const std::uint8_t* GetReadBuffer() const override { return m_buffer; }

  // The host's bytes go out as soon as the line is free, a byte time each;
  // the unit takes a frame when its last byte is in.
  void Write(const void* bytes, std::uint32_t count, std::uint32_t, thr::CancelRequested_t&) override {
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    Nanos_t at = std::max(At(), m_hostLineFree);
    for (std::uint32_t i = 0; i < count; ++i) {
      at += ByteTime();
      m_unitReceiver.Feed(b + i, 1);
      while (m_unitReceiver.GetQueued() > 0) {
        iol::Frame_t frame = m_unitReceiver.GetFrame(0, m_cancel);
        fromHost.push_back({frame, at});
        if (onFrame) onFrame(frame, at);
      }
    }
    m_hostLineFree = at;
  }
  std::uint32_t GetBaudRate() override { return m_rate; }
  void SetBaudRate(std::uint32_t rate) override { m_rate = rate; }

  // A frame of the unit's, its first byte on the line at 'from' or as soon
  // as the unit's line is free after it.
  void Send(std::uint16_t id, const std::vector<std::uint8_t>& data, Nanos_t from) {
    SendBytes(m_unitTransmitter.Encode(iol::Frame_t(id, data)), from);
  }
  void SendBytes(const std::string& bytes, Nanos_t from) {
    Nanos_t at = std::max(from, m_unitLineFree);
    for (char c : bytes) {
      at += ByteTime();
      m_toHost.emplace(at, static_cast<std::uint8_t>(c));
    }
    m_unitLineFree = at;
  }
  // The unit's acknowledgement of a frame, sent at 'from'.
  void Ack(const iol::Frame_t& frame, Nanos_t from) {
    Send(ios::SerialLink_t::kAck, {static_cast<std::uint8_t>(frame.GetPacketId()), 0}, from);
  }
  // When the unit's line is free again.
  Nanos_t UnitLineFree() const { return m_unitLineFree; }

  struct FromHost_t {
    iol::Frame_t frame;
    Nanos_t at;  // when its last byte was in
  };
  std::vector<FromHost_t> fromHost;
  // The unit, for each frame of the host's: by default it acknowledges
  // every data frame at once.
  std::function<void(const iol::Frame_t&, Nanos_t)> onFrame = [this](const iol::Frame_t& frame, Nanos_t at) {
    if (frame.GetPacketId() != ios::SerialLink_t::kAck && frame.GetPacketId() != ios::SerialLink_t::kNak) Ack(frame, at);
  };

  // How long after a byte has crossed a host that waits for it reads it:
  // 0 for one that reads as bytes come, more for one held back by a loaded
  // machine, which then reads what crossed meanwhile at once.
  Nanos_t readLate{0};

  // The data frames the host sent with one id.
  std::vector<FromHost_t> DataFromHost(std::uint16_t id) const {
    std::vector<FromHost_t> out;
    for (const auto& f : fromHost)
      if (f.frame.GetPacketId() == id) out.push_back(f);
    return out;
  }

 private:
  std::uint32_t m_rate;
  std::multimap<Nanos_t, std::uint8_t> m_toHost;
  Nanos_t m_hostLineFree{0};
  Nanos_t m_unitLineFree{0};
  std::uint8_t m_buffer[256] = {};
  thr::CancelRequestedFunctor_t m_cancel;
  MemoryPort_t m_unitPort;
  ios::Transmitter_t m_unitTransmitter{m_unitPort, m_cancel};
  ios::Receiver_t m_unitReceiver{m_unitPort};
};

// A serial link on a timed line, its clocks the line's.
struct TimedRig_t {
  explicit TimedRig_t(std::uint32_t rate = 9600) {
    TimedLine_t::Nanos() = 1'000'000'000;  // a second in, so no time is 0
    auto owned = std::make_unique<TimedLine_t>(rate);
    line = owned.get();
    link = std::make_unique<ios::SerialLink_t>(cancel, std::move(owned), L"timed");
    ios::SerialLink_t::Timing_t timing;
    timing.delay = [](unsigned ms, thr::CancelRequested_t&) { TimedLine_t::Nanos() += std::int64_t{ms} * 1000000; };
    timing.ticks = &TimedLine_t::Ticks;
    timing.now = &TimedLine_t::Now;
    link->SetTiming(timing);
  }
  // A first exchange, as the opening of every transfer: the unit's answer
  // and its product data come at the line's pace and show it.
  void Open() {
    link->WriteFrame(iol::Frame_t(254, std::vector<std::uint8_t>{}), 1000);
    line->Send(255, std::vector<std::uint8_t>(80, 0x41), line->UnitLineFree());
    iol::Frame_t data;
    link->ReadFrame(data, 1000);
  }

  thr::CancelRequestedFunctor_t cancel;
  TimedLine_t* line = nullptr;
  std::unique_ptr<ios::SerialLink_t> link;
};

}  // namespace iostest
