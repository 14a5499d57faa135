/*
 * Bridges wide text and the parser's UTF-16 for name comparison, and turns a GPX 1.0 root into its
 * binding with the libraries' exceptions mapped to one error.
 */
#include "gpxex/impl/GPXEX_Bindings.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/XMLString.hpp>

#include "gpxex/GPXEX_Exception.h"

namespace gpxex::impl {

std::u16string ToUtf16(const std::wstring& text) {
  std::u16string out;
  out.reserve(text.size());
  for (const wchar_t c : text) {
    const auto code = static_cast<std::uint32_t>(c);
    // Only a wchar_t wider than 16 bits gets here. U+1F600 less 0x10000 is 0xF600: its upper bits
    // give 0xD83D, its lower ten 0xDE00. Narrower units, surrogates included, pass through
    // unchanged.
    if (code >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
  }
  return out;
}

bool IsElementNamed(const XERCES_CPP_NAMESPACE::DOMElement& element, const std::u16string& namespaceUri,
                    const std::u16string& localName) {
  using XERCES_CPP_NAMESPACE::XMLString;
  const XMLCh* ns = element.getNamespaceURI();
  const XMLCh* name = element.getLocalName();
  // Xerces gives null for an element without a namespace, so such an element never matches, even
  // when namespaceUri is empty.
  return ns && name && XMLString::equals(name, reinterpret_cast<const XMLCh*>(localName.c_str())) &&
         XMLString::equals(ns, reinterpret_cast<const XMLCh*>(namespaceUri.c_str()));
}

std::unique_ptr<gpx10::Gpx_t> BuildGpx10Tree(const XERCES_CPP_NAMESPACE::DOMElement& root) {
  try {
    return std::make_unique<gpx10::Gpx_t>(root);
  } catch (const xsd::cxx::exception&) {
    throw InvalidGpxFile_t(__FILE__, __LINE__);
  } catch (const XERCES_CPP_NAMESPACE::DOMException&) {
    // Extensions copied into the binding's own trees, which refuse some
    // names the parser took.
    throw InvalidGpxFile_t(__FILE__, __LINE__);
  }
}

}  // namespace gpxex::impl
