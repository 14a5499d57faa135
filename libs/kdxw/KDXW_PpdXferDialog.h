#pragma once
// The Pocket PC handheld's transfer dialog: a progress dialog on template
// 5884 that starts the Pocket PC worker when it opens and stops it (at most
// the stop limit) when the user aborts or the dialog goes.

#include <memory>

#include "afx/AFX_UiThread.h"
#include "kdx/devices/KDX_PpdXferThread.h"
#include "tui/TUI_ProgressDlg.h"

namespace kdx {

class PpdXferDialog_t : public tui::ProgressDlg_t {
 public:
  explicit PpdXferDialog_t(const PpdXferRequest_t& request);
  ~PpdXferDialog_t() override;

  void OnInitDialog() override;
  void StopWorker() override;
  // How long a stop waits for the worker (3000 milliseconds unless changed).
  void SetStopLimit(unsigned milliseconds) { m_stopLimit = milliseconds; }

 private:
  PpdXferRequest_t m_request;
  std::unique_ptr<afx::UiThread_t> m_worker;
  unsigned m_stopLimit = thr::kDefaultStopLimit;
};

}  // namespace kdx
