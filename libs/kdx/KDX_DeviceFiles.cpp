/*
 * Implements the device file operations on POSIX calls and the win helpers. Failures of the direct
 * system calls are raised as win::FileError_t with the path and the errno value. New files are
 * written through a writer that owns the descriptor.
 */
#include "kdx/KDX_DeviceFiles.h"

#include <fcntl.h>
#include <unistd.h>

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
  // Two copies would close the same descriptor twice.
  SystemWriter_t(const SystemWriter_t&) = delete;
  SystemWriter_t& operator=(const SystemWriter_t&) = delete;

  // write may take fewer bytes than asked: of 1000 it may accept 600, and the next round sends the
  // other 400 from offset 600. An interrupted call is repeated. If the system accepts nothing, the
  // result is smaller than count, so callers must compare the two.
  std::uint32_t Write(const void* bytes, std::uint32_t count) override {
    const char* at = static_cast<const char*>(bytes);
    std::uint32_t done = 0;
    while (done < count) {
      const ssize_t n = write(m_fd, at + done, count - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowFileError(__LINE__, m_path, errno);
      }
      if (n == 0) break;
      done += static_cast<std::uint32_t>(n);
    }
    return done;
  }

  // The destructor closes without syncing or reporting, so an error that shows up late is seen
  // only if this is called first.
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
      // No match on a ready drive is an empty list; a drive that is not ready is an error.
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
    // For a folder ending in a slash, dropping it turns the last folder into the name part, so
    // "/a/b/" leads to "/a/". The walk ends at the latest when one character is left, such as the
    // root.
    while (folder.size() > 1 && !win::FolderExists(folder)) {
      folder.pop_back();
      folder = win::SplitPath_t(folder).GetDirectory();
    }
    return win::GetDiskFreeSpace(folder.empty() ? L"." : folder);
  }

  void CreateFolders(const std::wstring& folder) override {
    if (!folder.empty()) win::CreateFolder(folder);
  }

  std::unique_ptr<DeviceWriterIntf_t> CreateNew(const std::wstring& path) override {
    // O_EXCL makes the call fail if the path already exists, so no file is overwritten. O_CLOEXEC
    // keeps the descriptor from programs started later.
    const int fd = open(win::ToSystemPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) ThrowFileError(__LINE__, path, errno);
    return std::make_unique<SystemWriter_t>(fd, path);
  }

  void Replace(const std::wstring& from, const std::wstring& to) override {
    if (std::rename(win::ToSystemPath(from).c_str(), win::ToSystemPath(to).c_str()) != 0)
      ThrowFileError(__LINE__, to, errno);
  }

  void Remove(const std::wstring& path) override {
    // A file that is already gone counts as removed.
    if (unlink(win::ToSystemPath(path).c_str()) != 0 && errno != ENOENT) ThrowFileError(__LINE__, path, errno);
  }
};

}  // namespace

DeviceFilesIntf_t& GetSystemDeviceFiles() {
  static SystemDeviceFiles_t files;
  return files;
}

}  // namespace kdx
