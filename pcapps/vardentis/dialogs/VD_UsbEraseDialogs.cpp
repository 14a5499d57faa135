#include "dialogs/VD_UsbEraseDialogs.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include "dialogs/VD_UsbSettingsDialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_StructuredException.h"

namespace vd {

namespace {

std::wstring EraseText(unsigned id) { return win::ResourceString_t(id, "VD_UsbEraseDialogs", __LINE__).Get(); }

}  // namespace

UsbEraseDialog_t::UsbEraseDialog_t(const std::wstring& displayName, const std::wstring& devicePath)
    : tui::ProgressDlg_t(nullptr, 0, false, tui::kIddProgress) {
  m_params.displayName = displayName;
  m_params.devicePath = devicePath;
}

UsbEraseDialog_t::~UsbEraseDialog_t() {
  // A worker still calling the dialog fails instead of waiting for a dialog
  // that is gone (StopWorker shuts the dialog's end after the stop).
  StopWorker();
  EndTarget();
}

void UsbEraseDialog_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  SetTitle(EraseText(kTextErasing));
  SetItemText(tui::kIdcText1, m_params.displayName);
  m_worker = std::make_unique<afx::UiThread_t>();
  kdx::StartTransferWorker<UsbEraseThread_t::Params_t, &UsbEraseThread_t::ThreadMain>(
      *m_worker, GetAccessPointWindow(), m_params);
}

void UsbEraseDialog_t::StopWorker() { StopAndReleaseWorker(m_worker); }

UsbCardProgrammerEraseDialog_t::UsbCardProgrammerEraseDialog_t() : afx::NoRegDialog_t(kTemplateId, nullptr) {
  BuildControls();
  m_chooser = new UsbSettingsDialog_t(this, UsbSettingsDialog_t::kTemplateId, std::wstring());
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
  Bind(EVT_USB_PROGRAMMERS_REFILLED, [this](wxCommandEvent&) { EnableOk(); },
       static_cast<int>(UsbSettingsDialog_t::kTemplateId));
}

void UsbCardProgrammerEraseDialog_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) == nullptr) {
    const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
    const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
    SetClientSize(size({0, 0, 200, 84}));
    const afx::DlgRect_t placeholder{7, 7, 186, 50}, ok{86, 64, 50, 14}, cancel{143, 64, 50, 14};
    (new wxStaticText(this, kIdPlaceholder, wxString(), at(placeholder), size(placeholder)))->Hide();
    auto* okButton = new wxButton(this, wxID_OK, "OK", at(ok), size(ok));
    new wxButton(this, wxID_CANCEL, "Cancel", at(cancel), size(cancel));
    okButton->SetDefault();
  }
  for (int id : {kIdPlaceholder, static_cast<int>(wxID_OK), static_cast<int>(wxID_CANCEL)}) afx::GetDlgItem(this, id);
}

void UsbCardProgrammerEraseDialog_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  if (!m_created) m_chooser->Create(kIdPlaceholder);
  m_created = true;
  afx::GetDlgItem(this, wxID_OK)->SetLabel(wxString(EraseText(kTextErase)));
  SetTitle(wxString(EraseText(kTextTitle)));
  AddControl(static_cast<unsigned>(wxID_OK), 1, 0);
  AddControl(static_cast<unsigned>(wxID_CANCEL), 1, 0);
  EnableOk();
}

void UsbCardProgrammerEraseDialog_t::EnableOk() { afx::GetDlgItem(this, wxID_OK)->Enable(m_chooser->HasProgrammers()); }

void UsbCardProgrammerEraseDialog_t::OnOk() {
  const std::wstring name = m_chooser->GetSelectedName();
  const std::wstring path = m_chooser->GetDevicePath();
  {
    UsbEraseDialog_t erase(name, path);
    if (erase.DoModal() != kdx::kTransferDialogOk) return;
  }
  // The chooser's check: a programmer gone by now keeps the dialog open.
  if (!m_chooser->TransferDataFromWindow()) return;
  EndModal(wxID_OK);
}

void RunEraseCardDialog() {
  UsbCardProgrammerEraseDialog_t dialog;
  dialog.DoModal();
}

}  // namespace vd
