#pragma once
// The serial side: a pseudo-terminal pair whose slave the program opens as
// its serial port, served on a thread of its own. It frames and checks the
// line bytes, acknowledges every data frame but 69, sends its own frames
// again on NAK and on silence, takes segmented large frames when the
// profile lists T001, answers rate requests, and can pace the bytes at the
// line rate. Every wait is bounded; Stop joins the thread within a second.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "devsim/DevSimFrame.h"
#include "devsim/DevSimReceiver.h"

namespace devsim {

struct SerialOptions {
  // Bytes cross at this rate, 10 bits a byte, both ways; 0: unpaced.
  std::uint32_t pacingRate = 0;
  // Pace at the slave's current line rate instead.
  bool pacingFollowsLine = false;
};

class SerialDevice : public PacketSink {
 public:
  SerialDevice(Receiver& receiver, Log& log, FaultInjector& faults, SerialOptions options = {});
  ~SerialDevice() override;
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  // Opens the pty pair and starts serving; false with a reason on failure.
  bool Start(std::string* error = nullptr);
  void Stop();
  // The port's path while the unit serves it; empty once its line is hung
  // up or it has stopped. The kernel gives a closed terminal's number to the
  // next one opened on the machine, another test's unit among them: a host
  // that opened the old path again would talk to that unit and take its
  // answers from its own host.
  const std::string& SlavePath() const { return serving_ ? slavePath_ : kNoPath; }
  // The master was closed (a disconnect fault).
  bool Disconnected() const { return disconnected_; }
  // The rate the unit uses now.
  std::uint32_t UnitRate() const { return unitRate_; }

  // The bytes the host has written that the unit has not yet taken in: on
  // a paced line they wait in the pty until their slots come. Once this is
  // 0, every frame the host wrote before the call is in the log.
  std::size_t LineBytesUnread() const;

  // Writes bytes to the host as they stand, paced like frames.
  void SendRaw(const Bytes& bytes);

  // How often the serving loop has woken: a loop that sleeps between a
  // paced line's bytes wakes about once a byte.
  std::uint64_t LoopTurns() const { return turns_.load(std::memory_order_relaxed); }

  void SendPacket(const Packet& packet) override;
  void DropPending(int id) override;
  std::size_t Pending() const override;

 private:
  using Clock = std::chrono::steady_clock;
  struct OutFrame {
    std::uint8_t id = 0;
    Bytes data;
    // A segment after which the host's 125 is awaited before the next one.
    bool awaitsReply = false;
    std::uint16_t replyKind = 0, replyId = 0;
    std::uint8_t replySequence = 0;
    int group = 0;  // frames of one segmented packet share a group
    int packetId = -1;
  };
  struct Outstanding {
    OutFrame frame;
    int sends = 0;
    int naks = 0;
    Clock::time_point deadline;
  };
  struct WireChunk {
    Bytes bytes;
    std::size_t written = 0;
    Clock::time_point firstSlot;  // paced: when byte 0 crosses
    Clock::time_point notBefore;
    int id = -1;
  };
  struct HeldFrame {
    Clock::time_point due;
    DecodedFrame frame;
  };
  struct HeldBytes {
    Clock::time_point due;
    Bytes bytes;
  };

  void Run();
  void ReadHost(Clock::time_point now);
  void Deliver(const Bytes& bytes);
  void HandleFrame(const DecodedFrame& frame, bool faultsChecked);
  void HandleDataFrame(std::uint8_t id, const Bytes& data);
  void HandleSegment(std::uint8_t id, const Bytes& data);
  void HandleBaudRequest(const Bytes& data);
  void QueueFrame(OutFrame frame);
  void StartNext(Clock::time_point now);
  void EmitData(Outstanding& out, Clock::time_point now);
  // Held: the frame goes on the line that long after now.
  void EmitControl(std::uint8_t id, const Bytes& data, Clock::duration hold = {});
  void EmitFrame(std::uint8_t id, const Bytes& data, int packetId, Clock::duration hold = {});
  void Wire(Bytes bytes, int id, Clock::time_point notBefore);
  void WriteDue(Clock::time_point now);
  void NoteLate(int id, Clock::time_point slot, Clock::time_point out);
  void CheckResend(Clock::time_point now);
  void Disconnect(const std::string& why);
  std::uint32_t SlaveRate() const;
  double ByteSeconds() const;
  std::chrono::nanoseconds ByteTime() const;
  std::int64_t LogMicros(Clock::time_point t) const;
  Clock::time_point NextWake(Clock::time_point now) const;
  // When the wire's next byte may go out (the line's pace included).
  Clock::time_point NextOut() const;

  Receiver& receiver_;
  Log& log_;
  FaultInjector& faults_;
  SerialOptions options_;
  Clock::time_point logZero_;

  int master_ = -1;
  int slaveKeep_ = -1;
  std::string slavePath_;
  static inline const std::string kNoPath;
  std::atomic<bool> serving_{false};
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> turns_{0};
  std::atomic<bool> disconnected_{false};
  std::atomic<std::uint32_t> unitRate_{9600};

  // The queues below; the thread holds it while it works, SendRaw comes
  // from other threads. Taken before the receiver's own lock.
  std::recursive_mutex& mutex_;  // the receiver's
  std::deque<OutFrame> queue_;
  std::optional<Outstanding> outstanding_;
  std::deque<WireChunk> wire_;
  Clock::time_point nextOutSlot_{};
  int nextGroup_ = 1;

  // The receiving side, touched only by the thread (LineBytesUnread reads
  // the held bytes under the lock the thread works in).
  FrameDecoder decoder_;
  Clock::time_point nextInSlot_{};
  bool inIdle_ = true;
  std::deque<HeldFrame> heldFrames_;
  std::deque<HeldBytes> heldBytes_;
  std::optional<DecodedFrame> lastUnacked_;
  std::uint32_t pendingRate_ = 0;
  struct SegmentIn {
    bool active = false;
    std::uint16_t id = 0;
    std::uint32_t total = 0;
    std::uint8_t sequence = 0;
    Bytes data;
  } segmentIn_;
  std::optional<OutFrame> awaitingReply_;
  Clock::time_point replyDeadline_{};
};

}  // namespace devsim
