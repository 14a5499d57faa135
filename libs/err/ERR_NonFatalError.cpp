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
