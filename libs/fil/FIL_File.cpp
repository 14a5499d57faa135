/*
 * Does random-access I/O on a POSIX descriptor, with Windows-style share modes and error codes.
 * Open sets descriptor, size and position only after its checks pass, and the other operations
 * work from these members. Reads and non-append writes hand m_position to pread and pwrite, so the
 * descriptor's own offset matters to append writes alone. Seek and Skip just change the member,
 * and Map borrows it to fill its window.
 */
#include "fil/FIL_File.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fil/FIL_FileError.h"
#include "win/WIN_Error.h"
#include "win/WIN_File.h"
#include "win/WIN_Path.h"

namespace fil {

namespace {

constexpr std::uint32_t kMapWindowSize = 4096;
constexpr std::uint64_t kMaxSize = 0xFFFFFFFFu;

}  // namespace

File_t::File_t() = default;

File_t::File_t(const std::wstring& name, int mode, int share) { Open(name, mode, share); }

// Exceptions stop here: one leaving a destructor during stack unwinding would end the program.
File_t::~File_t() noexcept(false) {
  try {
    Close();
  } catch (...) {
  }
}

void File_t::Open(const std::wstring& name, int mode, int share) {
  // Indexed by mode. O_TRUNC is absent from modes 1 and 4 because it would empty the file before
  // the lock is asked for.
  static const int kFlags[] = {O_RDONLY, O_WRONLY | O_CREAT, O_WRONLY | O_CREAT | O_APPEND,
                               O_RDWR,   O_RDWR | O_CREAT,   O_RDWR | O_CREAT | O_APPEND};
  // Both arguments are tested before Close, so a bad one leaves a file that is already open
  // untouched.
  if (mode < 0 || mode > 5) throw glo::Assert_t("FIL_File", 320);
  if (share < 0 || share > 3) throw glo::Assert_t("FIL_File", 339);
  Close();
  // Set after Close, which clears the name, and before the open, so that a failure still leaves it
  // readable.
  m_name = name;

  // Not blocking: a FIFO would wait here for a writer forever. Only regular
  // files are files to us; a folder, a FIFO or a device node given as a
  // document or picture is refused at once, as Windows refuses a folder.
  int fd = open(win::ToSystemPath(name).c_str(), kFlags[mode] | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    // A folder opened for writing, or a FIFO without a reader: refused as above.
    win::SetLastErrorFromErrno(errno == EISDIR || errno == ENXIO ? EACCES : errno);
    throw FileNotFound_t("FIL_File", 356, name);
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    win::SetLastError(win::kErrorAccessDenied);
    throw FileNotFound_t("FIL_File", 356, name);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const bool writes = mode != 0;
  // Share 0 lets others read and write, 2 only read, 3 only write, and 1 neither.
  unsigned code = win::LockForSharing(fd, share == 0 || share == 2, share == 0 || share == 3, writes);
  if (code == win::kErrorSharingViolation) {
    close(fd);
    win::SetLastError(code);
    throw FileInUse_t("FIL_File", 352, name, SharingViolationMessage(name));
  }
  if (code) {
    close(fd);
    win::SetLastError(code);
    throw FileNotFound_t("FIL_File", 356, name);
  }
  // "w" modes empty the file only once the lock says nobody keeps us out.
  if ((mode == 1 || mode == 4) && ftruncate(fd, 0) != 0) {
    close(fd);
    throw FileError_t("FIL_File", 364, name);
  }
  if (fstat(fd, &st) != 0) {
    close(fd);
    throw FileError_t("FIL_File", 371, name);
  }
  if (static_cast<std::uint64_t>(st.st_size) > kMaxSize) {
    close(fd);
    throw FileError_t("FIL_File", 382, name, L"File size: " + std::to_wstring(st.st_size));
  }
  m_fd = fd;
  m_size = static_cast<std::uint32_t>(st.st_size);
  m_append = mode == 2 || mode == 5;
  m_position = m_append ? m_size : 0;
  m_mappedBlock.Reset();
}

void File_t::Close() {
  if (m_fd < 0) return;
  int fd = m_fd;
  m_fd = -1;
  m_size = 0;
  m_position = 0;
  m_name.clear();
  m_mappedBlock.Reset();
  close(fd);
}

// Reads at m_position until count bytes or the end are reached. failLine is just the line number
// put into the exception. After an error the position stays where it was, though part of the
// buffer may be filled.
std::uint32_t File_t::ReadHere(void* buffer, std::uint32_t count, unsigned failLine) {
  if (m_fd < 0) throw FileError_t("FIL_File", failLine, m_name);
  std::uint64_t room = kMaxSize - m_position;
  if (count > room) count = static_cast<std::uint32_t>(room);
  std::uint32_t done = 0;
  while (done < count) {
    ssize_t n = pread(m_fd, static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(m_position) + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      win::SetLastErrorFromErrno(errno);
      throw FileError_t("FIL_File", failLine, m_name);
    }
    // The end is learned from the file itself, not from m_size, and gives a short count rather
    // than an exception.
    if (n == 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  m_position += done;
  return done;
}

std::uint32_t File_t::Read(void* buffer, std::uint32_t count) { return ReadHere(buffer, count, 123); }

std::uint32_t File_t::ReadAt(std::uint32_t position, void* buffer, std::uint32_t count) {
  if (position != m_position) {
    if (m_fd < 0 || position > m_size) throw BadFilePosition_t("FIL_File", 144, m_name, position);
    m_position = position;
  }
  return ReadHere(buffer, count, 152);
}

void File_t::Write(const void* buffer, std::uint32_t count) {
  if (m_fd < 0) throw FileError_t("FIL_File", 170, m_name);
  const std::uint64_t start = m_append ? m_size : m_position;
  // The sum is 64-bit, so it cannot wrap: 4294967290 + 10 gives 4294967300, above the limit of
  // 4294967295, and nothing is written.
  if (start + count > kMaxSize) {
    win::SetLastError(win::kErrorDiskFull);
    throw FileError_t("FIL_File", 170, m_name);
  }
  std::uint32_t done = 0;
  while (done < count) {
    const char* p = static_cast<const char*>(buffer) + done;
    // Append modes always write at the end, whatever the position.
    ssize_t n = m_append ? write(m_fd, p, count - done) : pwrite(m_fd, p, count - done, static_cast<off_t>(start) + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      win::SetLastErrorFromErrno(n < 0 ? errno : ENOSPC);
      throw FileError_t("FIL_File", 170, m_name);
    }
    done += static_cast<std::uint32_t>(n);
  }
  if (m_append) {
    // write left the descriptor's offset behind the last byte written, which lies beyond start +
    // count if another writer has appended meanwhile. An offset of 0, as when nothing was written
    // yet, falls back to the sum.
    off_t end = lseek(m_fd, 0, SEEK_CUR);
    m_position = end > 0 && static_cast<std::uint64_t>(end) <= kMaxSize ? static_cast<std::uint32_t>(end)
                                                                         : static_cast<std::uint32_t>(start + count);
  } else {
    m_position = static_cast<std::uint32_t>(start + count);
  }
  if (m_position > m_size) m_size = m_position;
}

std::uint32_t File_t::Skip(std::int32_t delta) {
  std::int64_t target = static_cast<std::int64_t>(m_position) + delta;
  if (m_fd < 0 || target < 0 || target > static_cast<std::int64_t>(m_size)) throw FileError_t("FIL_File", 190, m_name);
  m_position = static_cast<std::uint32_t>(target);
  return m_position;
}

std::uint32_t File_t::Seek(std::uint32_t position) {
  if (position != m_position) {
    if (m_fd < 0 || position > m_size) throw BadFilePosition_t("FIL_File", 210, m_name, position);
    m_position = position;
  }
  return m_position;
}

std::uint32_t File_t::Map(const std::uint8_t*& data, std::uint32_t* bytesBefore) {
  data = nullptr;
  try {
    if (m_fd < 0) return 0;
    if (!m_mapWindow) m_mapWindow = std::make_unique<std::uint8_t[]>(kMapWindowSize);
    // The window starts at a multiple of 4096. For position 5000 in a 6000-byte file, block is
    // 4096, length 1904 and offset 904; the result is 1000 and bytesBefore 905.
    const std::uint32_t block = m_position - m_position % kMapWindowSize;
    if (!m_mappedBlock.IsSet() || m_mappedBlock.Get() != block) {
      // Forgotten first, so that a failed read cannot leave the old block number on a partly
      // overwritten window.
      m_mappedBlock.Reset();
      const std::uint32_t length = std::min<std::uint32_t>(kMapWindowSize, m_size - block);
      const std::uint32_t position = m_position;
      // ReadHere reads at m_position and advances it, so the caller's position is saved and put
      // back on both paths.
      m_position = block;
      std::uint32_t got = 0;
      try {
        got = ReadHere(m_mapWindow.get(), length, 123);
      } catch (...) {
        m_position = position;
        throw;
      }
      m_position = position;
      m_mapLength = got;
      m_mappedBlock = block;
    }
    const std::uint32_t offset = m_position - block;
    // True when the read got fewer bytes than m_size promised. At the exact end of the file the
    // test is false, and the result is 0 with a non-null data.
    if (offset > m_mapLength) return 0;
    data = m_mapWindow.get() + offset;
    if (bytesBefore) *bytesBefore = offset + 1;
    return m_mapLength - offset;
  } catch (const glo::Exception_t&) {
    data = nullptr;
    return 0;
  }
}

// The new object has its own descriptor and starts at position 0; a name that cannot be opened
// again throws as in Open.
void File_t::Clone(glo::SmartPtr_t<FileIntf_t>& out) { out = new File_t(m_name, 0, 0); }

}  // namespace fil
