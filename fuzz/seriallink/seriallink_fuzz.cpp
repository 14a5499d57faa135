// Line bytes from a device, in reads of sizes the input chooses, through the
// frame decoder and through the serial link while it reads frames (with
// their acknowledgements and segment reassembly) and while it sends a large
// frame in segments: every path must end in a frame or a link error, never
// in a read past a block, a hang or an allocation the bytes do not justify.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "iol/IOL_Frame.h"
#include "ios/IOS_Exception.h"
#include "ios/IOS_Framing.h"
#include "ios/IOS_SerialLink.h"
#include "ios/tests/IOS_MemoryPort.h"
#include "thr/THR_CancelRequested.h"

namespace {

// The first byte sets the read size (1 to 256), the rest is the line.
void QueueInput(iostest::MemoryPort_t& port, const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::size_t chunk = static_cast<std::size_t>(data[0]) + 1;
  for (std::size_t at = 1; at < size; at += chunk)
    port.Queue(std::string(reinterpret_cast<const char*>(data) + at, std::min(chunk, size - at)));
}

void NoDelay(unsigned, thr::CancelRequested_t&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  thr::CancelRequestedFunctor_t cancel;
  {
    iostest::MemoryPort_t port;
    QueueInput(port, data, size);
    ios::Receiver_t receiver(port);
    for (;;) {
      try {
        iol::Frame_t frame = receiver.GetFrame(0, cancel);
        if (frame.GetData().size() > 255) __builtin_trap();
      } catch (const ios::BadRcvBlock_t&) {
      } catch (const glo::Timeout_t&) {
        break;
      }
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    auto owned = std::make_unique<iostest::MemoryPort_t>();
    iostest::MemoryPort_t& port = *owned;
    QueueInput(port, data, size);
    ios::SerialLink_t link(cancel, std::move(owned), L"fuzz");
    ios::SerialLink_t::Timing_t timing;
    timing.delay = &NoDelay;
    link.SetTiming(timing);
    link.SetDefaultTimeout(1000);
    try {
      if (pass == 0) {
        // Each read takes bytes off the port, so the loop ends with them.
        for (;;) {
          iol::Frame_t frame;
          link.ReadFrame(frame, 1000);
          if (frame.GetData().size() > ios::SerialLink_t::kLargestSegmented) __builtin_trap();
        }
      } else {
        link.SetSegmentedFrames(true);
        link.WriteFrame(iol::Frame_t(300, std::vector<std::uint8_t>(1000, 0x10)), 1000);
      }
    } catch (const glo::CommunicationsError_t&) {
    }
  }
  return 0;
}
