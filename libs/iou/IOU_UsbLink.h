#pragma once
// The link to a receiver on USB: each frame is one application-layer USB
// packet; the opening starts the device's session and learns its packet
// size, and two reader threads collect what the device sends.

#include <cstdint>
#include <memory>
#include <string>

#include "iol/IOL_Link.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_DebugServer.h"

namespace iou {

class UsbLinkImpl_t;

class UsbLink_t : public iol::Link_t {
 public:
  // The application packet size when the device does not say.
  static constexpr std::uint32_t kFallbackPacketSize = 255;

  // Opens the device at the path and starts it. glo::Timeout_t when it does
  // not answer the start request within the default time-out,
  // iou::FutureApi_t for a transport newer than version 1, iou::Exception_t
  // for any other failure.
  UsbLink_t(thr::CancelRequested_t& cancel, const std::wstring& path);
  // Stops the readers (each joined for at most 3000 ms) and closes the device.
  ~UsbLink_t() override;

  void ReadFrame(iol::Frame_t& frame, std::uint32_t timeout) override;
  void WriteFrame(const iol::Frame_t& frame, std::uint32_t timeout) override;
  std::uint32_t GetMaxPacketSize() override;

  // The unit id of the started reply.
  std::uint32_t GetUnitId() const;

 private:
  std::unique_ptr<UsbLinkImpl_t> m_impl;
};

// "DebugUsb.txt" in the application's temporary folder; it writes only while
// the "ShowUsbDebug" setting is on (read when this is called).
win::DebugServer_t& GetUsbDebugLog();

}  // namespace iou
