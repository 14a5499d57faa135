#pragma once
// A reporter that keeps every report, for tests. It installs itself while it
// lives. Reports may come from any thread; WaitForCount lets a test wait for
// a report made on another thread without sleeping.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "err/ERR_Reporter.h"

namespace err {

class RecordingReporter_t : public ReporterIntf_t {
 public:
  RecordingReporter_t();
  ~RecordingReporter_t() override;
  RecordingReporter_t(const RecordingReporter_t&) = delete;
  RecordingReporter_t& operator=(const RecordingReporter_t&) = delete;

  void Report(const Report_t& report) noexcept override;

  std::vector<Report_t> GetReports() const;
  // Waits until at least count reports have arrived; false if they have not
  // after a generous bound (a test failure, not a time measurement).
  bool WaitForCount(std::size_t count) const;

 private:
  ReporterIntf_t* m_previous;
  mutable std::mutex m_lock;
  mutable std::condition_variable m_arrived;
  std::vector<Report_t> m_reports;
};

}  // namespace err
