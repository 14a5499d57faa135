/*
 * Runs the dialog that renames an avoidance, either a route or an area. The base class owns the
 * window and the flow, while the derived classes check a name and write it. A name is checked when
 * the field loses the focus and again on OK, and an accepted one is held in m_current. The
 * database changes only in Commit, so Cancel leaves it as it was.
 */
#include "artw/ART_AvoidanceProperties.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "afx/AFX_Controls.h"
#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_String.h"
#include "vdb/records/VDB_Name.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace art {

AvoidancePropertiesBase_t::AvoidancePropertiesBase_t(AvoidancesDatabase_t& database)
    : afx::NoRegDialog_t(kTemplateId, nullptr, "Route Avoidance Properties"), m_database(database) {
  BuildControls();
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  afx::GetDlgItem(this, kNameId)->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    // The text control needs the focus event for its own handling, so it is passed on.
    event.Skip();
    OnNameKillFocus();
  });
}

void AvoidancePropertiesBase_t::BuildControls() {
  // The controls come from the template if it loads and are otherwise built by hand with the same
  // ids, by which the other methods find them.
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    afx::GetDlgItem(this, kNameId);
    return;
  }
  const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 253, 65}));
  const afx::DlgRect_t label{7, 10, 30, 8}, name{41, 7, 205, 14}, ok{142, 44, 50, 14}, cancel{196, 44, 50, 14};
  new wxStaticText(this, wxID_STATIC, "Name:", at(label), size(label), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  new wxTextCtrl(this, kNameId, wxString(), at(name), size(name));
  auto* okButton = new wxButton(this, wxID_OK, "OK", at(ok), size(ok));
  new wxButton(this, wxID_CANCEL, "Cancel", at(cancel), size(cancel));
  okButton->SetDefault();
}

void AvoidancePropertiesBase_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  auto* field = static_cast<wxTextCtrl*>(afx::GetDlgItem(this, kNameId));
  field->ChangeValue(wxString(GetAvoidanceName()));
  field->SetFocus();
  field->SelectAll();
}

void AvoidancePropertiesBase_t::ShowMessage(unsigned textId) {
  win::ShowMessageBox(win::ResourceString_t(textId, __FILE__, __LINE__).Get(), win::kMbOk);
}

bool AvoidancePropertiesBase_t::SaveName() {
  auto* field = static_cast<wxTextCtrl*>(afx::GetDlgItem(this, kNameId));
  std::wstring text = field->GetValue().ToStdWstring();
  // The message box takes the focus from the field: that is no second
  // leaving to check.
  m_saving = true;
  const bool taken = SetAvoidanceName(text);
  m_saving = false;
  if (!taken) {
    field->SetFocus();
    field->SelectAll();
  }
  return taken;
}

void AvoidancePropertiesBase_t::OnNameKillFocus() {
  // Hiding the dialog can also take the focus away; the name is not checked then.
  if (m_saving || !IsShown()) return;
  SaveName();
}

void AvoidancePropertiesBase_t::OnOK() {
  if (!SaveName()) return;
  // EndModal does not destroy the dialog, so Commit can still use its members. ShowModal returns
  // only after this handler, when the change is already made.
  EndModal(wxID_OK);
  Commit();
}

// ---------------------------------------------------------------------------
AvoidanceProperties_t::AvoidanceProperties_t(AvoidancesDatabase_t& database, const vdb::RouteId_t& key)
    : AvoidancePropertiesBase_t(database), m_initial(key), m_current(key) {}

bool AvoidanceProperties_t::SetAvoidanceName(std::wstring& text) {
  glo::TrimRight(text);
  if (text.empty()) {
    ShowMessage(kTextEnterName);
    return false;
  }
  vdb::RouteId_t candidate = m_current;
  candidate.SetName(vdb::Name_t(text));
  // Both sides are compared as vdb::Name_t holds them. An untouched name is accepted here, before
  // HasRoute would find the avoidance's own entry.
  if (candidate.GetName() == m_current.GetName()) return true;
  if (GetDatabase().HasRoute(candidate)) {
    ShowMessage(kTextNameInUse);
    return false;
  }
  m_current.SetName(vdb::Name_t(text));
  return true;
}

void AvoidanceProperties_t::Commit() {
  vdb::RouteId_t newKey = m_current;
  // The database still knows the avoidance by m_initial, however often m_current changed while the
  // dialog was open.
  GetDatabase().ChangeRouteKey(m_initial, newKey, true);
  GetDatabase().EndTransaction();
}

// ---------------------------------------------------------------------------
AreaAvoidanceProperties_t::AreaAvoidanceProperties_t(AvoidancesDatabase_t& database, const std::wstring& name)
    : AvoidancePropertiesBase_t(database), m_initial(name), m_current(name) {}

// Follows the same steps as the route variant, but area avoidances are found by the plain trimmed
// text, without a vdb::Name_t.
bool AreaAvoidanceProperties_t::SetAvoidanceName(std::wstring& text) {
  glo::TrimRight(text);
  if (text.empty()) {
    ShowMessage(kTextEnterName);
    return false;
  }
  if (text == m_current) return true;
  if (GetDatabase().FindAreaAvoidance(text) != GetDatabase().GetAreaAvoidances().end()) {
    ShowMessage(kTextNameInUse);
    return false;
  }
  m_current = text;
  return true;
}

void AreaAvoidanceProperties_t::Commit() {
  std::wstring name = m_current;
  GetDatabase().ChangeAreaAvoidanceName(m_initial, name);
  // Sent after the renaming, so that whoever reacts to it reads the new name.
  GetDatabase().NotifyAreaAvoidancesChanged();
}

}  // namespace art
