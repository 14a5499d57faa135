#include "err/ERR_FatalDialog.h"

#include "err/ERR_Reporter.h"

namespace err {

FatalDialog_t::FatalDialog_t(const glo::Exception_t& e) {
  Report_t r{Severity_t::kFatal, e.GetSourceFile(), e.GetLine(), e.GetMessage(), e.GetDetails(), {},
             e.GetMiniDumpPath()};
  Submit(r);
}

void FatalDialog_t::Report(const std::string& sourceFile, unsigned line, const std::wstring& message,
                           const std::string& detail, const std::wstring& extra) {
  Submit(Report_t{Severity_t::kFatal, sourceFile, line, message, detail, extra, {}});
}

}  // namespace err
