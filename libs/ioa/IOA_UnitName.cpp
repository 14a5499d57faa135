#include "ioa/IOA_UnitName.h"

#include "ioa/IOA_PacketText.h"

namespace ioa {

void UnitNamePacket_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  text::UseAnsiCodePage(stream);
  std::wstring name;
  if (!text::Read(stream, name)) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  m_name = std::move(name);
}

iol::Frame_t UnitNamePacket_t::Write() const {
  iol::FrameStream_t stream;
  text::UseAnsiCodePage(stream);
  text::Write(stream, m_name);
  CheckWritten(stream);
  return iol::Frame_t(kId, stream);
}

}  // namespace ioa
