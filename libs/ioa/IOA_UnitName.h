#pragma once
// The receiver's user-visible name (packet 525), the answer to the unit-name
// request (526, no data) and what the host sends to rename the receiver.

#include <cstdint>
#include <string>

#include "iol/IOL_Packet.h"

namespace ioa {

class UnitNamePacket_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 525;
  static constexpr std::uint16_t kRequestId = 526;

  UnitNamePacket_t() : iol::Packet_t(kId) {}
  explicit UnitNamePacket_t(const std::wstring& name) : iol::Packet_t(kId), m_name(name) {}
  UnitNamePacket_t(const UnitNamePacket_t&) = default;
  UnitNamePacket_t& operator=(const UnitNamePacket_t&) = default;

  // A name without its zero byte is a bad frame.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;
  const std::wstring& GetName() const { return m_name; }

 private:
  std::wstring m_name;
};

}  // namespace ioa
