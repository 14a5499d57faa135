#include "mpl/MPL_LabelServices.h"

#include <atomic>
#include <cstring>

#include "glo/GLO_Char.h"
#include "glo/GLO_StringConv.h"
#include "mpl/MPL_LabelUtils.h"
#include "mpl/MPL_MixedCase.h"
#include "win/WIN_Locale.h"
#include "win/WIN_ResourceString.h"

namespace {

constexpr unsigned kShieldIds[] = {6521, 6522, 6524, 6523};  // I-, US, HWY, EXIT

std::string ShieldText(unsigned id) {
  try {
    return glo::ToNarrowString(win::ResourceString_t(id, __FILE__, __LINE__).Get(), 1252);
  } catch (...) {
    return {};  // a pack without the text gives no prefix rather than no label
  }
}

std::atomic<MPL_TypeLabelProvider> g_typeLabels{nullptr};
std::atomic<int> g_language{-1};

std::uint8_t LanguageOfLocale(unsigned lcid) {
  const unsigned primary = lcid & 0x3FF, sub = (lcid >> 10) & 0x3F;
  struct Row {
    unsigned primary;
    std::uint8_t code;
  };
  static constexpr Row kRows[] = {{0x0C, 1},  {0x07, 2},  {0x13, 3},  {0x09, 4},  {0x10, 5},  {0x0B, 6},
                                  {0x1D, 7},  {0x0A, 8},  {0x06, 14}, {0x14, 15}, {0x1B, 17}, {0x05, 18},
                                  {0x1A, 19}, {0x0E, 20}, {0x15, 21}, {0x1F, 22}, {0x08, 23}, {0x24, 24},
                                  {0x19, 25}, {0x12, 36}, {0x11, 37}};
  if (primary == 0x16) return sub == 1 ? 35 : 16;  // Portuguese: Brazil, else Portugal
  if (primary == 0x04) return sub == 2 ? 38 : sub == 1 ? 39 : 0;
  for (const Row& r : kRows)
    if (r.primary == primary) return r.code;
  return 0;
}

wchar_t WideOf(std::uint32_t c, std::uint16_t code_page) {
  if (c > 0xFF) return 0;
  const char narrow = static_cast<char>(c);
  try {
    const std::wstring w = glo::ToWideString(&narrow, 1, code_page, false);
    return w.size() == 1 ? w[0] : 0;
  } catch (...) {
    return 0;
  }
}

// The locale whose language the mixed-case rules of a code page follow.
unsigned MixedCaseLocale(std::uint16_t code_page) {
  switch (code_page) {
    case 932: return 0x411;
    case 936: return 0x804;
    case 949: return 0x412;
    case 950: return 0x404;
    case 1250: return win::GetAnsiCodePage() == 1250 ? win::GetUserLocale() : 0x415;
    case 1251: return 0x419;
    case 1252: return win::GetAnsiCodePage() == 1252 ? win::GetUserLocale() : 0x409;
    case 1253: return 0x408;
    case 1254: return 0x41F;
    default: return 0;
  }
}

}  // namespace

const char* MPL_GetShieldPrefix(std::uint32_t code, bool space) {
  static const std::string kTexts[4] = {ShieldText(kShieldIds[0]), ShieldText(kShieldIds[1]),
                                        ShieldText(kShieldIds[2]), ShieldText(kShieldIds[3])};
  switch (code) {
    case 1: return kTexts[0].c_str();
    case 2: return kTexts[1].c_str();
    case 3: return kTexts[2].c_str();
    case 4:
    case 5:
    case 6: return space ? " " : kTexts[2].c_str();
    case 32: return kTexts[3].c_str();
    default: return "";
  }
}

void MPL_SetTypeLabelProvider(MPL_TypeLabelProvider provider) { g_typeLabels = provider; }

std::uint16_t MPL_GetTypeLabel(MDB_work_area_tag_type* ctx, std::uint32_t kind, std::uint16_t type,
                               std::uint8_t subtype, char* buffer, std::uint32_t size) {
  if (MPL_TypeLabelProvider p = g_typeLabels.load()) return p(ctx, kind, type, subtype, buffer, size);
  return MDB_get_type_name(ctx, kind, type, subtype, buffer, size);
}

std::uint8_t MPL_MdbGetLanguage() {
  const int set = g_language.load();
  if (set >= 0) return static_cast<std::uint8_t>(set);
  static const std::uint8_t kUser = LanguageOfLocale(win::GetUserLocale());
  return kUser;
}

void MPL_MdbSetLanguage(int code) { g_language = code < 0 ? -1 : code & 0x3F; }

std::uint8_t MDB_get_language(unsigned lcid) { return LanguageOfLocale(lcid); }

namespace {

template <typename Test>
bool CharIs(std::uint32_t c, std::uint16_t code_page, Test test) {
  const wchar_t w = WideOf(c, code_page);
  if (!w) return false;
  try {
    return test(w);
  } catch (...) {
    return false;
  }
}

}  // namespace

bool MDB_is_alnum(std::uint32_t c, std::uint16_t code_page) {
  return CharIs(c, code_page, [](wchar_t w) { return glo::IsAlphaNumeric(w, win::kLocaleInvariant); });
}

bool MDB_is_digit(std::uint32_t c, std::uint16_t code_page) {
  return CharIs(c, code_page, [](wchar_t w) { return glo::IsDigit(w, win::kLocaleInvariant); });
}

std::uint32_t MDB_upper_char(std::uint32_t c, std::uint16_t code_page) {
  const wchar_t w = WideOf(c, code_page);
  if (!w) return c;
  try {
    const std::string n = glo::ToNarrowString(std::wstring(1, glo::ToUpper(w, win::kLocaleInvariant)), code_page);
    return n.size() == 1 && n[0] != '?' ? static_cast<std::uint8_t>(n[0]) : c;
  } catch (...) {
    return c;
  }
}

std::wstring MDB_narrow_to_wide(const char* text, std::uint16_t code_page) {
  try {
    return glo::ToWideString(text, std::strlen(text), code_page == 0 ? 1252 : code_page, true);
  } catch (...) {
    return glo::ToWideString(text, std::strlen(text), 1252, true);
  }
}

std::string MDB_wide_to_narrow(const std::wstring& text, std::uint16_t code_page) {
  try {
    return glo::ToNarrowString(text, code_page == 0 ? 1252 : code_page);
  } catch (...) {
    return glo::ToNarrowString(text, 1252);
  }
}

std::uint32_t MDB_convert_to_utf16(const char* text, std::uint16_t code_page, char16_t* out,
                                   std::uint32_t units) {
  if (units == 0) return 0;
  const std::wstring w = MDB_narrow_to_wide(text, code_page);
  std::uint32_t n = 0;
  for (wchar_t c : w) {
    const auto cp = static_cast<std::uint32_t>(c);
    const std::uint32_t need = cp > 0xFFFF ? 2 : 1;
    if (n + need > units - 1) break;
    if (need == 2) {
      out[n++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out[n++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out[n++] = static_cast<char16_t>(cp);
    }
  }
  out[n] = 0;
  return n;
}

void MDB_to_mixed_case(std::uint16_t code_page, char* text, std::uint32_t size) {
  const unsigned locale = MixedCaseLocale(code_page);
  if (!mpl::IsMixedCaseLanguage(locale) || size == 0) return;
  std::wstring w = MDB_narrow_to_wide(text, code_page);
  try {
    mpl::ToMixedCase(w, locale);
  } catch (...) {
    return;
  }
  const std::string n = MDB_wide_to_narrow(w, code_page);
  if (n.size() >= size) return;
  std::memcpy(text, n.c_str(), n.size() + 1);
}
