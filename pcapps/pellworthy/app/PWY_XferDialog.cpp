#include "PWY_XferDialog.h"

#include "PWY_Application.h"
#include "PWY_WizardFrame.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace app {

XferDialog_t::XferDialog_t(const XferParams_t& params, wxTopLevelWindow* mainWindow)
    : tui::ProgressDlg_t(nullptr, 0, false, kXferDialogTemplate), m_params(params), m_mainWindow(mainWindow) {
  SetWindowStyleFlag(GetWindowStyleFlag() | wxMINIMIZE_BOX);
  Bind(wxEVT_ICONIZE, &XferDialog_t::OnIconize, this);
}

void XferDialog_t::OnIconize(wxIconizeEvent& event) {
  event.Skip();
  if (!event.IsIconized()) return;
  wxTopLevelWindow* main = m_mainWindow;
  if (main == nullptr && Application_t::GetCurrent() != nullptr) main = Application_t::GetCurrent()->GetWizard();
  if (main == nullptr) return;
  main->Enable();
  main->Iconize(true);
}

XferDialog_t::~XferDialog_t() {
  // The stop goes before the dialog's end of the access point (as on
  // Abort): a worker still calling the dialog fails and ends as stopped.
  StopWorker();
  EndTarget();
}

void XferDialog_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  SetItemText(tui::kIdcText2, L"");
  SetItemText(tui::kIdcText3, win::ResourceString_t(kIdsXferInitializing, __FILE__, __LINE__).Get());
  SetItemText(tui::kIdcText1, L"");
  m_worker = std::make_unique<afx::UiThread_t>();
  kdx::StartTransferWorker<XferParams_t, &XferThread_t::ThreadMain>(*m_worker, GetAccessPointWindow(), m_params);
}

void XferDialog_t::ShowDone() {
  tui::ProgressDlg_t::ShowDone();
  EndWith(win::kIdOk);
}

void XferDialog_t::StopWorker() { StopAndReleaseWorker(m_worker); }

int RunXferDialog(const UnitConnection_t& unit, const Candidates_t& candidates, const TransferOptions_t& options) {
  XferParams_t params;
  params.unit = unit;
  params.candidates = &candidates;
  params.options = options;
  // The flag belongs to the application; the worker sets it through the
  // user interface thread's object, which outlives the dialog.
  Application_t* application = Application_t::GetCurrent();
  params.endedWell = [application] {
    if (application != nullptr) application->SetEndedWell();
  };
  XferDialog_t dialog(params);
  return dialog.DoModal();
}

}  // namespace app
