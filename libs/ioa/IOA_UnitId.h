#pragma once
// The unit id (packet 38), the answer to command 14.

#include <cstdint>

#include "iol/IOL_Packet.h"

namespace ioa {

class UnitIdPacket_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 38;

  explicit UnitIdPacket_t(std::uint32_t unitId = 0) : iol::Packet_t(kId), m_unitId(unitId) {}
  UnitIdPacket_t(const UnitIdPacket_t&) = default;
  UnitIdPacket_t& operator=(const UnitIdPacket_t&) = default;

  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;
  std::uint32_t GetUnitId() const { return m_unitId; }

 private:
  std::uint32_t m_unitId;
};

}  // namespace ioa
