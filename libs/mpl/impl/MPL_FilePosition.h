#pragma once
// The position of an open map file, shared by the file callbacks of the map
// layer (in memory and on disk): reads must lie wholly inside the file, seeks
// follow the engine's three modes, and windows end at page boundaries.

#include <algorithm>
#include <cstdint>

namespace mpl::impl {

struct FilePosition {
  std::int64_t size = 0;
  std::int64_t pos = 0;

  // Where a read of `length` bytes at `offset` (below 0: at the current
  // position) starts, or -1 when not all of its bytes are in the file.
  std::int64_t ReadStart(std::int64_t offset, std::uint32_t length) const {
    const std::int64_t at = offset < 0 ? pos : offset;
    return at <= size && length <= size - at ? at : -1;
  }

  // Mode 0 from the start, 1 from the position, 2 back from the end.
  std::int64_t Seek(std::int64_t offset, int mode) {
    std::int64_t to = -1;
    switch (mode) {
      case 0: to = offset; break;
      case 1: to = pos + offset; break;
      case 2: to = offset < 0 ? -1 : size - offset; break;
      default: break;
    }
    if (to < 0) return -1;
    pos = to;
    return to;
  }

  // The window at the position inside its page: the page's start, the bytes
  // up to and including the position (`before`) and, returned, the bytes
  // from the position to the page's end; 0 at or beyond the end.
  std::uint32_t Window(std::uint32_t pageSize, std::int64_t* pageStart,
                       std::uint32_t* before) const {
    if (pos < 0 || pos >= size) return 0;
    *pageStart = pos - pos % pageSize;
    const std::int64_t pageEnd = std::min<std::int64_t>(*pageStart + pageSize, size);
    if (before) *before = static_cast<std::uint32_t>(pos - *pageStart + 1);
    return static_cast<std::uint32_t>(pageEnd - pos);
  }
};

template <typename File>
std::int64_t SeekFile(void* f, std::int64_t offset, int mode) {
  return static_cast<File*>(f)->Seek(offset, mode);
}

template <typename File>
std::int64_t TellFile(void* f) {
  return static_cast<File*>(f)->pos;
}

}  // namespace mpl::impl
