#include "zip/impl/ZIP_FdIo.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zip::impl {

namespace {

struct Stream_t {
  int fd;
  int error;
};

voidpf ZCALLBACK Open(voidpf opaque, const void* /*filename*/, int /*mode*/) {
  int fd = fcntl(*static_cast<int*>(opaque), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  if (lseek(fd, 0, SEEK_SET) < 0) {
    close(fd);
    return nullptr;
  }
  return new Stream_t{fd, 0};
}

uLong ZCALLBACK Read(voidpf, voidpf stream, void* buf, uLong size) {
  auto* s = static_cast<Stream_t*>(stream);
  uLong done = 0;
  while (done < size) {
    ssize_t n = read(s->fd, static_cast<char*>(buf) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) s->error = errno;
    if (n <= 0) break;
    done += static_cast<uLong>(n);
  }
  return done;
}

uLong ZCALLBACK Write(voidpf, voidpf stream, const void* buf, uLong size) {
  auto* s = static_cast<Stream_t*>(stream);
  uLong done = 0;
  while (done < size) {
    ssize_t n = write(s->fd, static_cast<const char*>(buf) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      s->error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<uLong>(n);
  }
  return done;
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) {
  off_t at = lseek(static_cast<Stream_t*>(stream)->fd, 0, SEEK_CUR);
  return at < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(at);
}

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END : SEEK_SET;
  return lseek(static_cast<Stream_t*>(stream)->fd, static_cast<off_t>(offset), whence) < 0 ? -1 : 0;
}

int ZCALLBACK Close(voidpf, voidpf stream) {
  auto* s = static_cast<Stream_t*>(stream);
  int rc = close(s->fd);
  delete s;
  return rc;
}

int ZCALLBACK Error(voidpf, voidpf stream) { return static_cast<Stream_t*>(stream)->error; }

}  // namespace

zlib_filefunc64_def MakeFdFileFunctions(int* fd) {
  zlib_filefunc64_def f{};
  f.zopen64_file = &Open;
  f.zread_file = &Read;
  f.zwrite_file = &Write;
  f.ztell64_file = &Tell;
  f.zseek64_file = &Seek;
  f.zclose_file = &Close;
  f.zerror_file = &Error;
  f.opaque = fd;
  return f;
}

}  // namespace zip::impl
