#pragma once
// The strategy of the maker's navigation application on a mobile PC: its
// locations are paths on this PC, and the application is started before a
// transfer (to import or to export its data) and after it (to leave the
// exchange).

#include <string>
#include <vector>

#include "kdx/transfer/KDX_FileTransfer.h"

namespace kdx {

// Starts programs for the strategy; tests record instead.
class ProgramLauncherIntf_t {
 public:
  virtual ~ProgramLauncherIntf_t() = default;
  // Starts the program with the arguments (never through a shell) and does
  // not wait for it; false when it could not start.
  virtual bool Start(const std::wstring& program, const std::vector<std::wstring>& arguments) = 0;
};

// The system's: only a path that names an existing executable regular file
// is started.
ProgramLauncherIntf_t& GetSystemLauncher();

class KMPDTransfer_t : public FileTransfer_t {
 public:
  static constexpr unsigned kWaitSlice = 500;

  // files and launcher: the system's when null; not owned.
  explicit KMPDTransfer_t(const std::wstring& deviceText, DeviceFilesIntf_t* files = nullptr,
                          ProgramLauncherIntf_t* launcher = nullptr);

  // With the wait flag, returns only once a matching file has grown above 0
  // bytes (glo::Terminate_t when cancelled first).
  bool Exists(const std::wstring& devicePathOrPattern, thr::CancelRequested_t& cancel, bool wait) override;
  // Starts the description's application with "-entergpximport" (0) or
  // "-entergpxexport" (1); kdx::MSTORException_t when it does not start.
  void BeginTransfer(const KorvexDeviceFileIntf_t& description, std::int32_t direction) override;
  // Starts it again with "-exitgpx"; never fails.
  void EndTransfer() override;
  // The location itself, each component matched to what exists without
  // ASCII case; kdx::MSTORException_t for a ".." step.
  std::wstring ToDevicePath(const std::wstring& location) const override;
  std::wstring FromDevicePath(const std::wstring& devicePath) const override { return devicePath; }
  const std::wstring& GetProgramPath() const { return m_programPath; }

 private:
  ProgramLauncherIntf_t* m_launcher;
  std::wstring m_programPath;
};

}  // namespace kdx
