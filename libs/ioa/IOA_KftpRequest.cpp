#include "ioa/IOA_KftpRequest.h"

#include "glo/GLO_Exception.h"
#include "ioa/IOA_PacketText.h"

namespace ioa {

void KftpRequest_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  text::UseAnsiCodePage(stream);
  std::uint16_t kind = 0, first = 0, second = 0;
  FileDescriptor_t file;
  stream >> kind >> first >> second;
  if (!stream.good() || !text::Read(stream, file.name) || !IsValidKind(kind) || !IsValidFirst(first) ||
      !IsValidSecond(second))
    throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  file.first = first;
  file.second = second;
  m_kind = kind;
  m_file = std::move(file);
}

iol::Frame_t KftpRequest_t::Write() const {
  glo::Assert(IsValidKind(m_kind) && IsValidFirst(m_file.first) && IsValidSecond(m_file.second), __FILE__, __LINE__);
  iol::FrameStream_t stream;
  text::UseAnsiCodePage(stream);
  stream << m_kind << static_cast<std::uint16_t>(m_file.first) << static_cast<std::uint16_t>(m_file.second);
  text::Write(stream, m_file.name);
  CheckWritten(stream);
  return iol::Frame_t(kId, stream);
}

}  // namespace ioa
