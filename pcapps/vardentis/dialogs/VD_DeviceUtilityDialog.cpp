/*
 * Hosts a device chooser inside a dialog and passes its choice on to the derived class;
 * CreateChooser has to run before EmbedChooser and GetSelectedDevice, because both go through
 * m_devices, which is null until then.
 */
#include "dialogs/VD_DeviceUtilityDialog.h"

#include "afx/AFX_Controls.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace vd {

DeviceUtilityDialog_t::DeviceUtilityDialog_t(unsigned templateId, const wxString& title, int placeholderId)
    : afx::NoRegDialog_t(templateId, nullptr, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_placeholderId(placeholderId) {}

DeviceUtilityDialog_t::~DeviceUtilityDialog_t() = default;

void DeviceUtilityDialog_t::CreateChooser(kdx::TransferKind_t kind) { m_devices = new kdx::DeviceDialog_t(this, kind); }

void DeviceUtilityDialog_t::EmbedChooser() {
  if (!m_embedded) m_devices->CreateInPlace(m_placeholderId);
  m_embedded = true;
  // Comes after the placement, since listening calls back into the derived dialog straight away.
  m_devices->AddListener(this);
}

kdx::Device_t* DeviceUtilityDialog_t::GetSelectedDevice() const { return m_devices->GetSelectedDevice(); }

void DeviceUtilityDialog_t::Tell(unsigned textId) {
  afx::MessageBox(win::ResourceString_t(textId, "DeviceUtilityDialog", __LINE__).Get(), win::kMbOk);
}

}  // namespace vd
