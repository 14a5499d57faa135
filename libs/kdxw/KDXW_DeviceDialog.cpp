/*
 * Joins the wx window of the device chooser to the logic that decides what it lists. Button, list
 * and timer events go into the chooser, which works back on the window through the private view
 * operations. Questions about usable devices and finders take a longer way: the chooser asks the
 * dialog's virtual functions, so a derived dialog can answer, and the default for usability leads
 * back to the base chooser. The constructor attaches the view and builds the controls;
 * CreateInPlace has to follow, since it embeds the window, opens the chooser and arms the first
 * search.
 */
#include "kdxw/KDXW_DeviceDialog.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_Error.h"
#include "win/WIN_MessageBox.h"

namespace kdx {

// The chooser asks the dialog's own virtual operations.
class DeviceDialog_t::Chooser_t : public DeviceChooser_t {
 public:
  Chooser_t(DeviceDialog_t& dialog, const TransferKinds_t& kinds, const glo::Optional_t<std::uint32_t>& unitId)
      : DeviceChooser_t(kinds, unitId), m_dialog(dialog) {}
  bool IsDeviceUsable(Device_t* device) override { return m_dialog.IsDeviceUsable(device); }
  glo::SmartPtr_t<Finders_t> CreateFinders(bool quickSearch) override { return m_dialog.CreateFinders(quickSearch); }
  // The qualified call skips the override above. Without it the dialog's default answer would come
  // back to the dialog and recurse without end.
  bool BaseIsDeviceUsable(Device_t* device) { return DeviceChooser_t::IsDeviceUsable(device); }

 private:
  // The dialog owns its chooser through m_chooser, so the reference holds for the chooser's whole
  // life.
  DeviceDialog_t& m_dialog;
};

DeviceDialog_t::DeviceDialog_t(wxWindow* host, const TransferKinds_t& kinds,
                               const glo::Optional_t<std::uint32_t>& unitId)
    : afx::EmbeddedDialog_t(host, kTemplateId),
      m_chooser(std::make_unique<Chooser_t>(*this, kinds, unitId)),
      m_timer(this) {
  // The view is handed over while m_devices is still null; SetEntries, Select and EnableList can
  // work only after BuildControls.
  m_chooser->Attach(*this);
  BuildControls();
  Bind(wxEVT_TIMER, &DeviceDialog_t::OnTimer, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_chooser->OnFindDevice(); }, kIdFindDevice);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { m_chooser->OnSelectionChanged(m_devices->GetSelection()); },
       kIdDevices);
}

DeviceDialog_t::DeviceDialog_t(wxWindow* host, TransferKind_t kind, const glo::Optional_t<std::uint32_t>& unitId)
    : DeviceDialog_t(host, TransferKinds_t{kind}, unitId) {}

// A dialog that goes within the first 50 ms drops its pending search here.
DeviceDialog_t::~DeviceDialog_t() { m_timer.Stop(); }

void DeviceDialog_t::BuildControls() {
  // The layout is made by hand only when no template is loaded. Both ways must give the same
  // control ids, because all later access goes by id.
  if (afx::LoadPackTemplate(this, kTemplateId) == nullptr) {
    const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
    const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
    SetClientSize(size({0, 0, 156, 80}));
    const afx::DlgRect_t group{0, 0, 155, 79}, text{7, 12, 142, 25}, find{48, 40, 59, 14}, label{7, 61, 25, 8},
        list{36, 59, 113, 79}, place{7, 72, 141, 6};
    new wxStaticBox(this, kIdGroup, "Device Settings", at(group), size(group));
    new wxStaticText(this, kIdText,
                     "If you don't see your device listed below, connect it to the computer and turn it on, then "
                     "click Find Device.",
                     at(text), size(text), wxST_NO_AUTORESIZE);
    new wxButton(this, kIdFindDevice, "Find Device", at(find), size(find));
    new wxStaticText(this, kIdLabel, "Device:", at(label), size(label), wxST_NO_AUTORESIZE);
    // Only the width, 113 units, of the list's rectangle is used; the height of -1 leaves the
    // choice to wx, so the 79 has no effect.
    new wxComboBox(this, kIdDevices, wxString(), at(list), wxSize(size(list).GetWidth(), -1), 0, nullptr,
                   wxCB_DROPDOWN | wxCB_READONLY);
    (new wxStaticText(this, kIdOptionsPlace, wxString(), at(place), size(place)))->Hide();
  }
  // A loaded template may hold some other control under this id; the cast then gives null and the
  // assertion catches it before the first use.
  m_devices = dynamic_cast<wxComboBox*>(afx::GetDlgItem(this, kIdDevices));
  glo::Assert(m_devices != nullptr, "KDX_DeviceDialog", __LINE__);
  for (int id : {kIdGroup, kIdText, kIdFindDevice, kIdOptionsPlace}) afx::GetDlgItem(this, id);
}

void DeviceDialog_t::CreateInPlace(int placeholderId) {
  Embed(placeholderId);
  // Read after Embed and before the chooser can change it, so Open starts from the embedded size.
  // The qualification is needed because this class's own GetSize, returning a ChooserSize_t, hides
  // the panel's.
  const wxSize opened = wxPanel::GetSize();
  AddControl(static_cast<unsigned>(kIdGroup), 2, 2);
  AddControl(static_cast<unsigned>(kIdText), 2, 0);
  AddControl(static_cast<unsigned>(kIdFindDevice), 3, 0);
  AddControl(static_cast<unsigned>(kIdDevices), 2, 0);
  m_chooser->Open({opened.GetWidth(), opened.GetHeight()});
  // The dialog may not be placed again while its first search is still pending.
  glo::Assert(!m_timer.IsRunning(), "KDX_DeviceDialog", __LINE__);
  // A single tick, delivered by the event loop, so the search does not run inside this call.
  m_timer.StartOnce(static_cast<int>(kFirstSearchDelay));
}

void DeviceDialog_t::AddListener(DeviceDialogListener_t* listener) { m_chooser->AddListener(listener); }

Device_t* DeviceDialog_t::GetSelectedDevice() const { return m_chooser->GetSelectedDevice(); }

void DeviceDialog_t::RememberSelectedDevice() { m_chooser->RememberSelectedDevice(); }

DeviceChooser_t& DeviceDialog_t::GetChooser() { return *m_chooser; }

void DeviceDialog_t::OnTimer(wxTimerEvent&) { m_chooser->OnFirstSearch(); }

bool DeviceDialog_t::IsDeviceUsable(Device_t* device) { return m_chooser->BaseIsDeviceUsable(device); }

glo::SmartPtr_t<Finders_t> DeviceDialog_t::CreateFinders(bool quickSearch) { return CreateDefaultFinders(quickSearch); }

void DeviceDialog_t::SetEntries(const std::vector<std::wstring>& names) {
  m_devices->Clear();
  for (const std::wstring& name : names) {
    // Append returns the new row, so a negative result means the name was not added. The throw
    // leaves the names before it in the list.
    if (m_devices->Append(wxString(name)) < 0) throw win::Error_t("KDX_DeviceDialog", __LINE__);
  }
}

// Every negative index clears the selection. A selection set by code raises no wx event, so it
// does not come back as a user's choice.
void DeviceDialog_t::Select(int index) { m_devices->SetSelection(index < 0 ? wxNOT_FOUND : index); }

void DeviceDialog_t::EnableList(bool enable) { m_devices->Enable(enable); }

void DeviceDialog_t::EnableFindButton(bool enable) { afx::GetDlgItem(this, kIdFindDevice)->Enable(enable); }

// A GTK combo box opens its list as wide as its longest entry by itself, so
// there is no width to set.
void DeviceDialog_t::FitDropDown() {}

ChooserSize_t DeviceDialog_t::GetOptionsPlace() {
  const wxRect place = afx::GetDlgItem(this, kIdOptionsPlace)->GetRect();
  return {place.GetWidth(), place.GetHeight()};
}

ChooserSize_t DeviceDialog_t::ShowOptions(Device_t& device, const TransferKinds_t& kinds) {
  wxWindow* options = device.CreateOptionsDialog(kinds, this);
  glo::Assert(options != nullptr, "KDX_DeviceDialog", __LINE__);
  const wxRect place = afx::GetDlgItem(this, kIdOptionsPlace)->GetRect();
  options->Show();
  // GetBottomLeft names the last row inside the rectangle, and the added pixel puts the options
  // directly below it: with a top of 100 and a height of 10 the bottom is 109 and the options
  // start at 110.
  options->Move(place.GetBottomLeft() + wxPoint(0, 1));
  const wxSize size = options->GetClientSize();
  return {size.GetWidth(), size.GetHeight()};
}

void DeviceDialog_t::HideOptions(Device_t& device, const TransferKinds_t& kinds) {
  // The dialog keeps no pointer to the options window and asks the device again with the same
  // kinds and parent. Null just means nothing to hide here, while ShowOptions asserts on it.
  if (wxWindow* options = device.CreateOptionsDialog(kinds, this)) options->Hide();
}

ChooserSize_t DeviceDialog_t::GetSize() {
  const wxSize size = wxPanel::GetSize();
  return {size.GetWidth(), size.GetHeight()};
}

void DeviceDialog_t::SetSize(const ChooserSize_t& size) { wxPanel::SetSize(size.width, size.height); }

void DeviceDialog_t::RepaintText() { afx::GetDlgItem(this, kIdText)->Refresh(); }

void DeviceDialog_t::ShowMessage(const std::wstring& text) { win::ShowMessageBox(text, win::kMbOk); }

}  // namespace kdx
