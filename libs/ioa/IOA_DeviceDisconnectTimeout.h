#pragma once
// The device's disconnect time-out (packet 1523), the answer to command 685.
// Its meaning is the device's; it is passed on unchanged.

#include <cstdint>

#include "iol/IOL_Packet.h"

namespace ioa {

class DeviceDisconnectTimeout_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 1523;

  explicit DeviceDisconnectTimeout_t(std::uint32_t value = 0) : iol::Packet_t(kId), m_value(value) {}
  DeviceDisconnectTimeout_t(const DeviceDisconnectTimeout_t&) = default;
  DeviceDisconnectTimeout_t& operator=(const DeviceDisconnectTimeout_t&) = default;

  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;
  std::uint32_t GetValue() const { return m_value; }

 private:
  std::uint32_t m_value;
};

}  // namespace ioa
