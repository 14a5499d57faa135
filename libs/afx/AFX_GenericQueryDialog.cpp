/*
 * Asks a question in a modal dialog and reports the answer as the id passed to EndModal. The
 * constructor builds the controls, from the pack template if it loads and otherwise from fixed
 * coordinates, then binds the handlers. The question text is filled in only in OnInitDialog, the
 * same way for both layouts.
 */
#include "afx/AFX_GenericQueryDialog.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include "afx/AFX_Controls.h"
#include "afx/AFX_DialogTemplate.h"

namespace afx {

namespace {
constexpr int kQueryButtons[] = {GenericQueryDialog_t::kIdYes, GenericQueryDialog_t::kIdYesToAll,
                                 GenericQueryDialog_t::kIdNo, GenericQueryDialog_t::kIdNoToAll};
}  // namespace

GenericQueryDialog_t::GenericQueryDialog_t(const std::wstring& question, const std::wstring& title,
                                           wxWindow* parent)
    : NoRegDialog_t(kTemplateId, parent, wxString(title), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_question(question),
      m_title(title) {
  BuildControls();
  for (int id : kQueryButtons) {
    Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); }, id);
  }
  // With both ids at none, wxWidgets maps Escape to no button, and the key hook below alone turns
  // it into kIdCancel.
  SetEscapeId(wxID_NONE);
  SetAffirmativeId(wxID_NONE);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& key) {
    if (key.GetKeyCode() == WXK_ESCAPE) {
      EndModal(kIdCancel);
    } else {
      // Without Skip the other keys, such as Tab, would stop here and not reach the controls.
      key.Skip();
    }
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    // EndModal is valid only while the dialog runs modally.
    if (IsModal()) EndModal(kIdCancel);
  });
}

void GenericQueryDialog_t::BuildControls() {
  if (LoadPackTemplate(this, kTemplateId) != nullptr) {
    GetDlgItem(this, kIdQuestion);
    for (int id : kQueryButtons) GetDlgItem(this, id);
    return;
  }
  SetClientSize(DlgSize(*this, {0, 0, 242, 58}));
  const DlgRect_t question{7, 7, 228, 21};
  // The label starts empty, so without wxST_NO_AUTORESIZE setting the question later would resize
  // the control.
  new wxStaticText(this, kIdQuestion, wxString(), DlgPos(*this, question), DlgSize(*this, question),
                   wxST_NO_AUTORESIZE);
  const struct {
    int id;
    const char* label;
    DlgRect_t rect;
  } buttons[] = {
      {kIdYes, "&Yes", {7, 36, 47, 15}},
      {kIdYesToAll, "Yes to &All", {67, 36, 47, 15}},
      {kIdNo, "&No", {127, 36, 47, 15}},
      {kIdNoToAll, "N&o to All", {187, 36, 47, 15}},
  };
  for (const auto& b : buttons) new wxButton(this, b.id, b.label, DlgPos(*this, b.rect), DlgSize(*this, b.rect));
}

int GenericQueryDialog_t::DoModal() { return NoRegDialog_t::DoModal(); }

void GenericQueryDialog_t::OnInitDialog() {
  NoRegDialog_t::OnInitDialog();
  SetTitle(wxString(m_title));
  DDX_Text(DataExchange_t(this, false), kIdQuestion, m_question);
}

}  // namespace afx
