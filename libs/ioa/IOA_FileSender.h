#pragma once
// The upload of one map region: its start, the wait while the receiver
// prepares it, its bytes in data packets at their offsets (the receiver may
// stop it at any time) and its end.

#include <cstdint>

#include "bin/BIN_istream.h"
#include "ioa/IOA_Phase.h"
#include "iol/IOL_Link.h"
#include "thr/THR_Progress.h"

namespace ioa {

class FileSender_t {
 public:
  using Progress_t = thr::PhasedProgress_t<Phase_t>;

  // The data of one packet on a serial link.
  static constexpr std::uint32_t kSerialChunk = 250;
  // No data packet is made larger, whatever size a link reports.
  static constexpr std::uint32_t kLargestChunk = 65534;
  // The receiver may take long to answer the start (it clears memory).
  static constexpr std::uint32_t kStartTimeout = 60000;
  // The longest the receiver may prepare a region.
  static constexpr std::uint32_t kDefaultReadyWait = 10 * 60 * 1000;

  // The link is not owned.
  explicit FileSender_t(iol::Link_t& link, std::uint32_t readyWait = kDefaultReadyWait)
      : m_link(link), m_readyWait(readyWait) {}

  // The whole upload. The stream is at the region's first byte and holds at
  // least size bytes. Raises iol::Abort_t (reason 0: the stream failed or
  // ended early; 1: the receiver stopped the data; 2: it refused the start),
  // glo::Terminate_t, glo::Timeout_t, iol::BadFrame_t and the link's errors.
  // A link whose packets cannot carry data fails before anything is sent.
  // Every failure closes the region as far as the link still can and
  // leaves the link's default time-out as it was.
  void SendRegion(std::int16_t regionId, std::uint32_t size, bin::istream& in, Progress_t& progress);

  // The steps, for callers that run them one by one; each closes the region
  // when it fails.
  void StartRegion(std::int16_t regionId);
  void WaitUntilReady(std::int16_t regionId, Progress_t& progress);
  void SendData(std::int16_t regionId, std::uint32_t size, bin::istream& in, Progress_t& progress);
  // The end of a region that went out whole.
  void EndRegion(std::int16_t regionId);

  // The bytes of one data packet: 250, or on a USB link its packet size less
  // the offset, even. iol::Exception_t when that leaves none.
  std::uint32_t GetChunkSize() const;

 private:
  void SendDataPacket(std::uint32_t offset, const std::uint8_t* bytes, std::uint32_t count);
  void SendAndWatch(std::uint32_t offset, const std::uint8_t* bytes, std::uint32_t count);
  // Closes the region after a failure without waiting on the device; a
  // link that fails here too has nothing more to say.
  void SendCompleteNoWait(std::int16_t regionId) noexcept;
  template <class Body_t>
  void Guarded(std::int16_t regionId, Body_t body);

  iol::Link_t& m_link;
  std::uint32_t m_readyWait;
};

}  // namespace ioa
