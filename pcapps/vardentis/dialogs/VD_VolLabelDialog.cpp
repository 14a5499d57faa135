/*
 * Edits the database's volume label, its text and its automatic flag. The constructor builds the
 * controls and attaches the wrappers to them; OnInitDialog then fills them through ShowName. The
 * check box ends a transaction of its own at each click, and OK ends another for the text, so no
 * change waits in the dialog for Cancel to drop.
 */
#include "dialogs/VD_VolLabelDialog.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include "afx/AFX_DialogTemplate.h"
#include "vdb/records/VDB_VolumeLabel.h"

namespace vd {

VolLabelDialog_t::VolLabelDialog_t(vdb::Database_t& database, wxWindow* parent)
    : DatabaseDialog_t(database, kTemplateId, parent, {}, {}, "Map Set Name") {
  BuildControls();
  m_autoname.Initialize(this, kAutoname);
  m_name.Initialize(this, kName);
  m_autoname->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutonameClicked(); });
}

void VolLabelDialog_t::BuildControls() {
  // A language pack's template brings its own controls and positions, so none of those below are
  // created then.
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) return;
  const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 230, 62}));
  new wxCheckBox(this, kAutoname, "&Autoname the map set", at({7, 7, 160, 10}), size({7, 7, 160, 10}));
  new wxStaticText(this, wxID_STATIC, "Map Set &Name:", at({7, 24, 56, 8}), size({7, 24, 56, 8}),
                   wxST_NO_AUTORESIZE);
  new wxTextCtrl(this, kName, wxString(), at({66, 22, 157, 13}), size({66, 22, 157, 13}));
  auto* ok = new wxButton(this, wxID_OK, "OK", at({116, 41, 50, 14}), size({116, 41, 50, 14}));
  new wxButton(this, wxID_CANCEL, "Cancel", at({173, 41, 50, 14}), size({173, 41, 50, 14}));
  ok->SetDefault();
}

void VolLabelDialog_t::ShowName() {
  const vdb::VolumeLabel_t& label = GetDatabase().GetVolumeLabel();
  m_autoname->SetValue(label.automatic);
  m_name->SetEditable(!label.automatic);
  m_name->ChangeValue(wxString(label.text));
}

void VolLabelDialog_t::OnInitDialog() {
  DatabaseDialog_t::OnInitDialog();
  ShowName();
}

void VolLabelDialog_t::OnAutonameClicked() {
  vdb::Database_t& database = GetDatabase();
  vdb::VolumeLabel_t label = database.GetVolumeLabel();
  label.automatic = m_autoname->GetValue();
  database.SetVolumeLabel(label);
  database.EndTransaction();
  m_name->SetEditable(!label.automatic);
  // The label is read again after the transaction, because the local copy still holds the text
  // from before the change.
  if (label.automatic) m_name->ChangeValue(wxString(database.GetVolumeLabel().text));
}

void VolLabelDialog_t::OnOK() {
  vdb::Database_t& database = GetDatabase();
  // While the label is automatic the shown text is not the user's, and storing it would also clear
  // the flag.
  if (!database.GetVolumeLabel().automatic) {
    std::wstring text = m_name->GetValue().ToStdWstring();
    if (text.size() > vdb::VolumeLabel_t::kMaxLength) text.resize(vdb::VolumeLabel_t::kMaxLength);
    database.SetVolumeLabel(vdb::VolumeLabel_t(text, false));
    database.EndTransaction();
  }
  DatabaseDialog_t::OnOK();
}

void VolLabelDialog_t::OnCancel() {
  // EndModal is valid only while the dialog is shown modally.
  if (IsModal()) EndModal(wxID_CANCEL);
}

}  // namespace vd
