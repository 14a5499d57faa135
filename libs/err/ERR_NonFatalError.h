#pragma once
// Reports a caught exception as a non-fatal error and returns, so that the
// caller goes on (the error dialog shows its source file, line, message and
// detail text).

#include <exception>

#include "glo/GLO_Exception.h"

namespace err {

class NonFatalError_t {
 public:
  explicit NonFatalError_t(const glo::Exception_t& e) noexcept;
};

}  // namespace err

namespace err {

// Reports the exception being handled (call it inside a catch block) as a
// non-fatal error: a glo::Exception_t as it is, a standard exception with its
// text as the message, anything else as "Caught unknown exception".
void ReportCurrentException() noexcept;
// The same for a captured exception.
void ReportException(const std::exception_ptr& failure) noexcept;

}  // namespace err
