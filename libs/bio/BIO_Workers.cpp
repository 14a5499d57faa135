/*
 * Runs the transfers behind the screenshot and picture dialogs. A thread procedure builds a worker
 * and calls its Run inside RunInPictureCatchTable, which turns whatever is thrown into a message,
 * a report or a quiet end. Run opens the link, puts a channel on it, negotiates the serial rate,
 * moves the data, and calls EndWorkerRun after the link object is gone. The stop event is shared
 * by all of it: it drives the cancel handed to the link and decides whether a finished run may
 * still touch the dialog. Picture transfers that end early do so by throwing, since a plain return
 * from Transfer counts as success.
 */
#include "bio/BIO_Workers.h"

#include <exception>
#include <functional>

#include "bio/BIO_BitmapFile.h"
#include "bio/BIO_Exception.h"
#include "bio/BIO_ScreenShot.h"
#include "dio/DIO_Stack.h"
#include "errlog/ERR_ProxyFatalDialog.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "ioa/IOA_Packet.h"
#include "iol/IOL_Exception.h"
#include "ios/IOS_BaudRateNegotiator.h"
#include "ios/IOS_SerialLink.h"
#include "iou/IOU_UsbLink.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Error.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_StructuredException.h"

namespace bio {

namespace {

std::wstring Text(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// The place is passed twice, once for finding the string and once for formatting it. It names this
// helper, not the caller.
std::wstring Formatted(unsigned id, const std::wstring& argument) {
  return win::ResourceString_t(id, __FILE__, __LINE__).Format(argument, __FILE__, __LINE__);
}

// The serial variants' faster rate for the length of a run.
std::unique_ptr<ios::BaudRateNegotiator_t> Negotiate(const UnitAddress_t& address, iol::Link_t& link) {
  // Null is the normal result for USB. Callers hold the pointer just for its lifetime and make no
  // calls through it.
  if (!address.IsSerial()) return nullptr;
  // OpenLink builds a SerialLink_t exactly when IsSerial() is true, so the cast holds for a link
  // opened from the same address. Any other link would raise std::bad_cast.
  return std::make_unique<ios::BaudRateNegotiator_t>(dynamic_cast<ios::SerialLink_t&>(link), *address.baudRate);
}

// Shows a message and closes; false for a failure that is not one of these.
bool ShowKnownFailure(const std::exception_ptr& failure, const WorkerUi_t& ui, const UnitAddress_t& address) {
  try {
    // Rethrowing lets the handlers sort the stored failure by type. The first matching handler
    // wins, so a derived type has to stand before its base.
    std::rethrow_exception(failure);
  } catch (const UnsupportedImage_t&) {
    ui.messages.Show(Formatted(kIdsUnsupportedPicture, win::GetAppMetaData().GetProductName()), kPlainMessage);
  } catch (const ImageMismatch_t&) {
    // The list's text without a list.
    ui.messages.Show(Formatted(kIdsFilesDoNotFit, L""), kPlainMessage);
  } catch (const InvalidBitmap_t&) {
    ui.messages.Show(Text(kIdsInvalidBitmap), kPlainMessage);
  } catch (const glo::Timeout_t&) {
    ui.messages.Show(Text(address.TimeoutMessage()), kPlainMessage);
  } catch (const iol::Abort_t& e) {
    // Other reasons end quietly: returning here skips the Close below, and true keeps the caller
    // from reporting the abort as an unknown failure.
    if (e.GetReason() != 1 && e.GetReason() != 2) return true;
    ui.messages.Show(Text(e.GetReason() == 1 ? kIdsUnitAborted : kIdsUnitRefused), kWarningMessage);
  } catch (const glo::CommunicationsError_t&) {
    ui.messages.Show(Text(kIdsCommunications), kWarningMessage);
  } catch (...) {
    // The dialog stays open here because the caller still reports through it and closes it
    // afterwards.
    return false;
  }
  ui.progress.Close();
  return true;
}

}  // namespace

void UnitAddress_t::Check() const {
  // Fails for both and for neither. A port name without a baud rate does not count as serial, so
  // together with a USB path it passes as USB.
  glo::Assert(IsSerial() != usbPath.has_value(), __FILE__, __LINE__);
}

std::unique_ptr<iol::Link_t> UnitAddress_t::OpenLink(thr::CancelRequested_t& cancel) const {
  Check();
  // The link starts at the safe rate whatever the address says; the address's own rate is applied
  // later by Negotiate.
  if (IsSerial()) return std::make_unique<ios::SerialLink_t>(cancel, *portName, ios::BaudRateNegotiator_t::kSafeRate);
  return std::make_unique<iou::UsbLink_t>(cancel, *usbPath);
}

void RunInPictureCatchTable(const std::function<void()>& body, const WorkerUi_t& ui, const UnitAddress_t& address,
                            const win::Event_t& stopEvent) {
  // A failure while reporting ends the worker; there is nobody left to tell.
  try {
    try {
      body();
    } catch (const glo::ExitThread_t&) {
      // Whoever threw this has already told the user, so closing is all that is left.
      ui.progress.Close();
    } catch (const glo::Terminate_t&) {
    } catch (const dio::Exception_t& e) {
      // After the user's stop the dialog's end is shut on purpose.
      if (!stopEvent.Wait(0)) err::FatalDialog_t report(e);
    } catch (...) {
      // Keeps the exception alive beyond this handler's sorting, so that it can be thrown a second
      // time below if ShowKnownFailure does not recognise it.
      const std::exception_ptr failure = std::current_exception();
      if (ShowKnownFailure(failure, ui, address)) return;
      try {
        // Second sorting, from the most specific report to the least. The last handler has no
        // exception object to describe and sends a fixed text instead.
        std::rethrow_exception(failure);
      } catch (const win::StructuredException_t& e) {
        err::ProxyFatalDialog_t::ReportExceptionAt(ui.fatal, __FILE__, __LINE__, e);
      } catch (const glo::Exception_t& e) {
        err::ProxyFatalDialog_t::ReportException(ui.fatal, e);
      } catch (const std::exception& e) {
        err::ProxyFatalDialog_t::ReportStdException(ui.fatal, __FILE__, __LINE__, e);
      } catch (...) {
        err::ProxyFatalDialog_t::ReportUnknownException(ui.fatal, __FILE__, __LINE__, Text(kIdsUnknownError));
      }
      // Comes after the report, which goes through the same dialog. A report that throws lands in
      // the outer catch and skips this.
      ui.progress.Close();
    }
  } catch (...) {
  }
}

void EndWorkerRun(const WorkerUi_t& ui, const win::Event_t& stopEvent) {
  // A zero wait only polls. Once the stop is set the dialog may be going away, so it is left
  // alone.
  if (stopEvent.Wait(0)) return;
  ui.progress.ShowDone();
  ui.progress.Close();
}

// The parameters are copied, but the stop event and the interfaces inside ui are held by reference
// and must outlive the worker.
GpsScreenShotThread_t::GpsScreenShotThread_t(const ScreenShotParams_t& params, const WorkerUi_t& ui,
                                             const win::Event_t& stopEvent)
    : m_params(params), m_ui(ui), m_stopEvent(stopEvent) {}

void GpsScreenShotThread_t::Run() {
  glo::Assert(m_params.information && m_params.pixels, __FILE__, __LINE__);
  // Declared before the link so that it is destroyed after it.
  thr::AbortSignaledFunctor_t cancel(m_stopEvent.Get());
  std::unique_ptr<iol::Link_t> link = m_params.address.OpenLink(cancel);
  {
    // The inner block ends the rate negotiator first, then the channel, while the link they work
    // on still exists.
    ioa::Channel_t channel(*link);
    const ScreenShotFormat_t* format = FindScreenShotFormat(channel.GetProductData().GetProductId());
    // Tested before the rate changes and before the command goes out, so an unsupported unit is
    // left as it was.
    if (!format) {
      m_ui.messages.Show(Text(kIdsNoScreenShots), kPlainMessage);
      m_ui.progress.Close();
      return;
    }
    std::unique_ptr<ios::BaudRateNegotiator_t> rate = Negotiate(m_params.address, *link);
    // A screenshot cannot be stopped half-way.
    m_ui.progress.DisableCancel();
    channel.SendCommand(kCommandScreenShot);
    const std::uint32_t timeout = link->GetDefaultTimeout();
    ScreenShotAssembler_t assembler(*format);
    RawPacket_t record(kScreenData);
    link->GetPacket(record, timeout);
    assembler.TakeHeader(iol::Frame_t(kScreenData, record.GetBytes()));
    m_ui.progress.SetItemText(tui::kIdcText3, Text(kIdsReceivingScreen));
    WorkerProgress_t progress(m_ui.progress);
    // The total is the raw buffer's size and each record advances by its pixel bytes, so a
    // complete picture ends at 100 percent.
    progress.SetTotal(static_cast<unsigned>(assembler.GetBufferSize()), true);
    // Every record but the junk a unit might add moves the picture on; the
    // bound keeps a unit that sends only junk from holding the worker.
    const std::size_t limit = assembler.GetBufferSize() + 65536;
    // An empty buffer is complete from the start; without this the loop would wait for a record
    // that need not come.
    bool complete = assembler.GetBufferSize() == 0;
    for (std::size_t n = 0; !complete; ++n) {
      // A 1000-byte buffer allows 66536 records: enough for one pixel byte in each, plus 65536
      // that carry none.
      if (n == limit) throw iol::BadFrame_t(iol::Frame_t(kScreenData), __FILE__, __LINE__);
      link->GetPacket(record, timeout);
      const iol::Frame_t frame(kScreenData, record.GetBytes());
      std::size_t pixelBytes = 0;
      complete = assembler.TakeRecord(frame, &pixelBytes);
      progress.Advance(static_cast<unsigned>(pixelBytes));
    }
    // Built in locals and moved out last, so a throw from Finish leaves the caller's vectors
    // untouched.
    std::vector<std::uint8_t> information, pixels;
    assembler.Finish(information, pixels);
    *m_params.information = std::move(information);
    *m_params.pixels = std::move(pixels);
  }
  // The link goes before the dialog hears that the run is done.
  link.reset();
  EndWorkerRun(m_ui, m_stopEvent);
}

unsigned GpsScreenShotThreadProc(const ScreenShotParams_t& params, const WorkerUi_t& ui,
                                 const win::Event_t& stopEvent) {
  // The worker lives inside the lambda, so its link is already unwound when a handler shows a
  // message. The call is synchronous, which keeps the captured references valid.
  RunInPictureCatchTable([&] { GpsScreenShotThread_t(params, ui, stopEvent).Run(); }, ui, params.address, stopEvent);
  return 0;
}

std::wstring PictureFilePath(const std::wstring& folder, const ImageInfo_t& picture) {
  std::wstring name = glo::ToWideString(picture.name, glo::kCodePageWindows1252);
  bool safe = !name.empty() && name != L"." && name != L"..";
  for (wchar_t c : name)
    if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F) safe = false;
  // One bad character replaces the whole name: "A/B" with id 7 becomes "image7.bmp".
  if (!safe) name = L"image" + std::to_wstring(picture.id);
  std::wstring path = folder;
  if (!path.empty() && path.back() != L'/') path += L'/';
  return path + name + L".bmp";
}

PictureWorker_t::PictureWorker_t(const UnitAddress_t& address, const WorkerUi_t& ui, const win::Event_t& stopEvent)
    : m_address(address), m_ui(ui), m_stopEvent(stopEvent), m_progress(ui.progress) {}

void PictureWorker_t::Run() {
  thr::AbortSignaledFunctor_t cancel(m_stopEvent.Get());
  std::unique_ptr<iol::Link_t> link = m_address.OpenLink(cancel);
  {
    Channel_t channel(*link);
    std::unique_ptr<ios::BaudRateNegotiator_t> rate = Negotiate(m_address, *link);
    // A throw from here skips EndWorkerRun, yet unwinding still ends the rate, the channel and the
    // link in that order.
    Transfer(channel);
  }
  link.reset();
  EndWorkerRun(m_ui, m_stopEvent);
}

bool PictureWorker_t::FileFits(const std::wstring& path, const D908ImgDef_t& definition) {
  try {
    std::vector<std::uint8_t> information, pixels;
    win::ReadBitmapFile(path, information, pixels);
    // Reports a misfit by throwing, hence the handlers below. Types not listed there travel on to
    // the catch table.
    Channel_t::CheckBitmap(definition, information, pixels);
    return true;
  } catch (const ImageMismatch_t&) {
  } catch (const InvalidBitmap_t&) {
  } catch (const UnsupportedImage_t&) {
  } catch (const win::FileError_t&) {
  } catch (const glo::FileError_t&) {
  }
  return false;
}

namespace {

std::uint32_t PictureBytes(const ImageInfo_t& picture) {
  std::uint32_t size = 0;
  bio_GetImageSizes(picture.definition, &size, nullptr);
  return size;
}

void SendFile(Channel_t& channel, const ImageInfo_t& picture, const std::wstring& path, thr::Progress_t& progress) {
  std::vector<std::uint8_t> information, pixels;
  win::ReadBitmapFile(path, information, pixels);
  channel.WriteImage(picture, information, pixels, progress);
}

void ReceiveFile(Channel_t& channel, const ImageInfo_t& picture, const std::wstring& path, thr::Progress_t& progress) {
  std::vector<std::uint8_t> information, pixels;
  // The file is written after the whole picture has arrived, so a failed transfer leaves an
  // existing file as it was.
  channel.ReadImage(picture, information, pixels, progress);
  win::WriteBitmapFile(path, information, pixels);
}

}  // namespace

GpsSingleXferThread_t::GpsSingleXferThread_t(const SingleXferParams_t& params, const WorkerUi_t& ui,
                                             const win::Event_t& stopEvent)
    : PictureWorker_t(params.address, ui, stopEvent), m_params(params) {}

void GpsSingleXferThread_t::Transfer(Channel_t& channel) {
  GetProgress().SetTotal(PictureBytes(m_params.picture), true);
  if (m_params.direction != 0) {
    GetUi().progress.SetItemText(tui::kIdcText3, Text(kIdsReceivingPicture));
    ReceiveFile(channel, m_params.picture, m_params.path, GetProgress());
    return;
  }
  GetUi().progress.SetItemText(tui::kIdcText3, Text(kIdsSendingPicture));
  if (!FileFits(m_params.path, m_params.picture.definition)) {
    GetUi().messages.Show(Formatted(kIdsFileDoesNotFit, m_params.path) + Text(kIdsChooseOtherFiles), kPlainMessage);
    // Returning instead would let Run show the transfer as done.
    throw glo::ExitThread_t();
  }
  SendFile(channel, m_params.picture, m_params.path, GetProgress());
}

GpsXferThread_t::GpsXferThread_t(const ListXferParams_t& params, const WorkerUi_t& ui, const win::Event_t& stopEvent)
    : PictureWorker_t(params.address, ui, stopEvent), m_params(params) {}

void GpsXferThread_t::Transfer(Channel_t& channel) {
  std::uint64_t total = 0;
  for (const ImageInfo_t& picture : m_params.pictures) total += PictureBytes(picture);
  // Summed in 64 bits and capped: 300 pictures of 16 MB make 5033164800, which would wrap in 32
  // bits.
  GetProgress().SetTotal(static_cast<unsigned>(std::min<std::uint64_t>(total, 0xFFFFFFFFu)), true);
  if (m_params.direction != 0) {
    GetUi().progress.SetItemText(tui::kIdcText3, Text(kIdsReceivingPictures));
    for (const ImageInfo_t& picture : m_params.pictures)
      ReceiveFile(channel, picture, PictureFilePath(m_params.folder, picture), GetProgress());
    return;
  }
  GetUi().progress.SetItemText(tui::kIdcText3, Text(kIdsSendingPictures));
  std::wstring failed;
  // Every file is checked before the first is sent, so one misfit leaves the unit unchanged and
  // the message can list all of them.
  for (const ImageInfo_t& picture : m_params.pictures) {
    const std::wstring path = PictureFilePath(m_params.folder, picture);
    if (!FileFits(path, picture.definition)) failed += L"\t" + path + L"\n";
  }
  if (!failed.empty()) {
    GetUi().messages.Show(Formatted(kIdsFilesDoNotFit, failed) + Text(kIdsChooseOtherFiles), kPlainMessage);
    throw glo::ExitThread_t();
  }
  // PictureFilePath depends on its arguments alone, so this pass names the same files that were
  // checked.
  for (const ImageInfo_t& picture : m_params.pictures)
    SendFile(channel, picture, PictureFilePath(m_params.folder, picture), GetProgress());
}

unsigned GpsSingleXferThreadProc(const SingleXferParams_t& params, const WorkerUi_t& ui,
                                 const win::Event_t& stopEvent) {
  RunInPictureCatchTable([&] { GpsSingleXferThread_t(params, ui, stopEvent).Run(); }, ui, params.address, stopEvent);
  return 0;
}

unsigned GpsXferThreadProc(const ListXferParams_t& params, const WorkerUi_t& ui, const win::Event_t& stopEvent) {
  RunInPictureCatchTable([&] { GpsXferThread_t(params, ui, stopEvent).Run(); }, ui, params.address, stopEvent);
  return 0;
}

}  // namespace bio
