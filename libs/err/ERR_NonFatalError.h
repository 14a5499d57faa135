#pragma once
// Reports a caught exception as a non-fatal error and returns, so that the
// caller goes on (the error dialog shows its source file, line, message and
// detail text).

#include "glo/GLO_Exception.h"

namespace err {

class NonFatalError_t {
 public:
  explicit NonFatalError_t(const glo::Exception_t& e) noexcept;
};

}  // namespace err
