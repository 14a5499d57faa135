#include "map/link/pc/MAP_SiblingSockets.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "err/ERR_NonFatalError.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Error.h"
#include "win/WIN_Folders.h"

namespace map {
namespace {

// Datagrams read per wake-up of the loop.
constexpr int kDatagramsPerDispatch = 64;
// Sockets looked at in the folder: far more programs than anyone runs.
constexpr int kMaxFolderEntries = 1024;
// A view message is 28 bytes; anything longer only needs to show that it is.
constexpr std::size_t kReceiveBytes = 64;
constexpr std::size_t kCodeBytes = 4;

[[noreturn]] void ThrowErrno(unsigned line, int error) {
  throw win::Error_t(__FILE__, line, win::SetLastErrorFromErrno(error));
}

// One folder level: created private, or an existing one of ours closed to
// everybody else (a folder others could enter would let them reach us).
void MakePrivateFolder(const std::string& path) {
  win::EnsurePrivateFolder(path, 0700);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) ThrowErrno(__LINE__, errno);
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) {
    throw win::FileError_t(__FILE__, __LINE__, glo::FromUtf8(path), win::SetLastErrorFromErrno(errno));
  }
}

// A name of the folder, never a path leading out of it.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool MakeAddress(const std::string& path, sockaddr_un& address, socklen_t& length) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

// Whether a program still owns the socket at the path: a socket file left
// by an ended one refuses connections.
enum class Liveness_t { kRunning, kEnded, kUnknown };

Liveness_t ProbeSocket(const std::string& path) {
  sockaddr_un address;
  socklen_t length = 0;
  if (!MakeAddress(path, address, length)) return Liveness_t::kUnknown;
  const int probe = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return Liveness_t::kUnknown;
  const int result = connect(probe, reinterpret_cast<const sockaddr*>(&address), length);
  const int error = errno;
  close(probe);
  if (result == 0) return Liveness_t::kRunning;
  return error == ECONNREFUSED ? Liveness_t::kEnded : Liveness_t::kUnknown;
}

gboolean OnReadable(gint, GIOCondition, gpointer self) {
  // Nothing may unwind through GLib's C frames.
  try {
    static_cast<SiblingSockets_t*>(self)->ReceiveWaiting();
  } catch (...) {
    err::ReportCurrentException();
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

std::string SiblingSockets_t::GetRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder;
  // The base directory rules ignore a relative value.
  if (runtime != nullptr && runtime[0] == '/') {
    folder = runtime;
    if (folder.back() != '/') folder += '/';
    folder += "korvex-views";
  } else {
    folder = glo::ToUtf8(win::GetTempFolder()) + "views";
  }
  MakePrivateFolder(folder);
  return folder + "/";
}

std::string SiblingSockets_t::MakeName(const std::string& program) {
  static std::atomic<unsigned> opened{0};
  return program + "." + std::to_string(getpid()) + "." + std::to_string(opened++);
}

SiblingSockets_t::SiblingSockets_t(const std::string& folder, const std::string& name, Receiver_t receiver,
                                   GMainContext* context)
    : m_folder(folder), m_name(name), m_path(folder + name), m_receiver(std::move(receiver)) {
  if (!IsPlainName(name)) throw win::Error_t(__FILE__, __LINE__, win::kErrorInvalidName);
  sockaddr_un address;
  socklen_t length = 0;
  if (!MakeAddress(m_path, address, length)) throw win::Error_t(__FILE__, __LINE__, win::kErrorFilenameExcedRange);
  m_fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (m_fd < 0) ThrowErrno(__LINE__, errno);
  const int on = 1;
  // An unlinked name whose process ended is replaced; a live process never
  // shares our process id.
  if (setsockopt(m_fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
      (unlink(m_path.c_str()) != 0 && errno != ENOENT) ||
      bind(m_fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    const int error = errno;
    close(m_fd);
    ThrowErrno(__LINE__, error);
  }
  m_source = g_unix_fd_source_new(m_fd, G_IO_IN);
  g_source_set_name(m_source, "Vardentis sibling views");
  g_source_set_callback(m_source, G_SOURCE_FUNC(OnReadable), this,
                        nullptr);
  g_source_attach(m_source, context);
}

SiblingSockets_t::~SiblingSockets_t() {
  g_source_destroy(m_source);
  g_source_unref(m_source);
  close(m_fd);
  unlink(m_path.c_str());
}

std::vector<SiblingEndpoint_t> SiblingSockets_t::GetEndpoints() {
  std::vector<std::string> names;
  DIR* folder = opendir(m_folder.c_str());
  if (folder == nullptr) return {};
  const uid_t self = geteuid();
  int seen = 0;
  while (const dirent* entry = readdir(folder)) {
    if (++seen > kMaxFolderEntries) break;
    const std::string name = entry->d_name;
    if (!IsPlainName(name)) continue;
    struct stat st;
    if (fstatat(dirfd(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISSOCK(st.st_mode) || st.st_uid != self) continue;
    if (name != m_name) {
      const Liveness_t liveness = ProbeSocket(m_folder + name);
      if (liveness == Liveness_t::kEnded) unlinkat(dirfd(folder), name.c_str(), 0);
      if (liveness != Liveness_t::kRunning) continue;
    }
    names.push_back(name);
  }
  closedir(folder);
  // The folder's order is the file system's; the name's is the same on
  // every call.
  std::sort(names.begin(), names.end());
  std::vector<SiblingEndpoint_t> endpoints;
  for (const std::string& name : names) endpoints.push_back({name, glo::FromUtf8(name)});
  return endpoints;
}

bool SiblingSockets_t::Send(const std::string& address, const CopyData_t& message, unsigned timeoutMs) {
  if (!IsPlainName(address)) return false;
  const std::string path = m_folder + address;
  sockaddr_un target;
  socklen_t length = 0;
  if (!MakeAddress(path, target, length)) return false;

  std::vector<std::uint8_t> datagram;
  datagram.reserve(kCodeBytes + message.data.size());
  for (std::size_t i = 0; i < kCodeBytes; ++i) datagram.push_back(static_cast<std::uint8_t>(message.code >> (8 * i)));
  datagram.insert(datagram.end(), message.data.begin(), message.data.end());

  timeval timeout{};
  timeout.tv_sec = static_cast<time_t>(timeoutMs / 1000);
  timeout.tv_usec = static_cast<suseconds_t>(timeoutMs % 1000) * 1000;
  // A time-out of zero would wait for ever.
  if (timeoutMs == 0) timeout.tv_usec = 1;
  if (setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0) return false;

  for (int attempt = 0; attempt < 3; ++attempt) {
    const ssize_t sent = sendto(m_fd, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&target), length);
    if (sent == static_cast<ssize_t>(datagram.size())) return true;
    if (sent >= 0 || errno != EINTR) break;
  }
  if (errno == ECONNREFUSED) unlink(path.c_str());
  return false;
}

void SiblingSockets_t::ReceiveWaiting() {
  const uid_t self = geteuid();
  for (int i = 0; i < kDatagramsPerDispatch; ++i) {
    std::uint8_t buffer[kReceiveBytes];
    iovec part{buffer, sizeof buffer};
    // Room for the credentials and for descriptors a sender may have put
    // in, which are closed at once.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(16 * sizeof(int))];
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    // MSG_TRUNC: the datagram's real length, even when it did not fit.
    const ssize_t length = recvmsg(m_fd, &header, MSG_DONTWAIT | MSG_TRUNC | MSG_CMSG_CLOEXEC);
    if (length < 0) {
      if (errno == EINTR) continue;
      return;  // nothing more waiting, or the socket failed: the loop wakes us again
    }
    bool ours = false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
      if (c->cmsg_level != SOL_SOCKET) continue;
      if (c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
        ucred credentials;
        std::memcpy(&credentials, CMSG_DATA(c), sizeof credentials);
        ours = credentials.uid == self;
      } else if (c->cmsg_type == SCM_RIGHTS) {
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t k = 0; k < count; ++k) {
          int fd;
          std::memcpy(&fd, CMSG_DATA(c) + k * sizeof(int), sizeof fd);
          close(fd);
        }
      }
    }
    if (!ours || static_cast<std::size_t>(length) < kCodeBytes) continue;

    const std::size_t received = std::min(static_cast<std::size_t>(length), sizeof buffer);
    CopyData_t message;
    for (std::size_t k = 0; k < kCodeBytes; ++k) message.code |= std::uint32_t{buffer[k]} << (8 * k);
    message.data.assign(buffer + kCodeBytes, buffer + received);
    try {
      if (m_receiver) m_receiver(message);
    } catch (...) {
      err::ReportCurrentException();
    }
  }
}

}  // namespace map
