// The mass-storage unit's own sends and receives of user data, its overlay
// files and the fitness history it keeps.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dio/DIO_Stack.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Char.h"
#include "glo/GLO_Exception.h"
#include "gpxex/GPXEX_Exception.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "gpxex/GPXEX_Swx.h"
#include "jnx/JNX_File.h"
#include "kdx/core/KDX_DevicePath.h"
#include "kdx/transfer/KDX_FileTransfer.h"
#include "kdx/transfer/KDX_IOAProgressAdapter.h"
#include "kdx/core/KDX_Kinds.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/devices/KDX_RemovableMediaUtils.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/mapset/KDX_UserDataImage.h"
#include "kml/KML_Schemas.h"
#include "kml/KML_Utilities.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_Error.h"
#include "win/WIN_File.h"
#include "win/WIN_FileSearch.h"
#include "win/WIN_Locale.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"

namespace kdx {

namespace {

constexpr const char* kTransfersSource = "KDX_KorvexMassStorage";
constexpr const wchar_t* kGpsData = L"GPSData";
constexpr const wchar_t* kRezFormat = L"REZ 1.1 Default";
constexpr const wchar_t* kNoKnownFormat = L"Device does not support any known file formats";

bool HasExtension(const std::wstring& path, const wchar_t* extension) {
  return glo::ToLower(win::SplitPath_t(path).GetExtension(), win::kLocaleUserDefault) == extension;
}

// Seconds and nanoseconds of the file's last write.
std::pair<std::int64_t, long> LastWrite(const std::wstring& path) {
  try {
    const win::FoundFile_t found(path);
    if (!found.IsFound()) throw MSTORFileNotFound_t(kTransfersSource, __LINE__);
    return {found.GetLastWriteUnixTime(), found.GetLastWriteNanoseconds()};
  } catch (const win::Error_t& error) {
    throw MSTORTroubleCommunicating_t(kTransfersSource, __LINE__, SystemText(error.GetErrorCode()));
  }
}

void SetPhaseOf(thr::Progress_t& progress, ioa::Phase_t phase, unsigned total) {
  if (auto* phased = dynamic_cast<Progress_t*>(&progress)) phased->SetPhase(phase, total);
}

// The unit's file copied whole into a new temporary file; a copy the user
// cut short ends the operation (glo::Terminate_t) and is not read.
glo::SmartPtr_t<win::SmartTempFile_t> CopyFromUnit(MSTORTransferIntf_t& strategy, const std::wstring& source,
                                                   Progress_t& progress, thr::CancelRequested_t& cancel) {
  glo::SmartPtr_t<win::SmartTempFile_t> temporary(new win::SmartTempFile_t(L"tmp", 0));
  strategy.ReceiveFile(source, temporary->GetPath(), progress, cancel);
  if (cancel.IsRequested()) throw glo::Terminate_t(kTransfersSource, __LINE__);
  return temporary;
}

// A GPX copy of the unit's file read into the database; one that is not
// GPX is the unit's failure (glo::CommunicationsError_t, no message).
void ReadUnitGpxCopy(Progress_t& progress, const std::wstring& copy, const DataKinds_t& kinds,
                     vdb::Database_t& database) {
  try {
    ReadGpxFile(progress, copy, kinds, database);
  } catch (const gpxex::InvalidGpxFile_t&) {
    throw glo::CommunicationsError_t(kTransfersSource, __LINE__);
  }
}

}  // namespace

void ShowDeviceHasNo(tui::MessageBoxIntf_t& messages, const DataKinds_t& kinds) {
  messages.Show(NoDataOnDeviceMessage(kinds), kWorkerMessageFlags);
  throw glo::ExitThread_t();
}

void ImportFitnessFiles(thr::Progress_t& progress, const std::wstring& pattern, const DataKinds_t& kinds,
                        vdb::Database_t& database) {
  const win::SplitPath_t split(pattern);
  std::vector<std::wstring> logs;
  const std::wstring folder = split.GetDrive() + split.GetDirectory();
  for (win::FoundFile_t found(pattern); found.IsFound(); found.FindNext())
    if (!found.IsDirectory()) logs.push_back(FoundFileInside(folder, found.GetName(), kTransfersSource, __LINE__));
  for (const std::wstring& log : logs) {
    glo::SmartPtr_t<win::SmartTempFile_t> gpx(new win::SmartTempFile_t(L"tmp", 0));
    gpxex::TransformSwxToGpx(log, gpx->GetPath());
    ReadGpxFile(progress, gpx->GetPath(), kinds, database);
  }
}

void KorvexMassStorage_t::ImportFitnessHistory(vdb::Database_t& database, const DataKinds_t& kinds,
                                               thr::Progress_t& progress) {
  kdx::ImportFitnessHistory(*m_strategy, *m_reader, GetSupportedTransfers(), kinds, progress, database);
}

// ---- User-data files -------------------------------------------------------

void KorvexMassStorage_t::WriteUserDataFile(vdb::Database_t& database, const DataKinds_t& kinds,
                                            thr::CancelRequested_t& cancel, Progress_t& progress,
                                            tui::MessageBoxIntf_t& messages, const std::wstring& target,
                                            bool gpxOnly) {
  std::optional<MSTORTransferScope_t> scope;
  if (!m_insideWorkerTransfer) scope.emplace(*m_strategy, *m_reader, KorvexDeviceFileIntf_t::kToUnit);
  if (HasUserData(kinds)) {
    const glo::Optional_t<std::uint64_t> space = m_strategy->GetAvailableSpace(target);
    glo::SmartPtr_t<win::SmartTempFile_t> temporary(new win::SmartTempFile_t(L"tmp", 0));
    if (gpxOnly) {
      WriteGpxFile(database, kinds, temporary->GetPath());
    } else if (HasExtension(target, L".gpx")) {
      WriteGpxFileCancellable(database, kinds, temporary->GetPath(), cancel);
    } else if (HasExtension(target, L".rez")) {
      WriteRezFile(messages, cancel, database, kinds, m_strategy->GetDevicePath(), space, temporary->GetPath());
    } else {
      glo::Assert(false, kTransfersSource, __LINE__);
    }
    // A cancelled write sends nothing, and a cancelled copy keeps the unit's
    // old file whole, so there is never a cut file to delete.
    if (!gpxOnly && cancel.IsRequested()) return;
    SendUserDataCopy(*m_strategy, messages, temporary->GetPath(), target, space, ioa::Phase_t::kMapData, progress,
                     cancel);
  }
  progress.SetPhase(ioa::Phase_t::kRegionFileEnd, 0);
}

void KorvexMassStorage_t::SendUserDataFile(vdb::Database_t& database, const DataKinds_t& kinds,
                                           thr::CancelRequested_t& cancel, Progress_t& progress,
                                           tui::MessageBoxIntf_t& messages, const std::wstring& target) {
  WorkerFailureRules_t rules;
  rules.cancel = WorkerFailureRules_t::kCancelPasses;
  rules.exitOnLostDialog = false;
  RunShowingFailures([&] { WriteUserDataFile(database, kinds, cancel, progress, messages, target, false); }, messages,
                  rules);
}

void KorvexMassStorage_t::SendGpxFile(vdb::Database_t& database, const DataKinds_t& kinds,
                                      tui::ProgressDlgIntf_t& progressDialog, tui::MessageBoxIntf_t& messages,
                                      thr::CancelRequested_t& cancel, const std::wstring& target) {
  WorkerFailureRules_t rules;
  rules.dialog = &progressDialog;
  RunShowingFailures(
      [&] {
        IOAProgressAdapter_t progress(progressDialog, KorvexDeviceFileIntf_t::kToUnit, GetName());
        WriteUserDataFile(database, kinds, cancel, progress, messages, target, true);
      },
      messages, rules);
}

void KorvexMassStorage_t::ReceiveUserDataFile(vdb::Database_t& database, const DataKinds_t& kinds,
                                              thr::CancelRequested_t& cancel, Progress_t& progress,
                                              tui::MessageBoxIntf_t& messages, const std::wstring& source) {
  RunShowingFailures(
      [&] {
        const glo::SmartPtr_t<win::SmartTempFile_t> temporary = CopyFromUnit(*m_strategy, source, progress, cancel);
        if (HasExtension(source, L".gpx")) {
          ReadUnitGpxCopy(progress, temporary->GetPath(), kinds, database);
        } else if (HasExtension(source, L".rez")) {
          ReadRezFile(messages, progress, cancel, temporary->GetPath(), kinds, database);
        }
        ImportFitnessHistory(database, kinds, progress);
        progress.SetPhase(ioa::Phase_t::kRegionFileEnd, 0);
      },
      messages, WorkerFailureRules_t());
}

// ---- Send and receive ------------------------------------------------------

void KorvexMassStorage_t::Send(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
                               Progress_t& progress, tui::MessageBoxIntf_t& messages) {
  if (!HasUserData(kinds)) return;
  for (const std::wstring& format : {std::wstring(kRezFormat), std::wstring(gpxex::kGpx11Namespace)}) {
    if (!m_reader->SupportsFormat(kGpsData, KorvexDeviceFileIntf_t::kToUnit, format)) continue;
    const std::wstring target =
        GetLocationPath(kGpsData, format, kDefaultFolder, kDefaultBaseName, KorvexDeviceFileIntf_t::kToUnit);
    if (!target.empty()) SendUserDataFile(database, kinds, cancel, progress, messages, target);
    return;
  }
  throw glo::CommunicationsError_t(kTransfersSource, __LINE__, kNoKnownFormat);
}

void KorvexMassStorage_t::Send(vdb::Database_t& database, const DataKinds_t& kinds,
                               tui::ProgressDlgIntf_t& progressDialog, tui::MessageBoxIntf_t& messages,
                               thr::CancelRequested_t& cancel) {
  if (!HasUserData(kinds)) return;
  const std::wstring target = GetLocationPath(kGpsData, gpxex::kGpx11Namespace, kDefaultFolder, kDefaultBaseName,
                                              KorvexDeviceFileIntf_t::kToUnit);
  if (target.empty()) throw glo::CommunicationsError_t(kTransfersSource, __LINE__);
  SendGpxFile(database, kinds, progressDialog, messages, cancel, target);
}

void KorvexMassStorage_t::Receive(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
                                  Progress_t& progress, tui::MessageBoxIntf_t& messages) {
  std::optional<MSTORTransferScope_t> scope;
  if (!m_insideWorkerTransfer) scope.emplace(*m_strategy, *m_reader, KorvexDeviceFileIntf_t::kFromUnit);
  if (!HasUserData(kinds)) return;
  const bool rez = m_reader->SupportsFormat(kGpsData, KorvexDeviceFileIntf_t::kFromUnit, kRezFormat);
  const bool gpx = m_reader->SupportsFormat(kGpsData, KorvexDeviceFileIntf_t::kFromUnit, gpxex::kGpx11Namespace);
  const std::wstring gpxPath = GetLocationPath(kGpsData, gpxex::kGpx11Namespace, kDefaultFolder, kDefaultBaseName,
                                               KorvexDeviceFileIntf_t::kFromUnit);
  const std::wstring rezPath =
      GetLocationPath(kGpsData, kRezFormat, kDefaultFolder, kDefaultBaseName, KorvexDeviceFileIntf_t::kFromUnit);
  if (!rez && !gpx) throw glo::CommunicationsError_t(kTransfersSource, __LINE__, kNoKnownFormat);
  // The navigation program that the worker's scope started writes its
  // export while we wait (GPX wherever it is offered, as the worker
  // chooses); a drive's file is there or not at once.
  const std::wstring& awaited = gpx ? gpxPath : rezPath;
  if (m_insideWorkerTransfer && !awaited.empty()) m_strategy->Exists(awaited, cancel, true);
  const auto present = [&](const std::wstring& path) { return !path.empty() && m_strategy->Exists(path, cancel, false); };
  std::wstring chosen;
  if (rez && gpx) {
    const bool hasRez = present(rezPath);
    const bool hasGpx = present(gpxPath);
    // With one file only, that one is read.
    if (hasRez && hasGpx) {
      chosen = LastWrite(rezPath) > LastWrite(gpxPath) ? rezPath : gpxPath;
    } else if (hasRez || hasGpx) {
      chosen = hasRez ? rezPath : gpxPath;
    }
  } else {
    chosen = rez ? rezPath : gpxPath;
  }
  if (present(chosen)) {
    ReceiveUserDataFile(database, kinds, cancel, progress, messages, chosen);
    return;
  }
  // A unit whose user-data file is not there yet still keeps its fitness
  // history.
  RunShowingFailures([&] { ImportFitnessHistory(database, kinds, progress); }, messages, WorkerFailureRules_t());
}

glo::SmartPtr_t<vdb::Database_t> KorvexMassStorage_t::Receive(const DataKinds_t& kinds,
                                                              tui::ProgressDlgIntf_t& progressDialog,
                                                              tui::MessageBoxIntf_t& messages,
                                                              thr::CancelRequested_t& cancel) {
  glo::SmartPtr_t<vdb::Database_t> result(new vdb::Database_t(vdb::Name_t(L""), 32));
  vdb::Database_t& database = *result;
  WorkerFailureRules_t rules;
  rules.dialog = &progressDialog;
  RunShowingFailures(
      [&] {
        IOAProgressAdapter_t progress(progressDialog, KorvexDeviceFileIntf_t::kFromUnit, GetName());
        MSTORTransferScope_t scope(*m_strategy, *m_reader, KorvexDeviceFileIntf_t::kFromUnit);
        if (HasUserData(kinds)) {
          const std::wstring source = GetLocationPath(kGpsData, gpxex::kGpx11Namespace, kDefaultFolder,
                                                      kDefaultBaseName, KorvexDeviceFileIntf_t::kFromUnit);
          if (source.empty()) throw glo::CommunicationsError_t(kTransfersSource, __LINE__);
          if (m_strategy->Exists(source, cancel, false))
            ReadUnitGpxCopy(progress, CopyFromUnit(*m_strategy, source, progress, cancel)->GetPath(), kinds, database);
          ImportFitnessHistory(database, kinds, progress);
        }
        if (database.IsEmpty()) ShowDeviceHasNo(messages, kinds);
        progress.SetPhase(ioa::Phase_t::kRegionFileEnd, 0);
      },
      messages, rules);
  return result;
}

// ---- Overlays --------------------------------------------------------------

bool KorvexMassStorage_t::SendToDevice(const std::wstring& localPath, const std::wstring& target,
                                       thr::Progress_t& progress, thr::CancelRequested_t& cancel) {
  m_strategy->CreateFolderFor(target);
  win::File_t file(localPath, win::kGenericRead, win::kOpenExisting);
  // The strategy counts on a phased progress of its own; the caller's moves
  // by what it copied.
  Progress_t copied(0, ioa::Phase_t::kMapData);
  m_strategy->SendFile(file, target, copied, cancel);
  progress.Advance(copied.GetPosition());
  return !cancel.IsRequested();
}

void KorvexMassStorage_t::SendOverlays(const vdb::Database_t& database, bool raster, thr::CancelRequested_t& cancel,
                                       thr::Progress_t& progress) {
  SetPhaseOf(progress, ioa::Phase_t::kMapData, 0);
  const std::wstring dataType = raster ? L"Hawkview" : L"CustomMaps";
  const std::wstring format = raster ? L"JNX" : kml::kKml22Namespace;
  for (const auto& [key, overlay] : database.GetKmlOverlays()) {
    if (overlay.jnxMetadata.IsSet() != raster) continue;
    // Nothing more is made once the user asked to stop.
    if (cancel.IsRequested()) break;
    try {
      glo::SmartPtr_t<win::SmartTempFile_t> temporary(new win::SmartTempFile_t(L"kmz", 0));
      if (raster) {
        jnx::WriteJnxFile(overlay, temporary->GetPath(), GetUnitId());
      } else {
        kml::ExportKmzFile(overlay, temporary->GetPath());
      }
      const std::wstring target =
          GetLocationPath(dataType, format, kDefaultFolder, key.GetName().GetText(), KorvexDeviceFileIntf_t::kToUnit);
      if (target.empty()) throw MSTORException_t(kTransfersSource, __LINE__);
      SendToDevice(temporary->GetPath(), target, progress, cancel);
    } catch (const glo::ExitThread_t&) {
      throw;
    } catch (const MSTORException_t&) {
      throw;
    } catch (...) {
      throw MSTORException_t(kTransfersSource, __LINE__);
    }
  }
  SetPhaseOf(progress, ioa::Phase_t::kRegionFileEnd, 0);
}

void KorvexMassStorage_t::SendCustomMaps(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                                         thr::Progress_t& progress) {
  SendOverlays(database, false, cancel, progress);
}

void KorvexMassStorage_t::SendRasterImagery(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                                            thr::Progress_t& progress) {
  SendOverlays(database, true, cancel, progress);
}

void KorvexMassStorage_t::ReceiveCustomMaps(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                                            thr::Progress_t& progress) {
  SetPhaseOf(progress, ioa::Phase_t::kMapData, 0);
  // Every file of the description's name pattern, as the sends name them.
  const std::wstring pattern =
      GetLocationPath(L"CustomMaps", kml::kKml22Namespace, kDefaultFolder, L"*", KorvexDeviceFileIntf_t::kFromUnit);
  if (!pattern.empty()) {
    const win::SplitPath_t split(pattern);
    const std::wstring folder = split.GetDrive() + split.GetDirectory();
    std::vector<std::wstring> files;
    for (win::FoundFile_t found(pattern); found.IsFound(); found.FindNext())
      if (!found.IsDirectory()) files.push_back(FoundFileInside(folder, found.GetName(), kTransfersSource, __LINE__));
    for (const std::wstring& file : files) {
      if (cancel.IsRequested()) break;
      ImportCustomMapFile(file, database);
    }
  }
  database.EndTransaction();
  SetPhaseOf(progress, ioa::Phase_t::kRegionFileEnd, 0);
}

void KorvexMassStorage_t::ReceiveRasterImagery(vdb::Database_t& database, thr::CancelRequested_t&,
                                               thr::Progress_t& progress) {
  SetPhaseOf(progress, ioa::Phase_t::kMapData, 0);
  const std::wstring first =
      GetLocationPath(L"Hawkview", L"JNX", kDefaultFolder, L"Overlay", KorvexDeviceFileIntf_t::kFromUnit);
  if (!first.empty()) {
    const win::SplitPath_t split(first);
    const std::wstring folder = split.GetDrive() + split.GetDirectory();
    std::vector<std::wstring> files;
    for (win::FoundFile_t found(folder + L"*.jnx"); found.IsFound(); found.FindNext())
      if (!found.IsDirectory()) files.push_back(FoundFileInside(folder, found.GetName(), kTransfersSource, __LINE__));
    for (const std::wstring& file : files) jnx::ReadJnxFile(file, database);
  }
  database.EndTransaction();
  SetPhaseOf(progress, ioa::Phase_t::kRegionFileEnd, 0);
}

}  // namespace kdx
