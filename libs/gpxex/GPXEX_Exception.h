#pragma once
// The failures of the GPX library.

#include <string>

#include "glo/GLO_Exception.h"

namespace gpxex {

class Exception_t : public glo::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message) {}
};

// Not a readable GPX file of the expected version. The message is the
// parser's text (naming file, line and column) or empty.
class InvalidGpxFile_t : public Exception_t {
 public:
  InvalidGpxFile_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : Exception_t(sourceFile, line, message) {}
};

}  // namespace gpxex
