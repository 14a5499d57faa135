#include "ioa/IOA_KftpData.h"

#include "iol/IOL_Exception.h"

namespace ioa {

void KftpData_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  const std::vector<std::uint8_t>& data = frame.GetData();
  if (data.empty()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  m_sequence = data[0];
  m_bytes.assign(data.begin() + 1, data.end());
}

iol::Frame_t KftpData_t::Write() const {
  std::vector<std::uint8_t> data;
  data.reserve(m_bytes.size() + 1);
  data.push_back(m_sequence);
  data.insert(data.end(), m_bytes.begin(), m_bytes.end());
  return iol::Frame_t(kId, std::move(data));
}

}  // namespace ioa
