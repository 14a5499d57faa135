#pragma once
// The link to a receiver on a serial port: every data frame acknowledged and
// sent again on a negative acknowledgement or silence, frames too large for
// one serial frame sent as numbered segments when the device takes them,
// and the change to a faster baud rate.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "iol/IOL_Link.h"
#include "iol/IOL_Packet.h"
#include "ios/IOS_Framing.h"
#include "spo/SPO_SerialPort.h"
#include "win/WIN_TickTimer.h"

namespace ios {

// Rate request (48) and rate accept (49): one 32-bit rate.
class BaudRqst_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 48;
  explicit BaudRqst_t(std::uint32_t rate = 0) : iol::Packet_t(kId), m_rate(rate) {}
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;
  std::uint32_t GetRate() const { return m_rate; }

 private:
  std::uint32_t m_rate;
};

class BaudAcpt_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 49;
  explicit BaudAcpt_t(std::uint32_t rate = 0) : iol::Packet_t(kId), m_rate(rate) {}
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;
  std::uint32_t GetRate() const { return m_rate; }

 private:
  std::uint32_t m_rate;
};

class SerialLink_t : public iol::Link_t {
 public:
  static constexpr std::uint16_t kAck = 6;
  static constexpr std::uint16_t kNak = 21;
  static constexpr std::uint16_t kCommand = 10;
  static constexpr std::uint16_t kUnacknowledged = 69;
  static constexpr std::uint16_t kSegmentOpen = 123;
  static constexpr std::uint16_t kSegmentNext = 124;
  static constexpr std::uint16_t kSegmentAccepted = 125;
  static constexpr std::uint16_t kSegmentRejected = 126;
  static constexpr std::uint32_t kWriteTimeout = 2000;
  static constexpr std::uint32_t kLinkCheckTimeout = 300;
  // Resends of one frame after NAKs and damaged replies before the link
  // gives up on a line that garbles everything.
  static constexpr int kMaxResends = 10;
  // The largest frame taken in segments from the device.
  static constexpr std::uint32_t kLargestSegmented = 1u << 20;

  using Clock_t = std::chrono::steady_clock;
  // The waits of the rate change and the clocks of every wait and answer
  // time, replaceable so tests need not sit them out or can keep time of
  // their own.
  struct Timing_t {
    std::function<void(unsigned milliseconds, thr::CancelRequested_t& cancel)> delay = &thr::Delay;
    win::TickTimer_t::TickSource_t ticks = &win::GetTickCount;
    std::function<Clock_t::time_point()> now = &Clock_t::now;
  };

  // Opens the port at the rate, 8N1 without flow control.
  SerialLink_t(thr::CancelRequested_t& cancel, const std::wstring& portName, std::uint32_t baudRate);
  // Over a port of the caller's (bytes in memory).
  SerialLink_t(thr::CancelRequested_t& cancel, std::unique_ptr<spo::SerialPortIntf_t> port,
               const std::wstring& portName);
  ~SerialLink_t() override;

  void ReadFrame(iol::Frame_t& frame, std::uint32_t timeout) override;
  void WriteFrame(const iol::Frame_t& frame, std::uint32_t timeout) override;
  std::uint32_t GetMaxPacketSize() override { return 255; }

  // Negotiates and verifies a faster rate; returns whether or not it
  // changed, never leaving a rate that failed its check.
  void ChangeBaudRate(std::uint32_t requested);
  // Waits for the bytes at the old rate to leave, then sets the rate.
  void SetBaudRate(std::uint32_t rate);
  // One check of the line: command 58, acknowledged within the time-out
  // (300 ms unless given).
  void SendLinkCheck(std::uint32_t timeout = kLinkCheckTimeout);

  void SendWithoutAck(const iol::Packet_t& packet);
  void SendAndWaitForAck(const LowLevelFrame_t& frame, std::uint32_t timeout,
                         std::optional<std::uint16_t> abortId = std::nullopt);
  void SetSegmentedFrames(bool on) { m_segmentedFrames = on; }
  bool GetSegmentedFrames() const { return m_segmentedFrames; }

  // What the acknowledgement waits of this link came to, for its users'
  // checks and the log.
  struct Counts_t {
    unsigned resends = 0;   // copies of frames sent again, for any reason
    unsigned timeouts = 0;  // waits for an answer that ran their whole time
    unsigned doubtful = 0;  // acknowledged frames another copy of which the device may have taken
    unsigned strays = 0;    // answers that came while no frame of the host's awaited one
  };
  const Counts_t& GetCounts() const { return m_counts; }
  unsigned GetDoubtfulFrames() const override { return m_counts.doubtful; }

  std::uint32_t GetBaudRate() { return m_port->GetBaudRate(); }
  const std::wstring& GetPortName() const { return m_portName; }
  void SetTiming(Timing_t timing);

  // The standard rate nearest the value, or 9600 when it is more than 2.5 %
  // off.
  static std::uint32_t NearestStandardRate(std::uint32_t value);

 private:
  // The line bytes written.
  std::size_t Transmit(const iol::Frame_t& frame);
  iol::Frame_t ReceiveLowLevel(std::uint32_t timeout);
  // After a frame went out more than once, takes up the answers of the
  // extra copies, so that a late acknowledgement is not taken for the next
  // frame's (the protocol numbers no frames). A data frame the device sends
  // meanwhile is acknowledged and kept for the next read. It waits only as
  // long as an answer to a copy already on the line can take: the answer of
  // a copy whose acknowledgement was lost never comes. False when the wait
  // ran out before every answer came.
  bool DrainExtraAnswers(std::uint16_t packetId, int copies, std::uint32_t timeout, int& refused);
  std::uint32_t CopyAnswerWait(std::size_t dataSize);
  // Before a frame goes out: an acknowledgement waiting now answers no
  // frame of the host's, so the device took one frame twice (or the line
  // doubled its answer). Left waiting, it would be taken for the next
  // frame's, and would hide the loss of a later frame of the same id.
  void TakeStrayAnswers();
  // After an acknowledgement: whether the line's pace calls for a wait for
  // a second answer before the next frame goes out.
  void WatchForAnotherAnswer(Clock_t::time_point sentAt, std::size_t dataSize);
  // The time n bytes take on the line at its rate now; in milliseconds,
  // rounded up.
  Clock_t::duration LineDuration(std::size_t bytes);
  std::uint32_t LineTime(std::size_t bytes);
  void ReceiveSegmentReply(std::uint16_t kind, std::uint16_t id, std::uint8_t sequence, std::uint32_t timeout);
  void SendSegmentReply(bool accepted, std::uint16_t kind, std::uint16_t id, std::uint8_t sequence,
                        std::uint32_t timeout);
  void WriteSegmented(const iol::Frame_t& frame, std::uint32_t timeout);
  void ReadSegmented(const iol::Frame_t& opening, iol::Frame_t& frame, std::uint32_t timeout);
  std::uint32_t FallBack(std::uint32_t failed);

  std::unique_ptr<spo::SerialPortIntf_t> m_port;
  Transmitter_t m_transmitter;
  Receiver_t m_receiver;
  std::optional<iol::Frame_t> m_kept;
  bool m_segmentedFrames = false;
  std::set<std::uint32_t> m_standardRates;
  std::wstring m_portName;
  Timing_t m_timing;
  Counts_t m_counts;
  std::optional<Clock_t::time_point> m_watchUntil;
};

}  // namespace ios
