#include "PWY_XferThread.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "PWY_RegionFiles.h"
#include "PWY_UpdateFiles.h"
#include "bin/BIN_ifstream.h"
#include "bin/BIN_stringstream.h"
#include "dio/DIO_Stack.h"
#include "errlog/ERR_ProxyFatalDialog.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "ioa/IOA_Exception.h"
#include "ioa/IOA_FileSender.h"
#include "ioa/IOA_KmapRgnInfo.h"
#include "ioa/IOA_UsbUnits.h"
#include "iol/IOL_Exception.h"
#include "ios/IOS_SerialLink.h"
#include "iou/IOU_Exception.h"
#include "iou/IOU_UsbLink.h"
#include "kdx/mapset/KDX_RegionFile.h"
#include "kdx/devices/KDX_SerialFinder.h"
#include "spo/SPO_Exception.h"
#include "win/WIN_Error.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_StructuredException.h"

namespace app {

namespace {

constexpr std::uint16_t kOldRateProduct = 67;
constexpr std::int16_t kOldRateVersion = 202;
constexpr std::uint32_t kOldRateLimit = 38400;
constexpr std::uint32_t kFastestRate = 115200;
constexpr std::uint32_t kStartRate = 9600;

std::mutex g_delayMutex;
XferDelay_t g_delay;

std::wstring Text(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

bool HasImgExtension(const std::string& path) { return LowerExtension(path) == ".img"; }

}  // namespace

XferDelay_t SetXferDelay(XferDelay_t delay) {
  std::lock_guard<std::mutex> lock(g_delayMutex);
  return std::exchange(g_delay, std::move(delay));
}

XferThread_t::XferThread_t(const XferParams_t& params, const dio::AccessPointIntf_t& accessPoint,
                           kdx::TransferUiIntf_t& ui, const kdx::TransferUiFactory_t& uiFactory)
    : m_params(params), m_accessPoint(accessPoint), m_ui(ui), m_uiFactory(uiFactory) {
  glo::Assert(m_params.candidates != nullptr, __FILE__, __LINE__);
}

unsigned XferThread_t::ThreadMain(const XferParams_t& params, const dio::AccessPointIntf_t& accessPoint,
                                  const win::Event_t& stopEvent, const kdx::TransferUiFactory_t& uiFactory) {
  win::InstallSeTranslator();
  return kdx::RunTransferWorker<XferThread_t>(params, accessPoint, stopEvent, uiFactory);
}

int XferThread_t::Show(unsigned message, unsigned flags) { return m_ui.GetMessageBox().Show(Text(message), flags); }

void XferThread_t::Exit(unsigned message, unsigned flags) {
  Show(message, flags);
  throw InternalExit_t();
}

void XferThread_t::SetEndedWell() {
  if (m_params.endedWell) m_params.endedWell();
}

void XferThread_t::Wait(unsigned milliseconds) {
  XferDelay_t delay;
  {
    std::lock_guard<std::mutex> lock(g_delayMutex);
    delay = g_delay;
  }
  if (delay) {
    delay(milliseconds, *m_cancel);
  } else {
    thr::Delay(milliseconds, *m_cancel);
  }
}

void XferThread_t::Run(const win::Event_t& stopEvent) {
  m_stopEvent = &stopEvent;
  m_cancel = std::make_unique<thr::AbortSignaledFunctor_t>(stopEvent.Get());
  kdx::RunInTransferCatchChain(
      [this] {
        try {
          Transfer();
        } catch (const InternalExit_t&) {
          // Told the user why already.
          m_ui.GetProgressDlg().Close();
        }
      },
      m_ui, [this](const std::exception_ptr& failure, kdx::TransferUiIntf_t&) { return HandleFailure(failure); },
      &stopEvent);
}

// The handler table's rows after the user's stop and a dialog out of reach;
// true when the row was this one's (the chain then closes the dialog).
bool XferThread_t::HandleFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const iou::DeviceNotFound_t&) {
    Show(kIdsUnitGone, kMbWarning);
  } catch (const iol::Abort_t& e) {
    // Code 0, the update data could not be read, is told too: the transfer
    // stopped and the user should know why.
    const unsigned message = e.GetReason() == 1 ? kIdsLinkAborted : e.GetReason() == 2 ? kIdsRegionRefused : kIdsUnreadable;
    Show(message, kMbWarning);
  } catch (const spo::CommError_t& e) {
    m_ui.GetMessageBox().Show(
        win::ResourceString_t(kIdsPortError, __FILE__, __LINE__).Format(e.GetMessage(), __FILE__, __LINE__),
        kMbWarning);
  } catch (const spo::CommFileError_t& e) {
    glo::Assert(m_params.unit.portName.IsSet() && !m_params.unit.portName.Get().empty(), __FILE__, __LINE__);
    m_ui.GetMessageBox().Show(win::ResourceString_t(kIdsPortUnusable, __FILE__, __LINE__)
                                  .FormatArgs({glo::FromUtf8(m_params.unit.portName.Get()),
                                               win::GetSystemErrorText(e.GetErrorCode())},
                                              __FILE__, __LINE__),
                              kMbWarning);
  } catch (const win::Error_t& e) {
    m_ui.GetMessageBox().Show(win::GetSystemErrorText(e.GetErrorCode()), kMbWarning);
  } catch (const glo::CommunicationsError_t&) {
    Show(kIdsNoAnswer, kMbWarning);
  } catch (...) {
    return false;
  }
  return true;
}

void XferThread_t::Transfer() {
  m_ui.GetProgressDlg().SetTitle(Text(kIdsXferTitle));
  const UnitConnection_t& unit = m_params.unit;
  std::unique_ptr<iol::Link_t> link;
  if (unit.kind == UnitConnection_t::Kind_t::kUsb) {
    std::wstring path;
    try {
      path = FindUsbPath(false);
    } catch (const iou::DeviceNotFound_t&) {
      // Not on the USB link protocol: a unit that shows up as a drive.
      UpdateMassStorageUnit();
      return;
    }
    link = std::make_unique<iou::UsbLink_t>(*m_cancel, path);
  } else {
    glo::Assert(unit.portName.IsSet() && !unit.portName.Get().empty() && unit.baudRate.IsSet() &&
                    unit.baudRate.Get() != 0,
                __FILE__, __LINE__);
    const std::wstring port = glo::FromUtf8(unit.portName.Get());
    // Each sentence gets its time on the line before the port is closed and
    // opened at the next rate, which would drop what is still on its way.
    kdx::SendProtocolSentence(port, [this](std::uint32_t rate) {
      thr::Delay(static_cast<unsigned>((sizeof kdx::kProtocolSentence - 1) * 10 * 1000 / rate + 1), *m_cancel);
    });
    link = std::make_unique<ios::SerialLink_t>(*m_cancel, port, kStartRate);
  }
  TransferToUnit(std::move(link));
}

std::wstring XferThread_t::FindUsbPath(bool waitForReturn) {
  glo::Assert(m_params.unit.kind == UnitConnection_t::Kind_t::kUsb && m_params.unit.unitId.IsSet(), __FILE__,
              __LINE__);
  const std::uint32_t unitId = m_params.unit.unitId.Get();
  for (unsigned waited = 0;; waited += kReturnPoll) {
    try {
      return iou::GetUsbDevicePath(unitId, *m_cancel);
    } catch (const iou::DeviceNotFound_t&) {
      if (!waitForReturn || waited >= kReturnWait) throw;
    }
    thr::Delay(kReturnPoll, *m_cancel);
  }
}

void XferThread_t::TransferToUnit(std::unique_ptr<iol::Link_t> link) {
  glo::Assert(link != nullptr, __FILE__, __LINE__);
  std::string path;
  {
    ioa::Channel_t channel(*link);
    m_ui.GetProgressDlg().SetItemText(tui::kIdcText2, glo::FromUtf8(m_params.unit.description));
    m_productData = channel.GetProductData();
    glo::Assert(!m_productData.GetDescriptions().empty(), __FILE__, __LINE__);
    const int code =
        m_params.candidates->Find(m_productData.GetProductId(), m_productData.GetSoftwareVersion(), path);
    switch (code) {
      case Candidates_t::kFound:
        break;
      case Candidates_t::kNoProduct:
      case Candidates_t::kTooNew:
        Exit(kIdsNoFileFits, kMbInformation);
      case Candidates_t::kOlder:
      case Candidates_t::kSame: {
        const bool same = code == Candidates_t::kSame;
        if (m_params.options.iFlag) {
          Show(same ? kIdsSameNotSent : kIdsNewerNotSent, kMbInformation);
          SetEndedWell();
          throw InternalExit_t();
        }
        if (Show(same ? kIdsSameAsk : kIdsNewerAsk, kMbYesNoQuestion) != kIdYes) {
          SetEndedWell();
          throw InternalExit_t();
        }
        break;
      }
      default:
        throw glo::Assert_t(__FILE__, __LINE__);
    }
    // A region file is checked whole before anything of it, or for it, goes
    // to the unit: a damaged one ends here with 135.
    if (IsRegionFileName(path)) {
      bin::ifstream in(glo::FromUtf8(path));
      if (in.fail()) throw glo::Exception_t(__FILE__, __LINE__);
      CheckUnitUpdateFile(in, [this](unsigned message, unsigned flags) { Show(message, flags); });
    }
    if (m_params.options.mapsRegion.IsSet()) CheckMapsRegion(channel, path);
  }
  // The port or the device is free again for the regions' own links.
  link.reset();
  if (IsRegionFileName(path)) {
    SendRegionFile(path);
  } else {
    SendRawFile(path);
  }
  ShowCompletion();
}

void XferThread_t::ShowCompletion() {
  tui::ProgressDlgIntf_t& dialog = m_ui.GetProgressDlg();
  dialog.SetTitle(Text(kIdsCompleteTitle));
  dialog.SetItemText(tui::kIdcText2, L"");
  dialog.SetItemText(tui::kIdcText3, Text(kIdsComplete));
  dialog.SetItemText(tui::kIdcText1, L"");
  dialog.HideProgressBar();
  // Set before the dialog hears of it: a Finish right after the completion
  // may end the run before this worker runs again.
  SetEndedWell();
  dialog.ShowDone();
}

void XferThread_t::CheckMapsRegion(ioa::Channel_t& channel, const std::string& path) {
  if (!ioa::SupportsRegionSizeQuery(channel.GetProtocols())) Exit(kIdsNoSizeQuery, kMbWarning);
  const std::uint16_t mapsRegion = m_params.options.mapsRegion.Get();
  const std::optional<std::uint64_t> room = channel.GetRegionSize(mapsRegion);
  if (!room) Exit(kIdsNoMapsRegion, kMbWarning);
  const std::uint32_t required =
      GetRegionDataSize(mapsRegion, path, [this](unsigned message, unsigned flags) { Show(message, flags); });
  if (*room < required) {
    if (Show(kIdsEraseMapsAsk, kMbYesNoQuestion) != kIdYes) throw InternalExit_t();
    EraseMaps(channel);
  }
}

void XferThread_t::EraseMaps(ioa::Channel_t& channel) {
  ioa::KmapRgnInfo_t info;
  channel.GetRegionInfo(info);
  if (info.GetStatus() != 0) Exit(kIdsMapsNotErasable, kMbPlain);
  // The maps region sent empty: the unit erases its maps.
  bin::stringstream empty;
  XferProgress_t progress(0, kPhaseStart);
  channel.SendRegion(static_cast<std::int16_t>(info.GetMapRegion()), 0, empty, progress);
}

XferStepProgress_t::XferStepProgress_t(const dio::AccessPointIntf_t& accessPoint, const win::Event_t& stopEvent,
                                       const kdx::TransferUiFactory_t& uiFactory)
    : m_progress(std::make_shared<XferProgress_t>(0, kPhaseStart)),
      m_thread(
          [progress = m_progress](kdx::TransferUiIntf_t& ui, const win::Event_t& stop) {
            ProgressThread_t(*progress, ui.GetProgressDlg(), ui.GetFatalDialog()).Run(stop);
          },
          accessPoint, stopEvent, uiFactory) {}

void XferStepProgress_t::Finish() {
  m_progress->SetPhase(kPhaseFinished, 0);
  m_thread.WaitForEnd(thr::kDefaultStopLimit);
}

void XferThread_t::SendRawFile(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throw glo::Exception_t(__FILE__, __LINE__);
  if (size > 0xFFFFFFFFu) throw glo::Exception_t(__FILE__, __LINE__);
  bin::ifstream in(glo::FromUtf8(path));
  if (in.fail()) throw glo::Exception_t(__FILE__, __LINE__);
  XferStepProgress_t progress(m_accessPoint, *m_stopEvent, m_uiFactory);
  const std::uint16_t region =
      HasImgExtension(path) && m_params.options.uploadRegion.IsSet() ? m_params.options.uploadRegion.Get() : kRawRegion;
  SendRegion(in, region, static_cast<std::uint32_t>(size), progress.Get());
  progress.Finish();
}

void XferThread_t::SendRegionFile(const std::string& path) {
  bin::ifstream in(glo::FromUtf8(path));
  if (in.fail()) throw glo::Exception_t(__FILE__, __LINE__);
  CheckUnitUpdateFile(in, [this](unsigned message, unsigned flags) { Show(message, flags); });
  XferStepProgress_t progress(m_accessPoint, *m_stopEvent, m_uiFactory);
  kdx::RegionRecord_t record;
  while (ReadNextRegion(in, 0, record)) {
    SendRegion(in, record.regionId, record.size, progress.Get());
    const auto expected = m_params.options.checksums.find(record.regionId);
    if (expected != m_params.options.checksums.end()) {
      Wait(kChecksumWait);
      VerifyRegionChecksum(record.regionId, record.size, expected->second, progress.Get());
    }
    if (record.delay != 0) {
      progress.Get().SetPhase(kPhaseWaiting, 0);
      m_ui.GetProgressDlg().HideCancel();
      Wait(record.delay);
      m_ui.GetProgressDlg().ShowCancel();
    }
  }
  progress.Finish();
  if (in.bad()) throw glo::Exception_t(__FILE__, __LINE__);
}

void XferThread_t::SendRegion(bin::istream& in, std::uint16_t regionId, std::uint32_t size,
                              XferProgress_t& progress) {
  if (regionId == kBootRegion || regionId == kSystemRegion) m_ui.GetProgressDlg().HideCancel();
  if (m_params.unit.kind == UnitConnection_t::Kind_t::kUsb) {
    SendOverUsb(in, regionId, size, progress);
  } else {
    SendOverSerial(in, regionId, size, progress);
  }
  m_ui.GetProgressDlg().ShowCancel();
}

void XferThread_t::SendOverUsb(bin::istream& in, std::uint16_t regionId, std::uint32_t size,
                               XferProgress_t& progress) {
  const auto id = static_cast<std::int16_t>(regionId);
  auto link = std::make_unique<iou::UsbLink_t>(*m_cancel, FindUsbPath(false));
  link->SetDefaultTimeout(kRegionLinkTimeout);
  ioa::FileSender_t(*link).StartRegion(id);
  try {
    ioa::FileSender_t(*link).WaitUntilReady(id, progress);
  } catch (const iou::Exception_t&) {
    // The unit left the bus while it prepared the region: it comes back
    // ready, on a link of its own.
    link.reset();
    link = std::make_unique<iou::UsbLink_t>(*m_cancel, FindUsbPath(true));
    link->SetDefaultTimeout(kRegionLinkTimeout);
  }
  // A stop while the unit prepared may have come with its ready answer
  // already queued, or with its return to the bus: no data goes after it.
  if (m_cancel->IsRequested()) throw glo::Terminate_t(__FILE__, __LINE__);
  ioa::FileSender_t sender(*link);
  sender.SendData(id, size, in, progress);
  sender.EndRegion(id);
}

void XferThread_t::SendOverSerial(bin::istream& in, std::uint16_t regionId, std::uint32_t size,
                                  XferProgress_t& progress) {
  glo::Assert(m_params.unit.kind == UnitConnection_t::Kind_t::kSerial && m_params.unit.baudRate.IsSet(), __FILE__,
              __LINE__);
  ios::SerialLink_t link(*m_cancel, glo::FromUtf8(m_params.unit.portName.Get()), kStartRate);
  link.SetDefaultTimeout(kRegionLinkTimeout);
  ioa::Channel_t channel(link);
  tui::ProgressDlgIntf_t& dialog = m_ui.GetProgressDlg();
  dialog.SetItemText(tui::kIdcText1, Text(kIdsOpeningLink));
  const std::uint32_t rate = m_params.unit.baudRate.Get();
  if (m_productData.GetProductId() == kOldRateProduct && m_productData.GetSoftwareVersion() < kOldRateVersion &&
      (rate == 0 || rate > kOldRateLimit)) {
    link.ChangeBaudRate(kOldRateLimit);
  } else if (rate == 0) {
    link.ChangeBaudRate(kFastestRate);
  } else if (rate != kStartRate) {
    link.ChangeBaudRate(rate);
  }
  dialog.SetItemText(tui::kIdcText1, win::ResourceString_t(kIdsLinkRate, __FILE__, __LINE__)
                                         .Format(std::to_wstring(link.GetBaudRate()), __FILE__, __LINE__));
  channel.SendRegion(static_cast<std::int16_t>(regionId), size, in, progress);
}

std::unique_ptr<iol::Link_t> XferThread_t::OpenLink(std::uint32_t timeout) {
  std::unique_ptr<iol::Link_t> link;
  if (m_params.unit.kind == UnitConnection_t::Kind_t::kUsb) {
    link = std::make_unique<iou::UsbLink_t>(*m_cancel, FindUsbPath(false));
  } else {
    link = std::make_unique<ios::SerialLink_t>(*m_cancel, glo::FromUtf8(m_params.unit.portName.Get()), kStartRate);
  }
  link->SetDefaultTimeout(timeout);
  return link;
}

void XferThread_t::VerifyRegionChecksum(std::uint16_t regionId, std::uint32_t size, std::uint32_t expected,
                                        XferProgress_t& progress) {
  std::unique_ptr<iol::Link_t> link = OpenLink(iol::Link_t::DefaultTimeout);
  glo::Assert(link != nullptr, __FILE__, __LINE__);
  ioa::Channel_t channel(*link);
  if (!ioa::SupportsRegionChecksum(channel.GetProtocols())) Exit(kIdsNoChecksumCheck, kMbWarning);
  progress.SetPhase(kPhaseChecksum, 0);
  bool matches = false;
  try {
    matches = channel.CheckRegion(regionId, size, progress) == expected;
  } catch (const ioa::ChecksumFailed_t&) {
    matches = false;
  }
  if (!matches) Exit(kIdsChecksumDiffers, kMbPlain);
}

}  // namespace app
