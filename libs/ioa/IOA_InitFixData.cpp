/*
 * Decodes two single bytes and a 16-bit word, in that order, from the frame.
 */
#include "ioa/IOA_InitFixData.h"

#include "iol/IOL_Exception.h"

namespace ioa {

void InitFixData_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  std::uint8_t firstByte = 0, secondByte = 0;
  std::uint16_t word = 0;
  stream >> firstByte >> secondByte >> word;
  // Checked before the members are assigned, so a short frame leaves the earlier values intact.
  if (!stream.good()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  m_firstByte = firstByte;
  m_secondByte = secondByte;
  m_word = word;
}

}  // namespace ioa
