// The mass-storage unit's photos: those waypoints link to, copied along with
// the waypoints, and geotagged photos that become photo waypoints.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "glo/GLO_Char.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_String.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "vdb/records/VDB_Name.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"
#include "win/WIN_Error.h"
#include "win/WIN_File.h"
#include "win/WIN_FileSearch.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Locale.h"
#include "win/WIN_Path.h"
#include "xif/XIF_Exception.h"
#include "xif/XIF_Image.h"

namespace kdx {

namespace {

constexpr const char* kPhotosSource = "KDX_KorvexMassStorage";
constexpr std::uint32_t kPhotoChunk = 1048576;
// Attempts at a free local name for a received photo.
constexpr int kFreeNameTries = 1000;

bool IsJpeg(const win::SplitPath_t& split) {
  return glo::ToLower(split.GetExtension(), win::kLocaleUserDefault) == L".jpg";
}

// A link that names a file on this PC: one with a drive or a root part.
bool IsLocalLink(const std::wstring& link) {
  return !win::SplitPath_t(link).GetDrive().empty() || (!link.empty() && (link[0] == L'/' || link[0] == L'\\'));
}

// Seconds and nanoseconds of the file's last write; none when it is not
// there.
glo::Optional_t<std::pair<std::int64_t, long>> PhotoTime(const std::wstring& path) {
  try {
    const win::FoundFile_t found(path);
    if (found.IsFound() && !found.IsDirectory())
      return glo::Optional_t<std::pair<std::int64_t, long>>(
          std::make_pair(found.GetLastWriteUnixTime(), found.GetLastWriteNanoseconds()));
  } catch (const win::Error_t&) {
  }
  return {};
}

// A path in the folder for the name that no file holds yet: the name
// itself, else the base name with " (2)", " (3)" ... before the extension.
std::wstring FreeLocalName(const std::wstring& folder, const std::wstring& baseName, const std::wstring& extension) {
  for (int n = 1; n <= kFreeNameTries; ++n) {
    const std::wstring path =
        folder + baseName + (n == 1 ? std::wstring() : L" (" + std::to_wstring(n) + L")") + extension;
    if (!win::FileExists(path) && !win::FolderExists(path)) return path;
  }
  throw MSTORException_t(kPhotosSource, __LINE__);
}

// Copies the device's photo to a new local file in chunks, advancing the
// progress; false when a cancel stopped it. A copy that does not complete
// leaves no file.
bool ReceivePhotoFile(const std::wstring& devicePath, const std::wstring& localPath, thr::Progress_t& progress,
                      thr::CancelRequested_t& cancel) {
  win::File_t source(devicePath, win::kGenericRead, win::kOpenExisting);
  bool complete = false;
  {
    win::File_t destination(localPath, win::kGenericWrite, win::kCreateNew);
    try {
      std::vector<std::uint8_t> buffer(kPhotoChunk);
      for (;;) {
        if (cancel.IsRequested()) break;
        const std::uint32_t count = source.Read(buffer.data(), kPhotoChunk);
        if (count == 0) {
          complete = true;
          break;
        }
        if (destination.Write(buffer.data(), count) < count) throw MSTORException_t(kPhotosSource, __LINE__);
        progress.Advance(count);
      }
      destination.Close();
    } catch (...) {
      destination.Close();
      win::DeleteFile(localPath);
      throw;
    }
  }
  if (!complete) win::DeleteFile(localPath);
  return complete;
}

void SetPhotoPhase(thr::Progress_t& progress, ioa::Phase_t phase) {
  if (auto* phased = dynamic_cast<Progress_t*>(&progress)) phased->SetPhase(phase, 0);
}

// Puts each waypoint link through the copy, which gives the copied file's
// link or nothing when the link stays as it was; a waypoint is rewritten only
// when one of its links changed.
void RelinkWaypoints(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                     const std::function<std::wstring(const std::wstring&)>& copy) {
  std::vector<vdb::WaypointId_t> keys;
  for (const auto& entry : database.GetWaypoints()) keys.push_back(entry.first);
  for (const vdb::WaypointId_t& key : keys) {
    if (cancel.IsRequested()) return;
    vdb::Waypoint_t waypoint = *database.FindWaypoint(key);
    std::vector<std::wstring> links;
    bool changed = false;
    for (const std::wstring& link : waypoint.links) {
      const std::wstring copied = cancel.IsRequested() ? std::wstring() : copy(link);
      links.push_back(copied.empty() ? link : copied);
      changed = changed || !copied.empty();
    }
    if (changed) {
      waypoint.links = links;
      database.UpdateWaypoint(key, waypoint);
    }
  }
}

}  // namespace

std::vector<std::wstring> KorvexMassStorage_t::ListDeviceFiles(const std::wstring& dataType, const std::wstring& format,
                                                               const std::wstring& folder, const std::wstring& baseName,
                                                               std::int32_t direction) const {
  std::vector<std::wstring> paths;
  for (const std::wstring& location : m_reader->FindFiles(dataType, format, folder, baseName, direction, *m_strategy)) {
    try {
      // A listed link that leads off the unit is left out.
      paths.push_back(m_strategy->ToDevicePath(location));
    } catch (const MSTORException_t&) {
    }
  }
  return paths;
}

void KorvexMassStorage_t::ReceiveLinkedPhotos(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                                              thr::Progress_t& progress) {
  SetPhotoPhase(progress, ioa::Phase_t::kMapData);
  const std::wstring folder = win::GetAppUserDataFolder(L"LinkedPhotos");
  const std::wstring root = GetDeviceRoot();
  RelinkWaypoints(database, cancel, [&](const std::wstring& link) {
    // A link the photo send wrote names the copy by its full path on the
    // unit; a full path to a file of this PC (a photo waypoint's own photo)
    // is not the unit's.
    const bool onUnit = !root.empty() && link.compare(0, root.size(), root) == 0;
    if (!onUnit && IsLocalLink(link) && win::FileExists(link)) return std::wstring();
    std::wstring devicePath;
    try {
      // Only inside the unit's root: a link that climbs out stays a link.
      devicePath = m_strategy->ToDevicePath(onUnit ? link.substr(root.size()) : link);
    } catch (const MSTORException_t&) {
    }
    const win::SplitPath_t split(devicePath);
    if (devicePath.empty() || !IsJpeg(split)) return std::wstring();
    const std::wstring local = FreeLocalName(folder, split.GetFileName(), split.GetExtension());
    win::EnsureParentFolder(local);
    return ReceivePhotoFile(devicePath, local, progress, cancel) ? local : std::wstring();
  });
}

void KorvexMassStorage_t::ReceivePhotos(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                                        thr::Progress_t& progress) {
  SetPhotoPhase(progress, ioa::Phase_t::kMapData);
  std::vector<std::wstring> photos =
      ListDeviceFiles(L"GeotaggedPhotos", L"JPG", kDefaultFolder, L"DCIM", KorvexDeviceFileIntf_t::kFromUnit);
  // The description's own name for the folder when it holds no photo.
  if (photos.size() == 1 && win::SplitPath_t(photos.front()).GetFullFileName() == L"DCIM.JPG") photos.clear();
  for (const std::wstring& photo : photos) {
    if (cancel.IsRequested()) break;
    vdb::Waypoint_t waypoint(geo::Position_t(0, 0), L"", {}, 1, 0, vdb::kSymbolFlagBlue, L"", L"", L"", 0, {}, L"",
                             L"", 0.0, {}, {});
    try {
      const xif::Image_t image(photo);
      if (!image.GetPosition().IsSet()) continue;
      waypoint.position = image.GetPosition().Get();
    } catch (const xif::NoExifData_t&) {
      continue;
    } catch (const xif::InvalidExifData_t&) {
      continue;
    } catch (const xif::UnknownImage_t&) {
      continue;
    } catch (const xif::ExivError_t&) {
      continue;
    }
    waypoint.links = {photo};
    waypoint.displayMode = 4;
    vdb::WaypointId_t key(vdb::Name_t(glo::Trim(win::SplitPath_t(photo).GetFileName())), vdb::WaypointId_t::kUserWaypoint14,
                          L"", 0, vdb::WaypointId_t::kUnset, std::vector<std::uint8_t>(8, 0xFF), 0,
                          vdb::WaypointId_t::kUnset);
    database.MakeDistinctWaypointId(key);
    database.InsertWaypoint(key, waypoint);
  }
  database.EndTransaction();
  SetPhotoPhase(progress, ioa::Phase_t::kRegionFileEnd);
}

void KorvexMassStorage_t::ReceivePhotos(vdb::Database_t&, const std::wstring&, thr::CancelRequested_t&,
                                        thr::Progress_t&) {
  glo::Assert(false, kPhotosSource, __LINE__);
}

void KorvexMassStorage_t::SendLinkedPhotos(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                                           thr::Progress_t& progress) {
  SetPhotoPhase(progress, ioa::Phase_t::kMapData);
  RelinkWaypoints(database, cancel, [&](const std::wstring& link) {
    if (!IsLocalLink(link)) return std::wstring();
    const std::wstring target = GetLocationPath(L"LinkedPhotos", L"JPG", kDefaultFolder,
                                                win::SplitPath_t(link).GetFileName(), KorvexDeviceFileIntf_t::kToUnit);
    return !target.empty() && SendToDevice(link, target, progress, cancel) ? target : std::wstring();
  });
}

void KorvexMassStorage_t::SendGeotaggedPhotos(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                                              thr::Progress_t& progress) {
  SetPhotoPhase(progress, ioa::Phase_t::kMapData);
  for (const auto& [key, waypoint] : database.GetWaypoints()) {
    if (cancel.IsRequested()) return;
    // A photo waypoint without its photo has nothing to send.
    if (key.type != vdb::WaypointId_t::kUserWaypoint14 || waypoint.links.empty()) continue;
    const std::wstring local = win::SplitPath_t(waypoint.links.front()).GetFullPath();
    const std::wstring baseName = win::SplitPath_t(local).GetFileName();
    const auto localTime = PhotoTime(local);
    const auto deviceTime = PhotoTime(GetLocationPath(L"GeotaggedPhotos", L"JPG", kDefaultFolder, baseName,
                                                      KorvexDeviceFileIntf_t::kFromUnit));
    if (deviceTime.IsSet() && (!localTime.IsSet() || deviceTime.Get() >= localTime.Get())) continue;
    const std::wstring target =
        GetLocationPath(L"GeotaggedPhotos", L"JPG", kDefaultFolder, baseName, KorvexDeviceFileIntf_t::kToUnit);
    if (target.empty() || !SendToDevice(local, target, progress, cancel)) continue;
    win::File_t source(local, win::kGenericRead, win::kOpenExisting);
    win::File_t destination(target, win::kFileWriteAttributes, win::kOpenExisting);
    destination.CopyTimesFrom(source);
  }
  SetPhotoPhase(progress, ioa::Phase_t::kRegionFileEnd);
}

}  // namespace kdx
