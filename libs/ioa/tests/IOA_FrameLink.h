#pragma once
// A link that hands out the frames it was given, one a read, and keeps what
// is written to it; once the frames are gone the line is silent
// (glo::Timeout_t at once).

#include <cstdint>
#include <deque>
#include <vector>

#include "glo/GLO_Exception.h"
#include "iol/IOL_Frame.h"
#include "iol/IOL_Link.h"
#include "thr/THR_CancelRequested.h"

namespace ioatest {

class FrameLink_t : public iol::Link_t {
 public:
  FrameLink_t(thr::CancelRequested_t& cancel, const std::vector<iol::Frame_t>& frames)
      : iol::Link_t(cancel), m_frames(frames.begin(), frames.end()) {}
  void ReadFrame(iol::Frame_t& frame, std::uint32_t) override {
    if (m_frames.empty()) throw glo::Timeout_t(__FILE__, __LINE__);
    frame = m_frames.front();
    m_frames.pop_front();
  }
  void WriteFrame(const iol::Frame_t& frame, std::uint32_t) override { m_written.push_back(frame); }
  std::uint32_t GetMaxPacketSize() override { return 255; }

  const std::vector<iol::Frame_t>& GetWritten() const { return m_written; }
  std::size_t GetUnread() const { return m_frames.size(); }

 private:
  std::deque<iol::Frame_t> m_frames;
  std::vector<iol::Frame_t> m_written;
};

}  // namespace ioatest
