#include "geow/impl/GEOW_ModelDialog.h"

namespace geow::impl {

ModelDialog_t::ModelDialog_t(unsigned templateId, wxWindow* parent, const wxString& title)
    : afx::NoRegDialog_t(templateId, parent, title) {
  Bind(wxEVT_BUTTON, &ModelDialog_t::OnOk, this, wxID_OK);
  // Escape and the close box arrive here as the Cancel button's click.
  Bind(wxEVT_BUTTON, &ModelDialog_t::OnCancel, this, wxID_CANCEL);
}

void ModelDialog_t::OnOk(wxCommandEvent&) {
  if (Accept()) EndModal(wxID_OK);
}

void ModelDialog_t::OnCancel(wxCommandEvent&) {
  Reject();
  EndModal(wxID_CANCEL);
}

}  // namespace geow::impl
