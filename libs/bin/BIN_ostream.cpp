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
  s.Write(&b, 1);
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
  return s << glo::ToNarrowString(value, static_cast<unsigned>(s.GetCodePage().Get()));
}

}  // namespace bin
