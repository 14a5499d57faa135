#include "vdb/records/VDB_Name.h"

#include <cstdint>
#include <utility>

#include "glo/GLO_Char.h"
#include "win/WIN_Locale.h"

namespace vdb {

namespace {

// Texts come from files and devices, so a value that is no character is
// possible; it is simply not a space.
bool IsNameSpace(wchar_t c) {
  const auto value = static_cast<std::uint32_t>(c);
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  if ((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')) return false;
  return glo::IsSpace(c, win::kLocaleUserDefault);
}

void Trim(std::wstring& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsNameSpace(text[first])) ++first;
  while (last > first && IsNameSpace(text[last - 1])) --last;
  text.erase(last);
  text.erase(0, first);
}

// The upper-case key of text in the user's locale into key; false (key left
// alone) when the text is its own key, which names in capitals mostly are.
bool MakeUpperKey(const std::wstring& text, std::wstring& key) {
  bool ascii = true;
  bool lower = false;
  for (wchar_t c : text) {
    ascii = ascii && static_cast<std::uint32_t>(c) < 0x80;
    lower = lower || (c >= L'a' && c <= L'z');
  }
  // Plain ASCII upper-cases the same in every locale but Turkish and
  // Azerbaijani (dotted i), which the locale mapping handles.
  static const bool dottedI = glo::ToUpper(std::wstring(L"i"), win::kLocaleUserDefault) != L"I";
  if (!ascii || dottedI) {
    std::wstring upper = glo::ToUpper(text, win::kLocaleUserDefault);
    if (upper == text) return false;
    key = std::move(upper);
    return true;
  }
  if (!lower) return false;
  key = text;
  for (wchar_t& c : key)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return true;
}

}  // namespace

Name_t::Name_t(const std::wstring& text) : Name_t(std::wstring(text)) {}

Name_t::Name_t(std::wstring&& text) {
  Trim(text);
  Assign(std::move(text));
}

void Name_t::SetText(const std::wstring& text) { Assign(std::wstring(text)); }

void Name_t::Assign(std::wstring&& text) {
  m_keyIsText = !MakeUpperKey(text, m_key);
  if (m_keyIsText) m_key.clear();
  m_text = std::move(text);
}

}  // namespace vdb
