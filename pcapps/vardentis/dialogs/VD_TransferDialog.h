#pragma once
// Send To Device and Receive From Device (template 207): the device chooser
// for the devices that can take or give what the document holds, four
// boxes for maps, waypoints, routes and tracks that follow the chosen
// device, and OK, which hands the transfer to the device. A transfer that
// does not complete leaves the dialog open for another try; after a
// receive the dialog holds the device's new database for the caller.

#include <wx/gdicmn.h>

#include "VD_TransferChoice.h"
#include "afx/AFX_Controls.h"
#include "afx/AFX_Dialog.h"
#include "glo/GLO_Optional.h"
#include "kdx/devices/KDX_DeviceChooser.h"

class wxButton;
class wxCheckBox;

namespace kdx {
class DeviceDialog_t;
}

namespace vd {

class TransferDialog_t : public afx::NoRegDialog_t, public kdx::DeviceDialogListener_t {
 public:
  static constexpr unsigned kTemplateId = 207;
  static constexpr int kIdPlaceholder = 1450;
  static constexpr int kIdMaps = 1076;
  static constexpr int kIdRoutes = 1078;
  static constexpr int kIdTracks = 1079;
  static constexpr int kIdWaypoints = 1080;
  static constexpr int kIdGroup = 1081;

  // Send mode over the document's database, which outlives the dialog.
  explicit TransferDialog_t(vdb::Database_t& database);
  // Receive mode, ticked as the "Transfer" settings remember.
  TransferDialog_t();
  ~TransferDialog_t() override;

  // The data kinds of the checked boxes.
  kdx::DataKinds_t GetSelectedKinds() const;
  // After a receive ended with OK: the device's database, valid while the
  // dialog lives.
  vdb::Database_t* GetReceivedDatabase() const {
    glo::Assert(m_receive && m_database != nullptr, "VD_TransferDialog", __LINE__);
    return m_database;
  }
  bool IsReceive() const { return m_receive; }
  const TransferChoice_t& GetChoice() const { return m_choice; }
  kdx::DeviceDialog_t& GetDeviceDialog() { return *m_devices; }
  // The dialog's size less the placeholder's, once the dialog has opened.
  const glo::Optional_t<wxSize>& GetExtraSize() const { return m_extraSize; }

  void OnInitDialog() override;
  void OnDeviceSelectionChanged() override;

 private:
  TransferDialog_t(bool receive, vdb::Database_t* database, TransferChoice_t choice);
  void BuildControls();
  wxCheckBox* Box(TransferBox_t box) const;
  TransferBoxes_t GetChecked() const;
  void OnBoxClicked(TransferBox_t box);
  void UpdateControls();
  void CheckMapSupport();
  void OnOk();

  bool m_receive;
  afx::Ctrl_t<wxCheckBox> m_maps;
  afx::Ctrl_t<wxCheckBox> m_routes;
  afx::Ctrl_t<wxCheckBox> m_tracks;
  afx::Ctrl_t<wxCheckBox> m_waypoints;
  afx::Ctrl_t<wxButton> m_ok;
  afx::Ctrl_t<wxButton> m_cancel;
  // The document's transfer kinds and the ticked ones.
  TransferChoice_t m_choice;
  // A child window of the dialog, destroyed with it.
  kdx::DeviceDialog_t* m_devices = nullptr;
  vdb::Database_t* m_database;
  glo::Optional_t<wxSize> m_extraSize;
  bool m_embedded = false;
};

}  // namespace vd
