#pragma once
// "Rename GPS" (template 204): the device chooser for devices that can be
// renamed, and the new name, which starts as the chosen device's name. OK
// renames the device unless the name is unchanged; an empty name and a
// device that does not answer are told and keep the dialog open.

#include "dialogs/VD_DeviceUtilityDialog.h"

namespace vd {

class RenameUnitDialog_t : public DeviceUtilityDialog_t {
 public:
  static constexpr unsigned kTemplateId = 204;
  static constexpr int kIdPlaceholder = 1463;
  static constexpr int kIdGroup = 1464;
  static constexpr int kIdText = 1465;
  static constexpr int kIdLabel = 1466;
  static constexpr int kIdName = 1467;

  RenameUnitDialog_t();

  void OnInitDialog() override;
  void OnDeviceSelectionChanged() override;

 private:
  void BuildControls();
  void OnOk();
};

}  // namespace vd
