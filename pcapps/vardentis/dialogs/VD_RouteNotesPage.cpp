/*
 * Builds the notes edit box from the dialog template, or by hand when the template cannot be
 * loaded, and keeps it in step with the comment of the dialog's working route. Typing goes from
 * the box through the text event into that route, and LoadNotes carries the text the other way.
 * Nothing here writes to the document.
 */
#include "dialogs/VD_RouteNotesPage.h"

#include <wx/textctrl.h>

#include "dialogs/VD_RouteDialog.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_ResizableWndBase.h"
#include "glo/GLO_Exception.h"

namespace vd {

namespace {
constexpr afx::DlgRect_t kNotesPageSize{0, 0, 280, 132};
constexpr afx::DlgRect_t kNotesRect{4, 4, 272, 124};
}  // namespace

RouteNotesPage_t::RouteNotesPage_t(wxWindow* book, RouteDialog_t& dialog)
    : afx::ResizablePropertyPage_t(book, kTemplateId), m_dialog(dialog) {
  if (wxWindow* panel = afx::LoadPackTemplate(this, kTemplateId)) {
    // The edit has the template's number: the panel is not it.
    for (wxWindow* child : panel->GetChildren()) {
      if (child->GetId() == kNotes) m_edit = dynamic_cast<wxTextCtrl*>(child);
    }
  } else {
    SetClientSize(afx::DlgSize(*this, kNotesPageSize));
    m_edit = new wxTextCtrl(this, kNotes, wxString(), afx::DlgPos(*this, kNotesRect), afx::DlgSize(*this, kNotesRect),
                            wxTE_MULTILINE | wxHSCROLL);
  }
  glo::Assert(m_edit != nullptr, "RouteNotesPage", 38);
  AddControlByKey(reinterpret_cast<afx::ControlKey_t>(m_edit), 2, 2);
  LoadNotes();
  m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    event.Skip();
    std::wstring text = m_edit->GetValue().ToStdWstring();
    // GTK's multi-line edit takes no length limit: the text is cut at it.
    if (text.size() > kMaxLength) {
      text.resize(kMaxLength);
      // ChangeValue sends no text event, unlike SetValue, so the cut does not run this handler
      // again.
      m_edit->ChangeValue(wxString(text));
    }
    m_dialog.GetRoute().comment = text;
  });
}

// No text event comes from this either, so loading never writes back.
void RouteNotesPage_t::LoadNotes() { m_edit->ChangeValue(wxString(m_dialog.GetRoute().comment)); }

}  // namespace vd
