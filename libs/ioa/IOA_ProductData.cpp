#include "ioa/IOA_ProductData.h"

#include "ioa/IOA_PacketText.h"

namespace ioa {

ProductData_t::ProductData_t(std::uint16_t productId, std::int16_t softwareVersion,
                             std::vector<std::wstring> descriptions)
    : iol::Packet_t(kId),
      m_productId(productId),
      m_softwareVersion(softwareVersion),
      m_descriptions(std::move(descriptions)) {}

void ProductData_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  text::UseAnsiCodePage(stream);
  std::uint16_t productId = 0;
  std::int16_t softwareVersion = 0;
  stream >> productId >> softwareVersion;
  text::Check(stream, frame, __FILE__, __LINE__);
  std::vector<std::wstring> descriptions;
  // Each string read takes at least its zero byte, so this ends with the data.
  std::wstring description;
  while (stream.Remaining() > 0 && text::Read(stream, description)) descriptions.push_back(description);
  m_productId = productId;
  m_softwareVersion = softwareVersion;
  m_descriptions = std::move(descriptions);
}

iol::Frame_t ProductData_t::Write() const {
  iol::FrameStream_t stream;
  text::UseAnsiCodePage(stream);
  stream << m_productId << m_softwareVersion;
  for (const auto& description : m_descriptions) text::Write(stream, description);
  CheckWritten(stream);
  return iol::Frame_t(kId, stream);
}

std::wstring ProductData_t::GetProductName() const {
  if (m_descriptions.empty()) return {};
  const std::wstring& first = m_descriptions.front();
  auto cut = first.find(L" Software");
  if (cut == std::wstring::npos) cut = first.find(L" software");
  return cut == std::wstring::npos ? first : first.substr(0, cut);
}

}  // namespace ioa
