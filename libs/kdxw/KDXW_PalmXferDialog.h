#pragma once
// The Palm handheld's windows: the send dialog (a progress dialog on
// template 5884 that starts the Palm worker when it opens and stops it when
// it goes), the storage-location window of template 8411 and the window side
// of the device, installed with the other transfer dialogs.

#include <memory>

#include "afx/AFX_UiThread.h"
#include "kdx/devices/KDX_PalmXferThread.h"
#include "tui/TUI_ProgressDlg.h"

namespace kdx {

class PalmXferDialog_t : public tui::ProgressDlg_t {
 public:
  explicit PalmXferDialog_t(const PalmXferThread_t::Params_t& params);
  ~PalmXferDialog_t() override;

  void OnInitDialog() override;
  void StopWorker() override;

 private:
  PalmXferThread_t::Params_t m_params;
  std::unique_ptr<afx::UiThread_t> m_worker;
};

// Installs the Palm device's window side.
void InstallPalmWindows();

}  // namespace kdx
