#pragma once
// The USB link's inside: the state the caller and the reader threads share,
// the dispatcher of received packets, and the readers.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "iol/IOL_Frame.h"
#include "iol/IOL_RawBytes.h"
#include "iou/IOU_Exception.h"
#include "iou/IOU_UsbTransport.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Thread.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_Event.h"

namespace iou {

constexpr std::uint8_t kLayerProtocol = 0;
constexpr std::uint8_t kLayerApplication = 20;
constexpr std::uint16_t kDataAvailable = 2;
constexpr std::uint16_t kStartSession = 5;
constexpr std::uint16_t kSessionStarted = 6;
constexpr std::uint16_t kSizeRequest = 16;
constexpr std::uint16_t kSizeReply = 17;
constexpr std::size_t kHeaderSize = 12;
// No packet of the protocol comes near this; a device that keeps filling
// whole reads is broken.
constexpr std::uint32_t kLargestReceivedPacket = 64u << 10;

// What the caller's thread and the two readers share. The readers hold it by
// shared ownership, so a reader still blocked after its join ran out never
// touches freed state.
class UsbLinkState_t {
 public:
  explicit UsbLinkState_t(std::shared_ptr<UsbTransportIntf_t> transport);

  // One received packet, header included. iou::Exception_t when it is
  // malformed or a layer-0 packet breaks its rules.
  void Dispatch(std::unique_ptr<iol::RawBytes_t> packet);

  // Keeps the first error and wakes the caller.
  void StoreError(const Exception_t& error);
  // Throws a copy of the stored error, if any; it stays stored.
  void RethrowError();
  bool HasError();

  // The oldest received application packet, if any.
  std::optional<iol::Frame_t> TakeFrame();

  // The interrupt reader and the bulk reader; they end on RequestStop.
  void RunInterruptReader();
  void RunBulkReader();
  void RequestStop();

  UsbTransportIntf_t& Transport() { return *m_transport; }
  win::Event_t& PacketArrived() { return m_packetArrived; }
  win::Event_t& ErrorEvent() { return m_errorEvent; }
  bool IsStarted() const { return m_started.load(); }
  std::uint32_t GetAppPacketSize() const { return m_appPacketSize.load(); }
  void SetAppPacketSize(std::uint32_t size) { m_appPacketSize.store(size); }
  std::uint32_t GetUnitId() const { return m_unitId.load(); }

 private:
  // Reads one packet of whole blocks into a buffer; nothing on a stop.
  std::unique_ptr<iol::RawBytes_t> ReadPacket(bool bulk);
  // A reader's end: every failure becomes the stored error.
  template <class Body_t>
  void Guard(const char* sourceFile, Body_t body);

  std::shared_ptr<UsbTransportIntf_t> m_transport;
  win::Event_t m_packetArrived{true, false};
  win::Event_t m_errorEvent{true, false};

  std::mutex m_queueMutex;
  std::deque<std::unique_ptr<iol::RawBytes_t>> m_queue;

  std::mutex m_dataMutex;
  std::condition_variable m_dataWake;
  bool m_dataAvailable = false;
  bool m_stopping = false;

  std::atomic<bool> m_started{false};
  std::atomic<std::uint32_t> m_appPacketSize{0};
  std::atomic<std::uint32_t> m_unitId{0};

  std::mutex m_errorMutex;
  std::optional<Exception_t> m_error;
};

class UsbLinkImpl_t {
 public:
  UsbLinkImpl_t(thr::CancelRequested_t& cancel, std::uint32_t defaultTimeout, const std::wstring& path);
  ~UsbLinkImpl_t();

  iol::Frame_t GetFrameWithTimeout(std::uint32_t timeout);
  void SendFrameWithTimeout(std::uint8_t layer, const iol::Frame_t& frame, std::uint32_t timeout);
  std::uint32_t GetMaxPacketSize() const { return m_state->GetAppPacketSize(); }
  std::uint32_t GetUnitId() const { return m_state->GetUnitId(); }

 private:
  void Open(std::uint32_t defaultTimeout);
  // Waits for the next packet, the link's error or the caller's cancel.
  std::optional<iol::Frame_t> WaitForFrame(std::uint32_t timeout);
  void Close() noexcept;
  // Polls every millisecond until done answers true or the time is past;
  // a stored reader error ends it at once.
  template <class Done_t>
  bool PollFor(Done_t done, std::uint32_t timeout);

  thr::CancelRequested_t& m_cancel;
  win::DebugServer_t& m_log;
  std::shared_ptr<UsbLinkState_t> m_state;
  std::uint16_t m_usbPacketSize = 0;
  std::unique_ptr<thr::OsThread_t> m_bulkReader;
  std::unique_ptr<thr::OsThread_t> m_interruptReader;
};

}  // namespace iou
