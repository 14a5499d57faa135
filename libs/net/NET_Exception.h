#pragma once
// The failures of the online services.

#include <string>

#include "glo/GLO_Exception.h"

namespace net {

// A transfer failed: no connection, a refused certificate, an answer that is
// not a success, a limit passed or a cancelled job. The message says which.
class Exception_t : public glo::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message)
      : glo::Exception_t(sourceFile, line, message) {}
};

}  // namespace net
