#include "dialogs/VD_UsbEraseThread.h"

#include <memory>

#include "glo/GLO_Exception.h"
#include "kdx/transfer/KDX_DcpProgressThread.h"
#include "kdx/devices/KDX_DcpXferThread.h"
#include "usb/USB_DataCard.h"

namespace vd {

unsigned UsbEraseThread_t::ThreadMain(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                                      const win::Event_t& stopEvent, const kdx::TransferUiFactory_t& uiFactory) {
  return kdx::RunTransferWorker<UsbEraseThread_t>(params, accessPoint, stopEvent, uiFactory);
}

UsbEraseThread_t::UsbEraseThread_t(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                                   kdx::TransferUiIntf_t& ui, const kdx::TransferUiFactory_t& uiFactory)
    : m_params(params), m_accessPoint(accessPoint), m_ui(ui), m_uiFactory(uiFactory) {}

void UsbEraseThread_t::Run(const win::Event_t& stopEvent) {
  kdx::RunInDcpCatchChain([&] { EraseCard(stopEvent); }, m_ui, &stopEvent);
}

void UsbEraseThread_t::EraseCard(const win::Event_t& stopEvent) {
  kdx::RunDcpJob(m_params.devicePath, kdx::kDirectionErase, m_accessPoint, stopEvent, m_uiFactory, m_params.doneWait,
                 [this](thr::CancelRequested_t& cancel, kdx::Progress_t& progress) { Erase(cancel, progress); });
}

void UsbEraseThread_t::Erase(thr::CancelRequested_t& cancel, kdx::Progress_t& progress) {
  // The card's image is looked at (and closed) before the card is opened
  // for the erase.
  kdx::ConfirmCardOverwrite(m_params.devicePath, cancel, m_ui.GetMessageBox());
  usb::DataCard_t card(cancel, m_params.devicePath);
  kdx::DcpCardProgress_t cardProgress(progress);
  card.Erase(cardProgress);
}

}  // namespace vd
