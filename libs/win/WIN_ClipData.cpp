/*
 * Packs texts and bytes into clipboard blocks and unpacks the binary kind again. Texts get room
 * for a terminator, while binary data starts with its length in four bytes, lowest first. The
 * reading side checks that length against the block before it copies anything.
 */
#include "win/WIN_ClipData.h"

#include <cstring>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Error.h"

namespace win {
namespace {

std::string Utf16Le(const std::wstring& text) { return glo::ToNarrowString(text, glo::kCodePageUtf16LE); }

}  // namespace

OClipText_t::OClipText_t(const std::string& text) : OClipData_t(text.size() + 1) {
  std::memcpy(Data(), text.data(), text.size());
}

// Converts first and then delegates, because the base class needs the size in UTF-16 bytes before
// it is constructed.
OWClipText_t::OWClipText_t(const std::wstring& text) : OWClipText_t(Utf16_t{Utf16Le(text)}) {}

// The two extra bytes are the room for one UTF-16 terminator.
OWClipText_t::OWClipText_t(const Utf16_t& utf16) : OClipData_t(utf16.bytes.size() + 2) {
  std::memcpy(Data(), utf16.bytes.data(), utf16.bytes.size());
}

OClipBinary_t::OClipBinary_t(const std::string& bytes) : OClipData_t(bytes.size() + 4) {
  // The length field has 32 bits, so a longer text of bytes could not be described by it.
  if (bytes.size() > 0xFFFFFFFFu) throw glo::OutOfRange_t(__FILE__, __LINE__);
  const auto n = static_cast<std::uint32_t>(bytes.size());
  std::uint8_t* p = Data();
  // A length of 300 (0x12C) is stored as 2C 01 00 00, whatever the byte order of the machine.
  p[0] = static_cast<std::uint8_t>(n);
  p[1] = static_cast<std::uint8_t>(n >> 8);
  p[2] = static_cast<std::uint8_t>(n >> 16);
  p[3] = static_cast<std::uint8_t>(n >> 24);
  std::memcpy(p + 4, bytes.data(), bytes.size());
}

const ClipBlock_t& IClipData_t::GetBlock() const {
  glo::Assert(m_block.IsSet(), __FILE__, __LINE__);
  return m_block.Get();
}

IClipBinary_t::IClipBinary_t(glo::Optional_t<ClipBlock_t> block) : IClipData_t(std::move(block)) {
  const ClipBlock_t& b = GetBlock();
  // Must come before the subtraction below, which would wrap round for a block of under four
  // bytes.
  if (b.size() < 4) throw Error_t(__FILE__, __LINE__, kErrorInvalidData);
  const std::uint32_t n = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                          static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  // Subtracting from the size avoids n + 4, which would wrap to 3 for n = 0xFFFFFFFF where sizes
  // have 32 bits. A block longer than needed is accepted and its tail ignored.
  if (n > b.size() - 4) throw Error_t(__FILE__, __LINE__, kErrorInvalidData);
  m_bytes.assign(reinterpret_cast<const char*>(b.data()) + 4, n);
}

}  // namespace win
