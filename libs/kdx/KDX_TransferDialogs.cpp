#include "kdx/KDX_TransferDialogs.h"

#include <mutex>
#include <utility>

#include "glo/GLO_Exception.h"

namespace kdx {

namespace {
std::mutex& RunnerLock() {
  static std::mutex lock;
  return lock;
}
MSTORTransferDialogRunner_t& Runner() {
  static MSTORTransferDialogRunner_t runner;
  return runner;
}
DcpTransferDialogRunner_t& DcpRunner() {
  static DcpTransferDialogRunner_t runner;
  return runner;
}
// The runner installed for a kind, copied under the lock.
template <class Runner_t>
Runner_t Installed(const Runner_t& installed) {
  std::lock_guard<std::mutex> guard(RunnerLock());
  Runner_t runner = installed;
  glo::Assert(static_cast<bool>(runner), __FILE__, __LINE__);
  return runner;
}
}  // namespace

void SetMSTORTransferDialogRunner(MSTORTransferDialogRunner_t runner) {
  std::lock_guard<std::mutex> guard(RunnerLock());
  Runner() = std::move(runner);
}

int RunMSTORTransferDialog(const MSTORXferThread_t::Params_t& params) { return Installed(Runner())(params); }

void SetDcpTransferDialogRunner(DcpTransferDialogRunner_t runner) {
  std::lock_guard<std::mutex> guard(RunnerLock());
  DcpRunner() = std::move(runner);
}

int RunDcpTransferDialog(const DcpXferThread_t::Params_t& params, const std::wstring& deviceName) {
  return Installed(DcpRunner())(params, deviceName);
}

}  // namespace kdx
