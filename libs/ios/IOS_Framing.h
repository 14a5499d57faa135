#pragma once
// The byte level of the serial link: a frame on the line is DLE, id, size,
// data, checksum, DLE, ETX, with every 0x10 of id, size, data and checksum
// sent twice.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "iol/IOL_Frame.h"
#include "spo/SPO_SerialPort.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_TickTimer.h"

namespace ios {

constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kEtx = 0x03;

// A frame that fits the serial format: id below 256, data below 256 bytes.
class LowLevelFrame_t : public iol::Frame_t {
 public:
  // glo::Assert_t when the frame does not fit.
  explicit LowLevelFrame_t(const iol::Frame_t& frame);
  // The id is taken modulo 256.
  LowLevelFrame_t(std::uint16_t packetId, iol::FrameStream_t& stream);
  static bool Fits(const iol::Frame_t& frame);
};

// The unstuffed bytes of one received frame: id, size, data, checksum.
class RcvBlock_t {
 public:
  static constexpr std::size_t kLargest = 258;

  RcvBlock_t() { m_bytes.reserve(kLargest); }
  void Clear() {
    m_bytes.clear();
    m_validated = false;
  }
  // false once the block would grow past the largest frame.
  bool Append(std::uint8_t byte);
  bool IsEmpty() const { return m_bytes.empty(); }
  std::uint8_t GetFirstByte() const { return m_bytes.empty() ? 0 : m_bytes[0]; }
  // BadRcvBlock_t for a wrong length or checksum.
  void Check();
  // Checks, then the frame: id from the first byte, data without size and sum.
  iol::Frame_t GetFrame();

 private:
  bool m_validated = false;
  std::vector<std::uint8_t> m_bytes;
};

class Transmitter_t {
 public:
  Transmitter_t(spo::SerialPortIntf_t& port, thr::CancelRequested_t& cancel) : m_port(port), m_cancel(cancel) {
    m_buffer.reserve(512);
  }
  // The line bytes written.
  std::size_t Send(const LowLevelFrame_t& frame, std::uint32_t writeTimeout);
  // The line bytes of a frame, as Send writes them.
  const std::string& Encode(const iol::Frame_t& frame);

 private:
  void AddByte(std::uint8_t byte);

  spo::SerialPortIntf_t& m_port;
  thr::CancelRequested_t& m_cancel;
  std::uint8_t m_sum = 0;
  std::string m_buffer;
};

class Receiver_t {
 public:
  using Clock_t = std::chrono::steady_clock;
  // The clocks the waits and the arrival times are read on, replaceable so
  // tests can keep time of their own.
  struct Clocks_t {
    win::TickTimer_t::TickSource_t ticks = &win::GetTickCount;
    std::function<Clock_t::time_point()> now = &Clock_t::now;
  };

  explicit Receiver_t(spo::SerialPortIntf_t& port) : m_port(port) {}
  void SetClocks(Clocks_t clocks) { m_clocks = std::move(clocks); }
  // The time one byte takes on the line now (the link knows the rate).
  void SetByteTime(Clock_t::duration byteTime) { m_byteTime = byteTime; }

  // Where a block ended: when the read that brought its closing bytes came,
  // and how many line bytes it took from its opening DLE.
  struct Block_t {
    Clock_t::time_point end{};
    std::size_t lineBytes = 0;
  };

  // The oldest decoded frame, reading the port until one is complete.
  iol::Frame_t GetFrame(std::uint32_t timeout, thr::CancelRequested_t& cancel);
  // The block GetFrame handed out last, or the one that failed its check
  // since: a frame waiting in the queue may have come long before it is
  // handed out.
  const Block_t& LastBlock() const { return m_lastBlock; }
  // Runs the decoder over bytes read. A block that fails its check raises
  // BadRcvBlock_t and the rest of the bytes are dropped.
  void Feed(const std::uint8_t* bytes, std::uint32_t count);
  std::size_t GetQueued() const { return m_queue.size(); }
  // Takes in what the port brings within the wait (milliseconds; 0: only
  // what is there) without handing out a frame. Bytes of a frame that has
  // begun are read on for at most frameWait more, until it is whole. Stops
  // at the first whole frame. False when a block failed its check.
  bool Collect(std::uint32_t wait, std::uint32_t frameWait, thr::CancelRequested_t& cancel);
  bool IsInFrame() const { return m_state != kIdle; }
  // Takes the queued frames the test picks out; how many.
  std::size_t Remove(const std::function<bool(const iol::Frame_t&)>& pick);
  // Whether a frame came in at the line's pace: its bytes read over at
  // least half the time they take at the rate, and not much longer. A line
  // without a pace (a pseudo-terminal, bytes in memory) brings each frame
  // at once, however late it is read; a real line, read as its bytes come,
  // brings them a byte time apart.
  bool SawPacedFrame() const { return m_sawPacedFrame; }

 private:
  enum State_t : std::uint8_t { kIdle = 0, kAfterDle = 1, kInFrame = 2, kAfterInnerDle = 3 };
  void Append(std::uint8_t byte);
  void NoteArrival(Clock_t::time_point now);

  spo::SerialPortIntf_t& m_port;
  State_t m_state = kIdle;
  RcvBlock_t m_block;
  struct Queued_t {
    iol::Frame_t frame;
    Block_t block;
  };
  std::deque<Queued_t> m_queue;
  Block_t m_lastBlock;
  Clocks_t m_clocks;
  Clock_t::duration m_byteTime{};
  // The frame in progress: when the read that brought its first byte came,
  // and its line bytes so far.
  Clock_t::time_point m_frameStart{};
  std::size_t m_frameBytes = 0;
  bool m_sawPacedFrame = false;
};

}  // namespace ios
