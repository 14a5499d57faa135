#pragma once
// The transfer dialog that lives in the status-and-finish page (template
// 5885): made once with the page, started when the page starts the
// transfer, and telling the page by its messages when the transfer has
// finished, ended without finishing, or switches Cancel off and on.

#include <memory>

#include "PWY_XferThread.h"
#include "afx/AFX_UiThread.h"
#include "tui/TUI_ProgressDlg.h"

namespace app {

inline constexpr unsigned kEmbeddedXferTemplate = 5885;

class EmbeddedXferDialog_t : public tui::EmbeddedProgressDlg_t {
 public:
  explicit EmbeddedXferDialog_t(wxWindow* page);
  ~EmbeddedXferDialog_t() override;

  void SetTransferParameters(const XferParams_t& params);
  // Empty lines, no bar, hidden.
  void Reset();
  // Stops a worker of an earlier start, then starts the transfer and shows
  // the dialog. The parameters must have been set and the dialog created.
  void Start();
  void StopWorker() override;

 protected:
  void StartWorker() override;

 private:
  bool m_parametersSet = false;
  XferParams_t m_params;
  std::unique_ptr<afx::UiThread_t> m_worker;
};

}  // namespace app
