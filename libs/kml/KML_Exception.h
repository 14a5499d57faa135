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

// Writing or completing a file failed; the file it was to replace is kept.
class FileWriteError_t : public Exception_t {
 public:
  FileWriteError_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : Exception_t(sourceFile, line, message) {}
};

}  // namespace kml
