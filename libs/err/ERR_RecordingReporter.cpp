/*
 * Stores a copy of each report under a mutex and wakes the threads waiting for a count. The
 * constructor installs the recorder and the destructor puts the former reporter back, so nested
 * recorders must end in reverse order.
 */
#include "err/ERR_RecordingReporter.h"

#include <chrono>

namespace err {

RecordingReporter_t::RecordingReporter_t() : m_previous(SetReporter(this)) {}

RecordingReporter_t::~RecordingReporter_t() { SetReporter(m_previous); }

void RecordingReporter_t::Report(const Report_t& report) noexcept {
  try {
    std::lock_guard<std::mutex> guard(m_lock);
    m_reports.push_back(report);
  } catch (...) {
  }
  m_arrived.notify_all();
}

std::vector<Report_t> RecordingReporter_t::GetReports() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_reports;
}

bool RecordingReporter_t::WaitForCount(std::size_t count) const {
  std::unique_lock<std::mutex> lock(m_lock);
  // The count is tested before waiting, so reports that came earlier satisfy it at once.
  return m_arrived.wait_for(lock, std::chrono::seconds(60), [&] { return m_reports.size() >= count; });
}

}  // namespace err
