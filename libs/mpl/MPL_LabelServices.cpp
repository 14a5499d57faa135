/*
 * Gives the map engine the text services its labels need, as free functions over the caller's
 * buffers. Conversions go through a wide string: MDB_narrow_to_wide and MDB_wide_to_narrow do the
 * code page work, and the UTF-16, in-place and character-index functions build on them. Character
 * classes take their own path, one byte through WideOf and then a locale test. The state kept
 * between calls is the installed type name provider and the shield prefixes, loaded on first use.
 */
#include "mpl/MPL_LabelServices.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "glo/GLO_Char.h"
#include "glo/GLO_StringConv.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_LabelUtils.h"
#include "mpl/MPL_MixedCase.h"
#include "win/WIN_Locale.h"
#include "win/WIN_ResourceString.h"

namespace {

// The order is that of kTexts in MPL_GetShieldPrefix, not of the ids: 6524 stands before 6523.
constexpr unsigned kShieldIds[] = {6521, 6522, 6524, 6523};  // I-, US, HWY, EXIT

std::string ShieldText(unsigned id) {
  try {
    return glo::ToNarrowString(win::ResourceString_t(id, __FILE__, __LINE__).Get(), 1252);
  } catch (...) {
    return {};  // a pack without the text gives no prefix rather than no label
  }
}

std::atomic<MPL_TypeLabelProvider> g_typeLabels{nullptr};
// The UTF-16 unit of one narrow character of a code page (0 when it has
// none).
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

unsigned LocaleOf(std::uint16_t code_page) { return mpl::CodePageToLocale(code_page); }

}  // namespace

const char* MPL_GetShieldPrefix(std::uint32_t code, bool space) {
  // Built on the first call, so a text that failed to load then stays empty for the process. The
  // pointers returned below point into these strings, which callers must not free.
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
  // Loaded once into a local, so that a provider reset by another thread between the test and the
  // call cannot lead to a call through null.
  if (MPL_TypeLabelProvider p = g_typeLabels.load()) return p(ctx, kind, type, subtype, buffer, size);
  return MDB_get_type_name(ctx, kind, type, subtype, buffer, size);
}

namespace {

template <typename Test>
bool CharIs(std::uint32_t c, std::uint16_t code_page, Test test) {
  const wchar_t w = WideOf(c, code_page);
  // 0 stands for no single wide character, so the terminator belongs to no class either.
  if (!w) return false;
  try {
    return test(w, LocaleOf(code_page));
  } catch (...) {
    return false;
  }
}

}  // namespace

bool MDB_is_alnum(std::uint32_t c, std::uint16_t code_page) {
  return CharIs(c, code_page, [](wchar_t w, unsigned locale) { return glo::IsAlphaNumeric(w, locale); });
}

bool MDB_is_digit(std::uint32_t c, std::uint16_t code_page) {
  return CharIs(c, code_page, [](wchar_t w, unsigned locale) { return glo::IsDigit(w, locale); });
}

bool MDB_is_ascii(std::uint32_t c) { return c < 128; }

std::uint32_t MDB_to_upper(std::uint32_t c, std::uint16_t code_page) {
  if (c == 0 || c > 0xFFFF) return c;
  try {
    return static_cast<std::uint16_t>(glo::ToUpper(static_cast<wchar_t>(c), LocaleOf(code_page)));
  } catch (...) {
    return c;
  }
}

std::uint16_t MDB_get_wide_code_page() { return 1200; }

std::wstring MDB_narrow_to_wide(const char* text, std::uint16_t code_page) {
  try {
    return glo::ToWideString(text, std::strlen(text), code_page == 0 ? 1252 : code_page, true);
  } catch (...) {
    // The second attempt is outside the try's protection: a failure in 1252 as well reaches the
    // caller.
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
    // One unit is kept for the terminator. With units 3 a pair still fits (0 + 2 > 2 is false);
    // with units 2 it does not, and the text ends before it.
    if (n + need > units - 1) break;
    if (need == 2) {
      // Reached only where wchar_t is wider than 16 bits. For 0x1F600 the rest is 0xF600, which
      // gives 0xD83D here and 0xDE00 below.
      out[n++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out[n++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out[n++] = static_cast<char16_t>(cp);
    }
  }
  out[n] = 0;
  return n;
}

int MDB_convert_to_wide(void* buffer, std::uint32_t size, std::uint16_t code_page) {
  auto* bytes = static_cast<char*>(buffer);
  if (size < 2) {
    if (size) bytes[0] = 0;
    return 1;
  }
  // Copied out first, because the buffer is both source and destination. strnlen stops at size
  // when the text has no terminator.
  const std::string narrow(bytes, strnlen(bytes, size));
  std::u16string wide(size / 2, u'\0');
  MDB_convert_to_utf16(narrow.c_str(), code_page, wide.data(), size / 2);
  // Clears an odd last byte too: size 5 holds two units, and the fifth byte stays zero.
  std::memset(buffer, 0, size);
  std::memcpy(buffer, wide.data(), (size / 2) * sizeof(char16_t));
  return 1;
}

bool MDB_convert_to_narrow(void* buffer, std::uint32_t size, std::uint16_t code_page) {
  if (size == 0) return true;
  const std::uint32_t units = size / 2;
  std::wstring wide;
  for (std::uint32_t i = 0; i < units; ++i) {
    char16_t u;
    // memcpy, as the buffer need not be aligned for char16_t.
    std::memcpy(&u, static_cast<const char*>(buffer) + 2 * i, sizeof u);
    if (u == 0) break;
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
      char16_t low;
      std::memcpy(&low, static_cast<const char*>(buffer) + 2 * (i + 1), sizeof low);
      if (low >= 0xDC00 && low < 0xE000) {
        wide += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    wide += static_cast<wchar_t>(u);
  }
  const std::string narrow = MDB_wide_to_narrow(wide, code_page);
  std::memset(buffer, 0, size);
  // The byte left out at the end keeps the zero from the memset as terminator.
  std::memcpy(buffer, narrow.data(), std::min<std::size_t>(narrow.size(), size - 1));
  return true;
}

std::uint32_t MDB_wide_char_at(const char* text, std::uint32_t index, std::uint16_t code_page) {
  const std::wstring w = MDB_narrow_to_wide(text, code_page);
  return index < w.size() ? static_cast<std::uint32_t>(w[index]) : 0;
}

void MDB_str_copy(char* destination, const char* source, std::uint32_t size) {
  if (size == 0) return;
  // strncpy fills the rest with zeros. With size 1 the one byte is the source's first character,
  // without a terminator.
  std::strncpy(destination, source, size);
  if (size > 1) destination[size - 1] = 0;
}

// Works out three byte offsets, from, to and end, and moves [to, end) down to from. In bytes,
// "ABCDEF" with first 1, second 3 and count 4 gives end 7, so "DEF" and its terminator move and
// "ADEF" remains.
void MDB_str_remove(const MDB_srt_info_type* srt, char* text, std::uint32_t first, std::uint32_t second,
                    std::uint32_t count, std::uint16_t code_page) {
  if (first >= second) return;
  const std::size_t length = std::strlen(text);
  std::size_t from = first, to = second, end = 0;
  if (srt && srt->code_page == code_page) {
    from = MDB_srt_skip_bytes(srt, text, first);
    to = MDB_srt_skip_bytes(srt, text, second);
    // The one byte more takes in the terminator when count covers just the characters that follow.
    // The min keeps the start of the skip inside the text.
    end = to + MDB_srt_skip_bytes(srt, text + std::min(to, length), count) + 1;
  } else {
    end = std::size_t{to} + count;
  }
  // What lies beyond the terminator is no part of the text.
  if (from > length) return;
  // The removed stretch runs past the end, so nothing follows it and the text is cut at from.
  if (to > length) {
    text[from] = 0;
    return;
  }
  end = std::min(end, length + 1);
  if (end > to) std::memmove(text + from, text + to, end - to);
}

void MDB_to_mixed_case(std::uint16_t code_page, char* text) { mpl::ToMixedCase(text, LocaleOf(code_page)); }

bool MDB_append_road_direction(MDB_work_area_tag_type* ctx, const MDB_uline_type* line, char* text,
                               std::uint32_t size) {
  if (line->poly.label == 0xFFFFFFFFu || line->road_reference == -1) return false;
  const std::size_t length = std::strlen(text);
  // size < 3 is tested first, since size - 3 would wrap around. Blank, letter and terminator must
  // fit: a text of 5 bytes needs a size of at least 9.
  if (length == 0 || size < 3 || length >= size - 3) return false;
  MDB_ulnk_hdr_type road{};
  road.road_ref = line->road_reference;
  if (MDB_net_read_road(ctx, &road, 0, nullptr, 0) != MDB_OK) return false;
  // Indexed by the code; entry 0 is a filler. Codes 5 to 8 and 9 to 12 repeat the first four with
  // O in place of W.
  static constexpr char kLetters[13] = {0, 'N', 'S', 'E', 'W', 'N', 'S', 'E', 'O', 'N', 'S', 'E', 'O'};
  for (std::uint32_t i = 0; i < 4; ++i) {
    const std::int32_t label = road.names[i].label_offset;
    // An empty slot ends the search; slots after it are not looked at.
    if (label == -1) return false;
    if (label != static_cast<std::int32_t>(line->poly.label)) continue;
    // The first slot with the line's label decides, even when its code has no letter.
    const std::uint8_t code = road.label_nibble[i];
    if (code < 1 || code > 12) return false;
    text[length] = ' ';
    text[length + 1] = kLetters[code];
    text[length + 2] = 0;
    return true;
  }
  return false;
}
