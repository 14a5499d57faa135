#include "geow/impl/GEOW_DialogSupport.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include "afx/AFX_Dialog.h"

namespace geow::impl {

wxPoint DlgPos(const wxWindow& dialog, const DlgRect_t& r) {
  return dialog.ConvertDialogToPixels(wxPoint(r.x, r.y));
}

wxSize DlgSize(const wxWindow& dialog, const DlgRect_t& r) {
  return dialog.ConvertDialogToPixels(wxSize(r.w, r.h));
}

void AddLabel(wxWindow& parent, const wxString& text, const DlgRect_t& r, long style) {
  new wxStaticText(&parent, wxID_ANY, text, DlgPos(parent, r), DlgSize(parent, r), style | wxST_NO_AUTORESIZE);
}

wxTextCtrl* AddEdit(wxWindow& parent, int id, const DlgRect_t& r, long style) {
  return new wxTextCtrl(&parent, id, wxString(), DlgPos(parent, r), DlgSize(parent, r), style);
}

void AddOkCancel(wxDialog& dialog, const DlgRect_t& ok, const DlgRect_t& cancel) {
  auto* button = new wxButton(&dialog, wxID_OK, "OK", DlgPos(dialog, ok), DlgSize(dialog, ok));
  button->SetDefault();
  new wxButton(&dialog, wxID_CANCEL, "Cancel", DlgPos(dialog, cancel), DlgSize(dialog, cancel));
}

void ShowText(wxWindow& dialog, int id, const std::wstring& text) {
  auto* edit = dynamic_cast<wxTextCtrl*>(afx::GetDlgItem(&dialog, id));
  if (edit != nullptr && edit->GetValue().ToStdWstring() != text) edit->ChangeValue(wxString(text));
}

void FocusControl(wxWindow& dialog, int id) {
  if (wxWindow* control = dialog.FindWindow(id)) control->SetFocus();
}

}  // namespace geow::impl
