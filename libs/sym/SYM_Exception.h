#pragma once
// The failures of the phone connectivity layer. Each is thrown with an empty
// message: callers turn them into their own errors and texts.

#include "glo/GLO_Exception.h"

namespace sym {

class Exception_t : public glo::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// The target file on the phone is in use by an application on the phone.
class FileBusy_t : public Exception_t {
 public:
  FileBusy_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

}  // namespace sym
