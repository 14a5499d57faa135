#include "ioa/IOA_RgnSize.h"

#include "iol/IOL_Exception.h"

namespace ioa {

void RgnSize_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  std::uint32_t low = 0, high = 0;
  std::uint8_t regionId = 0;
  stream >> low >> high >> regionId;
  if (!stream.good()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  m_size = (static_cast<std::uint64_t>(high) << 32) | low;
  m_regionId = regionId;
}

iol::Frame_t RgnSize_t::Write() const {
  iol::FrameStream_t stream;
  stream << static_cast<std::uint32_t>(m_size) << static_cast<std::uint32_t>(m_size >> 32) << m_regionId;
  CheckWritten(stream);
  return iol::Frame_t(kId, stream);
}

std::optional<std::uint64_t> RgnSize_t::GetSize() const {
  if (static_cast<std::int64_t>(m_size) <= 0) return std::nullopt;
  return m_size;
}

}  // namespace ioa
