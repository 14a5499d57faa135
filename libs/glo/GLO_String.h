#pragma once
// Trimming, splitting and line-end helpers for wide text.

#include <string>
#include <vector>

#include "win/WIN_Locale.h"

namespace glo {

// text without leading and trailing characters of the set.
std::wstring Trim(const std::wstring& text, const std::wstring& characters);
// The same for blanks, tabs and line breaks (" \r\n\t").
std::wstring Trim(const std::wstring& text);

// The maximal runs of characters that are no delimiters, in order.
std::vector<std::wstring> Split(const std::wstring& text, const std::wstring& delimiters);

// Removes, in place, the space and blank characters (glo::IsSpace in the
// locale) at the end of text.
void TrimRight(std::wstring& text, unsigned locale = win::kLocaleUserDefault);

// A copy with a carriage return before every line feed that has none;
// existing pairs and lone carriage returns stay as they are.
std::wstring ToWindowsLineEnds(const std::wstring& text);

}  // namespace glo
