#pragma once
// Where reports of failures go. The program installs the error-report dialog
// and error log here; tests install a RecordingReporter_t. Without an
// installed reporter a report is written to standard error, so none is lost.

#include <cstdint>
#include <string>
#include <vector>

namespace err {

enum class Severity_t { kFatal, kNonFatal };

struct Report_t {
  Severity_t severity = Severity_t::kFatal;
  std::string sourceFile;
  unsigned line = 0;
  std::wstring message;
  std::string detail;
  std::wstring extra;
  std::wstring miniDumpPath;
  // A fatal report without a dump of its own gets a new dump of the process
  // (the catch sites of start-up and the message loop); one relayed from a
  // worker or raised at a fault's catch site does not.
  bool newMiniDump = false;
  // The return addresses the failure captured (the updater's), innermost
  // first.
  std::vector<std::uint32_t> callStack{};
};

class ReporterIntf_t {
 public:
  virtual ~ReporterIntf_t() = default;
  // Called on the thread that reports; must not throw.
  virtual void Report(const Report_t& report) noexcept = 0;
};

// Installs a reporter (not owned; null restores the default) and returns the
// one it replaces.
ReporterIntf_t* SetReporter(ReporterIntf_t* reporter);
// Hands a report to the installed reporter.
void Submit(const Report_t& report) noexcept;

}  // namespace err
