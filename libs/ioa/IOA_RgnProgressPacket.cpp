#include "ioa/IOA_RgnProgressPacket.h"

#include "iol/IOL_Exception.h"

namespace ioa {

void RgnProgressPacket_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  std::uint32_t position[2] = {}, second[2] = {};
  std::uint8_t last = 0;
  stream >> position[0] >> position[1] >> second[0] >> second[1] >> last;
  if (!stream.good()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  m_position = (static_cast<std::uint64_t>(position[1]) << 32) | position[0];
  m_second = (static_cast<std::uint64_t>(second[1]) << 32) | second[0];
  m_last = last;
}

iol::Frame_t RgnProgressPacket_t::Write() const {
  iol::FrameStream_t stream;
  stream << static_cast<std::uint32_t>(m_position) << static_cast<std::uint32_t>(m_position >> 32)
         << static_cast<std::uint32_t>(m_second) << static_cast<std::uint32_t>(m_second >> 32) << m_last;
  CheckWritten(stream);
  return iol::Frame_t(kId, stream);
}

}  // namespace ioa
