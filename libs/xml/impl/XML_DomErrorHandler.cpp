#include "xml/impl/XML_DomErrorHandler.h"

#include <xercesc/dom/DOMError.hpp>
#include <xercesc/dom/DOMLocator.hpp>

#include "xml/impl/XML_Text.h"

namespace xml {

bool DomErrorHandler_t::handleError(const XERCES_CPP_NAMESPACE::DOMError& error) {
  using XERCES_CPP_NAMESPACE::DOMError;
  const short severity = error.getSeverity();
  if (severity == DOMError::DOM_SEVERITY_WARNING) return true;

  std::wstring text;
  if (const auto* location = error.getLocation()) {
    const std::wstring uri = impl::FromXmlCh(location->getURI());
    if (!uri.empty()) {
      text += L"\nFile Path: " + uri + L", line: " +
              std::to_wstring(static_cast<unsigned long long>(location->getLineNumber())) +
              L", char: " +
              std::to_wstring(static_cast<unsigned long long>(location->getColumnNumber()));
    }
  }
  const std::wstring message = impl::FromXmlCh(error.getMessage());
  if (!message.empty()) text += L"\nMessage: " + message;

  m_text = (severity == DOMError::DOM_SEVERITY_FATAL_ERROR ? L"Fatal Error: " : L"Error: ") + text;
  m_hadError = true;
  return false;
}

}  // namespace xml
