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

  // Records a fatal error found outside the parser (a bound of the bounded
  // parser) in the same form; line and column are written with the URI.
  void SetFatalError(const std::wstring& uri, unsigned long long line, unsigned long long column,
                     const std::wstring& message);

  bool HadError() const { return m_hadError; }
  const std::wstring& GetErrorText() const { return m_text; }
  void Reset() {
    m_hadError = false;
    m_text.clear();
  }

 private:
  void Set(bool fatal, const std::wstring& uri, unsigned long long line, unsigned long long column,
           const std::wstring& message);

  bool m_hadError = false;
  std::wstring m_text;
};

}  // namespace xml
