/*
 * Builds frames around a reference-counted payload and prints them as hex. Each constructor here
 * allocates its own Data_t, so frames share bytes only through copying, and GetData asserts the
 * pointer before using it. Dump writes the id and hands the payload to DumpBytes, which gets its
 * fixed-width numbers from PutHex.
 */
#include "iol/IOL_Frame.h"

#include <cwchar>
#include <string>

namespace iol {
namespace {

const wchar_t kHexDigits[] = L"0123456789abcdef";

// Fills the text from the right, four bits at a time. Bits beyond the width are dropped: with 4
// digits, offset 0x10000 prints as 0000.
void PutHex(std::wostream& out, std::uint32_t value, int digits) {
  std::wstring text(static_cast<std::size_t>(digits), L'0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kHexDigits[value & 0xF];
  out << text;
}

}  // namespace

Frame_t::Frame_t() : m_data(new Data_t) {}

Frame_t::Frame_t(std::uint16_t packetId) : m_packetId(packetId), m_data(new Data_t) {}

Frame_t::Frame_t(std::uint16_t packetId, FrameStream_t& stream) : m_packetId(packetId), m_data(new Data_t) {
  const std::vector<std::uint8_t>& all = stream.GetData();
  const std::int64_t from = stream.TellRead();
  // A negative read position, or one at the end, leaves the payload empty.
  if (from >= 0 && static_cast<std::size_t>(from) < all.size())
    m_data->bytes.assign(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
}

Frame_t::Frame_t(std::uint16_t packetId, std::vector<std::uint8_t> bytes) : m_packetId(packetId), m_data(new Data_t) {
  m_data->bytes = std::move(bytes);
}

const std::vector<std::uint8_t>& Frame_t::GetData() const {
  glo::Assert(m_data.Get() != nullptr, __FILE__, __LINE__);
  return m_data->bytes;
}

std::vector<std::uint8_t>& Frame_t::GetData() {
  glo::Assert(m_data.Get() != nullptr, __FILE__, __LINE__);
  return m_data->bytes;
}

void Frame_t::Dump(std::wostream& out) const {
  out << L"Frame: (ID,DATA)\n" << L"ID: " << std::to_wstring(m_packetId) << L"\n";
  const std::vector<std::uint8_t>& bytes = GetData();
  DumpBytes(out, bytes.data(), bytes.size(), true);
}

void DumpBytes(std::wostream& out, const std::uint8_t* bytes, std::size_t count, bool characterColumn) {
  std::wstring column;
  std::size_t i = 0;
  for (; i < count; ++i) {
    if (i % 16 == 0) {
      PutHex(out, static_cast<std::uint32_t>(i), 4);
      out << L": ";
    }
    PutHex(out, bytes[i], 2);
    out << L' ';
    // Only printable ASCII reads the same in every locale the dump is read in.
    column.push_back(bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<wchar_t>(bytes[i]) : L'.');
    if (i % 16 == 15) {
      out << L"  " << column << L"\n";
      column.clear();
    }
  }
  // Three spaces stand in for each missing byte, so a last line of 3 bytes gets 13 * 3 = 39. A
  // count of 0 or 16 is complete and needs none.
  const bool incomplete = count % 16 != 0;
  if (incomplete)
    for (std::size_t missing = 16 - count % 16; missing > 0; --missing) out << L"   ";
  if (incomplete || characterColumn) out << L"  " << column << L"\n";
}

}  // namespace iol
