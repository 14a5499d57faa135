#pragma once
// The files of a plain removable medium and the copies to and from it, as
// its transfer worker and the removable-media device use them. The root is
// the drive's mount point ending with "/". The medium's FAT volume ignores
// ASCII case, so a path below the root is taken in the spelling the medium
// has (ResolveOnMedium). Copies to the medium replace a file only by a
// complete new one (ReplaceDeviceFile); a cancel or a failure leaves the
// old file as it was.
//
// Failures of the medium are kdx::RemovableMediaDeviceError_t with the
// system's Win32-equivalent code: 2 not found, 21 not ready (the medium is
// gone), 995 cancelled, any other shown with the system's text.

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "fil/FIL_FileError.h"
#include "fil/FIL_FileIntf.h"
#include "glo/GLO_Optional.h"
#include "kdx/core/KDX_Device.h"
#include "kdx/devicefile/KDX_DeviceFiles.h"
#include "kdx/core/KDX_Kinds.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "kdx/core/KDX_Exception.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_Error.h"
#include "win/WIN_File.h"

namespace kdx {

// String numbers of the removable-media messages.
enum : unsigned {
  kIdsPreprogrammedCaution = 5741,
  kIdsPreprogrammedErase = 5742,
  kIdsNoRoomOnMedium = 5747,
  kIdsStorageCardReader = 5786,
  kIdsMediumNotReady = 8425,
  kIdsMediumTrouble = 8426,
};

// Copies move 1 MiB at a time.
inline constexpr std::uint32_t kMediumChunk = 1048576;

// Runs an operation on the medium; the system's failures come out as the
// medium's (sourceFile, line), with the code they carry (the file layer's
// last error for its own failures).
template <class Operation_t>
auto RunOnMedium(const char* sourceFile, unsigned line, Operation_t operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (const RemovableMediaDeviceError_t&) {
    throw;
  } catch (const win::Error_t& error) {
    throw RemovableMediaDeviceError_t(sourceFile, line, error.GetErrorCode());
  } catch (const fil::FileError_t&) {
    const unsigned code = win::GetLastError();
    throw RemovableMediaDeviceError_t(sourceFile, line, code != 0 ? code : win::kErrorGenFailure);
  }
}

// root + "/korvex/kmapsupp.img" (the doubled "/" kept), root +
// "korvex/userdata/userdata.rez", root + "korvex/GPX/userdata.gpx".
std::wstring MakeSupplementaryMapPath(const std::wstring& root);
std::wstring MakeUserDataRezPath(const std::wstring& root);
std::wstring MakeUserDataGpxPath(const std::wstring& root);

// The path (which begins with the root) in the medium's own spelling; a
// component not there yet stays as written. A ".." step or a symbolic link
// below the root would leave the medium: kdx::RemovableMediaDeviceError_t
// (access denied, sourceFile and line).
std::wstring ResolveOnMedium(const std::wstring& root, const std::wstring& path, const char* sourceFile,
                             unsigned line);
// A file a search found in a folder of the medium, to be read: its path when
// it is a plain file; a link or anything else is
// kdx::RemovableMediaDeviceError_t (access denied).
std::wstring FileOnMedium(const std::wstring& folder, const std::wstring& name, const char* sourceFile,
                         unsigned line);

// A device's custom map file (a KMZ archive) into the database as a KML
// overlay named after the file, unpacked below the program's "KmlOverlays"
// folder in a folder of the file's name made safe; a file that cannot be
// imported adds nothing.
void ImportCustomMapFile(const std::wstring& path, vdb::Database_t& database);

// Copies chunk by chunk until the source ends; a cancel stops it at once
// without a failure. The file objects' failures pass through.
void CopyFileData(fil::FileIntf_t& source, fil::FileIntf_t& destination, thr::Progress_t& progress,
                  thr::CancelRequested_t& cancel, std::uint32_t chunk);
// Replaces the destination on the medium with the rest of the source (see
// ReplaceDeviceFile); a cancel keeps the old file and returns normally.
void CopyFileToMedium(win::File_t& source, const std::wstring& destination, thr::Progress_t& progress,
                      thr::CancelRequested_t& cancel, DeviceFilesIntf_t& files);
void CopyStreamToFile(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                      thr::CancelRequested_t& cancel, DeviceFilesIntf_t& files);
// A file of the medium to a local file; sets phase 12 with the size + 2
// (the reader's two steps) first.
void CopyFileFromMedium(const std::wstring& source, const std::wstring& destination, Progress_t& progress,
                        thr::CancelRequested_t& cancel);

// The medium's files of one transfer: its root and the file seam.
struct Medium_t {
  std::wstring root;
  DeviceFilesIntf_t& files;

  // The size of the file at the path, when there is one; win::Error_t when
  // the search fails otherwise than by finding nothing.
  glo::Optional_t<std::uint64_t> FileSize(const std::wstring& path) const;
  // A mount point whose medium is gone may stay behind as an empty folder
  // of the machine's own disk, or go: nothing is written there, nor read.
  // kdx::RemovableMediaDeviceError_t (not ready) unless the root is a
  // folder.
  void CheckPresent() const;
  // Free bytes of the medium for the caller (CheckPresent first);
  // win::Error_t.
  std::uint64_t FreeSpace() const;
};

// A user-data image file (see kdx::WriteRezFile) laid out for the least
// capacity, in steps, that holds the data, up to the available bytes: its
// container spans its whole capacity, so one laid out for a medium's free
// space would fill the medium. No room shows 5747 with the label and ends
// the worker.
void WriteUserDataImage(tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel,
                        const vdb::Database_t& database, const DataKinds_t& kinds, const std::wstring& label,
                        std::uint64_t available, const std::wstring& path);

// The user data of the kinds as the files at the destinations (".rez": the
// user-data image, ".gpx": the GPX file; any other is an internal failure),
// each built in a temporary file first. When all of them together exceed
// the free space plus the files they replace, 5747 names the root and the
// worker ends (glo::ExitThread_t) with nothing written; else the copy
// phase is set with their total and they are copied in order.
void SendUserDataFiles(const Medium_t& medium, const std::vector<std::wstring>& destinations,
                       const vdb::Database_t& database, const DataKinds_t& kinds, tui::MessageBoxIntf_t& messages,
                       thr::CancelRequested_t& cancel, Progress_t& progress, ioa::Phase_t copyPhase);
// The user-data file to read: of "userdata.rez" and "userdata.gpx", the REZ
// file only when it was written in a later second, the one there when only
// one is; empty when neither is.
std::wstring ChooseUserDataFile(const Medium_t& medium);
// Copies the file into a temporary file and reads it into the database. A
// REZ file the reader refuses has been told of by the reader and gives what
// was read before; an invalid GPX file is reported as a non-fatal error and
// raises kdx::InvalidFileOnDevice_t with its path.
void ReadUserDataFile(const std::wstring& source, const DataKinds_t& kinds, vdb::Database_t& database,
                      tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel, Progress_t& progress);
// 5762 to 5765 with the words of every requested kind (maps, waypoints,
// routes, tracks), then glo::ExitThread_t.
[[noreturn]] void EndWithNothingReceived(const DataKinds_t& kinds, tui::MessageBoxIntf_t& messages);

// What the user is told of a failure of the medium: 8453 for an invalid
// file, 8425 for a medium that is gone or a file that is not there, 8426 and
// the system's text for another code; nothing for a cancel (995). False for
// any other failure.
bool ShowMediumFailure(const std::exception_ptr& failure, tui::MessageBoxIntf_t& messages);

}  // namespace kdx
