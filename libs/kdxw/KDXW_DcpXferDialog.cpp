#include "kdxw/KDXW_DcpXferDialog.h"

#include "dio/DIO_Reference.h"
#include "glo/GLO_Exception.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "win/WIN_StructuredException.h"

namespace kdx {

DcpXferDialog_t::DcpXferDialog_t(const DcpXferThread_t::Params_t& params, const std::wstring& deviceName)
    : tui::ProgressDlg_t(nullptr, 0, false, tui::kIddProgress), m_params(params), m_deviceName(deviceName) {}

DcpXferDialog_t::~DcpXferDialog_t() {
  // The stop goes before the dialog's end of the access point (as on
  // Abort): a worker still calling the dialog fails and ends as stopped.
  StopWorker();
  EndTarget();
}

void DcpXferDialog_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  SetTitle(TransferText(m_params.direction == kDirectionSend ? kIdsSendingTo : kIdsReceivingFrom));
  SetItemText(tui::kIdcText1, m_deviceName);
  m_worker = std::make_unique<afx::UiThread_t>();
  StartTransferWorker<DcpXferThread_t::Params_t, &DcpXferThread_t::ThreadMain>(*m_worker, GetAccessPointWindow(),
                                                                               m_params);
}

void DcpXferDialog_t::StopWorker() { StopAndReleaseWorker(m_worker); }

}  // namespace kdx
