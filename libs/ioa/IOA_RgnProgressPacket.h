#pragma once
// The unit's progress while it computes a region's checksum (937): the
// position reached (64-bit), a second 64-bit value and a byte the host does
// not use.

#include <cstdint>

#include "iol/IOL_Frame.h"
#include "iol/IOL_Packet.h"

namespace ioa {

class RgnProgressPacket_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 937;

  RgnProgressPacket_t() : iol::Packet_t(kId) {}
  explicit RgnProgressPacket_t(std::uint64_t position, std::uint64_t second = 0, std::uint8_t last = 0)
      : iol::Packet_t(kId), m_position(position), m_second(second), m_last(last) {}
  // iol::BadFrame_t when shorter than 17 bytes.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::uint64_t GetPosition() const { return m_position; }

 private:
  std::uint64_t m_position = 0;
  std::uint64_t m_second = 0;
  std::uint8_t m_last = 0;
};

}  // namespace ioa
