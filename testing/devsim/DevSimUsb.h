#pragma once
// The USB side: a device in the test's own process with what a USB
// transport needs from a driver: the interface version, the bulk pipe's
// packet size, bulk writes, bulk reads of at most 4096 bytes that end a
// packet on a short or zero-length read, interrupt reads of at most 64
// bytes, and unplugging, after which every call fails as for a vanished
// device. Layer-0 requests are answered on the interrupt pipe; each
// application packet for the host is announced there by packet 2 and then
// read from the bulk pipe. The receiver runs on a thread of the device's
// own; every call waits at most its time-out, and Stop joins the thread
// within a second.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "devsim/DevSimReceiver.h"
#include "devsim/DevSimUsbPacket.h"

namespace devsim {

enum class UsbStatus { Ok, Timeout, Gone, Error };

struct UsbResult {
  UsbStatus status = UsbStatus::Ok;
  std::size_t length = 0;
  bool ok() const { return status == UsbStatus::Ok; }
};

constexpr std::size_t kUsbBulkRead = 4096;
constexpr std::size_t kUsbInterruptRead = 64;

struct UsbOptions {
  // Bulk transfers at full speed: 19 packets of 64 bytes per millisecond.
  bool pacing = false;
};

class UsbDevice : public PacketSink {
 public:
  UsbDevice(Receiver& receiver, Log& log, FaultInjector& faults, UsbOptions options = {});
  ~UsbDevice() override;
  UsbDevice(const UsbDevice&) = delete;
  UsbDevice& operator=(const UsbDevice&) = delete;

  void Start();
  void Stop();

  UsbResult InterfaceVersion(std::uint32_t& version);
  UsbResult PacketSize(std::uint16_t& size);
  // One piece of a host transfer; a piece whose length is not a multiple of
  // the packet size (a zero-length one included) ends the transfer.
  UsbResult BulkWrite(const Bytes& piece, int timeoutMs);
  // At most max (up to 4096) bytes of the packet being read; 0 bytes when
  // nothing is waiting or a packet that filled its last read has ended.
  UsbResult BulkRead(Bytes& out, std::size_t max, int timeoutMs);
  // The next interrupt packet, waiting at most timeoutMs for one.
  UsbResult InterruptRead(Bytes& out, std::size_t max, int timeoutMs);
  void Unplug();
  // Back on the bus after an unplug, as a device that restarted: nothing of
  // the earlier session is left.
  void Replug();
  bool Plugged() const { return !gone_; }
  // Waits at most timeoutMs until every packet the host wrote has been
  // handled, those a fault holds back included: a bulk write ends when the
  // packet is taken, not when the unit has acted on it. False when the time
  // ran out.
  bool WaitHandled(int timeoutMs) const;
  // The least time the pipe's pacing allows for every packet so far, both
  // ways (0 without pacing).
  std::chrono::nanoseconds PacedTime() const;

  void SendPacket(const Packet& packet) override;
  void DropPending(int id) override;
  std::size_t Pending() const override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Outgoing {
    Clock::time_point due;
    int id;
    Bytes bytes;
    bool announce;
  };
  void Run();
  void HandleHostPacket(const Bytes& bytes);
  void QueueInterrupt(Bytes bytes);
  void Pace(std::size_t bytes);
  void EndTransfer();

  Receiver& receiver_;
  Log& log_;
  FaultInjector& faults_;
  UsbOptions options_;

  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> gone_{false};

  std::recursive_mutex& mutex_;  // the receiver's
  std::condition_variable_any wake_;
  std::deque<Bytes> inbound_;   // whole packets from the host
  Bytes assembling_;            // the host transfer in progress
  bool discarding_ = false;     // its size field was refused
  bool expectZeroLength_ = false;
  std::deque<Outgoing> delayed_;
  std::deque<Outgoing> bulk_;   // packets for the host, oldest first
  std::size_t bulkRead_ = 0;    // bytes of bulk_.front() already read
  bool owedZeroLength_ = false;
  std::deque<Bytes> interrupt_;
  std::size_t interruptRead_ = 0;
  Clock::time_point nextBusSlot_{};
  std::chrono::nanoseconds pacedTime_{0};
};

}  // namespace devsim
