#pragma once
// The region size exchange: the host names a memory region of the unit
// (980) and the unit answers with its room in bytes (981).

#include <cstdint>
#include <optional>

#include "ioa/IOA_Packet.h"
#include "iol/IOL_Frame.h"
#include "iol/IOL_Packet.h"

namespace ioa {

// The request: the region id in one byte.
using RgnSizeRqst_t = Packet_t<980, std::uint8_t>;

// The answer: the region's size (64-bit), then its id.
class RgnSize_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 981;

  RgnSize_t() : iol::Packet_t(kId) {}
  RgnSize_t(std::uint64_t size, std::uint8_t regionId) : iol::Packet_t(kId), m_size(size), m_regionId(regionId) {}
  // iol::BadFrame_t when shorter than 9 bytes; more are ignored.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::uint64_t GetRawSize() const { return m_size; }
  std::uint8_t GetRegionId() const { return m_regionId; }
  // The size when it is one: a size of 0, or one that reads negative as a
  // signed number, means the unit has no such region.
  std::optional<std::uint64_t> GetSize() const;

 private:
  std::uint64_t m_size = 0;
  std::uint8_t m_regionId = 0;
};

}  // namespace ioa
