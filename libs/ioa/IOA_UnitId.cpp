#include "ioa/IOA_UnitId.h"

#include "ioa/IOA_Packet.h"

namespace ioa {

// The same wire form as a 32-bit value packet of its id.
void UnitIdPacket_t::Read(const iol::Frame_t& frame) {
  ioa::Packet_t<kId, std::uint32_t> value;
  value.Read(frame);
  m_unitId = value.GetValue();
}

iol::Frame_t UnitIdPacket_t::Write() const { return ioa::Packet_t<kId, std::uint32_t>(m_unitId).Write(); }

}  // namespace ioa
