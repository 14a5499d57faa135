#pragma once
// The card erase worker: warns about pre-programmed map data, then erases
// every block of the card in the chosen programmer, with the data card's
// progress thread in its erase mode. It never touches a window.

#include <string>

#include "kdx/core/KDX_Device.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "thr/THR_CancelRequested.h"

namespace vd {

class UsbEraseThread_t {
 public:
  struct Params_t {
    std::wstring displayName;
    std::wstring devicePath;
    // How long the worker waits for the completion page after the done
    // phase before it stops the progress thread.
    unsigned doneWait = 10000;
  };

  static unsigned ThreadMain(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                             const win::Event_t& stopEvent, const kdx::TransferUiFactory_t& uiFactory);

  UsbEraseThread_t(const Params_t& params, const dio::AccessPointIntf_t& accessPoint, kdx::TransferUiIntf_t& ui,
                   const kdx::TransferUiFactory_t& uiFactory);
  // The whole erase; never lets an exception out.
  void Run(const win::Event_t& stopEvent);
  void Erase(thr::CancelRequested_t& cancel, kdx::Progress_t& progress);

 private:
  void EraseCard(const win::Event_t& stopEvent);

  Params_t m_params;
  const dio::AccessPointIntf_t& m_accessPoint;
  kdx::TransferUiIntf_t& m_ui;
  const kdx::TransferUiFactory_t& m_uiFactory;
};

}  // namespace vd
