/*
 * Fills one page from a descriptor on construction, using pread so that the descriptor's own
 * offset is neither used nor moved.
 */
#include "fil/FIL_Page.h"

#include <cerrno>
#include <unistd.h>

#include "fil/FIL_FileError.h"
#include "win/WIN_Error.h"

namespace fil {

Page_t::Page_t(const std::wstring& fileName, int fd, std::uint32_t offset) {
  if (fd < 0) throw BadFilePosition_t("FIL_Page", 39, fileName, offset);
  while (m_validBytes < kSize) {
    ssize_t n = pread(fd, m_data + m_validBytes, kSize - m_validBytes, static_cast<off_t>(offset) + m_validBytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      win::SetLastErrorFromErrno(errno);
      throw FileError_t("FIL_Page", 52, fileName);
    }
    // The last page of a file may be short: at offset 8192 of a 10000-byte file m_validBytes ends
    // at 1808.
    if (n == 0) break;
    m_validBytes += static_cast<std::uint32_t>(n);
  }
  if (m_validBytes == 0) throw FileError_t("FIL_Page", 52, fileName);
}

}  // namespace fil
