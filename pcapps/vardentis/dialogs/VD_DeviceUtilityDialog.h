#pragma once
// What the device utility dialogs (Set PC Clock, Rename GPS, Get Unit ID)
// share: a resizable dialog whose placement is not kept, with the device
// chooser in place of a hidden placeholder, restricted to devices that can
// do one thing, and the dialog told of every change of its choice.

#include "afx/AFX_Dialog.h"
#include "kdx/devices/KDX_DeviceChooser.h"
#include "kdx/core/KDX_Kinds.h"

namespace kdx {
class DeviceDialog_t;
}

namespace vd {

class DeviceUtilityDialog_t : public afx::NoRegDialog_t, public kdx::DeviceDialogListener_t {
 public:
  kdx::DeviceDialog_t& GetDeviceDialog() { return *m_devices; }

 protected:
  // The chooser is made here; derived dialogs build their controls in their
  // constructor, then call CreateChooser.
  DeviceUtilityDialog_t(unsigned templateId, const wxString& title, int placeholderId);
  ~DeviceUtilityDialog_t() override;
  void CreateChooser(kdx::TransferKind_t kind);
  // Puts the chooser in place of the placeholder (once) and listens to it,
  // which reports the current choice at once.
  void EmbedChooser();
  kdx::Device_t* GetSelectedDevice() const;
  // Shows the message (an OK box).
  static void Tell(unsigned textId);
  // 5793: the device did not answer.
  static constexpr unsigned kTextCommunicationError = 5793;

  // A child window of the dialog, destroyed with it.
  kdx::DeviceDialog_t* m_devices = nullptr;

 private:
  int m_placeholderId;
  bool m_embedded = false;
};

}  // namespace vd
