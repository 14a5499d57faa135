/*
 * Fills a choice control from the connected programmers and keeps the device path of the chosen
 * one. Create embeds the dialog and ends in Refresh, which the button also calls. Entry i of the
 * list and m_programmers[i] stand for the same device, and the selection handlers rely on that.
 * The chosen path outlives each refill, so a programmer that is still connected stays chosen even
 * when its place in the list changes.
 */
#include "dialogs/VD_UsbSettingsDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/statbox.h>

#include "afx/AFX_Controls.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"
#include "thr/THR_CancelRequested.h"
#include "usb/USB_EzUsbDevice.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace vd {

wxDEFINE_EVENT(EVT_USB_PROGRAMMERS_REFILLED, wxCommandEvent);

UsbSettingsDialog_t::UsbSettingsDialog_t(wxWindow* parent, unsigned templateId, const std::wstring& devicePath)
    : afx::EmbeddedDialog_t(parent, templateId), m_devicePath(devicePath) {
  BuildControls();
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Refresh(); }, kIdRefresh);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSelectionChanged(); }, kIdList);
}

// The controls are made by hand when the pack template does not load. Both ways must yield the
// same ids, since the bindings and Create find the controls by them.
void UsbSettingsDialog_t::BuildControls() {
  if (afx::LoadPackTemplate(this, GetTemplateId()) == nullptr) {
    const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
    const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
    SetClientSize(size({0, 0, 186, 50}));
    const afx::DlgRect_t group{0, 0, 185, 49}, list{7, 12, 171, 80}, refresh{64, 29, 57, 14};
    new wxStaticBox(this, kIdGroup, "USB Data Card Programmer", at(group), size(group));
    // The template's height of 80 is not used: -1 gives the choice its default height.
    new wxChoice(this, kIdList, at(list), wxSize(size(list).GetWidth(), -1));
    new wxButton(this, kIdRefresh, "Refresh List", at(refresh), size(refresh));
  }
  m_list = dynamic_cast<wxChoice*>(afx::GetDlgItem(this, kIdList));
  glo::Assert(m_list != nullptr, "VD_UsbSettingsDialog", __LINE__);
  afx::GetDlgItem(this, kIdRefresh);
}

void UsbSettingsDialog_t::Create(int placeholderId) {
  Embed(placeholderId);
  // The id must be set before Refresh, whose event carries GetId() to the parent.
  SetId(static_cast<int>(GetTemplateId()));
  AddControl(static_cast<unsigned>(kIdGroup), 2, 2);
  AddControl(static_cast<unsigned>(kIdList), 2, 0);
  AddControl(static_cast<unsigned>(kIdRefresh), 3, 0);
  Refresh();
}

void UsbSettingsDialog_t::Refresh() {
  thr::CancelRequestedFunctor_t never;
  m_programmers = usb::ListDataCardProgrammers(never);
  m_list->Clear();
  if (!m_programmers.empty()) {
    bool found = false;
    for (const auto& [name, path] : m_programmers) {
      m_list->Append(wxString(name));
      found = found || path == m_devicePath;
    }
    // A path that is no longer connected gives way to the first programmer. With no programmers at
    // all the old path stays, so a later refresh can find it again.
    if (!found) m_devicePath = m_programmers.front().second;
    if (SelectPath(m_devicePath) < 0) m_list->SetSelection(0);
  }
  m_list->Enable(!m_programmers.empty());
  wxCommandEvent refilled(EVT_USB_PROGRAMMERS_REFILLED, GetId());
  refilled.SetEventObject(this);
  // ProcessEvent runs the parent's handler before Refresh returns, so during Create as well; list
  // and path are already up to date by then.
  if (GetParent() != nullptr) GetParent()->GetEventHandler()->ProcessEvent(refilled);
}

int UsbSettingsDialog_t::SelectPath(const std::wstring& path) {
  for (std::size_t i = 0; i < m_programmers.size(); ++i) {
    if (m_programmers[i].second == path) {
      // SetSelection sends no wxEVT_CHOICE, so OnSelectionChanged does not run from here.
      m_list->SetSelection(static_cast<int>(i));
      return static_cast<int>(i);
    }
  }
  return -1;
}

void UsbSettingsDialog_t::OnSelectionChanged() {
  const int selected = m_list->GetSelection();
  if (selected == wxNOT_FOUND) return;
  glo::Assert(static_cast<std::size_t>(selected) < m_programmers.size(), "VD_UsbSettingsDialog", __LINE__);
  m_devicePath = m_programmers[static_cast<std::size_t>(selected)].second;
}

std::wstring UsbSettingsDialog_t::GetSelectedName() const {
  const int selected = m_list->GetSelection();
  return selected == wxNOT_FOUND ? std::wstring() : m_list->GetString(static_cast<unsigned>(selected)).ToStdWstring();
}

bool UsbSettingsDialog_t::TransferDataFromWindow() {
  OnSelectionChanged();
  // Without programmers there is nothing to test, and the save goes through with the path
  // unchanged.
  if (m_programmers.empty()) return true;
  if (usb::IsDeviceAvailable(m_devicePath)) return true;
  afx::MessageBox(win::ResourceString_t(kTextNotAvailable, "VD_UsbSettingsDialog", __LINE__)
                      .Format(GetSelectedName(), "VD_UsbSettingsDialog", __LINE__),
                  win::kMbOk);
  return false;
}

}  // namespace vd
