#include "ioa/IOA_RgnChecksum.h"

#include "ioa/IOA_Exception.h"
#include "iol/IOL_Exception.h"

namespace ioa {

void RgnChecksum_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  std::uint16_t status = 0;
  std::uint8_t regionId = 0, padding = 0;
  std::uint32_t high = 0, low = 0, unused = 0, checksum = 0;
  stream >> status >> regionId >> padding >> high >> low >> unused >> checksum;
  if (!stream.good()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  m_status = status;
  m_regionId = regionId;
  m_value = low;
  m_unused = unused;
  m_checksum = checksum;
  if (m_status != 0) throw ChecksumFailed_t(__FILE__, __LINE__);
}

iol::Frame_t RgnChecksum_t::Write() const {
  iol::FrameStream_t stream;
  stream << m_status << m_regionId << std::uint8_t{0} << static_cast<std::uint32_t>(m_value >> 32)
         << static_cast<std::uint32_t>(m_value) << m_unused << m_checksum;
  CheckWritten(stream);
  return iol::Frame_t(kId, stream);
}

}  // namespace ioa
