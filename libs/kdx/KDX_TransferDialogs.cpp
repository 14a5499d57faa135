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
}  // namespace

void SetMSTORTransferDialogRunner(MSTORTransferDialogRunner_t runner) {
  std::lock_guard<std::mutex> guard(RunnerLock());
  Runner() = std::move(runner);
}

int RunMSTORTransferDialog(const MSTORXferThread_t::Params_t& params) {
  MSTORTransferDialogRunner_t runner;
  {
    std::lock_guard<std::mutex> guard(RunnerLock());
    runner = Runner();
  }
  glo::Assert(static_cast<bool>(runner), __FILE__, __LINE__);
  return runner(params);
}

}  // namespace kdx
