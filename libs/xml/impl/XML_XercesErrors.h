#pragma once
// Turns the parser library's exceptions into the XML layer's exceptions, with
// the texts error reports have always carried.

#include <string>
#include <utility>

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMLSException.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/XMLException.hpp>

namespace xml::impl {

// "Exception message is: " + the parser's message -> xml::Exception_t.
[[noreturn]] void ThrowXmlException(const XERCES_CPP_NAMESPACE::XMLException& e,
                                    const char* sourceFile, unsigned line);
// "Sax Exception message is: " + message -> xml::SaxException_t.
[[noreturn]] void ThrowSaxException(const XERCES_CPP_NAMESPACE::SAXException& e,
                                    const char* sourceFile, unsigned line);
// "Dom Exception code is: " + code [+ library text] -> xml::DomException_t.
[[noreturn]] void ThrowDomException(const XERCES_CPP_NAMESPACE::DOMException& e,
                                    const char* sourceFile, unsigned line);
// "DomLSException code is: " ... -> xml::DomLSException_t.
[[noreturn]] void ThrowDomLSException(const XERCES_CPP_NAMESPACE::DOMLSException& e,
                                      const std::wstring& handlerText, const char* sourceFile,
                                      unsigned line);

// Runs a DOM call; a DOM exception becomes xml::DomException_t naming the caller.
template <class F>
decltype(auto) CallDom(const char* sourceFile, unsigned line, F&& call) {
  try {
    return std::forward<F>(call)();
  } catch (const XERCES_CPP_NAMESPACE::DOMException& e) {
    ThrowDomException(e, sourceFile, line);
  }
}

}  // namespace xml::impl
