/*
 * Implements device file access on POSIX calls and, on top of that interface, the copy that
 * replaces a device file. ReplaceDeviceFile looks up the present file, makes room if it must,
 * streams chunks into a TemporaryCopy_t and finally completes it. Until Complete has succeeded,
 * leaving the function by return or exception lets the temporary's destructor delete it. System
 * failures travel as errno values turned into win::FileError_t, whose code the callers here test.
 */
#include "kdx/devicefile/KDX_DeviceFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "win/WIN_Error.h"
#include "win/WIN_FileSearch.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"

namespace kdx {

namespace {

[[noreturn]] void ThrowFileError(unsigned line, const std::wstring& path, int error) {
  throw win::FileError_t(__FILE__, line, path, win::SetLastErrorFromErrno(error));
}

class SystemWriter_t : public DeviceWriterIntf_t {
 public:
  SystemWriter_t(int fd, std::wstring path) : m_fd(fd), m_path(std::move(path)) {}
  ~SystemWriter_t() override { close(m_fd); }
  SystemWriter_t(const SystemWriter_t&) = delete;
  SystemWriter_t& operator=(const SystemWriter_t&) = delete;

  std::uint32_t Write(const void* bytes, std::uint32_t count) override {
    const char* at = static_cast<const char*>(bytes);
    std::uint32_t done = 0;
    // One write call may store less than asked: of 4096 bytes, 1000 may go first, and the next
    // call starts at offset 1000 with 3096 left. A result of 0 ends the loop, and the partial
    // count tells the caller.
    while (done < count) {
      const ssize_t n = write(m_fd, at + done, count - done);
      if (n < 0) {
        // A signal interrupted the call before anything was stored, so the same range is tried
        // again.
        if (errno == EINTR) continue;
        ThrowFileError(__LINE__, m_path, errno);
      }
      if (n == 0) break;
      done += static_cast<std::uint32_t>(n);
    }
    return done;
  }

  void Flush() override {
    if (fsync(m_fd) != 0) ThrowFileError(__LINE__, m_path, errno);
  }

 private:
  int m_fd;
  std::wstring m_path;
};

class SystemDeviceFiles_t : public DeviceFilesIntf_t {
 public:
  std::vector<DeviceEntry_t> Find(const std::wstring& pattern) override {
    std::vector<DeviceEntry_t> entries;
    win::FoundFile_t found(pattern);
    if (!found.IsFound()) {
      // An empty search result is ambiguous; the drive check separates a medium that is gone from
      // a pattern without matches.
      if (!found.IsDriveReady()) throw win::Error_t(__FILE__, __LINE__, win::kErrorNotReady);
      return entries;
    }
    for (; found.IsFound(); found.FindNext()) {
      if (found.GetName() == L"." || found.GetName() == L"..") continue;
      entries.push_back({found.GetName(), found.GetSize(), found.IsDirectory()});
    }
    return entries;
  }

  std::uint64_t GetFreeSpace(const std::wstring& path) override {
    // The path need not exist yet: the nearest folder above it that does
    // is on the same volume.
    std::wstring folder = win::SplitPath_t(path).GetDirectory();
    while (folder.size() > 1 && !win::FolderExists(folder)) {
      // Dropping the trailing separator makes the next split yield the parent: "/a/b/" becomes
      // "/a/b", then "/a/". Otherwise the same folder would come back forever.
      folder.pop_back();
      folder = win::SplitPath_t(folder).GetDirectory();
    }
    return win::GetDiskFreeSpace(folder.empty() ? L"." : folder);
  }

  void CreateFolders(const std::wstring& folder) override {
    if (!folder.empty()) win::CreateFolder(folder);
  }

  std::unique_ptr<DeviceWriterIntf_t> CreateNew(const std::wstring& path) override {
    // O_EXCL refuses a name that exists instead of opening it, which lets TemporaryCopy_t move on
    // to another name.
    const int fd = open(win::ToSystemPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) ThrowFileError(__LINE__, path, errno);
    return std::make_unique<SystemWriter_t>(fd, path);
  }

  void Replace(const std::wstring& from, const std::wstring& to) override {
    if (std::rename(win::ToSystemPath(from).c_str(), win::ToSystemPath(to).c_str()) != 0)
      ThrowFileError(__LINE__, to, errno);
  }

  void Remove(const std::wstring& path) override {
    if (unlink(win::ToSystemPath(path).c_str()) != 0 && errno != ENOENT) ThrowFileError(__LINE__, path, errno);
  }
};

// Attempts at a temporary name nobody holds.
constexpr int kTemporaryNameTries = 64;

// The temporary file of a copy and its removal when the copy does not
// complete.
class TemporaryCopy_t {
 public:
  TemporaryCopy_t(DeviceFilesIntf_t& files, const std::wstring& target) : m_files(files) {
    static std::atomic<unsigned> counter{0};
    const win::SplitPath_t split(target);
    // The temporary shares the target's folder, so the final rename stays on one volume. For
    // "/m/a.img", process 1234 and counter 0 the name is "/m/.a.img.1234-0~".
    const std::wstring stem = split.GetDrive() + split.GetDirectory() + L"." + split.GetFullFileName() + L".";
    for (int attempt = 0;; ++attempt) {
      m_path = stem + std::to_wstring(getpid()) + L"-" + std::to_wstring(counter++) + L"~";
      try {
        m_writer = m_files.CreateNew(m_path);
        return;
      } catch (const win::FileError_t& error) {
        const unsigned code = error.GetErrorCode();
        const bool taken = code == win::kErrorFileExists || code == win::kErrorAlreadyExists;
        // Just a taken name is worth another try; other errors, and the 64th taken name, go to the
        // caller.
        if (!taken || attempt + 1 >= kTemporaryNameTries) throw;
      }
    }
  }
  ~TemporaryCopy_t() {
    if (m_done) return;
    // The file is closed before it is removed. A win::Error_t must not leave the destructor, since
    // that would end the program.
    m_writer.reset();
    try {
      m_files.Remove(m_path);
    } catch (const win::Error_t&) {
    }
  }
  TemporaryCopy_t(const TemporaryCopy_t&) = delete;
  TemporaryCopy_t& operator=(const TemporaryCopy_t&) = delete;

  DeviceWriterIntf_t& Writer() { return *m_writer; }
  void Complete(const std::wstring& target) {
    // The order matters: contents reach the medium before the target's name refers to them. m_done
    // is set last, so a failure in an earlier step still has the temporary removed.
    m_writer->Flush();
    m_writer.reset();
    m_files.Replace(m_path, target);
    m_done = true;
  }

 private:
  DeviceFilesIntf_t& m_files;
  std::wstring m_path;
  std::unique_ptr<DeviceWriterIntf_t> m_writer;
  bool m_done = false;
};

}  // namespace

DeviceFilesIntf_t& GetSystemDeviceFiles() {
  static SystemDeviceFiles_t files;
  return files;
}

DeviceCopyEnd_t ReplaceDeviceFile(DeviceFilesIntf_t& files, const std::wstring& target, std::uint64_t size,
                                  const ChunkReader_t& read, std::uint32_t chunk, thr::Progress_t& progress,
                                  thr::CancelRequested_t& cancel) {
  // Once cancelled nothing is made on the device.
  if (cancel.IsRequested()) return DeviceCopyEnd_t::kCancelled;
  // The file it replaces, under the name it has on the device.
  std::wstring existing = target;
  std::uint64_t replaced = 0;
  std::vector<DeviceEntry_t> found;
  try {
    found = files.Find(target);
  } catch (const win::Error_t& error) {
    const unsigned code = error.GetErrorCode();
    // A missing file or folder means there is nothing to replace, so existing stays the target as
    // given.
    if (code != win::kErrorFileNotFound && code != win::kErrorPathNotFound) throw;
  }
  for (const DeviceEntry_t& entry : found) {
    if (entry.isDirectory) continue;
    existing = win::SplitPath_t(target).GetDirectory() + entry.name;
    replaced = entry.size;
    break;
  }
  if (replaced > 0) {
    const std::uint64_t free = files.GetFreeSpace(existing);
    // With size 100, free 30 and replaced 80, the old file goes first, as 110 suffices. With
    // replaced 50 even removal gives just 80, so the old file stays.
    if (free < size && free + replaced >= size) files.Remove(existing);
  }
  TemporaryCopy_t copy(files, existing);
  std::vector<std::uint8_t> buffer(chunk);
  for (;;) {
    const std::uint32_t count = read(buffer.data(), chunk);
    if (count == 0) break;
    // Tested after the read, so a chunk already read is dropped. Once the reader reports the end,
    // a cancel is no longer looked at and the copy completes.
    if (cancel.IsRequested()) return DeviceCopyEnd_t::kCancelled;
    if (copy.Writer().Write(buffer.data(), count) < count) return DeviceCopyEnd_t::kShortWrite;
    progress.Advance(count);
  }
  copy.Complete(existing);
  return DeviceCopyEnd_t::kComplete;
}

}  // namespace kdx
