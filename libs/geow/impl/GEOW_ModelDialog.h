#pragma once
// The base of the geodesy parameter dialogs: a modal dialog whose OK asks its
// model (which shows any refusal and names the control to fix) and whose
// Cancel, Escape and close box cancel the model.

#include "afx/AFX_Dialog.h"

namespace geow::impl {

class ModelDialog_t : public afx::NoRegDialog_t {
 public:
  ModelDialog_t(unsigned templateId, wxWindow* parent, const wxString& title);

 protected:
  // The model's OK; false keeps the dialog open.
  virtual bool Accept() = 0;
  virtual void Reject() = 0;

 private:
  void OnOk(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
};

}  // namespace geow::impl
