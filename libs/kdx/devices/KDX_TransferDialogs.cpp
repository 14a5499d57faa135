#include "kdx/devices/KDX_TransferDialogs.h"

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
FitnessTransferDialogRunner_t& FitnessRunner() {
  static FitnessTransferDialogRunner_t runner;
  return runner;
}
DcpTransferDialogRunner_t& DcpRunner() {
  static DcpTransferDialogRunner_t runner;
  return runner;
}
GpsTransferDialogRunner_t& GpsRunner() {
  static GpsTransferDialogRunner_t runner;
  return runner;
}
PpdTransferDialogRunner_t& PpdRunner() {
  static PpdTransferDialogRunner_t runner;
  return runner;
}
BaudRateOptionsFactory_t& OptionsFactory() {
  static BaudRateOptionsFactory_t factory;
  return factory;
}
// A copy of what is installed, taken under the lock (the runner itself runs
// outside it).
template <class Function_t>
Function_t Installed(Function_t& slot) {
  std::lock_guard<std::mutex> guard(RunnerLock());
  Function_t copy = slot;
  glo::Assert(static_cast<bool>(copy), __FILE__, __LINE__);
  return copy;
}
template <class Function_t>
void Install(Function_t& slot, Function_t function) {
  std::lock_guard<std::mutex> guard(RunnerLock());
  slot = std::move(function);
}
}  // namespace

void SetMSTORTransferDialogRunner(MSTORTransferDialogRunner_t runner) { Install(Runner(), std::move(runner)); }

int RunMSTORTransferDialog(const MSTORXferThread_t::Params_t& params) { return Installed(Runner())(params); }

void SetDcpTransferDialogRunner(DcpTransferDialogRunner_t runner) { Install(DcpRunner(), std::move(runner)); }

int RunDcpTransferDialog(const DcpXferThread_t::Params_t& params, const std::wstring& deviceName) {
  return Installed(DcpRunner())(params, deviceName);
}

void SetRemovableMediaTransferDialogRunner(RemovableMediaTransferDialogRunner_t runner) {
  Install(MediaRunner(), std::move(runner));
}

int RunRemovableMediaTransferDialog(const RemovableMediaXferParams_t& params) {
  return Installed(MediaRunner())(params);
}

void SetFitnessTransferDialogRunner(FitnessTransferDialogRunner_t runner) {
  Install(FitnessRunner(), std::move(runner));
}

int RunFitnessTransferDialog(iol::Link_t& link, FitnessRuns_t* runs, FitnessLaps_t* laps, FitnessTracks_t* tracks) {
  return Installed(FitnessRunner())(link, runs, laps, tracks);
}

void SetGpsTransferDialogRunner(GpsTransferDialogRunner_t runner) { Install(GpsRunner(), std::move(runner)); }

int RunGpsTransferDialog(const GpsXferParams_t& params) { return Installed(GpsRunner())(params); }

void SetBaudRateOptionsFactory(BaudRateOptionsFactory_t factory) { Install(OptionsFactory(), std::move(factory)); }

std::unique_ptr<BaudRateOptionsIntf_t> CreateBaudRateOptions(wxWindow* parent, const std::vector<std::wstring>& rates,
                                                             const std::wstring& setting) {
  return Installed(OptionsFactory())(parent, rates, setting);
}

void SetPpdTransferDialogRunner(PpdTransferDialogRunner_t runner) { Install(PpdRunner(), std::move(runner)); }

int RunPpdTransferDialog(const PpdXferRequest_t& request) { return Installed(PpdRunner())(request); }

}  // namespace kdx
