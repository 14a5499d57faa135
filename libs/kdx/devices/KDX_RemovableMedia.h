#pragma once
// A plain removable drive as a device: a memory-card reader or stick without
// the maker's device description. User data, custom maps, raster imagery and
// a supplementary map image are written to its folders and read back from
// them; the transfers run in the removable-media transfer dialog.
//
// The worker-side operations end the worker (glo::ExitThread_t) after they
// have told the user why: a failure of the medium as the worker tells it
// (8453, 8425, 8426 and the system's text), another communication failure
// with 8436; a cancel makes them return (the dialog form of the receive
// then gives no database).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kdx/core/KDX_Device.h"
#include "kdx/devicefile/KDX_DeviceFiles.h"

namespace kdx {

class RemovableMedia_t : public Device_t {
 public:
  // root: the drive's mount point, ending with "/". files: the medium's
  // file operations (the system's when null), not owned.
  RemovableMedia_t(const std::wstring& root, const std::wstring& displayName, DeviceFilesIntf_t* files = nullptr);
  ~RemovableMedia_t() override;

  const std::wstring& GetName() const override { return m_name; }
  const TransferKinds_t& GetSupportedTransfers() const override;
  const std::wstring& GetRoot() const { return m_root; }
  // The basemap and the supplementary image, each when it is there (in the
  // medium's spelling).
  std::vector<std::wstring> GetMapImages() override;
  std::vector<std::wstring> GetBaseMapImages() override { return {}; }

  // Dialog side: the removable-media transfer dialog; kdx::IncompleteTransfer_t
  // unless it ends with OK. The received database stays the device's until
  // its next receive or its end.
  void Send(vdb::Database_t& database, const DataKinds_t& kinds) override;
  vdb::Database_t* Receive(const DataKinds_t& kinds) override;
  void RunTransfer(std::int32_t direction, const DataKinds_t& kinds, const std::shared_ptr<vdb::Database_t>& database);

  // Worker side, phased: both user-data files, each checked on its own
  // against the room; the newer user-data file.
  void Send(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
            Progress_t& progress, tui::MessageBoxIntf_t& messages) override;
  void Receive(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
               Progress_t& progress, tui::MessageBoxIntf_t& messages) override;
  // Worker side on a progress dialog: SendUserData and ReceiveUserData.
  void Send(vdb::Database_t& database, const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
            tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel) override;
  glo::SmartPtr_t<vdb::Database_t> Receive(const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
                                           tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel) override;

  // One user-data file (".rez" or ".gpx") to the medium, when the kinds hold
  // waypoints, routes or tracks; phase 12 while it is copied, then 15.
  void WriteUserDataFile(const vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
                         Progress_t& progress, tui::MessageBoxIntf_t& messages, const std::wstring& destination);
  // One user-data file of the medium into the database, whose transaction
  // it then closes; phase 15 at the end.
  void ReadUserDataFile(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
                        Progress_t& progress, tui::MessageBoxIntf_t& messages, const std::wstring& source);
  // Both user-data files, checked together against the room; on failure
  // the progress dialog is closed as well.
  void SendUserData(const vdb::Database_t& database, const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
                    tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel);
  // The newer user-data file into a new database; null when cancelled. A
  // medium without anything of the kinds shows 5762 to 5765.
  glo::SmartPtr_t<vdb::Database_t> ReceiveUserData(const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
                                                   tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel);

  // Every "CustomMaps/*.kmz" as a KML overlay, every "Imagery/*.jnx" as a
  // raster overlay. Failures pass on.
  void ReceiveCustomMaps(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                         thr::Progress_t& progress) override;
  void ReceiveRasterImagery(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                            thr::Progress_t& progress) override;
  // The overlays without JNX metadata as "CustomMaps/<name>.kmz", those with
  // it as "Hawkview/<name>.jnx", the key name reduced to one safe file name.
  // A file failure is kdx::RemovableMediaDeviceError_t; other failures pass.
  void SendCustomMaps(vdb::Database_t& database, thr::CancelRequested_t& cancel, thr::Progress_t& progress) override;
  void SendRasterImagery(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                         thr::Progress_t& progress) override;
  // The supplementary image already there plus the free space;
  // glo::CommunicationsError_t (empty message) when they cannot be read.
  glo::Optional_t<std::uint64_t> GetMapMemorySize() override;

 private:
  DeviceFilesIntf_t& Files() const;
  void SendOverlays(vdb::Database_t& database, thr::CancelRequested_t& cancel, thr::Progress_t& progress, bool raster);

  std::wstring m_root;
  std::wstring m_name;
  DeviceFilesIntf_t* m_files;
  // Shared with a transfer's worker, which may outlive its dialog's stop.
  std::shared_ptr<vdb::Database_t> m_received;
};

}  // namespace kdx
