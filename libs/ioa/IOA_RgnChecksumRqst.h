#pragma once
// The request for a region's checksum over a length (932): the region id in
// one byte, a zero byte, a 16-bit field always 1000, then the length low
// 32 bits first.

#include <cstdint>

#include "iol/IOL_Frame.h"
#include "iol/IOL_Packet.h"

namespace ioa {

class RgnChecksumRqst_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 932;
  static constexpr std::uint16_t kFixedField = 1000;

  RgnChecksumRqst_t() : iol::Packet_t(kId) {}
  RgnChecksumRqst_t(std::uint16_t regionId, std::uint32_t length)
      : iol::Packet_t(kId), m_regionId(regionId), m_length(length) {}
  // iol::BadFrame_t when shorter than 12 bytes; keeps the low 32 bits of the
  // length.
  void Read(const iol::Frame_t& frame) override;
  // glo::OutOfRange_t for a region id above 255.
  iol::Frame_t Write() const override;

  std::uint16_t GetRegionId() const { return m_regionId; }
  std::uint32_t GetLength() const { return m_length; }
  std::uint16_t GetField() const { return m_field; }

 private:
  std::uint16_t m_regionId = 0;
  std::uint16_t m_field = kFixedField;
  std::uint32_t m_length = 0;
};

}  // namespace ioa
