#pragma once
// The abstract device link that the serial and USB links implement, and the
// generic operations all protocol code talks to a device through.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "iol/IOL_Frame.h"
#include "iol/IOL_Packet.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_DebugServer.h"

namespace iol {

class Link_t {
 public:
  static constexpr std::uint32_t DefaultTimeout = 3000;
  static constexpr std::uint32_t Infinite = 0xFFFFFFFFu;

  // The cancellation source is not owned: its owner keeps it alive as long
  // as the link.
  explicit Link_t(thr::CancelRequested_t& cancel) : m_cancel(cancel) {}
  Link_t(const Link_t&) = delete;
  Link_t& operator=(const Link_t&) = delete;

  // Time-outs are milliseconds; Infinite waits without limit.
  virtual void ReadFrame(Frame_t& frame, std::uint32_t timeout) = 0;
  virtual void WriteFrame(const Frame_t& frame, std::uint32_t timeout) = 0;
  virtual ~Link_t() = default;
  // The largest packet data size the link carries.
  virtual std::uint32_t GetMaxPacketSize() = 0;
  // How many frames so far the device may have taken more than once: a
  // frame sent again after an answer that was lost or damaged, and then
  // acknowledged, can have been taken by its first copy as well. A link
  // that cannot lose answers has none.
  virtual unsigned GetDoubtfulFrames() const { return 0; }

  void SendPacket(const Packet_t& packet, std::uint32_t timeout);
  void SendPacket(const Packet_t& packet) { SendPacket(packet, m_defaultTimeout); }
  // Waits for a frame of the packet's id and reads it into the packet;
  // frames of other ids are dropped. glo::Timeout_t when none came in time.
  void GetPacket(Packet_t& packet, std::uint32_t timeout);
  // The same for the first packet of the list whose id matches; returns its
  // position in the list.
  std::size_t GetPacket(const std::vector<Packet_t*>& packets, std::uint32_t timeout);

  std::uint32_t GetDefaultTimeout() const { return m_defaultTimeout; }
  void SetDefaultTimeout(std::uint32_t timeout) { m_defaultTimeout = timeout; }
  thr::CancelRequested_t& GetCancel() const { return m_cancel; }
  // Runs what a cancelled transfer still sends (its abort, its closing
  // packet) with the cancel request withdrawn, so that the write is not
  // cancelled at once, then puts back a request that stood. The request is
  // also the stop of whoever runs the transfer (a dialog's stop event,
  // which its worker's catch chain reads to tell a stop from a failure):
  // the closing packet must not take the stop from them.
  void SendWithCancelWithdrawn(const std::function<void()>& send);

 protected:
  // Whether the time since a wait started is past its time-out.
  static bool Expired(std::uint32_t elapsed, std::uint32_t timeout) { return timeout != Infinite && elapsed > timeout; }

 private:
  thr::CancelRequested_t& m_cancel;
  std::uint32_t m_defaultTimeout = DefaultTimeout;
};

// "IoLinkDebug.txt" in the application's temporary folder, made on first
// use; it writes only while the "ShowDebug" setting is on.
win::DebugServer_t& GetLinkDebugLog();

}  // namespace iol
