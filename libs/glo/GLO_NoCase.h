#pragma once
// Case-insensitive comparisons of wide texts in a locale's collation (through
// ICU: differences of case are ignored, accents count). They serve as the
// ordering predicates of maps and sorts and as equality tests. A locale that
// is not known raises win::Error_t.

#include <algorithm>
#include <string_view>

#include "win/WIN_Locale.h"

namespace glo {

// <0, 0 or >0 as a sorts before, with or after b, over their whole lengths
// (embedded NULs included). sourceFile and line name the check location.
int CompareNoCase(unsigned locale, std::wstring_view a, std::wstring_view b, const char* sourceFile,
                  unsigned line);

class NoCaseBase_t {
 public:
  explicit NoCaseBase_t(unsigned locale = win::GetLocaleUserDefault()) : m_locale(locale) {}
  unsigned GetLocale() const { return m_locale; }

 protected:
  // The first n characters of each text, n being the shorter length.
  static std::wstring_view Prefix(std::wstring_view text, std::size_t n) { return text.substr(0, n); }
  unsigned m_locale;
};

struct NoCaseLess_t : NoCaseBase_t {
  using NoCaseBase_t::NoCaseBase_t;
  bool operator()(std::wstring_view a, std::wstring_view b) const {
    return CompareNoCase(m_locale, a, b, "GLO_NoCase", 56) < 0;
  }
};

struct NoCaseEqual_t : NoCaseBase_t {
  using NoCaseBase_t::NoCaseBase_t;
  bool operator()(std::wstring_view a, std::wstring_view b) const {
    return CompareNoCase(m_locale, a, b, "GLO_NoCase", 102) == 0;
  }
};

// The order of the texts cut to the shorter length (type-ahead in lists).
struct NoCasePrefixLess_t : NoCaseBase_t {
  using NoCaseBase_t::NoCaseBase_t;
  bool operator()(std::wstring_view a, std::wstring_view b) const {
    const std::size_t n = std::min(a.size(), b.size());
    return CompareNoCase(m_locale, Prefix(a, n), Prefix(b, n), "GLO_NoCase", 56) < 0;
  }
};

// True when one text begins with the other (an empty text begins every text).
struct NoCasePrefixEqual_t : NoCaseBase_t {
  using NoCaseBase_t::NoCaseBase_t;
  bool operator()(std::wstring_view a, std::wstring_view b) const {
    const std::size_t n = std::min(a.size(), b.size());
    return CompareNoCase(m_locale, Prefix(a, n), Prefix(b, n), "GLO_NoCase", 102) == 0;
  }
};

}  // namespace glo
