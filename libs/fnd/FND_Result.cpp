/*
 * Folds a name into a 32-bit number by packing three running sums over its UTF-16 code units, so
 * equal texts give equal numbers, though different texts can meet in one.
 */
#include "fnd/FND_Result.h"

#include <string>

#include "glo/GLO_StringConv.h"

namespace fnd {

std::uint32_t GetNameChecksum(const std::wstring& name) {
  // The identity is over UTF-16 code units, as names are stored.
  const std::string bytes = glo::ToNarrowString(name, glo::kCodePageUtf16LE);
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  std::uint16_t weighted = 0;
  std::uint8_t plain = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    // The weight tells reordered names apart: "AB" gives 65 + 2 * 66 = 197 and "BA" gives 66 + 2 *
    // 65 = 196, while both plain sums are 131. "AB" as a whole becomes 0x00C58302.
    weighted = static_cast<std::uint16_t>(weighted + units[i] * (i + 1));
    plain = static_cast<std::uint8_t>(plain + units[i]);
  }
  return (static_cast<std::uint32_t>(weighted) << 16) | (static_cast<std::uint32_t>(plain) << 8) |
         static_cast<std::uint32_t>(units.size() & 0xFF);
}

}  // namespace fnd
