#pragma once
// Map names are stored in capitals; wherever one is shown it is rewritten in
// mixed case: MAIN ST becomes Main St, small joining words are lowered unless
// they come first, a few abbreviations stay in capitals, and McDonald and
// O'Brien get their inner capitals. Only languages whose names follow these
// rules are rewritten; for any other the text is left as it is.

#include <string>

namespace mpl {

// True when the locale's primary language (its low 10 bits) is neutral,
// Danish, German, English, Spanish, Finnish, French, Italian, Dutch,
// Norwegian, Portuguese or Swedish.
bool IsMixedCaseLanguage(unsigned locale);

// Rewrites the text in place (its length never changes) when the locale's
// language qualifies. The character operations of the locale raise
// win::Error_t when the system cannot map a character.
void ToMixedCase(std::wstring& text, unsigned locale);
// The same on a NUL-terminated narrow text in place: in the locale's ANSI
// code page, or, for the neutral language, as UTF-8, written back only when
// the mixed form is not longer.
void ToMixedCase(char* text, unsigned locale);

}  // namespace mpl
