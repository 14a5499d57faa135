#pragma once
// The text encodings of the device records, all in the ANSI code page of the
// user's locale: fixed fields of N bytes (upper-cased, blank-padded, no
// terminator), bounded zero-terminated fields of at most N bytes with their
// NUL, and the conversions the records share. Cutting a text to a byte count
// never splits a character of a multibyte code page.

#include <cstddef>
#include <string>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"

namespace iok {

class TextField_t {
 public:
  explicit TextField_t(std::size_t width) : m_width(width) {}

  // Upper-cased in the user's locale, cut to the width and padded with
  // blanks.
  void WriteFixed(bin::ostream& out) const;
  // Exactly the width; NULs dropped wherever they stand, then trailing
  // blanks and after them trailing underscores removed.
  void ReadFixed(bin::istream& in);
  // Case kept, at most width - 1 bytes and a NUL.
  void WriteTerminated(bin::ostream& out) const;
  // Up to a NUL or the width, whichever comes first; trimmed as ReadFixed.
  void ReadTerminated(bin::istream& in);

  const std::wstring& GetText() const { return m_text; }
  void SetText(const std::wstring& text) { m_text = text; }
  std::size_t GetWidth() const { return m_width; }

 private:
  std::wstring m_text;
  std::size_t m_width;
};

// The text in the ANSI code page, cut to at most maxBytes bytes at a
// character boundary.
std::string ToDeviceText(const std::wstring& text, std::size_t maxBytes = std::string::npos);
// Bytes of the ANSI code page; any byte sequence converts.
std::wstring FromDeviceText(const std::string& bytes);
// The text cut to at most maxCharacters characters.
std::wstring CutCharacters(const std::wstring& text, std::size_t maxCharacters);
// Without trailing blanks.
std::wstring TrimTrailingBlanks(std::wstring text);
// Without every blank: the names of the older waypoint records.
std::wstring RemoveBlanks(std::wstring text);

// The code page of a record's free zero-terminated texts.
void UseDeviceCodePage(bin::istream& in);
void UseDeviceCodePage(bin::ostream& out);

}  // namespace iok
