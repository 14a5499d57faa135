#include "kdxw/KDXW_WorkerDialog.h"

namespace kdx {

WorkerProgressDlg_t::WorkerProgressDlg_t(unsigned templateId) : tui::ProgressDlg_t(nullptr, 0, false, templateId) {}

WorkerProgressDlg_t::~WorkerProgressDlg_t() {
  // The stop goes before the dialog's end of the access point (as on
  // Abort): a worker still calling the dialog fails and ends as stopped.
  StopWorker();
  EndTarget();
}

void WorkerProgressDlg_t::StopWorker() { StopAndReleaseWorker(m_worker); }

}  // namespace kdx
