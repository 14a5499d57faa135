#pragma once
// The removable-media transfer worker: started by the removable-media
// transfer dialog when it opens. A send builds the map image and the two
// user-data files on the PC, checks the medium's room (the files they
// replace count as free) and copies them; a receive empties the device's
// new database and reads the map-set directory of the medium's map image
// and the newer user-data file into it. It never touches a window.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "kdx/core/KDX_Device.h"
#include "kdx/devicefile/KDX_DeviceFiles.h"
#include "kdx/core/KDX_Kinds.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/database/VDB_Database.h"

namespace kdx {

// What the dialog hands the worker. The database is shared, so a worker
// that outlives its dialog's stop never reads freed memory.
struct RemovableMediaXferParams_t {
  std::shared_ptr<vdb::Database_t> database;
  std::int32_t direction = 0;
  DataKinds_t kinds;
  // The mount point, ending with "/".
  std::wstring root;
  // The medium's file operations (the system's when null); they outlive the
  // worker.
  DeviceFilesIntf_t* files = nullptr;
  // The medium as a device of its own (made for the worker, which may
  // outlive the listed one), whose operations carry the KML overlays: the
  // document's custom maps and imagery on a send, the medium's on a receive.
  // None when empty.
  std::shared_ptr<Device_t> unit;
  // How long the worker waits for the completion page after the done phase
  // before it stops the progress thread.
  unsigned doneWait = 10000;
};

class RemovableMediaXferThread_t {
 public:
  using Params_t = RemovableMediaXferParams_t;

  // The thread routine: builds this thread's interfaces on the access point
  // and runs the transfer; returns 0.
  static unsigned Main(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                       const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory);

  RemovableMediaXferThread_t(const Params_t& params, const dio::AccessPointIntf_t& accessPoint, TransferUiIntf_t& ui,
                             const TransferUiFactory_t& uiFactory);
  // The whole transfer; never lets an exception out.
  void Run(const win::Event_t& stopEvent);
  void Send(thr::CancelRequested_t& cancel, Progress_t& progress);
  void Receive(thr::CancelRequested_t& cancel, Progress_t& progress);

 private:
  void Transfer(const win::Event_t& stopEvent);
  void SendMapImage(thr::CancelRequested_t& cancel, Progress_t& progress);
  void ReceiveMapSet(thr::CancelRequested_t& cancel, Progress_t& progress);
  DeviceFilesIntf_t& Files() const;

  Params_t m_params;
  const dio::AccessPointIntf_t& m_accessPoint;
  TransferUiIntf_t& m_ui;
  const TransferUiFactory_t& m_uiFactory;
};

// The worker's entries of the catch chain: an invalid file on the medium
// (8453 with its path), a medium that is gone or a file not there (8425),
// another failure of the medium (8426 and the system's text).
bool RemovableMediaCatchEntries(const std::exception_ptr& failure, TransferUiIntf_t& ui);

}  // namespace kdx
