/*
 * Gives transfer workers their proxies for the user interface, implements one transfer dialog and
 * registers the functions that open all of these dialogs. A worker calls the factory from
 * MakeProxyTransferUi with its access point, and its progress, message and fatal-error calls then
 * travel through that point to the dialog's side. InstallTransferDialogs puts the runners in
 * place, so it has to come before the first transfer that needs one.
 */
#include "kdxw/KDXW_MSTORXferDialog.h"

#include <utility>

#include "dio/DIO_Reference.h"
#include "errlog/ERR_ProxyFatalDialog.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "kdxw/KDXW_DcpXferDialog.h"
#include "kdxw/KDXW_FitnessXferDialog.h"
#include "kdxw/KDXW_GpsXferDialog.h"
#include "kdxw/KDXW_RemovableMediaXferDialog.h"
#include "kdxw/KDXW_PalmXferDialog.h"
#include "kdxw/KDXW_PictureXferDialogs.h"
#include "kdxw/KDXW_PpdXferDialog.h"
#include "ppdw/PPDW_SettingsDialog.h"
#include "tui/TUI_MessageBox.h"
#include "win/WIN_StructuredException.h"

namespace kdx {

namespace {

class ProxyTransferUi_t : public TransferUiIntf_t {
 public:
  // Works on a clone, so the caller's access point need not outlive this object.
  explicit ProxyTransferUi_t(const dio::AccessPointIntf_t& accessPoint)
      : m_accessPoint(accessPoint.Clone()),
        m_progressReference({dio::kProgressDlgClass, 1}, m_accessPoint.Get()),
        m_messageReference({dio::kMessageBoxClass, 1}, m_accessPoint.Get()),
        m_fatalReference({dio::kFatalDialogClass, 1}, m_accessPoint.Get()),
        m_progress(m_progressReference),
        m_messages(m_messageReference),
        m_fatal(m_fatalReference) {}
  // The references returned here and below point to members and are good only as long as this
  // object lives.
  tui::ProgressDlgIntf_t& GetProgressDlg() override { return m_progress; }
  tui::MessageBoxIntf_t& GetMessageBox() override { return m_messages; }
  err::FatalDialogIntf_t& GetFatalDialog() override { return m_fatal; }

 private:
  // The order of these members matters: the references are built on the access point and the
  // proxies on the references. Destruction runs in reverse, so nothing outlives what it uses.
  glo::AutoPtr_t<dio::AccessPointIntf_t> m_accessPoint;
  dio::RemoteReference_t m_progressReference;
  dio::RemoteReference_t m_messageReference;
  dio::RemoteReference_t m_fatalReference;
  tui::ProxyProgressDlg_t m_progress;
  tui::ProxyMessageBox_t m_messages;
  err::ProxyFatalDialog_t m_fatal;
};

}  // namespace

// No proxy is made here; each call of the returned factory builds a separate set on the access
// point given to it.
TransferUiFactory_t MakeProxyTransferUi() {
  return [](const dio::AccessPointIntf_t& accessPoint) -> std::unique_ptr<TransferUiIntf_t> {
    return std::make_unique<ProxyTransferUi_t>(accessPoint);
  };
}

MSTORXferDialog_t::MSTORXferDialog_t(const MSTORXferThread_t::Params_t& params)
    : tui::ProgressDlg_t(nullptr, 0, false, tui::kIddProgress), m_params(params) {}

MSTORXferDialog_t::~MSTORXferDialog_t() {
  // The stop goes before the dialog's end of the access point (as on
  // Abort): a worker still calling the dialog fails and ends as stopped.
  StopWorker();
  EndTarget();
}

void MSTORXferDialog_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  // Direction 0 is a send; every other value gets the receiving title.
  SetTitle(TransferText(m_params.direction == 0 ? kIdsSendingTo : kIdsReceivingFrom));
  // The parameters must carry a strategy, as it is used here before the worker exists.
  SetItemText(tui::kIdcText1, m_params.strategy->GetDevicePath());
  m_worker = std::make_unique<afx::UiThread_t>();
  // Set before the start, so that even a stop right after opening keeps to the dialog's limit.
  m_worker->SetStopLimit(m_stopLimit);
  StartTransferWorker<MSTORXferThread_t::Params_t, &MSTORXferThread_t::ThreadMain>(*m_worker, GetAccessPointWindow(),
                                                                                   m_params);
}

void MSTORXferDialog_t::StopWorker() { StopAndReleaseWorker(m_worker); }

// Each runner defined here keeps its dialog on the stack and blocks in DoModal. The dialog's
// destructor, with its stop of the worker, has therefore run before the caller gets the result.
void InstallTransferDialogs() {
  SetMSTORTransferDialogRunner([](const MSTORXferThread_t::Params_t& params) {
    MSTORXferDialog_t dialog(params);
    return dialog.DoModal();
  });
  SetDcpTransferDialogRunner([](const DcpXferThread_t::Params_t& params, const std::wstring& deviceName) {
    DcpXferDialog_t dialog(params, deviceName);
    return dialog.DoModal();
  });
  SetGpsTransferDialogRunner([](const GpsXferParams_t& params) {
    GpsXferDialog_t dialog(params);
    return dialog.DoModal();
  });
  // This one is a factory and not a runner: the caller receives the options object and owns it.
  SetBaudRateOptionsFactory(&MakeBaudRateOptions);
  SetRemovableMediaTransferDialogRunner([](const RemovableMediaXferParams_t& params) {
    RemovableMediaXferDialog_t dialog(params);
    return dialog.DoModal();
  });
  // The link and the three result pointers are passed on without a copy, so they must stay valid
  // until the runner returns.
  SetFitnessTransferDialogRunner(
      [](iol::Link_t& link, FitnessRuns_t* runs, FitnessLaps_t* laps, FitnessTracks_t* tracks) {
        FitnessXferDialog_t dialog(link, runs, laps, tracks);
        return dialog.DoModal();
      });
  bio::InstallPictureDialogs();
  SetPpdTransferDialogRunner([](const PpdXferRequest_t& request) {
    PpdXferDialog_t dialog(request);
    return dialog.DoModal();
  });
  InstallPalmWindows();
  ppd::InstallSettingsWindows();
}

}  // namespace kdx
