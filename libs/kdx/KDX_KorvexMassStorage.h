#pragma once
// A unit that shows up as a drive carrying the maker's folders and a device
// description ("Korvex/KorvexDevice.xml"), or the maker's navigation
// application on this PC, which keeps the same description in its folder.
// What it can do is read from the description; every transfer is a file
// copy through its strategy (the drive's or the mobile PC's).

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "glo/GLO_AutoPtr.h"
#include "kdx/KDX_Device.h"
#include "kdx/KDX_KorvexDeviceFile.h"
#include "kdx/KDX_MSTORTransfer.h"
#include "kdx/KDX_MSTORXferThread.h"

namespace kdx {

class DeviceFilesIntf_t;
class ProgramLauncherIntf_t;

class KorvexMassStorage_t : public Device_t {
 public:
  // The queries' default folder and base name.
  static constexpr const wchar_t* kDefaultFolder = L"Korvex";
  static constexpr const wchar_t* kDefaultBaseName = L"Temp";

  // Drive form: root is the mount point (or a folder standing for a unit),
  // ending with "/". The description must be there (else glo::Assert_t);
  // the factory's failures pass through. files and launcher: the system's
  // when null, not owned.
  KorvexMassStorage_t(const std::wstring& root, const std::wstring& name, const std::wstring& descriptionPath,
                      const KorvexDeviceFileFactoryIntf_t& factory, DeviceFilesIntf_t* files = nullptr);
  // Mobile-PC application form.
  KorvexMassStorage_t(const std::wstring& name, const std::wstring& descriptionPath,
                      const KorvexDeviceFileFactoryIntf_t& factory, DeviceFilesIntf_t* files = nullptr,
                      ProgramLauncherIntf_t* launcher = nullptr);
  ~KorvexMassStorage_t() override;

  // The description's display name, else the finder's name.
  const std::wstring& GetName() const override;
  const TransferKinds_t& GetSupportedTransfers() const override;
  bool HasTransferOptions(const TransferKinds_t&) const override { return false; }
  bool HasTransferOptions(TransferKind_t) const override { return false; }
  void UpdateOptionsDialog(const DataKinds_t&, wxWindow*) override {}
  bool OptionsDialogIsEmpty() const override { return false; }
  // The map images present on the device, sorted (see Device_t).
  std::vector<std::wstring> GetMapImages() override;
  std::vector<std::wstring> GetBaseMapImages() override;
  void ReceiveCustomMaps(vdb::Database_t&, thr::CancelRequested_t&, thr::Progress_t&) override {}
  std::uint32_t GetUnitId() override;
  void SetName(const std::wstring& name) override;
  // Dialog side: the mass-storage transfer dialog over the strategy;
  // kdx::IncompleteTransfer_t unless it ends with OK.
  void Send(vdb::Database_t& database, const DataKinds_t& kinds) override;
  // The new database stays the device's until its next receive.
  vdb::Database_t* Receive(const DataKinds_t& kinds) override;
  // Runs the dialog modally (direction 0 send, else receive).
  void RunTransfer(std::int32_t direction, const DataKinds_t& kinds, const std::shared_ptr<vdb::Database_t>& database);
  // Room for a supplementary map image: the free space of its volume plus
  // the image already there; glo::CommunicationsError_t (empty message)
  // without a location or when the sizes cannot be read.
  glo::Optional_t<std::uint64_t> GetMapMemorySize() override;
  ioa::ProductInventory_t GetProductInventory() override;

  // The strategy's path of an empty location: the root.
  std::wstring GetDeviceRoot() const;
  // The strategy's path of the first location; empty when there is none.
  std::wstring GetLocationPath(const std::wstring& dataType, const std::wstring& format,
                               const std::wstring& folder, const std::wstring& baseName,
                               std::int32_t direction) const;
  const std::wstring& GetDescriptionPath() const { return m_descriptionPath; }
  KorvexDeviceFileIntf_t& GetDescription() const { return *m_reader; }
  MSTORTransferIntf_t& GetStrategy() const { return *m_strategy; }

  // Adds the path and its numbered variants: the part below the root
  // upper-cased, then stem + "1" .. "9" + the extension, where the stem is
  // what comes before the extension's first occurrence (the whole path
  // without one).
  static void AddNumberedImageNames(const std::wstring& root, const std::wstring& path,
                                    const std::wstring& extension, std::set<std::wstring>& names);

 private:
  void Open(const std::wstring& descriptionPath, const KorvexDeviceFileFactoryIntf_t& factory);
  std::vector<std::wstring> PresentImages(const std::set<std::wstring>& candidates) const;
  std::wstring FullPath(const std::wstring& dataType, const std::wstring& format, std::int32_t direction) const;

  std::wstring m_name;
  std::wstring m_descriptionPath;
  // Shared with a transfer's worker, which may outlive its dialog's stop.
  std::shared_ptr<KorvexDeviceFileIntf_t> m_reader;
  std::shared_ptr<MSTORTransferIntf_t> m_strategy;
  std::shared_ptr<vdb::Database_t> m_received;
  mutable std::wstring m_shownName;
};

// The first mass-storage unit on the removable drives (in mount-point
// order), or the first whose unit id is the one asked for; none when no
// drive holds one. A drive whose description cannot be read is skipped.
std::unique_ptr<KorvexMassStorage_t> FindMassStorageUnit(const std::optional<std::uint32_t>& unitId = std::nullopt);

}  // namespace kdx
