/*
 * Reads and writes its single 32-bit value through a temporary packet template of the same id.
 */
#include "ioa/IOA_DeviceDisconnectTimeout.h"

#include "ioa/IOA_Packet.h"

namespace ioa {

void DeviceDisconnectTimeout_t::Read(const iol::Frame_t& frame) {
  ioa::Packet_t<kId, std::uint32_t> value;
  value.Read(frame);
  m_value = value.GetValue();
}

iol::Frame_t DeviceDisconnectTimeout_t::Write() const { return ioa::Packet_t<kId, std::uint32_t>(m_value).Write(); }

}  // namespace ioa
