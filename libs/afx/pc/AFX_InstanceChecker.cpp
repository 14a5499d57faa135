#include "afx/pc/AFX_InstanceChecker.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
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
// Requests taken per wake-up of the loop.
constexpr int kRequestsPerDispatch = 16;
// The running copy binds its socket and names it right after it took the
// lock; a copy that comes in between waits this long for it.
constexpr int kSendAttempts = 20;
constexpr std::chrono::milliseconds kSendPause{100};
// How long the running copy waits for the request of a copy that connected.
constexpr int kRequestWaitMs = 500;
// Names of the abstract namespace: the prefix, the user and 32 hex digits.
constexpr char kNamePrefix[] = "korvex-instance-";
constexpr int kBindAttempts = 4;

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

// The address of a name in the abstract namespace (a zero byte first): no
// file, so no path to be too long, and gone when its socket closes.
bool AbstractAddress(const std::string& name, sockaddr_un& address, socklen_t& length) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (name.empty() || name.size() + 1 > sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return true;
}

// The abstract namespace is open to every user of the network namespace:
// what counts is who is at the other end.
bool PeerIsOurUser(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials &&
         credentials.uid == geteuid();
}

std::string RandomName() {
  std::uint8_t bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ThrowErrno(__LINE__, n < 0 ? errno : EIO);
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = kNamePrefix + std::to_string(geteuid()) + "-";
  for (std::uint8_t b : bytes) {
    name += kHex[b >> 4];
    name += kHex[b & 15];
  }
  return name;
}

bool IsOurName(const std::string& name) {
  if (name.rfind(kNamePrefix, 0) != 0 || name.size() + 1 > sizeof(sockaddr_un::sun_path)) return false;
  for (char c : name.substr(sizeof kNamePrefix - 1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-')) return false;
  return true;
}

// The socket name the running copy left in the private folder: a file of
// our own, short, in the shape of our names; anything else names nothing.
bool ReadSocketName(const std::string& path, std::string& name) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  char buffer[sizeof(sockaddr_un::sun_path)];
  ssize_t n = -1;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) n = read(fd, buffer, sizeof buffer);
  close(fd);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return false;
  name.assign(buffer, static_cast<std::size_t>(n));
  return IsOurName(name);
}

// Written beside and renamed over, so a later copy reads a whole name.
void WriteSocketName(const std::string& path, const std::string& name) {
  const std::string part = path + ".part";
  const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) ThrowErrno(__LINE__, errno);
  const bool written = write(fd, name.data(), name.size()) == static_cast<ssize_t>(name.size());
  const int error = errno;
  if (close(fd) != 0 || !written || rename(part.c_str(), path.c_str()) != 0) {
    const int failure = written ? errno : error;
    unlink(part.c_str());
    ThrowErrno(__LINE__, failure);
  }
}

}  // namespace

std::string InstanceChecker_t::GetFolder() { return win::GetPrivateRuntimeFolder("instances"); }

InstanceChecker_t::InstanceChecker_t(const std::string& name) : m_name(name) {
  if (!win::IsPlainFileName(name)) throw win::Error_t(__FILE__, __LINE__, win::kErrorInvalidName);
  const std::string folder = GetFolder();
  m_addressPath = folder + name + ".addr";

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

  try {
    m_socket = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_socket < 0) ThrowErrno(__LINE__, errno);
    // A random name nobody else has taken; another user cannot learn it
    // from the private folder, so cannot take it first.
    std::string socketName;
    for (int attempt = 0;; ++attempt) {
      socketName = RandomName();
      sockaddr_un address;
      socklen_t length = 0;
      if (!AbstractAddress(socketName, address, length))
        throw win::Error_t(__FILE__, __LINE__, win::kErrorFilenameExcedRange);
      if (bind(m_socket, reinterpret_cast<const sockaddr*>(&address), length) == 0) break;
      if (errno != EADDRINUSE || attempt + 1 == kBindAttempts) ThrowErrno(__LINE__, errno);
    }
    if (listen(m_socket, kRequestsPerDispatch) != 0) ThrowErrno(__LINE__, errno);
    WriteSocketName(m_addressPath, socketName);
  } catch (...) {
    if (m_socket >= 0) close(m_socket);
    m_socket = -1;
    close(m_lock);
    m_lock = -1;
    throw;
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
    // The name is ours while the lock is.
    unlink(m_addressPath.c_str());
  }
  // The lock file stays: removing it could let two copies lock two files.
  if (m_lock >= 0) close(m_lock);
}

bool InstanceChecker_t::ActivateOtherInstance() {
  if (!m_alreadyRunning) return false;
  for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kSendPause);
    // Not there yet, or left by a copy that died: the running copy writes
    // its own right after it took the lock.
    std::string target;
    sockaddr_un address;
    socklen_t length = 0;
    if (!ReadSocketName(m_addressPath, target) || !AbstractAddress(target, address, length)) continue;
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
      const int error = errno;
      close(fd);
      if (error == ECONNREFUSED || error == ENOENT || error == EAGAIN || error == EINTR) continue;
      return false;
    }
    // Only a copy of our own user is asked.
    const bool sent = PeerIsOurUser(fd) &&
                      send(fd, kActivate, kActivateBytes, MSG_NOSIGNAL) == static_cast<ssize_t>(kActivateBytes);
    close(fd);
    return sent;
  }
  return false;
}

void InstanceChecker_t::ReceiveWaiting() {
  for (int i = 0; i < kRequestsPerDispatch; ++i) {
    const int client = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    bool activate = false;
    if (PeerIsOurUser(client)) {
      pollfd wait{client, POLLIN, 0};
      int ready;
      do {
        ready = poll(&wait, 1, kRequestWaitMs);
      } while (ready < 0 && errno == EINTR);
      char buffer[32];
      // MSG_TRUNC: the request's own length, even beyond the buffer.
      const ssize_t n = ready > 0 ? recv(client, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC) : -1;
      activate = n == static_cast<ssize_t>(kActivateBytes) && std::memcmp(buffer, kActivate, kActivateBytes) == 0;
    }
    close(client);
    if (activate && m_activate) m_activate();
  }
}

}  // namespace afx
