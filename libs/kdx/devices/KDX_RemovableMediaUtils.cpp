#include "kdx/devices/KDX_RemovableMediaUtils.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dsk/DSK_Exception.h"
#include "err/ERR_NonFatalError.h"
#include "fil/FIL_File.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "gpxex/GPXEX_Exception.h"
#include "kdx/mapset/KDX_CreateMapImage.h"
#include "kdx/core/KDX_DevicePath.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/transfer/KDX_FileTransfer.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "kdx/mapset/KDX_UserDataImage.h"
#include "kml/KML_Utilities.h"
#include "kml/impl/KML_Paths.h"
#include "rez/REZ_Exception.h"
#include "win/WIN_Error.h"
#include "win/WIN_FileSearch.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"

namespace kdx {

namespace {

constexpr const char* kUtilsSource = "KDX_RemovableMediaUtils";
constexpr unsigned kReceivePhase = 12;

std::wstring MediumText(unsigned id) { return win::ResourceString_t(id, kUtilsSource, __LINE__).Get(); }

void ReplaceOnMedium(const ChunkReader_t& read, std::uint64_t size, const std::wstring& destination,
                     thr::Progress_t& progress, thr::CancelRequested_t& cancel, DeviceFilesIntf_t& files) {
  RunOnMedium(kUtilsSource, __LINE__, [&] {
    // A write that stores less without saying why found the medium full.
    if (ReplaceDeviceFile(files, destination, size, read, kMediumChunk, progress, cancel) ==
        DeviceCopyEnd_t::kShortWrite)
      throw RemovableMediaDeviceError_t(kUtilsSource, __LINE__, win::kErrorDiskFull);
  });
}

// The smallest container tried for a user-data image, and the step up.
constexpr std::uint64_t kSmallestUserDataImage = 256 * 1024;
constexpr std::uint64_t kUserDataImageGrowth = 4;

// Records that the user would have been told of no room.
class SilentMessages_t : public tui::MessageBoxIntf_t {
 public:
  int Show(const std::wstring&, unsigned) override {
    told = true;
    return 1;
  }
  void ShowNoResult(const std::wstring&, unsigned) override { told = true; }
  bool told = false;
};

bool IsExtension(const std::wstring& path, const wchar_t* extension) {
  return SameAsciiNoCase(win::SplitPath_t(path).GetExtension(), extension);
}

}  // namespace

void WriteUserDataImage(tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel,
                        const vdb::Database_t& database, const DataKinds_t& kinds, const std::wstring& label,
                        std::uint64_t available, const std::wstring& path) {
  const std::uint64_t limit = std::min<std::uint64_t>(available, kImageByteLimit);
  for (std::uint64_t capacity = kSmallestUserDataImage; capacity < limit; capacity *= kUserDataImageGrowth) {
    SilentMessages_t silent;
    try {
      WriteRezFile(silent, cancel, database, kinds, label, glo::Optional_t<std::uint64_t>(capacity), path);
      return;
    } catch (const glo::ExitThread_t&) {
      if (!silent.told) throw;
    }
  }
  WriteRezFile(messages, cancel, database, kinds, label, glo::Optional_t<std::uint64_t>(limit), path);
}

std::wstring MakeSupplementaryMapPath(const std::wstring& root) { return root + L"/korvex/kmapsupp.img"; }

std::wstring MakeUserDataRezPath(const std::wstring& root) {
  std::wostringstream path;
  path << root << L"korvex/userdata/userdata.rez";
  return path.str();
}

std::wstring MakeUserDataGpxPath(const std::wstring& root) {
  std::wostringstream path;
  path << root << L"korvex/GPX/userdata.gpx";
  return path.str();
}

std::wstring ResolveOnMedium(const std::wstring& root, const std::wstring& path, const char* sourceFile,
                             unsigned line) {
  glo::Assert(path.compare(0, root.size(), root) == 0, kUtilsSource, __LINE__);
  try {
    return ResolveInside(root, SplitLocation(path.substr(root.size()), sourceFile, line), sourceFile, line);
  } catch (const MSTORException_t&) {
    throw RemovableMediaDeviceError_t(sourceFile, line, win::kErrorAccessDenied);
  }
}

std::wstring FileOnMedium(const std::wstring& folder, const std::wstring& name, const char* sourceFile,
                         unsigned line) {
  try {
    return FoundFileInside(folder, name, sourceFile, line);
  } catch (const MSTORException_t&) {
    throw RemovableMediaDeviceError_t(sourceFile, line, win::kErrorAccessDenied);
  }
}

namespace {
// Attempts at a free folder for a custom map's images.
constexpr int kFreeFolderTries = 1000;
}  // namespace

void ImportCustomMapFile(const std::wstring& path, vdb::Database_t& database) {
  // The name comes from the device: it never leads out of the folder.
  const std::wstring stem = kml::impl::SafePathComponent(win::SplitPath_t(path).GetFileName());
  const std::wstring overlays = win::GetAppUserDataFolder(L"KmlOverlays");
  // A folder of its own: the images of an overlay of that name in a
  // document stay as they are.
  std::wstring folder = overlays + stem + L"/";
  for (int n = 2; win::FolderExists(folder) || win::FileExists(folder.substr(0, folder.size() - 1)); ++n) {
    if (n > kFreeFolderTries) return;
    folder = overlays + stem + L" (" + std::to_wstring(n) + L")/";
  }
  kml::ImportKmzFile(path, L"", database, folder, [](const std::wstring&) {});
}

void CopyFileData(fil::FileIntf_t& source, fil::FileIntf_t& destination, thr::Progress_t& progress,
                  thr::CancelRequested_t& cancel, std::uint32_t chunk) {
  std::vector<std::uint8_t> buffer(chunk);
  for (std::uint32_t count = source.Read(buffer.data(), chunk); count > 0; count = source.Read(buffer.data(), chunk)) {
    if (cancel.IsRequested()) return;
    destination.Write(buffer.data(), count);
    progress.Advance(count);
  }
}

void CopyFileToMedium(win::File_t& source, const std::wstring& destination, thr::Progress_t& progress,
                      thr::CancelRequested_t& cancel, DeviceFilesIntf_t& files) {
  ReplaceOnMedium([&](void* buffer, std::uint32_t count) { return source.Read(buffer, count); }, source.GetSize(),
                  destination, progress, cancel, files);
}

void CopyStreamToFile(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                      thr::CancelRequested_t& cancel, DeviceFilesIntf_t& files) {
  const std::uint32_t size = source.GetSize();
  const std::uint32_t at = source.Tell();
  ReplaceOnMedium([&](void* buffer, std::uint32_t count) { return source.Read(buffer, count); },
                  size > at ? size - at : 0, destination, progress, cancel, files);
}

void CopyFileFromMedium(const std::wstring& source, const std::wstring& destination, Progress_t& progress,
                        thr::CancelRequested_t& cancel) {
  RunOnMedium(kUtilsSource, __LINE__, [&] {
    fil::File_t in(source, 0, 0);
    progress.SetPhase(static_cast<ioa::Phase_t>(kReceivePhase), in.GetSize() + 2);
    fil::File_t out(destination, 1, 0);
    CopyFileData(in, out, progress, cancel, kMediumChunk);
  });
}

glo::Optional_t<std::uint64_t> Medium_t::FileSize(const std::wstring& path) const {
  std::vector<DeviceEntry_t> found;
  try {
    found = files.Find(path);
  } catch (const win::Error_t& error) {
    const unsigned code = error.GetErrorCode();
    if (code != win::kErrorFileNotFound && code != win::kErrorPathNotFound) throw;
  }
  for (const DeviceEntry_t& entry : found)
    if (!entry.isDirectory) return glo::Optional_t<std::uint64_t>(entry.size);
  return {};
}

void Medium_t::CheckPresent() const {
  if (!win::FolderExists(root)) throw RemovableMediaDeviceError_t(kUtilsSource, __LINE__, win::kErrorNotReady);
}

std::uint64_t Medium_t::FreeSpace() const {
  CheckPresent();
  return files.GetFreeSpace(root);
}

void SendUserDataFiles(const Medium_t& medium, const std::vector<std::wstring>& destinations,
                       const vdb::Database_t& database, const DataKinds_t& kinds, tui::MessageBoxIntf_t& messages,
                       thr::CancelRequested_t& cancel, Progress_t& progress, ioa::Phase_t copyPhase) {
  std::vector<std::wstring> targets;
  // What the files replace counts as room.
  const std::uint64_t available = RunOnMedium(kUtilsSource, __LINE__, [&] {
    std::uint64_t room = medium.FreeSpace();
    for (const std::wstring& destination : destinations) {
      targets.push_back(ResolveOnMedium(medium.root, destination, kUtilsSource, __LINE__));
      const glo::Optional_t<std::uint64_t> size = medium.FileSize(targets.back());
      if (size.IsSet()) room += size.Get();
    }
    return room;
  });

  std::vector<glo::SmartPtr_t<win::SmartTempFile_t>> temporaries;
  for (const std::wstring& destination : destinations) {
    const bool rez = IsExtension(destination, L".rez");
    glo::Assert(rez || IsExtension(destination, L".gpx"), kUtilsSource, __LINE__);
    temporaries.emplace_back(new win::SmartTempFile_t(rez ? L"rez" : L"gpx", 0));
    const std::wstring& path = temporaries.back()->GetPath();
    if (rez)
      WriteUserDataImage(messages, cancel, database, kinds, medium.root, available, path);
    else
      WriteGpxFile(database, kinds, path);
  }

  std::vector<std::unique_ptr<win::File_t>> built;
  std::uint64_t needed = 0;
  for (const auto& temporary : temporaries) {
    built.push_back(std::make_unique<win::File_t>(temporary->GetPath(), win::kGenericRead, win::kOpenExisting));
    needed += built.back()->GetSize();
  }
  if (needed > available) {
    messages.Show(win::ResourceString_t(kIdsNoRoomOnMedium, kUtilsSource, __LINE__)
                      .Format(medium.root, kUtilsSource, __LINE__),
                  kWorkerMessageFlags);
    throw glo::ExitThread_t();
  }
  std::int32_t total = 0;
  glo::NarrowToInt(static_cast<std::int64_t>(needed), total, kUtilsSource, __LINE__);
  RunOnMedium(kUtilsSource, __LINE__, [&] {
    for (const std::wstring& target : targets) {
      const win::SplitPath_t split(target);
      medium.files.CreateFolders(split.GetDrive() + split.GetDirectory());
    }
  });
  progress.SetPhase(copyPhase, static_cast<unsigned>(total));
  for (std::size_t i = 0; i < targets.size() && !cancel.IsRequested(); ++i)
    CopyFileToMedium(*built[i], targets[i], progress, cancel, medium.files);
}

std::wstring ChooseUserDataFile(const Medium_t& medium) {
  return RunOnMedium(kUtilsSource, __LINE__, [&]() -> std::wstring {
    medium.CheckPresent();
    const std::wstring rez = ResolveOnMedium(medium.root, MakeUserDataRezPath(medium.root), kUtilsSource, __LINE__);
    const std::wstring gpx = ResolveOnMedium(medium.root, MakeUserDataGpxPath(medium.root), kUtilsSource, __LINE__);
    const bool hasRez = medium.FileSize(rez).IsSet();
    const bool hasGpx = medium.FileSize(gpx).IsSet();
    if (hasRez && hasGpx) {
      const win::FoundFile_t rezFile(rez);
      const win::FoundFile_t gpxFile(gpx);
      // A file gone since the search is read as if it were older.
      if (!rezFile.IsFound()) return gpx;
      if (!gpxFile.IsFound()) return rez;
      return rezFile.GetLastWriteUnixTime() > gpxFile.GetLastWriteUnixTime() ? rez : gpx;
    }
    if (hasRez) return rez;
    if (hasGpx) return gpx;
    return {};
  });
}

void ReadUserDataFile(const std::wstring& source, const DataKinds_t& kinds, vdb::Database_t& database,
                      tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel, Progress_t& progress) {
  const win::SmartTempFile_t temporary(L"tmp", 0);
  CopyFileFromMedium(source, temporary.GetPath(), progress, cancel);
  if (cancel.IsRequested()) throw glo::Terminate_t(kUtilsSource, __LINE__);
  if (IsExtension(source, L".gpx")) {
    try {
      ReadGpxFile(progress, temporary.GetPath(), kinds, database);
    } catch (const gpxex::InvalidGpxFile_t& invalid) {
      err::NonFatalError_t{invalid};
      throw InvalidFileOnDevice_t(kUtilsSource, __LINE__, source);
    }
  } else if (IsExtension(source, L".rez")) {
    // The reader has told the user; what it read before stays.
    try {
      ReadRezFile(messages, progress, cancel, temporary.GetPath(), kinds, database);
    } catch (const dsk::BadStream_t&) {
    } catch (const fil::BadFilePosition_t&) {
    } catch (const rez::InvalidFileFormat_t&) {
    } catch (const rez::VersionMismatch_t&) {
    }
  }
}

void EndWithNothingReceived(const DataKinds_t& kinds, tui::MessageBoxIntf_t& messages) {
  messages.Show(NoDataOnDeviceMessage(kinds), kWorkerMessageFlags);
  throw glo::ExitThread_t();
}

bool ShowMediumFailure(const std::exception_ptr& failure, tui::MessageBoxIntf_t& messages) {
  try {
    std::rethrow_exception(failure);
  } catch (const InvalidFileOnDevice_t& e) {
    messages.Show(win::ResourceString_t(kIdsInvalidFileOnDevice, kUtilsSource, __LINE__)
                      .Format(e.GetDevicePath(), kUtilsSource, __LINE__),
                  kWorkerMessageFlags);
  } catch (const RemovableMediaDeviceError_t& e) {
    const unsigned code = e.GetErrorCode();
    if (code == win::kErrorOperationAborted) return true;
    if (code == win::kErrorFileNotFound || code == win::kErrorNotReady)
      messages.Show(MediumText(kIdsMediumNotReady), kWorkerMessageFlags);
    else
      messages.Show(MediumText(kIdsMediumTrouble) + SystemText(code), kWorkerMessageFlags);
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace kdx
