#pragma once
// The unit's answer to a checksum request (993): a status (0: computed),
// the region id, a padding byte, a 64-bit value carried high half first, a
// 32-bit value the host does not use, and the checksum.

#include <cstdint>

#include "iol/IOL_Frame.h"
#include "iol/IOL_Packet.h"

namespace ioa {

class RgnChecksum_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 993;

  RgnChecksum_t() : iol::Packet_t(kId) {}
  RgnChecksum_t(std::uint16_t status, std::uint8_t regionId, std::uint64_t value, std::uint32_t checksum,
                std::uint32_t unused = 0)
      : iol::Packet_t(kId), m_status(status), m_regionId(regionId), m_value(value), m_unused(unused),
        m_checksum(checksum) {}
  // iol::BadFrame_t when shorter than 20 bytes. Of the 64-bit value only
  // the low half (the second word) is kept. A status other than 0 raises
  // ioa::ChecksumFailed_t.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::uint16_t GetStatus() const { return m_status; }
  std::uint8_t GetRegionId() const { return m_regionId; }
  std::uint64_t GetValue() const { return m_value; }
  std::uint32_t GetChecksum() const { return m_checksum; }

 private:
  std::uint16_t m_status = 0;
  std::uint8_t m_regionId = 0;
  std::uint64_t m_value = 0;
  std::uint32_t m_unused = 0;
  std::uint32_t m_checksum = 0;
};

}  // namespace ioa
