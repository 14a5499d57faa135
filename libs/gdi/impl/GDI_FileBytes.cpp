// Plain POSIX file access for the image loaders and the PNG file writer.

#include <atomic>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gdi/impl/GDI_Codecs.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Error.h"

namespace gdi::impl {
namespace {

struct Fd_t {
  int fd = -1;
  ~Fd_t() {
    if (fd >= 0) ::close(fd);
  }
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

}  // namespace

bool ReadFileBytes(const std::wstring& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                   unsigned& errorCode) {
  out.clear();
  Fd_t f;
  f.fd = ::open(glo::ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd < 0) {
    errorCode = win::ErrnoToWin32(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) {
    errorCode = win::ErrnoToWin32(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    errorCode = win::kErrorAccessDenied;
    return false;
  }
  if (st.st_size < 0 || std::uint64_t(st.st_size) > maxBytes) {
    errorCode = win::kErrorNotEnoughMemory;
    return false;
  }
  out.resize(std::size_t(st.st_size));
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(f.fd, out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      errorCode = win::ErrnoToWin32(errno);
      return false;
    }
    if (n == 0) break;  // the file shrank meanwhile: keep what is there
    done += std::size_t(n);
  }
  out.resize(done);
  return true;
}

bool WriteFileAtomically(const std::wstring& path, const std::vector<std::uint8_t>& bytes,
                         unsigned& errorCode) {
  static std::atomic<unsigned> counter{0};
  const std::string target = glo::ToUtf8(path);
  const std::string temp = target + ".tmp" + std::to_string(::getpid()) + "-" +
                           std::to_string(counter.fetch_add(1));
  Fd_t f;
  f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (f.fd < 0) {
    errorCode = win::ErrnoToWin32(errno);
    return false;
  }
  bool ok = WriteAll(f.fd, bytes.data(), bytes.size()) && ::fsync(f.fd) == 0;
  if (ok) {
    const int fd = f.fd;
    f.fd = -1;
    ok = ::close(fd) == 0;
  }
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    errorCode = win::ErrnoToWin32(errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace gdi::impl
