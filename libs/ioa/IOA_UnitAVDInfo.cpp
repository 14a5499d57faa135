#include "ioa/IOA_UnitAVDInfo.h"

#include "glo/GLO_Exception.h"
#include "iol/IOL_Exception.h"

namespace ioa {

UnitAVDInfo_t::UnitAVDInfo_t(std::uint32_t first, std::uint32_t second, std::uint32_t third,
                             const std::vector<std::uint8_t>& layout, unsigned code)
    : iol::Packet_t(kId), m_first(first), m_second(second), m_third(third) {
  glo::Assert(layout.size() == kLayoutSize, __FILE__, __LINE__);
  glo::Assert(code < 256, __FILE__, __LINE__);
  for (std::size_t i = 0; i < kLayoutSize; ++i) m_layout[i] = layout[i];
  m_code = static_cast<std::uint8_t>(code);
}

void UnitAVDInfo_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  std::uint32_t first = 0, second = 0, third = 0;
  std::array<std::uint8_t, kLayoutSize> layout{};
  std::uint8_t code = 0;
  stream >> first >> second >> third;
  stream.Read(layout.data(), static_cast<std::uint32_t>(layout.size()));
  stream >> code;
  if (!stream.good()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  m_first = first;
  m_second = second;
  m_third = third;
  m_layout = layout;
  m_code = code;
  m_firstFlag = false;
  m_secondFlag = false;
}

iol::Frame_t UnitAVDInfo_t::Write() const {
  iol::FrameStream_t stream;
  stream << m_first << m_second << m_third;
  stream.Write(m_layout.data(), static_cast<std::uint32_t>(m_layout.size()));
  stream << m_code;
  CheckWritten(stream);
  return iol::Frame_t(kId, stream);
}

const std::map<std::uint16_t, UnitAVDInfo_t>& GetLegacyAvdProducts() {
  // The values of the records are never read; the products are what counts.
  static const std::map<std::uint16_t, UnitAVDInfo_t> products = [] {
    std::map<std::uint16_t, UnitAVDInfo_t> table;
    for (std::uint16_t productId : {22, 36, 39, 45, 48, 53, 71, 112})
      table.emplace(productId, UnitAVDInfo_t(0, 0, 0, std::vector<std::uint8_t>(UnitAVDInfo_t::kLayoutSize, 0), 0));
    return table;
  }();
  return products;
}

}  // namespace ioa
