#include "kdx/devices/KDX_DcpXferThread.h"

#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include "bin/BIN_ifstream.h"
#include "dsk/DSK_Exception.h"
#include "dsk/DSK_File.h"
#include "dsk/DSK_Geometry.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "kdx/mapset/KDX_CreateMapImage.h"
#include "kdx/mapset/KDX_MapBuilder.h"
#include "kdx/devices/KDX_DcpMedia.h"
#include "kdx/transfer/KDX_DcpProgressThread.h"
#include "kdx/devices/KDX_Gps.h"
#include "kdx/core/KDX_MapImagePhaseChange.h"
#include "kdx/mapset/KDX_MapSetDirectory.h"
#include "kdx/mapset/KDX_UserDataImage.h"
#include "rez/REZ_Exception.h"
#include "usb/USB_DataCard.h"
#include "usb/USB_Exception.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Error.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"

namespace kdx {

namespace {

constexpr int kAnswerYes = 6;
constexpr unsigned kAborted = 995;
constexpr unsigned kNotFound = 2;

void Tell(tui::MessageBoxIntf_t& messageBox, const std::wstring& text) { messageBox.Show(text, kWorkerMessageFlags); }

std::wstring Text(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

bool HoldsUserData(const DataKinds_t& kinds) { return HasWaypoints(kinds) || HasRoutes(kinds) || HasTracks(kinds); }

std::uint64_t FileSize(const std::wstring& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(glo::ToUtf8(path), error);
  glo::Assert(!error, __FILE__, __LINE__);
  if (size > std::numeric_limits<std::uint32_t>::max()) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return size;
}

}  // namespace

std::uint64_t ConfirmCardOverwrite(const std::wstring& programmerPath, thr::CancelRequested_t& cancel,
                                   tui::MessageBoxIntf_t& messageBox) {
  glo::SmartPtr_t<dsk::Media_t> media(new DcpMedia_t(programmerPath, cancel, true));
  const std::uint64_t capacity = media->GetSize();
  bool preprogrammed = false;
  try {
    const glo::SmartPtr_t<dsk::Disk_t> image(new dsk::Disk_t(media, dsk::Disk_t::kReadOnly));
    preprogrammed = image->IsPreprogrammed();
  } catch (const dsk::BadStream_t&) {
    // No readable image: a blank card.
  }
  if (preprogrammed) {
    if (messageBox.Show(PreprogrammedDataWarning(), kCardQuestionFlags) != kAnswerYes) throw glo::ExitThread_t();
    if (messageBox.Show(Text(kIdsLoseCaution), kCardQuestionFlags) != kAnswerYes) throw glo::ExitThread_t();
  }
  return capacity;
}

bool WriteCardUserData(const std::wstring& programmerPath, thr::CancelRequested_t& cancel, Progress_t& progress,
                       const vdb::Database_t& database, const DataKinds_t& kinds, tui::MessageBoxIntf_t& messageBox) {
  RezPhaseChange_t phases(progress);
  glo::SmartPtr_t<DcpMedia_t> card(new DcpMedia_t(programmerPath, cancel, false));
  const glo::SmartPtr_t<dsk::Media_t> media(card.Get());
  {
    glo::SmartPtr_t<dsk::Disk_t> image;
    try {
      image = new dsk::Disk_t(media, dsk::Disk_t::kUpdate);
    } catch (const dsk::BadStream_t&) {
      try {
        image = new dsk::Disk_t(media, dsk::Disk_t::kUpdate, dsk::ComputeGeometry(media->GetSize()));
      } catch (const glo::OutOfRange_t&) {
        Tell(messageBox, win::ResourceString_t(kNoDiskSpaceMessage, __FILE__, __LINE__)
                             .Format(Text(kIdsDataCardProgrammer), __FILE__, __LINE__));
        return false;
      }
    }
    try {
      WriteRezImage(progress, phases, database, kinds, *image);
    } catch (const dsk::DiskFull_t&) {
      Tell(messageBox, Text(kIdsCardFull));
      return false;
    }
    image->Close();
  }
  // The write-back at the medium's end cannot report; this does, before
  // anyone is told of success.
  card->Flush();
  return true;
}

void ReadCardUserData(dsk::Disk_t& image, Progress_t& progress, const DataKinds_t& kinds,
                      vdb::Database_t& database, tui::MessageBoxIntf_t& messageBox) {
  if (!HoldsUserData(kinds)) return;
  RezPhaseChange_t phases(progress);
  try {
    ReadRezImage(progress, phases, image, kinds, database);
  } catch (const fil::BadFilePosition_t&) {
    Tell(messageBox, Text(kIdsCardProblemReading));
  } catch (const rez::InvalidFileFormat_t&) {
    Tell(messageBox, Text(kIdsCardProblemReading));
  } catch (const rez::VersionMismatch_t&) {
    Tell(messageBox, win::ResourceString_t(kIdsCardVersion, __FILE__, __LINE__)
                         .Format(win::GetAppMetaData().GetProductName(), __FILE__, __LINE__));
  }
}

namespace {

// A USB failure by its system code: the programmer gone, or another fault
// with the system's text.
void TellUsbFailure(tui::MessageBoxIntf_t& messages, unsigned code) {
  Tell(messages, code == kNotFound ? Text(kIdsProgrammerNotFound) : Text(kIdsUsbProblem) + win::GetSystemErrorText(code));
}

}  // namespace

bool DcpCatchEntries(const std::exception_ptr& failure, TransferUiIntf_t& ui) {
  tui::MessageBoxIntf_t& messages = ui.GetMessageBox();
  try {
    std::rethrow_exception(failure);
  } catch (const usb::DataCardMissing_t&) {
    Tell(messages, Text(kIdsNoCard));
  } catch (const usb::DataCardUnknown_t& e) {
    Tell(messages, Text(kIdsUnknownCard) + e.GetMessage());
  } catch (const usb::EzUsbDeviceError_t& e) {
    TellUsbFailure(messages, e.GetErrorCode());
  } catch (const CardMediaUnavailable_t& e) {
    TellUsbFailure(messages, e.GetErrorCode());
  } catch (const fil::MediaUnavailable_t& e) {
    Tell(messages, Text(kIdsUsbProblem) + e.GetMessage());
  } catch (const usb::CardCorrupted_t&) {
    Tell(messages, Text(kIdsCardUnreadable));
  } catch (...) {
    return false;
  }
  return true;
}

void RunInDcpCatchChain(const std::function<void()>& body, TransferUiIntf_t& ui, const win::Event_t* stopEvent) {
  RunInTransferCatchChain(
      [&body] {
        // An aborted USB exchange is the user's cancel: the dialog is
        // already closing.
        try {
          body();
        } catch (const usb::EzUsbDeviceError_t& e) {
          if (e.GetErrorCode() == kAborted) throw glo::Terminate_t(__FILE__, __LINE__);
          throw;
        } catch (const CardMediaUnavailable_t& e) {
          if (e.GetErrorCode() == kAborted) throw glo::Terminate_t(__FILE__, __LINE__);
          throw;
        }
      },
      ui, DcpCatchEntries, stopEvent);
}

unsigned DcpXferThread_t::ThreadMain(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                                     const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory) {
  glo::Assert(params.database != nullptr, __FILE__, __LINE__);
  return RunTransferWorker<DcpXferThread_t>(params, accessPoint, stopEvent, uiFactory);
}

DcpXferThread_t::DcpXferThread_t(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                                 TransferUiIntf_t& ui, const TransferUiFactory_t& uiFactory)
    : m_params(params), m_accessPoint(accessPoint), m_ui(ui), m_uiFactory(uiFactory) {}

void DcpXferThread_t::Run(const win::Event_t& stopEvent) {
  RunInDcpCatchChain([&] { Transfer(stopEvent); }, m_ui, &stopEvent);
}

void RunDcpJob(const std::wstring& programmerPath, std::int32_t direction, const dio::AccessPointIntf_t& accessPoint,
               const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory, unsigned doneWait,
               const DcpWork_t& work) {
  auto progress = std::make_shared<Progress_t>(0, ioa::Phase_t::kInitializing);
  auto ended = std::make_shared<win::Event_t>(true, false);
  // The holder goes last: the end signal before it tells the progress
  // thread to stop aborting the programmer.
  std::unique_ptr<ProgressThreadHolder_t> progressThread =
      DcpProgressThread_t::Start(programmerPath, progress, direction, ended, accessPoint, stopEvent, uiFactory);
  const WorkerEndedSignal_t endedSignal(*ended);
  thr::AbortSignaledFunctor_t cancel(stopEvent.Get());
  work(cancel, *progress);
  progress->SetPhase(static_cast<ioa::Phase_t>(GetDcpProgressTable().donePhase), 0);
  progressThread->WaitForEnd(doneWait);
}

void DcpXferThread_t::Transfer(const win::Event_t& stopEvent) {
  RunDcpJob(m_params.programmerPath, m_params.direction, m_accessPoint, stopEvent, m_uiFactory, m_params.doneWait,
            [this](thr::CancelRequested_t& cancel, Progress_t& progress) {
              if (m_params.direction == kDirectionSend) {
                Send(cancel, progress);
              } else {
                Receive(cancel, progress);
              }
            });
}

void DcpXferThread_t::Send(thr::CancelRequested_t& cancel, Progress_t& progress) {
  const std::uint64_t capacity = ConfirmCardOverwrite(m_params.programmerPath, cancel, m_ui.GetMessageBox());
  if (HasMaps(m_params.kinds)) SendMapSet(cancel, progress, capacity);
  if (HoldsUserData(m_params.kinds) &&
      !WriteCardUserData(m_params.programmerPath, cancel, progress, *m_params.database, m_params.kinds,
                         m_ui.GetMessageBox())) {
    throw glo::ExitThread_t();
  }
}

void DcpXferThread_t::SendMapSet(thr::CancelRequested_t& cancel, Progress_t& progress, std::uint64_t capacity) {
  const std::unique_ptr<vdb::Database_t> installed = LeaveOutUninstalledMaps(m_ui.GetMessageBox(), *m_params.database);
  const vdb::Database_t& database = installed ? *installed : *m_params.database;
  if (database.GetMaps().empty()) return;
  PhaseChange_t phases(progress);
  const win::SmartTempFile_t image(L"img", 0);
  CreateMapImage(m_ui.GetMessageBox(), progress, cancel, phases, image.GetPath(), database,
                 Text(kIdsDataCardProgrammer), glo::Optional_t<std::uint64_t>(capacity), true, false);
  usb::DataCard_t card(cancel, m_params.programmerPath);
  const win::SmartTempFile_t programmed(L"img", 0);
  WithTableArea(image.GetPath(), card.GetGeometry(), programmed.GetPath());
  const std::uint64_t size = FileSize(programmed.GetPath());
  DcpCardProgress_t cardProgress(progress);
  {
    bin::ifstream in(programmed.GetPath());
    glo::Assert(in.good(), __FILE__, __LINE__);
    card.Erase(cardProgress);
    card.WriteAll(in, size, cardProgress);
  }
  bin::ifstream in(programmed.GetPath());
  glo::Assert(in.good(), __FILE__, __LINE__);
  if (!card.Verify(in, size, cardProgress)) {
    Tell(m_ui.GetMessageBox(), Text(kIdsNotVerified));
    throw glo::ExitThread_t();
  }
}

void DcpXferThread_t::Receive(thr::CancelRequested_t& cancel, Progress_t& progress) {
  vdb::Database_t& database = *m_params.database;
  database.Clear();
  try {
    glo::SmartPtr_t<dsk::Media_t> media(new DcpMedia_t(m_params.programmerPath, cancel, true));
    // Files of the image hold it by reference count.
    const glo::SmartPtr_t<dsk::Disk_t> image(new dsk::Disk_t(media, dsk::Disk_t::kReadOnly));
    if (HasMaps(m_params.kinds) && image->GetPartitionCount() > 0) {
      dsk::DirectoryImpl_t& directory = image->GetPartition(0).GetDirectory();
      for (const dsk::DirectoryImpl_t::Entry_t& entry : directory) {
        if (entry.isDirectory || entry.name != glo::FromUtf8(kDcpDirectoryFileName)) continue;
        dsk::File_t file(entry.name, directory, dsk::File_t::kRead, *image);
        file.Open();
        const win::SmartTempFile_t copy(L"vdt", 0);
        dsk::ExtractFile(file, copy.GetPath());
        if (!ReadVdtFile(copy.GetPath(), database)) {
          throw glo::Exception_t(__FILE__, __LINE__, L"The map set directory could not be read.");
        }
        break;
      }
    }
    ReadCardUserData(*image, progress, m_params.kinds, database, m_ui.GetMessageBox());
    if (database.IsEmpty()) {
      Tell(m_ui.GetMessageBox(), NoDataOnDeviceMessage(m_params.kinds));
      throw glo::ExitThread_t();
    }
  } catch (const dsk::BadStream_t&) {
    Tell(m_ui.GetMessageBox(), Text(kIdsCardHasNoData));
    throw glo::ExitThread_t();
  }
}

}  // namespace kdx
