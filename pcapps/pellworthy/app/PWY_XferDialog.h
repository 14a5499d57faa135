#pragma once
// The modal transfer dialog (template 5884): it starts the unit software
// transfer's worker, serves its calls and closes itself with IDOK when the
// transfer ended well; any other end gives IDCANCEL.

#include <wx/toplevel.h>

#include <memory>

#include "PWY_XferThread.h"
#include "afx/AFX_UiThread.h"
#include "tui/TUI_ProgressDlg.h"

namespace app {

inline constexpr unsigned kXferDialogTemplate = 5884;
inline constexpr unsigned kIdsXferInitializing = 5886;

class XferDialog_t : public tui::ProgressDlg_t {
 public:
  // Minimising the dialog minimises the main window (the wizard's when none
  // is given), so the whole program goes to the task bar.
  explicit XferDialog_t(const XferParams_t& params, wxTopLevelWindow* mainWindow = nullptr);
  ~XferDialog_t() override;

  void OnInitDialog() override;
  // The transfer ended well: the dialog ends at once.
  void ShowDone() override;
  void StopWorker() override;

 private:
  void OnIconize(wxIconizeEvent& event);

  XferParams_t m_params;
  wxTopLevelWindow* m_mainWindow;
  std::unique_ptr<afx::UiThread_t> m_worker;
};

// The dialog run once: its result (IDOK when the transfer ended well).
int RunXferDialog(const UnitConnection_t& unit, const Candidates_t& candidates, const TransferOptions_t& options);

}  // namespace app
