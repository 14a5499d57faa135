#include "afx/pc/AFX_InstanceChecker.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>

#include "err/ERR_NonFatalError.h"
#include "win/WIN_Error.h"
#include "win/WIN_Folders.h"
#include "win/WIN_LocalSockets.h"

namespace afx {
namespace {

// The one request there is.
constexpr char kActivate[] = "activate";
constexpr std::size_t kActivateBytes = sizeof kActivate - 1;
// Requests read per wake-up of the loop.
constexpr int kRequestsPerDispatch = 16;
// The running copy binds its socket right after it took the lock; a copy
// that comes in between waits this long for it.
constexpr int kSendAttempts = 20;
constexpr std::chrono::milliseconds kSendPause{100};

[[noreturn]] void ThrowErrno(unsigned line, int error) {
  throw win::Error_t(__FILE__, line, win::SetLastErrorFromErrno(error));
}

gboolean OnReadable(gint, GIOCondition, gpointer self) {
  // Nothing may unwind through GLib's C frames.
  try {
    static_cast<InstanceChecker_t*>(self)->ReceiveWaiting();
  } catch (...) {
    err::ReportCurrentException();
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

std::string InstanceChecker_t::GetFolder() { return win::GetPrivateRuntimeFolder("instances"); }

InstanceChecker_t::InstanceChecker_t(const std::string& name) : m_name(name) {
  if (!win::IsPlainFileName(name)) throw win::Error_t(__FILE__, __LINE__, win::kErrorInvalidName);
  const std::string folder = GetFolder();
  m_socketPath = folder + name + ".sock";
  sockaddr_un address;
  socklen_t length = 0;
  if (!win::MakeLocalSocketAddress(m_socketPath, address, length)) throw win::Error_t(__FILE__, __LINE__, win::kErrorFilenameExcedRange);

  const std::string lockPath = folder + name + ".lock";
  m_lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (m_lock < 0) ThrowErrno(__LINE__, errno);
  while (flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    if (error == EWOULDBLOCK) {
      m_alreadyRunning = true;
      close(m_lock);
      m_lock = -1;
      return;
    }
    close(m_lock);
    ThrowErrno(__LINE__, error);
  }

  m_socket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (m_socket < 0) {
    const int error = errno;
    close(m_lock);
    ThrowErrno(__LINE__, error);
  }
  const int on = 1;
  // We hold the lock, so a socket of that name was left by a copy that ended.
  if (setsockopt(m_socket, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
      (unlink(m_socketPath.c_str()) != 0 && errno != ENOENT) ||
      bind(m_socket, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    const int error = errno;
    close(m_socket);
    close(m_lock);
    ThrowErrno(__LINE__, error);
  }
  m_source = g_unix_fd_source_new(m_socket, G_IO_IN);
  g_source_set_name(m_source, "single instance");
  g_source_set_callback(m_source, G_SOURCE_FUNC(OnReadable), this, nullptr);
  g_source_attach(m_source, nullptr);
}

InstanceChecker_t::~InstanceChecker_t() {
  if (m_source != nullptr) {
    g_source_destroy(m_source);
    g_source_unref(m_source);
  }
  if (m_socket >= 0) {
    close(m_socket);
    unlink(m_socketPath.c_str());
  }
  // The lock file stays: removing it could let two copies lock two files.
  if (m_lock >= 0) close(m_lock);
}

bool InstanceChecker_t::ActivateOtherInstance() {
  if (!m_alreadyRunning) return false;
  sockaddr_un target;
  socklen_t length = 0;
  if (!win::MakeLocalSocketAddress(m_socketPath, target, length)) return false;
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool sent = false;
  for (int attempt = 0; attempt < kSendAttempts && !sent; ++attempt) {
    // Only a socket of ours is asked.
    struct stat st;
    if (lstat(m_socketPath.c_str(), &st) == 0 && (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid())) break;
    const ssize_t n = sendto(fd, kActivate, kActivateBytes, MSG_DONTWAIT | MSG_NOSIGNAL,
                             reinterpret_cast<const sockaddr*>(&target), length);
    if (n == static_cast<ssize_t>(kActivateBytes)) {
      sent = true;
    } else if (n < 0 && (errno == ENOENT || errno == ECONNREFUSED || errno == EAGAIN || errno == EINTR)) {
      std::this_thread::sleep_for(kSendPause);
    } else {
      break;
    }
  }
  close(fd);
  return sent;
}

void InstanceChecker_t::ReceiveWaiting() {
  for (int i = 0; i < kRequestsPerDispatch; ++i) {
    std::uint8_t buffer[32];
    const win::LocalDatagram_t datagram = win::ReceiveLocalDatagram(m_socket, buffer, sizeof buffer);
    if (!datagram.received) return;
    if (!datagram.fromOurUser || datagram.length != kActivateBytes ||
        std::memcmp(buffer, kActivate, kActivateBytes) != 0)
      continue;
    if (m_activate) m_activate();
  }
}

}  // namespace afx
