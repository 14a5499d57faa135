#pragma once
// The file request of the file transfer protocol (packet 89, host to
// device): which file of the device's memory to send.

#include <cstdint>
#include <string>

#include "glo/GLO_NonCopyable.h"
#include "iol/IOL_Packet.h"

namespace ioa {

// The file on the device: two values whose meaning is the device's (0 to 5;
// 0 to 3 or 10) and its name.
struct FileDescriptor_t {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  std::wstring name;
  bool operator==(const FileDescriptor_t&) const = default;
};

class KftpRequest_t : public iol::Packet_t, public glo::NonCopyable_t {
 public:
  static constexpr std::uint16_t kId = 89;
  // 0: send me this file; 1 is also valid on reading.
  static constexpr std::uint16_t kSendFile = 0;

  KftpRequest_t() : iol::Packet_t(kId) {}
  KftpRequest_t(std::uint16_t kind, const FileDescriptor_t& file) : iol::Packet_t(kId), m_kind(kind), m_file(file) {}

  // A short request or a value outside its range is a bad frame.
  void Read(const iol::Frame_t& frame) override;
  // Values outside their ranges are a program fault (glo::Assert_t).
  iol::Frame_t Write() const override;

  std::uint16_t GetKind() const { return m_kind; }
  const FileDescriptor_t& GetFile() const { return m_file; }

  static bool IsValidKind(std::uint32_t kind) { return kind <= 1; }
  static bool IsValidFirst(std::uint32_t first) { return first <= 5; }
  static bool IsValidSecond(std::uint32_t second) { return second < 4 || second == 10; }

 private:
  std::uint16_t m_kind = kSendFile;
  FileDescriptor_t m_file;
};

}  // namespace ioa
