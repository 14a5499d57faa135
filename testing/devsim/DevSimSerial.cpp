/*
 * Plays the unit's end of a serial line over a pseudo-terminal, with one thread serving it.
 * Outbound packets are queued, cut into segments where needed, sent one frame at a time until the
 * host acknowledges, then scheduled as bytes and written when due. Inbound bytes are read at the
 * line's pace, decoded, acknowledged and passed to the receiver, except for acknowledgements,
 * segments and rate requests, which are dealt with here. Injected faults strike at fixed points on
 * both paths: on raw bytes, on whole frames and on the answers. The queues are guarded by the
 * receiver's own mutex, so callers on other threads and the serving thread take turns; nothing is
 * served before Start, and Stop ends it.
 */
#include "devsim/DevSimSerial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace devsim {

namespace {
// Also the size of the stack buffer in ReadHost, so one read never takes more than this.
constexpr std::size_t kReadSlice = 256;
// Other threads that queue work do not wake the loop; this cap on its sleep bounds how long new
// work, or a stop, goes unseen.
constexpr auto kLongestSleep = std::chrono::milliseconds(20);
// An opening segment carries a 4-byte total and a 2-byte id before its data: 4 + 2 + 249 = 255,
// the most that SendPacket puts in one frame.
constexpr std::size_t kFirstSegment = 249;
// A continuation has one sequence byte before its data: 1 + 254 = 255.
constexpr std::size_t kNextSegment = 254;

// The termios speed constants are codes, not necessarily the rates themselves. A speed not listed
// gives 0, which ByteSeconds takes as no pacing and SameRate matches with nothing but another 0.
std::uint32_t SpeedToRate(speed_t speed) {
  switch (speed) {
    case B110: return 110;
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
  }
}

// Allows 2.5 percent of b either way: 9800 against 9600 is 200 / 9600 = 0.021 and passes, 10000 is
// 0.042 and does not. The larger value comes first in the subtraction because the unsigned result
// would otherwise wrap.
bool SameRate(std::uint32_t a, std::uint32_t b) {
  if (a == 0 || b == 0) return a == b;
  double difference = a > b ? a - b : b - a;
  return difference / b <= 0.025;
}

// Where a byte fault cuts a frame: inside its data, away from the DLE bytes
// at the ends, so that the frame still starts and ends as one.
std::size_t Middle(const Bytes& bytes) { return bytes.size() / 2; }

// A param of 0 is left out of the text.
std::string FaultText(const Fault& fault) {
  return std::string(FaultName(fault.kind)) + (fault.param ? " " + std::to_string(fault.param) : "");
}

// The kinds EmitFrame offers to the injector. A kind added here also needs a case in its switch,
// or the frame goes out unchanged after the fault is logged.
const std::vector<FaultKind> kOutgoingFaults = {
    FaultKind::DropBytes,  FaultKind::FlipBytes,         FaultKind::DuplicateBytes,   FaultKind::DelayBytes,
    FaultKind::DropFrame,  FaultKind::DuplicateFrame,    FaultKind::DelayFrame,       FaultKind::Disconnect,
    FaultKind::UnterminatedBlock, FaultKind::SegmentTotalHuge};
// FlipBytes is in this list as well as in the byte list: on a whole frame it changes no byte, and
// HandleFrame answers with a NAK instead.
const std::vector<FaultKind> kIncomingFrameFaults = {FaultKind::DropFrame, FaultKind::DuplicateFrame,
                                                     FaultKind::DelayFrame, FaultKind::FlipBytes,
                                                     FaultKind::DropAck,   FaultKind::Disconnect};
// Drawn by ReadHost with id -1, since a run of raw bytes belongs to no known frame yet.
const std::vector<FaultKind> kIncomingByteFaults = {FaultKind::DropBytes, FaultKind::FlipBytes,
                                                    FaultKind::DuplicateBytes, FaultKind::DelayBytes};
}  // namespace

// The mutex is borrowed from the receiver, not owned, so the receiver, the log and the injector
// must all outlive this object.
SerialDevice::SerialDevice(Receiver& receiver, Log& log, FaultInjector& faults, SerialOptions options)
    : receiver_(receiver), log_(log), faults_(faults), options_(options), mutex_(receiver.Mutex()) {
  // The log counts from its own start; keep the offset to put paced byte
  // times on its clock.
  logZero_ = Clock::now() - std::chrono::microseconds(log_.Now());
  unitRate_ = receiver_.profile().lineRate;
}

// The thread works on these members, so it has to be joined before they are destroyed; destroying
// a joinable std::thread would also end the process.
SerialDevice::~SerialDevice() { Stop(); }

bool SerialDevice::Start(std::string* error) {
  // The error text is taken before the close, which may overwrite errno.
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    return false;
  };
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) return fail("posix_openpt");
  // The slave cannot be opened until the pair has been granted and unlocked.
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return fail("grantpt/unlockpt");
  char name[128] = {};
  // The _r form fills the caller's buffer, where ptsname shares a static one between threads.
  if (::ptsname_r(master_, name, sizeof name) != 0) return fail("ptsname");
  slavePath_ = name;
  // Holding the slave open keeps the master readable between two clients,
  // and sets the line to raw bytes at the unit's rate before anyone opens it.
  slaveKeep_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slaveKeep_ < 0) return fail("open slave");
  termios tio{};
  if (::tcgetattr(slaveKeep_, &tio) == 0) {
    ::cfmakeraw(&tio);
    speed_t speed = B9600;
    if (unitRate_ == 115200) speed = B115200;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    ::tcsetattr(slaveKeep_, TCSANOW, &tio);
  }
  // Reads and writes happen with the mutex held, so neither may block: an empty or full line has
  // to come back as EAGAIN and be tried again on a later turn.
  int flags = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  receiver_.Attach(this);
  // Cleared before the thread starts, or Run would leave at its first test after an earlier Stop.
  // By now the path is stored too, so SlavePath may hand it out once serving_ is set.
  stop_ = false;
  serving_ = true;
  thread_ = std::thread([this] { Run(); });
  log_.Note("serving " + receiver_.profile().name + " on " + slavePath_);
  return true;
}

// The path is withdrawn first, and the descriptors are closed after the join, so the thread never
// polls a closed one. A second call finds nothing to join or close. The caller must not hold the
// shared mutex: the thread needs it to finish its turn, and the join would wait for ever.
void SerialDevice::Stop() {
  serving_ = false;
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  receiver_.Attach(nullptr);
  if (master_ >= 0) ::close(master_);
  if (slaveKeep_ >= 0) ::close(slaveKeep_);
  master_ = slaveKeep_ = -1;
}

// Asked afresh at each call, so a rate the host sets on its port counts from the next byte run on.
// Gives 0 once the line is closed.
std::uint32_t SerialDevice::SlaveRate() const {
  termios tio{};
  // A pty master reports the termios of its slave.
  if (master_ < 0 || ::tcgetattr(master_, &tio) != 0) return 0;
  return SpeedToRate(::cfgetospeed(&tio));
}

// Ten bits cross per byte, so 9600 gives 10 / 9600, about 1.04 ms. The result 0 means unpaced,
// which is also what an unknown line rate leads to when pacing follows the line.
double SerialDevice::ByteSeconds() const {
  std::uint32_t rate = options_.pacingRate;
  if (options_.pacingFollowsLine) rate = SlaveRate();
  return rate ? 10.0 / rate : 0.0;
}

// Truncated to whole nanoseconds: 1041666 at 9600 and 86805 at 115200. Callers test for a count of
// 0 to tell an unpaced line.
std::chrono::nanoseconds SerialDevice::ByteTime() const {
  return std::chrono::nanoseconds(static_cast<std::int64_t>(ByteSeconds() * 1e9));
}

std::int64_t SerialDevice::LogMicros(Clock::time_point t) const {
  return std::chrono::duration_cast<std::chrono::microseconds>(t - logZero_).count();
}

// The bytes skip framing, the outgoing frame faults and the wait for an acknowledgement, but Wire
// still discards them under a standing NeverAnswer. They are scheduled here and written by the
// thread.
void SerialDevice::SendRaw(const Bytes& bytes) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Wire(bytes, -1, Clock::now());
}

// Queues the packet and returns; StartNext puts it on the line later. After a disconnect the
// packet is dropped without a note.
void SerialDevice::SendPacket(const Packet& packet) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (disconnected_) return;
  // Both the id and the length must fit in one byte. A packet of 255 bytes goes as a single frame;
  // one of 256, or a short one with an id of 256 or more, needs segments.
  if (packet.id < 256 && packet.data.size() < 256) {
    OutFrame frame;
    frame.id = static_cast<std::uint8_t>(packet.id);
    frame.data = packet.data;
    frame.packetId = packet.id;
    queue_.push_back(std::move(frame));
    return;
  }
  if (!receiver_.profile().Has("T001")) {
    log_.Note("packet too large for a frame and the unit has no segments: not sent", Dir::ToHost, packet.id);
    return;
  }
  // A large packet goes out as an opening segment and numbered continuations,
  // each after the host accepted the one before.
  int group = nextGroup_++;
  OutFrame open;
  open.id = kSegmentOpen;
  Append32(open.data, packet.data.size());
  Append16(open.data, packet.id);
  open.data += packet.data.substr(0, kFirstSegment);
  open.group = group;
  open.packetId = packet.id;
  // The part already carried by the opening. A 600-byte packet goes as 249, 254 and 97 bytes; a
  // 100-byte packet with a large id fits in the opening, which then awaits no reply and has no
  // continuation.
  std::size_t at = std::min(packet.data.size(), kFirstSegment);
  if (at < packet.data.size()) {
    open.awaitsReply = true;
    open.replyKind = kSegmentOpen;
    open.replyId = packet.id;
  }
  queue_.push_back(open);
  std::uint8_t sequence = 0;
  while (at < packet.data.size()) {
    OutFrame next;
    next.id = kSegmentNext;
    Append8(next.data, sequence);
    next.data += packet.data.substr(at, kNextSegment);
    at += std::min(kNextSegment, packet.data.size() - at);
    next.awaitsReply = true;
    next.replyKind = kSegmentNext;
    next.replyId = packet.id;
    // Numbering starts at 0 with the first continuation. The opening's reply is also expected with
    // sequence 0 and is told apart by its kind.
    next.replySequence = sequence++;
    next.group = group;
    next.packetId = packet.id;
    queue_.push_back(std::move(next));
  }
}

// A negative id drops everything. Bytes already scheduled on the wire still go out, and an
// acknowledgement that arrives for a dropped frame finds nothing outstanding and is ignored. With
// a given id, a wait for a segment reply stays, to end by the reply or by its deadline.
void SerialDevice::DropPending(int id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::erase_if(queue_, [id](const OutFrame& f) { return id < 0 || f.packetId == id; });
  if (outstanding_ && (id < 0 || outstanding_->frame.packetId == id)) outstanding_.reset();
  if (id < 0) awaitingReply_.reset();
}

std::size_t SerialDevice::LineBytesUnread() const {
  // Under the thread's lock: bytes it has read are then handled, not half.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::size_t unread = 0;
  // Bytes held by a DelayBytes fault have left the pty but not reached the decoder, so they count
  // as unread.
  for (const HeldBytes& held : heldBytes_) unread += held.bytes.size();
  if (master_ < 0) return unread;
  // The kernel hands what the host wrote on to this end in work of its own,
  // which a loaded machine runs late, and until then the count leaves it
  // out. A poll of an end with nothing waiting has that work done first, so
  // a line is never said to hold nothing while bytes are on their way.
  pollfd pending{master_, POLLIN, 0};
  ::poll(&pending, 1, 0);
  int waiting = 0;
  if (::ioctl(master_, FIONREAD, &waiting) == 0 && waiting > 0) unread += static_cast<std::size_t>(waiting);
  return unread;
}

// Counts frames, not bytes: 0 says that nothing is queued or waiting for an acknowledgement, while
// the last bytes may still be in wire_.
std::size_t SerialDevice::Pending() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return queue_.size() + (outstanding_ ? 1 : 0);
}

// Schedules bytes and logs them at once, with the times they are due; WriteDue does the writing.
// Chunks leave strictly in the order they were added, so one that is held back also holds those
// behind it.
void SerialDevice::Wire(Bytes bytes, int id, Clock::time_point notBefore) {
  if (disconnected_) return;
  // The frame is discarded after its send was counted and its deadline set, so an outstanding
  // frame still runs through its resends and is given up.
  if (faults_.Standing(FaultKind::NeverAnswer)) {
    log_.Fault(FaultName(FaultKind::NeverAnswer), Dir::ToHost, id);
    return;
  }
  auto now = Clock::now();
  WireChunk chunk;
  chunk.notBefore = std::max(notBefore, now);
  chunk.firstSlot = chunk.notBefore;
  LogEntry entry;
  entry.dir = Dir::ToHost;
  entry.layer = "bytes";
  entry.id = id;
  entry.data = bytes;
  entry.baud = SlaveRate();
  auto byteTime = ByteTime();
  if (byteTime.count() > 0) {
    // The schedule is fixed here: each byte's time follows the one before
    // by a byte time, so a late thread sends late bytes in a burst but the
    // line's timing stays what it would be.
    chunk.firstSlot = std::max(chunk.notBefore, nextOutSlot_);
    // Three bytes at 9600 from time T take the slots T, T + 1.04 ms and T + 2.08 ms, and the next
    // chunk may start at T + 3.12 ms at the earliest. An empty chunk has its last slot equal to
    // its first.
    auto lastSlot = chunk.firstSlot + byteTime * static_cast<std::int64_t>(bytes.empty() ? 0 : bytes.size() - 1);
    nextOutSlot_ = lastSlot + byteTime;
    // Kept at 1 or more, so a slot at or before the log's zero is not entered as 0 or a negative
    // time.
    entry.micros = std::max<std::int64_t>(LogMicros(chunk.firstSlot), 1);
    entry.endMicros = LogMicros(lastSlot);
  } else if (chunk.notBefore > now) {
    entry.micros = LogMicros(chunk.notBefore);
  }
  log_.Add(entry);
  chunk.bytes = std::move(bytes);
  chunk.id = id;
  wire_.push_back(std::move(chunk));
}

// Each call draws at most one fault, and a resend is a new call that may draw another. The fault
// is logged ahead of the frame, and the frame entry is added where a frame is really put on the
// line, whole or damaged. The packet id serves the SegmentTotalHuge case.
void SerialDevice::EmitFrame(std::uint8_t id, const Bytes& data, int packetId, Clock::duration hold) {
  auto now = Clock::now() + hold;
  LogEntry frameEntry;
  frameEntry.dir = Dir::ToHost;
  frameEntry.layer = "frame";
  frameEntry.id = id;
  frameEntry.data = data;
  auto fault = faults_.Take(Dir::ToHost, id, kOutgoingFaults);
  if (!fault) {
    log_.Add(frameEntry);
    Wire(EncodeFrame(id, data), id, now);
    return;
  }
  log_.Fault(FaultText(*fault), Dir::ToHost, id);
  Bytes bytes = EncodeFrame(id, data);
  switch (fault->kind) {
    case FaultKind::DropBytes: {
      log_.Add(frameEntry);
      // At most half of the bytes go, centred on the middle: with 20 bytes and a param of 4, bytes
      // 8 to 11 are cut; even a huge param leaves 5 bytes at each end.
      std::size_t count = std::min<std::size_t>(fault->param, bytes.size() / 2);
      bytes.erase(Middle(bytes) - count / 2, count);
      Wire(bytes, id, now);
      break;
    }
    case FaultKind::FlipBytes:
      log_.Add(frameEntry);
      // A flipped byte that became DLE would change the framing rather than
      // the checksum; keep it a plain data byte.
      bytes[Middle(bytes)] = static_cast<char>(bytes[Middle(bytes)] ^ fault->param);
      if (static_cast<unsigned char>(bytes[Middle(bytes)]) == kDle) bytes[Middle(bytes)] ^= 0x01;
      Wire(bytes, id, now);
      break;
    case FaultKind::DuplicateBytes:
      log_.Add(frameEntry);
      bytes.insert(Middle(bytes), 1, bytes[Middle(bytes)]);
      Wire(bytes, id, now);
      break;
    case FaultKind::DelayBytes: {
      log_.Add(frameEntry);
      // The two halves together are the unchanged frame; the pause between them is the fault.
      std::size_t half = Middle(bytes);
      Wire(bytes.substr(0, half), id, now);
      Wire(bytes.substr(half), id, now + std::chrono::milliseconds(fault->param));
      break;
    }
    // Nothing reaches the line and no frame entry is made. A data frame stays outstanding, so its
    // deadline brings a resend.
    case FaultKind::DropFrame:
      break;
    case FaultKind::DuplicateFrame:
      log_.Add(frameEntry);
      Wire(bytes, id, now);
      log_.Add(frameEntry);
      Wire(bytes, id, now);
      break;
    case FaultKind::DelayFrame:
      log_.Add(frameEntry);
      Wire(bytes, id, now + std::chrono::milliseconds(fault->param));
      break;
    case FaultKind::UnterminatedBlock: {
      // The frame's start and then bytes without end: no DLE ETX follows.
      Bytes block = bytes.substr(0, bytes.size() - 2);
      // A negative param adds nothing. No frame entry is logged, since no complete frame goes out.
      block.append(static_cast<std::size_t>(std::max(fault->param, 0)), '\x55');
      Wire(block, id, now);
      break;
    }
    // Sends an opening segment in place of the frame, announcing 4294967295 bytes and carrying at
    // most 249. The log shows this segment, as that is what the host receives.
    case FaultKind::SegmentTotalHuge: {
      Bytes open;
      Append32(open, 0xFFFFFFFFu);
      Append16(open, packetId >= 0 ? packetId : id);
      open += data.substr(0, kFirstSegment);
      frameEntry.id = kSegmentOpen;
      frameEntry.data = open;
      log_.Add(frameEntry);
      Wire(EncodeFrame(kSegmentOpen, open), kSegmentOpen, now);
      break;
    }
    case FaultKind::Disconnect:
      Disconnect("disconnect before frame " + std::to_string(id));
      break;
    default:
      log_.Add(frameEntry);
      Wire(bytes, id, now);
      break;
  }
}

// For ACK and NAK: these bypass the queue and go on the wire even while a data frame waits for its
// acknowledgement. They are never outstanding themselves, so nothing resends them, yet outgoing
// faults can strike them.
void SerialDevice::EmitControl(std::uint8_t id, const Bytes& data, Clock::duration hold) {
  EmitFrame(id, data, -1, hold);
}

// The send is counted and the deadline set before the frame is emitted, so a frame lost to a fault
// counts as sent. The deadline runs from scheduling, not from the last byte: on a paced line the
// crossing time is part of the wait.
void SerialDevice::EmitData(Outstanding& out, Clock::time_point now) {
  ++out.sends;
  out.deadline = now + std::chrono::milliseconds(receiver_.profile().resendMs);
  EmitFrame(out.frame.id, out.frame.data, out.frame.packetId);
}

// Takes no lock of its own; the caller must already hold the mutex.
void SerialDevice::QueueFrame(OutFrame frame) { queue_.push_back(std::move(frame)); }

// Keeps one data frame in flight. While a frame lacks its acknowledgement, or a segment its reply,
// nothing more leaves the queue, which keeps segments in order and lets an ACK be matched to one
// frame.
void SerialDevice::StartNext(Clock::time_point now) {
  if (outstanding_ || awaitingReply_ || queue_.empty() || disconnected_) return;
  // Screen records go out one after the other without acknowledgements.
  while (!queue_.empty() && queue_.front().id == kNoAck) {
    EmitFrame(queue_.front().id, queue_.front().data, queue_.front().packetId);
    queue_.pop_front();
  }
  if (queue_.empty()) return;
  Outstanding out;
  out.frame = std::move(queue_.front());
  queue_.pop_front();
  outstanding_ = std::move(out);
  EmitData(*outstanding_, now);
}

// Handles two separate silences: no reply to an acknowledged segment, which drops the rest of that
// packet, and no acknowledgement of the frame in flight, which sends it again until the limit.
void SerialDevice::CheckResend(Clock::time_point now) {
  if (awaitingReply_ && now >= replyDeadline_) {
    log_.Note("no reply to the segment: the rest of the packet is dropped", Dir::ToHost, awaitingReply_->packetId);
    int group = awaitingReply_->group;
    awaitingReply_.reset();
    std::erase_if(queue_, [group](const OutFrame& f) { return f.group == group; });
  }
  if (!outstanding_ || now < outstanding_->deadline) return;
  // With a limit of 3 and a wait of 1000 ms, the sends go out at about 0, 1 and 2 s, and the frame
  // is given up at about 3 s.
  if (outstanding_->sends >= receiver_.profile().maxSends) {
    log_.Note("no acknowledgement after " + std::to_string(outstanding_->sends) + " sends: given up", Dir::ToHost,
              outstanding_->frame.id);
    int group = outstanding_->frame.group;
    outstanding_.reset();
    // Group 0 marks frames that belong to no segmented packet; without this test, giving up one of
    // them would erase all the other ordinary frames in the queue.
    if (group) std::erase_if(queue_, [group](const OutFrame& f) { return f.group == group; });
    return;
  }
  log_.Note("silence: sent again", Dir::ToHost, outstanding_->frame.id);
  EmitData(*outstanding_, now);
}

// Runs on the serving thread under the mutex, and a second call does nothing. The thread is not
// ended: it goes on turning without a descriptor until Stop.
void SerialDevice::Disconnect(const std::string& why) {
  if (disconnected_) return;
  log_.Fault(std::string(FaultName(FaultKind::Disconnect)) + ": " + why, Dir::None, -1);
  disconnected_ = true;
  // Withdrawn before the close, so that SlavePath stops giving out a path whose number the kernel
  // may reuse.
  serving_ = false;
  // Closing the master hangs the slave up: the host's reads fail at once.
  if (master_ >= 0) ::close(master_);
  if (slaveKeep_ >= 0) ::close(slaveKeep_);
  master_ = slaveKeep_ = -1;
  wire_.clear();
  queue_.clear();
  outstanding_.reset();
}

void SerialDevice::WriteDue(Clock::time_point now) {
  auto byteTime = ByteTime();
  if (byteTime.count() == 0) {
    // A line without a pace has no time between bytes: what is due goes in
    // one write, as back to back on a line, however the thread is scheduled.
    Bytes due;
    for (const auto& chunk : wire_) {
      // The order of the queue is kept: a chunk that is not due also stops the due ones behind it.
      if (chunk.notBefore > now) break;
      due.append(chunk.bytes, chunk.written, std::string::npos);
    }
    if (master_ < 0) return;
    ssize_t n = 0;
    if (!due.empty()) n = ::write(master_, due.data(), due.size());
    if (n < 0) {
      // A full pty is no error: the bytes stay in wire_ and are tried on the next turn. After
      // other failures they stay as well, with a note.
      if (errno != EAGAIN && errno != EINTR) log_.Note(std::string("write failed: ") + std::strerror(errno));
      return;
    }
    auto left = static_cast<std::size_t>(n);
    // Shares what was written out over the chunks. With 10 and 6 bytes due and 12 written, the
    // first chunk is removed and the second stays with 2 bytes marked as written. Empty chunks are
    // removed here too.
    while (!wire_.empty() && wire_.front().notBefore <= now) {
      auto& chunk = wire_.front();
      const std::size_t take = std::min(left, chunk.bytes.size() - chunk.written);
      chunk.written += take;
      left -= take;
      if (chunk.written < chunk.bytes.size()) break;
      wire_.pop_front();
    }
    return;
  }
  while (!wire_.empty() && master_ >= 0) {
    auto& chunk = wire_.front();
    if (chunk.notBefore > now) return;
    std::size_t end = chunk.bytes.size();
    if (byteTime.count() > 0) {
      if (chunk.firstSlot > now) return;
      // Byte 0 is due at the first slot itself, hence the added 1: at 9600 and 2.5 ms after it,
      // 2.5 / 1.04 gives 2, so 3 bytes are due in all, those already written included.
      auto due = static_cast<std::size_t>((now - chunk.firstSlot) / byteTime) + 1;
      end = std::min(end, due);
    }
    if (end > chunk.written) {
      // Measured for the oldest byte not yet written, as it is the one furthest behind its slot.
      NoteLate(chunk.id, chunk.firstSlot + byteTime * static_cast<std::int64_t>(chunk.written), now);
      ssize_t n = ::write(master_, chunk.bytes.data() + chunk.written, end - chunk.written);
      if (n < 0) {
        if (errno != EAGAIN && errno != EINTR) log_.Note(std::string("write failed: ") + std::strerror(errno));
        return;
      }
      chunk.written += static_cast<std::size_t>(n);
    }
    if (chunk.written < chunk.bytes.size()) return;
    wire_.pop_front();
  }
}

void SerialDevice::NoteLate(int id, Clock::time_point slot, Clock::time_point out) {
  // A byte that goes out after the slot of the byte behind it was not
  // carried at the line's rate: the thread was held back (a loaded
  // machine), and the gaps the host sees between the bytes are not a line's.
  // Logged with its slot and when it went out, for a test to tell a host's
  // fault from the machine's.
  if (out - slot <= ByteTime()) return;
  // At 9600 a byte goes out 1.0 ms after its slot without an entry, while 1.5 ms is logged as 1500
  // us late.
  LogEntry entry;
  entry.dir = Dir::ToHost;
  entry.layer = "pacing";
  entry.id = id;
  entry.micros = std::max<std::int64_t>(LogMicros(slot), 1);
  entry.endMicros = LogMicros(out);
  entry.text = "fell behind: " + std::to_string(entry.endMicros - entry.micros) + " us late";
  log_.Add(entry);
}

void SerialDevice::ReadHost(Clock::time_point now) {
  auto byteTime = ByteTime();
  std::size_t budget = kReadSlice;
  if (byteTime.count() > 0) {
    // After idleness the schedule restarts at the present time, but never before the slot that
    // follows the last byte, so two close bursts cannot outrun the line's rate.
    if (inIdle_) nextInSlot_ = std::max(nextInSlot_, now);
    if (nextInSlot_ > now) return;
    // Only as many bytes as have had their slot are read; the rest wait in the pty, where
    // LineBytesUnread finds them.
    budget = std::min(budget, static_cast<std::size_t>((now - nextInSlot_) / byteTime) + 1);
  }
  char buffer[kReadSlice];
  ssize_t n = ::read(master_, buffer, budget);
  if (n <= 0) {
    // An empty line is idle; the next byte then opens a new schedule in place of catching up on
    // slots that passed unused.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) inIdle_ = true;
    return;
  }
  Bytes bytes(buffer, static_cast<std::size_t>(n));
  LogEntry entry;
  entry.dir = Dir::FromHost;
  entry.layer = "bytes";
  entry.data = bytes;
  entry.baud = SlaveRate();
  if (byteTime.count() > 0) {
    auto first = nextInSlot_;
    auto last = first + byteTime * (n - 1);
    nextInSlot_ = last + byteTime;
    // The line falls idle when nothing more waits; the next byte then starts
    // a new schedule at the time it is seen.
    int waiting = 0;
    inIdle_ = static_cast<std::size_t>(n) < budget || ::ioctl(master_, FIONREAD, &waiting) != 0 || waiting == 0;
    entry.micros = std::max<std::int64_t>(LogMicros(first), 1);
    entry.endMicros = LogMicros(last);
  }
  log_.Add(entry);
  // The bytes are already logged at this point but never reach the decoder, as a unit listening at
  // another rate would not make them out.
  if (receiver_.profile().dropOnRateMismatch && !SameRate(entry.baud, unitRate_)) {
    log_.Note("bytes at " + std::to_string(entry.baud) + " baud lost: the unit is at " + std::to_string(unitRate_),
              Dir::FromHost);
    return;
  }
  // Strikes the run of bytes as it was read, which may be part of a frame or several frames.
  if (auto fault = faults_.Take(Dir::FromHost, -1, kIncomingByteFaults)) {
    log_.Fault(FaultText(*fault), Dir::FromHost, -1);
    std::size_t middle = Middle(bytes);
    switch (fault->kind) {
      case FaultKind::DropBytes:
        bytes.erase(middle, std::min<std::size_t>(fault->param, bytes.size() - middle));
        break;
      case FaultKind::FlipBytes:
        bytes[middle] = static_cast<char>(bytes[middle] ^ fault->param);
        break;
      case FaultKind::DuplicateBytes:
        bytes.insert(middle, 1, bytes[middle]);
        break;
      case FaultKind::DelayBytes:
        // Run delivers these once they are due; LineBytesUnread counts them until then.
        heldBytes_.push_back({now + std::chrono::milliseconds(fault->param), bytes});
        return;
      default:
        break;
    }
  }
  Deliver(bytes);
}

// One run may complete several frames or none. A disconnect caused by one frame discards those
// after it.
void SerialDevice::Deliver(const Bytes& bytes) {
  std::vector<DecodedFrame> frames;
  decoder_.Feed(bytes, frames);
  for (const auto& frame : frames) {
    if (disconnected_) return;
    HandleFrame(frame, false);
  }
}

// Checks a frame, answers it and passes its data on. faultsChecked is true for a frame that comes
// back from a delay or is the first handling of a duplicate: it is not logged as a frame again and
// draws no second fault, so a delayed frame cannot be delayed once more.
void SerialDevice::HandleFrame(const DecodedFrame& frame, bool faultsChecked) {
  LogEntry entry;
  entry.dir = Dir::FromHost;
  entry.layer = "frame";
  entry.id = frame.good ? frame.id : frame.firstByte;
  entry.data = frame.data;
  if (!frame.good) {
    entry.text = "bad block";
    log_.Add(entry);
    EmitControl(kNak, Bytes(1, static_cast<char>(frame.firstByte)));
    return;
  }
  if (!faultsChecked) log_.Add(entry);
  // Acknowledgements are dealt with before the fault and ACK steps below, so they are never
  // acknowledged in turn.
  if (frame.id == kAck || frame.id == kNak) {
    if (!outstanding_) return;
    Reader reader(frame.data);
    auto acked = reader.U8();
    if (frame.id == kAck) {
      // An ACK that names another frame is ignored, and the outstanding one waits on for its own.
      if (!reader.Ok() || acked != outstanding_->frame.id) return;
      OutFrame done = std::move(outstanding_->frame);
      outstanding_.reset();
      // The new rate starts when the host has acknowledged the acceptance; until then its bytes
      // are still judged against the old one.
      if (done.id == kBaudAccept && pendingRate_) {
        unitRate_ = pendingRate_;
        log_.Note("unit now at " + std::to_string(pendingRate_) + " baud");
        pendingRate_ = 0;
      }
      if (done.awaitsReply) {
        // A host that never answers the segment does not stop the unit for
        // good: after as long as a frame's sends take, the rest is dropped.
        replyDeadline_ = Clock::now() + std::chrono::milliseconds(receiver_.profile().resendMs) *
                                            std::max(receiver_.profile().maxSends, 1);
        awaitingReply_ = std::move(done);
      }
      return;
    }
    // With a limit of 2, the first two NAKs each bring a resend and the third gives the frame up.
    if (++outstanding_->naks > receiver_.profile().maxNakResends) {
      log_.Note("NAKed too often: given up", Dir::ToHost, outstanding_->frame.id);
      outstanding_.reset();
      return;
    }
    EmitData(*outstanding_, Clock::now());
    --outstanding_->sends;  // a NAK's resend is not a silence resend
    return;
  }
  bool dropAck = false;
  Clock::duration hold{};
  if (!faultsChecked) {
    if (auto fault = faults_.Take(Dir::FromHost, frame.id, kIncomingFrameFaults)) {
      log_.Fault(FaultText(*fault), Dir::FromHost, frame.id);
      switch (fault->kind) {
        case FaultKind::DropFrame:
          return;
        case FaultKind::DelayFrame:
          heldFrames_.push_back({Clock::now() + std::chrono::milliseconds(fault->param), frame});
          return;
        case FaultKind::DuplicateFrame:
          // This call acknowledges and handles the frame in full; the code below then does so a
          // second time, with that second ACK held for the fault's param in milliseconds.
          HandleFrame(frame, true);
          // The unit is slow to answer the copy: its answer is held.
          hold = std::chrono::milliseconds(fault->param);
          break;
        // Answers as if the checksum had failed, and the good frame is not handled.
        case FaultKind::FlipBytes:
          EmitControl(kNak, Bytes(1, static_cast<char>(frame.id)));
          return;
        // The frame is still handled below; just its acknowledgement is withheld.
        case FaultKind::DropAck:
          dropAck = true;
          break;
        case FaultKind::Disconnect:
          Disconnect("disconnect after frame " + std::to_string(frame.id));
          return;
        default:
          break;
      }
    }
  }
  if (faults_.Standing(FaultKind::NakAll)) {
    log_.Fault(FaultName(FaultKind::NakAll), Dir::FromHost, frame.id);
    EmitControl(kNak, Bytes(1, static_cast<char>(frame.id)));
    return;
  }
  // Must be worked out before lastUnacked_ is changed below. Both id and data have to match, so a
  // new frame with the same id but other content is handled as new.
  bool resend = lastUnacked_ && lastUnacked_->id == frame.id && lastUnacked_->data == frame.data;
  if (frame.id != kNoAck) {
    if (dropAck) {
      lastUnacked_ = frame;
    } else {
      lastUnacked_.reset();
      // Sent before the frame is handled, so that the ACK goes on the wire ahead of the unit's
      // answers to it.
      EmitControl(kAck, Value16(frame.id), hold);
    }
  }
  if (resend) {
    // The host sent it again because our acknowledgement was lost: it was
    // handled already.
    log_.Note("the host sent it again after a lost acknowledgement", Dir::FromHost, frame.id);
    return;
  }
  HandleDataFrame(frame.id, frame.data);
}

// Takes out what belongs to the line itself and gives the rest to the receiver. Segment replies
// are taken here while one is awaited; segments go to HandleSegment if the profile lists T001, and
// otherwise to the receiver like other packets.
void SerialDevice::HandleDataFrame(std::uint8_t id, const Bytes& data) {
  if (awaitingReply_ && (id == kSegmentAccepted || id == kSegmentRejected)) {
    Reader reader(data);
    // The braces matter: they fix left-to-right evaluation, so the fields are read in the order
    // they lie in the data.
    SegmentReply reply{reader.U16(), reader.U16(), reader.U8()};
    // Any reply ends the wait, matching or not. After a match StartNext is free to send the next
    // segment; otherwise the rest of the group is dropped.
    OutFrame waited = std::move(*awaitingReply_);
    awaitingReply_.reset();
    bool matches = reader.Ok() && reply.kind == waited.replyKind && reply.id == waited.replyId &&
                   reply.sequence == waited.replySequence;
    if (id == kSegmentRejected || !matches) {
      log_.Note(id == kSegmentRejected ? "host rejected a segment" : "segment reply does not match", Dir::FromHost,
                id);
      int group = waited.group;
      std::erase_if(queue_, [group](const OutFrame& f) { return f.group == group; });
    }
    return;
  }
  if ((id == kSegmentOpen || id == kSegmentNext) && receiver_.profile().Has("T001")) {
    HandleSegment(id, data);
    return;
  }
  if (id == kBaudRequest) {
    HandleBaudRequest(data);
    return;
  }
  receiver_.Handle(Packet{id, data});
  // A unit takes the region it was sent at the raised rate, then listens at
  // its starting rate again; the host follows without asking.
  const std::uint32_t after =
      receiver_.profile().rateAfterRegion ? receiver_.profile().rateAfterRegion : receiver_.profile().lineRate;
  if (id == kRegionComplete && unitRate_ != after) {
    unitRate_ = after;
    log_.Note("unit at " + std::to_string(unitRate_.load()) + " baud after the region");
  }
}

// Rebuilds one large packet at a time from an opening and its continuations. Replies go through
// the queue as data frames, so the host has to acknowledge them, and they wait for any frame in
// flight.
void SerialDevice::HandleSegment(std::uint8_t id, const Bytes& data) {
  auto reply = [&](bool accepted, std::uint16_t kind, std::uint16_t largeId, std::uint8_t sequence) {
    OutFrame frame;
    frame.id = accepted ? kSegmentAccepted : kSegmentRejected;
    frame.data = EncodeSegmentReply({kind, largeId, sequence});
    frame.packetId = frame.id;
    QueueFrame(std::move(frame));
  };
  Reader reader(data);
  if (id == kSegmentOpen) {
    std::uint32_t total = reader.U32();
    std::uint16_t largeId = reader.U16();
    if (!reader.Ok()) {
      log_.Note("opening segment too short", Dir::FromHost, id);
      return;
    }
    Bytes first = reader.Rest();
    // A readable new opening discards a transfer that was not finished; one too short to read
    // leaves it as it was.
    segmentIn_ = SegmentIn{};
    if (first.size() > total || total > receiver_.profile().largestHostPacket) {
      log_.Note("opening segment announces " + std::to_string(total) + " bytes: rejected", Dir::FromHost, id);
      reply(false, kSegmentOpen, largeId, 0);
      return;
    }
    // A packet complete in its opening gets the frame's ACK but no segment reply, just as
    // SendPacket awaits none in that case.
    if (first.size() == total) {
      receiver_.Handle(Packet{largeId, first});
      return;
    }
    segmentIn_.active = true;
    segmentIn_.id = largeId;
    segmentIn_.total = total;
    segmentIn_.data = first;
    reply(true, kSegmentOpen, largeId, 0);
    return;
  }
  std::uint8_t sequence = reader.U8();
  if (!segmentIn_.active || !reader.Ok()) {
    log_.Note("continuation segment without its opening", Dir::FromHost, id);
    reply(false, kSegmentNext, segmentIn_.id, segmentIn_.sequence);
    segmentIn_ = SegmentIn{};
    return;
  }
  Bytes part = reader.Rest();
  // Cannot wrap: while a transfer is active, less than the total has been collected, because the
  // segment that completes it also ends it.
  std::size_t remaining = segmentIn_.total - segmentIn_.data.size();
  // Every part must be full except the last. With a total of 600 and 249 bytes in the opening, 351
  // remain, so the next part must have 254 bytes and the one after it 97.
  bool lengthOk = part.size() <= remaining && (part.size() == kNextSegment || part.size() == remaining);
  if (!lengthOk || sequence != segmentIn_.sequence) {
    log_.Note("continuation segment " + std::to_string(sequence) + " of " + std::to_string(part.size()) +
                  " bytes: rejected",
              Dir::FromHost, id);
    // Reports the sequence that was expected, not the one received. The transfer then ends, and
    // the host has to begin again with an opening.
    reply(false, kSegmentNext, segmentIn_.id, segmentIn_.sequence);
    segmentIn_ = SegmentIn{};
    return;
  }
  segmentIn_.data += part;
  reply(true, kSegmentNext, segmentIn_.id, sequence);
  ++segmentIn_.sequence;
  if (segmentIn_.data.size() == segmentIn_.total) {
    Packet packet{segmentIn_.id, std::move(segmentIn_.data)};
    // The state is cleared before the receiver runs, so the transfer is closed whatever the
    // handling leads to. The reply above is already queued and goes ahead of frames queued by that
    // handling.
    segmentIn_ = SegmentIn{};
    receiver_.Handle(packet);
  }
}

void SerialDevice::HandleBaudRequest(const Bytes& data) {
  Reader reader(data);
  std::uint32_t requested = reader.U32();
  if (!reader.Ok()) {
    log_.Note("rate request too short", Dir::FromHost, kBaudRequest);
    return;
  }
  // A nonzero rate in the profile overrides what the host asked for; the reply tells the host
  // which rate holds. The change itself waits for the ACK in HandleFrame.
  std::uint32_t accepted = receiver_.profile().acceptedRate ? receiver_.profile().acceptedRate : requested;
  pendingRate_ = accepted;
  receiver_.Send(kBaudAccept, Value32(accepted));
}

// The wire must not be empty. With 3 bytes written this is the first slot plus 3 byte times; on an
// unpaced line the byte time is 0 and the chunk's start time remains.
SerialDevice::Clock::time_point SerialDevice::NextOut() const {
  const auto& chunk = wire_.front();
  return std::max(chunk.notBefore, chunk.firstSlot + ByteTime() * static_cast<std::int64_t>(chunk.written));
}

SerialDevice::Clock::time_point SerialDevice::NextWake(Clock::time_point now) const {
  auto wake = now + kLongestSleep;
  if (outstanding_) wake = std::min(wake, outstanding_->deadline);
  if (awaitingReply_) wake = std::min(wake, replyDeadline_);
  for (const auto& held : heldFrames_) wake = std::min(wake, held.due);
  for (const auto& held : heldBytes_) wake = std::min(wake, held.due);
  // A negative value means the receiver has no timer running.
  int timer = receiver_.NextDueMs();
  if (timer >= 0) wake = std::min(wake, now + std::chrono::milliseconds(timer));
  // A byte or a read slot already due is waited for as the port being ready
  // (Run polls for it), not as a time: a time already past made the poll
  // return at once, and the loop turned a core for every paced byte's gap
  // and for as long as the host had no byte to read.
  if (!wire_.empty()) {
    const auto next = NextOut();
    if (next > now) wake = std::min(wake, next);
  }
  if (ByteTime().count() > 0 && !inIdle_ && nextInSlot_ > now) wake = std::min(wake, nextInSlot_);
  // Never before now, as the sleeps in Run take no negative time.
  return std::max(wake, now);
}

// Each turn works out under the lock what to wait for, sleeps without it so that other threads can
// queue packets, then takes it again to do the work.
void SerialDevice::Run() {
  while (!stop_) {
    turns_.fetch_add(1, std::memory_order_relaxed);
    auto now = Clock::now();
    Clock::time_point wake;
    bool wantIn = false, wantOut = false;
    int fd = -1;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      wake = NextWake(now);
      // The copy stays valid during the unlocked wait: the master is closed by this thread itself,
      // or by Stop after the join.
      fd = master_;
      bool paced = ByteTime().count() > 0;
      // Input is polled only when a read slot is due; otherwise bytes waiting for their slots
      // would end each poll at once.
      wantIn = fd >= 0 && (!paced || inIdle_ || nextInSlot_ <= now);
      wantOut = fd >= 0 && !wire_.empty() && NextOut() <= now;
    }
    pollfd pfd{fd, static_cast<short>((wantIn ? POLLIN : 0) | (wantOut ? POLLOUT : 0)), 0};
    auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now);
    timespec ts{static_cast<time_t>(wait.count() / 1000000000), static_cast<long>(wait.count() % 1000000000)};
    if (fd >= 0 && pfd.events) {
      ::ppoll(&pfd, 1, &ts, nullptr);
    } else {
      ::nanosleep(&ts, nullptr);
    }
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    now = Clock::now();
    // When the thread slept without polling, revents is still 0 and no read is tried.
    if (master_ >= 0 && (pfd.revents & POLLIN)) ReadHost(now);
    while (!heldBytes_.empty() && heldBytes_.front().due <= now) {
      Bytes bytes = std::move(heldBytes_.front().bytes);
      heldBytes_.pop_front();
      Deliver(bytes);
    }
    while (!heldFrames_.empty() && heldFrames_.front().due <= now) {
      DecodedFrame frame = std::move(heldFrames_.front().frame);
      heldFrames_.pop_front();
      HandleFrame(frame, true);
    }
    // Timers, resends and the next frame come after the input and before the write, so an answer
    // to what was just read can go out in the same turn.
    receiver_.RunDue();
    CheckResend(now);
    StartNext(now);
    // The time is taken again because Wire stamped new chunks later than now; judged by the older
    // time, they would not be due until the next turn.
    WriteDue(Clock::now());
  }
}

}  // namespace devsim
