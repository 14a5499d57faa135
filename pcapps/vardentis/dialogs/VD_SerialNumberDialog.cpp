/*
 * Reads the unit ID of the device the user picks and offers it for copying to the clipboard. The
 * constructor creates the controls first and then the device chooser, and OnInitDialog adds the
 * resizing rules before it embeds the chooser. After that a change of the selected device drives
 * the dialog: a successful read fills the edit and enables Copy, while no device or a failed read
 * clears the edit and disables Copy, so text and button change together.
 */
#include "dialogs/VD_SerialNumberDialog.h"

#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <string>

#include "afx/AFX_Clipboard.h"
#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"
#include "kdx/core/KDX_Device.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "win/WIN_ClipData.h"

namespace vd {

SerialNumberDialog_t::SerialNumberDialog_t() : DeviceUtilityDialog_t(kTemplateId, "Get Unit ID", kIdPlaceholder) {
  BuildControls();
  CreateChooser(kdx::kind::kReadUnitId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopy(); }, kIdCopy);
}

void SerialNumberDialog_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    for (int id : {kIdPlaceholder, kIdGroup, kIdUnitId, kIdCopy, kIdText, kIdLabel, static_cast<int>(wxID_CANCEL)})
      afx::GetDlgItem(this, id);
  } else {
    const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
    const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
    SetClientSize(size({0, 0, 170, 168}));
    // The right edges line up in dialog units: the group ends at 7 + 156 = 163, and so does Close
    // at 113 + 50.
    const afx::DlgRect_t placeholder{7, 7, 156, 80}, group{7, 92, 156, 50}, label{14, 104, 30, 8},
        unitId{46, 102, 60, 13}, copy{110, 102, 46, 14}, text{14, 122, 142, 16}, close{113, 148, 50, 14};
    (new wxStaticBox(this, kIdPlaceholder, wxString(), at(placeholder), size(placeholder)))->Hide();
    new wxStaticBox(this, kIdGroup, wxString(), at(group), size(group));
    new wxStaticText(this, kIdLabel, "Unit ID:", at(label), size(label), wxST_NO_AUTORESIZE);
    new wxTextCtrl(this, kIdUnitId, wxString(), at(unitId), size(unitId), wxTE_READONLY);
    (new wxButton(this, kIdCopy, "Copy", at(copy), size(copy)))->Disable();
    new wxStaticText(this, kIdText, "Press Copy to copy your device's unit ID to the clipboard.", at(text), size(text),
                     wxST_NO_AUTORESIZE);
    (new wxButton(this, wxID_CANCEL, "Close", at(close), size(close)))->SetDefault();
  }
  // Must follow both branches, since the edit exists only once the template or the fallback has
  // created it.
  m_unitId.Initialize(this, kIdUnitId);
}

void SerialNumberDialog_t::OnInitDialog() {
  DeviceUtilityDialog_t::OnInitDialog();
  AddControl(static_cast<unsigned>(kIdGroup), 2, 1);
  AddControl(static_cast<unsigned>(kIdLabel), 0, 1);
  AddControl(static_cast<unsigned>(kIdUnitId), 2, 1);
  AddControl(static_cast<unsigned>(kIdCopy), 1, 1);
  AddControl(static_cast<unsigned>(kIdText), 2, 1);
  // Close sits below Copy, which follows the bottom edge: it follows it too.
  AddControl(static_cast<unsigned>(wxID_CANCEL), 1, 1);
  EmbedChooser();
}

// ChangeValue replaces the text without sending a text event.
void SerialNumberDialog_t::ShowNoUnitId() {
  m_unitId->ChangeValue(wxString());
  afx::GetDlgItem(this, kIdCopy)->Disable();
}

void SerialNumberDialog_t::OnDeviceSelectionChanged() {
  kdx::Device_t* device = GetSelectedDevice();
  if (device == nullptr) {
    ShowNoUnitId();
    return;
  }
  try {
    wxBusyCursor wait;
    const std::uint32_t id = device->GetUnitId();
    m_unitId->ChangeValue(wxString(std::to_wstring(id)));
    afx::GetDlgItem(this, kIdCopy)->Enable();
    // Reached only after the device has answered; a failed read jumps past it, so a silent device
    // is not remembered.
    m_devices->RememberSelectedDevice();
  } catch (const glo::CommunicationsError_t&) {
    Tell(kTextCommunicationError);
    ShowNoUnitId();
  }
}

// The whole text is selected and focused first, so the user sees what was copied.
void SerialNumberDialog_t::OnCopy() {
  wxTextCtrl& edit = *m_unitId.Get();
  edit.SetFocus();
  edit.SelectAll();
  edit.ShowPosition(edit.GetLastPosition());
  // The edit's copy of its selection, which is now the whole text, as
  // Unicode text.
  const std::wstring selected = edit.GetValue().ToStdWstring();
  // Returning before the clipboard object exists leaves the clipboard's present content alone.
  if (selected.empty()) return;
  afx::OClipboard_t clipboard;
  win::OWClipText_t text(selected);
  clipboard.SetData(afx::kCfUnicodeText, text);
}

}  // namespace vd
