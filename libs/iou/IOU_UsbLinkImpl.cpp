/*
 * Runs the USB session: it wraps frames in a header, writes them on the caller's thread, and
 * collects the device's packets on two reader threads. The interrupt reader handles what arrives
 * on its pipe and, on a data-available notice, wakes the bulk reader, which reads until an empty
 * packet. Both pass packets to Dispatch, which queues application data and records the session's
 * replies. UsbLinkState_t holds all that the threads share, so a reader that outlasts its join
 * still has valid state. A reader's failure is stored there and thrown on the caller's thread at
 * its next call.
 */
#include "iou/IOU_UsbLinkImpl.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "glo/GLO_Exception.h"
#include "iol/IOL_Link.h"
#include "iou/IOU_UsbLink.h"
#include "win/WIN_Error.h"
#include "win/WIN_Handle.h"

namespace iou {

namespace {

// Least significant byte first: 34 12 reads as 0x1234.
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Each byte is widened to unsigned before its shift; as an int, a top byte of 0x80 or more would
// be shifted into the sign bit.
std::uint32_t Read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Put32(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

UsbLinkState_t::UsbLinkState_t(std::shared_ptr<UsbTransportIntf_t> transport) : m_transport(std::move(transport)) {}

// Header layout: layer in byte 0, id in bytes 4 and 5, data size in bytes 8 to 11, data from byte
// 12. Both readers call this, so what it changes is atomic or under a mutex. An exception here
// ends the calling reader through Guard, which stores it.
void UsbLinkState_t::Dispatch(std::unique_ptr<iol::RawBytes_t> packet) {
  const std::uint8_t* bytes = packet->GetBytes();
  const std::uint32_t length = packet->GetUsed();
  // Must come first: the fields below are read without further checks, and the subtraction in the
  // size test would wrap. A 16-byte packet must state a size of 4.
  if (length < kHeaderSize) throw Exception_t(__FILE__, __LINE__, L"a received packet is shorter than its header");
  const std::uint8_t layer = bytes[0];
  const std::uint16_t id = Read16(bytes + 4);
  const std::uint32_t size = Read32(bytes + 8);
  if (size != length - kHeaderSize)
    throw Exception_t(__FILE__, __LINE__, L"a received packet's size field disagrees with its length");
  if (layer == kLayerApplication) {
    // Application packets before the started reply are not the session's.
    if (!m_started.load()) return;
    {
      std::lock_guard<std::mutex> lock(m_queueMutex);
      m_queue.push_back(std::move(packet));
    }
    // Signalled after the packet is in the queue, so a woken reader of frames can find it.
    m_packetArrived.Set();
    return;
  }
  if (layer != kLayerProtocol) return;
  if (id == kDataAvailable && m_started.load()) {
    if (size != 0) throw Exception_t(__FILE__, __LINE__, L"a data-available packet carries data");
    {
      std::lock_guard<std::mutex> lock(m_dataMutex);
      // A flag, not a count: several notices before the bulk reader wakes become one, which is
      // enough because it then reads until the device has nothing more.
      m_dataAvailable = true;
    }
    m_dataWake.notify_all();
  } else if (id == kSizeReply && m_started.load()) {
    if (size != 4) throw Exception_t(__FILE__, __LINE__, L"a packet-size reply that is not 4 bytes");
    const std::uint32_t largest = Read32(bytes + kHeaderSize);
    // The size counts the header: 12 or less leaves no room for data.
    if (largest <= kHeaderSize) throw Exception_t(__FILE__, __LINE__, L"a packet size without room for data");
    // Stores the room for data alone: a reply of 64 gives 52. The check above keeps it from being
    // 0, which Open takes as "no reply yet".
    m_appPacketSize.store(largest - static_cast<std::uint32_t>(kHeaderSize));
  } else if (id == kSessionStarted) {
    if (size != 4) throw Exception_t(__FILE__, __LINE__, L"a started reply that is not 4 bytes");
    // Stored before m_started, so a thread that sees the session started also sees its unit id.
    m_unitId.store(Read32(bytes + kHeaderSize));
    m_started.store(true);
  }
}

void UsbLinkState_t::StoreError(const Exception_t& error) {
  {
    std::lock_guard<std::mutex> lock(m_errorMutex);
    // The first error is kept; later ones, often only consequences of it, are dropped.
    if (!m_error) m_error.emplace(error);
  }
  // Set after the error is stored, so that a waiter woken by the event finds something to throw.
  m_errorEvent.Set();
}

// Throws a copy and keeps the stored error, so every later call on the link fails the same way.
void UsbLinkState_t::RethrowError() {
  std::lock_guard<std::mutex> lock(m_errorMutex);
  if (!m_error) return;
  m_errorEvent.Reset();
  throw Exception_t(*m_error);
}

bool UsbLinkState_t::HasError() {
  std::lock_guard<std::mutex> lock(m_errorMutex);
  return m_error.has_value();
}

// Holds the lock only to unlink the packet; the copy into a frame is made outside it, so the
// readers are not held up. The offsets need no check, as Dispatch queues no packet shorter than
// its header.
std::optional<iol::Frame_t> UsbLinkState_t::TakeFrame() {
  std::unique_ptr<iol::RawBytes_t> packet;
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_queue.empty()) return std::nullopt;
    packet = std::move(m_queue.front());
    m_queue.pop_front();
  }
  const std::uint8_t* bytes = packet->GetBytes();
  return iol::Frame_t(Read16(bytes + 4), std::vector<std::uint8_t>(bytes + kHeaderSize, bytes + packet->GetUsed()));
}

// Gathers one packet from as many blocks as it takes. A full block means more may follow and a
// shorter one ends the packet, so a packet of exactly two blocks ends with a third read of 0
// bytes. Null means a stop was requested; a part already read is then dropped.
std::unique_ptr<iol::RawBytes_t> UsbLinkState_t::ReadPacket(bool bulk) {
  const std::size_t block = bulk ? kBulkReadSize : kInterruptReadSize;
  auto packet = std::make_unique<iol::RawBytes_t>(static_cast<std::uint32_t>(block));
  for (;;) {
    if (packet->GetUsed() >= kLargestReceivedPacket)
      throw Exception_t(__FILE__, __LINE__, L"a received packet passed 64 KiB");
    std::uint8_t* at = packet->PrepareBlock();
    const std::optional<std::size_t> n = bulk ? m_transport->BulkRead(at, block) : m_transport->InterruptRead(at, block);
    if (!n) return nullptr;
    if (*n > block) throw Exception_t(__FILE__, __LINE__, L"a read returned more than it was given room for");
    packet->Commit(static_cast<std::uint32_t>(*n));
    if (*n != block) return packet;
  }
}

// Runs a reader's whole body, since an exception leaving a thread's function would end the
// process. Link errors are stored as they are, other library errors are rebuilt as link errors
// with their own file, line and message, and anything else gets the reader's file.
template <class Body_t>
void UsbLinkState_t::Guard(const char* sourceFile, Body_t body) {
  try {
    body();
  } catch (const glo::Terminate_t&) {
    // A stop, not a failure.
  } catch (const Exception_t& error) {
    StoreError(error);
  } catch (const glo::Exception_t& error) {
    StoreError(Exception_t(error.GetSourceFile().c_str(), error.GetLine(), error.GetMessage()));
  } catch (...) {
    StoreError(Exception_t(sourceFile, __LINE__));
  }
}

void UsbLinkState_t::RunInterruptReader() {
  Guard(__FILE__, [this] {
    for (;;) {
      std::unique_ptr<iol::RawBytes_t> packet = ReadPacket(false);
      // Null is a requested stop, so the thread ends without storing an error.
      if (!packet) return;
      // An empty interrupt read carries no packet.
      if (packet->GetUsed() == 0) continue;
      Dispatch(std::move(packet));
    }
  });
}

void UsbLinkState_t::RunBulkReader() {
  Guard(__FILE__, [this] {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(m_dataMutex);
        // The condition is tested before sleeping, so a notice or stop that came while this thread
        // was still reading is not missed.
        m_dataWake.wait(lock, [this] { return m_dataAvailable || m_stopping; });
        if (m_stopping) return;
        // Cleared before the reading starts: a notice that arrives meanwhile sets it again and
        // causes another round. Clearing it afterwards would lose that notice.
        m_dataAvailable = false;
      }
      for (;;) {
        std::unique_ptr<iol::RawBytes_t> packet = ReadPacket(true);
        if (!packet) return;
        // A packet of 0 bytes: the device has nothing more.
        if (packet->GetUsed() == 0) break;
        Dispatch(std::move(packet));
      }
    }
  });
}

// Ends both places where a reader can block: the bulk reader's wait for a notice and a read in the
// transport. The flag is set under the mutex so that it can't fall between the bulk reader's test
// and its sleep.
void UsbLinkState_t::RequestStop() {
  {
    std::lock_guard<std::mutex> lock(m_dataMutex);
    m_stopping = true;
  }
  m_dataWake.notify_all();
  m_transport->RequestStop();
}

UsbLinkImpl_t::UsbLinkImpl_t(thr::CancelRequested_t& cancel, std::uint32_t defaultTimeout, const std::wstring& path)
    : m_cancel(cancel), m_log(GetUsbDebugLog()) {
  m_log << "Constructing link for DeviceId: " << path << "\n";
  // Outside the try block: if the transport can't be opened there is no state for Close to use and
  // no thread to stop.
  m_state = std::make_shared<UsbLinkState_t>(OpenUsbTransport(path));
  try {
    Open(defaultTimeout);
  } catch (...) {
    // The destructor does not run for a constructor that throws, so readers already started must
    // be stopped here.
    Close();
    throw;
  }
}

UsbLinkImpl_t::~UsbLinkImpl_t() {
  if (m_log.IsEnabled()) m_log << "Destructing link." << "\n";
  Close();
}

void UsbLinkImpl_t::Close() noexcept {
  // Has to come before the resets, which wait for the threads to end. After a failure early in
  // Open the thread pointers are still null and the resets do nothing.
  m_state->RequestStop();
  // Each reader is joined for at most its stop limit; one that is still
  // blocked in the transport runs on with its own share of the state.
  m_interruptReader.reset();
  m_bulkReader.reset();
}

// Tests every millisecond or so until done() holds. A stored error is thrown first, so a reader's
// failure ends the wait at once instead of as a time-out. The condition is tested before the
// clock, so even a time-out of 0 tests it once.
template <class Done_t>
bool UsbLinkImpl_t::PollFor(Done_t done, std::uint32_t timeout) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    m_state->RethrowError();
    if (done()) return true;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() > timeout) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The order matters. The readers must run before the start request, because they receive its
// reply, and the size request must wait for that reply, because Dispatch ignores a size reply
// before the session has started.
void UsbLinkImpl_t::Open(std::uint32_t defaultTimeout) {
  UsbTransportIntf_t& transport = m_state->Transport();
  if (transport.GetInterfaceVersion() > 1) throw FutureApi_t(__FILE__, __LINE__);
  m_usbPacketSize = transport.GetPacketSize();
  // The zero-length-write rule divides by it.
  if (m_usbPacketSize == 0) throw Exception_t(__FILE__, __LINE__, L"the USB packet size is 0");

  // The readers share the state, not the link: see UsbLinkState_t.
  m_bulkReader = std::make_unique<thr::OsThread_t>(
      [](thr::ThreadContext_t& context) -> unsigned {
        context.GetUserData<UsbLinkState_t>()->RunBulkReader();
        return 0;
      },
      m_state);
  m_interruptReader = std::make_unique<thr::OsThread_t>(
      [](thr::ThreadContext_t& context) -> unsigned {
        context.GetUserData<UsbLinkState_t>()->RunInterruptReader();
        return 0;
      },
      m_state);

  SendFrameWithTimeout(kLayerProtocol, iol::Frame_t(kStartSession), defaultTimeout);
  if (!PollFor([this] { return m_state->IsStarted(); }, defaultTimeout)) throw glo::Timeout_t(__FILE__, __LINE__);
  SendFrameWithTimeout(kLayerProtocol, iol::Frame_t(kSizeRequest), defaultTimeout);
  // An unanswered size request is not a failure: the fallback size is used. An unanswered start
  // request above is one.
  if (!PollFor([this] { return m_state->GetAppPacketSize() != 0; }, defaultTimeout))
    m_state->SetAppPacketSize(UsbLink_t::kFallbackPacketSize);
}

iol::Frame_t UsbLinkImpl_t::GetFrameWithTimeout(std::uint32_t timeout) {
  m_state->RethrowError();
  // Reset before looking in the queue: a packet that arrives after the look sets the event again
  // and ends the wait. In the other order its signal could be wiped while the packet sits in the
  // queue.
  m_state->PacketArrived().Reset();
  std::optional<iol::Frame_t> frame = m_state->TakeFrame();
  if (!frame) frame = WaitForFrame(timeout);
  if (m_log.IsEnabled())
    m_log << "GetFrameWithTimeout complete. Id: " << frame->GetPacketId()
          << " Size: " << static_cast<std::uint32_t>(frame->GetData().size()) << "\n";
  return std::move(*frame);
}

// Waits for an error, a packet, a cancel or the time-out. Each pass waits only for what is left:
// with 1000 ms and a stale signal after 300, the next wait is 700.
std::optional<iol::Frame_t> UsbLinkImpl_t::WaitForFrame(std::uint32_t timeout) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    std::uint32_t left = timeout;
    if (timeout != iol::Link_t::Infinite) {
      const auto elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      // Clamped to 0, since an unsigned subtraction past the limit would wrap to a very long wait.
      left = elapsed >= timeout ? 0 : timeout - static_cast<std::uint32_t>(elapsed);
    }
    const thr::WaitResult_t result =
        m_cancel.WaitAny({m_state->ErrorEvent().Get(), m_state->PacketArrived().Get()}, left);
    if (result.kind == thr::WaitResult_t::kCancelled) throw glo::Terminate_t(__FILE__, __LINE__);
    if (result.kind == thr::WaitResult_t::kTimedOut) throw glo::Timeout_t(__FILE__, __LINE__);
    if (result.kind != thr::WaitResult_t::kSignalled) throw win::Error_t(__FILE__, __LINE__);
    // Index 0 is the error event, by its place in the list above. StoreError stores before it
    // signals, so RethrowError is expected to throw; the assertion marks a broken invariant.
    if (result.index == 0) {
      m_state->RethrowError();
      throw glo::Assert_t(__FILE__, __LINE__);
    }
    // The signal may be late for a packet an earlier read already took
    // from the queue: then the wait goes on.
    m_state->PacketArrived().Reset();
    if (std::optional<iol::Frame_t> frame = m_state->TakeFrame()) return frame;
  }
}

// Builds header and data in one buffer and writes it in pieces. With id 0x0102 and 3 data bytes,
// bytes 4 and 5 are 02 01, byte 8 is 3 and the whole is 15 bytes; header bytes not set here stay
// 0.
void UsbLinkImpl_t::SendFrameWithTimeout(std::uint8_t layer, const iol::Frame_t& frame, std::uint32_t timeout) {
  m_state->RethrowError();
  const std::vector<std::uint8_t>& data = frame.GetData();
  // Keeps header and data together within 32 bits, so the size field can't be cut short.
  if (data.size() > 0xFFFFFFFFu - kHeaderSize) throw glo::Assert_t(__FILE__, __LINE__);
  std::vector<std::uint8_t> bytes(kHeaderSize + data.size(), 0);
  bytes[0] = layer;
  bytes[4] = static_cast<std::uint8_t>(frame.GetPacketId());
  bytes[5] = static_cast<std::uint8_t>(frame.GetPacketId() >> 8);
  Put32(bytes.data() + 8, static_cast<std::uint32_t>(data.size()));
  if (!data.empty()) std::memcpy(bytes.data() + kHeaderSize, data.data(), data.size());

  const std::function<bool()> cancelled = [this] { return m_cancel.IsRequested(); };
  // The time-out applies to each piece, not to the frame as a whole. Only a transport failure is
  // stored for later calls; a cancel or a time-out is thrown to this caller alone.
  auto write = [&](const std::uint8_t* piece, std::size_t size) {
    UsbTransportIntf_t::WriteResult_t result;
    try {
      result = m_state->Transport().BulkWrite(piece, size, timeout, cancelled);
    } catch (const Exception_t& error) {
      // A transport that failed stays failed for every later call.
      m_state->StoreError(error);
      throw;
    }
    if (result == UsbTransportIntf_t::WriteResult_t::kCancelled) throw glo::Terminate_t(__FILE__, __LINE__);
    if (result == UsbTransportIntf_t::WriteResult_t::kTimedOut) throw glo::Timeout_t(__FILE__, __LINE__);
  };
  // The closing empty write depends on the total with its header: on 64-byte bus packets, 52 data
  // bytes make 64 and need it, while 53 make 65 and end with a short packet by themselves.
  for (std::size_t at = 0; at < bytes.size(); at += kBulkReadSize)
    write(bytes.data() + at, std::min(kBulkReadSize, bytes.size() - at));
  // A transfer of whole bus packets ends only with a zero-length one.
  if (bytes.size() % m_usbPacketSize == 0) write(bytes.data(), 0);
  if (m_log.IsEnabled())
    m_log << "SendFrameWithTimeout complete. Layer: " << static_cast<std::uint16_t>(layer)
          << " Id: " << frame.GetPacketId() << " Size: " << static_cast<std::uint32_t>(data.size()) << "\n";
}

}  // namespace iou
