#pragma once
// The failures of the KML code.

#include <string>

#include "glo/GLO_Exception.h"

namespace kml {

class Exception_t : public glo::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message) {}
};

// A file of the view could not be made (the output or the spooled body).
class FileOpenError_t : public Exception_t {
 public:
  FileOpenError_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : Exception_t(sourceFile, line, message) {}
};

// A KML file that does not parse, does not follow the KML 2.2 schema or
// cannot be bound; the detail carries the parser's text.
class InvalidKmlFile_t : public Exception_t {
 public:
  InvalidKmlFile_t(const char* sourceFile, unsigned line, const std::string& detail = {})
      : Exception_t(sourceFile, line) {
    SetDetail(detail);
  }
};

// Writing or completing a file failed; the file it was to replace is kept.
class FileWriteError_t : public Exception_t {
 public:
  FileWriteError_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : Exception_t(sourceFile, line, message) {}
};

}  // namespace kml
