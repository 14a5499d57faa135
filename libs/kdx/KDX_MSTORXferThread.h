#pragma once
// The mass-storage transfer worker: started by the transfer dialog when it
// opens, it starts the progress thread, opens the strategy's transfer scope,
// sends or receives, sets the done phase and waits (bounded) for the progress
// thread's completion page. It never touches a window.

#include <cstdint>
#include <functional>
#include <memory>

#include "kdx/KDX_Kinds.h"
#include "kdx/KDX_KorvexDeviceFile.h"
#include "kdx/KDX_MSTORTransfer.h"
#include "kdx/KDX_TransferFrame.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/VDB_Database.h"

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

  // Until the mass-storage transfers are built: the command is not available
  // (message 38300), and the transfer ends without a completion.
  void Send(thr::CancelRequested_t& cancel, Progress_t& progress);
  void Receive(thr::CancelRequested_t& cancel, Progress_t& progress);

  TransferUiIntf_t& GetUi() const { return m_ui; }
  vdb::Database_t& GetDatabase() const { return *m_params.database; }
  const DataKinds_t& GetKinds() const { return m_params.kinds; }
  MSTORTransferIntf_t& GetStrategy() const { return *m_params.strategy; }
  const KorvexDeviceFileIntf_t& GetDescription() const { return *m_params.description; }
  const TransferKinds_t& GetSupportedTransfers() const { return m_params.supported; }
  std::int32_t GetDirection() const { return m_params.direction; }

 private:
  void Transfer(const win::Event_t& stopEvent);

  Params_t m_params;
  const dio::AccessPointIntf_t& m_accessPoint;
  TransferUiIntf_t& m_ui;
  const TransferUiFactory_t& m_uiFactory;
};

}  // namespace kdx
