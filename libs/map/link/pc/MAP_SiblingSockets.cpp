/*
 * Exchanges messages between processes through datagram sockets in one folder, where a socket's
 * file name serves as both its address and its title. The constructor binds the socket and
 * attaches it to a GLib loop, which calls OnReadable and through it ReceiveWaiting when data
 * arrives; accepted datagrams are decoded and passed to the receiver. GetEndpoints finds peers by
 * listing the folder and probing the sockets there, and Send writes to one of them through the
 * same descriptor that receives.
 */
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
#include "win/WIN_LocalSockets.h"

namespace map {
namespace {

// Datagrams read per wake-up of the loop.
constexpr int kDatagramsPerDispatch = 64;
// Sockets looked at in the folder: far more programs than anyone runs.
constexpr int kMaxFolderEntries = 1024;
// A view message is 28 bytes; anything longer only needs to show that it is.
constexpr std::size_t kReceiveBytes = 64;
constexpr std::size_t kCodeBytes = 4;

// Takes the error as an argument because a close between the failure and the throw may overwrite
// errno.
[[noreturn]] void ThrowErrno(unsigned line, int error) {
  throw win::Error_t(__FILE__, line, win::SetLastErrorFromErrno(error));
}

// Whether a program still owns the socket at the path: a socket file left
// by an ended one refuses connections.
enum class Liveness_t { kRunning, kEnded, kUnknown };

// Connecting a datagram socket sends nothing, so the probed program does not notice. Only a
// refused connection counts as an ended owner; other failures, such as a missing file or denied
// access, give kUnknown, and GetEndpoints then leaves the file alone.
Liveness_t ProbeSocket(const std::string& path) {
  sockaddr_un address;
  socklen_t length = 0;
  if (!win::MakeLocalSocketAddress(path, address, length)) return Liveness_t::kUnknown;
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
  // Keeps the source attached after a reported exception too; G_SOURCE_REMOVE would end reception
  // for good.
  return G_SOURCE_CONTINUE;
}

}  // namespace

std::string SiblingSockets_t::GetRuntimeFolder() { return win::GetPrivateRuntimeFolder("views"); }

std::string SiblingSockets_t::MakeName(const std::string& program) {
  // Shared by the whole process and atomic, so two sockets opened for the same program differ in
  // their last number even when opened from different threads.
  static std::atomic<unsigned> opened{0};
  return program + "." + std::to_string(getpid()) + "." + std::to_string(opened++);
}

SiblingSockets_t::SiblingSockets_t(const std::string& folder, const std::string& name, Receiver_t receiver,
                                   GMainContext* context)
    : m_folder(folder), m_name(name), m_path(folder + name), m_receiver(std::move(receiver)) {
  // Both name checks come before the socket is opened, so throwing here leaves nothing to release.
  if (!win::IsPlainFileName(name)) throw win::Error_t(__FILE__, __LINE__, win::kErrorInvalidName);
  sockaddr_un address;
  socklen_t length = 0;
  if (!win::MakeLocalSocketAddress(m_path, address, length)) throw win::Error_t(__FILE__, __LINE__, win::kErrorFilenameExcedRange);
  m_fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (m_fd < 0) ThrowErrno(__LINE__, errno);
  // SO_PASSCRED makes the kernel attach the sender's credentials. It is set before bind, so no
  // datagram can arrive before it is in force.
  const int on = 1;
  // An unlinked name whose process ended is replaced; a live process never
  // shares our process id.
  if (setsockopt(m_fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
      (unlink(m_path.c_str()) != 0 && errno != ENOENT) ||
      bind(m_fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    // The destructor does not run when a constructor throws, so the descriptor is closed here.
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
  // The source holds a plain pointer to this object and polls m_fd, so it leaves the loop before
  // the descriptor is closed. The unref then drops the reference kept since creation.
  g_source_destroy(m_source);
  g_source_unref(m_source);
  close(m_fd);
  unlink(m_path.c_str());
}

std::vector<SiblingEndpoint_t> SiblingSockets_t::GetEndpoints() {
  std::vector<std::string> names;
  DIR* folder = opendir(m_folder.c_str());
  // A folder that cannot be opened means no siblings, not an error.
  if (folder == nullptr) return {};
  const uid_t self = geteuid();
  int seen = 0;
  while (const dirent* entry = readdir(folder)) {
    if (++seen > kMaxFolderEntries) break;
    const std::string name = entry->d_name;
    if (!win::IsPlainFileName(name)) continue;
    struct stat st;
    // Looks at the entry itself, so a symbolic link is skipped even when it points to a socket.
    if (fstatat(dirfd(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISSOCK(st.st_mode) || st.st_uid != self) continue;
    // Our own socket needs no probe, as it stays bound while this object lives.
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
  if (!win::IsPlainFileName(address)) return false;
  const std::string path = m_folder + address;
  sockaddr_un target;
  socklen_t length = 0;
  if (!win::MakeLocalSocketAddress(path, target, length)) return false;

  std::vector<std::uint8_t> datagram;
  datagram.reserve(kCodeBytes + message.data.size());
  // Low byte first whatever the machine's byte order: code 33 goes out as 33, 0, 0, 0.
  for (std::size_t i = 0; i < kCodeBytes; ++i) datagram.push_back(static_cast<std::uint8_t>(message.code >> (8 * i)));
  datagram.insert(datagram.end(), message.data.begin(), message.data.end());

  timeval timeout{};
  // The microseconds must stay below one million, hence the split: 2500 ms becomes 2 s and 500000
  // µs.
  timeout.tv_sec = static_cast<time_t>(timeoutMs / 1000);
  timeout.tv_usec = static_cast<suseconds_t>(timeoutMs % 1000) * 1000;
  // A time-out of zero would wait for ever.
  if (timeoutMs == 0) timeout.tv_usec = 1;
  if (setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0) return false;

  for (int attempt = 0; attempt < 3; ++attempt) {
    const ssize_t sent = sendto(m_fd, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&target), length);
    if (sent == static_cast<ssize_t>(datagram.size())) return true;
    // Only a call interrupted by a signal is tried again; a queue still full at the time-out ends
    // the loop.
    if (sent >= 0 || errno != EINTR) break;
  }
  if (errno == ECONNREFUSED) unlink(path.c_str());
  return false;
}

void SiblingSockets_t::ReceiveWaiting() {
  for (int i = 0; i < kDatagramsPerDispatch; ++i) {
    std::uint8_t buffer[kReceiveBytes];
    const win::LocalDatagram_t datagram = win::ReceiveLocalDatagram(m_fd, buffer, sizeof buffer);
    if (!datagram.received) return;  // nothing more waiting, or the socket failed: the loop wakes us again
    // A rejected datagram uses up one of the turns, but those queued behind it are still read.
    if (!datagram.fromOurUser || datagram.length < kCodeBytes) continue;

    // Capped so that the copy stays inside the buffer. A 28-byte datagram gives 24 bytes of
    // payload; a 100-byte one gives 60, a size the manager's OnCopyData refuses.
    const std::size_t received = std::min(datagram.length, sizeof buffer);
    CopyData_t message;
    for (std::size_t k = 0; k < kCodeBytes; ++k) message.code |= std::uint32_t{buffer[k]} << (8 * k);
    message.data.assign(buffer + kCodeBytes, buffer + received);
    try {
      // Without a receiver, datagrams are still read and dropped, which keeps the queue from
      // filling up.
      if (m_receiver) m_receiver(message);
    } catch (...) {
      err::ReportCurrentException();
    }
  }
}

}  // namespace map
