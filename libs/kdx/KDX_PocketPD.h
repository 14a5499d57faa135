#pragma once
// A Pocket PC that runs the maker's handheld map application without a
// device description, reached through the handheld remote-API layer. This
// is the device the finder lists for it: its name, capabilities, unit id
// and storage-location choice; its transfers are not offered yet (the
// transfer dialog says so).

#include <cstdint>
#include <memory>
#include <string>

#include "kdx/KDX_CapabilitiesFinder.h"
#include "kdx/KDX_Device.h"
#include "ppd/PPD_Device.h"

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
  bool OptionsDialogIsEmpty() const override { return true; }
  std::uint32_t GetUnitId() override;

  ppd::Device_t& GetDevice() const { return *m_device; }

 private:
  std::unique_ptr<ppd::Device_t> m_device;
  TransferKinds_t m_capabilities;
  std::wstring m_name;
};

}  // namespace kdx
