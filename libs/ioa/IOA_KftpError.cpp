#include "ioa/IOA_KftpError.h"

#include "ioa/IOA_PacketText.h"

namespace ioa {

void KftpError_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  text::UseAnsiCodePage(stream);
  std::uint16_t code = 0;
  std::wstring message;
  stream >> code;
  if (!stream.good() || code > kLargestCode || !text::Read(stream, message))
    throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  m_code = code;
  m_message = std::move(message);
}

iol::Frame_t KftpError_t::Write() const {
  iol::FrameStream_t stream;
  text::UseAnsiCodePage(stream);
  stream << m_code;
  text::Write(stream, m_message);
  CheckWritten(stream);
  return iol::Frame_t(kId, stream);
}

}  // namespace ioa
