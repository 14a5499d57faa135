#include "kdxw/KDXW_WorkerDialog.h"

namespace kdx {

WorkerProgressDlg_t::WorkerProgressDlg_t(unsigned templateId) : tui::ProgressDlg_t(nullptr, 0, false, templateId) {}

WorkerProgressDlg_t::~WorkerProgressDlg_t() {
  // The dialog's end of the access point goes first: a worker still calling
  // it fails instead of waiting for a dialog that is gone.
  EndTarget();
  StopWorker();
}

void WorkerProgressDlg_t::StopWorker() {
  if (!m_worker) return;
  CloseAccessPoint();
  // Stop never throws; its failures have nowhere to go.
  try {
    m_worker->Stop();
  } catch (...) {
  }
  m_worker.reset();
}

}  // namespace kdx
