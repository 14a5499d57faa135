/*
 * Turns an error into one text and a flag, whether the library reports it through handleError or
 * the bounded parser through SetFatalError; both end in Set, so the two read alike.
 */
#include "xml/impl/XML_DomErrorHandler.h"

#include <xercesc/dom/DOMError.hpp>
#include <xercesc/dom/DOMLocator.hpp>

#include "xml/impl/XML_Text.h"

namespace xml {

bool DomErrorHandler_t::handleError(const XERCES_CPP_NAMESPACE::DOMError& error) {
  using XERCES_CPP_NAMESPACE::DOMError;
  const short severity = error.getSeverity();
  // Returns before Set, so a warning leaves an earlier error's text and flag as they were.
  if (severity == DOMError::DOM_SEVERITY_WARNING) return true;
  std::wstring uri;
  unsigned long long line = 0, column = 0;
  // Without a location the URI stays empty, and Set then never writes the zeros.
  if (const auto* location = error.getLocation()) {
    uri = impl::FromXmlCh(location->getURI());
    line = static_cast<unsigned long long>(location->getLineNumber());
    column = static_cast<unsigned long long>(location->getColumnNumber());
  }
  Set(severity == DOMError::DOM_SEVERITY_FATAL_ERROR, uri, line, column, impl::FromXmlCh(error.getMessage()));
  return false;
}

void DomErrorHandler_t::SetFatalError(const std::wstring& uri, unsigned long long line, unsigned long long column,
                                      const std::wstring& message) {
  Set(true, uri, line, column, message);
}

void DomErrorHandler_t::Set(bool fatal, const std::wstring& uri, unsigned long long line, unsigned long long column,
                            const std::wstring& message) {
  std::wstring text;
  // An empty URI drops line and column too, even when they are known.
  if (!uri.empty())
    text += L"\nFile Path: " + uri + L", line: " + std::to_wstring(line) + L", char: " + std::to_wstring(column);
  if (!message.empty()) text += L"\nMessage: " + message;
  // Assigned, not appended: a second error replaces the first. With neither URI nor message, the
  // text is the bare prefix, so m_hadError tells of the failure.
  m_text = (fatal ? L"Fatal Error: " : L"Error: ") + text;
  m_hadError = true;
}

}  // namespace xml
