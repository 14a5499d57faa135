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
RemovableMediaTransferDialogRunner_t& MediaRunner() {
  static RemovableMediaTransferDialogRunner_t runner;
  return runner;
}
template <class Runner_t, class Params_t>
int RunInstalled(Runner_t& installed, const Params_t& params) {
  Runner_t runner;
  {
    std::lock_guard<std::mutex> guard(RunnerLock());
    runner = installed;
  }
  glo::Assert(static_cast<bool>(runner), __FILE__, __LINE__);
  return runner(params);
}
}  // namespace

void SetMSTORTransferDialogRunner(MSTORTransferDialogRunner_t runner) {
  std::lock_guard<std::mutex> guard(RunnerLock());
  Runner() = std::move(runner);
}

int RunMSTORTransferDialog(const MSTORXferThread_t::Params_t& params) { return RunInstalled(Runner(), params); }

void SetRemovableMediaTransferDialogRunner(RemovableMediaTransferDialogRunner_t runner) {
  std::lock_guard<std::mutex> guard(RunnerLock());
  MediaRunner() = std::move(runner);
}

int RunRemovableMediaTransferDialog(const RemovableMediaXferParams_t& params) {
  return RunInstalled(MediaRunner(), params);
}

}  // namespace kdx
