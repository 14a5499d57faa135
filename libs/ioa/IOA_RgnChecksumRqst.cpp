#include "ioa/IOA_RgnChecksumRqst.h"

#include "glo/GLO_Exception.h"
#include "iol/IOL_Exception.h"

namespace ioa {

void RgnChecksumRqst_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  std::uint8_t regionId = 0, zero = 0;
  std::uint16_t field = 0;
  std::uint32_t low = 0, high = 0;
  stream >> regionId >> zero >> field >> low >> high;
  if (!stream.good()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  m_regionId = regionId;
  m_field = field;
  m_length = low;
}

iol::Frame_t RgnChecksumRqst_t::Write() const {
  if (m_regionId > 0xFF) throw glo::OutOfRange_t(__FILE__, __LINE__);
  iol::FrameStream_t stream;
  stream << static_cast<std::uint8_t>(m_regionId) << std::uint8_t{0} << m_field << m_length << std::uint32_t{0};
  CheckWritten(stream);
  return iol::Frame_t(kId, stream);
}

}  // namespace ioa
