#include "mpl/MPL_MixedCase.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "glo/GLO_Char.h"
#include "glo/GLO_StringConv.h"

namespace mpl {

namespace {

// Words are looked up exactly as written, so only words in capitals match;
// the lists are ASCII, so one list serves narrow and wide text.
constexpr std::array<std::string_view, 21> kUpperCaseWords = {
    "AAA", "AAF", "AF", "AFB", "AMC", "EAF", "EAFF", "KFC", "MCAF", "MCAGCC", "MCAS",
    "NAF", "NAS", "NAWS", "NE", "NW", "SE", "SW", "TGI", "US", "USA"};
constexpr std::array<std::string_view, 10> kSmallWords = {"A", "AND", "OF", "THE", "TO", "O", "AT", "DE", "LE", "LA"};

template <typename Ch, std::size_t N>
bool Contains(const std::array<std::string_view, N>& words, const Ch* first, const Ch* last) {
  const auto length = static_cast<std::size_t>(last - first);
  for (std::string_view w : words) {
    if (w.size() != length) continue;
    std::size_t i = 0;
    while (i < length && first[i] == static_cast<Ch>(static_cast<unsigned char>(w[i]))) ++i;
    if (i == length) return true;
  }
  return false;
}

// One word of the text, [first, last), not the first of its text when
// notFirst is set.
template <typename Ch>
void RewriteWord(Ch* first, Ch* last, bool notFirst, unsigned locale) {
  if (notFirst && Contains(kSmallWords, first, last)) {
    glo::ToLower(first, last, locale);
    return;
  }
  if (Contains(kUpperCaseWords, first, last)) return;
  const bool mc = last - first > 2 && first[0] == Ch('M') && first[1] == Ch('C');
  glo::ToLower(first + 1, last, locale);
  if (mc) first[2] = glo::ToUpper(first[2], locale);
  // O'BRIEN gets its capital after the apostrophe; DON'T does not (only one
  // character follows).
  for (Ch* p = first; p + 2 < last; ++p)
    if (*p == Ch('\'')) p[1] = glo::ToUpper(p[1], locale);
}

// The word pass over [text, end).
template <typename Ch>
void WordPass(Ch* text, Ch* end, unsigned locale) {
  bool started = false;
  bool firstWord = true;
  Ch* p = text;
  while (p != end) {
    if (glo::IsWordBreak(*p, locale)) {
      ++p;
      continue;
    }
    Ch* wordEnd = p;
    while (wordEnd != end && !glo::IsWordBreak(*wordEnd, locale)) ++wordEnd;
    // Single letters before the first longer word stay as they are.
    if (wordEnd - p > 1 || started) {
      started = true;
      RewriteWord(p, wordEnd, !firstWord, locale);
    }
    firstWord = false;
    p = wordEnd;
  }
}

constexpr unsigned kUtf8 = 65001;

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
  WordPass(text.data(), text.data() + text.size(), locale);
}

void ToMixedCase(char* text, unsigned locale) {
  if (!IsMixedCaseLanguage(locale)) return;
  const std::size_t length = std::strlen(text);
  if ((locale & 0x3FFu) != 0) {
    WordPass(text, text + length, locale);
    return;
  }
  // Neutral: the engine's UTF-8 labels. Their mixed form can take more
  // bytes than the label had; then the label stays as it was.
  std::wstring wide = glo::ToWideString(text, length, kUtf8, true);
  ToMixedCase(wide, locale);
  const std::string mixed = glo::ToNarrowString(wide, kUtf8);
  if (mixed.size() <= length) std::memcpy(text, mixed.c_str(), mixed.size() + 1);
}

}  // namespace mpl
