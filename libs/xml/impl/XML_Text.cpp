#include "xml/impl/XML_Text.h"

#include <bit>
#include <type_traits>

#include <xercesc/util/XMLString.hpp>

#include "glo/GLO_StringConv.h"

namespace xml::impl {

static_assert(sizeof(XMLCh) == 2, "the parser's strings are UTF-16");
// The parser's code units are read and written as UTF-16LE bytes.
static_assert(std::endian::native == std::endian::little);

std::wstring FromXmlCh(const XMLCh* text) {
  if (!text) return {};
  return FromXmlCh(text, XERCES_CPP_NAMESPACE::XMLString::stringLen(text));
}

std::wstring FromXmlCh(const XMLCh* text, std::size_t length) {
  if (!text || length == 0) return {};
  return glo::ToWideString(reinterpret_cast<const char*>(text), length * 2, glo::kCodePageUtf16LE);
}

std::u16string ToXmlCh(const std::wstring& text) {
  if (text.empty()) return {};
  const std::string bytes = glo::ToNarrowString(text, glo::kCodePageUtf16LE);
  std::u16string result(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < result.size(); ++i) {
    result[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                      (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return result;
}

}  // namespace xml::impl
