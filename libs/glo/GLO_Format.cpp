#include "glo/GLO_Format.h"

#include <bitset>

#include "glo/GLO_Exception.h"

namespace glo {

void FormatString(std::wstring& text, const std::vector<std::wstring>& args, const char* sourceFile,
                  unsigned line) {
  static const std::wstring kMarker = L"$@";
  std::bitset<10> used;
  std::size_t pos = text.find(kMarker);
  while (pos != std::wstring::npos) {
    Assert(pos >= 2 && text[pos - 2] == L'%', sourceFile, line);
    const wchar_t digit = text[pos - 1];
    Assert(digit >= L'1' && digit <= L'9', sourceFile, line);
    const std::size_t n = static_cast<std::size_t>(digit - L'0');
    Assert(n <= args.size(), sourceFile, line);
    used.set(n);
    const std::wstring& arg = args[n - 1];
    text.replace(pos - 2, 4, arg);
    pos = text.find(kMarker, pos - 2 + arg.size());
  }
  Assert(used.count() == args.size(), sourceFile, line);
}

void FormatString(std::wstring& text, const std::wstring& arg, const char* sourceFile, unsigned line) {
  FormatString(text, std::vector<std::wstring>{arg}, sourceFile, line);
}

std::wstring FormatString(const std::wstring& text, const std::vector<std::wstring>& args,
                          const char* sourceFile, unsigned line) {
  std::wstring copy(text);
  FormatString(copy, args, sourceFile, line);
  return copy;
}

void FormatNarrowString(std::string& text, const std::vector<std::string>& args, const char* sourceFile,
                        unsigned line) {
  std::bitset<10> used;
  std::size_t pos = text.find('%');
  while (pos != std::string::npos) {
    Assert(pos + 1 < text.size(), sourceFile, line);
    const char next = text[pos + 1];
    if (next == '%') {
      text.erase(pos, 1);
      pos = text.find('%', pos + 1);
      continue;
    }
    Assert(next >= '0' && next <= '9', sourceFile, line);
    const std::size_t n = static_cast<std::size_t>(next - '0');
    Assert(n < args.size(), sourceFile, line);
    used.set(n);
    text.replace(pos, 2, args[n]);
    pos = text.find('%', pos + args[n].size());
  }
  Assert(used.count() == args.size(), sourceFile, line);
}

}  // namespace glo
