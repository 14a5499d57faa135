/*
 * Opens a pending file for the target, drains the memory buffer into it with plain write calls,
 * and hands it over on Commit after one last drain. Failure to open surfaces as NoAccess_t, a
 * later failed write as FileError_t.
 */
#include "fmt/FMT_OutputFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "fmt/FMT_Formatter.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Error.h"
#include "win/WIN_PathSave.h"

namespace fmt {

OutputFile_t::OutputFile_t(const std::wstring& name, bool appendExtension, const std::wstring& extension)
    : m_name(appendExtension ? name + extension : name) {
  // The rename would replace a read-only file: the target is tested itself.
  struct stat st {};
  const std::string path = glo::ToUtf8(m_name);
  // A failed stat, as for a file that does not exist yet, is no error here: creating the pending
  // file decides.
  if (stat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0))
    throw NoAccess_t(__FILE__, __LINE__, m_name);
  try {
    m_file = std::make_unique<win::PendingFile_t>(m_name);
  } catch (const glo::Exception_t&) {
    throw NoAccess_t(__FILE__, __LINE__, m_name);
  }
}

// Defined here because unique_ptr needs the complete PendingFile_t to delete it, and the header
// only declares that type.
OutputFile_t::~OutputFile_t() = default;

void OutputFile_t::Flush() {
  std::size_t done = 0;
  while (done < m_buffer.size()) {
    // write may take fewer bytes than asked, so the loop continues from done until the whole
    // buffer is out.
    const ssize_t n = ::write(m_file->GetFd(), m_buffer.data() + done, m_buffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns zero sets no errno, so it is reported as a full disk.
    if (n <= 0)
      throw win::FileError_t(__FILE__, __LINE__, m_name, win::SetLastErrorFromErrno(n < 0 ? errno : ENOSPC));
    done += static_cast<std::size_t>(n);
  }
  m_buffer.clear();
}

void OutputFile_t::Commit() {
  Flush();
  m_file->Commit(true);
}

}  // namespace fmt
