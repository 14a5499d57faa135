#include "bin/BIN_ostream.h"

#include <cstring>

#include "glo/GLO_StringConv.h"

namespace bin {

ostream& ostream::WriteFill(std::uint8_t byte, std::uint32_t count) {
  std::uint8_t block[4096];
  std::memset(block, byte, sizeof block);
  while (count > 0 && good()) {
    std::uint32_t n = count < sizeof block ? count : static_cast<std::uint32_t>(sizeof block);
    Write(block, n);
    count -= n;
  }
  return *this;
}

ostream& operator<<(ostream& s, bool value) {
  std::uint8_t b = value ? 1 : 0;
  s.WriteExact(&b, 1);
  return s;
}

ostream& operator<<(ostream& s, const std::string& value) {
  s.Write(value.c_str(), static_cast<std::uint32_t>(value.size() + 1));
  return s;
}

ostream& operator<<(ostream& s, const char* value) {
  s.Write(value, static_cast<std::uint32_t>(std::strlen(value) + 1));
  return s;
}

ostream& WriteWideString(ostream& s, const std::wstring& value) {
  if (!s.GetCodePage().IsSet()) throw glo::Assert_t("BIN_ostream", 229);
  const auto codePage = static_cast<unsigned>(s.GetCodePage().Get());
  // Most texts of a document are short and plain ASCII, which these code
  // pages encode as themselves: written from a local copy, without building
  // a string character by character. The text ends at its first NUL, as the
  // conversion ends it.
  if (codePage == glo::kCodePageUtf8 || codePage == glo::kCodePageWindows1252 || codePage == glo::kCodePageUsAscii) {
    constexpr std::size_t kShort = 256;
    char plain[kShort];
    std::size_t n = 0;
    for (; n < value.size() && n < kShort - 1; ++n) {
      const wchar_t c = value[n];
      if (c == 0) break;
      if (c < 0 || c >= 0x80) break;
      plain[n] = static_cast<char>(c);
    }
    if (n == value.size() || value[n] == 0) {
      plain[n] = 0;
      s.WriteExact(plain, n + 1);
      return s;
    }
  }
  return s << glo::ToNarrowString(value, codePage);
}

}  // namespace bin
