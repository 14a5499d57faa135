/*
 * Plays a USB device for a host in the same process. Host calls put bytes into an inbound queue,
 * and the thread in Run hands whole packets to the receiver. Answers return through SendPacket,
 * which may apply a fault, queues the packet for the bulk pipe and then announces it on the
 * interrupt pipe. The queues are guarded by the receiver's own recursive mutex, because handling a
 * packet can lead back into this class while Run holds the lock. Nothing the host writes is
 * handled until Start has run, and Stop joins the thread before it detaches from the receiver.
 */
#include "devsim/DevSimUsb.h"

#include <algorithm>

namespace devsim {

namespace {
// Longest single wait or sleep, so that a loop looks at stop_ and gone_ again at least this often
// even when no one wakes it.
constexpr auto kLongestWait = std::chrono::milliseconds(20);

const std::vector<FaultKind> kUsbOutgoingFaults = {
    FaultKind::DropBytes,  FaultKind::FlipBytes,      FaultKind::DuplicateBytes, FaultKind::DelayBytes,
    FaultKind::DropFrame,  FaultKind::DuplicateFrame, FaultKind::DelayFrame,     FaultKind::UsbSizeLie,
    FaultKind::UsbShortPacket, FaultKind::Disconnect};
// Only whole-packet faults and the disconnect: HandleHostPacket has no case for faults that change
// bytes.
const std::vector<FaultKind> kUsbIncomingFaults = {FaultKind::DropFrame, FaultKind::DuplicateFrame,
                                                   FaultKind::DelayFrame, FaultKind::Disconnect};

void LogUsb(Log& log, Dir dir, const Bytes& bytes, const std::string& text = {}) {
  LogEntry entry;
  entry.dir = dir;
  entry.layer = "usb";
  auto packet = DecodeUsbPacket(bytes);
  // Even a packet too short for its header shows the id it started with.
  if (bytes.size() >= 6) {
    Reader reader(bytes, 4);
    entry.id = reader.U16();
  }
  entry.data = bytes;
  // A text from the caller wins over "malformed", so a packet damaged on purpose by SendPacket is
  // still logged as "bulk".
  entry.text = text.empty() && !packet ? "malformed" : text;
  log.Add(entry);
}
}  // namespace

UsbDevice::UsbDevice(Receiver& receiver, Log& log, FaultInjector& faults, UsbOptions options)
    : receiver_(receiver), log_(log), faults_(faults), options_(options), mutex_(receiver.Mutex()) {}

UsbDevice::~UsbDevice() { Stop(); }

void UsbDevice::Start() {
  // Attached before the thread exists, so the receiver has its sink when the first packet is
  // handled.
  receiver_.Attach(this);
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
  log_.Note("serving " + receiver_.profile().name + " on USB");
}

void UsbDevice::Stop() {
  {
    // With the flag set under the lock, Run cannot miss it between its test and its wait. The lock
    // is given up before the join, since Run needs it to leave its loop.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  receiver_.Attach(nullptr);
}

// Can be reached from SendPacket and HandleHostPacket with the lock already held. Only what was
// meant for the host is cleared here; Run drops the inbound packets. A second call does nothing.
void UsbDevice::Unplug() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (gone_) return;
    gone_ = true;
    bulk_.clear();
    interrupt_.clear();
    delayed_.clear();
  }
  log_.Fault(std::string(FaultName(FaultKind::Disconnect)) + ": unplugged", Dir::None, -1);
  wake_.notify_all();
}

void UsbDevice::Replug() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!gone_) return;
    inbound_.clear();
    assembling_.clear();
    discarding_ = false;
    expectZeroLength_ = false;
    // Unplug may have cleared a packet that was half read. An offset of 100 left over from it
    // would make the next packet start at its byte 100.
    bulkRead_ = 0;
    owedZeroLength_ = false;
    interruptRead_ = 0;
    gone_ = false;
  }
  log_.Note("plugged in again");
  wake_.notify_all();
}

UsbResult UsbDevice::InterfaceVersion(std::uint32_t& version) {
  if (gone_) return {UsbStatus::Gone, 0};
  version = receiver_.profile().usbInterfaceVersion;
  if (faults_.Standing(FaultKind::UsbInterfaceVersion2)) {
    log_.Fault(FaultName(FaultKind::UsbInterfaceVersion2), Dir::ToHost, -1);
    version = 2;
  }
  return {UsbStatus::Ok, 4};
}

UsbResult UsbDevice::PacketSize(std::uint16_t& size) {
  if (gone_) return {UsbStatus::Gone, 0};
  size = receiver_.profile().usbPacketSize;
  return {UsbStatus::Ok, 2};
}

// Reserves the next stretch of bus time under the lock, then waits for its end without it, so the
// device's thread can go on working meanwhile.
void UsbDevice::Pace(std::size_t bytes) {
  if (!options_.pacing) return;
  // 19 bus packets of 64 bytes a millisecond; a zero-length read or write
  // still takes one.
  std::size_t packets = std::max<std::size_t>(1, (bytes + 63) / 64);
  // 4096 bytes are 64 bus packets, about 3.37 ms; 65 bytes are 2 packets, about 105 microseconds.
  auto cost = std::chrono::nanoseconds(static_cast<std::int64_t>(packets * 1e6 / 19));
  Clock::time_point until;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A transfer starts when the one before it ends, or now if the bus is idle. Transfers on two
    // threads therefore queue up, and idle time is not saved for later.
    auto start = std::max(nextBusSlot_, Clock::now());
    nextBusSlot_ = start + cost;
    pacedTime_ += cost;
    until = nextBusSlot_;
  }
  // The last stretch is waited out without sleeping: a sleep overshoots by
  // tens of microseconds, which at one bus packet a transfer would charge
  // the host for time the bus never took.
  constexpr auto kSpin = std::chrono::microseconds(300);
  // Sleeps are cut into short pieces so that a stop or an unplug ends the wait early.
  while (!stop_ && !gone_) {
    auto now = Clock::now();
    if (now >= until) break;
    if (until - now > kSpin) std::this_thread::sleep_for(std::min<Clock::duration>(until - now - kSpin, kLongestWait));
  }
}

std::chrono::nanoseconds UsbDevice::PacedTime() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return pacedTime_;
}

// Collects pieces in assembling_ until the header's size field is covered, then passes the packet
// to Run through inbound_. The result tells that the piece was taken, not that the packet was
// handled or accepted: a refused packet still returns Ok.
UsbResult UsbDevice::BulkWrite(const Bytes& piece, int /*timeoutMs*/) {
  if (gone_) return {UsbStatus::Gone, 0};
  if (piece.size() > kUsbBulkRead) {
    log_.Note("bulk write of " + std::to_string(piece.size()) + " bytes refused", Dir::FromHost);
    return {UsbStatus::Error, 0};
  }
  Pace(piece.size());
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Tested again because the device may have been unplugged while the piece was paced.
  if (gone_) return {UsbStatus::Gone, 0};
  // The last write completed a packet that filled its bus packets, so an empty write is due. It
  // can return at once: the flag is set only when assembling_ is empty, so nothing is left to
  // flush. Any other piece is noted and taken as the start of the next packet.
  if (expectZeroLength_) {
    expectZeroLength_ = false;
    if (piece.empty()) return {UsbStatus::Ok, 0};
    log_.Note("a packet of a whole number of bus packets ended without a zero-length write", Dir::FromHost);
  }
  if (!discarding_) {
    assembling_ += piece;
    // Gives nothing until 12 bytes are there, so a header split over several pieces just waits for
    // more.
    if (auto size = UsbDataSize(assembling_)) {
      if (*size > receiver_.profile().largestHostPacket) {
        log_.Note("host packet announces " + std::to_string(*size) + " bytes: refused", Dir::FromHost);
        // The remaining pieces of this transfer are skipped until EndTransfer clears the flag;
        // otherwise they would be read as a new header.
        discarding_ = true;
        assembling_.clear();
      } else if (assembling_.size() >= kUsbHeader + *size) {
        Bytes whole = assembling_.substr(0, kUsbHeader + *size);
        assembling_.erase(0, whole.size());
        // With bus packets of 64 bytes, 52 bytes of data and the header make exactly 64, so no
        // short piece marks the end and a zero-length write has to follow.
        if (whole.size() % receiver_.profile().usbPacketSize == 0 && assembling_.empty() &&
            piece.size() % receiver_.profile().usbPacketSize == 0)
          expectZeroLength_ = true;
        inbound_.push_back(std::move(whole));
        wake_.notify_all();
      }
    }
  }
  std::uint16_t unit = std::max<std::uint16_t>(receiver_.profile().usbPacketSize, 1);
  // With bus packets of 64 bytes, a piece of 128 leaves the transfer open and one of 130 ends it.
  if (piece.size() % unit != 0 || piece.empty()) EndTransfer();
  return {UsbStatus::Ok, piece.size()};
}

// The caller holds the lock. Leftover bytes are queued as they are, so that HandleHostPacket still
// logs them.
void UsbDevice::EndTransfer() {
  if (!assembling_.empty()) {
    // Whatever is left could not be a whole packet.
    inbound_.push_back(std::move(assembling_));
    assembling_.clear();
    wake_.notify_all();
  }
  discarding_ = false;
}

// Does not wait for a packet: with none queued it returns Ok and 0 bytes. With a max of 4096, a
// packet of 5000 bytes is read as 4096 and 904, and the short second read ends it. A packet of
// exactly 4096 takes one full read and one empty one.
UsbResult UsbDevice::BulkRead(Bytes& out, std::size_t max, int /*timeoutMs*/) {
  out.clear();
  if (gone_) return {UsbStatus::Gone, 0};
  if (max == 0 || max > kUsbBulkRead) return {UsbStatus::Error, 0};
  std::size_t length = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (owedZeroLength_) {
      // The empty read ends the previous packet only; a packet already queued behind it starts
      // with the next call.
      owedZeroLength_ = false;
    } else if (!bulk_.empty()) {
      const Bytes& packet = bulk_.front().bytes;
      length = std::min(max, packet.size() - bulkRead_);
      out = packet.substr(bulkRead_, length);
      bulkRead_ += length;
      if (bulkRead_ >= packet.size()) {
        // A packet that filled the read needs a zero-length read to end.
        owedZeroLength_ = length == max;
        bulk_.pop_front();
        bulkRead_ = 0;
      }
    }
  }
  // Paced after the lock is released. If the device is unplugged during the wait, the bytes
  // already copied are discarded and the host sees Gone.
  Pace(length);
  if (gone_) {
    out.clear();
    return {UsbStatus::Gone, 0};
  }
  return {UsbStatus::Ok, length};
}

// The wait releases the lock, so Run can queue a packet meanwhile. A packet longer than max is
// handed out over several calls, with interruptRead_ keeping the place. A stop with nothing queued
// is reported as Timeout.
UsbResult UsbDevice::InterruptRead(Bytes& out, std::size_t max, int timeoutMs) {
  out.clear();
  if (max == 0 || max > kUsbInterruptRead) return {UsbStatus::Error, 0};
  std::unique_lock<std::recursive_mutex> lock(mutex_);
  auto until = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  while (interrupt_.empty() && !gone_ && !stop_) {
    // One slice running out does not end the call; the caller's own deadline must have passed too.
    if (wake_.wait_until(lock, std::min(until, Clock::now() + kLongestWait)) == std::cv_status::timeout &&
        Clock::now() >= until)
      break;
  }
  if (gone_) return {UsbStatus::Gone, 0};
  if (interrupt_.empty()) return {UsbStatus::Timeout, 0};
  const Bytes& packet = interrupt_.front();
  std::size_t length = std::min(max, packet.size() - interruptRead_);
  out = packet.substr(interruptRead_, length);
  interruptRead_ += length;
  if (interruptRead_ >= packet.size()) {
    interrupt_.pop_front();
    interruptRead_ = 0;
  }
  return {UsbStatus::Ok, length};
}

// The caller must hold the lock.
void UsbDevice::QueueInterrupt(Bytes bytes) {
  LogUsb(log_, Dir::ToHost, bytes, "interrupt");
  interrupt_.push_back(std::move(bytes));
  wake_.notify_all();
}

// Encodes the packet, lets at most one fault of the list act on it, then queues it now or parks it
// in delayed_. While unplugged, packets are dropped silently.
void UsbDevice::SendPacket(const Packet& packet) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (gone_) return;
  Bytes bytes = EncodeUsbPacket({kUsbLayerApplication, packet.id, packet.data});
  auto now = Clock::now();
  Outgoing out{now, packet.id, bytes, true};
  if (auto fault = faults_.Take(Dir::ToHost, packet.id, kUsbOutgoingFaults)) {
    log_.Fault(std::string(FaultName(fault->kind)) + (fault->param ? " " + std::to_string(fault->param) : ""),
               Dir::ToHost, packet.id);
    switch (fault->kind) {
      case FaultKind::DropBytes:
        // Cuts bytes from the middle and leaves the size field alone. A 40-byte packet with a
        // param of 3 shrinks to 37, while its header still announces 28 bytes of data.
        out.bytes.erase(out.bytes.size() / 2, std::min<std::size_t>(fault->param, out.bytes.size() / 2));
        break;
      case FaultKind::FlipBytes:
        // Changes the first data byte, or the low byte of the id when there is no data. The length
        // stays right, so only the content is wrong.
        if (out.bytes.size() > kUsbHeader) out.bytes[kUsbHeader] = static_cast<char>(out.bytes[kUsbHeader] ^ fault->param);
        else out.bytes[4] = static_cast<char>(out.bytes[4] ^ fault->param);
        break;
      case FaultKind::DuplicateBytes:
        out.bytes.insert(out.bytes.size() / 2, 1, out.bytes[out.bytes.size() / 2]);
        break;
      case FaultKind::DelayBytes:
      case FaultKind::DelayFrame:
        out.due = now + std::chrono::milliseconds(fault->param);
        break;
      case FaultKind::DropFrame:
        return;
      case FaultKind::DuplicateFrame:
        // Queues and announces an extra copy here; the normal path below then sends the packet
        // itself, so out must be copied and not moved.
        bulk_.push_back(out);
        LogUsb(log_, Dir::ToHost, out.bytes, "bulk");
        QueueInterrupt(EncodeUsbPacket({kUsbLayerProtocol, kUsbDataAvailable, {}}));
        break;
      case FaultKind::UsbSizeLie: {
        // The size field is at byte 8. Only the number changes, the data keeps its length.
        Reader reader(out.bytes, 8);
        std::uint32_t size = reader.U32() + static_cast<std::uint32_t>(fault->param);
        Bytes field;
        Append32(field, size);
        out.bytes.replace(8, 4, field);
        break;
      }
      case FaultKind::UsbShortPacket:
        // One byte less than a header, so not even the size field is complete.
        out.bytes.resize(11);
        break;
      case FaultKind::Disconnect:
        Unplug();
        return;
      default:
        break;
    }
  }
  // A parked packet is not announced yet; Run does that when it is due. The wake-up makes Run work
  // out its next wait again. With a delay of 0 the packet goes straight on.
  if (out.due > now) {
    delayed_.push_back(std::move(out));
    wake_.notify_all();
    return;
  }
  LogUsb(log_, Dir::ToHost, out.bytes, "bulk");
  bulk_.push_back(std::move(out));
  // The packet is already in bulk_ and the lock is still held, so a host that sees the
  // announcement finds the packet there.
  Bytes announce = EncodeUsbPacket({kUsbLayerProtocol, kUsbDataAvailable, {}});
  if (auto fault = faults_.Take(Dir::ToHost, kUsbDataAvailable, {FaultKind::UsbDataOnAnnounce})) {
    log_.Fault(FaultName(fault->kind), Dir::ToHost, kUsbDataAvailable);
    announce = EncodeUsbPacket({kUsbLayerProtocol, kUsbDataAvailable, Bytes("\x01\x02\x03\x04", 4)});
  }
  QueueInterrupt(std::move(announce));
}

// A negative id matches every packet. Announcements already queued stay, so the host may follow
// one and get an empty bulk read.
void UsbDevice::DropPending(int id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto match = [id](const Outgoing& o) { return id < 0 || o.id == id; };
  std::erase_if(delayed_, match);
  // The packet being read stays: the host has part of it already.
  if (bulk_.size() > 1) bulk_.erase(std::remove_if(bulk_.begin() + 1, bulk_.end(), match), bulk_.end());
  if (!bulk_.empty() && bulkRead_ == 0 && match(bulk_.front())) bulk_.pop_front();
}

// Polls every 2 ms. Packets held back by DelayFrame sit in the receiver's timers, so no timer may
// be left either. Once unplugged, the inbound queue no longer counts.
bool UsbDevice::WaitHandled(int timeoutMs) const {
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    {
      // The thread holds the lock while it handles what it took.
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      if ((inbound_.empty() || gone_) && receiver_.NextDueMs() < 0) return true;
    }
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::size_t UsbDevice::Pending() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return bulk_.size() + delayed_.size();
}

// Runs on the device's thread with the lock held. Protocol packets are answered here without the
// receiver, application packets go to it, and other layers are logged and dropped.
void UsbDevice::HandleHostPacket(const Bytes& bytes) {
  auto packet = DecodeUsbPacket(bytes);
  LogUsb(log_, Dir::FromHost, bytes);
  if (!packet) return;
  if (packet->layer == kUsbLayerProtocol) {
    if (packet->id == kUsbStartSession) {
      QueueInterrupt(EncodeUsbPacket({kUsbLayerProtocol, kUsbSessionStarted, Value32(receiver_.profile().unitId)}));
    } else if (packet->id == kUsbSizeRequest) {
      std::uint32_t size = receiver_.profile().usbLargestPacket;
      if (auto fault = faults_.Take(Dir::ToHost, kUsbSizeReply, {FaultKind::UsbSizeReplyZero})) {
        log_.Fault(FaultName(fault->kind), Dir::ToHost, kUsbSizeReply);
        size = 0;
      }
      QueueInterrupt(EncodeUsbPacket({kUsbLayerProtocol, kUsbSizeReply, Value32(size)}));
    }
    return;
  }
  if (packet->layer != kUsbLayerApplication) return;
  int times = 1;
  if (auto fault = faults_.Take(Dir::FromHost, packet->id, kUsbIncomingFaults)) {
    log_.Fault(FaultName(fault->kind), Dir::FromHost, packet->id);
    switch (fault->kind) {
      case FaultKind::DropFrame:
        return;
      case FaultKind::DuplicateFrame:
        times = 2;
        break;
      case FaultKind::DelayFrame: {
        Packet later{packet->id, packet->data};
        // The timer keeps its own copy, since the decoded packet is gone when it fires.
        receiver_.After(fault->param, [this, later] { receiver_.Handle(later); });
        return;
      }
      case FaultKind::Disconnect:
        Unplug();
        return;
      default:
        break;
    }
  }
  for (int i = 0; i < times; ++i) receiver_.Handle(Packet{packet->id, packet->data});
}

// Holds the lock except while it waits, so host calls that need it get in only then or between
// packets' worth of work that has finished.
void UsbDevice::Run() {
  std::unique_lock<std::recursive_mutex> lock(mutex_);
  while (!stop_) {
    auto now = Clock::now();
    auto wake = now + kLongestWait;
    int timer = receiver_.NextDueMs();
    if (timer >= 0) wake = std::min(wake, now + std::chrono::milliseconds(timer));
    // The wait ends at the earliest of 20 ms, the receiver's next timer and the first due time of
    // a delayed packet.
    for (const auto& d : delayed_) wake = std::min(wake, d.due);
    // An unplugged device takes nothing more from the host: what was on its
    // way is dropped, or the loop would spin with the lock held.
    if (gone_) inbound_.clear();
    if (inbound_.empty()) wake_.wait_until(lock, wake);
    if (stop_) break;
    // Handling a packet can unplug the device, so gone_ is tested before each one.
    while (!inbound_.empty() && !gone_) {
      Bytes bytes = std::move(inbound_.front());
      inbound_.pop_front();
      HandleHostPacket(bytes);
    }
    now = Clock::now();
    while (!delayed_.empty() && delayed_.front().due <= now && !gone_) {
      Outgoing out = std::move(delayed_.front());
      delayed_.pop_front();
      LogUsb(log_, Dir::ToHost, out.bytes, "bulk, late");
      bulk_.push_back(std::move(out));
      // A late packet is announced only now, when the host can read it.
      QueueInterrupt(EncodeUsbPacket({kUsbLayerProtocol, kUsbDataAvailable, {}}));
    }
    // Timers run while unplugged too: a unit that restarts comes back by one.
    receiver_.RunDue();
  }
}

}  // namespace devsim
