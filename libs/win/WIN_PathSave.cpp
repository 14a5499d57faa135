#include "win/WIN_PathSave.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "win/WIN_Error.h"
#include "win/WIN_Path.h"

namespace win {

namespace {

std::string RandomSuffix() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string s;
  auto v = rng();
  for (int i = 0; i < 10; ++i, v /= 36) s += kDigits[v % 36];
  return s;
}

}  // namespace

int RenameNoReplace(int fromFolderFd, const char* from, int toFolderFd, const char* to) {
  if (renameat2(fromFolderFd, from, toFolderFd, to, RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return err;
  // The file system has no no-replace rename: a hard link cannot replace an
  // existing name either. Folders cannot be linked; they fail as before.
  if (linkat(fromFolderFd, from, toFolderFd, to, 0) != 0) return errno == EPERM ? err : errno;
  if (unlinkat(fromFolderFd, from, 0) != 0) {
    int e = errno;
    unlinkat(toFolderFd, to, 0);
    return e;
  }
  return 0;
}

PendingFile_t::PendingFile_t(int folderFd, const std::string& name) : m_name(name) {
  m_folderFd = fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
  m_targetPath = FromSystemPath(name);
  if (m_folderFd < 0) throw FileError_t(__FILE__, __LINE__, m_targetPath, SetLastErrorFromErrno(errno));
  Create();
}

namespace {

// Where a save of the path lands: through symbolic links to the file they
// name, so the link stays a link and the document it points to is the one
// updated. A dangling link gives the file it would name. 0 or an errno.
int ResolveSaveTarget(std::string& sys) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(sys.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    char buffer[4096];
    const ssize_t n = readlink(sys.c_str(), buffer, sizeof buffer);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer)) return n < 0 ? errno : ENAMETOOLONG;
    const std::string link(buffer, static_cast<std::size_t>(n));
    const auto slash = sys.rfind('/');
    sys = link[0] == '/' || slash == std::string::npos ? link : sys.substr(0, slash + 1) + link;
  }
  return ELOOP;
}

// A file marked read-only is not replaced, as Windows would not replace it;
// renaming over it would otherwise succeed, the folder being writable. The
// permission bits decide even for a user the system lets write anyway.
// Nor is a folder. 0 or an errno.
int CheckReplaceable(const std::string& sys) {
  struct stat st;
  if (stat(sys.c_str(), &st) != 0) return 0;  // nothing there yet
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return 0;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  if (faccessat(AT_FDCWD, sys.c_str(), W_OK, AT_EACCESS) != 0) return EACCES;
  return 0;
}

// Only a regular file, not reached through a link, or nothing. 0 or an
// errno.
int CheckRegularFile(const std::string& sys) {
  struct stat st;
  if (lstat(sys.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  return S_ISREG(st.st_mode) ? 0 : EACCES;
}

}  // namespace

PendingFile_t::PendingFile_t(const std::wstring& path, LinkRule_t links) : m_targetPath(path) {
  std::string sys = ToSystemPath(path);
  int err = links == LinkRule_t::kFollow ? ResolveSaveTarget(sys) : CheckRegularFile(sys);
  if (err == 0) err = CheckReplaceable(sys);
  if (err != 0) throw FileError_t(__FILE__, __LINE__, path, SetLastErrorFromErrno(err == EISDIR ? EACCES : err));
  auto slash = sys.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : sys.substr(0, slash));
  m_name = slash == std::string::npos ? sys : sys.substr(slash + 1);
  if (m_name.empty() || m_name == "." || m_name == "..")
    throw FileError_t(__FILE__, __LINE__, path, kErrorInvalidName);
  m_folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_folderFd < 0) throw FileError_t(__FILE__, __LINE__, path, SetLastErrorFromErrno(errno));
  Create();
}

void PendingFile_t::Create() {
  // Hidden, unique and created exclusively: never an existing file, never a
  // symbolic link someone planted under the name.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = "." + m_name.substr(0, 200) + "." + RandomSuffix() + ".tmp";
    int fd = openat(m_folderFd, candidate.c_str(),
                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      m_fd = fd;
      m_tempName = candidate;
      return;
    }
    if (errno != EEXIST) {
      int err = errno;
      close(m_folderFd);
      m_folderFd = -1;
      throw FileError_t(__FILE__, __LINE__, m_targetPath, SetLastErrorFromErrno(err));
    }
  }
  close(m_folderFd);
  m_folderFd = -1;
  throw FileError_t(__FILE__, __LINE__, m_targetPath, kErrorFileExists);
}

PendingFile_t::~PendingFile_t() {
  Discard();
  if (m_folderFd >= 0) close(m_folderFd);
}

void PendingFile_t::Discard() noexcept {
  if (m_fd >= 0) {
    close(m_fd);
    m_fd = -1;
  }
  if (!m_tempName.empty()) {
    unlinkat(m_folderFd, m_tempName.c_str(), 0);
    m_tempName.clear();
  }
}

void PendingFile_t::Commit(bool overwrite, bool durable) {
  glo::Assert(m_fd >= 0 && !m_tempName.empty(), __FILE__, __LINE__);
  int err = 0;
  if (overwrite && m_keepTargetMode) {
    struct stat st;
    if (fstatat(m_folderFd, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      fchmod(m_fd, st.st_mode & 07777);
  }
  if (durable && fsync(m_fd) != 0) err = errno;
  if (close(m_fd) != 0 && err == 0) err = errno;
  m_fd = -1;
  if (err == 0) {
    if (overwrite) {
      if (renameat(m_folderFd, m_tempName.c_str(), m_folderFd, m_name.c_str()) != 0) err = errno;
    } else {
      err = RenameNoReplace(m_folderFd, m_tempName.c_str(), m_folderFd, m_name.c_str());
    }
  }
  if (err != 0) {
    Discard();
    unsigned code = err == EEXIST ? kErrorFileExists : SetLastErrorFromErrno(err);
    throw FileError_t(__FILE__, __LINE__, m_targetPath, code);
  }
  m_tempName.clear();
  // Make the rename itself durable.
  if (durable) fsync(m_folderFd);
}

void PendingFile_t::WriteAll(const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(m_fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw FileError_t(__FILE__, __LINE__, m_targetPath, SetLastErrorFromErrno(n < 0 ? errno : ENOSPC));
    done += static_cast<std::size_t>(n);
  }
}

void SaveFileBytes(const std::wstring& path, const void* data, std::size_t size, bool durable, LinkRule_t links) {
  PendingFile_t file(path, links);
  file.WriteAll(data, size);
  file.Commit(true, durable);
}

int OutputFileStream_t::Buffer_t::sync() {
  for (char* p = pbase(); p < pptr();) {
    ssize_t n = ::write(m_fd, p, static_cast<size_t>(pptr() - p));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    p += n;
  }
  setp(m_data, m_data + sizeof m_data);
  return 0;
}

OutputFileStream_t::Buffer_t::int_type OutputFileStream_t::Buffer_t::overflow(int_type c) {
  if (sync() != 0) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

OutputFileStream_t::OutputFileStream_t(const std::wstring& path)
    : std::ostream(nullptr), m_uncaught(std::uncaught_exceptions()) {
  try {
    m_file = std::make_unique<PendingFile_t>(path);
    m_buffer = std::make_unique<Buffer_t>(m_file->GetFd());
    rdbuf(m_buffer.get());
  } catch (const glo::Exception_t&) {
    m_file.reset();
    setstate(std::ios::failbit);
  }
}

OutputFileStream_t::~OutputFileStream_t() {
  if (m_file && good() && std::uncaught_exceptions() == m_uncaught) Commit();
  rdbuf(nullptr);
}

bool OutputFileStream_t::Commit() {
  if (!m_file) {
    setstate(std::ios::failbit);
    return false;
  }
  flush();
  try {
    if (!good()) throw FileError_t(__FILE__, __LINE__, m_file->GetTargetPath(), kErrorWriteFault);
    m_file->Commit(true);
    m_file.reset();
    return true;
  } catch (const glo::Exception_t&) {
    m_file.reset();
    setstate(std::ios::failbit);
    return false;
  }
}

glo::AutoPtr_t<OutputFileStream_t> CreateOutputFileStream(const std::wstring& path) {
  return glo::AutoPtr_t<OutputFileStream_t>(new OutputFileStream_t(path));
}

}  // namespace win
