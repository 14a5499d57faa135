/*
 * Each parser exception is turned into wide text and thrown again as this layer's matching class,
 * stamped with the caller's source file and line. None of the throwing functions returns, which
 * lets CallDom end its catch block with one. The two DOM kinds put the numeric code first, so a
 * report still tells something when the parser has no text.
 */
#include "xml/impl/XML_XercesErrors.h"

#include <string>

#include "xml/XML_Exception.h"
#include "xml/impl/XML_Text.h"

namespace xml::impl {
namespace {

// The library's text for a DOM exception (kept to 2047 characters), or an
// empty text when it has none.
std::wstring DomText(const XERCES_CPP_NAMESPACE::DOMException& e) {
  // A null message comes back as empty text, which the callers test before adding their label.
  std::wstring text = FromXmlCh(e.getMessage());
  if (text.size() > 2047) text.resize(2047);
  return text;
}

}  // namespace

void ThrowXmlException(const XERCES_CPP_NAMESPACE::XMLException& e, const char* sourceFile,
                       unsigned line) {
  std::wstring message;
  const std::wstring text = FromXmlCh(e.getMessage());
  // With no parser text the message stays empty rather than being a bare label.
  if (!text.empty()) message = L"Exception message is: " + text;
  throw Exception_t(sourceFile, line, message);
}

void ThrowSaxException(const XERCES_CPP_NAMESPACE::SAXException& e, const char* sourceFile,
                       unsigned line) {
  throw SaxException_t(sourceFile, line, L"Sax Exception message is: " + FromXmlCh(e.getMessage()));
}

void ThrowDomException(const XERCES_CPP_NAMESPACE::DOMException& e, const char* sourceFile,
                       unsigned line) {
  std::wstring message = L"Dom Exception code is: " + std::to_wstring(e.code);
  const std::wstring text = DomText(e);
  if (!text.empty()) message += L"\nDom Exception Message is: " + text;
  throw DomException_t(sourceFile, line, static_cast<std::uint16_t>(e.code), message);
}

void ThrowDomLSException(const XERCES_CPP_NAMESPACE::DOMLSException& e,
                         const std::wstring& handlerText, const char* sourceFile, unsigned line) {
  std::wstring message = L"DomLSException code is: " + std::to_wstring(e.code);
  const std::wstring text = DomText(e);
  if (!text.empty()) message += L"\nDomLSException Exception Message is: " + text;
  // Added even when the parser gave no text, since the two sources are independent.
  if (!handlerText.empty())
    message += L"DomLSException info from error handler: '" + handlerText + L"'\n";
  throw DomLSException_t(sourceFile, line, static_cast<std::uint16_t>(e.code), message);
}

}  // namespace xml::impl
