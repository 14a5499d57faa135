#include "glo/GLO_Char.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

#include "glo/GLO_StringConv.h"
#include "glo/impl/GLO_Icu.h"
#include "win/WIN_Error.h"

namespace glo {
namespace {

// The ICU name of a locale, or win::Error_t from the given check location.
std::string IcuName(unsigned locale, unsigned line) {
  std::string name;
  if (!win::FindIcuLocaleName(locale, name)) throw win::Error_t("GLO_Char", line, win::kErrorInvalidParameter);
  return name;
}

using CaseMap_t = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// Maps a text with a buffer of its length plus one, and once more with the
// size ICU asks for when that is too small.
std::wstring MapCase(CaseMap_t map, const std::wstring& text, unsigned locale, unsigned line) {
  if (text.empty()) return text;
  const std::string name = IcuName(locale, line);
  const std::u16string source = impl::ToUtf16(text);
  std::vector<UChar> buffer(source.size() + 1);
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = map(buffer.data(), static_cast<int32_t>(buffer.size()), source.data(),
                  static_cast<int32_t>(source.size()), name.c_str(), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    buffer.resize(static_cast<std::size_t>(n) + 1);
    err = U_ZERO_ERROR;
    n = map(buffer.data(), static_cast<int32_t>(buffer.size()), source.data(), static_cast<int32_t>(source.size()),
            name.c_str(), &err);
  }
  if (U_FAILURE(err)) throw win::Error_t("GLO_Char", line, win::kErrorInvalidParameter);
  return impl::FromUtf16(buffer.data(), n);
}

int32_t ToUpperIcu(UChar* d, int32_t dn, const UChar* s, int32_t sn, const char* loc, UErrorCode* e) {
  return u_strToUpper(d, dn, s, sn, loc, e);
}
int32_t ToLowerIcu(UChar* d, int32_t dn, const UChar* s, int32_t sn, const char* loc, UErrorCode* e) {
  return u_strToLower(d, dn, s, sn, loc, e);
}

// A narrow character and text in the locale's code page, and back.
wchar_t Widen(char c, unsigned locale) {
  const std::wstring w = ToWideString(std::string(1, c), win::GetAnsiCodePageOf(locale));
  return w.size() == 1 ? w[0] : wchar_t(0xFFFD);
}

class CharTypeError_t : public win::Error_t {
 public:
  CharTypeError_t(unsigned line, unsigned code, wchar_t c, unsigned locale) : Error_t("GLO_Char", line, code) {
    SetMessage(L"Char Value: " + std::wstring(1, c) + L"Locale: " + std::to_wstring(locale));
  }
};

unsigned CharTypeOf(char32_t c) {
  unsigned bits = 0;
  const auto uc = static_cast<UChar32>(c);
  if (u_isupper(uc)) bits |= kCharUpper;
  if (u_islower(uc)) bits |= kCharLower;
  if (u_isdigit(uc)) bits |= kCharDigit;
  if (u_isspace(uc) || (c >= 0x09 && c <= 0x0D)) bits |= kCharSpace;
  const int8_t category = u_charType(uc);
  switch (category) {
    case U_DASH_PUNCTUATION: case U_START_PUNCTUATION: case U_END_PUNCTUATION:
    case U_CONNECTOR_PUNCTUATION: case U_OTHER_PUNCTUATION: case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION: case U_MATH_SYMBOL: case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL: case U_OTHER_SYMBOL:
      bits |= kCharPunct;
      break;
    default:
      break;
  }
  if (category == U_CONTROL_CHAR) bits |= kCharControl;
  if (u_isblank(uc)) bits |= kCharBlank;
  if (u_isxdigit(uc)) bits |= kCharHexDigit;
  if (u_isalpha(uc)) bits |= kCharAlpha;
  if (bits == 0 && u_isdefined(uc)) bits = kCharDefined;
  return bits;
}

}  // namespace

std::string ToUpper(const std::string& text, unsigned locale) {
  if (text.empty()) return text;
  IcuName(locale, 131);
  const unsigned codePage = win::GetAnsiCodePageOf(locale);
  return ToNarrowString(MapCase(ToUpperIcu, ToWideString(text, codePage), locale, 131), codePage);
}

std::wstring ToUpper(const std::wstring& text, unsigned locale) { return MapCase(ToUpperIcu, text, locale, 184); }

std::wstring ToLower(const std::wstring& text, unsigned locale) { return MapCase(ToLowerIcu, text, locale, 290); }

namespace {
// Lower-cases a range in place, keeping its length.
void LowerInPlace(std::wstring& text, unsigned locale, unsigned line) {
  const std::wstring lower = MapCase(ToLowerIcu, text, locale, line);
  if (lower.size() == text.size()) {
    text = lower;
    return;
  }
  for (wchar_t& c : text) {
    const std::wstring one = MapCase(ToLowerIcu, std::wstring(1, c), locale, line);
    c = one.size() == 1 ? one[0] : static_cast<wchar_t>(u_tolower(static_cast<UChar32>(c)));
  }
}
}  // namespace

void ToLower(char* first, char* last, unsigned locale) {
  if (first == last) return;
  IcuName(locale, 435);
  const unsigned codePage = win::GetAnsiCodePageOf(locale);
  std::wstring wide;
  for (char* p = first; p != last; ++p) wide += Widen(*p, locale);
  LowerInPlace(wide, locale, 435);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const std::string narrow = ToNarrowString(std::wstring(1, wide[i]), codePage);
    if (narrow.size() == 1 && narrow[0] != '?') first[i] = narrow[0];  // else it stays as it was
  }
}

void ToLower(wchar_t* first, wchar_t* last, unsigned locale) {
  if (first == last) return;
  std::wstring text(first, last);
  LowerInPlace(text, locale, 467);
  std::copy(text.begin(), text.end(), first);
}

char ToUpper(char c, unsigned locale) {
  IcuName(locale, 311);
  const wchar_t upper = static_cast<wchar_t>(u_toupper(static_cast<UChar32>(Widen(c, locale))));
  const std::string narrow = ToNarrowString(std::wstring(1, upper), win::GetAnsiCodePageOf(locale));
  return narrow.size() == 1 && (narrow[0] != '?' || upper == L'?') ? narrow[0] : c;
}

wchar_t ToUpper(wchar_t c, unsigned locale) {
  IcuName(locale, 340);
  return static_cast<wchar_t>(u_toupper(static_cast<UChar32>(c)));
}

unsigned GetCharType(char c, unsigned locale) {
  std::string name;
  if (!win::FindIcuLocaleName(locale, name))
    throw CharTypeError_t(41, win::kErrorInvalidParameter, static_cast<wchar_t>(static_cast<unsigned char>(c)),
                          locale);
  return CharTypeOf(static_cast<char32_t>(Widen(c, locale)));
}

unsigned GetCharType(wchar_t c, unsigned locale) {
  const auto value = static_cast<char32_t>(c);
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    throw CharTypeError_t(69, win::kErrorInvalidParameter, c, locale);
  return CharTypeOf(value);
}

bool IsPrintable(char c, unsigned locale) { return (GetCharType(c, locale) & 0x3DF) != 0; }
bool IsPrintable(wchar_t c, unsigned locale) { return (GetCharType(c, locale) & 0x3DF) != 0; }
bool IsSpace(wchar_t c, unsigned locale) { return (GetCharType(c, locale) & (kCharSpace | kCharBlank)) != 0; }
bool IsDigit(wchar_t c, unsigned locale) { return (GetCharType(c, locale) & kCharDigit) != 0; }
bool IsAlphaNumeric(wchar_t c, unsigned locale) {
  return (GetCharType(c, locale) & (kCharDigit | kCharAlpha)) != 0;
}
bool IsWordBreak(char c, unsigned locale) {
  return c != '\'' && (GetCharType(c, locale) & (kCharDigit | kCharAlpha)) == 0;
}
bool IsWordBreak(wchar_t c, unsigned locale) {
  return c != L'\'' && (GetCharType(c, locale) & (kCharDigit | kCharAlpha)) == 0;
}

int HexDigitValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

}  // namespace glo
