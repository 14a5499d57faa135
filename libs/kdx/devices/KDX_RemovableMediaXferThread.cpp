#include "kdx/devices/KDX_RemovableMediaXferThread.h"

#include <memory>
#include <string>
#include <utility>

#include "dsk/DSK_Disk.h"
#include "dsk/DSK_Exception.h"
#include "dsk/DSK_File.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_SmartPtr.h"
#include "kdx/mapset/KDX_CreateMapImage.h"
#include "kdx/mapset/KDX_MapBuilder.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_Gps.h"
#include "kdx/core/KDX_MapImagePhaseChange.h"
#include "kdx/mapset/KDX_MapSetDirectory.h"
#include "kdx/devices/KDX_RemovableMediaUtils.h"
#include "mpl/MPL_FileMedia.h"
#include "net/NET_Utilities.h"
#include "win/WIN_File.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"

namespace kdx {

namespace {

constexpr const char* kThreadSource = "KDX_RemovableMediaXferThread";
constexpr unsigned kImagePhase = 11;
constexpr unsigned kUserDataPhase = 7;
constexpr unsigned kDonePhase = 15;
// The phase the overlay files move in.
constexpr unsigned kOverlayPhase = 12;

ioa::Phase_t PhaseOf(unsigned number) { return static_cast<ioa::Phase_t>(number); }

// The medium's map image for reading, with the worker's cancel.
class MediumImage_t {
 public:
  MediumImage_t(const std::wstring& path, thr::CancelRequested_t& cancel)
      : m_disk(new dsk::Disk_t(glo::SmartPtr_t<dsk::Media_t>(new mpl::FileMedia_t(path, true, L"", nullptr,
                                                                                    cancel.Clone())),
                               dsk::Disk_t::kReadOnly)) {}
  dsk::Disk_t& Disk() { return *m_disk; }

 private:
  glo::SmartPtr_t<dsk::Disk_t> m_disk;
};

// Moves the worker's bar by what an overlay operation copies, without the
// operation's phases: its closing phase is the worker's done phase.
class OverlayProgress_t : public thr::Progress_t {
 public:
  explicit OverlayProgress_t(Progress_t& progress) : m_progress(progress) {}
  void Advance(unsigned delta) override { m_progress.Advance(delta); }

 private:
  Progress_t& m_progress;
};

bool HasOverlayOfKind(const vdb::Database_t& database, bool raster) {
  for (const auto& entry : database.GetKmlOverlays())
    if (entry.second.jnxMetadata.IsSet() == raster) return true;
  return false;
}

// Asks a question of the pre-programmed image; No ends the worker.
void AskOrEnd(tui::MessageBoxIntf_t& messages, const std::wstring& question) {
  if (messages.Show(question, kWarningYesNoDefaultNo) == kAnswerNo) throw glo::ExitThread_t();
}

}  // namespace

bool RemovableMediaCatchEntries(const std::exception_ptr& failure, TransferUiIntf_t& ui) {
  return ShowMediumFailure(failure, ui.GetMessageBox());
}

unsigned RemovableMediaXferThread_t::Main(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                                          const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory) {
  glo::Assert(params.database != nullptr, kThreadSource, __LINE__);
  glo::AutoPtr_t<dio::AccessPointIntf_t> ownAccessPoint = accessPoint.Clone();
  std::unique_ptr<TransferUiIntf_t> ui = uiFactory(*ownAccessPoint);
  glo::Assert(ui != nullptr, kThreadSource, __LINE__);
  RemovableMediaXferThread_t worker(params, *ownAccessPoint, *ui, uiFactory);
  worker.Run(stopEvent);
  return 0;
}

RemovableMediaXferThread_t::RemovableMediaXferThread_t(const Params_t& params,
                                                       const dio::AccessPointIntf_t& accessPoint,
                                                       TransferUiIntf_t& ui, const TransferUiFactory_t& uiFactory)
    : m_params(params), m_accessPoint(accessPoint), m_ui(ui), m_uiFactory(uiFactory) {}

DeviceFilesIntf_t& RemovableMediaXferThread_t::Files() const {
  return m_params.files ? *m_params.files : GetSystemDeviceFiles();
}

void RemovableMediaXferThread_t::Run(const win::Event_t& stopEvent) {
  RunInTransferCatchChain(
      [&] {
        try {
          Transfer(stopEvent);
        } catch (const RemovableMediaDeviceError_t& error) {
          // A cancelled operation of the medium ends the worker quietly;
          // the dialog is left to the user's abort.
          if (error.GetErrorCode() != win::kErrorOperationAborted) throw;
        }
      },
      m_ui, RemovableMediaCatchEntries, &stopEvent);
}

void RemovableMediaXferThread_t::Transfer(const win::Event_t& stopEvent) {
  auto progress = std::make_shared<Progress_t>(0, ioa::Phase_t::kInitializing);
  // Made first so it goes last: a failure stops the progress thread (at most
  // the stop limit) before the catch chain reports it.
  ProgressThreadHolder_t progressThread(GetRemovableMediaProgressTable(), progress, m_params.direction,
                                        m_accessPoint, stopEvent, m_uiFactory);
  thr::AbortSignaledFunctor_t cancel(stopEvent.Get());
  if (m_params.direction != 0)
    Receive(cancel, *progress);
  else
    Send(cancel, *progress);
  progress->SetPhase(PhaseOf(kDonePhase), 0);
  // The progress thread ends by itself once it has shown the completion
  // page; one that does not is stopped rather than waited for forever.
  progressThread.WaitForEnd(m_params.doneWait);
}

void RemovableMediaXferThread_t::Send(thr::CancelRequested_t& cancel, Progress_t& progress) {
  if (HasMaps(m_params.kinds)) SendMapImage(cancel, progress);
  const DataKinds_t& kinds = m_params.kinds;
  if (HasWaypoints(kinds) || HasRoutes(kinds) || HasTracks(kinds)) {
    const Medium_t medium{m_params.root, Files()};
    SendUserDataFiles(medium, {MakeUserDataRezPath(m_params.root), MakeUserDataGpxPath(m_params.root)},
                      *m_params.database, kinds, m_ui.GetMessageBox(), cancel, progress, PhaseOf(kUserDataPhase));
  }
  // The document's overlays go with whatever is sent: the dialog has no box
  // of their own.
  vdb::Database_t& database = *m_params.database;
  if (!m_params.unit || (!HasOverlayOfKind(database, false) && !HasOverlayOfKind(database, true))) return;
  progress.SetPhase(PhaseOf(kOverlayPhase), 0);
  OverlayProgress_t copied(progress);
  if (HasOverlayOfKind(database, false)) m_params.unit->SendCustomMaps(database, cancel, copied);
  if (HasOverlayOfKind(database, true)) m_params.unit->SendRasterImagery(database, cancel, copied);
}

void RemovableMediaXferThread_t::SendMapImage(thr::CancelRequested_t& cancel, Progress_t& progress) {
  tui::MessageBoxIntf_t& messages = m_ui.GetMessageBox();
  const std::unique_ptr<vdb::Database_t> installed = LeaveOutUninstalledMaps(messages, *m_params.database);
  const vdb::Database_t& database = installed ? *installed : *m_params.database;
  if (database.GetMaps().empty()) return;
  const Medium_t medium{m_params.root, Files()};
  std::wstring target;
  bool preprogrammed = false;
  // The image there is replaced, so its room counts.
  const std::uint64_t available = RunOnMedium(kThreadSource, __LINE__, [&] {
    target = ResolveOnMedium(m_params.root, MakeSupplementaryMapPath(m_params.root), kThreadSource, __LINE__);
    std::uint64_t room = medium.FreeSpace();
    const glo::Optional_t<std::uint64_t> old = medium.FileSize(target);
    if (old.IsSet()) {
      room += old.Get();
      try {
        MediumImage_t image(target, cancel);
        preprogrammed = image.Disk().IsPreprogrammed();
      } catch (const dsk::BadStream_t&) {
        // Not a map image: replaced without a question.
      }
    }
    return room;
  });
  if (preprogrammed) {
    AskOrEnd(messages, win::ResourceString_t(kIdsPreprogrammedErase, kThreadSource, __LINE__)
                           .Format(net::GetDefaultServerHost(), kThreadSource, __LINE__));
    AskOrEnd(messages, win::ResourceString_t(kIdsPreprogrammedCaution, kThreadSource, __LINE__).Get());
  }

  const win::SmartTempFile_t temporary(L"img", 0);
  PhaseChange_t phases(progress);
  CreateMapImage(messages, progress, cancel, phases, temporary.GetPath(), database, m_params.root,
                 glo::Optional_t<std::uint64_t>(available), true, false);
  win::File_t image(temporary.GetPath(), win::kGenericRead, win::kOpenExisting);
  std::int32_t size = 0;
  glo::NarrowToInt(static_cast<std::int64_t>(image.GetSize()), size, kThreadSource, __LINE__);
  if (available < static_cast<std::uint64_t>(size)) {
    messages.Show(FormatMapSetSizeMessage(static_cast<std::uint64_t>(size), available), kWorkerMessageFlags);
    throw glo::ExitThread_t();
  }
  RunOnMedium(kThreadSource, __LINE__, [&] {
    const win::SplitPath_t split(target);
    medium.files.CreateFolders(split.GetDrive() + split.GetDirectory());
  });
  progress.SetPhase(PhaseOf(kImagePhase), static_cast<unsigned>(size));
  CopyFileToMedium(image, target, progress, cancel, medium.files);
}

void RemovableMediaXferThread_t::Receive(thr::CancelRequested_t& cancel, Progress_t& progress) {
  vdb::Database_t& database = *m_params.database;
  // Everything it held goes, and nothing of it can be undone.
  database.Clear();
  const DataKinds_t& kinds = m_params.kinds;
  if (HasMaps(kinds)) ReceiveMapSet(cancel, progress);
  if (HasWaypoints(kinds) || HasTracks(kinds) || HasRoutes(kinds)) {
    const Medium_t medium{m_params.root, Files()};
    const std::wstring chosen = ChooseUserDataFile(medium);
    if (!chosen.empty()) ReadUserDataFile(chosen, kinds, database, m_ui.GetMessageBox(), cancel, progress);
  }
  if (m_params.unit) {
    progress.SetPhase(PhaseOf(kOverlayPhase), 0);
    OverlayProgress_t copied(progress);
    m_params.unit->ReceiveCustomMaps(database, cancel, copied);
    m_params.unit->ReceiveRasterImagery(database, cancel, copied);
  }
  database.EndTransaction();
  if (database.IsEmpty()) EndWithNothingReceived(kinds, m_ui.GetMessageBox());
}

void RemovableMediaXferThread_t::ReceiveMapSet(thr::CancelRequested_t& cancel, Progress_t& progress) {
  vdb::Database_t& database = *m_params.database;
  const Medium_t medium{m_params.root, Files()};
  try {
    RunOnMedium(kThreadSource, __LINE__, [&] {
      medium.CheckPresent();
      const std::wstring path =
          ResolveOnMedium(m_params.root, MakeSupplementaryMapPath(m_params.root), kThreadSource, __LINE__);
      if (!medium.FileSize(path).IsSet()) return;
      MediumImage_t image(path, cancel);
      if (image.Disk().GetPartitionCount() == 0) return;
      dsk::DirectoryImpl_t& directory = image.Disk().GetPartition(0).GetDirectory();
      for (const dsk::DirectoryImpl_t::Entry_t& entry : directory) {
        // Only the name the builder writes, in its case.
        if (entry.isDirectory || entry.name != kMapSetDirectoryName) continue;
        progress.SetPhase(PhaseOf(kImagePhase), 2);
        dsk::File_t file(entry.name, directory, dsk::File_t::kRead, image.Disk());
        file.Open();
        const win::SmartTempFile_t temporary(L"vdt", 0);
        dsk::ExtractFile(file, temporary.GetPath());
        progress.Advance(1);
        if (!ReadVdtFile(temporary.GetPath(), database)) throw glo::Exception_t(kThreadSource, __LINE__);
        progress.Advance(1);
        return;
      }
    });
  } catch (const dsk::BadStream_t&) {
    // Not a map image: the receive goes on without maps.
    database.EraseAllMaps();
  }
}

}  // namespace kdx
