#include "zip/impl/ZIP_FdIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zip::impl {

namespace {

// The zip layer reads headers a few bytes at a time; reads are served from a
// block read ahead, so an archive of many entries costs a system call per
// block, not per field. Positions are kept here (pread and pwrite), so a
// seek costs nothing.
struct Stream_t {
  int fd;
  int error;
  FdIo_t* io;
  std::uint64_t pos = 0;
  std::uint64_t bufferStart = 0;
  std::size_t bufferLength = 0;
  unsigned char buffer[65536];
};

voidpf ZCALLBACK Open(voidpf opaque, const void* /*filename*/, int /*mode*/) {
  auto* io = static_cast<FdIo_t*>(opaque);
  int fd = fcntl(io->fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  auto* s = new Stream_t;
  s->fd = fd;
  s->error = 0;
  s->io = io;
  return s;
}

// Reads at the position until size bytes or the end; false on an error.
bool ReadAt(Stream_t* s, unsigned char* out, std::size_t size, std::uint64_t at, std::size_t& got) {
  got = 0;
  while (got < size) {
    ssize_t n = pread(s->fd, out + got, size - got, static_cast<off_t>(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      s->error = errno;
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

uLong ZCALLBACK Read(voidpf, voidpf stream, void* buf, uLong size) {
  auto* s = static_cast<Stream_t*>(stream);
  auto* out = static_cast<unsigned char*>(buf);
  uLong done = 0;
  while (done < size) {
    if (s->pos >= s->bufferStart && s->pos < s->bufferStart + s->bufferLength) {
      const std::size_t offset = static_cast<std::size_t>(s->pos - s->bufferStart);
      const std::size_t n = std::min<std::size_t>(s->bufferLength - offset, size - done);
      std::memcpy(out + done, s->buffer + offset, n);
      done += n;
      s->pos += n;
      continue;
    }
    std::size_t got = 0;
    if (size - done >= sizeof s->buffer) {
      // Large reads go straight to the caller; an error stays in s->error.
      ReadAt(s, out + done, size - done, s->pos, got);
      done += got;
      s->pos += got;
      break;
    }
    s->bufferStart = s->pos;
    s->bufferLength = 0;
    if (!ReadAt(s, s->buffer, sizeof s->buffer, s->pos, got)) break;
    s->bufferLength = got;
    if (got == 0) break;
  }
  return done;
}

uLong ZCALLBACK Write(voidpf, voidpf stream, const void* buf, uLong size) {
  auto* s = static_cast<Stream_t*>(stream);
  s->bufferLength = 0;
  uLong done = 0;
  while (done < size) {
    ssize_t n = pwrite(s->fd, static_cast<const char*>(buf) + done, size - done, static_cast<off_t>(s->pos));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      s->error = n < 0 ? errno : ENOSPC;
      s->io->writeError = s->error;
      break;
    }
    done += static_cast<uLong>(n);
    s->pos += static_cast<std::uint64_t>(n);
  }
  return done;
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) { return static_cast<Stream_t*>(stream)->pos; }

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<Stream_t*>(stream);
  std::uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
    base = s->pos;
  } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
    struct stat st;
    if (fstat(s->fd, &st) != 0) return -1;
    base = static_cast<std::uint64_t>(st.st_size);
  }
  s->pos = base + offset;
  return 0;
}

int ZCALLBACK Close(voidpf, voidpf stream) {
  auto* s = static_cast<Stream_t*>(stream);
  int rc = close(s->fd);
  delete s;
  return rc;
}

int ZCALLBACK Error(voidpf, voidpf stream) { return static_cast<Stream_t*>(stream)->error; }

}  // namespace

zlib_filefunc64_def MakeFdFileFunctions(FdIo_t* io) {
  zlib_filefunc64_def f{};
  f.zopen64_file = &Open;
  f.zread_file = &Read;
  f.zwrite_file = &Write;
  f.ztell64_file = &Tell;
  f.zseek64_file = &Seek;
  f.zclose_file = &Close;
  f.zerror_file = &Error;
  f.opaque = io;
  return f;
}

}  // namespace zip::impl
