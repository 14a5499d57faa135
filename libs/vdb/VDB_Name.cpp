#include "vdb/VDB_Name.h"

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

std::wstring UpperKey(const std::wstring& text) {
  bool ascii = true;
  for (wchar_t c : text) ascii = ascii && static_cast<std::uint32_t>(c) < 0x80;
  if (!ascii) return glo::ToUpper(text, win::kLocaleUserDefault);
  // Plain ASCII upper-cases the same in every locale but Turkish and
  // Azerbaijani (dotted i), which the locale mapping handles.
  static const bool dottedI = glo::ToUpper(std::wstring(L"i"), win::kLocaleUserDefault) != L"I";
  if (dottedI) return glo::ToUpper(text, win::kLocaleUserDefault);
  std::wstring key = text;
  for (wchar_t& c : key)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return key;
}

}  // namespace

Name_t::Name_t(const std::wstring& text) : Name_t(std::wstring(text)) {}

Name_t::Name_t(std::wstring&& text) {
  Trim(text);
  Assign(std::move(text));
}

void Name_t::SetText(const std::wstring& text) { Assign(std::wstring(text)); }

void Name_t::Assign(std::wstring&& text) {
  auto texts = std::make_shared<Texts_t>();
  texts->key = UpperKey(text);
  texts->text = std::move(text);
  m_texts = std::move(texts);
}

const std::wstring& Name_t::Empty() {
  static const std::wstring empty;
  return empty;
}

}  // namespace vdb
