/*
 * Wraps a file descriptor in a class with Win32-style access, creation and sharing options, and
 * reports failures as FileError_t. The constructor opens the file, checks it, takes an advisory
 * lock for the sharing mode and only then truncates. Reads and writes go through one loop that
 * finishes partial transfers. Close flushes files opened for writing and reports errors, which the
 * destructor swallows, so callers that must know their data was stored call Close themselves.
 */
#include "win/WIN_File.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "glo/GLO_Exception.h"
#include "win/WIN_Error.h"
#include "win/WIN_Path.h"

namespace win {

// Returns 0 or an error code and leaves the last error to the caller. The lock is exclusive when
// readers are kept out or when a writer keeps other writers out, and shared otherwise. LOCK_NB
// makes a conflict return at once instead of waiting. The lock belongs to the open file and goes
// when its last descriptor is closed.
unsigned LockForSharing(int fd, bool othersMayRead, bool othersMayWrite, bool writes) {
  int kind = LOCK_SH;
  if (!othersMayRead || (!othersMayWrite && writes)) kind = LOCK_EX;
  while (flock(fd, kind | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return kErrorSharingViolation;
    // File systems without locks cannot enforce sharing; they do not refuse.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return 0;
    return ErrnoToWin32(errno);
  }
  return 0;
}

File_t::File_t(const std::wstring& name, std::uint32_t desiredAccess, std::uint32_t creationDisposition,
               std::uint32_t flagsAndAttributes, std::uint32_t shareMode)
    : m_desiredAccess(desiredAccess), m_name(name) {
  const bool reads = desiredAccess & kGenericRead;
  const bool writes = desiredAccess & kGenericWrite;
  // Access with neither the read nor the write bit, such as attributes alone, opens the file
  // read-only.
  int flags = O_CLOEXEC | (writes ? (reads ? O_RDWR : O_WRONLY) : O_RDONLY);
  switch (creationDisposition) {
    case kCreateNew: flags |= O_CREAT | O_EXCL; break;
    case kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case kOpenExisting: break;
    case kOpenAlways: flags |= O_CREAT; break;
    case kTruncateExisting: flags |= O_TRUNC; break;
    default: throw FileError_t(__FILE__, __LINE__, name, kErrorInvalidParameter);
  }
  // A truncating open must not empty a file another open keeps out: the
  // lock is taken first, the truncation follows.
  const bool truncate = flags & O_TRUNC;
  flags &= ~O_TRUNC;
  m_fd = open(ToSystemPath(name).c_str(), flags, 0666);
  if (m_fd < 0) {
    // A kCreateNew clash is reported as kErrorFileExists (80), where ErrnoToWin32 would give
    // kErrorAlreadyExists (183).
    unsigned code = errno == EEXIST ? kErrorFileExists : SetLastErrorFromErrno(errno);
    throw FileError_t(__FILE__, __LINE__, name, code);
  }
  struct stat st;
  // Each step below runs only while code is 0, so the first failure is the one reported and a
  // refused lock leaves the contents untouched.
  unsigned code = fstat(m_fd, &st) != 0 ? ErrnoToWin32(errno) : 0;
  if (!code && S_ISDIR(st.st_mode) && !(flagsAndAttributes & kFileFlagBackupSemantics)) code = kErrorAccessDenied;
  if (!code)
    code = LockForSharing(m_fd, shareMode & kFileShareRead, shareMode & kFileShareWrite, writes);
  if (!code && truncate && ftruncate(m_fd, 0) != 0) code = ErrnoToWin32(errno);
  // The destructor does not run when a constructor throws, so the descriptor, and any lock with
  // it, must be released here.
  if (code) {
    close(m_fd);
    m_fd = -1;
    SetLastError(code);
    throw FileError_t(__FILE__, __LINE__, name, code);
  }
}

File_t::~File_t() {
  try {
    Close();
  } catch (...) {
  }
}

std::uint64_t File_t::GetSize() const {
  struct stat st;
  if (fstat(m_fd, &st) != 0) throw FileError_t(__FILE__, __LINE__, L"", SetLastErrorFromErrno(errno));
  return static_cast<std::uint64_t>(st.st_size);
}

namespace {

// Moves count bytes by calls of transfer(done) (the bytes of one call, as
// read() and write() give them), past interruptions: the bytes moved, fewer
// only when a read meets the end.
template <class Transfer_t>
std::uint32_t TransferAll(std::uint32_t count, bool writes, const Transfer_t& transfer) {
  std::uint32_t done = 0;
  while (done < count) {
    // With count 10, a call that moves 6 bytes is followed by transfer(6) for the other 4. A count
    // of 0 makes no call at all.
    const ssize_t n = transfer(done);
    if (n < 0 && errno == EINTR) continue;
    // A write that moves nothing would loop for ever, so it is reported as a full disk.
    if (n < 0 || (n == 0 && writes))
      throw FileError_t(__FILE__, __LINE__, L"", SetLastErrorFromErrno(n < 0 ? errno : ENOSPC));
    if (n == 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  return done;
}

}  // namespace

std::uint32_t File_t::Read(void* buffer, std::uint32_t count) {
  return TransferAll(count, false,
                     [&](std::uint32_t done) { return read(m_fd, static_cast<char*>(buffer) + done, count - done); });
}

std::uint32_t File_t::Write(const void* buffer, std::uint32_t count) {
  glo::Assert(m_desiredAccess & kGenericWrite, __FILE__, __LINE__);
  return TransferAll(count, true, [&](std::uint32_t done) {
    return write(m_fd, static_cast<const char*>(buffer) + done, count - done);
  });
}

// Uses pread, so the file position that Read and Write share does not move.
std::uint32_t File_t::ReadAt(std::uint64_t offset, void* buffer, std::uint32_t count) {
  return TransferAll(count, false, [&](std::uint32_t done) {
    return pread(m_fd, static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(offset + done));
  });
}

std::uint32_t File_t::WriteAt(std::uint64_t offset, const void* buffer, std::uint32_t count) {
  glo::Assert(m_desiredAccess & kGenericWrite, __FILE__, __LINE__);
  return TransferAll(count, true, [&](std::uint32_t done) {
    return pwrite(m_fd, static_cast<const char*>(buffer) + done, count - done, static_cast<off_t>(offset + done));
  });
}

void File_t::Truncate() {
  // Rewinds first: a later Write from the old position would leave a gap of zeros at the start.
  if (lseek(m_fd, 0, SEEK_SET) != 0) throw FileError_t(__FILE__, __LINE__, L"", SetLastErrorFromErrno(errno));
  if (ftruncate(m_fd, 0) != 0) throw FileError_t(__FILE__, __LINE__, L"", SetLastErrorFromErrno(errno));
}

void File_t::Flush() {
  glo::Assert(m_desiredAccess & kGenericWrite, __FILE__, __LINE__);
  // fsync gives EINVAL for files that cannot be synchronised, such as pipes; that does not count
  // as a failure.
  if (fsync(m_fd) != 0 && errno != EINVAL) throw FileError_t(__FILE__, __LINE__, L"", SetLastErrorFromErrno(errno));
}

void File_t::Close() {
  if (m_fd < 0) return;
  int fd = m_fd;
  try {
    if (m_desiredAccess & kGenericWrite) Flush();
  } catch (...) {
    // A failed flush still closes the descriptor, and m_fd is cleared before the exception leaves,
    // so a second Close or the destructor does nothing.
    m_fd = -1;
    close(fd);
    throw;
  }
  m_fd = -1;
  if (close(fd) != 0) throw FileError_t(__FILE__, __LINE__, m_name, SetLastErrorFromErrno(errno));
}

void File_t::CopyTimesFrom(const File_t& other) {
  glo::Assert(m_desiredAccess & kFileWriteAttributes, __FILE__, __LINE__);
  struct stat st;
  if (fstat(other.m_fd, &st) != 0) throw FileError_t(__FILE__, __LINE__, other.m_name, SetLastErrorFromErrno(errno));
  // Access and modification times are copied with their nanoseconds.
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (futimens(m_fd, times) != 0) throw FileError_t(__FILE__, __LINE__, m_name, SetLastErrorFromErrno(errno));
}

void File_t::SetLastWriteTime(std::int32_t time) {
  glo::Assert(m_desiredAccess & kFileWriteAttributes, __FILE__, __LINE__);
  // UTIME_OMIT leaves the access time as it is; the write time is set in whole seconds since 1970.
  struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(time), 0}};
  if (futimens(m_fd, times) != 0) throw FileError_t(__FILE__, __LINE__, m_name, SetLastErrorFromErrno(errno));
}

void File_t::SetCreationTime(std::int32_t /*time*/) {
  glo::Assert(m_desiredAccess & kFileWriteAttributes, __FILE__, __LINE__);
}

}  // namespace win
