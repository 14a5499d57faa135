#include "mpl/MPL_MixedCase.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "glo/GLO_Char.h"

namespace mpl {

namespace {

// Words are looked up exactly as written, so only words in capitals match.
constexpr std::array<std::wstring_view, 21> kUpperCaseWords = {
    L"AAA", L"AAF", L"AF", L"AFB", L"AMC", L"EAF", L"EAFF", L"KFC", L"MCAF", L"MCAGCC", L"MCAS",
    L"NAF", L"NAS", L"NAWS", L"NE", L"NW", L"SE", L"SW", L"TGI", L"US", L"USA"};
constexpr std::array<std::wstring_view, 10> kSmallWords = {L"A", L"AND", L"OF", L"THE", L"TO",
                                                           L"O", L"AT", L"DE", L"LE", L"LA"};

template <std::size_t N>
bool Contains(const std::array<std::wstring_view, N>& words, std::wstring_view word) {
  for (std::wstring_view w : words)
    if (w == word) return true;
  return false;
}

// One word of the text, [first, last), not the first of its text when
// notFirst is set.
void RewriteWord(wchar_t* first, wchar_t* last, bool notFirst, unsigned locale) {
  const std::wstring_view word(first, static_cast<std::size_t>(last - first));
  if (notFirst && Contains(kSmallWords, word)) {
    glo::ToLower(first, last, locale);
    return;
  }
  if (Contains(kUpperCaseWords, word)) return;
  const bool mc = last - first > 2 && first[0] == L'M' && first[1] == L'C';
  glo::ToLower(first + 1, last, locale);
  if (mc) first[2] = glo::ToUpper(first[2], locale);
  // O'BRIEN gets its capital after the apostrophe; DON'T does not (only one
  // character follows).
  for (wchar_t* p = first; p + 2 < last; ++p)
    if (*p == L'\'') p[1] = glo::ToUpper(p[1], locale);
}

}  // namespace

bool IsMixedCaseLanguage(unsigned locale) {
  switch (locale & 0x3FFu) {
    case 0:   // neutral
    case 6:   // Danish
    case 7:   // German
    case 9:   // English
    case 10:  // Spanish
    case 11:  // Finnish
    case 12:  // French
    case 16:  // Italian
    case 19:  // Dutch
    case 20:  // Norwegian
    case 22:  // Portuguese
    case 29:  // Swedish
      return true;
    default:
      return false;
  }
}

void ToMixedCase(std::wstring& text, unsigned locale) {
  if (!IsMixedCaseLanguage(locale)) return;
  wchar_t* const end = text.data() + text.size();
  bool started = false;
  bool firstWord = true;
  wchar_t* p = text.data();
  while (p != end) {
    if (glo::IsWordBreak(*p, locale)) {
      ++p;
      continue;
    }
    wchar_t* const wordEnd = [p, end, locale] {
      wchar_t* q = p;
      while (q != end && !glo::IsWordBreak(*q, locale)) ++q;
      return q;
    }();
    // Single letters before the first longer word stay as they are.
    if (wordEnd - p > 1 || started) {
      started = true;
      RewriteWord(p, wordEnd, !firstWord, locale);
    }
    firstWord = false;
    p = wordEnd;
  }
}

}  // namespace mpl
