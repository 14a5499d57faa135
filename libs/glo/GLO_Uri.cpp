/*
 * Translates in both directions between wide path text and percent-escaped URI text, by way of a
 * narrow byte string. Decoding gathers all bytes first and converts them in one step, since one
 * character may be spread over several escapes. Encoding goes through UTF-8 and lets AppendEscaped
 * decide byte by byte.
 */
#include "glo/GLO_Uri.h"

#include "glo/GLO_Char.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Locale.h"

namespace glo {
namespace {

bool IsKeptInUri(unsigned char b) {
  if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
  switch (b) {
    case '-': case '.': case '/': case ':': case '?': case '@': case '[': case '#': case ']': case '_': case '~':
      return true;
    default:
      return false;
  }
}

void AppendEscaped(std::string& out, const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  for (char ch : bytes) {
    // Without the cast, a byte from 0x80 up would be negative where char is signed, and the shift
    // below would index outside kHex. Byte 0xC3 becomes "%C3".
    const auto b = static_cast<unsigned char>(ch);
    if (IsKeptInUri(b)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
}

}  // namespace

std::wstring DecodeUriReference(const std::wstring& uri, unsigned codePage) {
  const bool anyText = codePage == kCodePageWindows1252 || codePage == kCodePageUtf8;
  std::string bytes;
  bool plain = false;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    const wchar_t c = uri[i];
    if (c == L'%' && i + 2 < uri.size() && HexDigitValue(uri[i + 1]) >= 0 && HexDigitValue(uri[i + 2]) >= 0) {
      bytes += static_cast<char>(HexDigitValue(uri[i + 1]) * 16 + HexDigitValue(uri[i + 2]));
      i += 2;
      continue;
    }
    plain = true;
    // A character outside ASCII is written in the code page, never cut to
    // its low byte (which would turn U+4E2D into "-").
    if (c < 0x80) bytes += static_cast<char>(c);
    else if (anyText) bytes += ToNarrowString(std::wstring(1, c), codePage);
  }
  if (!anyText) {
    if (plain) return {};
    codePage = win::GetAsciiCodePage();
  }
  std::wstring path = ToWideString(bytes.data(), bytes.size(), codePage, true);
  static const std::wstring kFileScheme = L"file://";
  if (path.compare(0, kFileScheme.size(), kFileScheme) == 0) path.erase(0, kFileScheme.size());
  return path;
}

std::wstring FilePathToUri(const std::wstring& path) {
  static const std::wstring kSchemeEnd = L"://";
  std::string out;
  std::size_t rest = 0;
  if (const auto scheme = path.find(kSchemeEnd); scheme != std::wstring::npos) {
    rest = scheme + kSchemeEnd.size();
    for (std::size_t i = 0; i < rest; ++i) {
      if (path[i] < 0x80)
        out += static_cast<char>(path[i]);
      else
        AppendEscaped(out, ToUtf8(std::wstring(1, path[i])));
    }
  }
  // The percent sign is not among the kept bytes, so one in a file name becomes "%25" and decodes
  // back to itself.
  AppendEscaped(out, ToUtf8(path.substr(rest)));
  return ToWideString(out, win::GetAsciiCodePage());
}

}  // namespace glo
