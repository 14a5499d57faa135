/*
 * Turns frames into stuffed, checksummed line bytes and decodes received bytes back into frames.
 * Sending runs from the size check of the low-level frame through the encoder to one port write.
 * Receiving feeds the bytes of each port read through a state machine that gathers one unstuffed
 * block, checks it at DLE ETX and queues the frame with its arrival time. Decoder state lasts
 * between reads, so a frame may be split over several.
 */
#include "ios/IOS_Framing.h"

#include "glo/GLO_Exception.h"
#include "ios/IOS_Exception.h"
#include "win/WIN_TickTimer.h"

namespace ios {

LowLevelFrame_t::LowLevelFrame_t(const iol::Frame_t& frame) : iol::Frame_t(frame) {
  glo::Assert(Fits(frame), __FILE__, __LINE__);
}

LowLevelFrame_t::LowLevelFrame_t(std::uint16_t packetId, iol::FrameStream_t& stream)
    : iol::Frame_t(static_cast<std::uint16_t>(packetId % 256), stream) {
  glo::Assert(GetData().size() < 256, __FILE__, __LINE__);
}

bool LowLevelFrame_t::Fits(const iol::Frame_t& frame) {
  return frame.GetPacketId() < 256 && frame.GetData().size() < 256;
}

bool RcvBlock_t::Append(std::uint8_t byte) {
  if (m_bytes.size() >= kLargest) return false;
  m_validated = false;
  m_bytes.push_back(byte);
  return true;
}

// The length test runs first, so m_bytes[1] is read only when it exists. The largest block is id,
// size, 255 data bytes and checksum: 258.
void RcvBlock_t::Check() {
  if (m_validated) return;
  glo::Assert(!m_bytes.empty(), __FILE__, __LINE__);
  const std::size_t size = m_bytes.size();
  if (size <= 2 || size > kLargest || size != static_cast<std::size_t>(m_bytes[1]) + 3)
    throw BadRcvBlock_t(m_bytes[0], __FILE__, __LINE__);
  std::uint8_t sum = 0;
  for (std::uint8_t byte : m_bytes) sum = static_cast<std::uint8_t>(sum + byte);
  if (sum != 0) throw BadRcvBlock_t(m_bytes[0], __FILE__, __LINE__);
  m_validated = true;
}

iol::Frame_t RcvBlock_t::GetFrame() {
  Check();
  return iol::Frame_t(m_bytes[0], std::vector<std::uint8_t>(m_bytes.begin() + 2, m_bytes.end() - 1));
}

// The sum takes the byte once even when it is sent twice, because the receiver sums unstuffed
// bytes.
void Transmitter_t::AddByte(std::uint8_t byte) {
  m_sum = static_cast<std::uint8_t>(m_sum + byte);
  m_buffer.push_back(static_cast<char>(byte));
  if (byte == kDle) m_buffer.push_back(static_cast<char>(byte));
}

// The checksum brings the sum of id, size, data and itself to 0 modulo 256. Id 6 with the one data
// byte 0x10 sums to 0x17, so the checksum is 0xE9 and the line carries 10 06 01 10 10 E9 10 03.
// The returned buffer is overwritten by the next call.
const std::string& Transmitter_t::Encode(const iol::Frame_t& frame) {
  const std::vector<std::uint8_t>& data = frame.GetData();
  if (frame.GetPacketId() > 255 || data.size() > 255) throw glo::OutOfRange_t(__FILE__, __LINE__);
  const auto id = static_cast<std::uint8_t>(frame.GetPacketId());
  const auto size = static_cast<std::uint8_t>(data.size());
  m_sum = 0;
  m_buffer.clear();
  m_buffer.push_back(static_cast<char>(kDle));
  AddByte(id);
  AddByte(size);
  for (std::uint8_t byte : data) AddByte(byte);
  AddByte(static_cast<std::uint8_t>(0 - m_sum));
  m_buffer.push_back(static_cast<char>(kDle));
  m_buffer.push_back(static_cast<char>(kEtx));
  return m_buffer;
}

std::size_t Transmitter_t::Send(const LowLevelFrame_t& frame, std::uint32_t writeTimeout) {
  const std::string& bytes = Encode(frame);
  m_port.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), writeTimeout, m_cancel);
  return bytes.size();
}

void Receiver_t::Append(std::uint8_t byte) {
  // A block that never ends is a bad block: the decoder starts over at the
  // next DLE instead of keeping every byte until a DLE ETX.
  if (!m_block.Append(byte)) {
    m_state = kIdle;
    m_lastBlock = {m_clocks.now(), m_frameBytes};
    throw BadRcvBlock_t(m_block.GetFirstByte(), __FILE__, __LINE__);
  }
}

void Receiver_t::NoteArrival(Clock_t::time_point now) {
  // Too short a frame for the reads' own delays to be small beside it
  // tells nothing.
  constexpr auto kShortest = std::chrono::milliseconds(4);
  // The first byte's arrival starts the clock, so n bytes span n - 1 byte times. At 9600 baud 11
  // bytes span about 10.4 ms, and 5.2 to 15 ms counts as paced; 4 bytes span 3.1 ms and are
  // ignored.
  const Clock_t::duration took = now - m_frameStart;
  const Clock_t::duration lineTime = m_byteTime * static_cast<std::int64_t>(m_frameBytes - 1);
  if (lineTime >= kShortest && took >= lineTime / 2 && took <= lineTime + lineTime / 4 + kShortest / 2)
    m_sawPacedFrame = true;
}

void Receiver_t::Feed(const std::uint8_t* bytes, std::uint32_t count) {
  // One reading serves the whole call, so a frame that arrives in a single read took no time and
  // never counts as paced.
  const Clock_t::time_point now = count > 0 ? m_clocks.now() : Clock_t::time_point{};
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    ++m_frameBytes;
    switch (m_state) {
      case kIdle:
        if (b == kDle) {
          m_state = kAfterDle;
          m_frameStart = now;
          m_frameBytes = 1;
        }
        break;
      case kAfterDle:
        // Either pair belongs to a frame joined midway: a stuffed byte or its end. The search for
        // an opening DLE goes on.
        if (b == kEtx || b == kDle) {
          m_state = kIdle;
        } else {
          m_block.Clear();
          m_block.Append(b);
          m_state = kInFrame;
        }
        break;
      case kInFrame:
        if (b == kDle)
          m_state = kAfterInnerDle;
        else
          Append(b);
        break;
      case kAfterInnerDle:
        if (b == kDle) {
          m_state = kInFrame;
          Append(b);
        } else if (b == kEtx) {
          // State and m_lastBlock are set before the check, which may throw: the decoder is then
          // ready for the next block and the failed one's time is known.
          m_state = kIdle;
          NoteArrival(now);
          m_lastBlock = {now, m_frameBytes};
          m_queue.push_back({m_block.GetFrame(), m_lastBlock});
        } else {
          m_state = kIdle;
        }
        break;
    }
  }
}

iol::Frame_t Receiver_t::GetFrame(std::uint32_t timeout, thr::CancelRequested_t& cancel) {
  win::TickTimer_t timer(m_clocks.ticks);
  while (m_queue.empty()) {
    if (timeout != 0xFFFFFFFFu && timer.GetElapsed() > timeout) throw glo::Timeout_t(__FILE__, __LINE__);
    const std::uint32_t n = m_port.Read(timeout, cancel);
    Feed(m_port.GetReadBuffer(), n);
  }
  iol::Frame_t frame = m_queue.front().frame;
  // Decoding may have run past this frame, so its own block is put back.
  m_lastBlock = m_queue.front().block;
  m_queue.pop_front();
  return frame;
}

bool Receiver_t::Collect(std::uint32_t wait, std::uint32_t frameWait, thr::CancelRequested_t& cancel) {
  win::TickTimer_t timer(m_clocks.ticks);
  std::uint32_t limit = wait;
  bool extended = false;
  bool clean = true;
  // With a further frame begun, reading goes on even though one is queued.
  if (!m_queue.empty() && !IsInFrame()) return clean;
  for (;;) {
    const std::uint32_t elapsed = timer.GetElapsed();
    // A line that never stops bringing bytes ends the wait too.
    if (elapsed > wait + frameWait) return clean;
    std::uint32_t count = 0;
    try {
      count = m_port.Read(elapsed < limit ? limit - elapsed : 0, cancel);
    } catch (const glo::Timeout_t&) {
      if (!IsInFrame() || extended) return clean;
      extended = true;
      // Granted once, and only when the wait ran out inside a frame.
      limit = timer.GetElapsed() + frameWait;
      continue;
    }
    try {
      Feed(m_port.GetReadBuffer(), count);
    } catch (const BadRcvBlock_t&) {
      clean = false;
    }
    if (!m_queue.empty() && !IsInFrame()) return clean;
  }
}

std::size_t Receiver_t::Remove(const std::function<bool(const iol::Frame_t&)>& pick) {
  return static_cast<std::size_t>(std::erase_if(m_queue, [&](const Queued_t& q) { return pick(q.frame); }));
}

}  // namespace ios
