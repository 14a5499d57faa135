/*
 * Holds the input operations that need more than one typed read: the clamped block read and the
 * bool and string fields. The string readers first try to take the text from the memory window and
 * otherwise go byte by byte through Read. Their targets are assigned only once the terminating NUL
 * has arrived.
 */
#include "bin/BIN_istream.h"

#include "glo/GLO_StringConv.h"

namespace bin {

istream& istream::read(void* buffer, std::uint32_t count) {
  std::int64_t remaining = Remaining();
  std::uint32_t n = count;
  // A negative value means unknown, and count then goes to Read whole; with 10 bytes left, 16
  // becomes 10.
  if (remaining >= 0 && static_cast<std::uint64_t>(remaining) < n) n = static_cast<std::uint32_t>(remaining);
  m_lastCount = 0;
  if (n > 0) Read(buffer, n);
  if (good()) m_lastCount = n;
  return *this;
}

istream& operator>>(istream& s, bool& value) {
  std::uint8_t b = 0;
  s.ReadExact(&b, 1);
  if (s.good()) value = b != 0;
  return s;
}

istream& operator>>(istream& s, std::string& value) {
  if (std::string_view view; s.TakeTerminated(view)) {
    value.assign(view);
    return s;
  }
  std::string text;
  // Bounded by the data: every pass consumes a byte or ends the loop.
  for (;;) {
    char c = 0;
    s.Read(&c, 1);
    // good() ignores the end bit, so a NUL that is the very last byte still completes the text.
    if (!s.good()) return s;
    if (c == '\0') break;
    text += c;
  }
  value = std::move(text);
  return s;
}

istream& ReadWideString(istream& s, std::wstring& value) {
  if (!s.GetCodePage().IsSet()) throw glo::Assert_t("BIN_istream", 245);
  if (std::string_view view; s.TakeTerminated(view)) {
    if (view.empty())
      value.clear();
    else
      value = glo::ToWideString(view.data(), view.size(), static_cast<unsigned>(s.GetCodePage().Get()));
    return s;
  }
  std::string narrow;
  s >> narrow;
  if (s.good()) value = glo::ToWideString(narrow.c_str(), narrow.size(), static_cast<unsigned>(s.GetCodePage().Get()));
  return s;
}

}  // namespace bin
