#include "kdx/mapset/KDX_CreateMapImage.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <new>
#include <utility>

#include "dsk/DSK_Disk.h"
#include "dsk/DSK_Exception.h"
#include "dsk/DSK_Geometry.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_SmartPtr.h"
#include "glo/GLO_StringConv.h"
#include "kdx/mapset/KDX_MapSetFiles.h"
#include "kdx/mapset/KDX_MapSetTrimmers.h"
#include "mpl/MPL_FileMedia.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Drives.h"
#include "win/WIN_Error.h"
#include "win/WIN_File.h"
#include "win/WIN_Folders.h"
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

// What the user knows the disk of a path by: the mount point of the volume
// that holds it (a drive's, else the topmost folder above the path on the
// same device, as for a memory file system), else the path's folder.
std::wstring DriveTextOf(const std::wstring& path) {
  const win::DriveOfPath_t drive = win::GetDriveOfPath(path);
  if (!drive.mountPoint.empty()) return drive.mountPoint;
  const std::size_t slash = path.find_last_of(L'/');
  const std::wstring folder = slash == std::wstring::npos ? path : path.substr(0, slash + 1);
  std::filesystem::path at(glo::ToUtf8(folder));
  struct stat st {};
  // The nearest folder that exists stands for the path.
  while (stat(at.c_str(), &st) != 0) {
    if (!at.has_relative_path()) return folder;
    at = at.parent_path();
  }
  const dev_t device = st.st_dev;
  while (at.has_relative_path()) {
    const std::filesystem::path parent = at.parent_path();
    if (stat(parent.c_str(), &st) != 0 || st.st_dev != device) break;
    at = parent;
  }
  const std::wstring mountPoint = glo::FromUtf8(at.string());
  return mountPoint.back() == L'/' ? mountPoint : mountPoint + L"/";
}

[[noreturn]] void ShowAndEnd(tui::MessageBoxIntf_t& messageBox, const std::wstring& text) {
  messageBox.Show(text, kMessageFlags);
  throw glo::ExitThread_t();
}

std::wstring Message(unsigned id, const std::wstring& arg) {
  return win::ResourceString_t(id, __FILE__, __LINE__).Format(arg, __FILE__, __LINE__);
}

// The image's first sector (its partition table) comes before the
// partition.
constexpr std::uint64_t kImageHeaderBytes = 512;

// The bytes of an image of the files: what the image file will take.
std::uint64_t ImageBytes(const FileSizes_t& sizes) {
  return kImageHeaderBytes + dsk::PartitionLayout_t(sizes).GetBytes();
}

// The medium over the destination file, noting when the file's own disk
// ran out of room; the container's room inside the image running out is
// the device's memory (or the format's limit), the disk's is the PC's.
class DestinationMedia_t : public dsk::Media_t {
 public:
  explicit DestinationMedia_t(const glo::SmartPtr_t<dsk::Media_t>& file) : m_file(file) {}
  std::uint32_t GetSize() override {
    return Noting([&] { return m_file->GetSize(); });
  }
  void Write(const void* bytes, std::uint32_t length) override {
    Noting([&] { m_file->Write(bytes, length); });
  }
  std::uint32_t Read(void* buffer, std::uint32_t length) override {
    return Noting([&] { return m_file->Read(buffer, length); });
  }
  void Seek(std::uint32_t position) override { m_file->Seek(position); }
  std::wstring GetName() override { return m_file->GetName(); }
  bool IsReadOnly() override { return m_file->IsReadOnly(); }
  bool IsSlow() override { return m_file->IsSlow(); }
  void Flush() override {
    Noting([&] { m_file->Flush(); });
  }
  bool RanFull() const { return m_ranFull; }

 private:
  // A write held back may fail in any later call.
  template <class F>
  auto Noting(F operation) -> decltype(operation()) {
    try {
      return operation();
    } catch (const dsk::DiskFull_t&) {
      m_ranFull = true;
      throw;
    }
  }
  glo::SmartPtr_t<dsk::Media_t> m_file;
  bool m_ranFull = false;
};

// Whether the disk of the file (one of ours, deleted afterwards) lacks room
// for that many bytes more: they are reserved in it and synced, as the
// build's own files need them.
bool LacksRoom(const std::wstring& path, std::uint64_t bytes) {
  try {
    win::File_t probe(path, win::kGenericRead | win::kGenericWrite, win::kOpenExisting);
    const int error = posix_fallocate(probe.GetFd(), 0, static_cast<off_t>(std::max<std::uint64_t>(bytes, 1)));
    if (error != 0) return error == ENOSPC || error == EDQUOT;
    probe.Flush();
  } catch (const win::Error_t& e) {
    return e.GetErrorCode() == win::kErrorDiskFull;
  }
  return false;
}

// A builder of the trimmed files in the temporary folder: when it fails
// and that folder's disk has no room for what it was to write, that is
// what the user is told (5747 naming the disk); any other failure passes.
template <class Build_t>
std::vector<std::wstring> BuildInTemporaryFolder(Build_t build, const std::wstring& folder, std::uint64_t bytes,
                                                 const std::wstring& probe, tui::MessageBoxIntf_t& messageBox) {
  try {
    return build();
  } catch (const glo::Terminate_t&) {
    throw;
  } catch (const glo::Assert_t&) {
    throw;
  } catch (const glo::Exception_t&) {
    if (LacksRoom(probe, bytes)) ShowAndEnd(messageBox, Message(kNoDiskSpaceMessage, DriveTextOf(folder)));
    throw;
  }
}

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
  return ImageBytes(sizes);
}

std::uint64_t EstimateMapDataSize(const vdb::Database_t& database, const std::wstring& scratchPath,
                                  bool includeElevation) {
  FileSizes_t sizes;
  ListMapSetFileSizes(sizes, database, scratchPath, includeElevation);
  return ImageBytes(sizes);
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
  std::uint64_t fullEstimate = 0, dataEstimate = 0, trimmedBytes = 0;
  try {
    FileSizes_t data;
    ListMapSetFileSizes(data, database, scratch.GetPath(), includeElevation);
    FileSizes_t all;
    ListIndexAndTrafficSizes(all, database);
    all.insert(all.end(), data.begin(), data.end());
    fullEstimate = ImageBytes(all);
    dataEstimate = ImageBytes(data);
    for (std::uint32_t size : all) trimmedBytes += size;
    for (std::uint32_t size : data) trimmedBytes -= size;
  } catch (const dsk::ExceededMaxDiskSize_t&) {
    ShowAndEnd(messageBox, Message(kTooLarge, win::GetAppMetaData().GetProductName()));
  }

  if (FreeSpaceAt(destination) < fullEstimate) ShowAndEnd(messageBox, Message(kNoDiskSpaceMessage, DriveTextOf(destination)));
  if (deviceMemory.IsSet() && deviceMemory.Get() < dataEstimate)
    ShowAndEnd(messageBox, FormatMapSetSizeMessage(fullEstimate, deviceMemory.Get()));

  TemporaryFiles_t indexFiles, trafficFiles;
  phaseChange.IndexPhase();
  indexFiles.paths = BuildInTemporaryFolder([&] { return BuildIndexFiles(progress, cancel, database); },
                                            GetIndexBuilderFolder(), trimmedBytes, scratch.GetPath(), messageBox);
  phaseChange.TrafficPhase();
  trafficFiles.paths = BuildInTemporaryFolder([&] { return BuildTrafficFiles(progress, cancel, database); },
                                              win::GetAppTempFolder(), trimmedBytes, scratch.GetPath(), messageBox);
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

  // Whether the PC's disk under the image filled, read while the image's
  // media still lives: the handler below runs after it is gone.
  bool destinationFull = false;
  try {
    const glo::SmartPtr_t<dsk::Media_t> file(new mpl::FileMedia_t(destination, false, L"", cancel));
    DestinationMedia_t* destinationMedia = new DestinationMedia_t(file);
    const glo::SmartPtr_t<dsk::Media_t> media(destinationMedia);
    try {
      const glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(media, dsk::Disk_t::kUpdate, geometry));
      MapBuilder_t().Build(*disk, cancel, messageBox, database, indexFiles.paths, trafficFiles.paths, typeFiles,
                           scratch.GetPath(), progress, includeElevation, fixedGeometry);
      // Closing completes the image: its failure is the build's.
      disk->Close();
    } catch (const dsk::DiskFull_t&) {
      destinationFull = destinationMedia->RanFull();
      throw;
    }
  } catch (const dsk::DiskFull_t&) {
    // The PC's disk under the image, the device's memory, or (with no
    // memory known) the format's limit.
    if (destinationFull)
      ShowAndEnd(messageBox, Message(kNoDiskSpaceMessage, DriveTextOf(destination)));
    if (!deviceMemory.IsSet()) ShowAndEnd(messageBox, Message(kTooLarge, win::GetAppMetaData().GetProductName()));
    // What the image takes with the index and traffic files as built.
    FileSizes_t built;
    AddFileSizes(built, indexFiles.paths);
    AddFileSizes(built, trafficFiles.paths);
    AddFileSizes(built, typeFiles);
    ListMapSetFileSizes(built, database, scratch.GetPath(), includeElevation);
    ShowAndEnd(messageBox, FormatMapSetSizeMessage(ImageBytes(built), deviceMemory.Get()));
  } catch (const std::bad_alloc&) {
    ShowAndEnd(messageBox, win::ResourceString_t(kNoMemory, __FILE__, __LINE__).Get());
  }
}

}  // namespace kdx
