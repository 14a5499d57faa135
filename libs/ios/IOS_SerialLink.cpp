#include "ios/IOS_SerialLink.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "glo/GLO_Exception.h"
#include "iol/IOL_Exception.h"
#include "ios/IOS_Exception.h"

namespace ios {
namespace {

constexpr std::uint32_t kInfinite = iol::Link_t::Infinite;
constexpr std::uint16_t kLinkCheckCommand = 58;
constexpr std::uint16_t kNoAckCommand = 8;
constexpr std::uint32_t kSafeRate = 9600;
constexpr unsigned kRecoveryDelay = 5500;

std::unique_ptr<spo::SerialPortIntf_t> OpenPort(const std::wstring& name, std::uint32_t rate) {
  auto port = std::make_unique<spo::SerialPort_t>();
  port->Open(name, rate);
  return port;
}

std::uint32_t ReadRate(const iol::Frame_t& frame) {
  iol::FrameStream_t stream(frame);
  std::uint32_t rate = 0;
  stream >> rate;
  if (!stream.good()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  return rate;
}

iol::Frame_t RateFrame(std::uint16_t id, std::uint32_t rate) {
  iol::FrameStream_t stream;
  stream << rate;
  glo::Assert(stream.good(), __FILE__, __LINE__);
  return iol::Frame_t(id, stream);
}

iol::Frame_t ValueFrame(std::uint16_t id, std::uint16_t value) {
  iol::FrameStream_t stream;
  stream << value;
  return iol::Frame_t(id, stream);
}

}  // namespace

void BaudRqst_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  m_rate = ReadRate(frame);
}

iol::Frame_t BaudRqst_t::Write() const { return RateFrame(m_packetId, m_rate); }

void BaudAcpt_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  m_rate = ReadRate(frame);
}

iol::Frame_t BaudAcpt_t::Write() const { return RateFrame(m_packetId, m_rate); }

SerialLink_t::SerialLink_t(thr::CancelRequested_t& cancel, const std::wstring& portName, std::uint32_t baudRate)
    : SerialLink_t(cancel, OpenPort(portName, baudRate), portName) {}

SerialLink_t::SerialLink_t(thr::CancelRequested_t& cancel, std::unique_ptr<spo::SerialPortIntf_t> port,
                           const std::wstring& portName)
    : iol::Link_t(cancel),
      m_port(std::move(port)),
      m_transmitter(*m_port, cancel),
      m_receiver(*m_port),
      m_standardRates{110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200},
      m_portName(portName) {
  m_receiver.SetByteTime(LineDuration(1));
}

SerialLink_t::~SerialLink_t() = default;

void SerialLink_t::SetTiming(Timing_t timing) {
  m_timing = std::move(timing);
  m_receiver.SetClocks({m_timing.ticks, m_timing.now});
}

std::size_t SerialLink_t::Transmit(const iol::Frame_t& frame) {
  return m_transmitter.Send(LowLevelFrame_t(frame), kWriteTimeout);
}

iol::Frame_t SerialLink_t::ReceiveLowLevel(std::uint32_t timeout) {
  if (m_kept) {
    iol::Frame_t kept = std::move(*m_kept);
    m_kept.reset();
    return kept;
  }
  win::TickTimer_t timer(m_timing.ticks);
  for (;;) {
    if (Expired(timer.GetElapsed(), timeout)) throw glo::Timeout_t(__FILE__, __LINE__);
    iol::Frame_t frame;
    try {
      frame = m_receiver.GetFrame(timeout, GetCancel());
    } catch (const BadRcvBlock_t& bad) {
      Transmit(iol::Frame_t(kNak, std::vector<std::uint8_t>{bad.GetFirstByte()}));
      continue;
    }
    if (frame.GetPacketId() == kAck || frame.GetPacketId() == kNak) continue;
    if (frame.GetPacketId() != kUnacknowledged) Transmit(ValueFrame(kAck, frame.GetPacketId()));
    return frame;
  }
}

void SerialLink_t::SendAndWaitForAck(const LowLevelFrame_t& frame, std::uint32_t timeout,
                                     std::optional<std::uint16_t> abortId) {
  // A silent line must not hold the wait for ever: each send waits at most
  // the default time-out when the caller gave none.
  std::uint32_t wait = timeout;
  if (wait == kInfinite) wait = GetDefaultTimeout() == kInfinite ? DefaultTimeout : GetDefaultTimeout();
  TakeStrayAnswers();
  const Clock_t::time_point firstSentAt = m_timing.now();
  // No answer of any copy can end before the first one has crossed the
  // line to the unit.
  const Clock_t::time_point crossed = firstSentAt + LineDuration(Transmit(frame));
  Clock_t::time_point sentAt = m_timing.now();
  win::TickTimer_t timer(m_timing.ticks);
  int timeouts = 0;
  int resends = 0;
  int copies = 1;   // of the frame sent
  int answers = 0;  // taken from the device: each copy gets one at most
  int refused = 0;  // copies the device said it did not take
  auto resend = [&] {
    if (++resends > kMaxResends)
      throw Exception_t(__FILE__, __LINE__, L"The device refused a frame " + std::to_wstring(resends) + L" times.");
    Transmit(frame);
    sentAt = m_timing.now();
    ++copies;
    ++m_counts.resends;
  };
  // On a line that carries bytes at its rate, an answer that is whole
  // before the frame can have reached the unit and the answer's own bytes
  // crossed back answers an earlier frame, late: the unit took that one
  // more often than the host knew. Protocol frames carry no number, so its
  // time is all that tells it from the frame's own answer; an answer that
  // comes later looks like a slow one. The time is that of the read that
  // brought the answer's end, not of the moment it is looked at: a host
  // held back reads late what came in time. A unit may begin to answer on
  // the checksum, before the closing DLE ETX are in, and a byte may be
  // read as its slot begins: two byte times of slack.
  const auto beforeItsAnswer = [&] {
    if (!m_receiver.SawPacedFrame()) return false;
    constexpr std::size_t kSlack = 2;
    const Receiver_t::Block_t& block = m_receiver.LastBlock();
    const std::size_t own = block.lineBytes > kSlack ? block.lineBytes - kSlack : 0;
    return block.end < crossed + LineDuration(own);
  };
  for (;;) {
    if (Expired(timer.GetElapsed(), wait)) throw glo::Timeout_t(__FILE__, __LINE__);
    iol::Frame_t reply;
    try {
      reply = m_receiver.GetFrame(wait, GetCancel());
    } catch (const glo::Timeout_t&) {
      ++m_counts.timeouts;
      if (++timeouts >= 3) throw;
      Transmit(frame);
      sentAt = m_timing.now();
      ++copies;
      ++m_counts.resends;
      timer.Start();
      continue;
    } catch (const BadRcvBlock_t&) {
      if (beforeItsAnswer()) {
        // It may have been a late acknowledgement.
        ++m_counts.strays;
        ++m_counts.doubtful;
        continue;
      }
      ++answers;
      resend();
      continue;
    }
    const std::uint16_t id = reply.GetPacketId();
    if (id == kAck) {
      if (reply.GetData().empty()) throw Exception_t(__FILE__, __LINE__);
      if (reply.GetData()[0] == frame.GetPacketId() && !beforeItsAnswer()) {
        if (++answers < copies) {
          const std::uint32_t drainWait = std::min(wait, CopyAnswerWait(frame.GetData().size()));
          if (!DrainExtraAnswers(frame.GetPacketId(), copies - answers, drainWait, refused) && drainWait == wait)
            ++m_counts.timeouts;
        }
        // Every copy but the acknowledged one was refused, or the device may
        // hold the frame twice.
        if (copies - 1 > refused) ++m_counts.doubtful;
        WatchForAnotherAnswer(sentAt, frame.GetData().size());
        return;
      }
      // The answer of an earlier frame, late: the device answered more
      // copies than the host knew of.
      ++m_counts.strays;
      ++m_counts.doubtful;
    } else if (id == kNak) {
      // A refusal before the frame is there is of an earlier block: sent
      // again on it, a frame the unit takes would be taken twice.
      if (beforeItsAnswer()) {
        ++m_counts.strays;
        continue;
      }
      ++answers;
      ++refused;
      resend();
    } else if (abortId && id == *abortId) {
      throw iol::Abort_t(1, __FILE__, __LINE__);
    }
    // Anything else is a data frame the device sent early: it is dropped.
  }
}

SerialLink_t::Clock_t::duration SerialLink_t::LineDuration(std::size_t bytes) {
  // Ten bits a byte: the start bit, eight data bits and the stop bit.
  const std::uint64_t rate = std::max<std::uint32_t>(GetBaudRate(), 110);
  return std::chrono::nanoseconds(bytes * 10 * 1000000000ull / rate);
}

std::uint32_t SerialLink_t::LineTime(std::size_t bytes) {
  return static_cast<std::uint32_t>(std::chrono::ceil<std::chrono::milliseconds>(LineDuration(bytes)).count());
}

void SerialLink_t::WatchForAnotherAnswer(Clock_t::time_point sentAt, std::size_t dataSize) {
  // A line that carries bytes at its rate (every real one) brings a second
  // answer a byte time after the first, too late to be there already when
  // the next frame goes out: the wait before it is that of its first bytes.
  // A line that took the frame and answered in less than half the frame's
  // own time carries bytes at no rate, and a second answer is there at once.
  constexpr std::size_t kFrameBytes = 6;
  const auto now = m_timing.now();
  const auto lineTime = LineDuration(dataSize + kFrameBytes);
  m_watchUntil.reset();
  if (now - sentAt >= lineTime / 2) m_watchUntil = now + std::chrono::milliseconds(LineTime(2) + 1);
}

void SerialLink_t::TakeStrayAnswers() {
  // What is there already, or comes while a second answer of the frame
  // before may still be on its way; an acknowledgement begun is read to
  // its end, every byte stuffed.
  constexpr std::size_t kLongestAck = 10;
  std::uint32_t wait = 0;
  if (m_watchUntil) {
    const auto left = *m_watchUntil - m_timing.now();
    if (left.count() > 0)
      wait = static_cast<std::uint32_t>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    m_watchUntil.reset();
  }
  const bool clean = m_receiver.Collect(wait, LineTime(kLongestAck) + 2, GetCancel());
  const std::size_t acks = m_receiver.Remove([](const iol::Frame_t& f) { return f.GetPacketId() == kAck; });
  // A NAK says the device took nothing; a damaged block may have been an
  // acknowledgement.
  m_receiver.Remove([](const iol::Frame_t& f) { return f.GetPacketId() == kNak; });
  if (acks == 0 && clean) return;
  m_counts.strays += static_cast<unsigned>(acks) + (clean ? 0 : 1);
  ++m_counts.doubtful;
}

std::uint32_t SerialLink_t::CopyAnswerWait(std::size_t dataSize) {
  // The copy out and its acknowledgement back, every byte stuffed at worst,
  // ten bits a byte, and the unit's turn between them.
  constexpr std::size_t kFrameBytes = 6;
  constexpr std::size_t kAckBytes = 8;
  constexpr std::uint32_t kUnitTurn = 100;
  const auto lineTime = LineDuration(2 * (dataSize + kFrameBytes) + 2 * kAckBytes);
  return static_cast<std::uint32_t>(std::chrono::floor<std::chrono::milliseconds>(lineTime).count()) + kUnitTurn;
}

bool SerialLink_t::DrainExtraAnswers(std::uint16_t packetId, int copies, std::uint32_t timeout, int& refused) {
  win::TickTimer_t timer(m_timing.ticks);
  while (copies > 0) {
    // One reading of the clock, so the time left cannot wrap below zero.
    const std::uint32_t elapsed = timer.GetElapsed();
    if (Expired(elapsed, timeout) || elapsed >= timeout) return false;
    iol::Frame_t reply;
    try {
      reply = m_receiver.GetFrame(timeout - elapsed, GetCancel());
    } catch (const glo::Timeout_t&) {
      return false;
    } catch (const BadRcvBlock_t&) {
      continue;  // a damaged answer of a copy
    }
    const std::uint16_t id = reply.GetPacketId();
    if (id == kAck || id == kNak) {
      if (!reply.GetData().empty() && reply.GetData()[0] == packetId) {
        --copies;
        if (id == kNak) ++refused;
      }
      continue;
    }
    // The device has moved on: its frame is the next read's.
    if (id != kUnacknowledged) Transmit(ValueFrame(kAck, id));
    m_kept = std::move(reply);
    return true;
  }
  return true;
}

void SerialLink_t::SendWithoutAck(const iol::Packet_t& packet) { Transmit(packet.Write()); }

void SerialLink_t::WriteFrame(const iol::Frame_t& frame, std::uint32_t timeout) {
  const std::vector<std::uint8_t>& data = frame.GetData();
  if (frame.GetPacketId() == kCommand && data.size() == 2 &&
      static_cast<std::uint16_t>(data[0] | data[1] << 8) == kNoAckCommand) {
    Transmit(frame);
    return;
  }
  if (LowLevelFrame_t::Fits(frame)) {
    SendAndWaitForAck(LowLevelFrame_t(frame), timeout);
    return;
  }
  if (!m_segmentedFrames) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  WriteSegmented(frame, timeout);
}

void SerialLink_t::WriteSegmented(const iol::Frame_t& frame, std::uint32_t timeout) {
  const std::vector<std::uint8_t>& data = frame.GetData();
  if (data.size() > 0xFFFFFFFFu) throw glo::OutOfRange_t(__FILE__, __LINE__);
  const std::uint16_t id = frame.GetPacketId();
  std::size_t at = std::min<std::size_t>(249, data.size());
  {
    iol::FrameStream_t open;
    open << static_cast<std::uint32_t>(data.size()) << id;
    open.Write(data.data(), static_cast<std::uint32_t>(at));
    SendAndWaitForAck(LowLevelFrame_t(kSegmentOpen, open), timeout);
  }
  if (at == data.size()) return;
  ReceiveSegmentReply(kSegmentOpen, id, 0, timeout);
  std::uint8_t sequence = 0;
  while (at < data.size()) {
    const std::size_t part = std::min<std::size_t>(254, data.size() - at);
    iol::FrameStream_t next;
    next << sequence;
    next.Write(data.data() + at, static_cast<std::uint32_t>(part));
    SendAndWaitForAck(LowLevelFrame_t(kSegmentNext, next), timeout);
    ReceiveSegmentReply(kSegmentNext, id, sequence, timeout);
    at += part;
    sequence = static_cast<std::uint8_t>(sequence + 1);
  }
}

void SerialLink_t::ReceiveSegmentReply(std::uint16_t kind, std::uint16_t id, std::uint8_t sequence,
                                       std::uint32_t timeout) {
  iol::Frame_t reply = ReceiveLowLevel(timeout);
  iol::FrameStream_t stream(reply);
  std::uint16_t gotKind = 0, gotId = 0;
  std::uint8_t gotSequence = 0;
  stream >> gotKind >> gotId >> gotSequence;
  if (!stream.good() || gotKind != kind || gotId != id || gotSequence != sequence)
    throw iol::BadFrame_t(reply, __FILE__, __LINE__);
  if (reply.GetPacketId() != kSegmentAccepted) throw TransAbort_t(__FILE__, __LINE__);
}

void SerialLink_t::SendSegmentReply(bool accepted, std::uint16_t kind, std::uint16_t id, std::uint8_t sequence,
                                    std::uint32_t timeout) {
  iol::FrameStream_t stream;
  stream << kind << id << sequence;
  SendAndWaitForAck(LowLevelFrame_t(accepted ? kSegmentAccepted : kSegmentRejected, stream), timeout);
}

void SerialLink_t::ReadFrame(iol::Frame_t& frame, std::uint32_t timeout) {
  iol::Frame_t received = ReceiveLowLevel(timeout);
  if (received.GetPacketId() == kSegmentNext) throw iol::BadFrame_t(received, __FILE__, __LINE__);
  if (received.GetPacketId() == kSegmentOpen) {
    ReadSegmented(received, frame, timeout);
    return;
  }
  frame = received;
}

void SerialLink_t::ReadSegmented(const iol::Frame_t& opening, iol::Frame_t& frame, std::uint32_t timeout) {
  iol::FrameStream_t stream(opening);
  std::uint32_t total = 0;
  std::uint16_t id = 0;
  stream >> total >> id;
  if (!stream.good()) throw iol::BadFrame_t(opening, __FILE__, __LINE__);
  const std::vector<std::uint8_t>& first = opening.GetData();
  const std::uint32_t carried = static_cast<std::uint32_t>(first.size() - 6);
  // The total comes from the device: it is refused before anything is
  // allocated for it when no receiver frame is that large.
  if (carried > total || total > kLargestSegmented) {
    SendSegmentReply(false, kSegmentOpen, id, 0, timeout);
    throw iol::BadFrame_t(opening, __FILE__, __LINE__);
  }
  std::vector<std::uint8_t> data;
  data.reserve(total);
  data.assign(first.begin() + 6, first.end());
  std::uint32_t remaining = total - carried;
  if (remaining > 0) SendSegmentReply(true, kSegmentOpen, id, 0, timeout);
  std::uint8_t sequence = 0;
  while (remaining > 0) {
    iol::Frame_t next = ReceiveLowLevel(timeout);
    const std::vector<std::uint8_t>& bytes = next.GetData();
    const std::uint32_t part = bytes.empty() ? 0 : static_cast<std::uint32_t>(bytes.size() - 1);
    const bool shapeOk = next.GetPacketId() == kSegmentNext && !bytes.empty() && part <= remaining &&
                         (part == 254 || part == remaining);
    if (!shapeOk || bytes[0] != sequence) {
      SendSegmentReply(false, kSegmentNext, id, sequence, timeout);
      throw iol::BadFrame_t(next, __FILE__, __LINE__);
    }
    data.insert(data.end(), bytes.begin() + 1, bytes.end());
    remaining -= part;
    SendSegmentReply(true, kSegmentNext, id, sequence, timeout);
    sequence = static_cast<std::uint8_t>(sequence + 1);
  }
  frame = iol::Frame_t(id, std::move(data));
}

std::uint32_t SerialLink_t::NearestStandardRate(std::uint32_t value) {
  static const std::uint32_t kRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};
  std::uint32_t best = kRates[0];
  std::uint64_t bestDifference = ~0ull;
  for (std::uint32_t rate : kRates) {
    const std::uint64_t difference = value > rate ? value - rate : rate - value;
    if (difference < bestDifference) {
      best = rate;
      bestDifference = difference;
    }
  }
  if (static_cast<double>(bestDifference) / best > 0.025) return kSafeRate;
  return best;
}

void SerialLink_t::SetBaudRate(std::uint32_t rate) {
  const std::uint32_t current = std::max<std::uint32_t>(m_port->GetBaudRate(), 1);
  m_timing.delay(140000 / current, GetCancel());
  m_port->SetBaudRate(rate);
  m_receiver.SetByteTime(LineDuration(1));
}

void SerialLink_t::SendLinkCheck(std::uint32_t timeout) { WriteFrame(ValueFrame(kCommand, kLinkCheckCommand), timeout); }

std::uint32_t SerialLink_t::FallBack(std::uint32_t failed) {
  auto at = m_standardRates.find(failed);
  glo::Assert(at != m_standardRates.end(), __FILE__, __LINE__);
  m_timing.delay(kRecoveryDelay, GetCancel());
  SetBaudRate(kSafeRate);
  const std::uint32_t lower = at == m_standardRates.begin() ? failed : *std::prev(at);
  SendPacket(BaudRqst_t(lower), GetDefaultTimeout());
  BaudAcpt_t accept;
  GetPacket(accept, GetDefaultTimeout());
  return NearestStandardRate(accept.GetRate());
}

void SerialLink_t::ChangeBaudRate(std::uint32_t requested) {
  const std::uint32_t current = m_port->GetBaudRate();
  BaudAcpt_t accept;
  try {
    SendPacket(BaudRqst_t(requested), GetDefaultTimeout());
    GetPacket(accept, GetDefaultTimeout());
  } catch (const glo::Timeout_t&) {
    return;
  }
  std::uint32_t rate = NearestStandardRate(accept.GetRate());
  if (rate == current) return;
  SetBaudRate(rate);
  win::TickTimer_t timer(m_timing.ticks);
  int failures = 0;
  int passes = 0;
  while (passes < 2) {
    try {
      SendLinkCheck();
      ++passes;
      continue;
    } catch (const glo::CommunicationsError_t&) {
      ++failures;
      passes = 0;
    }
    if (timer.GetElapsed() > 5000 || failures == 3) {
      m_timing.delay(kRecoveryDelay, GetCancel());
      SetBaudRate(kSafeRate);
      return;
    }
    rate = FallBack(rate);
    SetBaudRate(rate);
    timer.Start();
    if (rate == kSafeRate) return;
  }
}

}  // namespace ios
