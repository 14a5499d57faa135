#include "win/WIN_Folders.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <vector>
#include <unistd.h>

#include "glo/GLO_StringConv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_BytesProcessed.h"
#include "win/WIN_Error.h"
#include "win/WIN_FileSearch.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"

namespace win {

void EnsurePrivateFolder(const std::string& path, unsigned mode) {
  if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
    throw FileError_t(__FILE__, __LINE__, glo::FromUtf8(path), SetLastErrorFromErrno(errno));
  struct stat st;
  if (lstat(path.c_str(), &st) != 0)
    throw FileError_t(__FILE__, __LINE__, glo::FromUtf8(path), SetLastErrorFromErrno(errno));
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    throw FileError_t(__FILE__, __LINE__, glo::FromUtf8(path), kErrorAccessDenied);
}

std::string GetPrivateRuntimeFolder(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder;
  // The base directory rules ignore a relative value.
  if (runtime != nullptr && runtime[0] == '/') {
    folder = runtime;
    if (folder.back() != '/') folder += '/';
    folder += "korvex-" + name;
  } else {
    folder = glo::ToUtf8(GetTempFolder()) + name;
  }
  EnsurePrivateFolder(folder, 0700);
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0)
    throw FileError_t(__FILE__, __LINE__, glo::FromUtf8(folder), SetLastErrorFromErrno(errno));
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
    throw FileError_t(__FILE__, __LINE__, glo::FromUtf8(folder), SetLastErrorFromErrno(errno));
  return folder + "/";
}

std::wstring GetTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp ? tmp : "/tmp";
  if (base.back() != '/') base += '/';
  std::string dir = base + "korvex-" + std::to_string(geteuid());
  EnsurePrivateFolder(dir, 0700);
  return glo::FromUtf8(dir + "/");
}

std::wstring GetAppTempFolder() {
  std::string dir = glo::ToUtf8(GetTempFolder()) + glo::ToUtf8(GetAppMetaData().GetProductName());
  EnsurePrivateFolder(dir, 0700);
  return glo::FromUtf8(dir + "/");
}

namespace {

std::wstring WithSlash(std::wstring path) {
  if (path.empty() || path.back() != L'/') path += L'/';
  return path;
}

std::wstring EnvFolder(const char* name, const std::wstring& fallback) {
  const char* v = std::getenv(name);
  // The XDG rules ignore relative values.
  if (v && *v == '/') return WithSlash(glo::FromUtf8(v));
  return fallback;
}

std::wstring HomeFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) throw Error_t(__FILE__, __LINE__, kErrorPathNotFound);
  return WithSlash(glo::FromUtf8(home));
}

std::wstring AppendSubFolder(const std::wstring& base, const std::wstring& subFolder) {
  if (subFolder.empty()) return base;
  std::wstring path = base + WithSlash(subFolder);
  CreateFolder(path);
  return path;
}

std::wstring ProductName() { return GetAppMetaData().GetProductName(); }

}  // namespace

std::wstring GetWindowsFolder() {
  static const std::wstring folder = L"/";
  return folder;
}

std::wstring GetDriversFolder() {
  static const std::wstring folder = [] {
    struct utsname u;
    std::string release = uname(&u) == 0 ? u.release : "";
    return glo::FromUtf8("/lib/modules/" + release + "/");
  }();
  return folder;
}

std::wstring GetCommonDataFolder(const std::wstring& subFolder) {
  static const std::wstring base = [] {
    std::wstring first = L"/usr/local/share/";
    if (const char* dirs = std::getenv("XDG_DATA_DIRS"); dirs && *dirs == '/') {
      std::string all(dirs);
      first = WithSlash(glo::FromUtf8(all.substr(0, all.find(':'))));
    }
    return first + L"KORVEX/";
  }();
  CreateFolder(base);
  return AppendSubFolder(base, subFolder);
}

std::wstring GetUserDataFolder(const std::wstring& subFolder) {
  static const std::wstring base = EnvFolder("XDG_DATA_HOME", HomeFolder() + L".local/share/") + L"KORVEX/";
  CreateFolder(base);
  return AppendSubFolder(base, subFolder);
}

std::wstring GetAppUserDataFolder(const std::wstring& subFolder) {
  return AppendSubFolder(GetUserDataFolder(ProductName()), subFolder);
}

std::wstring GetMyDocumentsFolder() {
  std::wstring folder = HomeFolder() + L"Documents/";
  // user-dirs.dirs lines read XDG_DOCUMENTS_DIR="$HOME/Documents".
  std::ifstream dirs(glo::ToUtf8(EnvFolder("XDG_CONFIG_HOME", HomeFolder() + L".config/") + L"user-dirs.dirs"));
  std::string line;
  for (int lines = 0; lines < 1000 && std::getline(dirs, line); ++lines) {
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    if (line.rfind(key, 0) != 0) continue;
    auto end = line.rfind('"');
    if (end <= key.size()) break;
    std::string value = line.substr(key.size(), end - key.size());
    if (value.rfind("$HOME/", 0) == 0)
      folder = HomeFolder() + glo::FromUtf8(value.substr(6));
    else if (!value.empty() && value[0] == '/')
      folder = glo::FromUtf8(value);
    folder = WithSlash(folder);
    break;
  }
  CreateFolder(folder);
  return folder;
}

std::wstring GetAppDocumentsFolder(const std::wstring& subFolder) {
  std::wstring folder = GetMyDocumentsFolder() + ResourceString_t(10100, __FILE__, __LINE__).Get() + L"/";
  CreateFolder(folder);
  return AppendSubFolder(folder, subFolder);
}

bool CreateDirectories(const std::wstring& path) {
  glo::Assert(!path.empty(), __FILE__, __LINE__);
  if (IsRootPath(path)) return true;
  std::string sys = ToSystemPath(path);
  if (mkdir(sys.c_str(), 0777) == 0) return true;
  int err = errno;
  if (err != EEXIST) throw FileError_t(__FILE__, __LINE__, path, SetLastErrorFromErrno(err));
  struct stat st;
  if (stat(sys.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
  // A file holds the name: it is kept, and the folder cannot be made.
  throw FileError_t(__FILE__, __LINE__, path, kErrorAlreadyExists);
}

bool CreateFolder(const std::wstring& path) {
  glo::Assert(!path.empty(), __FILE__, __LINE__);
  std::size_t i = 0;
  if (path[0] == L'/') {
    i = 1;
    if (path.size() > 1 && path[1] == L'/') i = 2;
  }
  bool created = false;
  while (i < path.size()) {
    auto next = path.find(L'/', i);
    glo::Assert(next != std::wstring::npos, __FILE__, __LINE__);
    i = next + 1;
    if (next > 0 && path[next - 1] == L'/') continue;  // "a//b": no empty level
    created = CreateDirectories(path.substr(0, i)) || created;
  }
  return created;
}

void EnsureParentFolder(const std::wstring& filePath) {
  struct stat st;
  if (lstat(ToSystemPath(filePath).c_str(), &st) == 0) return;
  SplitPath_t split(filePath);
  std::wstring folder = split.GetDrive() + split.GetDirectory();
  if (folder.empty() || FolderExists(folder)) return;
  CreateFolder(folder);
}

namespace {

// Deepest nesting DeleteFolderTree descends; each level holds one descriptor.
constexpr int kMaxTreeDepth = 256;

bool IsReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

void DeleteTreeAt(int parentFd, const std::string& name, const std::wstring& path, unsigned clear,
                  BytesProcessedIntf_t* progress, int depth) {
  if (depth > kMaxTreeDepth) throw FileError_t(__FILE__, __LINE__, path, kErrorFilenameExcedRange);
  int fd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw FileError_t(__FILE__, __LINE__, path, SetLastErrorFromErrno(errno));
  DIR* dir = fdopendir(fd);
  if (!dir) {
    int err = errno;
    close(fd);
    throw FileError_t(__FILE__, __LINE__, path, SetLastErrorFromErrno(err));
  }
  struct DirCloser_t {
    DIR* d;
    ~DirCloser_t() { closedir(d); }
  } closer{dir};
  struct stat self;
  if ((clear & kFileAttributeReadOnly) && fstat(fd, &self) == 0 && IsReadOnly(self))
    fchmod(fd, (self.st_mode & 07777) | S_IWUSR | S_IXUSR);

  // Entries are collected first: removing while reading a folder may skip some.
  std::vector<std::string> entries;
  while (dirent* e = readdir(dir)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") entries.push_back(n);
  }
  for (const auto& n : entries) {
    std::wstring childPath = path + FromSystemPath(n);
    struct stat st;
    if (fstatat(fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      throw FileError_t(__FILE__, __LINE__, childPath, SetLastErrorFromErrno(errno));
    }
    if (S_ISDIR(st.st_mode)) {
      DeleteTreeAt(fd, n, childPath + L"/", clear, progress, depth + 1);
      continue;
    }
    if (!S_ISLNK(st.st_mode) && IsReadOnly(st)) {
      if (!(clear & kFileAttributeReadOnly)) throw FileError_t(__FILE__, __LINE__, childPath, kErrorAccessDenied);
      fchmodat(fd, n.c_str(), (st.st_mode & 07777) | S_IWUSR, 0);
    }
    if (unlinkat(fd, n.c_str(), 0) != 0 && errno != ENOENT)
      throw FileError_t(__FILE__, __LINE__, childPath, SetLastErrorFromErrno(errno));
    if (progress && S_ISREG(st.st_mode)) progress->BytesProcessed(static_cast<std::uint64_t>(st.st_size));
  }
  if (unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) != 0)
    throw FileError_t(__FILE__, __LINE__, path, SetLastErrorFromErrno(errno));
}

}  // namespace

void DeleteFolderTree(const std::wstring& folder, unsigned attributesToClear, BytesProcessedIntf_t* progress) {
  glo::Assert(!folder.empty(), __FILE__, __LINE__);
  std::wstring path = WithSlash(folder);
  std::string sys = ToSystemPath(path);
  while (sys.size() > 1 && sys.back() == '/') sys.pop_back();
  glo::Assert(sys != "/", __FILE__, __LINE__);
  auto slash = sys.rfind('/');
  std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : sys.substr(0, slash));
  std::string name = slash == std::string::npos ? sys : sys.substr(slash + 1);
  int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) throw FileError_t(__FILE__, __LINE__, path, SetLastErrorFromErrno(errno));
  struct FdCloser_t {
    int fd;
    ~FdCloser_t() { close(fd); }
  } closer{parentFd};
  struct stat st;
  if (fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    throw FileError_t(__FILE__, __LINE__, path, SetLastErrorFromErrno(errno));
  if (S_ISLNK(st.st_mode)) {
    if (unlinkat(parentFd, name.c_str(), 0) != 0) throw FileError_t(__FILE__, __LINE__, path, SetLastErrorFromErrno(errno));
    return;
  }
  DeleteTreeAt(parentFd, name, path, attributesToClear, progress, 0);
}

bool DeleteFiles(const std::wstring& folder, const std::wstring& extension, unsigned attributesToClear) {
  glo::Assert(!folder.empty() && !extension.empty(), __FILE__, __LINE__);
  std::wstring prefix = WithSlash(folder);
  std::wstring pattern = prefix + L"*" + (extension[0] == L'.' ? L"" : L".") + extension;
  bool allDeleted = true;
  for (FoundFile_t found(pattern); found.IsFound(); found.FindNext()) {
    if (found.IsDirectory()) continue;
    std::string path = ToSystemPath(prefix + found.GetName());
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && IsReadOnly(st)) {
      if (!(attributesToClear & kFileAttributeReadOnly)) {
        allDeleted = false;
        continue;
      }
      chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
    }
    if (unlink(path.c_str()) != 0) allDeleted = false;
  }
  return allDeleted;
}

}  // namespace win
