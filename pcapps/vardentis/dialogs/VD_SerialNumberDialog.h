#pragma once
// "Get Unit ID" (template 155): the device chooser for devices that tell
// their unit id; each change of the choice reads the chosen device's id
// into the read-only edit, and Copy puts it on the clipboard. A device that
// does not answer is told of and leaves the edit empty.

#include <wx/textctrl.h>

#include "dialogs/VD_DeviceUtilityDialog.h"
#include "afx/AFX_Controls.h"

namespace vd {

class SerialNumberDialog_t : public DeviceUtilityDialog_t {
 public:
  static constexpr unsigned kTemplateId = 155;
  static constexpr int kIdPlaceholder = 1457;
  static constexpr int kIdGroup = 1458;
  static constexpr int kIdUnitId = 1459;
  static constexpr int kIdCopy = 1460;
  static constexpr int kIdText = 1461;
  static constexpr int kIdLabel = 1462;

  SerialNumberDialog_t();

  void OnInitDialog() override;
  void OnDeviceSelectionChanged() override;
  void OnCopy();

 private:
  void BuildControls();
  void ShowNoUnitId();

  afx::Ctrl_t<wxTextCtrl> m_unitId;
};

}  // namespace vd
