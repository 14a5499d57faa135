#pragma once
// The unit software transfer: one worker per unit and update file. It
// reaches the unit, picks the update file from the unit's product and
// version, asks when the file would not upgrade the unit, may erase the
// unit's maps to make room, sends the file region by region (a region file,
// or any other file as one region), compares written regions' checksums and
// shows its progress through a progress thread. It never touches a window:
// the dialog, its message boxes and its error report are the interfaces it
// is given (proxies on the dialog's access point).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "PWY_AutomaticTransfer.h"
#include "PWY_Candidates.h"
#include "PWY_ProgressThread.h"
#include "bin/BIN_istream.h"
#include "dio/DIO_AccessPoint.h"
#include "ioa/IOA_Channel.h"
#include "iol/IOL_Link.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_Event.h"

namespace app {

// Texts of the transfer.
enum : unsigned {
  kIdsNoAnswer = 118,
  kIdsXferTitle = 119,
  kIdsNoFileFits = 120,
  kIdsSameNotSent = 121,
  kIdsSameAsk = 122,
  kIdsNewerNotSent = 123,
  kIdsNewerAsk = 124,
  kIdsNoSizeQuery = 127,
  kIdsNoMapsRegion = 128,
  kIdsEraseMapsAsk = 129,
  kIdsCompleteTitle = 130,
  kIdsNoChecksumCheck = 131,
  kIdsChecksumDiffers = 132,
  kIdsMapsNotErasable = 134,
  kIdsComplete = 136,
  kIdsUnitGone = 137,
  kIdsLinkAborted = 138,
  kIdsRegionRefused = 139,
  kIdsPortError = 140,
  kIdsPortUnusable = 141,
  kIdsOpeningLink = 143,
  kIdsLinkRate = 144,
  kIdsUnreadable = 168,
};

// Message-box flags and answers of the transfer.
inline constexpr unsigned kMbWarning = 0x30;
inline constexpr unsigned kMbInformation = 0x40;
inline constexpr unsigned kMbYesNoQuestion = 0x124;
inline constexpr unsigned kMbPlain = 0;
inline constexpr int kIdYes = 6;

// Waits of the transfer (milliseconds).
inline constexpr unsigned kChecksumWait = 10000;
inline constexpr std::uint32_t kRegionLinkTimeout = 6000;
// How long a USB unit that left the bus while it prepared a region may take
// to come back, and how often it is looked for meanwhile.
inline constexpr unsigned kReturnWait = 10000;
inline constexpr unsigned kReturnPoll = 100;
// The regions during which Cancel is hidden.
inline constexpr std::uint16_t kBootRegion = 12;
inline constexpr std::uint16_t kSystemRegion = 14;
// The region of a file that is not a region file.
inline constexpr std::uint16_t kRawRegion = 4;

// What the dialog hands its worker.
struct XferParams_t {
  UnitConnection_t unit;
  const Candidates_t* candidates = nullptr;
  TransferOptions_t options;
  // Sets the application's ended-well flag.
  std::function<void()> endedWell;
};

// The transfer's fixed waits (the 10-second one before a checksum, each
// region's own): thr::Delay on the worker's cancel unless replaced.
using XferDelay_t = std::function<void(unsigned milliseconds, thr::CancelRequested_t& cancel)>;
// Replaces it (an empty one puts thr::Delay back) and returns the one in place.
XferDelay_t SetXferDelay(XferDelay_t delay);

// The progress thread of one long step: phase 13 ends it, and its end is
// awaited no longer than any other stop (a thread that has not ended then
// is stopped with the step's holder).
class XferStepProgress_t {
 public:
  XferStepProgress_t(const dio::AccessPointIntf_t& accessPoint, const win::Event_t& stopEvent,
                     const kdx::TransferUiFactory_t& uiFactory);
  XferProgress_t& Get() { return *m_progress; }
  void Finish();

 private:
  std::shared_ptr<XferProgress_t> m_progress;
  kdx::ProgressThreadHolder_t m_thread;
};

// How a mass-storage update writes: one chunk of the file (the bytes
// written), and the flush of the drive the file lies on (win::Error_t when
// the drive cannot be flushed). Empty members: the system's.
struct MassStorageIo_t {
  std::function<std::size_t(int fd, const char* data, std::size_t size)> write;
  std::function<void(int fd)> flushVolume;
  // Told the progress after each chunk (position, total); may be empty.
  std::function<void(unsigned position, unsigned total)> advanced;
};
// Replaces them and returns the ones in place.
MassStorageIo_t SetMassStorageIo(MassStorageIo_t io);
// The chunk a mass-storage update writes at once.
inline constexpr std::size_t kMassStorageChunk = 1048576;
// The wait that stands in for a flush that failed (milliseconds).
inline constexpr unsigned kFlushFailedWait = 20000;
// The destination a description file gives, refused.
inline constexpr unsigned kIdsNoUnitPath = 192;
// A mass-storage unit's defaults: folder and file.
inline constexpr const wchar_t* kMassStorageFolder = L"Korvex";
inline constexpr const wchar_t* kMassStorageFile = L"Update.RGN";

class XferThread_t {
 public:
  XferThread_t(const XferParams_t& params, const dio::AccessPointIntf_t& accessPoint, kdx::TransferUiIntf_t& ui,
               const kdx::TransferUiFactory_t& uiFactory);
  XferThread_t(const XferThread_t&) = delete;
  XferThread_t& operator=(const XferThread_t&) = delete;

  // The transfer inside its handler table; nothing leaves it. Success ends
  // with ShowDone, every other end but the user's stop with Close.
  void Run(const win::Event_t& stopEvent);

  // The worker's body on the dialog's worker thread.
  static unsigned ThreadMain(const XferParams_t& params, const dio::AccessPointIntf_t& accessPoint,
                             const win::Event_t& stopEvent, const kdx::TransferUiFactory_t& uiFactory);

 private:
  void Transfer();
  void TransferToUnit(std::unique_ptr<iol::Link_t> link);
  void CheckMapsRegion(ioa::Channel_t& channel, const std::string& path);
  void EraseMaps(ioa::Channel_t& channel);
  void SendRawFile(const std::string& path);
  void SendRegionFile(const std::string& path);
  void SendRegion(bin::istream& in, std::uint16_t regionId, std::uint32_t size, XferProgress_t& progress);
  void SendOverUsb(bin::istream& in, std::uint16_t regionId, std::uint32_t size, XferProgress_t& progress);
  void SendOverSerial(bin::istream& in, std::uint16_t regionId, std::uint32_t size, XferProgress_t& progress);
  void VerifyRegionChecksum(std::uint16_t regionId, std::uint32_t size, std::uint32_t expected,
                            XferProgress_t& progress);
  std::unique_ptr<iol::Link_t> OpenLink(std::uint32_t timeout);
  std::wstring FindUsbPath(bool waitForReturn);
  void ShowCompletion();
  void Wait(unsigned milliseconds);

  // A unit the USB link protocol does not list: the update file is copied
  // onto its drive where its description says.
  void UpdateMassStorageUnit();
  // The destination must lie below the drive's root; a link at the
  // destination or at its temporary name is refused.
  void CopyFileToUnit(const std::string& source, const std::string& destination, const std::string& driveRoot);
  static void EnsureFolderOf(const std::string& path);

  // Shows a message; Exit also ends the transfer quietly.
  int Show(unsigned message, unsigned flags);
  [[noreturn]] void Exit(unsigned message, unsigned flags);
  void SetEndedWell();
  bool HandleFailure(const std::exception_ptr& failure);

  XferParams_t m_params;
  const dio::AccessPointIntf_t& m_accessPoint;
  kdx::TransferUiIntf_t& m_ui;
  const kdx::TransferUiFactory_t& m_uiFactory;
  const win::Event_t* m_stopEvent = nullptr;
  std::unique_ptr<thr::AbortSignaledFunctor_t> m_cancel;
  ioa::ProductData_t m_productData;
};

}  // namespace app
