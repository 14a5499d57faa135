#pragma once
// The state and size of the receiver's map memory (packet 95), the answer to
// command 63.

#include <cstdint>

#include "iol/IOL_Packet.h"

namespace ioa {

class KmapRgnInfo_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 95;
  // Statuses: 1 and 2 the receiver takes no maps, 3 its map memory (data
  // card) is missing, 4 sending maps erases its pre-programmed maps.
  static constexpr std::uint8_t kLargestStatus = 4;

  KmapRgnInfo_t() : iol::Packet_t(kId) {}
  KmapRgnInfo_t(std::uint16_t mapRegion, std::uint16_t mapItemLimit, std::uint32_t memorySize, std::uint8_t status)
      : iol::Packet_t(kId),
        m_mapRegion(mapRegion),
        m_mapItemLimit(mapItemLimit),
        m_memorySize(memorySize),
        m_status(status) {}
  KmapRgnInfo_t(const KmapRgnInfo_t&) = default;
  KmapRgnInfo_t& operator=(const KmapRgnInfo_t&) = default;

  // Fewer than 8 bytes, or a status above 4, are a bad frame; without the
  // status byte the status is 0.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  // The region number under which a map set is uploaded.
  std::uint16_t GetMapRegion() const { return m_mapRegion; }
  std::uint16_t GetMapItemLimit() const { return m_mapItemLimit; }
  std::uint32_t GetMemorySize() const { return m_memorySize; }
  std::uint8_t GetStatus() const { return m_status; }

 private:
  std::uint16_t m_mapRegion = 0;
  std::uint16_t m_mapItemLimit = 0;
  std::uint32_t m_memorySize = 0;
  std::uint8_t m_status = 0;
};

}  // namespace ioa
