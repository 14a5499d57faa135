#include "kdx/transfer/KDX_KMPDTransfer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "kdx/core/KDX_DevicePath.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "win/WIN_Path.h"
#include "win/WIN_Process.h"

namespace kdx {

namespace {

constexpr const char* kKmpdSource = "KDX_KMPDTransfer";

class SystemLauncher_t : public ProgramLauncherIntf_t {
 public:
  bool Start(const std::wstring& program, const std::vector<std::wstring>& arguments) override {
    // Only a program the description names as a file of its own is run:
    // never a name looked up in PATH, never a shell.
    if (program.empty() || program[0] != L'/') return false;
    struct stat st;
    const std::string system = win::ToSystemPath(program);
    if (stat(system.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(system.c_str(), X_OK) != 0) return false;
    std::vector<std::wstring> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return win::StartProgram(argv);
  }
};

}  // namespace

ProgramLauncherIntf_t& GetSystemLauncher() {
  static SystemLauncher_t launcher;
  return launcher;
}

KMPDTransfer_t::KMPDTransfer_t(const std::wstring& deviceText, DeviceFilesIntf_t* files,
                               ProgramLauncherIntf_t* launcher)
    : FileTransfer_t(deviceText, files), m_launcher(launcher ? launcher : &GetSystemLauncher()) {}

bool KMPDTransfer_t::Exists(const std::wstring& devicePathOrPattern, thr::CancelRequested_t& cancel, bool wait) {
  auto found = [&](bool grown) {
    for (const DeviceEntry_t& entry : Search(devicePathOrPattern, kKmpdSource))
      if (!entry.isDirectory && (!grown || entry.size > 0)) return true;
    return false;
  };
  if (!wait) return found(false);
  // The application writes its export while we wait; it has no other end
  // than the user's cancel.
  while (!found(true)) {
    thr::Delay(kWaitSlice, cancel);
    if (cancel.IsRequested()) throw glo::Terminate_t(kKmpdSource, __LINE__);
  }
  return true;
}

void KMPDTransfer_t::BeginTransfer(const KorvexDeviceFileIntf_t& description, std::int32_t direction) {
  const glo::Optional_t<std::wstring> program = description.GetAppPath();
  if (!program.IsSet()) return;
  glo::Assert(direction == 0 || direction == 1, kKmpdSource, __LINE__);
  m_programPath = program.Get();
  const std::wstring argument = std::wstring(L"-entergpx") + (direction == 0 ? L"import" : L"export");
  if (!m_launcher->Start(m_programPath, {argument})) throw MSTORException_t(kKmpdSource, __LINE__);
}

void KMPDTransfer_t::EndTransfer() {
  if (m_programPath.empty()) return;
  try {
    m_launcher->Start(m_programPath, {L"-exitgpx"});
  } catch (...) {
  }
}

std::wstring KMPDTransfer_t::ToDevicePath(const std::wstring& location) const {
  const bool absolute = !location.empty() && (location[0] == L'/' || location[0] == L'\\');
  return ResolveUnder(absolute ? L"/" : L"", SplitLocation(location, kKmpdSource, __LINE__));
}

}  // namespace kdx
