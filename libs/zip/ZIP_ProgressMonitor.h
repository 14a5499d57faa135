#pragma once
// Progress of a zip job, reported on the job's thread.

#include <cstdint>
#include <string>
#include <utility>

namespace zip {

// An entry as the monitor hears of it: (source path, folder inside the
// archive) when writing; (entry name, empty) when reading.
using MonitorEntry_t = std::pair<std::wstring, std::wstring>;

class ProgressMonitorIntf_t {
 public:
  virtual ~ProgressMonitorIntf_t() = default;
  virtual void OnBegin() = 0;
  virtual void OnTotals(std::uint32_t fileCount, std::uint64_t totalBytes) = 0;
  virtual void OnStart() = 0;
  virtual void OnFinish() = 0;
  virtual void OnFailure() = 0;
  virtual void OnFileBegin(const MonitorEntry_t& entry, std::uint64_t size) = 0;
  virtual void OnBytes(std::uint32_t count) = 0;
  virtual void OnFileEnd() = 0;
};

// Forwards every call to the job's monitor when it has one.
class ProgressMonitorManager_t : public ProgressMonitorIntf_t {
 public:
  explicit ProgressMonitorManager_t(ProgressMonitorIntf_t* monitor) : m_monitor(monitor) {}
  void OnBegin() override {
    if (m_monitor) m_monitor->OnBegin();
  }
  void OnTotals(std::uint32_t fileCount, std::uint64_t totalBytes) override {
    if (m_monitor) m_monitor->OnTotals(fileCount, totalBytes);
  }
  void OnStart() override {
    if (m_monitor) m_monitor->OnStart();
  }
  void OnFinish() override {
    if (m_monitor) m_monitor->OnFinish();
  }
  void OnFailure() override {
    if (m_monitor) m_monitor->OnFailure();
  }
  void OnFileBegin(const MonitorEntry_t& entry, std::uint64_t size) override {
    if (m_monitor) m_monitor->OnFileBegin(entry, size);
  }
  void OnBytes(std::uint32_t count) override {
    if (m_monitor) m_monitor->OnBytes(count);
  }
  void OnFileEnd() override {
    if (m_monitor) m_monitor->OnFileEnd();
  }

 private:
  ProgressMonitorIntf_t* m_monitor;
};

}  // namespace zip
