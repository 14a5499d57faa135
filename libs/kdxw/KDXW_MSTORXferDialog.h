#pragma once
// The mass-storage transfer dialog: a progress dialog on template 5884 that
// starts the mass-storage worker when it opens and stops it (at most the
// stop limit) when the user aborts or the dialog goes. Also the transfer
// threads' proxies and the installation of the device dialogs' runners.

#include <memory>

#include "afx/AFX_UiThread.h"
#include "kdx/devices/KDX_MSTORXferThread.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "tui/TUI_ProgressDlg.h"
#include "win/WIN_StructuredException.h"

namespace kdx {

class MSTORXferDialog_t : public tui::ProgressDlg_t {
 public:
  explicit MSTORXferDialog_t(const MSTORXferThread_t::Params_t& params);
  ~MSTORXferDialog_t() override;

  void OnInitDialog() override;
  void StopWorker() override;
  // How long a stop waits for the worker (3000 milliseconds unless changed).
  void SetStopLimit(unsigned milliseconds) { m_stopLimit = milliseconds; }

 private:
  MSTORXferThread_t::Params_t m_params;
  std::unique_ptr<afx::UiThread_t> m_worker;
  unsigned m_stopLimit = thr::kDefaultStopLimit;
};

// A transfer thread's progress-dialog, message-box and error-report proxies
// on its own clone of the access point.
TransferUiFactory_t MakeProxyTransferUi();

// Starts a transfer dialog's worker on the dialog's access point window: the
// thread runs Main over its copy of the parameters with the proxies.
template <class Params_t, unsigned (*Main)(const Params_t&, const dio::AccessPointIntf_t&, const win::Event_t&,
                                           const TransferUiFactory_t&)>
void StartTransferWorker(afx::UiThread_t& worker, win::HWND window, const Params_t& params) {
  worker.Start(
      [](afx::UiThreadContext_t& context) -> unsigned {
        win::InstallSeTranslator();
        const auto* workerParams = context.GetUserData<Params_t>();
        glo::Assert(workerParams != nullptr, __FILE__, __LINE__);
        return Main(*workerParams, context.GetAccessPoint(), context.GetStopEvent(), MakeProxyTransferUi());
      },
      window, dio::WM_ACCESS_POINT, std::make_shared<Params_t>(params), false);
}

// Installs the runners through which the devices show their transfer
// dialogs; the program calls it once at its start.
void InstallTransferDialogs();

}  // namespace kdx
