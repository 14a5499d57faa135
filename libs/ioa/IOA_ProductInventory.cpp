#include "ioa/IOA_ProductInventory.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "glo/GLO_StringConv.h"
#include "ioa/IOA_PacketText.h"

namespace ioa {
namespace {

constexpr std::uint32_t kUsedFlags = 0x1F;

// The text of a part-number field: its first 12 bytes up to a zero.
bool ReadPartNumber(iol::FrameStream_t& stream, std::wstring& value) {
  std::array<char, ProductInventory_t::kPartNumberField> field{};
  stream.Read(field.data(), static_cast<std::uint32_t>(field.size()));
  if (!stream.good()) return false;
  const auto end = std::find(field.begin(), field.end() - 1, '\0');
  const auto length = static_cast<std::size_t>(end - field.begin());
  value = glo::ToWideString(field.data(), length, win::GetAnsiCodePage());
  return true;
}

void WritePartNumber(iol::FrameStream_t& stream, const std::wstring& value) {
  std::array<char, ProductInventory_t::kPartNumberField> field{};
  const std::string narrow = glo::ToNarrowString(value, win::GetAnsiCodePage());
  std::memcpy(field.data(), narrow.data(), std::min(narrow.size(), field.size() - 1));
  stream.Write(field.data(), static_cast<std::uint32_t>(field.size()));
}

}  // namespace

void ProductInventory_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  text::UseAnsiCodePage(stream);
  std::vector<Entry_t> entries;
  // Every complete entry takes at least 34 bytes, so this ends with the data.
  for (;;) {
    Entry_t entry;
    std::uint32_t flags = 0;
    stream >> entry.type;
    stream.Ignore(1);
    stream >> entry.version >> flags;
    if (!stream.good() || !ReadPartNumber(stream, entry.partNumberB) || !ReadPartNumber(stream, entry.partNumberA) ||
        !text::Read(stream, entry.description))
      break;
    for (int bit = 0; bit <= 4; ++bit)
      if (flags & (1u << bit)) entry.codes.push_back(bit);
    entries.push_back(std::move(entry));
  }
  m_entries = std::move(entries);
}

iol::Frame_t ProductInventory_t::Write() const {
  iol::FrameStream_t stream;
  text::UseAnsiCodePage(stream);
  for (const auto& entry : m_entries) {
    std::uint32_t flags = 0;
    for (int code : entry.codes)
      if (code >= 0 && code <= 4) flags |= 1u << code;
    stream << entry.type << static_cast<std::uint8_t>(0) << entry.version << (flags & kUsedFlags);
    WritePartNumber(stream, entry.partNumberB);
    WritePartNumber(stream, entry.partNumberA);
    text::Write(stream, entry.description);
  }
  CheckWritten(stream);
  return iol::Frame_t(kId, stream);
}

}  // namespace ioa
