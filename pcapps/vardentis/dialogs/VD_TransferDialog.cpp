#include "dialogs/VD_TransferDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/statbox.h>

#include "VD_Registry.h"
#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"
#include "kdx/core/KDX_Device.h"
#include "kdx/core/KDX_Exception.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr const char* kDialogSource = "VD_TransferDialog";
constexpr unsigned kTextSendCaption = 9133, kTextSendButton = 9134, kTextReceiveCaption = 9135,
                   kTextReceiveButton = 9136, kTextWhatToSend = 8972, kTextWhatToReceive = 8973;

wxString Text(unsigned id) { return wxString(win::ResourceString_t(id, kDialogSource, __LINE__).Get()); }

}  // namespace

TransferDialog_t::TransferDialog_t(bool receive, vdb::Database_t* database, TransferChoice_t choice)
    : afx::NoRegDialog_t(kTemplateId, nullptr, wxString(), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_receive(receive),
      m_choice(std::move(choice)),
      m_database(database) {
  BuildControls();
  m_devices = new kdx::DeviceDialog_t(this, m_choice.GetDocumentTypes());
  const std::pair<int, TransferBox_t> boxes[] = {
      {kIdMaps, kBoxMaps}, {kIdWaypoints, kBoxWaypoints}, {kIdRoutes, kBoxRoutes}, {kIdTracks, kBoxTracks}};
  for (const auto& [id, box] : boxes)
    Bind(wxEVT_CHECKBOX, [this, box = box](wxCommandEvent&) { OnBoxClicked(box); }, id);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

TransferDialog_t::TransferDialog_t(vdb::Database_t& database)
    : TransferDialog_t(false, &database, TransferChoice_t(database, tdb::ProductDir_t::Instance())) {}

TransferDialog_t::TransferDialog_t()
    : TransferDialog_t(true, nullptr, TransferChoice_t(Registry_t::Instance().Transfer().GetSelectedKinds())) {}

TransferDialog_t::~TransferDialog_t() = default;

void TransferDialog_t::BuildControls() {
  if (wxPanel* pack = afx::LoadPackTemplate(this, kTemplateId)) {
    // The chooser, the anchors and the resizing work on the dialog's own
    // children: the template's controls move out of its panel, which lies at
    // the dialog's origin, so they keep their places.
    const wxWindowList children = pack->GetChildren();
    for (wxWindow* child : children) child->Reparent(this);
    pack->Destroy();
    return;
  }
  const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 170, 163}));
  const afx::DlgRect_t placeholder{7, 7, 156, 80}, group{7, 92, 156, 44}, maps{24, 103, 50, 12},
      waypoints{90, 103, 60, 12}, routes{24, 119, 50, 12}, tracks{90, 119, 60, 12}, ok{31, 142, 50, 14},
      cancel{89, 142, 50, 14};
  (new wxStaticBox(this, kIdPlaceholder, wxString(), at(placeholder), size(placeholder)))->Hide();
  new wxStaticBox(this, kIdGroup, wxString(), at(group), size(group));
  new wxCheckBox(this, kIdMaps, "&Maps", at(maps), size(maps));
  new wxCheckBox(this, kIdWaypoints, "&Waypoints", at(waypoints), size(waypoints));
  new wxCheckBox(this, kIdRoutes, "&Routes", at(routes), size(routes));
  new wxCheckBox(this, kIdTracks, "&Tracks", at(tracks), size(tracks));
  auto* okButton = new wxButton(this, wxID_OK, wxString(), at(ok), size(ok));
  new wxButton(this, wxID_CANCEL, "Cancel", at(cancel), size(cancel));
  okButton->SetDefault();
}

void TransferDialog_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  // What the dialog needs around the chooser, measured once and kept for
  // every later size.
  if (!m_extraSize.IsSet()) m_extraSize = GetSize() - afx::GetDlgItem(this, kIdPlaceholder)->GetSize();
  AddControl(static_cast<unsigned>(kIdGroup), 2, 1);
  for (int id : {kIdMaps, kIdWaypoints, kIdRoutes, kIdTracks, static_cast<int>(wxID_OK), static_cast<int>(wxID_CANCEL)})
    AddControl(static_cast<unsigned>(id), 3, 1);
  if (!m_maps.IsBound()) {
    m_maps.Initialize(this, kIdMaps);
    m_routes.Initialize(this, kIdRoutes);
    m_tracks.Initialize(this, kIdTracks);
    m_waypoints.Initialize(this, kIdWaypoints);
    m_ok.Initialize(this, wxID_OK);
    m_cancel.Initialize(this, wxID_CANCEL);
  }
  SetTitle(Text(m_receive ? kTextReceiveCaption : kTextSendCaption));
  afx::GetDlgItem(this, kIdGroup)->SetLabel(Text(m_receive ? kTextWhatToReceive : kTextWhatToSend));
  m_ok->SetLabel(Text(m_receive ? kTextReceiveButton : kTextSendButton));
  if (!m_embedded) m_devices->CreateInPlace(kIdPlaceholder);
  m_embedded = true;
  m_devices->AddListener(this);
}

wxCheckBox* TransferDialog_t::Box(TransferBox_t box) const {
  switch (box) {
    case kBoxMaps:
      return m_maps.Get();
    case kBoxWaypoints:
      return m_waypoints.Get();
    case kBoxRoutes:
      return m_routes.Get();
    case kBoxTracks:
      return m_tracks.Get();
  }
  throw glo::Assert_t(kDialogSource, __LINE__);
}

TransferBoxes_t TransferDialog_t::GetChecked() const {
  TransferBoxes_t checked{};
  for (int box = 0; box < kTransferBoxCount; ++box)
    checked[static_cast<std::size_t>(box)] = Box(static_cast<TransferBox_t>(box))->GetValue();
  return checked;
}

kdx::DataKinds_t TransferDialog_t::GetSelectedKinds() const { return m_choice.GetSelectedKinds(GetChecked()); }

void TransferDialog_t::OnDeviceSelectionChanged() {
  kdx::Device_t* device = m_devices->GetSelectedDevice();
  const TransferBoxes_t enabled = TransferChoice_t::GroupsOf(m_choice.GetAvailable(device));
  const TransferBoxes_t ticked = TransferChoice_t::GroupsOf(m_choice.GetPreset(device));
  for (int box = 0; box < kTransferBoxCount; ++box) {
    wxCheckBox* check = Box(static_cast<TransferBox_t>(box));
    check->Enable(enabled[static_cast<std::size_t>(box)]);
    check->SetValue(ticked[static_cast<std::size_t>(box)]);
  }
  // The dialog follows the chooser, which has just taken the room of the
  // device's options window.
  glo::Assert(m_extraSize.IsSet(), kDialogSource, __LINE__);
  SetSize(m_devices->GetClientSize() + m_extraSize.Get());
  Refresh();
  afx::GetDlgItem(this, kIdGroup)->Refresh();
  UpdateControls();
  CheckMapSupport();
}

void TransferDialog_t::OnBoxClicked(TransferBox_t box) {
  m_choice.SetTicked(box, Box(box)->GetValue());
  UpdateControls();
}

void TransferDialog_t::UpdateControls() {
  kdx::Device_t* device = m_devices->GetSelectedDevice();
  if (device != nullptr) {
    // A device without a storage location to offer takes no maps.
    if (device->OptionsDialogIsEmpty()) {
      m_maps->Enable(false);
      m_maps->SetValue(false);
    } else {
      m_maps->Enable(HasTransferGroup(m_choice.GetAvailable(device), kBoxMaps));
      m_maps->SetValue(HasTransferGroup(m_choice.GetPreset(device), kBoxMaps));
    }
    device->UpdateOptionsDialog(GetSelectedKinds(), m_devices);
  }
  const bool canTransfer = device != nullptr && !GetSelectedKinds().empty();
  const bool hadFocus = wxWindow::FindFocus() == m_ok.Get();
  m_ok->Enable(canTransfer);
  if (!canTransfer && hadFocus) m_devices->SetFocus();
}

void TransferDialog_t::CheckMapSupport() {
  const glo::Optional_t<std::wstring> message = m_choice.CheckMapSupport(m_devices->GetSelectedDevice());
  if (message.IsSet()) afx::MessageBox(message.Get(), win::kMbOk);
}

void TransferDialog_t::OnOk() {
  kdx::Device_t* device = m_devices->GetSelectedDevice();
  glo::Assert(device != nullptr, kDialogSource, __LINE__);
  try {
    if (m_receive) {
      // Remembered before the transfer, so a cancelled one keeps the choice.
      Registry_t::Instance().Transfer().SaveReceiveSelection(m_choice.GetTicked());
      m_devices->RememberSelectedDevice();
      vdb::Database_t* received = device->Receive(GetSelectedKinds());
      glo::Assert(received != nullptr, kDialogSource, __LINE__);
      m_database = received;
    } else {
      glo::Assert(m_database != nullptr, kDialogSource, __LINE__);
      m_devices->RememberSelectedDevice();
      device->Send(*m_database, GetSelectedKinds());
    }
  } catch (const kdx::IncompleteTransfer_t&) {
    // The device's own dialog has said why; the user may choose again.
    return;
  }
  EndModal(wxID_OK);
}

}  // namespace vd
