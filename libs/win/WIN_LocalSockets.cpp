/*
 * Validates names and builds addresses for local sockets, and reads single datagrams together with
 * the sender credentials the kernel attaches. The three functions keep no state between calls.
 */
#include "win/WIN_LocalSockets.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace win {

// An embedded NUL is refused because C calls would end the path there and use a different name.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool MakeLocalSocketAddress(const std::string& path, sockaddr_un& address, socklen_t& length) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // One byte stays free for the terminating NUL, which the memset has already written.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  // The length covers the family field, the path and its NUL: 2 + 10 + 1 = 13 for a path of 10
  // bytes.
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

LocalDatagram_t ReceiveLocalDatagram(int fd, std::uint8_t* buffer, std::size_t size) {
  LocalDatagram_t datagram;
  const uid_t self = geteuid();
  iovec part{buffer, size};
  // Room for the credentials and for descriptors a sender may have put in.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(16 * sizeof(int))];
  msghdr header{};
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  ssize_t length;
  // MSG_TRUNC: the datagram's real length, even when it did not fit.
  do {
    length = recvmsg(fd, &header, MSG_DONTWAIT | MSG_TRUNC | MSG_CMSG_CLOEXEC);
  } while (length < 0 && errno == EINTR);
  if (length < 0) return datagram;
  // An empty datagram also gets here, with length 0. The length may exceed size, so callers must
  // compare the two before using the buffer.
  datagram.received = true;
  datagram.length = static_cast<std::size_t>(length);
  for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
    if (c->cmsg_level != SOL_SOCKET) continue;
    if (c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
      ucred credentials;
      std::memcpy(&credentials, CMSG_DATA(c), sizeof credentials);
      // Stays false when no credentials arrive.
      datagram.fromOurUser = credentials.uid == self;
    } else if (c->cmsg_type == SCM_RIGHTS) {
      // The kernel has already opened these descriptors in this process, so leaving them would
      // leak them. Three descriptors add 12 bytes to the header length, and 12 / 4 gives 3.
      const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      for (std::size_t k = 0; k < count; ++k) {
        int passed;
        std::memcpy(&passed, CMSG_DATA(c) + k * sizeof(int), sizeof passed);
        close(passed);
      }
    }
  }
  return datagram;
}

}  // namespace win
