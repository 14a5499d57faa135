#include "kdxw/KDXW_RemovableMediaXferDialog.h"

#include "kdx/devices/KDX_RemovableMediaUtils.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "kdxw/KDXW_MSTORXferDialog.h"

namespace kdx {

RemovableMediaXferDialog_t::RemovableMediaXferDialog_t(const RemovableMediaXferParams_t& params)
    : tui::ProgressDlg_t(nullptr, 0, false, tui::kIddProgress), m_params(params) {}

RemovableMediaXferDialog_t::~RemovableMediaXferDialog_t() {
  // The stop goes before the dialog's end of the access point (as on
  // Abort): a worker still calling the dialog fails and ends as stopped.
  StopWorker();
  EndTarget();
}

void RemovableMediaXferDialog_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  SetTitle(TransferText(m_params.direction == 0 ? kIdsSendingTo : kIdsReceivingFrom));
  SetItemText(tui::kIdcText1, TransferText(kIdsStorageCardReader));
  m_worker = std::make_unique<afx::UiThread_t>();
  m_worker->SetStopLimit(m_stopLimit);
  StartTransferWorker<RemovableMediaXferParams_t, &RemovableMediaXferThread_t::Main>(*m_worker, GetAccessPointWindow(),
                                                                                     m_params);
}

void RemovableMediaXferDialog_t::StopWorker() { StopAndReleaseWorker(m_worker); }

}  // namespace kdx
