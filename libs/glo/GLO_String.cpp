/*
 * Trims, splits and rewrites wide text by searching for positions and copying the ranges between
 * them; only TrimRight changes its argument.
 */
#include "glo/GLO_String.h"

#include "glo/GLO_Char.h"

namespace glo {

std::wstring Trim(const std::wstring& text, const std::wstring& characters) {
  const auto first = text.find_first_not_of(characters);
  // Empty text, or text made up of the set alone, ends here, so the search for last is sure to
  // find something.
  if (first == std::wstring::npos) return {};
  const auto last = text.find_last_not_of(characters);
  return text.substr(first, last - first + 1);
}

std::wstring Trim(const std::wstring& text) { return Trim(text, L" \r\n\t"); }

std::vector<std::wstring> Split(const std::wstring& text, const std::wstring& delimiters) {
  std::vector<std::wstring> parts;
  std::size_t start = text.find_first_not_of(delimiters);
  while (start != std::wstring::npos) {
    const std::size_t end = text.find_first_of(delimiters, start);
    parts.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    // Skips the whole run of delimiters: "a,,b" split at commas gives "a" and "b" with no empty
    // part.
    start = end == std::wstring::npos ? end : text.find_first_not_of(delimiters, end);
  }
  return parts;
}

void TrimRight(std::wstring& text, unsigned locale) {
  std::size_t end = text.size();
  while (end > 0 && IsSpace(text[end - 1], locale)) --end;
  text.erase(end);
}

std::wstring ToWindowsLineEnds(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Looks back in the source, not in out, so two line feeds in a row each get their own carriage
    // return.
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out += L'\r';
    out += text[i];
  }
  return out;
}

}  // namespace glo
