#pragma once
// The unit AVD information record, and the legacy AVD products: the product
// ids for which the receiver device offers one more transfer kind. Only the
// presence of a product id in that table is ever used.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "iol/IOL_Packet.h"

namespace ioa {

class UnitAVDInfo_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 38;
  static constexpr std::size_t kLayoutSize = 7;

  UnitAVDInfo_t() : iol::Packet_t(kId) {}
  // Exactly 7 layout bytes and a code below 256 (glo::Assert_t otherwise).
  UnitAVDInfo_t(std::uint32_t first, std::uint32_t second, std::uint32_t third, const std::vector<std::uint8_t>& layout,
                unsigned code);
  UnitAVDInfo_t(const UnitAVDInfo_t&) = default;
  UnitAVDInfo_t& operator=(const UnitAVDInfo_t&) = default;

  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::uint32_t GetFirst() const { return m_first; }
  std::uint32_t GetSecond() const { return m_second; }
  std::uint32_t GetThird() const { return m_third; }
  const std::array<std::uint8_t, kLayoutSize>& GetLayout() const { return m_layout; }
  std::uint8_t GetCode() const { return m_code; }

 private:
  std::uint32_t m_first = 0;
  std::uint32_t m_second = 0;
  std::uint32_t m_third = 0;
  std::array<std::uint8_t, kLayoutSize> m_layout{};
  std::uint8_t m_code = 0;
  // Kept with the record but never on the wire; reading clears them.
  bool m_firstFlag = false;
  bool m_secondFlag = false;
};

const std::map<std::uint16_t, UnitAVDInfo_t>& GetLegacyAvdProducts();

}  // namespace ioa
