// The engine's language code of the program's resource language, which the
// feature, city, country and region searches compare with the language
// fields of the index and the label readers with those of the labels.

#include <atomic>
#include <cstdint>

#include "mpl/MPL_LabelServices.h"
#include "win/WIN_AppMetaData.h"

namespace {

std::atomic<int> g_language{-1};

// The engine's language codes by primary language; Chinese and Portuguese
// go by their sublanguage.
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
  // A language outside the table is no preference rather than a failure in
  // the middle of a search.
  if (primary == 0x16) return sub == 1 ? 35 : sub == 2 ? 16 : 0;
  if (primary == 0x04) return sub == 2 ? 38 : sub == 1 ? 39 : 0;
  for (const Row& r : kRows)
    if (r.primary == primary) return r.code;
  return 0;
}

}  // namespace

std::uint8_t MDB_get_language() {
  const int set = g_language.load();
  if (set >= 0) return static_cast<std::uint8_t>(set);
  // The engine calls this in the middle of its searches: a resource module
  // without a readable language is no preference, not a failure.
  static const std::uint8_t kResource = [] {
    try {
      return LanguageOfLocale(win::GetResourceLanguageId());
    } catch (...) {
      return std::uint8_t{0};
    }
  }();
  return kResource;
}

void MPL_MdbSetLanguage(int code) { g_language = code < 0 ? -1 : code & 0x3F; }

std::uint8_t MDB_get_language(unsigned lcid) { return LanguageOfLocale(lcid); }

