#pragma once
// The worker of a transfer with a Pocket PC handheld that runs the maker's
// map application: started by the handheld's transfer dialog, it opens the
// handheld over the remote API, starts the Pocket PC progress thread, and
// sends the map image built on the PC (one stream to the chosen storage
// location, in pieces of 5120 bytes), user waypoints with the category
// names and tracks, or receives the location's map-set directory,
// waypoints with the category names and tracks. It never touches a window.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ioa/IOA_ProductData.h"
#include "kdx/devices/KDX_GpsXferThread.h"
#include "kdx/core/KDX_Kinds.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "ppd/PPD_Device.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/database/VDB_Database.h"

namespace kdx {

// What the dialog hands its worker.
struct PpdXferRequest_t {
  // Shared, so a worker that outlives its dialog's stop reads live memory:
  // a send's document, or the device's new database a receive fills.
  std::shared_ptr<vdb::Database_t> database;
  DataKinds_t kinds;
  std::int32_t direction = kDirectionSend;
  // The temporary file a send builds its map image in.
  std::wstring imagePath;
  // Required whenever maps are asked for.
  std::optional<ppd::ZelStorageLocation_t> location;
  // How long the worker waits for the completion page after the done phase.
  unsigned doneWait = 10000;
  // kdx::CreateMapImage unless set.
  MapImageBuilder_t buildImage;
};

// The Pocket PC's phases: those of the receivers without a long phase
// (4 is known but never set), the text in line 5881, 15 done.
const ProgressTable_t& GetPocketPcProgressTable();

class PpdXferThread_t {
 public:
  // The map image goes in pieces of this size.
  static constexpr std::uint32_t kImageChunk = 5120;

  static unsigned ThreadMain(const PpdXferRequest_t& request, const dio::AccessPointIntf_t& accessPoint,
                             const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory);

  PpdXferThread_t(const PpdXferRequest_t& request, const dio::AccessPointIntf_t& accessPoint, TransferUiIntf_t& ui,
                  const TransferUiFactory_t& uiFactory);
  PpdXferThread_t(const PpdXferThread_t&) = delete;
  PpdXferThread_t& operator=(const PpdXferThread_t&) = delete;

  // The whole transfer; never lets an exception out. The handheld is let go
  // (a map set written is taken by it) before the completion page shows.
  void Run(const win::Event_t& stopEvent);

  // The steps over an open handheld (the tests call them directly).
  void Send(thr::CancelRequested_t& cancel, ppd::Device_t& device, Progress_t& progress,
            const ioa::ProductData_t& product);
  // Nothing received of what was asked shows 5762 to 5765 and ends the
  // worker.
  void Receive(thr::CancelRequested_t& cancel, ppd::Device_t& device, Progress_t& progress,
               const ioa::ProductData_t& product);
  // Clears line 5882.
  void ClearStatus();

 private:
  void Body(const win::Event_t& stopEvent);
  void SendMaps(thr::CancelRequested_t& cancel, ppd::Device_t& device, Progress_t& progress,
                const ioa::ProductData_t& product);

  PpdXferRequest_t m_request;
  const dio::AccessPointIntf_t& m_accessPoint;
  TransferUiIntf_t& m_ui;
  const TransferUiFactory_t& m_uiFactory;
};

}  // namespace kdx
