#include "kdxw/KDXW_FitnessXferDialog.h"

#include <memory>
#include <string>

#include "afx/AFX_UiThread.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "win/WIN_ResourceString.h"

namespace kdx {

FitnessXferDialog_t::FitnessXferDialog_t(iol::Link_t& link, FitnessRuns_t* runs, FitnessLaps_t* laps,
                                         FitnessTracks_t* tracks)
    : WorkerProgressDlg_t(kIddFitnessTransfer) {
  m_params.link = &link;
  m_params.runs = runs;
  m_params.laps = laps;
  m_params.tracks = tracks;
}

void FitnessXferDialog_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  SetTitle(win::ResourceString_t(kIdsFitnessTitle, __FILE__, __LINE__).Get());
  m_worker = std::make_unique<afx::UiThread_t>();
  // The link is the caller's and goes when the dialog has: the worker must
  // have left it. It stops before its next record, or after one receive's
  // time-out at the most.
  m_worker->SetStopLimit(3 * m_params.link->GetDefaultTimeout() + 1000);
  StartTransferWorker<FitnessXferParams_t, &FitnessXferThread_t::ThreadMain>(*m_worker, GetAccessPointWindow(),
                                                                             m_params);
}

}  // namespace kdx
