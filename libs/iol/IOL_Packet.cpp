/*
 * Serves packets without data as it stands: Read only asserts the id, and Write returns an empty
 * payload.
 */
#include "iol/IOL_Packet.h"

#include "glo/GLO_Exception.h"

namespace iol {

void Packet_t::Read(const Frame_t& frame) { glo::Assert(frame.GetPacketId() == m_packetId, __FILE__, __LINE__); }

Frame_t Packet_t::Write() const { return Frame_t(m_packetId); }

void Packet_t::CheckWritten(const FrameStream_t& stream) { glo::Assert(stream.good(), __FILE__, __LINE__); }

}  // namespace iol
