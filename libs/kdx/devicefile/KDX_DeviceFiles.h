#pragma once
// The file operations through which the file-copy strategies reach a
// device's storage. The program's own go to the system; tests put one in
// its place that fails where they want (a write that fails or comes back
// short, a rename that fails, a medium that is gone).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"

namespace kdx {

// A device file being written.
class DeviceWriterIntf_t {
 public:
  virtual ~DeviceWriterIntf_t() = default;
  // The bytes stored; fewer than asked when the medium took no more without
  // saying why. win::FileError_t when the write fails.
  virtual std::uint32_t Write(const void* bytes, std::uint32_t count) = 0;
  // The contents are on the medium when it returns; win::FileError_t.
  virtual void Flush() = 0;
};

struct DeviceEntry_t {
  std::wstring name;
  std::uint64_t size = 0;
  bool isDirectory = false;
};

class DeviceFilesIntf_t {
 public:
  virtual ~DeviceFilesIntf_t() = default;
  // The entries a search on the path finds (wildcards in its last
  // component; "." and ".." left out), empty when nothing matches or the
  // folder is missing. win::Error_t with kErrorNotReady (21) when the
  // medium is gone, another win::Error_t for other failures.
  virtual std::vector<DeviceEntry_t> Find(const std::wstring& pattern) = 0;
  // Free bytes for the caller on the volume that holds the path (which need
  // not exist yet); win::Error_t.
  virtual std::uint64_t GetFreeSpace(const std::wstring& path) = 0;
  // Every missing level of a folder path ending with "/"; win::FileError_t.
  virtual void CreateFolders(const std::wstring& folder) = 0;
  // A new file that did not exist, written through; win::FileError_t.
  virtual std::unique_ptr<DeviceWriterIntf_t> CreateNew(const std::wstring& path) = 0;
  // Renames over the target (replacing it); win::FileError_t.
  virtual void Replace(const std::wstring& from, const std::wstring& to) = 0;
  // Removes a file; a missing one is no failure. win::FileError_t.
  virtual void Remove(const std::wstring& path) = 0;
};

// The system's; lives to the end of the run.
DeviceFilesIntf_t& GetSystemDeviceFiles();

// Reads up to count bytes into the buffer; 0 at the end.
using ChunkReader_t = std::function<std::uint32_t(void* buffer, std::uint32_t count)>;
enum class DeviceCopyEnd_t { kComplete, kCancelled, kShortWrite };

// A copy to the device that never cuts the file it replaces: the bytes go to
// a temporary file beside the target (whose name ends in "~", an extension
// no description lists, so a unit never reads it), flushed and renamed over
// the target, which is taken in the spelling the folder has. Only when the
// volume has room for the size solely by counting the file it replaces is
// that file removed first; a failure then leaves no file, never a cut one.
// A cancel (tested between chunks) or a short write keeps what the device
// had; win::Error_t for failed file operations. Nothing temporary is left.
DeviceCopyEnd_t ReplaceDeviceFile(DeviceFilesIntf_t& files, const std::wstring& target, std::uint64_t size,
                                  const ChunkReader_t& read, std::uint32_t chunk, thr::Progress_t& progress,
                                  thr::CancelRequested_t& cancel);

}  // namespace kdx
