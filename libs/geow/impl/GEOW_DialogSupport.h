#pragma once
// What the geodesy windows share: controls placed in dialog units, the
// OK/Cancel pair of their templates, and text exchange with the models that
// does not count as the user's typing.

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <string>

namespace geow::impl {

// A rectangle of the template in dialog units.
struct DlgRect_t {
  int x, y, w, h;
};

wxPoint DlgPos(const wxWindow& dialog, const DlgRect_t& r);
wxSize DlgSize(const wxWindow& dialog, const DlgRect_t& r);

// A static text of the template.
void AddLabel(wxWindow& parent, const wxString& text, const DlgRect_t& r, long style = 0);
// An edit of the template (auto-scrolling, as GTK's entries always are).
wxTextCtrl* AddEdit(wxWindow& parent, int id, const DlgRect_t& r, long style = 0);
// The default "OK" and the "Cancel" button. They carry wx's own ids, so
// Enter, Escape and the close box reach them as the toolkit routes them.
void AddOkCancel(wxDialog& dialog, const DlgRect_t& ok, const DlgRect_t& cancel);

// Puts the model's text into an edit without a change notification (the
// notifications are the user's typing, which the models count as changes).
void ShowText(wxWindow& dialog, int id, const std::wstring& text);
// Gives the focus to the control with the id, when there is one.
void FocusControl(wxWindow& dialog, int id);

// The model's OK; a refusal puts the focus where the model says.
template <class Model>
bool AcceptOrFocus(wxWindow& dialog, Model& model) {
  if (model.Ok()) return true;
  FocusControl(dialog, model.GetFocus());
  return false;
}

}  // namespace geow::impl
