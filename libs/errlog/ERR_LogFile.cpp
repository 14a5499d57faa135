#include "errlog/ERR_LogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "vdres/CustomResources_errlog.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_Error.h"
#include "win/WIN_Folders.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"

namespace err {

namespace {

// A log this large is not one the program wrote: it is set aside rather than
// parsed. Only the newest report keeps its attachments, each within what
// the reader takes, so the program's own log stays far below it.
constexpr off_t kMaxLogBytes = off_t(32) << 20;

unsigned ErrorOf(int error) {
  switch (error) {
    case ENOENT: return win::kErrorFileNotFound;
    case EACCES:
    case EPERM: return win::kErrorAccessDenied;
    case EWOULDBLOCK: return win::kErrorSharingViolation;
    default: return static_cast<unsigned>(error) + 0x20000000u;
  }
}

[[noreturn]] void ThrowFileError(const char* file, unsigned line, const std::wstring& path, int error) {
  throw win::FileError_t(file, line, path, ErrorOf(error));
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void RegisterErrorSchemas() {
  static std::once_flag registered;
  std::call_once(registered, vdres::RegisterCustomResources_errlog);
}

LogFile_t::LogFile_t() { Open(win::GetAppMetaData().GetProductName()); }

LogFile_t::LogFile_t(const std::wstring& folderName) { Open(folderName); }

void LogFile_t::Open(const std::wstring& folderName) {
  RegisterErrorSchemas();
  // The private temporary folder is ours alone and no link; the log's folder
  // is made the same way, so nobody else can plant a file or a link there.
  const std::wstring folder = win::GetTempFolder() + folderName + L"/";
  win::EnsurePrivateFolder(glo::ToUtf8(folder), 0700);
  m_path = folder + L"ErrorReport.xml";
  const std::string path = glo::ToUtf8(m_path);

  // The lock lives in a file of its own, because a save replaces the log's
  // file. Another holder is waited for a short while: a report raised while
  // an upload holds the log is then still written.
  const std::string lockPath = path + ".lock";
  m_lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (m_lockFd < 0) ThrowFileError(__FILE__, __LINE__, m_path, errno);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMilliseconds);
  while (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      ::close(m_lockFd);
      m_lockFd = -1;
      ThrowFileError(__FILE__, __LINE__, m_path, error == EINTR ? EWOULDBLOCK : error);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  try {
    // A read-only log is made writable again.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
      ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) ThrowFileError(__FILE__, __LINE__, m_path, errno);
    ::close(fd);
    m_open = true;
    Read();
  } catch (...) {
    ::close(m_lockFd);
    m_lockFd = -1;
    throw;
  }
}

void LogFile_t::Read() {
  const std::string path = glo::ToUtf8(m_path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) ThrowFileError(__FILE__, __LINE__, m_path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    ThrowFileError(__FILE__, __LINE__, m_path, error);
  }
  if (st.st_size == 0) {
    ::close(fd);
    return;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxLogBytes) {
    ::close(fd);
    SetAside();
    return;
  }
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      ThrowFileError(__FILE__, __LINE__, m_path, error);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(done);

  xml::WildcardPtr_t root;
  try {
    xml::IStringStream_t in(text, ae1::GetLogSchemas());
    root.Read(in);
  } catch (const xml::Exception_t&) {
    SetAside();
    return;
  } catch (const glo::Assert_t&) {
    // Valid against the schemas but not bindable: as unreadable as a bad one.
    SetAside();
    return;
  }
  const auto* report = dynamic_cast<const ae1::ErrorReport_t*>(root.Get());
  if (report == nullptr) {
    SetAside();
    return;
  }
  m_report = std::make_unique<ae1::ErrorReport_t>(*report);
}

void LogFile_t::SetAside() {
  // Reports the program cannot read back are still reports: the file moves
  // to a name of its own in the log's folder, and the log starts anew.
  const std::string path = glo::ToUtf8(m_path);
  const std::string stem = path.substr(0, path.size() - 4);
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string aside;
  for (int n = 0;; ++n) {
    aside = stem + "-unreadable-" + stamp + (n ? "-" + std::to_string(n) : std::string()) + ".xml";
    struct stat st {};
    if (::lstat(aside.c_str(), &st) != 0) break;
    if (n == 999) ThrowFileError(__FILE__, __LINE__, m_path, EEXIST);
  }
  if (::rename(path.c_str(), aside.c_str()) != 0) ThrowFileError(__FILE__, __LINE__, m_path, errno);
  m_setAside = glo::FromUtf8(aside);
  win::GetDebugServer() << L"The error log " << m_path << L" could not be read; it was kept as " << m_setAside
                        << L"\n";
  m_open = false;
  Reset();
}

void LogFile_t::Reset() {
  Delete();
  const std::string path = glo::ToUtf8(m_path);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) ThrowFileError(__FILE__, __LINE__, m_path, errno);
  ::close(fd);
  m_open = true;
}

void LogFile_t::AddError(const ClientError_t& entry) {
  std::vector<ae1::Error_t> errors;
  if (m_report) errors = m_report->errors.Get();
  const ae1::Error_t& added = entry.GetError();
  bool hasFiles = false;
  if (added.exception.extra.IsSet())
    for (const xml::WildcardPtr_t& element : added.exception.extra.Get().elements)
      hasFiles = hasFiles || dynamic_cast<const bf1::BinaryFile_t*>(element.Get()) != nullptr;
  // Only the newest report with files keeps them: the log would otherwise
  // grow by a dump with every report.
  if (hasFiles) {
    for (ae1::Error_t& older : errors) {
      if (!older.exception.extra.IsSet()) continue;
      ae1::Extra_t pruned;
      pruned.texts = older.exception.extra.Get().texts;
      for (const xml::WildcardPtr_t& element : older.exception.extra.Get().elements)
        if (dynamic_cast<const bf1::BinaryFile_t*>(element.Get()) == nullptr) pruned.elements.push_back(element);
      older.exception.extra.Set(pruned);
    }
  }
  errors.push_back(added);
  SetErrors(std::move(errors));
}

ClientError_t LogFile_t::GetLatestError() const {
  glo::Assert(m_report && !m_report->errors.empty(), __FILE__, __LINE__);
  return ClientError_t(m_report->errors.Get().back());
}

void LogFile_t::ReplaceLatestError(const ClientError_t& entry) {
  glo::Assert(m_report && !m_report->errors.empty(), __FILE__, __LINE__);
  std::vector<ae1::Error_t> errors = m_report->errors.Get();
  errors.pop_back();
  errors.push_back(entry.GetError());
  SetErrors(std::move(errors));
}

void LogFile_t::SetUserEmail(const std::wstring& address) {
  if (!m_report) return;
  for (ae1::Error_t& error : m_report->errors.Get()) error.userEmail.Set(ae1::Token_t(address));
}

std::string LogFile_t::GetText() const {
  if (!m_report) return {};
  xml::OStringStream_t out;
  m_report->WriteDocument(out);
  return out.GetString();
}

void LogFile_t::SetErrors(std::vector<ae1::Error_t> errors) {
  glo::Assert(!errors.empty(), __FILE__, __LINE__);
  m_report = std::make_unique<ae1::ErrorReport_t>(std::move(errors));
  m_dirty = true;
  Save();
}

void LogFile_t::Save() {
  if (!m_report) return;
  const std::string text = GetText();
  // A new file beside the log takes its name only when complete, so a failed
  // write never costs the reports already logged.
  const std::string path = glo::ToUtf8(m_path);
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) ThrowFileError(__FILE__, __LINE__, m_path, errno);
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    ::unlink(temp.c_str());
    ThrowFileError(__FILE__, __LINE__, m_path, written ? EIO : writeError);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    ThrowFileError(__FILE__, __LINE__, m_path, error);
  }
  m_open = true;
  m_dirty = false;
}

void LogFile_t::Delete() {
  m_report.reset();
  DeleteLogFile();
  m_dirty = false;
}

void LogFile_t::DeleteLogFile() noexcept {
  if (!m_open) return;
  m_open = false;
  try {
    ::unlink(glo::ToUtf8(m_path).c_str());
  } catch (...) {
  }
}

LogFile_t::~LogFile_t() {
  try {
    if (m_dirty) Save();
  } catch (...) {
    // The reports stay in the file as the last good save left it.
  }
  m_report.reset();
  try {
    if (m_open) {
      struct stat st {};
      const std::string path = glo::ToUtf8(m_path);
      if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ::unlink(path.c_str());
      m_open = false;
    }
  } catch (...) {
  }
  m_dirty = false;
  if (m_lockFd >= 0) ::close(m_lockFd);
}

}  // namespace err
