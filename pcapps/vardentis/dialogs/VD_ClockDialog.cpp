/*
 * Sets the PC's clock from a device the user picks. The constructor builds the controls before it
 * makes the chooser, and OnInitDialog embeds the chooser once the base and the resize entries are
 * set up. From then on each report of a changed choice switches the OK button, and OnOk relies on
 * that when it asks for the device, reads its time and ends the dialog.
 */
#include "dialogs/VD_ClockDialog.h"

#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "VD_SystemClock.h"
#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Time.h"
#include "kdx/core/KDX_Device.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "win/WIN_DateTime.h"
#include "win/WIN_Error.h"

namespace vd {

namespace {
constexpr unsigned kTextNoPrivilege = 2628;
}  // namespace

ClockDialog_t::ClockDialog_t() : DeviceUtilityDialog_t(kTemplateId, "Set PC Clock", kIdPlaceholder) {
  BuildControls();
  CreateChooser(kdx::kind::kReadClock);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

void ClockDialog_t::BuildControls() {
  // A loaded template has already supplied the controls; going on would add a second set with the
  // same ids.
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    for (int id : {kIdPlaceholder, kIdGroup, kIdText, static_cast<int>(wxID_OK), static_cast<int>(wxID_CANCEL)})
      afx::GetDlgItem(this, id);
    return;
  }
  const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 170, 142}));
  // Each rectangle is x, y, width, height in dialog units. OK ends at 56 + 50 = 106, which leaves
  // 7 units before Cancel at 113; Cancel ends at 163, level with the group's right edge (7 + 156).
  const afx::DlgRect_t placeholder{7, 7, 156, 80}, group{7, 92, 156, 26}, text{14, 100, 142, 16},
      ok{56, 123, 50, 14}, cancel{113, 123, 50, 14};
  (new wxStaticBox(this, kIdPlaceholder, wxString(), at(placeholder), size(placeholder)))->Hide();
  new wxStaticBox(this, kIdGroup, wxString(), at(group), size(group));
  new wxStaticText(this, kIdText, "Press OK to set your PC clock using the time from your GPS.", at(text),
                   size(text), wxST_NO_AUTORESIZE);
  auto* okButton = new wxButton(this, wxID_OK, "OK", at(ok), size(ok));
  new wxButton(this, wxID_CANCEL, "Cancel", at(cancel), size(cancel));
  okButton->SetDefault();
}

void ClockDialog_t::OnInitDialog() {
  DeviceUtilityDialog_t::OnInitDialog();
  AddControl(static_cast<unsigned>(kIdGroup), 2, 1);
  AddControl(static_cast<unsigned>(kIdText), 2, 1);
  AddControl(static_cast<unsigned>(wxID_OK), 1, 0);
  AddControl(static_cast<unsigned>(wxID_CANCEL), 1, 0);
  // Last, because embedding reports the current choice at once, and that report looks up the OK
  // button.
  EmbedChooser();
}

void ClockDialog_t::OnDeviceSelectionChanged() { afx::GetDlgItem(this, wxID_OK)->Enable(GetSelectedDevice() != nullptr); }

void ClockDialog_t::OnOk() {
  kdx::Device_t* device = GetSelectedDevice();
  // OK is disabled while no device is chosen, so null here means that link was broken.
  glo::Assert(device != nullptr, "VD_ClockDialog", __LINE__);
  unsigned result = 0;
  try {
    // Lives only inside the try block, so the normal cursor is back before a message is shown.
    wxBusyCursor wait;
    const glo::Time_t time = device->GetTime();
    result = SetSystemClock(win::TmToSystemTime(win::GmTime(time.GetSeconds())));
  } catch (const glo::CommunicationsError_t&) {
    Tell(kTextCommunicationError);
    return;
  }
  if (result == kErrorPrivilegeNotHeld) {
    Tell(kTextNoPrivilege);
  } else if (result != 0) {
    // Any other error code leaves by exception, so the device is not remembered and the dialog is
    // not ended here.
    throw win::Error_t(__FILE__, __LINE__, result);
  }
  m_devices->RememberSelectedDevice();
  EndModal(wxID_OK);
}

}  // namespace vd
