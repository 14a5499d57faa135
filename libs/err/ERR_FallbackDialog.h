#pragma once
// The error dialog of the program until the error-report dialog and log of
// the online-services library exist: every report is kept, written to
// standard error and, on the thread that installed the dialog, shown in an
// error message box.

#include <string>
#include <thread>
#include <vector>
#include <mutex>

#include "err/ERR_Reporter.h"

namespace err {

class FallbackDialog_t : public ReporterIntf_t {
 public:
  void Report(const Report_t& report) noexcept override;
  std::vector<Report_t> GetReports() const;
  // Installs it as the reporter; reports made on this thread show a box.
  void Install();

 private:
  mutable std::mutex m_lock;
  std::vector<Report_t> m_reports;
  std::thread::id m_uiThread;
};

// The function-static dialog.
FallbackDialog_t& GetFallbackDialog();

// The text a report is shown and logged with: the message, the detail in
// brackets, the source file and line, and the extra text.
std::wstring FormatReport(const Report_t& report);

// The description of a map product for the extra text of reports:
// "\nActive Map Product: " name "\nVersion: " version/100 with two places
// "\nData Path: " path "\n\n".
std::wstring DescribeProduct(const std::wstring& name, unsigned version, const std::wstring& dataPath);

}  // namespace err
