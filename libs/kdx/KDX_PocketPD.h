#pragma once
// A Pocket PC that runs the maker's handheld map application without a
// device description, reached through the handheld remote-API layer. This
// is the device the finder lists for it: its name, capabilities, unit id
// and the storage-location window; its transfers are not offered yet (the
// transfer dialog says so).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kdx/KDX_CapabilitiesFinder.h"
#include "kdx/KDX_Device.h"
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

  ppd::Device_t& GetDevice() const { return *m_device; }

 private:
  std::unique_ptr<ppd::Device_t> m_device;
  TransferKinds_t m_capabilities;
  std::wstring m_name;
  std::unique_ptr<ppd::DeviceLocationList_t> m_locations;
  std::unique_ptr<ppd::SettingsWindowIntf_t> m_options;
};

}  // namespace kdx
