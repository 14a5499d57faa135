/*
 * Combines the device chooser of the base dialog with a text field and writes the typed name to
 * the selected device. A change of selection refills the field and switches it and OK on or off.
 * OK then checks the text, talks to the device and closes the dialog only if that worked or
 * nothing had to be done.
 */
#include "dialogs/VD_RenameUnitDialog.h"

#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "afx/AFX_Controls.h"
#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"
#include "kdx/core/KDX_Device.h"
#include "kdxw/KDXW_DeviceDialog.h"

namespace vd {

namespace {

constexpr unsigned kTextEnterName = 9155;

}  // namespace

// The controls come before the chooser, since the base is given the id of a placeholder that
// BuildControls provides.
RenameUnitDialog_t::RenameUnitDialog_t() : DeviceUtilityDialog_t(kTemplateId, "Rename GPS", kIdPlaceholder) {
  BuildControls();
  CreateChooser(kdx::kind::kRename);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

void RenameUnitDialog_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    // The results are dropped: the lookups are there to check that the template holds the controls
    // used later.
    for (int id : {kIdPlaceholder, kIdGroup, kIdText, kIdLabel, kIdName, static_cast<int>(wxID_OK),
                   static_cast<int>(wxID_CANCEL)})
      afx::GetDlgItem(this, id);
    return;
  }
  const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 170, 168}));
  const afx::DlgRect_t placeholder{7, 7, 156, 80}, group{7, 92, 156, 50}, text{14, 102, 142, 16},
      label{14, 124, 40, 8}, name{56, 122, 100, 13}, ok{56, 148, 50, 14}, cancel{113, 148, 50, 14};
  (new wxStaticBox(this, kIdPlaceholder, wxString(), at(placeholder), size(placeholder)))->Hide();
  new wxStaticBox(this, kIdGroup, wxString(), at(group), size(group));
  new wxStaticText(this, kIdText, "Enter a new name and press OK to rename your device.", at(text), size(text),
                   wxST_NO_AUTORESIZE);
  new wxStaticText(this, kIdLabel, "New Name:", at(label), size(label), wxST_NO_AUTORESIZE);
  new wxTextCtrl(this, kIdName, wxString(), at(name), size(name));
  auto* okButton = new wxButton(this, wxID_OK, "OK", at(ok), size(ok));
  new wxButton(this, wxID_CANCEL, "Cancel", at(cancel), size(cancel));
  okButton->SetDefault();
}

void RenameUnitDialog_t::OnInitDialog() {
  DeviceUtilityDialog_t::OnInitDialog();
  // The first number is the horizontal rule (0 stays, 1 follows the right edge, 2 stretches) and
  // the second the vertical one, where 1 follows the bottom edge.
  AddControl(static_cast<unsigned>(kIdGroup), 2, 1);
  AddControl(static_cast<unsigned>(kIdText), 2, 1);
  AddControl(static_cast<unsigned>(kIdLabel), 0, 1);
  AddControl(static_cast<unsigned>(kIdName), 2, 1);
  // The buttons sit below the name's group, which follows the bottom edge:
  // they follow it too, or a taller dialog moves the group over them.
  AddControl(static_cast<unsigned>(wxID_OK), 1, 1);
  AddControl(static_cast<unsigned>(wxID_CANCEL), 1, 1);
  EmbedChooser();
}

void RenameUnitDialog_t::OnDeviceSelectionChanged() {
  kdx::Device_t* device = GetSelectedDevice();
  auto* name = dynamic_cast<wxTextCtrl*>(afx::GetDlgItem(this, kIdName));
  glo::Assert(name != nullptr, "VD_RenameUnitDialog", __LINE__);
  // Without a device neither OK nor the field can be used, which is what lets OnOk assert that
  // there is one.
  afx::GetDlgItem(this, wxID_OK)->Enable(device != nullptr);
  name->Enable(device != nullptr);
  // ChangeValue sets the text without sending a text event, unlike SetValue.
  name->ChangeValue(device ? wxString(device->GetName()) : wxString());
}

void RenameUnitDialog_t::OnOk() {
  kdx::Device_t* device = GetSelectedDevice();
  glo::Assert(device != nullptr, "VD_RenameUnitDialog", __LINE__);
  const std::wstring typed = dynamic_cast<wxTextCtrl*>(afx::GetDlgItem(this, kIdName))->GetValue().ToStdWstring();
  if (typed.empty()) {
    Tell(kTextEnterName);
    return;
  }
  // An unchanged name closes the dialog without writing to the device. The comparison is exact, so
  // a change of letter case alone is still sent.
  if (typed == device->GetName()) {
    EndModal(wxID_OK);
    return;
  }
  try {
    // Lives inside the try block, so the normal cursor is back before the catch shows its message.
    wxBusyCursor wait;
    device->SetName(typed);
    // Reached only if SetName did not throw, so a failed rename does not touch the remembered
    // selection.
    m_devices->RememberSelectedDevice();
  } catch (const glo::CommunicationsError_t&) {
    Tell(kTextCommunicationError);
    return;
  }
  EndModal(wxID_OK);
}

}  // namespace vd
