#pragma once
// The receiver's initial-fix data (packet 1501), the answer to command 644.
// Only received; the meaning of its fields is the device's.

#include <cstdint>

#include "iol/IOL_Packet.h"

namespace ioa {

class InitFixData_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 1501;

  InitFixData_t() : iol::Packet_t(kId) {}
  InitFixData_t(const InitFixData_t&) = default;
  InitFixData_t& operator=(const InitFixData_t&) = default;

  // Fewer than 4 bytes are a bad frame. Writing keeps the base form (the
  // id alone): the program never sends one.
  void Read(const iol::Frame_t& frame) override;

  std::uint8_t GetFirstByte() const { return m_firstByte; }
  std::uint8_t GetSecondByte() const { return m_secondByte; }
  std::uint16_t GetWord() const { return m_word; }

 private:
  std::uint8_t m_firstByte = 0xFF;
  std::uint8_t m_secondByte = 0xFF;
  std::uint16_t m_word = 0xFFFF;
};

}  // namespace ioa
