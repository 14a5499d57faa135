#pragma once
// A Windows Mobile handheld that runs the maker's navigation program and
// carries a device description ("/Korvex/KorvexDevice.XML" or
// "/Storage/Korvex/KorvexDevice.XML"), reached through the handheld
// remote-API layer. The description is copied to the PC once, when the
// device is made. Map sets and user data go through the shared mass-storage
// transfer dialog and worker over the handheld's strategy
// (kdx::WMDTransfer_t); the map location is chosen in the options window.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "glo/GLO_SmartPtr.h"
#include "kdx/core/KDX_Device.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "kdx/transfer/KDX_WMDTransfer.h"
#include "ppd/PPD_Connection.h"
#include "ppd/PPD_SettingsWindow.h"

namespace win {
class SmartTempFile_t;
}

namespace kdx {

// The handheld's storage locations for one transfer choice and the options
// window that lists them: the locations of the description's paths that the
// handheld has (none when it went away meanwhile), shown in the free-space
// or the used-space view with the remembered location chosen.
class WindowsMobileLocationList_t {
 public:
  WindowsMobileLocationList_t(wxWindow* parent, const std::wstring& descriptionPath,
                              const std::vector<std::wstring>& locationPaths, bool freeSpaceMode,
                              const std::wstring& rememberedName);

  const std::vector<WindowsMobileLocation_t>& GetLocations() const { return m_locations; }
  ppd::SettingsWindowIntf_t& GetSettingsWindow() const { return *m_window; }
  // A copy of the location chosen in the window, empty without a choice.
  glo::Optional_t<WindowsMobileLocation_t> GetSelection() const;

 private:
  std::vector<WindowsMobileLocation_t> m_locations;
  std::unique_ptr<ppd::SettingsWindowIntf_t> m_window;
};

class WindowsMobileDevice_t : public Device_t {
 public:
  static constexpr unsigned kIdsDefaultName = 8221;
  static constexpr unsigned kIdsNoLocations = 8409;

  // Copies the description at the handheld path and reads it: ppd failures
  // and the factory's kdx::InvalidKorvexDeviceFile_t leave the constructor.
  explicit WindowsMobileDevice_t(const std::wstring& descriptionPath,
                                 const KorvexDeviceFileFactoryIntf_t& factory = KorvexDeviceFileFactory_t());
  ~WindowsMobileDevice_t() override;

  // Fixed when the device is made: the description's display name, else
  // "Windows Mobile Device". The same text on every thread.
  const std::wstring& GetName() const override { return m_name; }
  const TransferKinds_t& GetSupportedTransfers() const override;
  // Kinds 0, 1, 5 and 24 choose a location.
  bool HasTransferOptions(const TransferKinds_t& kinds) const override;
  bool HasTransferOptions(TransferKind_t kind) const override;
  wxWindow* CreateOptionsDialog(const TransferKinds_t& kinds, wxWindow* parent) override;
  void UpdateOptionsDialog(const DataKinds_t& kinds, wxWindow* parent) override;
  bool OptionsDialogIsEmpty() const override;
  std::uint32_t GetUnitId() override;
  ioa::ProductInventory_t GetProductInventory() override;
  // Free plus used space of the chosen location; empty without one or
  // without its free space.
  glo::Optional_t<std::uint64_t> GetMapMemorySize() override;

  void Send(vdb::Database_t& database, const DataKinds_t& kinds) override;
  vdb::Database_t* Receive(const DataKinds_t& kinds) override;
  void Send(vdb::Database_t& database, const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
            tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel) override;
  glo::SmartPtr_t<vdb::Database_t> Receive(const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
                                           tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel) override;

  // Direction 0 sends, 1 receives. Maps without a chosen location show
  // 8409; kdx::IncompleteTransfer_t then and unless the dialog ends with OK.
  void RunTransfer(std::int32_t direction, const DataKinds_t& kinds, const std::shared_ptr<vdb::Database_t>& database);

  // The chosen location, when there is an options window and a choice.
  glo::Optional_t<WindowsMobileLocation_t> GetSelectedLocation() const;
  // Empty until the options window is made.
  const std::vector<WindowsMobileLocation_t>& GetLocations() const;
  const std::wstring& GetDescriptionPath() const { return m_descriptionPath; }
  KorvexDeviceFileIntf_t& GetDescription() const { return *m_reader; }

 private:
  std::wstring m_descriptionPath;
  ppd::ConnectionUse_t m_use;
  std::shared_ptr<KorvexDeviceFileIntf_t> m_reader;
  std::shared_ptr<vdb::Database_t> m_received;
  std::wstring m_name;
  std::unique_ptr<WindowsMobileLocationList_t> m_options;
};

}  // namespace kdx
