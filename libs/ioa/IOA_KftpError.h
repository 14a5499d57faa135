#pragma once
// The error packet of the file transfer protocol (packet 92, either way): a
// code from 0 to 5 and a text. The host sends code 0 when it gives up.

#include <cstdint>
#include <string>

#include "glo/GLO_NonCopyable.h"
#include "iol/IOL_Packet.h"

namespace ioa {

class KftpError_t : public iol::Packet_t, public glo::NonCopyable_t {
 public:
  static constexpr std::uint16_t kId = 92;
  static constexpr std::uint16_t kLargestCode = 5;

  explicit KftpError_t(std::uint16_t code = 0, const std::wstring& message = {})
      : iol::Packet_t(kId), m_code(code), m_message(message) {}

  // A short packet or a code above 5 is a bad frame.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::uint16_t GetCode() const { return m_code; }
  const std::wstring& GetMessage() const { return m_message; }

 private:
  std::uint16_t m_code;
  std::wstring m_message;
};

}  // namespace ioa
