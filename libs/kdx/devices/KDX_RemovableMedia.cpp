/*
 * Transfers user data, custom maps and raster imagery to and from a mounted medium addressed by
 * its root path. Calls without a progress object open a transfer dialog, while the overloads
 * taking progress or a dialog do the work on the caller's thread. User data goes through
 * RunGuarded, which sorts failures into cancelled, told to the user, or passed on; the overlay
 * operations let theirs reach the caller. Paths on the medium are resolved against the root before
 * use, and file access goes through Files(), which can be replaced by the constructor's argument.
 */
#include "kdx/devices/KDX_RemovableMedia.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "dio/DIO_Stack.h"
#include "fil/FIL_File.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "jnx/JNX_File.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/transfer/KDX_IOAProgressAdapter.h"
#include "kdx/devices/KDX_RemovableMediaUtils.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "kml/KML_Utilities.h"
#include "kml/impl/KML_Paths.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"

namespace kdx {

namespace {

constexpr const char* kMediaSource = "KDX_RemovableMedia";
constexpr unsigned kCopyPhase = 12;
constexpr unsigned kEndPhase = 15;

ioa::Phase_t MediaPhase(unsigned number) { return static_cast<ioa::Phase_t>(number); }

// The overlay operations take a plain progress; a phased one is told the
// phase.
void SetOverlayPhase(thr::Progress_t& progress, unsigned phase) {
  // The cast gives null for a progress without phases, and the call then does nothing.
  if (auto* phased = dynamic_cast<Progress_t*>(&progress)) phased->SetPhase(MediaPhase(phase), 0);
}

// The worker-side operations' catch chain: false when the user cancelled.
// A failure is told once, the dialog (when given) closed, and the worker
// ended; a failure of another kind passes on.
template <class Body_t>
bool RunGuarded(tui::MessageBoxIntf_t& messages, tui::ProgressDlgIntf_t* dialog, Body_t body) {
  // The order of the handlers matters: the specific ones must stand before the catch-all, or a
  // cancel or a request to end the worker would be treated as a failure to show.
  try {
    body();
    return true;
  } catch (const glo::ExitThread_t&) {
    throw;
  } catch (const glo::Terminate_t&) {
    return false;
  } catch (const dio::Exception_t&) {
    // Ends the worker with no message from here and without touching the dialog.
    throw glo::ExitThread_t();
  } catch (...) {
    // Kept so that it can be examined by type more than once: first by ShowMediumFailure, then by
    // the rethrow below for a communications error.
    const std::exception_ptr failure = std::current_exception();
    bool told = false;
    try {
      told = ShowMediumFailure(failure, messages);
      if (!told) {
        try {
          std::rethrow_exception(failure);
        } catch (const glo::CommunicationsError_t&) {
          messages.Show(TransferText(kIdsTroubleCommunicating), kWorkerMessageFlags);
          told = true;
        } catch (...) {
        }
      }
    } catch (...) {
      // A failure while showing the message counts as told, so the worker ends instead of passing
      // the original failure on for a second attempt.
      told = true;
    }
    // The inner handlers have finished by now, so this rethrows the original failure and not one
    // raised while showing it.
    if (!told) throw;
    // Callers that work without a dialog pass null. An exception from Close is dropped so that
    // ExitThread_t is still thrown.
    if (dialog) {
      try {
        dialog->Close();
      } catch (...) {
      }
    }
    throw glo::ExitThread_t();
  }
}

}  // namespace

// The root is joined to names by plain concatenation, so it must end with a separator: "E:/" gives
// "E:/CustomMaps". The files object is not owned and must outlive this one; null selects the
// system's.
RemovableMedia_t::RemovableMedia_t(const std::wstring& root, const std::wstring& displayName,
                                   DeviceFilesIntf_t* files)
    : m_root(root), m_name(displayName), m_files(files) {}

RemovableMedia_t::~RemovableMedia_t() = default;

DeviceFilesIntf_t& RemovableMedia_t::Files() const { return m_files ? *m_files : GetSystemDeviceFiles(); }

const TransferKinds_t& RemovableMedia_t::GetSupportedTransfers() const {
  static const TransferKinds_t kinds{0, 1, 2, 3, 4, 5, 6, 7, 8, 23, 24, 59, 60, 61, 62};
  return kinds;
}

std::vector<std::wstring> RemovableMedia_t::GetMapImages() {
  std::vector<std::wstring> images;
  for (const wchar_t* name : {L"Korvex/kmapbltn.IMG", L"Korvex/kmapsupp.IMG"}) {
    // Each name has its own try, so a link leading off the medium for the first image does not
    // hide the second.
    try {
      const std::wstring path = ResolveOnMedium(m_root, m_root + name, kMediaSource, __LINE__);
      // The form with an error code returns false for a missing or unreadable file instead of
      // throwing.
      std::error_code error;
      if (std::filesystem::is_regular_file(glo::ToUtf8(path), error)) images.push_back(path);
    } catch (const RemovableMediaDeviceError_t&) {
      // A link that would leave the medium lists nothing.
    }
  }
  return images;
}

void RemovableMedia_t::RunTransfer(std::int32_t direction, const DataKinds_t& kinds,
                                   const std::shared_ptr<vdb::Database_t>& database) {
  RemovableMediaXferParams_t params;
  params.database = database;
  params.direction = direction;
  params.kinds = kinds;
  params.root = m_root;
  params.files = m_files;
  // The dialog gets its own medium object with copies of the root and name, held by shared
  // ownership. The files pointer is copied as it is, so its target has to live as long as the
  // transfer.
  params.unit = std::make_shared<RemovableMedia_t>(m_root, m_name, m_files);
  // Every result other than OK, a cancel included, reaches the caller as an exception, so a normal
  // return means the transfer was completed.
  if (RunRemovableMediaTransferDialog(params) != kTransferDialogOk)
    throw IncompleteTransfer_t(kMediaSource, __LINE__);
}

void RemovableMedia_t::Send(vdb::Database_t& database, const DataKinds_t& kinds) {
  RunTransfer(0, kinds, SendCopyOf(database));
}

vdb::Database_t* RemovableMedia_t::Receive(const DataKinds_t& kinds) {
  // Held as a member because the caller receives a plain pointer. That pointer is valid until the
  // next call of this overload or the end of this object, unless someone else shares the database.
  m_received = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  RunTransfer(1, kinds, m_received);
  m_received->EndTransaction();
  return m_received.get();
}

void RemovableMedia_t::Send(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
                            Progress_t& progress, tui::MessageBoxIntf_t& messages) {
  if (!HasUserData(kinds)) return;
  // The two files are written in separate guarded steps, each followed by the end phase;
  // SendUserData instead hands both paths over in one call.
  WriteUserDataFile(database, kinds, cancel, progress, messages, MakeUserDataRezPath(m_root));
  WriteUserDataFile(database, kinds, cancel, progress, messages, MakeUserDataGpxPath(m_root));
}

void RemovableMedia_t::WriteUserDataFile(const vdb::Database_t& database, const DataKinds_t& kinds,
                                         thr::CancelRequested_t& cancel, Progress_t& progress,
                                         tui::MessageBoxIntf_t& messages, const std::wstring& destination) {
  if (HasUserData(kinds)) {
    RunGuarded(messages, nullptr, [&] {
      SendUserDataFiles(Medium_t{m_root, Files()}, {destination}, database, kinds, messages, cancel, progress,
                        MediaPhase(kCopyPhase));
    });
  }
  progress.SetPhase(MediaPhase(kEndPhase), 0);
}

void RemovableMedia_t::Receive(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
                               Progress_t& progress, tui::MessageBoxIntf_t& messages) {
  if (!HasUserData(kinds)) return;
  std::wstring chosen;
  // False means the user cancelled while the file was being chosen. An empty choice is no error
  // either: nothing is read and the database stays as it was.
  if (!RunGuarded(messages, nullptr, [&] { chosen = ChooseUserDataFile(Medium_t{m_root, Files()}); })) return;
  if (!chosen.empty()) ReadUserDataFile(database, kinds, cancel, progress, messages, chosen);
}

void RemovableMedia_t::ReadUserDataFile(vdb::Database_t& database, const DataKinds_t& kinds,
                                        thr::CancelRequested_t& cancel, Progress_t& progress,
                                        tui::MessageBoxIntf_t& messages, const std::wstring& source) {
  if (!HasUserData(kinds)) return;
  if (!RunGuarded(messages, nullptr,
                  [&] { kdx::ReadUserDataFile(source, kinds, database, messages, cancel, progress); }))
    return;
  // Reached after a successful read; a cancel returns above, leaving the transaction open and the
  // end phase unset.
  database.EndTransaction();
  progress.SetPhase(MediaPhase(kEndPhase), 0);
}

void RemovableMedia_t::Send(vdb::Database_t& database, const DataKinds_t& kinds,
                            tui::ProgressDlgIntf_t& progressDialog, tui::MessageBoxIntf_t& messages,
                            thr::CancelRequested_t& cancel) {
  SendUserData(database, kinds, progressDialog, messages, cancel);
}

glo::SmartPtr_t<vdb::Database_t> RemovableMedia_t::Receive(const DataKinds_t& kinds,
                                                           tui::ProgressDlgIntf_t& progressDialog,
                                                           tui::MessageBoxIntf_t& messages,
                                                           thr::CancelRequested_t& cancel) {
  return ReceiveUserData(kinds, progressDialog, messages, cancel);
}

void RemovableMedia_t::SendUserData(const vdb::Database_t& database, const DataKinds_t& kinds,
                                    tui::ProgressDlgIntf_t& progressDialog, tui::MessageBoxIntf_t& messages,
                                    thr::CancelRequested_t& cancel) {
  // Presents the dialog as a progress object, so the same sending code serves both this path and
  // the one with a Progress_t.
  IOAProgressAdapter_t progress(progressDialog, kDirectionSend, m_name);
  if (HasUserData(kinds)) {
    const bool done = RunGuarded(messages, &progressDialog, [&] {
      SendUserDataFiles(Medium_t{m_root, Files()}, {MakeUserDataRezPath(m_root), MakeUserDataGpxPath(m_root)},
                        database, kinds, messages, cancel, progress, MediaPhase(kCopyPhase));
    });
    // After a cancel the end phase is not set. With no user data asked for, the block is skipped
    // and the end phase is set at once.
    if (!done) return;
  }
  progress.SetPhase(MediaPhase(kEndPhase), 0);
}

glo::SmartPtr_t<vdb::Database_t> RemovableMedia_t::ReceiveUserData(const DataKinds_t& kinds,
                                                                   tui::ProgressDlgIntf_t& progressDialog,
                                                                   tui::MessageBoxIntf_t& messages,
                                                                   thr::CancelRequested_t& cancel) {
  glo::SmartPtr_t<vdb::Database_t> database(new vdb::Database_t(vdb::Name_t(L""), 32));
  IOAProgressAdapter_t progress(progressDialog, kDirectionReceive, m_name);
  // Choosing, reading and ending the transaction share one guard, so a failure in any of them is
  // told in the same way and closes the dialog.
  const bool done = RunGuarded(messages, &progressDialog, [&] {
    if (HasUserData(kinds)) {
      const std::wstring chosen = ChooseUserDataFile(Medium_t{m_root, Files()});
      if (!chosen.empty()) kdx::ReadUserDataFile(chosen, kinds, *database, messages, cancel, progress);
    }
    database->EndTransaction();
  });
  // A cancel gives back an empty pointer, and the partly filled database is released with the
  // local one. Callers must test the result.
  if (!done) return {};
  // Also true when no file was chosen or no user data was asked for, since the new database was
  // then never filled.
  if (database->IsEmpty()) EndWithNothingReceived(kinds, messages);
  progress.SetPhase(MediaPhase(kEndPhase), 0);
  return database;
}

void RemovableMedia_t::ReceiveCustomMaps(vdb::Database_t& database, thr::CancelRequested_t&,
                                         thr::Progress_t& progress) {
  SetOverlayPhase(progress, kCopyPhase);
  // The slash is added after resolving, so that the search pattern and the file names below can be
  // appended directly.
  const std::wstring folder = ResolveOnMedium(m_root, m_root + L"CustomMaps", kMediaSource, __LINE__) + L"/";
  // A directory whose name ends in .kmz also matches the pattern and is skipped. Each name found
  // is resolved again, because an entry can itself be a link that leads elsewhere.
  for (const DeviceEntry_t& entry : Files().Find(folder + L"*.kmz"))
    if (!entry.isDirectory) ImportCustomMapFile(FileOnMedium(folder, entry.name, kMediaSource, __LINE__), database);
  database.EndTransaction();
  SetOverlayPhase(progress, kEndPhase);
}

void RemovableMedia_t::ReceiveRasterImagery(vdb::Database_t& database, thr::CancelRequested_t&,
                                            thr::Progress_t& progress) {
  SetOverlayPhase(progress, kCopyPhase);
  const std::wstring folder = ResolveOnMedium(m_root, m_root + L"Imagery", kMediaSource, __LINE__) + L"/";
  for (const DeviceEntry_t& entry : Files().Find(folder + L"*.jnx"))
    if (!entry.isDirectory) jnx::ReadJnxFile(FileOnMedium(folder, entry.name, kMediaSource, __LINE__), database);
  // All files go into one transaction, ended once after the last; an exception from any of them
  // leaves before this line.
  database.EndTransaction();
  SetOverlayPhase(progress, kEndPhase);
}

void RemovableMedia_t::SendCustomMaps(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                                      thr::Progress_t& progress) {
  SendOverlays(database, cancel, progress, false);
}

void RemovableMedia_t::SendRasterImagery(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                                         thr::Progress_t& progress) {
  SendOverlays(database, cancel, progress, true);
}

void RemovableMedia_t::SendOverlays(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                                    thr::Progress_t& progress, bool raster) {
  SetOverlayPhase(progress, kCopyPhase);
  for (const auto& [key, overlay] : database.GetKmlOverlays()) {
    // Splits one overlay list between the two public calls: an overlay with JNX metadata goes out
    // with raster imagery, one without it with custom maps.
    if (overlay.jnxMetadata.IsSet() != raster) continue;
    // Once cancelled nothing more is made.
    if (cancel.IsRequested()) break;
    // Each overlay is first written whole to a temporary file on the PC and then copied, so a
    // failure while making it leaves nothing half written on the medium.
    const win::SmartTempFile_t temporary(raster ? L"jnx" : L"kmz", 0);
    if (raster)
      jnx::WriteJnxFile(overlay, temporary.GetPath());
    else
      kml::ExportKmzFile(overlay, temporary.GetPath());
    // The name is made fit for a path before the extension is added, so an overlay called "Trail"
    // becomes "Trail.kmz" or "Trail.jnx".
    const std::wstring name = kml::impl::SafePathComponent(key.GetName().GetText()) + (raster ? L".jnx" : L".kmz");
    // Just the steps that touch the medium run inside this wrapper; a failure while making the
    // temporary file passes by it.
    RunOnMedium(kMediaSource, __LINE__, [&] {
      const std::wstring destination =
          ResolveOnMedium(m_root, m_root + (raster ? L"Hawkview/" : L"CustomMaps/") + name, kMediaSource, __LINE__);
      const win::SplitPath_t split(destination);
      // The folder has to exist before the copy. For "E:/CustomMaps/Trail.kmz" the drive and
      // directory parts give "E:/CustomMaps/".
      Files().CreateFolders(split.GetDrive() + split.GetDirectory());
      fil::File_t source(temporary.GetPath(), 0, 0);
      // The copy takes the cancel request too, so a large file can be stopped midway and not just
      // between overlays.
      CopyStreamToFile(source, destination, progress, cancel, Files());
    });
  }
  SetOverlayPhase(progress, kEndPhase);
}

glo::Optional_t<std::uint64_t> RemovableMedia_t::GetMapMemorySize() {
  try {
    const Medium_t medium{m_root, Files()};
    // The space of the present supplementary image counts as available: 200 MB of image and 300 MB
    // free give 500 MB. Without such an image its share is 0.
    const glo::Optional_t<std::uint64_t> image = medium.FileSize(
        ResolveOnMedium(m_root, MakeSupplementaryMapPath(m_root), kMediaSource, __LINE__));
    return glo::Optional_t<std::uint64_t>((image.IsSet() ? image.Get() : 0) + medium.FreeSpace());
  } catch (const win::Error_t&) {
    // Turns a system error into the communications error that RunGuarded has a message for; other
    // exceptions pass unchanged.
    throw glo::CommunicationsError_t(kMediaSource, __LINE__, L"");
  }
}

}  // namespace kdx
