#include "ioa/IOA_KmapRgnInfo.h"

#include "iol/IOL_Exception.h"

namespace ioa {

void KmapRgnInfo_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  std::uint16_t mapRegion = 0, mapItemLimit = 0;
  std::uint32_t memorySize = 0;
  stream >> mapRegion >> mapItemLimit >> memorySize;
  if (!stream.good()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  std::uint8_t status = 0;
  if (stream.Remaining() > 0) {
    stream >> status;
    if (status > kLargestStatus) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  }
  m_mapRegion = mapRegion;
  m_mapItemLimit = mapItemLimit;
  m_memorySize = memorySize;
  m_status = status;
}

iol::Frame_t KmapRgnInfo_t::Write() const {
  iol::FrameStream_t stream;
  stream << m_mapRegion << m_mapItemLimit << m_memorySize << m_status;
  CheckWritten(stream);
  return iol::Frame_t(kId, stream);
}

}  // namespace ioa
