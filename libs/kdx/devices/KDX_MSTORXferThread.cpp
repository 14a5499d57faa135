/*
 * Moves maps, waypoints, routes and tracks between a database and a mass-storage unit on a worker
 * thread. ThreadMain checks the parameters and hands over to RunTransferWorker; Run puts Transfer
 * inside the catch chain, and Transfer sets up the progress thread and the transfer scope before
 * it goes to Send or Receive. Both deal with maps first, then either let the unit's own object
 * carry the rest or pass one GPX or REZ file through a temporary file. The description says where
 * data belongs, and the strategy turns that into device paths and does the copying. The steps
 * share the database, the stop event behind cancel and one progress object, and failures travel up
 * as exceptions.
 */
#include "kdx/devices/KDX_MSTORXferThread.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dsk/DSK_Exception.h"
#include "err/ERR_NonFatalError.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Char.h"
#include "glo/GLO_Exception.h"
#include "gpxex/GPXEX_Exception.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "kdx/mapset/KDX_CreateMapImage.h"
#include "kdx/mapset/KDX_MapBuilder.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/core/KDX_MapImagePhaseChange.h"
#include "kdx/mapset/KDX_MapSetDirectory.h"
#include "kdx/mapset/KDX_MapSetFiles.h"
#include "kdx/mapset/KDX_UserDataImage.h"
#include "kml/KML_Schemas.h"
#include "rez/REZ_Exception.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/records/VDB_DocErrors.h"
#include "win/WIN_File.h"
#include "win/WIN_Locale.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"

namespace kdx {

namespace {

constexpr const char* kWorkerSource = "KDX_MSTORXferThread";
constexpr const wchar_t* kWorkerGpsData = L"GPSData";
constexpr const wchar_t* kWorkerRez = L"REZ 1.1 Default";
// These two numbers equal kUserDataGpx and kUserDataRez in the header, which callers of
// ChooseUserDataFormat see; change both pairs together.
constexpr int kFormatGpx = 0;
constexpr int kFormatRez = 1;

using Phase_t = MSTORProgressThread_t::Phase_t;

// Any number other than kFormatGpx gives the REZ identifier, so pass in only what
// ChooseUserDataFormat answered.
const wchar_t* FormatIdentifier(int format) { return format == kFormatGpx ? gpxex::kGpx11Namespace : kWorkerRez; }

// Callers use the file by its path, so they keep the returned pointer in a local until they have
// finished with that path.
glo::SmartPtr_t<win::SmartTempFile_t> NewTemporaryFile() { return glo::SmartPtr_t<win::SmartTempFile_t>(new win::SmartTempFile_t(L"tmp", 0)); }

// The size passes through a signed 32-bit value, so the largest that fits is 2,147,483,647 bytes,
// half the range of the return type.
std::uint32_t SizeOf(const win::File_t& file) {
  std::int32_t size = 0;
  glo::NarrowToInt(static_cast<std::int64_t>(file.GetSize()), size, kWorkerSource, __LINE__);
  return static_cast<std::uint32_t>(size);
}

}  // namespace

std::wstring UserDataDevicePath(MSTORTransferIntf_t& strategy, const KorvexDeviceFileIntf_t& description, int format,
                               std::int32_t direction) {
  const std::vector<std::wstring> locations =
      description.GetFilePaths(kWorkerGpsData, FormatIdentifier(format), L"Korvex", L"Temp", direction);
  // Must come before front(), which is undefined on an empty vector.
  if (locations.empty()) throw glo::CommunicationsError_t(kWorkerSource, __LINE__);
  return strategy.ToDevicePath(locations.front());
}

void SendUserDataCopy(MSTORTransferIntf_t& strategy, tui::MessageBoxIntf_t& messages, const std::wstring& localPath,
                      const std::wstring& target, const glo::Optional_t<std::uint64_t>& space, ioa::Phase_t phase,
                      Progress_t& progress, thr::CancelRequested_t& cancel) {
  strategy.CreateFolderFor(target);
  win::File_t file(localPath, win::kGenericRead, win::kOpenExisting);
  const std::uint32_t size = SizeOf(file);
  // An unset space means the free space is unknown, and the send goes ahead. With 4,096 bytes free
  // a file of 4,096 bytes still goes, while 4,097 shows the message and leaves through
  // ExitThread_t.
  if (space.IsSet() && space.Get() < size) {
    messages.Show(win::ResourceString_t(kNoDiskSpaceMessage, __FILE__, __LINE__)
                      .Format(strategy.GetDevicePath(), __FILE__, __LINE__),
                  kWorkerMessageFlags);
    throw glo::ExitThread_t();
  }
  // The size is set as the phase's total before the copy starts, so that the copy's progress is
  // measured against this file.
  progress.SetPhase(phase, size);
  strategy.SendFile(file, target, progress, cancel);
}

void ImportFitnessHistory(MSTORTransferIntf_t& strategy, const KorvexDeviceFileIntf_t& description,
                          const TransferKinds_t& supported, const DataKinds_t& kinds, thr::Progress_t& progress,
                          vdb::Database_t& database) {
  // A unit lacking either kind, or a request without tracks, is a quiet return. Past this point
  // the unit claims to offer the history, so a missing location below counts as an error.
  if (!HasTracks(kinds) || supported.count(8) == 0 || supported.count(19) == 0) return;
  const std::vector<std::wstring> locations = description.GetFilePaths(
      L"FitnessHistory", gpxex::kSwxNamespace, L"Korvex", L"*", KorvexDeviceFileIntf_t::kFromUnit);
  if (locations.empty()) throw glo::CommunicationsError_t(kWorkerSource, __LINE__);
  // Only the stylesheet's exception is turned into a communications error; other exceptions pass
  // through unchanged.
  try {
    ImportFitnessFiles(progress, strategy.ToDevicePath(locations.front()), kinds, database);
  } catch (const glo::XsltException_t&) {
    throw glo::CommunicationsError_t(kWorkerSource, __LINE__);
  }
}



unsigned MSTORXferThread_t::ThreadMain(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                                       const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory) {
  // Later code dereferences these three pointers without testing them. The unit and the send and
  // receive steps may be empty and are tested where they are used. The check runs before Run has
  // set up its catch chain.
  glo::Assert(params.strategy != nullptr && params.description != nullptr && params.database != nullptr,
              __FILE__, __LINE__);
  return RunTransferWorker<MSTORXferThread_t>(params, accessPoint, stopEvent, uiFactory);
}

// The parameters are copied, so their shared pointers keep the database, strategy, description and
// unit alive. The access point, the ui and the factory are held by reference and must outlive this
// object.
MSTORXferThread_t::MSTORXferThread_t(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                                     TransferUiIntf_t& ui, const TransferUiFactory_t& uiFactory)
    : m_params(params), m_accessPoint(accessPoint), m_ui(ui), m_uiFactory(uiFactory) {}

// Steps deep in the transfer end it by throwing, for example ExitThread_t after a message or
// Terminate_t after a cancel; the chain around Transfer is where those exceptions arrive. It gets
// the same stop event that Transfer watches.
void MSTORXferThread_t::Run(const win::Event_t& stopEvent) {
  RunInTransferCatchChain([&] { Transfer(stopEvent); }, m_ui, MSTORCatchEntries, &stopEvent);
}

void MSTORXferThread_t::Transfer(const win::Event_t& stopEvent) {
  // Shared ownership, because the progress thread's holder takes a share while the steps below
  // update the same object.
  auto progress = std::make_shared<Progress_t>(0, ioa::Phase_t::kInitializing);
  // Made first so it goes last: a failure stops the progress thread (at most
  // the stop limit) before the catch chain reports it.
  ProgressThreadHolder_t progressThread(GetMSTORProgressTable(), progress, m_params.direction, m_accessPoint,
                                        stopEvent, m_uiFactory);
  {
    // The scope stays open through the copying, the done phase and the wait. It closes before
    // progressThread is destroyed, whether the block ends normally or by an exception.
    MSTORTransferScope_t scope(*m_params.strategy, *m_params.description, m_params.direction);
    thr::AbortSignaledFunctor_t cancel(stopEvent.Get());
    // Zero sends; any other value receives.
    if (m_params.direction != 0) {
      Receive(cancel, *progress);
    } else {
      Send(cancel, *progress);
    }
    // Reached only when the step returned normally, so a failed transfer never announces
    // completion. It has to precede the wait, since the progress thread ends by itself only after
    // showing the completion page.
    SetPhase(*progress, MSTORProgressThread_t::Phase_t::kDone, 0);
    // The progress thread ends by itself once it has shown the completion
    // page; one that does not is stopped rather than waited for forever.
    progressThread.WaitForEnd(m_params.doneWait);
  }
}

int MSTORXferThread_t::ChooseUserDataFormat(const KorvexDeviceFileIntf_t& description, std::int32_t direction) {
  const std::vector<std::wstring> formats = description.GetFileIdentifiers(kWorkerGpsData, direction);
  // Two separate passes make GPX win whatever the order of the list: {REZ, GPX} still answers 0.
  for (const std::wstring& format : formats)
    if (format == gpxex::kGpx11Namespace) return kFormatGpx;
  for (const std::wstring& format : formats)
    if (format == kWorkerRez) return kFormatRez;
  // The empty list is handled first because the last throw quotes formats.front().
  if (formats.empty())
    throw glo::CommunicationsError_t(kWorkerSource, __LINE__, L"No identifier provided for GPS data transfer");
  throw glo::CommunicationsError_t(kWorkerSource, __LINE__, L"Unknown identifer: " + formats.front());
}

void MSTORXferThread_t::Send(thr::CancelRequested_t& cancel, Progress_t& progress) {
  // A given step replaces the whole send, maps included.
  if (m_params.send) {
    m_params.send(*this, cancel, progress);
    return;
  }
  if (HasMaps(m_params.kinds)) SendMaps(cancel, progress);
  // With a unit this runs even when only maps were asked for, because overlays go along whatever
  // the kinds say. Without a unit, user data is sent only if waypoints, routes or tracks were
  // chosen.
  if (m_params.unit) {
    SendThroughUnit(cancel, progress);
    return;
  }
  if (HasWaypoints(m_params.kinds) || HasRoutes(m_params.kinds) || HasTracks(m_params.kinds))
    SendUserData(cancel, progress);
}

// Only the description is consulted; one listed path is enough for true.
bool MSTORXferThread_t::UnitTakes(const wchar_t* dataType, const wchar_t* format, std::int32_t direction) const {
  return !m_params.description->GetFilePaths(dataType, format, L"Korvex", L"Temp", direction).empty();
}

namespace {

// An overlay counts as raster when its jnxMetadata is set. A database holding one overlay of each
// sort answers true for both values of raster, and one without overlays answers false for both.
bool HasOverlays(const vdb::Database_t& database, bool raster) {
  for (const auto& entry : database.GetKmlOverlays())
    if (entry.second.jnxMetadata.IsSet() == raster) return true;
  return false;
}

}  // namespace

void MSTORXferThread_t::SendThroughUnit(thr::CancelRequested_t& cancel, Progress_t& progress) {
  // Dereferenced without a test, so call this only after checking that m_params.unit is set, as
  // Send does.
  Device_t& unit = *m_params.unit;
  // The send's own copy of the document: the photo sends relink it.
  vdb::Database_t& database = *m_params.database;
  const DataKinds_t& kinds = m_params.kinds;
  const std::int32_t toUnit = KorvexDeviceFileIntf_t::kToUnit;
  if (HasWaypoints(kinds)) {
    if (UnitTakes(L"LinkedPhotos", L"JPG", toUnit)) unit.SendLinkedPhotos(database, cancel, progress);
    if (UnitTakes(L"GeotaggedPhotos", L"JPG", toUnit)) unit.SendGeotaggedPhotos(database, cancel, progress);
  }
  // Has to follow the photo sends, which change links in this same database; sent earlier, the
  // user data would carry the old links.
  if (HasUserData(kinds)) unit.Send(database, kinds, cancel, progress, m_ui.GetMessageBox());
  // The document's overlays go with whatever is sent: the dialog has no box
  // of their own.
  if (HasOverlays(database, false) && UnitTakes(L"CustomMaps", kml::kKml22Namespace, toUnit))
    unit.SendCustomMaps(database, cancel, progress);
  if (HasOverlays(database, true) && UnitTakes(L"Hawkview", L"JNX", toUnit))
    unit.SendRasterImagery(database, cancel, progress);
}

namespace {

// Compares name and extension only, ignoring folder and case: "C:\Photos\lake.jpg" and
// "E:\DCIM\LAKE.JPG" are the same photo here.
bool SameFileName(const std::wstring& a, const std::wstring& b) {
  return glo::ToUpper(win::SplitPath_t(a).GetFullFileName(), win::kLocaleUserDefault) ==
         glo::ToUpper(win::SplitPath_t(b).GetFullFileName(), win::kLocaleUserDefault);
}

// The user waypoint of the photo's name that links a photo of the photo's
// file name: the photo waypoint as the user data carried it; none when
// there is no such waypoint.
const vdb::WaypointId_t* FindPhotoTwin(const vdb::Database_t& database, const vdb::WaypointId_t& photoKey,
                                       const std::wstring& photo) {
  for (const auto& [key, waypoint] : database.GetWaypoints()) {
    if (!key.IsUserWaypoint() || key.GetName().GetKey() != photoKey.GetName().GetKey()) continue;
    // The first match wins. The pointer returned refers to the key inside the database, so a
    // caller must copy it before erasing that waypoint.
    for (const std::wstring& link : waypoint.links)
      if (SameFileName(link, photo)) return &key;
  }
  return nullptr;
}

}  // namespace

void AddPhotoWaypoints(const vdb::Database_t& photos, vdb::Database_t& database) {
  for (const auto& [photoKey, photoWaypoint] : photos.GetWaypoints()) {
    // The first link is taken as the photo. A photo waypoint without links can have no twin and is
    // inserted as a new one.
    const std::wstring photo = photoWaypoint.links.empty() ? std::wstring() : photoWaypoint.links.front();
    const vdb::WaypointId_t* twin = photo.empty() ? nullptr : FindPhotoTwin(database, photoKey, photo);
    if (twin == nullptr) {
      // MakeDistinctWaypointId changes the key in place, so it works on a copy; inserting under
      // the original key could collide with a waypoint already received.
      vdb::WaypointId_t key = photoKey;
      database.MakeDistinctWaypointId(key);
      database.InsertWaypoint(key, photoWaypoint);
      continue;
    }
    // A photo waypoint sent before comes back once: as the user data kept
    // it (the user's own edits), linking the unit's photo, and a photo
    // waypoint again unless a route holds it under the key it has.
    const vdb::WaypointId_t key = *twin;
    // Key and waypoint are both copies, because erasing the entry below would leave references
    // into the database dangling.
    vdb::Waypoint_t waypoint = *database.FindWaypoint(key);
    // Links to other files stay as they are; those with the photo's file name now point to the
    // unit's path.
    for (std::wstring& link : waypoint.links)
      if (SameFileName(link, photo)) link = photo;
    // A key of type kUserWaypoint14 is never erased, since the first test fails and the second is
    // not evaluated. If EraseWaypoint answers 0, nothing was removed, and the waypoint is updated
    // under its present key instead.
    if (key.type != vdb::WaypointId_t::kUserWaypoint14 && database.EraseWaypoint(key) != 0) {
      // The name comes from the received waypoint and the other key parts from the photo's key,
      // which makes it a photo waypoint again.
      database.InsertWaypoint(vdb::WaypointId_t(key.GetName(), photoKey.type, photoKey.regionCode, photoKey.number1,
                                                photoKey.number2, photoKey.subclass, photoKey.number3,
                                                photoKey.number4),
                              waypoint);
    } else {
      database.UpdateWaypoint(key, waypoint);
    }
  }
  database.EndTransaction();
}

void MSTORXferThread_t::ReceiveThroughUnit(thr::CancelRequested_t& cancel, Progress_t& progress) {
  Device_t& unit = *m_params.unit;
  vdb::Database_t& database = *m_params.database;
  const DataKinds_t& kinds = m_params.kinds;
  const std::int32_t fromUnit = KorvexDeviceFileIntf_t::kFromUnit;
  // User data comes first: the linked-photo step works on the waypoints it brings, and
  // AddPhotoWaypoints looks for twins among them.
  if (HasUserData(kinds)) unit.Receive(database, kinds, cancel, progress, m_ui.GetMessageBox());
  if (HasWaypoints(kinds)) {
    unit.ReceiveLinkedPhotos(database, cancel, progress);
    if (UnitTakes(L"GeotaggedPhotos", L"JPG", fromUnit)) {
      // A database of its own keeps the photo waypoints apart until each has been compared with
      // the received ones; received straight into the main database, they would appear twice.
      vdb::Database_t photos(vdb::Name_t(L""), 32);
      unit.ReceivePhotos(photos, cancel, progress);
      AddPhotoWaypoints(photos, database);
    }
  }
  // Overlays are fetched whatever kinds were asked for, as long as the description lists a place
  // for them.
  if (UnitTakes(L"CustomMaps", kml::kKml22Namespace, fromUnit)) unit.ReceiveCustomMaps(database, cancel, progress);
  if (UnitTakes(L"Hawkview", L"JNX", fromUnit)) unit.ReceiveRasterImagery(database, cancel, progress);
}

void MSTORXferThread_t::SendMaps(thr::CancelRequested_t& cancel, Progress_t& progress) {
  // A null result means the document's database is used as it stands. Otherwise the reference
  // below points into installed, which must live until the end of the method.
  const std::unique_ptr<vdb::Database_t> installed = LeaveOutUninstalledMaps(m_ui.GetMessageBox(), *m_params.database);
  const vdb::Database_t& database = installed ? *installed : *m_params.database;
  // An empty map set builds no image.
  if (database.GetMaps().empty()) return;
  MSTORTransferIntf_t& strategy = *m_params.strategy;
  const KorvexDeviceFileIntf_t& description = *m_params.description;
  const tdb::ProductDir_t& products = tdb::ProductDir_t::Instance();
  // The first map's product decides the image format for the whole set; begin() is valid because
  // an empty set has already returned.
  const tdb::Product_t& product = products.Find(database.GetMaps().begin()->productId);
  const std::vector<std::wstring> formats{product.GetRecord().imageFormat == 1 ? L"IMG-Format2" : L"IMG-Format1",
                                          L"IMG"};
  const std::wstring target = strategy.GetSupplementalMapsPath(description, formats, KorvexDeviceFileIntf_t::kToUnit);
  // Measured once, then used both while building the image and for the final check that includes
  // the lane-assist files.
  const glo::Optional_t<std::uint64_t> space = strategy.GetAvailableSpace(target);

  std::vector<std::unique_ptr<win::File_t>> laneAssist;
  std::uint64_t laneAssistBytes = 0;
  // Without kind 49 no lane-assist file is opened, and the list stays empty.
  if (m_params.supported.count(49) != 0) {
    for (const auto& family : GroupMapIdsByFamily(database, cancel)) {
      const glo::Optional_t<std::wstring>& path = FamilyOf(family.first, kWorkerSource, __LINE__).GetLaneAssistPath();
      if (!path.IsSet()) continue;
      // The files are opened before the image is built, so one that cannot be opened stops the
      // send early. They stay open until they are copied at the end.
      laneAssist.push_back(std::make_unique<win::File_t>(path.Get(), win::kGenericRead, win::kOpenExisting));
      laneAssistBytes += laneAssist.back()->GetSize();
    }
  }
  const std::vector<std::wstring> laneLocations =
      description.GetFilePaths(L"LaneAssist", L"JCV", L"JCV", L"Temp", KorvexDeviceFileIntf_t::kToUnit);
  // Missing locations matter only if there are files to put there. Checking now avoids building an
  // image for a transfer that cannot be completed.
  if (!laneAssist.empty() && laneLocations.empty()) throw glo::CommunicationsError_t(kWorkerSource, __LINE__);

  const glo::SmartPtr_t<win::SmartTempFile_t> built = NewTemporaryFile();
  PhaseChange_t phases(progress);
  CreateMapImage(m_ui.GetMessageBox(), progress, cancel, phases, built->GetPath(), database, strategy.GetDevicePath(),
                 space, true, false);
  // Declared after built, so this handle is closed before the temporary file's owner goes away.
  win::File_t image(built->GetPath(), win::kGenericRead, win::kOpenExisting);
  const std::uint32_t imageSize = SizeOf(image);
  // The sum is 64-bit and cannot wrap at 4 GB. With 1,000 bytes free, an image of 700 and lane
  // files of 400 make 1,100 and stop the send; a total of exactly 1,000 passes.
  if (space.IsSet() && imageSize + laneAssistBytes > space.Get()) {
    m_ui.GetMessageBox().Show(FormatMapSetSizeMessage(imageSize + laneAssistBytes, space.Get()), kWorkerMessageFlags);
    throw glo::ExitThread_t();
  }
  strategy.CreateFolderFor(target);
  SetPhase(progress, Phase_t::kTransferringMapSet, imageSize);
  strategy.SendFile(image, target, progress, cancel);
  // Follows the map image only; the lane-assist files below are copied without it.
  strategy.OnTransferEnd(image, target, progress, cancel);
  // Guards front() below. No file is lost by returning, because files without a location have
  // already thrown.
  if (laneLocations.empty()) return;
  // Only the drive and directory of the location are used. For a location "E:\JCV\Temp.JCV" and a
  // local file "C:\Maps\D1.JCV" the target is "E:\JCV\D1.JCV".
  const win::SplitPath_t folder(strategy.ToDevicePath(laneLocations.front()));
  for (const std::unique_ptr<win::File_t>& file : laneAssist) {
    const std::wstring laneTarget =
        folder.GetDrive() + folder.GetDirectory() + win::SplitPath_t(file->GetName()).GetFullFileName();
    // A unit that has never had lane-assist files lacks their folder.
    strategy.CreateFolderFor(laneTarget);
    // The phase starts afresh with each file's own size, so progress runs from nothing to full
    // once per file.
    SetPhase(progress, Phase_t::kTransferringMapSet, SizeOf(*file));
    strategy.SendFile(*file, laneTarget, progress, cancel);
  }
}

void MSTORXferThread_t::SendUserData(thr::CancelRequested_t& cancel, Progress_t& progress) {
  MSTORTransferIntf_t& strategy = *m_params.strategy;
  const int format = ChooseUserDataFormat(*m_params.description, KorvexDeviceFileIntf_t::kToUnit);
  const std::wstring target = UserDataDevicePath(strategy, *m_params.description, format, KorvexDeviceFileIntf_t::kToUnit);
  const glo::SmartPtr_t<win::SmartTempFile_t> written = NewTemporaryFile();
  // The REZ writer can show messages, watch cancel and take the free space into account; the GPX
  // writer gets none of these, so its size is first checked in SendUserDataCopy.
  if (format == kFormatRez) {
    WriteRezFile(m_ui.GetMessageBox(), cancel, *m_params.database, m_params.kinds, strategy.GetDevicePath(),
                 strategy.GetAvailableSpace(target), written->GetPath());
  } else {
    WriteGpxFile(*m_params.database, m_params.kinds, written->GetPath());
  }
  // The free space is asked for again here, once the file is complete and its real size is known.
  SendUserDataCopy(strategy, m_ui.GetMessageBox(), written->GetPath(), target, strategy.GetAvailableSpace(target),
                   static_cast<ioa::Phase_t>(Phase_t::kTransferringUserData), progress, cancel);
}

void MSTORXferThread_t::Receive(thr::CancelRequested_t& cancel, Progress_t& progress) {
  // A given step replaces everything below, including the emptying of the database and the message
  // about an empty result.
  if (m_params.receive) {
    m_params.receive(*this, cancel, progress);
    return;
  }
  vdb::Database_t& database = *m_params.database;
  // Waypoints (and with them routes), tracks, route-0 marks, maps, the
  // map-set name, overlays and the journal's actions.
  database.Clear();
  const DataKinds_t& kinds = m_params.kinds;
  if (HasMaps(kinds)) ReceiveMaps(cancel, progress);
  if (m_params.unit) {
    ReceiveThroughUnit(cancel, progress);
  } else {
    if (HasWaypoints(kinds) || HasTracks(kinds) || HasRoutes(kinds)) ReceiveUserData(cancel, progress);
    // Called unconditionally because it tests the kinds and the unit's support itself.
    ImportFitnessHistory(*m_params.strategy, *m_params.description, m_params.supported, kinds, progress, database);
  }
  database.EndTransaction();
  // Tested last, after maps, user data and history have had their turn, so a unit that gave only
  // maps shows no message.
  if (database.IsEmpty()) ShowDeviceHasNo(m_ui.GetMessageBox(), kinds);
}

void MSTORXferThread_t::ReceiveMaps(thr::CancelRequested_t& cancel, Progress_t& progress) {
  MSTORTransferIntf_t& strategy = *m_params.strategy;
  const std::wstring target = strategy.GetSupplementalMapsPath(
      *m_params.description, {L"IMG-Format2", L"IMG-Format1", L"IMG"}, KorvexDeviceFileIntf_t::kFromUnit);
  // A unit without a map image is normal and leaves the database without maps.
  if (!strategy.Exists(target, cancel, false)) return;
  // The total of 2 stands for the two steps below, extracting the directory and reading it, each
  // of which advances by 1.
  SetPhase(progress, Phase_t::kTransferringMapSet, 2);
  try {
    const glo::SmartPtr_t<win::SmartTempFile_t> directory = NewTemporaryFile();
    strategy.ExtractDirectoryFile(target, directory->GetPath(), cancel);
    progress.Advance(1);
    if (!ReadVdtFile(directory->GetPath(), *m_params.database)) throw MSTORException_t(kWorkerSource, __LINE__);
    progress.Advance(1);
  } catch (const MSTORBadStream_t&) {
    // Drops maps that were read before the damage was met. Nothing is thrown on, so the receive
    // continues with the user data.
    m_params.database->EraseAllMaps();
  } catch (const vdb::BadStream_t&) {
    m_params.database->EraseAllMaps();
  }
}

void MSTORXferThread_t::ReceiveUserData(thr::CancelRequested_t& cancel, Progress_t& progress) {
  MSTORTransferIntf_t& strategy = *m_params.strategy;
  const int format = ChooseUserDataFormat(*m_params.description, KorvexDeviceFileIntf_t::kFromUnit);
  const std::wstring source = UserDataDevicePath(strategy, *m_params.description, format, KorvexDeviceFileIntf_t::kFromUnit);
  // A missing file is no error here; Receive reports it if the database is still empty at the end.
  if (!strategy.Exists(source, cancel, true)) return;
  const glo::SmartPtr_t<win::SmartTempFile_t> copy = NewTemporaryFile();
  strategy.ReceiveFileMstor(source, copy->GetPath(), progress, cancel);
  // A copy cut short by the user is not read.
  if (cancel.IsRequested()) throw glo::Terminate_t(kWorkerSource, __LINE__);
  if (format == kFormatRez) {
    // These four exceptions end the read without a message, and whatever had already entered the
    // database stays there. Other exceptions leave the method, and a bad GPX file, handled below,
    // fails the transfer.
    try {
      ReadRezFile(m_ui.GetMessageBox(), progress, cancel, copy->GetPath(), m_params.kinds, *m_params.database);
    } catch (const dsk::BadStream_t&) {
    } catch (const fil::BadFilePosition_t&) {
    } catch (const rez::InvalidFileFormat_t&) {
    } catch (const rez::VersionMismatch_t&) {
    }
    return;
  }
  try {
    ReadGpxFile(progress, copy->GetPath(), m_params.kinds, *m_params.database);
  } catch (const gpxex::InvalidGpxFile_t& e) {
    // The caught exception is handed to the report first, because the one thrown next carries the
    // file's device path instead of the original details.
    err::NonFatalError_t report(e);
    throw InvalidFileOnDevice_t(kWorkerSource, __LINE__, source);
  }
}

}  // namespace kdx
