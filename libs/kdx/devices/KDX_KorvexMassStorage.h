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
#include "glo/GLO_SmartPtr.h"
#include "kdx/core/KDX_Device.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "kdx/core/KDX_MSTORTransfer.h"
#include "kdx/devices/KDX_MSTORXferThread.h"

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

  // The description's display name, else the finder's name. Kept by the
  // device (made at construction and by SetName, both on the user interface
  // thread) and only read here, so a worker reading it never races a call.
  const std::wstring& GetName() const override { return m_shownName; }
  const TransferKinds_t& GetSupportedTransfers() const override;
  bool HasTransferOptions(const TransferKinds_t&) const override { return false; }
  bool HasTransferOptions(TransferKind_t) const override { return false; }
  void UpdateOptionsDialog(const DataKinds_t&, wxWindow*) override {}
  bool OptionsDialogIsEmpty() const override { return false; }
  // The map images present on the device, sorted (see Device_t).
  std::vector<std::wstring> GetMapImages() override;
  std::vector<std::wstring> GetBaseMapImages() override;
  // The custom maps (".kmz") of the "CustomMaps" folder, each a KML overlay
  // named after its file, unpacked below the program's "KmlOverlays" folder.
  void ReceiveCustomMaps(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                         thr::Progress_t& progress) override;
  // The raster overlays (".jnx") of the "Hawkview" folder.
  void ReceiveRasterImagery(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                            thr::Progress_t& progress) override;
  std::uint32_t GetUnitId() override;
  void SetName(const std::wstring& name) override;
  // Dialog side: the mass-storage transfer dialog over the strategy;
  // kdx::IncompleteTransfer_t unless it ends with OK.
  void Send(vdb::Database_t& database, const DataKinds_t& kinds) override;
  // The new database stays the device's until its next receive.
  vdb::Database_t* Receive(const DataKinds_t& kinds) override;

  // Worker side. User data in the description's preferred format (REZ
  // before GPX): "Device does not support any known file formats" without
  // either; a "GPSData" entry without a location of the format sends
  // nothing. Maps alone return at once.
  void Send(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
            Progress_t& progress, tui::MessageBoxIntf_t& messages) override;
  // User data as GPX; glo::CommunicationsError_t without a GPX location.
  void Send(vdb::Database_t& database, const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
            tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel) override;
  // Reads the newer of the REZ and GPX files (GPX when their times are
  // equal, the one present when only one is); without a file only the
  // fitness history (when tracks are asked and the unit offers it). The
  // reading's failures are shown and end the worker.
  void Receive(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
               Progress_t& progress, tui::MessageBoxIntf_t& messages) override;
  // A new database with the GPX file and the fitness history; a device
  // without any of the kinds shows 5762 to 5765 and ends the worker.
  glo::SmartPtr_t<vdb::Database_t> Receive(const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
                                           tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel) override;

  // The user-data file pieces, given the device path of the file. A send
  // writes GPX or a user-data image by the target's extension (".gpx",
  // ".rez" in any case; another is a failed check) and replaces the unit's
  // file whole: a cancel or a failure leaves the old one. Their failures are
  // shown (8435, 8436) and end the worker (glo::ExitThread_t); 5747 when
  // the file is larger than the free space.
  void SendUserDataFile(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
                        Progress_t& progress, tui::MessageBoxIntf_t& messages, const std::wstring& target);
  void SendGpxFile(vdb::Database_t& database, const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
                   tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel, const std::wstring& target);
  // Reads a ".gpx" or ".rez" file of the device, then the fitness history
  // when tracks are asked and the device offers it (kinds 8 and 19).
  void ReceiveUserDataFile(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
                           Progress_t& progress, tui::MessageBoxIntf_t& messages, const std::wstring& source);

  // The database's KML overlays without raster data as KMZ files in the
  // "CustomMaps" folder, those with raster data as ".jnx" files in the
  // "Hawkview" folder, each under the overlay's name. A failure ends the
  // operation with kdx::MSTORException_t; after a cancel nothing more is
  // written.
  void SendCustomMaps(vdb::Database_t& database, thr::CancelRequested_t& cancel, thr::Progress_t& progress) override;
  void SendRasterImagery(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                         thr::Progress_t& progress) override;

  // Photos. Links from the device are followed only inside its root; a
  // received photo never replaces another local file (it gets a free name);
  // after a cancel no file is created.
  void ReceiveLinkedPhotos(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                           thr::Progress_t& progress) override;
  void ReceivePhotos(vdb::Database_t& database, thr::CancelRequested_t& cancel, thr::Progress_t& progress) override;
  // Not offered: glo::Assert_t.
  void ReceivePhotos(vdb::Database_t& database, const std::wstring& folder, thr::CancelRequested_t& cancel,
                     thr::Progress_t& progress) override;
  void SendLinkedPhotos(vdb::Database_t& database, thr::CancelRequested_t& cancel, thr::Progress_t& progress) override;
  void SendGeotaggedPhotos(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                           thr::Progress_t& progress) override;
  // The full paths of the files the description lists for the data type.
  std::vector<std::wstring> ListDeviceFiles(const std::wstring& dataType, const std::wstring& format,
                                            const std::wstring& folder, const std::wstring& baseName,
                                            std::int32_t direction) const;

  // A device for a transfer's worker: it shares this one's description and
  // strategy, so a worker that outlives its dialog's stop (and this device)
  // still calls into live objects. Its worker-side forms run inside the
  // worker's transfer scope: they open none of their own (the navigation
  // program is started once a transfer), and its receive waits, as the
  // worker does, for the user-data file the program exports.
  std::shared_ptr<KorvexMassStorage_t> MakeWorkerCopy() const;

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
  struct WorkerCopy_t {};
  KorvexMassStorage_t(const KorvexMassStorage_t& unit, WorkerCopy_t);
  void Open(const std::wstring& descriptionPath, const KorvexDeviceFileFactoryIntf_t& factory);
  std::vector<std::wstring> PresentImages(const std::set<std::wstring>& candidates) const;
  std::wstring FullPath(const std::wstring& dataType, const std::wstring& format, std::int32_t direction) const;
  void SendOverlays(const vdb::Database_t& database, bool raster, thr::CancelRequested_t& cancel,
                    thr::Progress_t& progress);
  void WriteUserDataFile(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
                         Progress_t& progress, tui::MessageBoxIntf_t& messages, const std::wstring& target,
                         bool gpxOnly);
  void ImportFitnessHistory(vdb::Database_t& database, const DataKinds_t& kinds, thr::Progress_t& progress);
  std::wstring ShownName() const;
  // Copies a local file whole to the device path, its folder made first;
  // false when a cancel kept it back (the device's file stays as it was).
  bool SendToDevice(const std::wstring& localPath, const std::wstring& target, thr::Progress_t& progress,
                    thr::CancelRequested_t& cancel);

  std::wstring m_name;
  std::wstring m_descriptionPath;
  // Shared with a transfer's worker, which may outlive its dialog's stop.
  std::shared_ptr<KorvexDeviceFileIntf_t> m_reader;
  std::shared_ptr<MSTORTransferIntf_t> m_strategy;
  std::shared_ptr<vdb::Database_t> m_received;
  std::wstring m_shownName;
  // A worker copy, whose worker holds the transfer scope open.
  bool m_insideWorkerTransfer = false;
};

// The first mass-storage unit on the removable drives (in mount-point
// order), or the first whose unit id is the one asked for; none when no
// drive holds one. A drive whose description cannot be read is skipped.
// Message 5762 to 5765 naming the kinds asked for (maps, waypoints, routes,
// tracks in this order), then glo::ExitThread_t.
[[noreturn]] void ShowDeviceHasNo(tui::MessageBoxIntf_t& messages, const DataKinds_t& kinds);

// Reads every fitness log the pattern matches (in the order of the search)
// into the database as tracks, through the carried stylesheet; the kinds
// cut what is kept. A pattern that matches nothing reads nothing.
// glo::XsltException_t for a log the stylesheet cannot take.
void ImportFitnessFiles(thr::Progress_t& progress, const std::wstring& pattern, const DataKinds_t& kinds,
                        vdb::Database_t& database);

std::unique_ptr<KorvexMassStorage_t> FindMassStorageUnit(const std::optional<std::uint32_t>& unitId = std::nullopt);

}  // namespace kdx
