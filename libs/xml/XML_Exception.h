#pragma once
// The failures of the XML layer. Every one of them is an xml::Exception_t, so a
// caller that only needs to know "this is not a readable document" catches that.

#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"

namespace xml {

class Exception_t : public glo::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {},
              const std::string& detail = {})
      : glo::Exception_t(sourceFile, line, message, detail) {}
};

// The document is not well-formed, not valid, or cannot be read; also a bound
// document that lacks content its classes need.
class ParseException_t : public Exception_t {
 public:
  ParseException_t(const char* sourceFile, unsigned line, const std::wstring& message = {},
                   const std::string& detail = {})
      : Exception_t(sourceFile, line, message, detail) {}
};

// The parser ran out of memory: the document is too large for this process
// rather than damaged, which callers tell the user apart.
class OutOfMemory_t : public Exception_t {
 public:
  OutOfMemory_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : Exception_t(sourceFile, line, message) {}
};

// A SAX-level failure (while loading schemas).
class SaxException_t : public Exception_t {
 public:
  SaxException_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : Exception_t(sourceFile, line, message) {}
};

class DomException_t : public Exception_t {
 public:
  DomException_t(const char* sourceFile, unsigned line, std::uint16_t code,
                 const std::wstring& message = {})
      : Exception_t(sourceFile, line, message), m_code(code) {}
  std::uint16_t GetCode() const { return m_code; }

 private:
  std::uint16_t m_code;
};

// A load-and-save failure during parsing.
class DomLSException_t : public DomException_t {
 public:
  DomLSException_t(const char* sourceFile, unsigned line, std::uint16_t code,
                   const std::wstring& message = {})
      : DomException_t(sourceFile, line, code, message) {}
};

}  // namespace xml
