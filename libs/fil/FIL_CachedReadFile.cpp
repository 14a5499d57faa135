/*
 * Serves reads and direct views of a file from cached pages, all based on one current position.
 * Seek, Skip and ReadAt check and set that position, Read advances it, and Map leaves it alone.
 * Read and Map round it down to a page start and get the page from FetchPage, which loads it on a
 * miss. The size is taken once at opening, and nothing here locks the shared state.
 */
#include "fil/FIL_CachedReadFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fil/FIL_FileError.h"
#include "win/WIN_Error.h"
#include "win/WIN_File.h"
#include "win/WIN_Path.h"

namespace fil {

// The descriptor stays in a local until every check has passed. A constructor that throws never
// runs its destructor, so each failing path after the open closes the descriptor itself.
CachedReadFile_t::CachedReadFile_t(const std::wstring& name) : m_name(name) {
  int fd = open(win::ToSystemPath(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    win::SetLastErrorFromErrno(errno);
    throw FileNotFound_t("FIL_CachedReadFile", 435, name);
  }
  struct stat st;
  // A directory can be opened read-only without an error, so it has to be turned away here.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    throw FileNotFound_t("FIL_CachedReadFile", 435, name);
  }
  // Reading shares with everyone but an open that denies reading.
  unsigned code = win::LockForSharing(fd, true, true, false);
  if (code) {
    close(fd);
    win::SetLastError(code);
    if (code == win::kErrorSharingViolation)
      throw FileInUse_t("FIL_CachedReadFile", 431, name, SharingViolationMessage(name));
    throw FileNotFound_t("FIL_CachedReadFile", 435, name);
  }
  // The original kept the low 32 bits of a larger size and read garbage
  // positions; such files are refused instead.
  if (static_cast<std::uint64_t>(st.st_size) > 0xFFFFFFFFu) {
    close(fd);
    throw FileError_t("FIL_CachedReadFile", 445, name, L"File size: " + std::to_wstring(st.st_size));
  }
  m_fd = fd;
  m_size = static_cast<std::uint32_t>(st.st_size);
}

// Nothing thrown by Close leaves this body, so it can't end the program while another exception is
// unwinding.
CachedReadFile_t::~CachedReadFile_t() noexcept(false) {
  try {
    Close();
  } catch (...) {
  }
}

// May be called repeatedly. With size and position at 0, a later Read returns 0, while Tell raises
// an error.
void CachedReadFile_t::Close() {
  if (m_fd >= 0) {
    close(m_fd);
    m_fd = -1;
    m_size = 0;
    m_position = 0;
    m_name.clear();
  }
  // No real page has the offset kNoPage, since page offsets are multiples of the page size. The
  // two page pointers are dropped along with the cache because they hold pages of their own.
  m_lastPageOffset = kNoPage;
  m_lastPage = nullptr;
  m_mappedPageOffset = kNoPage;
  m_mappedPage = nullptr;
  m_pages.Clear();
}

// The result refers to m_lastPage, so the next fetch of another page changes it. The offset is
// stored last: if loading a page throws, the shortcut still describes the old page.
const glo::SmartPtr_t<Page_t>& CachedReadFile_t::FetchPage(std::uint32_t pageOffset) {
  if (pageOffset == m_lastPageOffset) return m_lastPage;
  auto found = m_pages.Find(pageOffset);
  if (found != m_pages.End()) {
    m_lastPage = *found->second.value;
  } else {
    glo::SmartPtr_t<Page_t> page(new Page_t(m_name, m_fd, pageOffset));
    m_pages.Insert(pageOffset, page);
    m_lastPage = page;
  }
  m_lastPageOffset = pageOffset;
  return m_lastPage;
}

// A request may span pages: 200 bytes from position 4000 take 96 from the page at 0 and 104 from
// the page at 4096.
std::uint32_t CachedReadFile_t::Read(void* buffer, std::uint32_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint32_t total = 0;
  // At the end there is nothing to read, whether or not the size ends a
  // page (the original then failed loading a page past the end).
  if (m_position >= m_size) return 0;
  while (total < count) {
    const std::uint32_t pageOffset = m_position - m_position % Page_t::kSize;
    const Page_t& page = *FetchPage(pageOffset);
    const std::uint32_t inPage = m_position - pageOffset;
    std::uint32_t length = std::min(Page_t::kSize - inPage, count - total);
    bool cut = false;
    // The test comes before the subtraction because an unsigned difference would wrap to a huge
    // length. A page that runs short marks the read as cut, which ends the loop.
    const std::uint32_t valid = page.GetValidBytes() > inPage ? page.GetValidBytes() - inPage : 0;
    if (valid < length) {
      length = valid;
      cut = true;
    }
    std::memcpy(out + total, page.GetData() + inPage, length);
    m_position += length;
    total += length;
    if (cut) break;
  }
  return total;
}

// A position equal to the size is accepted and reads 0 bytes. The position stays behind the bytes
// read; the old one is not restored.
std::uint32_t CachedReadFile_t::ReadAt(std::uint32_t position, void* buffer, std::uint32_t count) {
  if (position > m_size) throw BadFilePosition_t("FIL_CachedReadFile", 194, m_name, position);
  m_position = position;
  return Read(buffer, count);
}

void CachedReadFile_t::Write(const void*, std::uint32_t) { throw glo::Assert_t("FIL_CachedReadFile", 253); }

std::uint32_t CachedReadFile_t::Tell() {
  if (m_fd < 0) throw FileError_t("FIL_CachedReadFile", 265, m_name);
  return m_position;
}

std::uint32_t CachedReadFile_t::Skip(std::int32_t delta) {
  // Worked out in 64 bits so that a step before the start is seen as negative: 10 with a delta of
  // -20 gives -10, where 32 unsigned bits would give 4294967286.
  std::int64_t target = static_cast<std::int64_t>(m_position) + delta;
  if (target < 0 || target > static_cast<std::int64_t>(m_size)) throw FileError_t("FIL_CachedReadFile", 280, m_name);
  m_position = static_cast<std::uint32_t>(target);
  return m_position;
}

std::uint32_t CachedReadFile_t::Seek(std::uint32_t position) {
  if (position != m_position) {
    if (position > m_size) throw BadFilePosition_t("FIL_CachedReadFile", 299, m_name, position);
    m_position = position;
  }
  return m_position;
}

// Keeping the page in m_mappedPage keeps the returned pointer valid when the cache drops that
// page, until another page is mapped or the file is closed.
std::uint32_t CachedReadFile_t::Map(const std::uint8_t*& data, std::uint32_t* bytesBefore) {
  data = nullptr;
  try {
    const std::uint32_t pageOffset = m_position - m_position % Page_t::kSize;
    if (pageOffset != m_mappedPageOffset) {
      m_mappedPage = FetchPage(pageOffset);
      m_mappedPageOffset = pageOffset;
    }
    const std::uint32_t inPage = m_position - pageOffset;
    if (inPage > m_mappedPage->GetValidBytes()) return 0;
    data = m_mappedPage->GetData() + inPage;
    // The count includes the byte at the position itself: position 4100 lies 4 bytes into its
    // page, so 5 is stored, and a full page returns 4092.
    if (bytesBefore) *bytesBefore = inPage + 1;
    return m_mappedPage->GetValidBytes() - inPage;
  } catch (const glo::Exception_t&) {
    // A failed page load is reported as null and 0 bytes instead of an exception.
    data = nullptr;
    return 0;
  }
}

// Opens the file again by name, so the clone starts at position 0 with an empty cache, and can
// fail just as the constructor can.
void CachedReadFile_t::Clone(glo::SmartPtr_t<FileIntf_t>& out) { out = new CachedReadFile_t(m_name); }

}  // namespace fil
