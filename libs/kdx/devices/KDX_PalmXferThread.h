#pragma once
// The Palm handheld's transfer worker: builds the map image on the PC and
// queues it for the HotSync user's next HotSync, as the Palm database
// "KMAPSUPP.PDB" for the handheld's own memory or as the image
// "KMAPSUPP.IMG" for a storage card. It never touches a window.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kdx/core/KDX_Kinds.h"
#include "kdx/core/KDX_MapImagePhaseChange.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/database/VDB_Database.h"

namespace kdx {

// String numbers of the Palm worker's and device's texts.
enum : unsigned {
  kIdsNoneOnDevice = 5762,
  kIdsTracks = 5769,
  kIdsSendingToNamed = 5795,
  kIdsInternalStorage = 8116,
  kIdsPalmName = 8402,
  kIdsOtherVersion = 8408,
  kIdsCannotRemoveQueued = 8413,
  kIdsCannotQueue = 8423,
};

class PalmXferThread_t {
 public:
  // Builds the image at the path (the map-image builder unless a test gives
  // its own).
  using Build_t = std::function<void(PalmXferThread_t& worker, thr::CancelRequested_t& cancel, Progress_t& progress,
                                     MapImagePhaseChangeIntf_t& phases)>;

  struct Params_t {
    std::shared_ptr<vdb::Database_t> database;
    DataKinds_t kinds;
    std::int32_t direction = 0;
    // Where the image is built: the device's temporary file.
    std::wstring imagePath;
    std::wstring userName;
    // "Internal Storage" (exactly) is the handheld's memory, any other name a card.
    std::wstring location;
    // Seams; empty: the map-set estimate, the file system's free space, the
    // map-image builder.
    std::function<std::uint64_t(const vdb::Database_t& database, const std::wstring& scratchPath)> estimate;
    std::function<std::uint64_t(const std::wstring& path)> freeSpace;
    Build_t build;
    // How long the worker waits for the completion page after the done phase.
    unsigned doneWait = 10000;
  };

  static unsigned ThreadMain(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                             const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory);

  PalmXferThread_t(const Params_t& params, const dio::AccessPointIntf_t& accessPoint, TransferUiIntf_t& ui,
                   const TransferUiFactory_t& uiFactory);
  // The whole transfer; never lets an exception out. The queue files of the
  // program's temporary folder are gone afterwards, whatever happened.
  void Run(const win::Event_t& stopEvent);
  void SendMaps(thr::CancelRequested_t& cancel, Progress_t& progress);

  TransferUiIntf_t& GetUi() const { return m_ui; }
  const Params_t& GetParams() const { return m_params; }

 private:
  void Transfer(const win::Event_t& stopEvent);
  // Runs the install call; a -523 or -504 is explained and ends the
  // transfer. The queue file is deleted either way.
  void Queue(const std::wstring& queueFile, const std::function<void()>& install);

  Params_t m_params;
  const dio::AccessPointIntf_t& m_accessPoint;
  TransferUiIntf_t& m_ui;
  const TransferUiFactory_t& m_uiFactory;
};

}  // namespace kdx
