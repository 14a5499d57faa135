/*
 * Sorts a caught exception by type, wraps foreign ones in glo::Exception_t and submits the result
 * as non-fatal, letting nothing escape.
 */
#include "err/ERR_NonFatalError.h"

#include "err/ERR_Reporter.h"

namespace err {

NonFatalError_t::NonFatalError_t(const glo::Exception_t& e) noexcept {
  try {
    Submit(Report_t{Severity_t::kNonFatal, e.GetSourceFile(), e.GetLine(), e.GetMessage(), e.GetDetails(), {},
                    e.GetMiniDumpPath()});
  } catch (...) {
  }
}

}  // namespace err

namespace err {

void ReportCurrentException() noexcept { ReportException(std::current_exception()); }

void ReportException(const std::exception_ptr& failure) noexcept {
  // Null when nothing is being handled; rethrowing a null pointer is undefined.
  if (!failure) return;
  try {
    std::rethrow_exception(failure);
  } catch (const glo::Exception_t& e) {
    // Braces are needed: with parentheses this would declare a variable named e.
    NonFatalError_t{e};
  } catch (const std::exception& e) {
    // Building the wrapper can itself throw, which would end the program in a noexcept function.
    try {
      NonFatalError_t{glo::Exception_t(__FILE__, __LINE__, std::string(e.what()), std::string())};
    } catch (...) {
    }
  } catch (...) {
    try {
      NonFatalError_t{glo::Exception_t(__FILE__, __LINE__, L"Caught unknown exception")};
    } catch (...) {
    }
  }
}

}  // namespace err
