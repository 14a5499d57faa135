#include "win/WIN_DebugServer.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "glo/GLO_StringConv.h"
#include "win/WIN_DateTime.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Locale.h"

namespace win {
namespace {

std::atomic<bool (*)()> g_showDebugProvider{nullptr};
std::atomic<DebugServer_t*> g_defaultLog{nullptr};

bool ShowDebug() {
  auto provider = g_showDebugProvider.load();
  if (!provider) return false;
  try {
    return provider();
  } catch (...) {
    return false;
  }
}

SystemTime_t LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return TmToSystemTime(local);
}

// Opens the log for appending: a new file is created 0600 and exclusively; an
// existing one is used only when it is a plain file of ours. Never follows a
// symbolic link. -1 when the log cannot be opened.
int OpenLogFile(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0 || errno != EEXIST) return fd;
  fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
    close(fd);
    return -1;
  }
  if ((st.st_mode & 077) != 0) fchmod(fd, 0600);
  return fd;
}

}  // namespace

DebugServer_t::DebugServer_t() : m_enabled(ShowDebug()) {}

DebugServer_t::DebugServer_t(const std::wstring& fileName, bool enabled)
    : m_enabled(enabled), m_fileName(fileName) {}

DebugServer_t::~DebugServer_t() {
  if (m_fd >= 0) close(m_fd);
}

std::wstring DebugServer_t::GetFileName() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_fileName;
}

void DebugServer_t::Open() {
  m_openPending = false;
  try {
    if (m_fileName.empty()) m_fileName = GetDebugLogPath(L"");
    if (m_fd >= 0) close(m_fd);
    m_fd = OpenLogFile(glo::ToUtf8(m_fileName));
  } catch (...) {
    m_fd = -1;  // no folder for the log: it stays silent
  }
  WritePrefix();
  std::string date;
  try {
    date = FormatDateNarrow(GetDateTimeLocale(), LocalNow(), nullptr);
  } catch (...) {
    date.clear();
  }
  Emit(date);
  Emit("***************** New Run ****************************\n");
  m_lineStarted = false;
}

void DebugServer_t::WritePrefix() {
  if (m_lineStarted) return;
  std::string time;
  try {
    time = FormatTimeNarrow(GetDateTimeLocale(), LocalNow(), 2);
  } catch (...) {
    time = "00:00:00  ";
  }
  Emit(time);
  Emit(": ");
  m_lineStarted = true;
}

void DebugServer_t::Flush() {
  const char* data = m_pending.data();
  std::size_t size = m_pending.size();
  while (m_fd >= 0 && size > 0) {
    ssize_t n = write(m_fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a full disk loses log text, never the program's work
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  m_pending.clear();
}

void DebugServer_t::Write(std::string_view text) {
  if (!IsEnabled()) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  try {
    if (m_openPending) Open();
    WritePrefix();
    Emit(text);
    if (!text.empty() && text.back() == '\n') m_lineStarted = false;
  } catch (...) {
    // Logging never fails the caller.
  }
  Flush();
}

DebugServer_t& DebugServer_t::operator<<(const char* text) {
  if (text) Write(text);
  return *this;
}
DebugServer_t& DebugServer_t::operator<<(const std::string& text) {
  Write(text);
  return *this;
}
DebugServer_t& DebugServer_t::operator<<(const std::wstring& text) {
  if (IsEnabled()) Write(glo::ToUtf8(text));
  return *this;
}
DebugServer_t& DebugServer_t::operator<<(std::uint16_t value) {
  Write(std::to_string(value));
  return *this;
}
DebugServer_t& DebugServer_t::operator<<(std::int32_t value) {
  Write(std::to_string(value));
  return *this;
}
DebugServer_t& DebugServer_t::operator<<(std::uint32_t value) {
  Write(std::to_string(value));
  return *this;
}

DebugServer_t& GetDebugServer() {
  // Never destroyed: exceptions built during the end of the process still
  // log through it.
  static DebugServer_t* const log = [] {
    auto* created = new DebugServer_t;
    g_defaultLog.store(created);
    return created;
  }();
  return *log;
}

std::wstring GetDebugLogPath(const std::wstring& suffix) { return GetAppTempFolder() + L"Debug" + suffix + L".txt"; }

void SetShowDebugProvider(bool (*provider)()) {
  g_showDebugProvider.store(provider);
  if (DebugServer_t* log = g_defaultLog.load()) log->SetEnabled(ShowDebug());
}

}  // namespace win
