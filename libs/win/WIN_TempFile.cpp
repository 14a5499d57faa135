/*
 * Reserves names in the program's temporary folder and deletes the file behind each name when its
 * owner object goes. With number 0 the constructor searches for a free name by creating the file;
 * any other number just forms the name. CreateSmartTempFile ties that lifetime to a list of shared
 * owners.
 */
#include "win/WIN_TempFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "win/WIN_Error.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"

namespace win {

namespace {

std::wstring TempName(const std::wstring& folder, const std::wstring& prefix, unsigned number) {
  // The mask limits the number to four digits, which fit with the terminating zero: 0x12345
  // becomes "2345".
  wchar_t hex[8];
  std::swprintf(hex, 8, L"%X", number & 0xFFFFu);
  return folder + prefix.substr(0, 3) + hex + L".tmp";
}

// Creates a fresh file under a free number; 0 or the errno of the failure.
int CreateUnique(const std::wstring& folder, const std::wstring& prefix, std::wstring& path) {
  static thread_local std::mt19937 rng{std::random_device{}()};
  const unsigned start = rng() & 0xFFFFu;
  // Starts at a random number and wraps around, trying each one once. Zero is skipped: from 0xFFFF
  // the next candidate is 1.
  for (unsigned i = 0; i < 0x10000u; ++i) {
    const unsigned number = (start + i) & 0xFFFFu;
    if (number == 0) continue;
    std::wstring candidate = TempName(folder, prefix, number);
    // O_EXCL makes the check and the creation one step, so two threads or processes cannot both
    // get the same name.
    int fd = open(ToSystemPath(candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      path = candidate;
      return 0;
    }
    // Only a taken name is worth another number; other errors end the search.
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace

SmartTempFile_t::SmartTempFile_t(const std::wstring& prefix, unsigned number) {
  const std::wstring folder = GetAppTempFolder();
  if (number != 0) {
    // No file is created here, but the destructor still removes whatever is at this path by then.
    m_path = TempName(folder, prefix, number);
    return;
  }
  int err = CreateUnique(folder, prefix, m_path);
  if (err == EACCES) {
    // The folder is ours (GetAppTempFolder made sure); give it back its
    // write permission and try again.
    struct stat st;
    const std::string sys = ToSystemPath(folder);
    // Retries only if the owner's write bit was missing and could be set; otherwise err keeps
    // EACCES and is thrown below.
    if (stat(sys.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR) && chmod(sys.c_str(), st.st_mode | S_IWUSR) == 0)
      err = CreateUnique(folder, prefix, m_path);
  }
  if (err != 0) {
    Error_t error(__FILE__, __LINE__, SetLastErrorFromErrno(err));
    error.AppendMessage(L"\n" + folder);
    throw error;
  }
}

SmartTempFile_t::~SmartTempFile_t() noexcept(false) {
  if (!m_path.empty()) unlink(ToSystemPath(m_path).c_str());
}

std::wstring CreateSmartTempFile(SmartTempFileList_t& list, const std::wstring& prefix, unsigned number) {
  glo::SmartPtr_t<SmartTempFile_t> file(new SmartTempFile_t(prefix, number));
  list.push_back(file);
  return file->GetPath();
}

}  // namespace win
