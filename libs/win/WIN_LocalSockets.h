#pragma once
// What the programs' local datagram sockets share (AF_UNIX, SOCK_DGRAM in a
// private folder of the user): plain names inside the folder, addresses,
// and reading one datagram with the kernel's word on who sent it.

#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace win {

// A name of one folder, never a path leading out of it.
bool IsPlainFileName(const std::string& name);

// The socket address of the path; false when the path is too long for one.
bool MakeLocalSocketAddress(const std::string& path, sockaddr_un& address, socklen_t& length);

struct LocalDatagram_t {
  bool received = false;   // false: nothing waiting, or the socket failed
  std::size_t length = 0;  // the datagram's own length, even beyond the buffer
  bool fromOurUser = false;
};

// Reads one waiting datagram without blocking from a socket with SO_PASSCRED
// set: at most size bytes of it into the buffer, and whether the kernel's
// credentials name our own user. Descriptors a sender put in are closed.
LocalDatagram_t ReceiveLocalDatagram(int fd, std::uint8_t* buffer, std::size_t size);

}  // namespace win
