/*
 * Runs screenshot, single-picture and picture-list transfers with link-protocol units behind modal
 * progress dialogs. InstallPictureDialogs registers three runners; each checks the unit's address,
 * picks the serial or USB dialog and returns its modal result. The serial and USB classes only
 * build the address, while their shared base fills in the parameters and starts the worker in
 * OnInitDialog. The thread runs on a copy of those parameters and reaches the dialog through
 * proxies. Stopping it is left to the destructor of WorkerProgressDlg_t, which holds the thread.
 */
#include "kdxw/KDXW_PictureXferDialogs.h"

#include <memory>

#include "dio/DIO_AccessPoint.h"
#include "glo/GLO_Exception.h"
#include "kdx/devices/KDX_GpsPictures.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "win/WIN_StructuredException.h"

namespace bio {

namespace {

// Sets the serial fields and leaves usbPath as the default constructor made it; UsbAddress does
// the reverse. The runners read back just the fields of the kind they have chosen.
UnitAddress_t SerialAddress(const std::wstring& portName, std::uint32_t baudRate) {
  UnitAddress_t address;
  address.portName = portName;
  address.baudRate = baudRate;
  return address;
}

UnitAddress_t UsbAddress(const std::wstring& devicePath) {
  UnitAddress_t address;
  address.usbPath = devicePath;
  return address;
}

// A worker's body as the transfer dialogs start theirs: the proxies of the
// dialog's progress, message box and error report on the thread's own
// access point, then the worker.
template <class Params_t, unsigned (*Main)(const Params_t&, const WorkerUi_t&, const win::Event_t&)>
unsigned WithProxies(const Params_t& params, const dio::AccessPointIntf_t& accessPoint, const win::Event_t& stopEvent,
                     const kdx::TransferUiFactory_t& uiFactory) {
  // The proxies handed to Main come from this object, so it has to stay alive until Main has
  // returned.
  const std::unique_ptr<kdx::TransferUiIntf_t> ui = uiFactory(accessPoint);
  glo::Assert(ui != nullptr, __FILE__, __LINE__);
  return Main(params, WorkerUi_t{ui->GetProgressDlg(), ui->GetMessageBox(), ui->GetFatalDialog()}, stopEvent);
}

// Bridges two signatures: the picture workers take a WorkerUi_t, while StartTransferWorker wants a
// function that takes an access point and a proxy factory. Main is a template argument, so the
// thread's entry needs no captured state; everything that varies at run time travels in params.
template <class Params_t, unsigned (*Main)(const Params_t&, const WorkerUi_t&, const win::Event_t&)>
void StartPictureWorker(afx::UiThread_t& worker, win::HWND window, const Params_t& params) {
  kdx::StartTransferWorker<Params_t, &WithProxies<Params_t, Main>>(worker, window, params);
}

}  // namespace

// The worker is stopped in the destructor of WorkerProgressDlg_t, which runs after a derived
// dialog's m_params has been destroyed. The thread must therefore keep working on the copy that
// StartTransferWorker makes, never on the member itself.
PictureDialogBase_t::PictureDialogBase_t() : kdx::WorkerProgressDlg_t(tui::kIddProgress) {}

GpsScreenShotDialog_t::GpsScreenShotDialog_t(std::vector<std::uint8_t>& information, std::vector<std::uint8_t>& bits,
                                             const UnitAddress_t& address) {
  m_params.address = address;
  // These are pointers to the caller's vectors. Copying the parameters for the thread copies just
  // the pointers, so the worker works on the caller's own buffers and both must exist until it has
  // ended.
  m_params.information = &information;
  m_params.pixels = &bits;
}

// The base class goes first, since the worker is given the access point window and may call the
// dialog as soon as it runs.
void GpsScreenShotDialog_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  m_worker = std::make_unique<afx::UiThread_t>();
  StartPictureWorker<ScreenShotParams_t, &GpsScreenShotThreadProc>(*m_worker, GetAccessPointWindow(), m_params);
}

SerialGpsScreenShotDialog_t::SerialGpsScreenShotDialog_t(std::vector<std::uint8_t>& information,
                                                         std::vector<std::uint8_t>& bits,
                                                         const std::wstring& portName, std::uint32_t baudRate)
    : GpsScreenShotDialog_t(information, bits, SerialAddress(portName, baudRate)) {}

UsbGpsScreenShotDialog_t::UsbGpsScreenShotDialog_t(std::vector<std::uint8_t>& information,
                                                   std::vector<std::uint8_t>& bits, const std::wstring& devicePath)
    : GpsScreenShotDialog_t(information, bits, UsbAddress(devicePath)) {}

// Direction is passed on as it comes; nothing in this class interprets it or sets a title from it.
GpsSingleXferDialog_t::GpsSingleXferDialog_t(std::int32_t direction, const ImageInfo_t& picture,
                                             const std::wstring& path, const UnitAddress_t& address) {
  m_params.address = address;
  m_params.direction = direction;
  m_params.picture = picture;
  m_params.path = path;
}

void GpsSingleXferDialog_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  m_worker = std::make_unique<afx::UiThread_t>();
  StartPictureWorker<SingleXferParams_t, &GpsSingleXferThreadProc>(*m_worker, GetAccessPointWindow(), m_params);
}

SerialGpsSingleXferDialog_t::SerialGpsSingleXferDialog_t(std::int32_t direction, const ImageInfo_t& picture,
                                                         const std::wstring& path, const std::wstring& portName,
                                                         std::uint32_t baudRate)
    : GpsSingleXferDialog_t(direction, picture, path, SerialAddress(portName, baudRate)) {}

UsbGpsSingleXferDialog_t::UsbGpsSingleXferDialog_t(std::int32_t direction, const ImageInfo_t& picture,
                                                   const std::wstring& path, const std::wstring& devicePath)
    : GpsSingleXferDialog_t(direction, picture, path, UsbAddress(devicePath)) {}

GpsXferDialog_t::GpsXferDialog_t(std::int32_t direction, const std::vector<ImageInfo_t>& pictures,
                                 const std::wstring& folder, const UnitAddress_t& address) {
  m_params.address = address;
  m_params.direction = direction;
  // The whole list is copied, so later changes to the caller's vector do not reach the transfer.
  m_params.pictures = pictures;
  m_params.folder = folder;
}

void GpsXferDialog_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  m_worker = std::make_unique<afx::UiThread_t>();
  // Differs from the single-picture dialog in the parameter type and thread procedure; the two
  // template arguments must match each other.
  StartPictureWorker<ListXferParams_t, &GpsXferThreadProc>(*m_worker, GetAccessPointWindow(), m_params);
}

SerialGpsXferDialog_t::SerialGpsXferDialog_t(std::int32_t direction, const std::vector<ImageInfo_t>& pictures,
                                             const std::wstring& folder, const std::wstring& portName,
                                             std::uint32_t baudRate)
    : GpsXferDialog_t(direction, pictures, folder, SerialAddress(portName, baudRate)) {}

UsbGpsXferDialog_t::UsbGpsXferDialog_t(std::int32_t direction, const std::vector<ImageInfo_t>& pictures,
                                       const std::wstring& folder, const std::wstring& devicePath)
    : GpsXferDialog_t(direction, pictures, folder, UsbAddress(devicePath)) {}

void InstallPictureDialogs() {
  kdx::PictureDialogRunners_t runners;
  // Both pointers are dereferenced without a test, so the caller must pass existing vectors.
  runners.screenShot = [](std::vector<std::uint8_t>* information, std::vector<std::uint8_t>* bits,
                          const UnitAddress_t& address) {
    // The check comes before any field is dereferenced. After it, IsSerial decides which fields
    // are read: portName and baudRate on the serial path, usbPath on the other.
    address.Check();
    if (address.IsSerial()) {
      // Only the port name and baud rate are carried over. The dialog builds a new address from
      // them, so another field added to UnitAddress_t would not reach the worker unless it were
      // passed along here too.
      SerialGpsScreenShotDialog_t dialog(*information, *bits, *address.portName, *address.baudRate);
      // The result is taken first, then the local dialog is destroyed, which stops the worker
      // before the runner returns.
      return dialog.DoModal();
    }
    UsbGpsScreenShotDialog_t dialog(*information, *bits, *address.usbPath);
    return dialog.DoModal();
  };
  runners.single = [](std::int32_t direction, const ImageInfo_t& picture, const std::wstring& path,
                      const UnitAddress_t& address) {
    address.Check();
    if (address.IsSerial()) {
      SerialGpsSingleXferDialog_t dialog(direction, picture, path, *address.portName, *address.baudRate);
      return dialog.DoModal();
    }
    UsbGpsSingleXferDialog_t dialog(direction, picture, path, *address.usbPath);
    return dialog.DoModal();
  };
  // Follows the same steps as the other two runners, so a change in how addresses are chosen has
  // to be made in all three.
  runners.list = [](std::int32_t direction, const std::vector<ImageInfo_t>& pictures, const std::wstring& folder,
                    const UnitAddress_t& address) {
    address.Check();
    if (address.IsSerial()) {
      SerialGpsXferDialog_t dialog(direction, pictures, folder, *address.portName, *address.baudRate);
      return dialog.DoModal();
    }
    UsbGpsXferDialog_t dialog(direction, pictures, folder, *address.usbPath);
    return dialog.DoModal();
  };
  // Hands over all three runners in one call, so each member has to be filled before this point.
  kdx::SetPictureDialogRunners(std::move(runners));
}

}  // namespace bio
