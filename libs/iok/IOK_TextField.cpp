/*
 * Converts record texts between wide strings and bytes of the ANSI code page, and reads and writes
 * them as fixed or zero-terminated fields. Writers pass through ToDeviceText, which keeps the byte
 * limit; readers collect raw bytes, convert them with FromDeviceText and trim the result. A reader
 * replaces the stored text only once its bytes have arrived, so a failed stream leaves the old
 * one.
 */
#include "iok/IOK_TextField.h"

#include <algorithm>
#include <vector>

#include "glo/GLO_Char.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Locale.h"

namespace iok {

namespace {

// The order matters: "AB_ " becomes "AB", but "AB _" loses just the underscore and keeps its
// blank.
std::wstring TrimField(std::wstring text) {
  while (!text.empty() && text.back() == L' ') text.pop_back();
  while (!text.empty() && text.back() == L'_') text.pop_back();
  return text;
}

}  // namespace

std::string ToDeviceText(const std::wstring& text, std::size_t maxBytes) {
  const unsigned codePage = win::GetAnsiCodePage();
  std::string whole = glo::ToNarrowString(text, codePage);
  if (whole.size() <= maxBytes) return whole;
  // Character by character, so that a cut falls between two characters.
  std::string cut;
  // With a limit of 5, three characters of two bytes each give 4 bytes, since the third would need
  // 6.
  for (wchar_t c : text) {
    if (c == L'\0') break;
    const std::string bytes = glo::ToNarrowString(std::wstring(1, c), codePage);
    if (cut.size() + bytes.size() > maxBytes) break;
    cut += bytes;
  }
  return cut;
}

std::wstring FromDeviceText(const std::string& bytes) {
  return glo::ToWideString(bytes.data(), bytes.size(), win::GetAnsiCodePage(), true);
}

std::wstring CutCharacters(const std::wstring& text, std::size_t maxCharacters) {
  return text.size() <= maxCharacters ? text : text.substr(0, maxCharacters);
}

std::wstring TrimTrailingBlanks(std::wstring text) {
  while (!text.empty() && text.back() == L' ') text.pop_back();
  return text;
}

std::wstring RemoveBlanks(std::wstring text) {
  text.erase(std::remove(text.begin(), text.end(), L' '), text.end());
  return text;
}

void UseDeviceCodePage(bin::istream& in) { in.SetCodePage(static_cast<int>(win::GetAnsiCodePage())); }
void UseDeviceCodePage(bin::ostream& out) { out.SetCodePage(static_cast<int>(win::GetAnsiCodePage())); }

void TextField_t::WriteFixed(bin::ostream& out) const {
  // Upper-casing precedes the cut, so the width limits the bytes really sent. The resize below can
  // then only pad: at width 6, "Home" goes out as "HOME" and two blanks.
  std::string bytes = ToDeviceText(glo::ToUpper(m_text, win::GetLocaleUserDefault()), m_width);
  bytes.resize(m_width, ' ');
  out.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void TextField_t::ReadFixed(bin::istream& in) {
  std::vector<char> bytes(m_width);
  in.ReadExact(bytes.data(), bytes.size());
  if (!in.good()) return;
  std::string kept;
  for (char c : bytes)
    if (c != '\0') kept.push_back(c);
  m_text = TrimField(FromDeviceText(kept));
}

void TextField_t::WriteTerminated(bin::ostream& out) const {
  // One byte is kept back for the NUL. Width 0 is handled apart because 0 - 1 would wrap to a huge
  // limit.
  std::string bytes = ToDeviceText(m_text, m_width == 0 ? 0 : m_width - 1);
  bytes.push_back('\0');
  out.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void TextField_t::ReadTerminated(bin::istream& in) {
  std::string bytes;
  // The NUL is consumed but nothing after it, so the stream then stands at the next field; without
  // a NUL, reading stops after m_width bytes.
  for (std::size_t i = 0; i < m_width; ++i) {
    char c = 0;
    in.ReadExact(&c, 1);
    if (!in.good()) return;
    if (c == '\0') break;
    bytes.push_back(c);
  }
  m_text = TrimField(FromDeviceText(bytes));
}

}  // namespace iok
