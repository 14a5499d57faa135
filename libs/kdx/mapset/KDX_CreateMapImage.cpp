#include "kdx/mapset/KDX_CreateMapImage.h"

#include <cstdio>
#include <mutex>
#include <new>
#include <utility>

#include "dsk/DSK_Disk.h"
#include "dsk/DSK_Exception.h"
#include "dsk/DSK_Geometry.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_SmartPtr.h"
#include "kdx/mapset/KDX_MapSetFiles.h"
#include "kdx/mapset/KDX_MapSetTrimmers.h"
#include "mpl/MPL_FileMedia.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Drives.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"

namespace kdx {

namespace {

constexpr unsigned kTooLarge = 8438;
constexpr unsigned kNoDeviceMemory = 5746;
constexpr unsigned kKilobytes = 10101;
constexpr unsigned kMegabytes = 10102;
constexpr unsigned kNoMemory = 8441;
constexpr unsigned kMessageFlags = 0x30;  // exclamation icon, OK

std::mutex g_freeSpaceLock;
std::function<std::uint64_t(const std::wstring&)> g_freeSpace;

std::uint64_t FreeSpaceAt(const std::wstring& path) {
  std::function<std::uint64_t(const std::wstring&)> freeSpace;
  {
    const std::lock_guard<std::mutex> lock(g_freeSpaceLock);
    freeSpace = g_freeSpace;
  }
  return freeSpace ? freeSpace(path) : win::GetVolumeFreeSpaceOfPath(path);
}

// What the user knows the destination by: the mount point that holds it,
// else its folder.
std::wstring DriveTextOf(const std::wstring& path) {
  const win::DriveOfPath_t drive = win::GetDriveOfPath(path);
  if (!drive.mountPoint.empty()) return drive.mountPoint;
  const std::size_t slash = path.find_last_of(L'/');
  return slash == std::wstring::npos ? path : path.substr(0, slash + 1);
}

[[noreturn]] void ShowAndEnd(tui::MessageBoxIntf_t& messageBox, const std::wstring& text) {
  messageBox.Show(text, kMessageFlags);
  throw glo::ExitThread_t();
}

std::wstring Message(unsigned id, const std::wstring& arg) {
  return win::ResourceString_t(id, __FILE__, __LINE__).Format(arg, __FILE__, __LINE__);
}

std::uint64_t LayoutBytes(const FileSizes_t& sizes) { return dsk::PartitionLayout_t(sizes).GetBytes(); }

// The temporary files of the index and traffic builders go when the image
// is done, whatever happened.
struct TemporaryFiles_t {
  std::vector<std::wstring> paths;
  ~TemporaryFiles_t() { DeleteTemporaryFiles(paths); }
};

std::wstring Megabytes(std::uint64_t bytes, int decimals) {
  wchar_t text[64];
  std::swprintf(text, 64, L"%.*f", decimals, static_cast<double>(bytes) / 1048576.0);
  return text;
}

}  // namespace

void DeleteTemporaryFiles(std::vector<std::wstring>& paths) {
  for (const std::wstring& path : paths) {
    try {
      win::DeleteFile(path);
    } catch (...) {
    }
  }
  paths.clear();
}

void SetDestinationFreeSpaceFunction(std::function<std::uint64_t(const std::wstring& path)> freeSpace) {
  const std::lock_guard<std::mutex> lock(g_freeSpaceLock);
  g_freeSpace = std::move(freeSpace);
}

void ListIndexAndTrafficSizes(FileSizes_t& sizes, const vdb::Database_t& database) {
  thr::CancelRequestedFunctor_t never;
  MapSetTrimmersIntf_t& trimmers = GetMapSetTrimmers();
  for (const auto& [familyId, mapIds] : GroupMapIdsByFamily(database, never)) {
    const tdb::Family_t& family = FamilyOf(familyId, __FILE__, __LINE__);
    if (family.GetSearchIndexPath().IsSet()) {
      const mpl::MapsDatabase_t familyMaps = mpl::OpenSearchIndexDatabase(family, never);
      const std::vector<std::wstring> indexes = familyMaps.ListSearchIndexes();
      if (indexes.empty()) throw glo::Assert_t(__FILE__, __LINE__);
      sizes.push_back(CheckedSize32(trimmers.ComputeIndexSize(family, familyMaps, indexes.front(), mapIds)));
    }
    if (family.GetTrafficPath().IsSet())
      sizes.push_back(CheckedSize32(trimmers.ComputeTrafficSize(family.GetTrafficPath().Get(), mapIds)));
  }
}

std::uint64_t EstimateMapSetSize(const vdb::Database_t& database, const std::wstring& scratchPath,
                                 bool includeElevation) {
  FileSizes_t sizes;
  ListIndexAndTrafficSizes(sizes, database);
  ListMapSetFileSizes(sizes, database, scratchPath, includeElevation);
  return LayoutBytes(sizes);
}

std::uint64_t EstimateMapDataSize(const vdb::Database_t& database, const std::wstring& scratchPath,
                                  bool includeElevation) {
  FileSizes_t sizes;
  ListMapSetFileSizes(sizes, database, scratchPath, includeElevation);
  return LayoutBytes(sizes);
}

std::wstring FormatMapSetSizeMessage(std::uint64_t estimate, std::uint64_t capacity) {
  const std::uint64_t e = (estimate + 512) >> 10;
  const std::uint64_t c = (capacity + 512) >> 10;
  std::wstring first, second;
  if (c < 1000) {
    first = Message(kKilobytes, std::to_wstring(e));
    second = Message(kKilobytes, std::to_wstring(c));
  } else {
    const int decimals = c > 9999 ? 1 : 2;
    first = Message(kMegabytes, Megabytes(estimate, decimals));
    second = Message(kMegabytes, Megabytes(capacity, decimals));
  }
  return win::ResourceString_t(kNoDeviceMemory, __FILE__, __LINE__).FormatArgs({first, second}, __FILE__, __LINE__);
}

void CreateMapImage(tui::MessageBoxIntf_t& messageBox, thr::Progress_t& progress, thr::CancelRequested_t& cancel,
                    MapImagePhaseChangeIntf_t& phaseChange, const std::wstring& destination,
                    const vdb::Database_t& database, const std::wstring& destinationName,
                    const glo::Optional_t<std::uint64_t>& deviceMemory, bool includeElevation, bool fixedGeometry) {
  const win::SmartTempFile_t scratch(L"doc", 0);

  // The map files are listed once for both estimates (the layout does not
  // depend on the files' order).
  std::uint64_t fullEstimate = 0, dataEstimate = 0;
  try {
    FileSizes_t data;
    ListMapSetFileSizes(data, database, scratch.GetPath(), includeElevation);
    FileSizes_t all;
    ListIndexAndTrafficSizes(all, database);
    all.insert(all.end(), data.begin(), data.end());
    fullEstimate = LayoutBytes(all);
    dataEstimate = LayoutBytes(data);
  } catch (const dsk::ExceededMaxDiskSize_t&) {
    ShowAndEnd(messageBox, Message(kTooLarge, win::GetAppMetaData().GetProductName()));
  }

  if (FreeSpaceAt(destination) < fullEstimate) ShowAndEnd(messageBox, Message(kNoDiskSpaceMessage, DriveTextOf(destination)));
  if (deviceMemory.IsSet() && deviceMemory.Get() < dataEstimate)
    ShowAndEnd(messageBox, FormatMapSetSizeMessage(fullEstimate, deviceMemory.Get()));

  TemporaryFiles_t indexFiles, trafficFiles;
  phaseChange.IndexPhase();
  indexFiles.paths = BuildIndexFiles(progress, cancel, database);
  phaseChange.TrafficPhase();
  trafficFiles.paths = BuildTrafficFiles(progress, cancel, database);
  const std::vector<std::wstring> typeFiles = BuildTypeFileList(cancel, database);
  phaseChange.BuildPhase();

  const std::uint64_t limit =
      deviceMemory.IsSet() ? std::min<std::uint64_t>(deviceMemory.Get(), kImageByteLimit) : kImageByteLimit;
  dsk::Geometry_t geometry;
  try {
    geometry = dsk::ComputeGeometry(limit);
  } catch (const glo::OutOfRange_t&) {
    ShowAndEnd(messageBox, Message(kNoDiskSpaceMessage, destinationName));
  }

  try {
    const glo::SmartPtr_t<dsk::Media_t> media(new mpl::FileMedia_t(destination, false, L"", cancel));
    const glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(media, dsk::Disk_t::kUpdate, geometry));
    MapBuilder_t().Build(*disk, cancel, messageBox, database, indexFiles.paths, trafficFiles.paths, typeFiles,
                         scratch.GetPath(), progress, includeElevation, fixedGeometry);
    // Closing completes the image: its failure is the build's.
    disk->Close();
  } catch (const dsk::DiskFull_t&) {
    if (deviceMemory.IsSet()) messageBox.Show(FormatMapSetSizeMessage(fullEstimate, deviceMemory.Get()), kMessageFlags);
    throw glo::ExitThread_t();
  } catch (const std::bad_alloc&) {
    ShowAndEnd(messageBox, win::ResourceString_t(kNoMemory, __FILE__, __LINE__).Get());
  }
}

}  // namespace kdx
