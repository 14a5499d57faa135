#include "PWY_EmbeddedXferDialog.h"

#include "kdxw/KDXW_MSTORXferDialog.h"
#include "win/WIN_ResourceString.h"

namespace app {

EmbeddedXferDialog_t::EmbeddedXferDialog_t(wxWindow* page) : tui::EmbeddedProgressDlg_t(page, kEmbeddedXferTemplate) {}

EmbeddedXferDialog_t::~EmbeddedXferDialog_t() {
  EndTarget();
  StopWorker();
}

void EmbeddedXferDialog_t::SetTransferParameters(const XferParams_t& params) {
  m_params = params;
  m_parametersSet = true;
}

void EmbeddedXferDialog_t::Reset() {
  SetItemText(tui::kIdcText2, L"");
  SetItemText(tui::kIdcText3, L"");
  SetItemText(tui::kIdcText1, L"");
  HideProgressBar();
  Hide();
}

void EmbeddedXferDialog_t::Start() {
  glo::Assert(m_parametersSet, __FILE__, __LINE__);
  glo::Assert(IsCreated(), __FILE__, __LINE__);
  SetServing(false);
  ClearDone();
  StopWorker();
  SetServing(true);
  StartWorker();
  Show();
  SetItemText(tui::kIdcText2, win::ResourceString_t(kIdsPhaseSending, __FILE__, __LINE__).Get());
  ShowProgressBar();
}

void EmbeddedXferDialog_t::StartWorker() {
  glo::Assert(m_parametersSet, __FILE__, __LINE__);
  m_worker = std::make_unique<afx::UiThread_t>();
  kdx::StartTransferWorker<XferParams_t, &XferThread_t::ThreadMain>(*m_worker, GetAccessPointWindow(), m_params);
}

void EmbeddedXferDialog_t::StopWorker() {
  if (!m_worker) return;
  m_worker->Stop();
  m_worker.reset();
}

}  // namespace app
