#pragma once
// Choosing a unit in the transfer dialogs' device list as the user does:
// the row selected, then the list's change announced to the dialog.

#include <wx/combobox.h>
#include <wx/event.h>
#include <wx/window.h>

#include <string>

#include "AFX_WindowHarness.h"
#include "kdxw/KDXW_DeviceDialog.h"

namespace vdapptest {

// False when the list has no row of that name.
inline bool ChooseDevice(wxWindow& dialog, const std::wstring& name) {
  auto& list = vdwx::FindControl<wxComboBox>(dialog, kdx::DeviceDialog_t::kIdDevices);
  const int index = list.FindString(name, true);
  if (index == wxNOT_FOUND) return false;
  list.SetSelection(index);
  wxCommandEvent event(wxEVT_COMBOBOX, kdx::DeviceDialog_t::kIdDevices);
  event.SetEventObject(&list);
  event.SetInt(index);
  list.GetEventHandler()->ProcessEvent(event);
  return true;
}

}  // namespace vdapptest
