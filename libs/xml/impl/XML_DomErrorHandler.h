#pragma once
// The error handler of every parse and serialisation: keeps the text of the
// first error and stops there.

#include <string>

#include <xercesc/dom/DOMErrorHandler.hpp>

namespace xml {

class DomErrorHandler_t : public XERCES_CPP_NAMESPACE::DOMErrorHandler {
 public:
  ~DomErrorHandler_t() override = default;
  // Warnings are ignored (parsing goes on). An error or a fatal error is kept
  // as "Error: " or "Fatal Error: " + "\nFile Path: <uri>, line: <n>, char: <n>"
  // (when the location is known) + "\nMessage: <text>" (when there is one),
  // replacing any earlier text; the parse stops.
  bool handleError(const XERCES_CPP_NAMESPACE::DOMError& error) override;

  bool HadError() const { return m_hadError; }
  const std::wstring& GetErrorText() const { return m_text; }
  void Reset() {
    m_hadError = false;
    m_text.clear();
  }

 private:
  bool m_hadError = false;
  std::wstring m_text;
};

}  // namespace xml
