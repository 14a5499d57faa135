/*
 * Copies files between the PC and a device's folder, and takes single files out of the root of a
 * disk image. Both sends end in SendChunks and differ in source, length and chunk size; both
 * receives end in Receive and differ in the phase number alone. The public operations turn most
 * lower-level file errors into the mass-storage exceptions with the system's text, so callers
 * mainly deal with one family of errors.
 */
#include "kdx/transfer/KDX_FileTransfer.h"

#include <memory>
#include <string>
#include <vector>

#include "dsk/DSK_Disk.h"
#include "dsk/DSK_Exception.h"
#include "dsk/DSK_File.h"
#include "fil/FIL_FileError.h"
#include "fil/FIL_FileIntf.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_SmartPtr.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "mpl/MPL_FileMedia.h"
#include "win/WIN_Error.h"
#include "win/WIN_File.h"
#include "win/WIN_Path.h"

namespace kdx {

namespace {

constexpr const char* kFileTransferSource = "KDX_FileTransfer";
constexpr const wchar_t* kDirectoryFile = L"VARDENTI.VDT";

// Sums in 64 bits and skips folders; an empty list gives 0.
std::uint64_t FileBytes(const std::vector<DeviceEntry_t>& entries) {
  std::uint64_t total = 0;
  for (const DeviceEntry_t& entry : entries)
    if (!entry.isDirectory) total += entry.size;
  return total;
}

}  // namespace

bool ExtractImageRootFile(const std::wstring& imagePath, const std::wstring& name, const std::wstring& localPath,
                          thr::CancelRequested_t& cancel) {
  // No prompt text: a worker never asks for a disk.
  return ExtractImageRootFile(
      glo::SmartPtr_t<dsk::Media_t>(new mpl::FileMedia_t(imagePath, true, L"", nullptr, cancel.Clone())), name,
      localPath);
}

bool ExtractImageRootFile(const glo::SmartPtr_t<dsk::Media_t>& media, const std::wstring& name,
                          const std::wstring& localPath) {
  glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(media, dsk::Disk_t::kReadOnly));
  // An image without partitions counts as one without the file, and the check must come before
  // partition 0 is asked for.
  if (disk->GetPartitionCount() == 0) return false;
  dsk::DirectoryImpl_t& directory = disk->GetPartition(0).GetDirectory();
  for (const dsk::DirectoryImpl_t::Entry_t& entry : directory) {
    // A folder of the wanted name is passed over and the search goes on.
    if (entry.isDirectory || entry.name != name) continue;
    dsk::File_t file(entry.name, directory, dsk::File_t::kRead, *disk);
    file.Open();
    dsk::ExtractFile(file, localPath);
    return true;
  }
  return false;
}

std::wstring SystemText(unsigned code) { return win::GetSystemErrorText(code); }

FileTransfer_t::FileTransfer_t(const std::wstring& deviceText, DeviceFilesIntf_t* files)
    : m_deviceText(deviceText), m_files(files ? files : &GetSystemDeviceFiles()) {}

std::vector<DeviceEntry_t> FileTransfer_t::Search(const std::wstring& pattern, const char* sourceFile) const {
  try {
    return m_files->Find(pattern);
  } catch (const win::Error_t& error) {
    const unsigned code = error.GetErrorCode();
    // Finding nothing is an ordinary answer, so these two codes become an empty list.
    // GetAvailableSpace relies on that for a path where no file exists yet.
    if (code == win::kErrorFileNotFound || code == win::kErrorPathNotFound) return {};
    throw MSTORTroubleCommunicating_t(sourceFile, __LINE__, SystemText(code));
  }
}

void FileTransfer_t::CreateFolderFor(const std::wstring& devicePath) {
  const win::SplitPath_t split(devicePath);
  try {
    m_files->CreateFolders(split.GetDrive() + split.GetDirectory());
  } catch (const win::FileError_t& error) {
    throw MSTORTroubleCommunicating_t(kFileTransferSource, __LINE__, SystemText(error.GetErrorCode()));
  }
}

glo::Optional_t<std::uint64_t> FileTransfer_t::GetAvailableSpace(const std::wstring& devicePath) {
  std::uint64_t free = 0;
  try {
    free = m_files->GetFreeSpace(devicePath);
  } catch (const win::Error_t& error) {
    throw MSTORTroubleCommunicating_t(kFileTransferSource, __LINE__, SystemText(error.GetErrorCode()));
  }
  // What a copy to the path replaces counts as room.
  return glo::Optional_t<std::uint64_t>(free + FileBytes(Search(devicePath, kFileTransferSource)));
}

std::wstring FileTransfer_t::GetSupplementalMapsPath(const KorvexDeviceFileIntf_t& description,
                                                     const std::vector<std::wstring>& formats,
                                                     std::int32_t direction) {
  const std::vector<std::wstring> locations =
      description.GetFirstFilePaths(L"SupplementalMaps", formats, L"Korvex", L"Temp", direction);
  // The description must offer at least one location; when it offers several, the first one wins.
  glo::Assert(!locations.empty(), kFileTransferSource, __LINE__);
  return ToDevicePath(locations.front());
}

template <class Read_t>
void FileTransfer_t::SendChunks(Read_t read, std::uint64_t size, const std::wstring& devicePath,
                                std::uint32_t chunk, Progress_t& progress, thr::CancelRequested_t& cancel) {
  // The reads from the source run inside this block too, so a win::Error_t from the local side is
  // reported in the same way as one from the device.
  try {
    if (ReplaceDeviceFile(*m_files, devicePath, size, read, chunk, progress, cancel) == DeviceCopyEnd_t::kShortWrite)
      throw MSTORException_t(kFileTransferSource, __LINE__);
  } catch (const win::Error_t& error) {
    throw MSTORTroubleCommunicating_t(kFileTransferSource, __LINE__, SystemText(error.GetErrorCode()));
  }
}

void FileTransfer_t::SendStream(fil::FileIntf_t& source, const std::wstring& devicePath, Progress_t& progress,
                                thr::CancelRequested_t& cancel) {
  const std::uint32_t size = source.GetSize();
  const std::uint32_t at = source.Tell();
  // Only the part from the current position on is sent: size 1000 at position 200 sends 800 bytes.
  // A position at or past the end gives 0, where the unsigned subtraction alone would wrap to a
  // huge length.
  SendChunks([&](void* buffer, std::uint32_t count) { return source.Read(buffer, count); },
             size > at ? size - at : 0, devicePath, kStreamChunk, progress, cancel);
}

void FileTransfer_t::SendFile(win::File_t& source, const std::wstring& devicePath, Progress_t& progress,
                              thr::CancelRequested_t& cancel) {
  // Unlike SendStream this announces the whole file size whatever the current position, so the
  // source has to stand at its start.
  SendChunks([&](void* buffer, std::uint32_t count) { return source.Read(buffer, count); }, source.GetSize(),
             devicePath, kFileChunk, progress, cancel);
}

void FileTransfer_t::Receive(const std::wstring& devicePath, const std::wstring& localPath, int phase,
                             Progress_t& progress, thr::CancelRequested_t& cancel) {
  // A source that does not open passes on as the system's file error.
  win::File_t source(devicePath, win::kGenericRead, win::kOpenExisting);
  std::int32_t size = 0;
  glo::NarrowToInt(static_cast<std::int64_t>(source.GetSize()), size, kFileTransferSource, __LINE__);
  // The total is two more than the size, so the copy alone does not fill it: a 1000-byte file
  // advances to 1000 of 1002.
  progress.SetPhase(static_cast<ioa::Phase_t>(phase), static_cast<unsigned>(size) + 2);
  try {
    // An existing local file is emptied here, before the first read. The source was opened
    // earlier, so one that does not open leaves the local file untouched.
    win::File_t destination(localPath, win::kGenericWrite, win::kCreateAlways);
    std::vector<std::uint8_t> buffer(kFileChunk);
    for (;;) {
      const std::uint32_t count = source.Read(buffer.data(), kFileChunk);
      // A cancel is noticed after a read and drops the chunk just read. It ends the loop like the
      // end of the file, without an exception, and the local file keeps the chunks already
      // written; the caller has to check the cancel to tell the two apart.
      if (count == 0 || cancel.IsRequested()) break;
      // With full reads a file of 2500000 bytes comes as 1048576, 1048576 and 402848, so the write
      // takes the count read and not the buffer's size.
      if (destination.Write(buffer.data(), count) < count) throw MSTORException_t(kFileTransferSource, __LINE__);
      progress.Advance(count);
    }
  } catch (const win::FileError_t& error) {
    throw MSTORTroubleCommunicating_t(kFileTransferSource, __LINE__, SystemText(error.GetErrorCode()));
  }
}

void FileTransfer_t::ReceiveFile(const std::wstring& devicePath, const std::wstring& localPath, Progress_t& progress,
                                 thr::CancelRequested_t& cancel) {
  Receive(devicePath, localPath, kReceivePhase, progress, cancel);
}

void FileTransfer_t::ReceiveFileMstor(const std::wstring& devicePath, const std::wstring& localPath,
                                      Progress_t& progress, thr::CancelRequested_t& cancel) {
  Receive(devicePath, localPath, kMstorReceivePhase, progress, cancel);
}

void FileTransfer_t::ExtractDirectoryFile(const std::wstring& imagePath, const std::wstring& localPath,
                                          thr::CancelRequested_t& cancel) {
  // Handlers are tried from the top, so the not-found case stands ahead of the broader
  // fil::FileError_t to keep its own exception type. The fil errors bring their own message, while
  // the win errors have theirs looked up from the code.
  try {
    ExtractImageRootFile(imagePath, kDirectoryFile, localPath, cancel);
  } catch (const dsk::BadStream_t&) {
    throw MSTORBadStream_t(kFileTransferSource, __LINE__);
  } catch (const fil::FileNotFound_t&) {
    throw MSTORFileNotFound_t(kFileTransferSource, __LINE__);
  } catch (const fil::FileError_t& error) {
    throw MSTORTroubleCommunicating_t(kFileTransferSource, __LINE__, error.GetMessage());
  } catch (const win::Error_t& error) {
    throw MSTORTroubleCommunicating_t(kFileTransferSource, __LINE__, SystemText(error.GetErrorCode()));
  }
}

}  // namespace kdx
