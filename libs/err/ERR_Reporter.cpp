/*
 * Passes each submitted report to one process-wide reporter held in an atomic pointer. Null there
 * stands for the built-in reporter, which writes text to stderr such as "Error: Here 12 Broken
 * (7)".
 */
#include "err/ERR_Reporter.h"

#include <atomic>
#include <cstdio>

#include "glo/GLO_StringConv.h"

namespace err {
namespace {

class StandardErrorReporter_t : public ReporterIntf_t {
 public:
  void Report(const Report_t& r) noexcept override {
    // Building the text can throw, and an exception leaving a noexcept method would end the
    // process.
    try {
      std::string text = (r.severity == Severity_t::kFatal ? "Error: " : "Non-fatal error: ") + r.sourceFile + " " +
                         std::to_string(r.line) + " " + glo::ToUtf8(r.message);
      if (!r.detail.empty()) text += " (" + r.detail + ")";
      if (!r.extra.empty()) text += " " + glo::ToUtf8(r.extra);
      std::fprintf(stderr, "%s\n", text.c_str());
    } catch (...) {
    }
  }
};

StandardErrorReporter_t g_standardError;
std::atomic<ReporterIntf_t*> g_reporter{nullptr};

}  // namespace

ReporterIntf_t* SetReporter(ReporterIntf_t* reporter) { return g_reporter.exchange(reporter); }

void Submit(const Report_t& report) noexcept {
  // Loaded once, so the null test and the call use the same pointer.
  ReporterIntf_t* r = g_reporter.load();
  (r ? r : &g_standardError)->Report(report);
}

}  // namespace err
