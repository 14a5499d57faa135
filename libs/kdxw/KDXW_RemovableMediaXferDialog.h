#pragma once
// The removable-media transfer dialog: a progress dialog on template 5884
// ("Sending To..." or "Receiving From...", line 5881 "Storage Card Reader")
// that starts the removable-media worker when it opens and stops it (at
// most the stop limit) when the user aborts or the dialog goes.

#include <memory>

#include "afx/AFX_UiThread.h"
#include "kdx/devices/KDX_RemovableMediaXferThread.h"
#include "tui/TUI_ProgressDlg.h"

namespace kdx {

class RemovableMediaXferDialog_t : public tui::ProgressDlg_t {
 public:
  explicit RemovableMediaXferDialog_t(const RemovableMediaXferParams_t& params);
  ~RemovableMediaXferDialog_t() override;

  void OnInitDialog() override;
  void StopWorker() override;
  void SetStopLimit(unsigned milliseconds) { m_stopLimit = milliseconds; }

 private:
  RemovableMediaXferParams_t m_params;
  std::unique_ptr<afx::UiThread_t> m_worker;
  unsigned m_stopLimit = thr::kDefaultStopLimit;
};

}  // namespace kdx
