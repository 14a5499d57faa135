// Arbitrary bytes as the packets the USB link's readers hand to the
// dispatcher: every packet must end queued, applied, ignored or as the
// link's error, never in a read past the packet or a frame that the packet
// does not hold.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "glo/GLO_Exception.h"
#include "iol/IOL_RawBytes.h"
#include "iou/IOU_Exception.h"
#include "iou/IOU_UsbLinkImpl.h"
#include "iou/IOU_UsbTransport.h"

namespace {

// The dispatcher never calls its transport.
class NoTransport_t : public iou::UsbTransportIntf_t {
 public:
  std::uint32_t GetInterfaceVersion() override { return 1; }
  std::uint16_t GetPacketSize() override { return 64; }
  WriteResult_t BulkWrite(const std::uint8_t*, std::size_t, std::uint32_t, const std::function<bool()>&) override {
    return WriteResult_t::kDone;
  }
  std::optional<std::size_t> BulkRead(std::uint8_t*, std::size_t) override { return std::nullopt; }
  std::optional<std::size_t> InterruptRead(std::uint8_t*, std::size_t) override { return std::nullopt; }
  void RequestStop() override {}
};

}  // namespace

// The input is a run of packets, each a 16-bit little-endian length and
// that many bytes (cut short at the end of the input).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  iou::UsbLinkState_t state(std::make_shared<NoTransport_t>());
  std::size_t at = 0;
  while (at + 2 <= size) {
    std::size_t length = data[at] | (data[at + 1] << 8);
    at += 2;
    length = std::min(length, size - at);
    auto packet = std::make_unique<iol::RawBytes_t>(4096);
    for (std::size_t done = 0; done < length;) {
      const std::size_t n = std::min<std::size_t>(4096, length - done);
      std::memcpy(packet->PrepareBlock(), data + at + done, n);
      packet->Commit(static_cast<std::uint32_t>(n));
      done += n;
    }
    if (length == 0) packet->PrepareBlock();
    at += length;
    try {
      state.Dispatch(std::move(packet));
    } catch (const iou::Exception_t& error) {
      state.StoreError(error);
      break;
    }
    while (std::optional<iol::Frame_t> frame = state.TakeFrame()) {
      if (frame->GetData().size() + 12 > length) __builtin_trap();
    }
  }
  try {
    state.RethrowError();
  } catch (const iou::Exception_t&) {
  }
  return 0;
}
