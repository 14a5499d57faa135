#pragma once
// A progress dialog whose work runs on a worker thread it starts when it
// opens: going, it ends its side of the access point first and then stops
// the worker.

#include <memory>

#include "afx/AFX_UiThread.h"
#include "tui/TUI_ProgressDlg.h"

namespace kdx {

class WorkerProgressDlg_t : public tui::ProgressDlg_t {
 public:
  ~WorkerProgressDlg_t() override;
  void StopWorker() override;

 protected:
  explicit WorkerProgressDlg_t(unsigned templateId);
  std::unique_ptr<afx::UiThread_t> m_worker;
};

}  // namespace kdx
