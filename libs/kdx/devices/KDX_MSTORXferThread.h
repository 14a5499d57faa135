#pragma once
// The mass-storage transfer worker: started by the transfer dialog when it
// opens, it starts the progress thread, opens the strategy's transfer scope,
// sends or receives, sets the done phase and waits (bounded) for the progress
// thread's completion page. It never touches a window.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kdx/core/KDX_Device.h"
#include "kdx/core/KDX_Kinds.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "kdx/core/KDX_MSTORTransfer.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "thr/THR_CancelRequested.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "vdb/database/VDB_Database.h"

namespace kdx {

class MSTORXferThread_t {
 public:
  // The worker's send or receive step.
  using Step_t = std::function<void(MSTORXferThread_t& worker, thr::CancelRequested_t& cancel, Progress_t& progress)>;

  // What the dialog hands the worker. The worker shares what the device
  // owns, so a worker that outlives its dialog's stop never reads freed
  // memory.
  struct Params_t {
    std::shared_ptr<vdb::Database_t> database;
    std::int32_t direction = 0;
    DataKinds_t kinds;
    std::shared_ptr<MSTORTransferIntf_t> strategy;
    std::shared_ptr<KorvexDeviceFileIntf_t> description;
    TransferKinds_t supported;
    // The unit whose own worker-side forms carry the user data, the photos,
    // the custom maps and the imagery (a mass-storage unit, which hands the
    // worker a copy of itself); the worker's own user-data steps when empty
    // (the handhelds and phones on this worker).
    std::shared_ptr<Device_t> unit;
    // Stand-ins when empty (see Send and Receive).
    Step_t send;
    Step_t receive;
    // How long the worker waits for the completion page after the done
    // phase before it stops the progress thread.
    unsigned doneWait = 10000;
  };

  // The thread routine: builds this thread's interfaces on the access point
  // and runs the transfer; returns 0.
  static unsigned ThreadMain(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                             const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory);

  MSTORXferThread_t(const Params_t& params, const dio::AccessPointIntf_t& accessPoint, TransferUiIntf_t& ui,
                    const TransferUiFactory_t& uiFactory);
  // The whole transfer; never lets an exception out.
  void Run(const win::Event_t& stopEvent);

  // The send: the map set as the unit's supplementary map image (with the
  // families' lane-assist files when the unit takes them), then the user
  // data in the format the description names. With a unit, the unit's own
  // forms send the waypoints' photos (first, so that the user data links
  // the unit's copies), the user data, and the KML overlays as custom maps
  // and imagery, each where the description gives them a place. The steps
  // of the parameters run in their place when given.
  void Send(thr::CancelRequested_t& cancel, Progress_t& progress);
  // The receive into the emptied database: the map set's directory of the
  // unit's map image (a damaged one gives no maps), the user-data file, the
  // fitness history; with a unit, through its own forms, followed by the
  // photos the waypoints link to, the unit's geotagged photos (one waypoint
  // each, see AddPhotoWaypoints), custom maps and imagery where the
  // description has them. A unit with nothing of what
  // was asked shows 5762 to 5765 and ends without success.
  void Receive(thr::CancelRequested_t& cancel, Progress_t& progress);
  // 0 (GPX) when the description lists GPX for "GPSData" in the direction,
  // else 1 (REZ) when it lists REZ; glo::CommunicationsError_t otherwise.
  static int ChooseUserDataFormat(const KorvexDeviceFileIntf_t& description, std::int32_t direction);

  TransferUiIntf_t& GetUi() const { return m_ui; }
  vdb::Database_t& GetDatabase() const { return *m_params.database; }
  const DataKinds_t& GetKinds() const { return m_params.kinds; }
  MSTORTransferIntf_t& GetStrategy() const { return *m_params.strategy; }
  const KorvexDeviceFileIntf_t& GetDescription() const { return *m_params.description; }
  const TransferKinds_t& GetSupportedTransfers() const { return m_params.supported; }
  std::int32_t GetDirection() const { return m_params.direction; }

 private:
  void Transfer(const win::Event_t& stopEvent);
  void SendMaps(thr::CancelRequested_t& cancel, Progress_t& progress);
  void SendUserData(thr::CancelRequested_t& cancel, Progress_t& progress);
  void ReceiveMaps(thr::CancelRequested_t& cancel, Progress_t& progress);
  void ReceiveUserData(thr::CancelRequested_t& cancel, Progress_t& progress);
  void SendThroughUnit(thr::CancelRequested_t& cancel, Progress_t& progress);
  void ReceiveThroughUnit(thr::CancelRequested_t& cancel, Progress_t& progress);
  // Whether the description gives the data type a place in the direction.
  bool UnitTakes(const wchar_t* dataType, const wchar_t* format, std::int32_t direction) const;

  Params_t m_params;
  const dio::AccessPointIntf_t& m_accessPoint;
  TransferUiIntf_t& m_ui;
  const TransferUiFactory_t& m_uiFactory;
};

// The user-data formats ChooseUserDataFormat answers.
inline constexpr int kUserDataGpx = 0;
inline constexpr int kUserDataRez = 1;

// Adds the photo waypoints a unit's geotagged photos made (in `photos`) to
// the received database. A photo whose waypoint the user data brought back
// already (a user waypoint of the photo's name linking a photo of its file
// name) adds none: that waypoint links the unit's photo instead and, unless
// a route uses it, is a photo waypoint again; every other photo waypoint
// goes in under a key made distinct. Ends the database's transaction.
void AddPhotoWaypoints(const vdb::Database_t& photos, vdb::Database_t& database);

// The first "GPSData" location of the format (ChooseUserDataFormat's
// number) in the direction, as the strategy's path;
// glo::CommunicationsError_t (empty message) without one.
std::wstring UserDataDevicePath(MSTORTransferIntf_t& strategy, const KorvexDeviceFileIntf_t& description, int format,
                               std::int32_t direction);

// Copies the user-data file written at localPath to the target, its folder
// made first: larger than the known space, message 5747 naming the device
// and glo::ExitThread_t; else the phase with the file's size and the copy.
void SendUserDataCopy(MSTORTransferIntf_t& strategy, tui::MessageBoxIntf_t& messages, const std::wstring& localPath,
                      const std::wstring& target, const glo::Optional_t<std::uint64_t>& space, ioa::Phase_t phase,
                      Progress_t& progress, thr::CancelRequested_t& cancel);

// Reads the unit's fitness history as tracks when tracks are asked and the
// unit offers it (transfer kinds 8 and 19): glo::CommunicationsError_t
// without a "FitnessHistory" location or for a log the stylesheet refuses.
void ImportFitnessHistory(MSTORTransferIntf_t& strategy, const KorvexDeviceFileIntf_t& description,
                          const TransferKinds_t& supported, const DataKinds_t& kinds, thr::Progress_t& progress,
                          vdb::Database_t& database);

}  // namespace kdx
