/*
 * Runs one map transfer to the Palm desktop's install queue on a worker thread. ThreadMain hands
 * over to the shared worker frame, and Run wraps Transfer in the common catch chain and then
 * clears the queue files. Transfer starts the progress display and calls SendMaps, which
 * estimates, checks disk space, builds the image and passes it to Queue as a database or a card
 * image. Failures travel as exceptions, with glo::ExitThread_t thrown once a message has been
 * shown, so the done phase is reached only after a complete send.
 */
#include "kdx/devices/KDX_PalmXferThread.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "dsk/DSK_Exception.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "kdx/mapset/KDX_CreateMapImage.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "plm/PLM_Desktop.h"
#include "plm/PLM_Exception.h"
#include "plm/PLM_ImgToPdb.h"
#include "plm/PLM_Libraries.h"
#include "plm/PLM_Utilities.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"

namespace kdx {

namespace {

constexpr unsigned kIdsMapSetTooLarge = 8438;
constexpr unsigned kErrorIconFlags = 0x10;

// Translates the image builder's phase callbacks into this worker's progress phases, each starting
// at 0. It holds only a reference, so the progress object must outlive it.
class PalmPhases_t : public MapImagePhaseChangeIntf_t {
 public:
  explicit PalmPhases_t(Progress_t& progress) : m_progress(progress) {}
  void IndexPhase() override { SetPhase(m_progress, PalmProgressThread_t::Phase_t::kBuildingIndexFiles, 0); }
  void TrafficPhase() override { SetPhase(m_progress, PalmProgressThread_t::Phase_t::kBuildingTrafficFiles, 0); }
  void BuildPhase() override { SetPhase(m_progress, PalmProgressThread_t::Phase_t::kBuildingMapSet, 0); }

 private:
  Progress_t& m_progress;
};

std::wstring PalmText(unsigned id, const std::vector<std::wstring>& args) {
  return win::ResourceString_t(id, __FILE__, __LINE__).FormatArgs(args, __FILE__, __LINE__);
}

void Show(TransferUiIntf_t& ui, const std::wstring& text, unsigned flags) {
  ui.GetMessageBox().Show(text, flags);
}

// The error code overload makes a missing file harmless. That matters because Queue and Run may
// both delete the same file.
void RemoveQuietly(const std::wstring& path) {
  std::error_code error;
  std::filesystem::remove(glo::ToUtf8(path), error);
}

// The folder that holds the path, which stands for its drive in messages.
std::wstring FolderOf(const std::wstring& path) {
  const win::SplitPath_t split(path);
  return split.GetDrive() + split.GetDirectory();
}

}  // namespace

unsigned PalmXferThread_t::ThreadMain(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                                      const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory) {
  // SendMaps dereferences the database without a further check, so null has to be ruled out here.
  glo::Assert(params.database != nullptr, __FILE__, __LINE__);
  return RunTransferWorker<PalmXferThread_t>(params, accessPoint, stopEvent, uiFactory);
}

// The parameters are copied, but the access point, the user interface and the factory are kept as
// references and must outlive the worker.
PalmXferThread_t::PalmXferThread_t(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                                   TransferUiIntf_t& ui, const TransferUiFactory_t& uiFactory)
    : m_params(params), m_accessPoint(accessPoint), m_ui(ui), m_uiFactory(uiFactory) {}

void PalmXferThread_t::Run(const win::Event_t& stopEvent) {
  RunInTransferCatchChain([&] { Transfer(stopEvent); }, m_ui, {}, &stopEvent);
  // Placed after the catch chain so that it also runs after a failure or a cancel. It catches
  // files that never reached Queue, such as a partly written database or a card image whose copy
  // failed.
  const std::wstring folder = win::GetAppTempFolder();
  RemoveQuietly(plm::GetMapPdbName(folder));
  RemoveQuietly(plm::GetMapImgName(folder));
}

void PalmXferThread_t::Transfer(const win::Event_t& stopEvent) {
  // Shared with the progress thread holder, which is set up before the work starts; SendMaps then
  // reports through the same object.
  auto progress = std::make_shared<Progress_t>(0, ioa::Phase_t::kInitializing);
  ProgressThreadHolder_t progressThread(GetPalmProgressTable(), progress, kDirectionSend, m_accessPoint, stopEvent,
                                        m_uiFactory);
  m_ui.GetProgressDlg().SetTitle(PalmText(kIdsSendingToNamed, {TransferText(kIdsPalmName)}));
  thr::AbortSignaledFunctor_t cancel(stopEvent.Get());
  SendMaps(cancel, *progress);
  SetPhase(*progress, PalmProgressThread_t::Phase_t::kDone, 0);
  // Waits for the completion page no longer than the limit in the parameters.
  progressThread.WaitForEnd(m_params.doneWait);
}

void PalmXferThread_t::SendMaps(thr::CancelRequested_t& cancel, Progress_t& progress) {
  const std::wstring product = win::GetAppMetaData().GetProductName();
  // Used for the estimate only; the image itself is built at the path given in the parameters.
  const win::SmartTempFile_t scratch(L"doc", 0);
  std::uint64_t estimate = 0;
  try {
    estimate = m_params.estimate ? m_params.estimate(*m_params.database, scratch.GetPath())
                                 : EstimateMapSetSize(*m_params.database, scratch.GetPath(), true);
  } catch (const dsk::ExceededMaxDiskSize_t&) {
    Show(m_ui, PalmText(kIdsMapSetTooLarge, {product}), kWorkerMessageFlags);
    throw glo::ExitThread_t();
  }
  // Asked twice, before and after the build, because the image itself takes up space in between.
  const auto freeSpace = [&] {
    return m_params.freeSpace ? m_params.freeSpace(m_params.imagePath) : win::GetDiskFreeSpace(m_params.imagePath);
  };
  const std::wstring drive = FolderOf(m_params.imagePath);
  const std::uint64_t free = freeSpace();
  // Room for the image and for its copy in the queue.
  if (free / 2 < estimate) {
    Show(m_ui, PalmText(kNoDiskSpaceMessage, {drive}), kWorkerMessageFlags);
    throw glo::ExitThread_t();
  }
  PalmPhases_t phases(progress);
  if (m_params.build) {
    m_params.build(*this, cancel, progress, phases);
  } else {
    // The builder is given the free space measured before the build, not a new reading.
    CreateMapImage(m_ui.GetMessageBox(), progress, cancel, phases, m_params.imagePath, *m_params.database, drive,
                   glo::Optional_t<std::uint64_t>(free), true, false);
  }
  std::error_code error;
  // An image that is missing or cannot be examined becomes a file error naming the image, in place
  // of a filesystem exception.
  const std::uint64_t built = std::filesystem::file_size(glo::ToUtf8(m_params.imagePath), error);
  if (error) throw win::FileError_t(__FILE__, __LINE__, m_params.imagePath);
  // The image is already on the disk, so only its copy still needs room. If 1000 bytes were free,
  // the estimate was 450 and the image came out at 600, the first check passed but the 400 left
  // stop the transfer here.
  if (freeSpace() < built) {
    Show(m_ui, PalmText(kNoDiskSpaceMessage, {drive}), kWorkerMessageFlags);
    throw glo::ExitThread_t();
  }
  SetPhase(progress, PalmProgressThread_t::Phase_t::kSendingMapSet, 0);

  const std::wstring folder = win::GetAppTempFolder();
  plm::Libraries_t libraries;
  // An exact comparison, so the location must be the same resource text that the device uses for
  // its internal storage entry.
  if (m_params.location == TransferText(kIdsInternalStorage)) {
    const std::wstring pdb = plm::GetMapPdbName(folder);
    plm::ImgToPdb(m_params.imagePath, pdb, L"KMAPSUPP");
    Queue(pdb, [&] { plm::InstallFile(m_params.userName, pdb); });
  } else {
    const std::wstring img = plm::GetMapImgName(folder);
    // Both ids are looked up before the image is moved, so an exception from either lookup leaves
    // it in place.
    const std::uint32_t userId = plm::GetUserId(m_params.userName);
    const std::uint32_t locationId = plm::GetStorageLocationId(userId, m_params.location);
    std::filesystem::rename(glo::ToUtf8(m_params.imagePath), glo::ToUtf8(img), error);
    if (error) {
      // Another file system: a copy does what the move would.
      error.clear();
      // Overwriting matches the rename, which also replaces a file left at the target; without it
      // the copy would fail on one.
      std::filesystem::copy_file(glo::ToUtf8(m_params.imagePath), glo::ToUtf8(img),
                                 std::filesystem::copy_options::overwrite_existing, error);
      if (error) throw win::FileError_t(__FILE__, __LINE__, img);
    }
    Queue(img, [&] { plm::InstallFileToCard(userId, locationId, img); });
  }
}

// Any exception other than plm::Error_t passes straight through, and the queue file is then left
// for Run to delete.
void PalmXferThread_t::Queue(const std::wstring& queueFile, const std::function<void()>& install) {
  try {
    install();
  } catch (const plm::Error_t& e) {
    RemoveQuietly(queueFile);
    // Only these two codes get a message here. Others are rethrown, after the file is deleted, for
    // the catch chain around Transfer.
    if (e.GetCode() != plm::kErrCannotRemove && e.GetCode() != plm::kErrBufferTooSmall) throw;
    const win::SplitPath_t split(queueFile);
    Show(m_ui,
         PalmText(e.GetCode() == plm::kErrCannotRemove ? kIdsCannotRemoveQueued : kIdsCannotQueue,
              {win::GetAppMetaData().GetProductName(), split.GetFileName() + split.GetExtension()}),
         kErrorIconFlags);
    throw glo::ExitThread_t();
  }
  // The install aide keeps a copy of its own.
  RemoveQuietly(queueFile);
}

}  // namespace kdx
