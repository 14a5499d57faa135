#pragma once
// Conversion between the parser's UTF-16 strings and the program's wide text.

#include <string>

#include "xml/XML_XercesFwd.h"

namespace xml::impl {

// A null pointer gives the empty string.
std::wstring FromXmlCh(const XMLCh* text);
std::wstring FromXmlCh(const XMLCh* text, std::size_t length);
std::u16string ToXmlCh(const std::wstring& text);

// Zero-terminated UTF-16 copy of a wide text, for the parser's calls.
class XStr_t {
 public:
  explicit XStr_t(const std::wstring& text) : m_text(ToXmlCh(text)) {}
  const XMLCh* c_str() const { return reinterpret_cast<const XMLCh*>(m_text.c_str()); }
  operator const XMLCh*() const { return c_str(); }

 private:
  std::u16string m_text;
};

}  // namespace xml::impl
