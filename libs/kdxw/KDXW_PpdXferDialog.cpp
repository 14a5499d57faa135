#include "kdxw/KDXW_PpdXferDialog.h"

#include "kdx/transfer/KDX_TransferProgress.h"
#include "kdxw/KDXW_MSTORXferDialog.h"

namespace kdx {

PpdXferDialog_t::PpdXferDialog_t(const PpdXferRequest_t& request)
    : tui::ProgressDlg_t(nullptr, 0, false, tui::kIddProgress), m_request(request) {}

PpdXferDialog_t::~PpdXferDialog_t() {
  // The stop goes before the dialog's end of the access point (as on
  // Abort): a worker still calling the dialog fails and ends as stopped.
  StopWorker();
  EndTarget();
}

void PpdXferDialog_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  SetTitle(TransferText(m_request.direction == kDirectionReceive ? kIdsReceivingFrom : kIdsSendingTo));
  m_worker = std::make_unique<afx::UiThread_t>();
  m_worker->SetStopLimit(m_stopLimit);
  StartTransferWorker<PpdXferRequest_t, &PpdXferThread_t::ThreadMain>(*m_worker, GetAccessPointWindow(), m_request);
}

void PpdXferDialog_t::StopWorker() { StopAndReleaseWorker(m_worker); }

}  // namespace kdx
