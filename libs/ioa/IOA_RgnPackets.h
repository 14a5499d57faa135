#pragma once
// The packets of a map-region upload besides its start (75): the receiver's
// status, the region's data at an offset and the region's end.

#include <cstdint>
#include <vector>

#include "iol/IOL_Frame.h"
#include "iol/IOL_Packet.h"

namespace ioa {

// The receiver's status: 0 ready, 1 to 11 a stop.
class RgnStatus_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 74;
  static constexpr std::uint16_t kReady = 0;
  static constexpr std::uint16_t kLargest = 11;

  explicit RgnStatus_t(std::uint16_t status = kReady) : iol::Packet_t(kId), m_status(status) {}
  // iol::BadFrame_t when shorter than 2 bytes or above 11.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;
  std::uint16_t GetStatus() const { return m_status; }

 private:
  std::uint16_t m_status;
};

// Bytes of the region from an offset on.
class RgnData_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 36;

  RgnData_t() : iol::Packet_t(kId) {}
  // The bytes are copied.
  RgnData_t(std::uint32_t offset, const std::uint8_t* begin, const std::uint8_t* end)
      : iol::Packet_t(kId), m_offset(offset), m_bytes(begin, end) {}
  // iol::BadFrame_t only when the offset is missing.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;
  std::uint32_t GetOffset() const { return m_offset; }
  const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }

 private:
  std::uint32_t m_offset = 0;
  std::vector<std::uint8_t> m_bytes;
};

// The end of a region.
class RgnCmplt_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 45;

  explicit RgnCmplt_t(std::uint16_t regionId = 0) : iol::Packet_t(kId), m_regionId(regionId) {}
  // iol::BadFrame_t when shorter than 2 bytes.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;
  std::uint16_t GetRegionId() const { return m_regionId; }

 private:
  std::uint16_t m_regionId;
};

}  // namespace ioa
