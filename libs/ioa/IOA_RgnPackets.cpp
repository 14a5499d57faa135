#include "ioa/IOA_RgnPackets.h"

#include "iol/IOL_Exception.h"

namespace ioa {

namespace {

std::uint16_t Le16(const std::vector<std::uint8_t>& data, std::size_t at) {
  return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

void Append16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

void RgnStatus_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  const std::vector<std::uint8_t>& data = frame.GetData();
  if (data.size() < 2 || Le16(data, 0) > kLargest) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  m_status = Le16(data, 0);
}

iol::Frame_t RgnStatus_t::Write() const {
  std::vector<std::uint8_t> data;
  Append16(data, m_status);
  return iol::Frame_t(kId, std::move(data));
}

void RgnData_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  const std::vector<std::uint8_t>& data = frame.GetData();
  if (data.size() < 4) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  m_offset = static_cast<std::uint32_t>(Le16(data, 0)) | (static_cast<std::uint32_t>(Le16(data, 2)) << 16);
  m_bytes.assign(data.begin() + 4, data.end());
}

iol::Frame_t RgnData_t::Write() const {
  std::vector<std::uint8_t> data;
  data.reserve(4 + m_bytes.size());
  Append16(data, static_cast<std::uint16_t>(m_offset));
  Append16(data, static_cast<std::uint16_t>(m_offset >> 16));
  data.insert(data.end(), m_bytes.begin(), m_bytes.end());
  return iol::Frame_t(kId, std::move(data));
}

void RgnCmplt_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  const std::vector<std::uint8_t>& data = frame.GetData();
  if (data.size() < 2) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  m_regionId = Le16(data, 0);
}

iol::Frame_t RgnCmplt_t::Write() const {
  std::vector<std::uint8_t> data;
  Append16(data, m_regionId);
  return iol::Frame_t(kId, std::move(data));
}

}  // namespace ioa
