/*
 * Implements the sends and waits that work over a link's ReadFrame and WriteFrame. A packet turns
 * itself into a frame for sending; on receipt, frames are read until one carries a wanted id, and
 * the matching packet reads itself from it. The single-packet GetPacket also traces its steps to
 * the debug log, which all links share.
 */
#include "iol/IOL_Link.h"

#include "glo/GLO_Exception.h"
#include "win/WIN_Folders.h"
#include "win/WIN_RegSettings.h"
#include "win/WIN_TickTimer.h"

namespace iol {

void Link_t::SendPacket(const Packet_t& packet, std::uint32_t timeout) { WriteFrame(packet.Write(), timeout); }

void Link_t::SendWithCancelWithdrawn(const std::function<void()>& send) {
  // The destructor puts the request back even when send throws. The standing state has to be
  // captured before the Reset below, or it would be lost, and an exception leaving the destructor
  // would end the program.
  struct PutBack_t {
    thr::CancelRequested_t& cancel;
    bool requested;
    ~PutBack_t() {
      if (!requested) return;
      try {
        cancel.Signal();
      } catch (...) {
        // An event that cannot be set any more has no one left to stop.
      }
    }
  } putBack{m_cancel, m_cancel.IsRequested()};
  m_cancel.Reset();
  send();
}

void Link_t::GetPacket(Packet_t& packet, std::uint32_t timeout) {
  win::DebugServer_t& log = GetLinkDebugLog();
  win::TickTimer_t timer;
  log << "\niol::Link_t: Entering Get Packet looking for packet id: " << packet.GetPacketId() << ": Timeout = " << timeout;
  for (;;) {
    log << "\niol::Link_t: Start receive frame loop at time: " << timer.GetElapsed();
    if (Expired(timer.GetElapsed(), timeout)) {
      log << "iol::Link_t: Timed out trying to get packet " << timer.GetElapsed();
      throw glo::Timeout_t(__FILE__, __LINE__);
    }
    log << "\niol::Link_t: Start GetFrame with timeout at time " << timer.GetElapsed();
    Frame_t frame;
    // Each read is given the whole time-out, not what remains of it, so the total wait can be
    // longer: with 3000, a wrong frame after 2900 ms is followed by another read with 3000.
    ReadFrame(frame, timeout);
    log << "\niol::Link_t: End GetFrame with timeout at time " << timer.GetElapsed() << " found Frame id: "
        << frame.GetPacketId();
    if (frame.GetPacketId() == packet.GetPacketId()) {
      log << "\niol::Link_t: Found the frame we were looking for start accept frame";
      packet.Read(frame);
      log << "\niol::Link_t: End accept frame";
      return;
    }
    log << "\niol::Link_t: Wrong frame repeat loop";
  }
}

std::size_t Link_t::GetPacket(const std::vector<Packet_t*>& packets, std::uint32_t timeout) {
  glo::Assert(!packets.empty(), __FILE__, __LINE__);
  for (const Packet_t* packet : packets) glo::Assert(packet != nullptr, __FILE__, __LINE__);
  win::TickTimer_t timer;
  while (!Expired(timer.GetElapsed(), timeout)) {
    Frame_t frame;
    ReadFrame(frame, timeout);
    for (std::size_t i = 0; i < packets.size(); ++i)
      if (packets[i]->GetPacketId() == frame.GetPacketId()) {
        packets[i]->Read(frame);
        return i;
      }
  }
  throw glo::Timeout_t(__FILE__, __LINE__);
}

win::DebugServer_t& GetLinkDebugLog() {
  static win::DebugServer_t log(win::GetAppTempFolder() + L"IoLinkDebug.txt", false);
  // The switch is read on every use, so turning the setting off stops the
  // log of a running program.
  log.SetEnabled(win::ReadShowDebugSetting());
  return log;
}

}  // namespace iol
