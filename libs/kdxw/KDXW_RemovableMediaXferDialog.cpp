#include "kdxw/KDXW_RemovableMediaXferDialog.h"

#include "glo/GLO_Exception.h"
#include "kdx/KDX_RemovableMediaUtils.h"
#include "kdx/KDX_TransferProgress.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "win/WIN_StructuredException.h"

namespace kdx {

RemovableMediaXferDialog_t::RemovableMediaXferDialog_t(const RemovableMediaXferParams_t& params)
    : tui::ProgressDlg_t(nullptr, 0, false, tui::kIddProgress), m_params(params) {}

RemovableMediaXferDialog_t::~RemovableMediaXferDialog_t() {
  // The dialog's end of the access point goes first: a worker still calling
  // it fails instead of waiting for a dialog that is gone.
  EndTarget();
  StopWorker();
}

void RemovableMediaXferDialog_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  SetTitle(TransferText(m_params.direction == 0 ? kIdsSendingTo : kIdsReceivingFrom));
  SetItemText(tui::kIdcText1, TransferText(kIdsStorageCardReader));
  auto params = std::make_shared<RemovableMediaXferParams_t>(m_params);
  m_worker = std::make_unique<afx::UiThread_t>();
  m_worker->SetStopLimit(m_stopLimit);
  m_worker->Start(
      [](afx::UiThreadContext_t& context) -> unsigned {
        win::InstallSeTranslator();
        const auto* workerParams = context.GetUserData<RemovableMediaXferParams_t>();
        glo::Assert(workerParams != nullptr, __FILE__, __LINE__);
        return RemovableMediaXferThread_t::Main(*workerParams, context.GetAccessPoint(), context.GetStopEvent(),
                                                MakeProxyTransferUi());
      },
      GetAccessPointWindow(), dio::WM_ACCESS_POINT, params, false);
}

void RemovableMediaXferDialog_t::StopWorker() {
  if (!m_worker) return;
  // The threads' calls in flight wait for this thread, which now waits for
  // them: shut the dialog's end first so they fail and the threads end.
  CloseAccessPoint();
  m_worker->Stop();
  m_worker.reset();
}

}  // namespace kdx
