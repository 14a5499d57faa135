#pragma once
// The workers of the screenshot and picture dialogs. Each opens its own
// link (serial or USB, by the address it is given), reaches its dialog only
// through the interfaces it is given (proxies on the dialog's access point)
// and reports every outcome itself: nothing leaves a worker's Main.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bio/BIO_Channel.h"
#include "bio/BIO_Records.h"
#include "err/ERR_FatalDialog.h"
#include "iol/IOL_Link.h"
#include "ioa/IOA_Channel.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_Event.h"

namespace bio {

enum : unsigned {
  kCommandScreenShot = 32,
  kIdsNoScreenShots = 8600,
  kIdsReceivingScreen = 8601,
  kIdsUsbTimeout = 8603,
  kIdsSerialTimeout = 8604,
  kIdsUnknownError = 8605,
  kIdsUnitAborted = 8606,
  kIdsUnitRefused = 8607,
  kIdsCommunications = 8608,
  kIdsSendingPictures = 8609,
  kIdsUnsupportedPicture = 8610,
  kIdsFilesDoNotFit = 8611,
  kIdsInvalidBitmap = 8612,
  kIdsReceivingPictures = 8614,
  kIdsSendingPicture = 8615,
  kIdsReceivingPicture = 8616,
  kIdsChooseOtherFiles = 8617,
  kIdsFileDoesNotFit = 8618,
};

// Message flags of the workers' messages.
inline constexpr unsigned kPlainMessage = 0;
inline constexpr unsigned kWarningMessage = 0x30;

// A worker's way to its dialog.
struct WorkerUi_t {
  tui::ProgressDlgIntf_t& progress;
  tui::MessageBoxIntf_t& messages;
  err::FatalDialogIntf_t& fatal;
};

// Where the unit is: a serial port with the rate for the transfer, or a
// USB device path; exactly one of the two.
struct UnitAddress_t {
  std::optional<std::wstring> portName;
  std::optional<std::uint32_t> baudRate;
  std::optional<std::wstring> usbPath;

  bool IsSerial() const { return portName.has_value() && baudRate.has_value(); }
  // glo::Assert_t unless exactly one of the two is given.
  void Check() const;
  // A serial link at 9600 baud or a USB link, on the cancel.
  std::unique_ptr<iol::Link_t> OpenLink(thr::CancelRequested_t& cancel) const;
  // 8603 on USB, 8604 on a serial port.
  unsigned TimeoutMessage() const { return IsSerial() ? kIdsSerialTimeout : kIdsUsbTimeout; }
};

// The progress of a worker: every change moves the dialog's bar to the
// percentage rounded half away from zero.
class WorkerProgress_t : public thr::Progress_t {
 public:
  explicit WorkerProgress_t(tui::ProgressDlgIntf_t& dialog) : m_dialog(dialog) {}

 protected:
  void OnChanged() override { m_dialog.SetPosition(GetPercent()); }

 private:
  tui::ProgressDlgIntf_t& m_dialog;
};

// Runs a worker's body inside the workers' catch table: glo::ExitThread_t
// closes the dialog, a cancel ends quietly, the image module's failures,
// time-outs, aborts and communication failures show their messages and
// close, a lost dialog is reported on this thread, anything else is
// reported through the dialog and closes it.
void RunInPictureCatchTable(const std::function<void()>& body, const WorkerUi_t& ui, const UnitAddress_t& address,
                            const win::Event_t& stopEvent);

// The end of a good run: done and closed, unless the user's stop came first.
void EndWorkerRun(const WorkerUi_t& ui, const win::Event_t& stopEvent);

struct ScreenShotParams_t {
  UnitAddress_t address;
  std::vector<std::uint8_t>* information = nullptr;
  std::vector<std::uint8_t>* pixels = nullptr;
};

class GpsScreenShotThread_t {
 public:
  GpsScreenShotThread_t(const ScreenShotParams_t& params, const WorkerUi_t& ui, const win::Event_t& stopEvent);
  // The whole screenshot; a product without a screenshot format shows 8600
  // and closes before anything is sent.
  void Run();

 private:
  ScreenShotParams_t m_params;
  WorkerUi_t m_ui;
  const win::Event_t& m_stopEvent;
};

// The screenshot worker's body; returns 0.
unsigned GpsScreenShotThreadProc(const ScreenShotParams_t& params, const WorkerUi_t& ui,
                                 const win::Event_t& stopEvent);

struct SingleXferParams_t {
  UnitAddress_t address;
  // 0 writes the file into the unit, any other value reads the picture.
  std::int32_t direction = 0;
  ImageInfo_t picture;
  std::wstring path;
};

struct ListXferParams_t {
  UnitAddress_t address;
  std::int32_t direction = 0;
  std::vector<ImageInfo_t> pictures;
  std::wstring folder;
};

// The file of a picture of a list: the folder, the picture's name made one
// safe file-name component, and ".bmp". A name that is empty, "." or "..",
// or holds a separator or control character, gives "image" and the id.
std::wstring PictureFilePath(const std::wstring& folder, const ImageInfo_t& picture);

// The picture workers over the channel; the serial variants run at the
// address's rate for their run and at 9600 baud again afterwards.
class PictureWorker_t {
 public:
  PictureWorker_t(const UnitAddress_t& address, const WorkerUi_t& ui, const win::Event_t& stopEvent);
  virtual ~PictureWorker_t() = default;
  PictureWorker_t(const PictureWorker_t&) = delete;
  PictureWorker_t& operator=(const PictureWorker_t&) = delete;

  // Link, channel, Transfer, and the end of a good run.
  void Run();

 protected:
  virtual void Transfer(Channel_t& channel) = 0;
  // Reads and checks a bitmap file for a picture; false (nothing raised)
  // for the failures that mean the file does not fit.
  static bool FileFits(const std::wstring& path, const D908ImgDef_t& definition);

  const WorkerUi_t& GetUi() const { return m_ui; }
  WorkerProgress_t& GetProgress() { return m_progress; }

 private:
  UnitAddress_t m_address;
  WorkerUi_t m_ui;
  const win::Event_t& m_stopEvent;
  WorkerProgress_t m_progress;
};

class GpsSingleXferThread_t : public PictureWorker_t {
 public:
  GpsSingleXferThread_t(const SingleXferParams_t& params, const WorkerUi_t& ui, const win::Event_t& stopEvent);

 protected:
  void Transfer(Channel_t& channel) override;

 private:
  SingleXferParams_t m_params;
};

class GpsXferThread_t : public PictureWorker_t {
 public:
  GpsXferThread_t(const ListXferParams_t& params, const WorkerUi_t& ui, const win::Event_t& stopEvent);

 protected:
  void Transfer(Channel_t& channel) override;

 private:
  ListXferParams_t m_params;
};

unsigned GpsSingleXferThreadProc(const SingleXferParams_t& params, const WorkerUi_t& ui,
                                 const win::Event_t& stopEvent);
unsigned GpsXferThreadProc(const ListXferParams_t& params, const WorkerUi_t& ui, const win::Event_t& stopEvent);

}  // namespace bio
