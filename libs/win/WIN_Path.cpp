/*
 * Splits wide paths and wraps POSIX file calls, converting names to UTF-8 on the way. The file
 * operations answer with a bool and, where a system call fails, leave its error as the last error;
 * the disk space queries throw instead. CopyFile relies on PendingFile_t to put the finished copy
 * in place, and FormatFileSize takes its wording from string resources.
 */
#include "win/WIN_Path.h"

#include <charconv>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "glo/GLO_StringConv.h"
#include "win/WIN_Error.h"
#include "win/WIN_PathSave.h"
#include "win/WIN_ResourceString.h"

namespace win {

// "/a.b/report.tar.gz" splits into "/a.b/", "report.tar" and ".gz". The dot is searched for after
// the last slash only, so a dot in a folder name never starts an extension.
SplitPath_t::SplitPath_t(const std::wstring& path) {
  auto slash = path.rfind(L'/');
  std::wstring name;
  if (slash == std::wstring::npos) {
    name = path;
  } else {
    m_directory = path.substr(0, slash + 1);
    name = path.substr(slash + 1);
  }
  auto dot = name.rfind(L'.');
  if (dot == std::wstring::npos) {
    m_fileName = name;
  } else {
    m_fileName = name.substr(0, dot);
    m_extension = name.substr(dot);
  }
}

std::string ToSystemPath(const std::wstring& path) { return glo::ToUtf8(path); }
std::wstring FromSystemPath(const std::string& path) { return glo::FromUtf8(path); }

namespace {

// False also covers an empty path and a name that cannot be converted; st is only meaningful after
// true.
bool StatPath(const std::wstring& path, struct stat& st) {
  if (path.empty()) return false;
  try {
    return stat(ToSystemPath(path).c_str(), &st) == 0;
  } catch (...) {
    return false;
  }
}

// A trailing "/" names the folder itself, as a search for "C:\Data\" finds Data.
std::wstring WithoutTrailingSlash(const std::wstring& path) {
  // A lone "/" is kept, since stripping it would leave an empty path, which StatPath rejects.
  if (path.size() > 1 && path.back() == L'/') return path.substr(0, path.size() - 1);
  return path;
}

}  // namespace

bool FileExists(const std::wstring& path) {
  struct stat st;
  return StatPath(WithoutTrailingSlash(path), st) && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::wstring& path) {
  struct stat st;
  return StatPath(WithoutTrailingSlash(path), st) && S_ISDIR(st.st_mode);
}

bool IsDirectory(const std::wstring& path) { return FolderExists(path); }

// Repeated trailing slashes are ignored: "//" is the root, "/usr/" is not.
bool IsRootPath(const std::wstring& path) {
  glo::Assert(!path.empty(), __FILE__, __LINE__);
  std::wstring p = path;
  while (p.size() > 1 && p.back() == L'/') p.pop_back();
  return p == L"/";
}

bool DeleteFile(const std::wstring& path) {
  try {
    if (unlink(ToSystemPath(path).c_str()) == 0) return true;
    SetLastErrorFromErrno(errno);
  } catch (...) {
  }
  return false;
}

bool CopyFile(const std::wstring& from, const std::wstring& to, bool overwrite) {
  try {
    // Not blocking on a FIFO; only a regular file is copied.
    int in = open(ToSystemPath(from).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) {
      SetLastErrorFromErrno(errno);
      return false;
    }
    struct stat st;
    // Checked on the open descriptor, so the answer holds for the very file that is read below.
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
      SetLastError(kErrorAccessDenied);
      close(in);
      return false;
    }
    // O_NONBLOCK was wanted for the open only; the reads go back to normal blocking mode.
    fcntl(in, F_SETFL, fcntl(in, F_GETFL) & ~O_NONBLOCK);
    // Refuses early, before any data is copied. A target that appears later is still caught by
    // Commit, which then renames without replacing.
    if (!overwrite && FileExists(to)) {
      close(in);
      SetLastError(kErrorFileExists);
      return false;
    }
    PendingFile_t out(to);
    char buffer[65536];
    bool ok = true;
    for (;;) {
      ssize_t n = read(in, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        SetLastErrorFromErrno(errno);
        ok = false;
        break;
      }
      if (n == 0) break;
      // write may take fewer bytes than asked, so the rest of the block is offered again.
      for (ssize_t done = 0; done < n;) {
        ssize_t w = write(out.GetFd(), buffer + done, static_cast<size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) {
          SetLastErrorFromErrno(errno);
          ok = false;
          break;
        }
        done += w;
      }
      if (!ok) break;
    }
    close(in);
    if (!ok) return false;
    // Otherwise Commit would put an existing target's permission bits over those copied from the
    // source on the next line.
    out.KeepTargetMode(false);
    fchmod(out.GetFd(), st.st_mode & 07777);
    // Set after the last write, because writing would move the modification time again.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out.GetFd(), times);
    out.Commit(overwrite);
    return true;
  } catch (const Error_t& e) {
    SetLastError(e.GetErrorCode());
    return false;
  } catch (...) {
    return false;
  }
}

bool RenameFile(const std::wstring& from, const std::wstring& to) {
  try {
    // The error comes back as the return value, not through errno.
    int err = RenameNoReplace(AT_FDCWD, ToSystemPath(from).c_str(), AT_FDCWD, ToSystemPath(to).c_str());
    if (err == 0) return true;
    SetLastErrorFromErrno(err);
  } catch (...) {
  }
  return false;
}

std::pair<std::uint64_t, std::uint64_t> GetDiskSpace(const std::wstring& path) {
  struct statvfs vfs;
  if (statvfs(ToSystemPath(path.empty() ? L"." : path).c_str(), &vfs) != 0)
    throw Error_t(__FILE__, __LINE__, SetLastErrorFromErrno(errno));
  // Block counts are in f_frsize units; f_bsize stands in when that is zero.
  std::uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  return {static_cast<std::uint64_t>(vfs.f_bavail) * unit, static_cast<std::uint64_t>(vfs.f_blocks) * unit};
}

std::uint64_t GetDiskFreeSpace(const std::wstring& path) { return GetDiskSpace(path).first; }

std::uint64_t GetVolumeFreeSpaceOfPath(const std::wstring& filePath) {
  SplitPath_t split(filePath);
  // "/data/a.txt" asks about "/data/", while a bare "a.txt" asks about the current folder. The
  // file itself need not exist.
  std::wstring folder = split.GetDrive() + split.GetDirectory();
  return GetDiskFreeSpace(folder.empty() ? L"." : folder);
}

namespace {

// to_chars ignores the locale, so the decimal separator is a point everywhere.
std::wstring Fixed(double value, int decimals) {
  char text[64];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::wstring(text, result.ptr);
}

}  // namespace

// The unit is chosen from the unrounded size: 1572864 bytes are 1.5 MB and give "1.50".
std::wstring FormatFileSize(std::uint64_t bytes) {
  const double mb = static_cast<double>(bytes) / 1024.0 / 1024.0;
  const double gb = mb / 1024.0;
  if (gb >= 1) return ResourceString_t(10109, __FILE__, __LINE__).Format(Fixed(gb, gb < 10 ? 2 : 1), __FILE__, __LINE__);
  if (mb >= 1) return ResourceString_t(10102, __FILE__, __LINE__).Format(Fixed(mb, mb < 10 ? 2 : 1), __FILE__, __LINE__);
  // Adding 512 rounds to the nearest KB: 511 bytes give 0, 512 give 1, and 1048575 give 1024.
  return ResourceString_t(10101, __FILE__, __LINE__).Format(std::to_wstring((bytes + 512) / 1024), __FILE__, __LINE__);
}

}  // namespace win
