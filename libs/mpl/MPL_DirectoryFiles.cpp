/*
 * Serves the regular files of one folder to the map engine through C callbacks. Open places a
 * heap-allocated OpenFile and the ops table in the engine's slot. Read goes straight to the
 * descriptor and Window through the page buffer, and both work from the one position in OpenFile
 * until Close frees it. Each open file points at the folder object's open count, so that object
 * must outlive its files.
 */
#include "mpl/MPL_DirectoryFiles.h"

#include "mpl/impl/MPL_FilePosition.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace mpl {

namespace {

constexpr std::uint32_t kPage = 4096;

struct OpenFile : impl::FilePosition {
  int fd = -1;
  // File offset of the bytes held in page, or -1 while they are not valid.
  std::int64_t pageStart = -1;
  int* openCount = nullptr;
  std::uint8_t page[kPage];
};

// Reads exactly `length` bytes; anything less is a failure.
bool ReadExactly(int fd, std::int64_t at, void* buffer, std::uint32_t length) {
  auto* out = static_cast<char*>(buffer);
  while (length > 0) {
    const ssize_t n = ::pread(fd, out, length, at);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 is the end of the file, so a range reaching past it fails instead of looping
    // forever.
    if (n <= 0) return false;
    out += n;
    at += n;
    length -= static_cast<std::uint32_t>(n);
  }
  return true;
}

int Read(void* f, std::int64_t offset, void* buffer, std::uint32_t length) {
  auto* file = static_cast<OpenFile*>(f);
  const std::int64_t at = file->ReadStart(offset, length);
  if (at < 0 || !ReadExactly(file->fd, at, buffer, length)) return 1;
  // The position moves only after a complete read; a failed one leaves it where it was.
  file->pos = at + length;
  return 0;
}

std::uint32_t Window(void* f, const std::uint8_t** data, std::uint32_t* before) {
  auto* file = static_cast<OpenFile*>(f);
  *data = nullptr;
  std::int64_t start = 0;
  const std::uint32_t n = file->Window(kPage, &start, before);
  if (n == 0) return 0;
  if (start != file->pageStart) {
    // The last page may be short: with a size of 5000 and a start of 4096, 904 bytes are read.
    const auto length = static_cast<std::uint32_t>(std::min<std::int64_t>(kPage, file->size - start));
    // Marked invalid first, because a failed read may already have overwritten part of the old
    // page.
    file->pageStart = -1;
    if (!ReadExactly(file->fd, start, file->page, length)) {
      if (before) *before = 0;
      return 0;
    }
    file->pageStart = start;
  }
  *data = file->page + (file->pos - start);
  return n;
}

void Close(void* f) {
  auto* file = static_cast<OpenFile*>(f);
  ::close(file->fd);
  --*file->openCount;
  delete file;
}

// Read piecewise through the page: no in-place bytes.
const MDB_file_ops_type kOps{Read, impl::SeekFile<OpenFile>, impl::TellFile<OpenFile>, Window,
                             Close, nullptr};

}  // namespace

DirectoryFiles_t::DirectoryFiles_t(std::filesystem::path folder)
    : m_folder(std::move(folder)), m_platform{Open, InContainer, this} {}

int DirectoryFiles_t::Open(void* self, MDB_file_hndl_type* slot, const char* name) {
  auto* dir = static_cast<DirectoryFiles_t*>(self);
  // Refusing a slash keeps the name to a direct entry of the folder; an occupied slot is refused
  // so that its file is not lost.
  if (slot->ops || !name || !*name || std::strchr(name, '/')) return 1;
  const std::string path = (dir->m_folder / name).string();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  struct stat st {};
  // The check runs on the open descriptor, so it describes the very file that will be read;
  // directories and devices are refused.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return 1;
  }
  auto* file = new OpenFile;
  file->fd = fd;
  file->size = st.st_size;
  file->openCount = &dir->m_openCount;
  ++dir->m_openCount;
  slot->ops = &kOps;
  slot->file = file;
  return 0;
}

bool DirectoryFiles_t::InContainer(void* self, const char* mapName, const char* /*ext*/) {
  auto* dir = static_cast<DirectoryFiles_t*>(self);
  std::error_code ec;
  return std::filesystem::is_regular_file(dir->m_folder / (std::string(mapName) + ".KMP"), ec);
}

}  // namespace mpl
