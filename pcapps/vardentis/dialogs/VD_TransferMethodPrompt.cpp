#include "dialogs/VD_TransferMethodPrompt.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

#include "VD_Registry.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr unsigned kTextAddedToDocument = 2533;

}  // namespace

TransferMethodPrompt_t::TransferMethodPrompt_t() : wxDialog(nullptr, wxID_ANY, wxString()) {
  BuildControls();
  Bind(wxEVT_INIT_DIALOG, &TransferMethodPrompt_t::OnInit, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

void TransferMethodPrompt_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) return;
  const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 230, 90}));
  const afx::DlgRect_t text{7, 7, 216, 48}, box{7, 60, 120, 10}, ok{116, 72, 50, 14}, cancel{173, 72, 50, 14};
  new wxStaticText(this, kIdText, wxString(), at(text), size(text), wxST_NO_AUTORESIZE);
  new wxCheckBox(this, kIdDontShowAgain, "Don't show this again", at(box), size(box));
  auto* okButton = new wxButton(this, wxID_OK, "OK", at(ok), size(ok));
  new wxButton(this, wxID_CANCEL, "Cancel", at(cancel), size(cancel));
  okButton->SetDefault();
}

void TransferMethodPrompt_t::OnInit(wxInitDialogEvent& event) {
  afx::GetDlgItem(this, kIdText)
      ->SetLabel(wxString(win::ResourceString_t(kTextAddedToDocument, "VD_TransferMethodPrompt", __LINE__).Get()));
  SetTitle(wxString(win::GetAppMetaData().GetProductName()));
  event.Skip();
}

void TransferMethodPrompt_t::OnOk() {
  auto* dontShow = dynamic_cast<wxCheckBox*>(afx::GetDlgItem(this, kIdDontShowAgain));
  glo::Assert(dontShow != nullptr, "VD_TransferMethodPrompt", __LINE__);
  if (dontShow->GetValue()) Registry_t::Instance().Transfer().ShowNewTransferMethodPrompt().Set(false);
  EndModal(wxID_OK);
}

}  // namespace vd
