#pragma once
// A Pocket PC that runs the maker's handheld map application without a
// device description, reached through the handheld remote-API layer. This
// is the device the finder lists for it: its name, capabilities, unit id,
// the storage-location window, and its transfers: the dialog side runs the
// Pocket PC transfer dialog, whose worker moves the map set and the user
// data; the worker side moves user data over a handheld of its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kdx/devices/KDX_CapabilitiesFinder.h"
#include "kdx/core/KDX_Device.h"
#include "kdx/devices/KDX_PpdUserData.h"
#include "ppd/PPD_Device.h"
#include "ppd/PPD_LocationList.h"
#include "ppd/PPD_SettingsWindow.h"

namespace kdx {

class PocketPD_t : public Device_t {
 public:
  // Offered when the handheld gives no protocol list.
  static const TransferKinds_t& DefaultCapabilities();

  // Opens the handheld: ppd::InitializationError_t and
  // ppd::UnknownApiVersion_t leave the constructor.
  explicit PocketPD_t(const CapabilitiesFinderList_t& finders = GetCapabilitiesFinders());
  ~PocketPD_t() override;

  // The handheld's name as the connection had it when the device was made.
  const std::wstring& GetName() const override { return m_name; }
  const TransferKinds_t& GetSupportedTransfers() const override { return m_capabilities; }
  bool HasTransferOptions(const TransferKinds_t& kinds) const override;
  bool HasTransferOptions(TransferKind_t kind) const override;
  // The handheld's locations of kind 2 with kind 24, else of kind 1; the
  // last chosen ("PpdLocation") selected.
  wxWindow* CreateOptionsDialog(const TransferKinds_t& kinds, wxWindow* parent) override;
  void UpdateOptionsDialog(const DataKinds_t& kinds, wxWindow* parent) override;
  bool OptionsDialogIsEmpty() const override;
  std::uint32_t GetUnitId() override;
  // Free plus used space of the chosen location; empty without one.
  glo::Optional_t<std::uint64_t> GetMapMemorySize() override;
  // The chosen location, when there is an options window and a choice.
  std::optional<ppd::ZelStorageLocation_t> GetSelectedLocation() const;

  // Dialog side: the Pocket PC transfer dialog; kdx::IncompleteTransfer_t
  // unless it ends with OK.
  void Send(vdb::Database_t& database, const DataKinds_t& kinds) override;
  // A new database each time, kept by the device until its next receive.
  vdb::Database_t* Receive(const DataKinds_t& kinds) override;
  // Worker side: waypoints with the category names and tracks; the map set
  // goes only through the dialog. The handheld's failures are shown and end
  // the worker (glo::ExitThread_t); a cancel returns.
  void Send(vdb::Database_t& database, const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
            tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel) override;
  // Also the chosen location's map list; nothing of what was asked shows
  // 5762 to 5765 and ends the worker.
  glo::SmartPtr_t<vdb::Database_t> Receive(const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
                                           tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel) override;

  // Direction 0 sends, 1 receives. Maps with an options window but no
  // location show 8409 and raise kdx::IncompleteTransfer_t; so does a
  // dialog that does not end with OK. The map image's temporary file is
  // gone afterwards.
  void RunTransfer(std::int32_t direction, const DataKinds_t& kinds, const std::shared_ptr<vdb::Database_t>& database);

  ppd::Device_t& GetDevice() const { return *m_device; }

  // The rules of the device's own worker-side transfers.
  static PpdRules_t WorkerSideRules();

 private:
  // The chosen location when maps are asked for with an options window,
  // remembered as "PpdLocation"; without one 8409 goes to show and
  // kdx::IncompleteTransfer_t follows.
  std::optional<ppd::ZelStorageLocation_t> TakeLocation(const DataKinds_t& kinds,
                                                        const std::function<void(const std::wstring&)>& show);

  std::unique_ptr<ppd::Device_t> m_device;
  TransferKinds_t m_capabilities;
  std::wstring m_name;
  std::unique_ptr<ppd::DeviceLocationList_t> m_locations;
  std::unique_ptr<ppd::SettingsWindowIntf_t> m_options;
  std::shared_ptr<vdb::Database_t> m_received;
};

}  // namespace kdx
