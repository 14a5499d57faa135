#pragma once
// The data-card programmer's transfer dialog: a progress dialog on template
// 5884 whose first line names the device; it starts the data-card worker
// when it opens and stops it (at most the stop limit) when the user aborts
// or the dialog goes.

#include <memory>
#include <string>

#include "afx/AFX_UiThread.h"
#include "kdx/devices/KDX_DcpXferThread.h"
#include "tui/TUI_ProgressDlg.h"

namespace kdx {

class DcpXferDialog_t : public tui::ProgressDlg_t {
 public:
  DcpXferDialog_t(const DcpXferThread_t::Params_t& params, const std::wstring& deviceName);
  ~DcpXferDialog_t() override;

  void OnInitDialog() override;
  void StopWorker() override;

 private:
  DcpXferThread_t::Params_t m_params;
  std::wstring m_deviceName;
  std::unique_ptr<afx::UiThread_t> m_worker;
};

}  // namespace kdx
