#pragma once
// "Set PC Clock" (template 150): the device chooser for devices whose clock
// can be read; OK reads the chosen device's clock and sets the PC's clock
// to it (UTC). A device that does not answer is told of and the dialog
// stays open; missing rights to set the clock are told of and the dialog
// ends as if it had succeeded.

#include "dialogs/VD_DeviceUtilityDialog.h"

namespace vd {

class ClockDialog_t : public DeviceUtilityDialog_t {
 public:
  static constexpr unsigned kTemplateId = 150;
  static constexpr int kIdPlaceholder = 1456;
  static constexpr int kIdGroup = 1454;
  static constexpr int kIdText = 1455;

  ClockDialog_t();

  void OnInitDialog() override;
  void OnDeviceSelectionChanged() override;
  void OnOk();

 private:
  void BuildControls();
};

}  // namespace vd
