// The engine's side of the caller's file callbacks, and its heap blocks.

#include <cstdlib>

#include "mpl/eng/MDB_File.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

// Only a closed slot is accepted, so a live handle is never overwritten. Success needs two things:
// the callback returns MDB_OK and the slot really is open afterwards. A callback that reports
// success but leaves the slot closed yields MDB_FAIL.
int MDB_file_open(const MDB_platform_type* platform, MDB_file_hndl_type* slot, const char* name) {
  if (!platform || !platform->open || !slot || IsOpen(*slot) || !name) return MDB_FAIL;
  int st = platform->open(platform->user_data, slot, name);
  if (st != MDB_OK) {
    // A callback that failed must not leave a half-open slot behind.
    CloseSlot(slot);
    return st;
  }
  return IsOpen(*slot) ? MDB_OK : MDB_FAIL;
}

// A length of 0 succeeds without reaching the callback, but only on an open file. Any nonzero
// callback result becomes MDB_FAIL, so the callback's own codes never reach callers.
int MDB_file_read(MDB_file_hndl_type file, std::int64_t offset, void* buffer, std::uint32_t length) {
  if (!IsOpen(file)) return MDB_FAIL;
  if (length == 0) return MDB_OK;
  return file.ops->read(file.file, offset, buffer, length) == 0 ? MDB_OK : MDB_FAIL;
}

std::int64_t MDB_file_seek(MDB_file_hndl_type file, std::int64_t offset, int mode) {
  if (!IsOpen(file)) return -1;
  return file.ops->seek(file.file, offset, mode);
}

// A closed file and a failing callback both give 0, so 0 does not prove that the position is
// known.
std::int64_t MDB_file_tell(MDB_file_hndl_type file) {
  if (!IsOpen(file)) return 0;
  std::int64_t pos = file.ops->tell(file.file);
  return pos < 0 ? 0 : pos;
}

// The size is found by seeking to the end (mode 2), then returning to the earlier position (mode
// 0) so that sequential reading can go on.
std::int64_t MDB_file_size(MDB_file_hndl_type file) {
  if (!IsOpen(file)) return -1;
  std::int64_t here = file.ops->tell(file.file);
  std::int64_t size = file.ops->seek(file.file, 0, 2);
  if (here >= 0) file.ops->seek(file.file, here, 0);
  return size;
}

// `data` must not be null, `before` may be. The result is either a nonzero count with a non-null
// pointer, or zero everywhere.
std::uint32_t MDB_file_get_window(MDB_file_hndl_type file, const std::uint8_t** data,
                                  std::uint32_t* before) {
  *data = nullptr;
  if (before) *before = 0;
  if (!IsOpen(file)) return 0;
  std::uint32_t n = file.ops->get_window(file.file, data, before);
  if (n == 0 || !*data) {
    *data = nullptr;
    if (before) *before = 0;
    return 0;
  }
  return n;
}

const std::uint8_t* MDB_file_bytes(MDB_file_hndl_type file, std::uint64_t* size) {
  return FileBytes(file, size);
}

// The slot is emptied before the callback runs, from saved copies, so a second close finds nothing
// to do and returns MDB_FAIL.
int MDB_file_close(MDB_file_hndl_type* slot) {
  if (!slot || !IsOpen(*slot)) return MDB_FAIL;
  const MDB_file_ops_type* ops = slot->ops;
  void* file = slot->file;
  *slot = MDB_file_hndl_type{};
  ops->close(file);
  return MDB_OK;
}

bool MDB_file_is_open(MDB_file_hndl_type file) { return IsOpen(file); }

bool MDB_map_in_container(const MDB_platform_type* platform, const char* map_name,
                          const char* ext) {
  return platform && platform->in_container &&
         platform->in_container(platform->user_data, map_name, ext);
}

// A size of 0 is raised to 1, so a null result can only mean that the allocation failed.
void* MDB_malloc(std::size_t size, void** out, int zero) {
  void* block = zero ? std::calloc(1, size ? size : 1) : std::malloc(size ? size : 1);
  *out = block;
  return block;
}

void MDB_free(void** block) {
  if (!block) return;
  std::free(*block);
  *block = nullptr;
}

namespace mdb::impl {

MDB_date_type CreationDate(const std::uint8_t* header) {
  return MDB_date_type{U16(header + 14), header[16], header[17], header[18], header[19],
                       header[20]};
}

// `length` receives the stored length even if it exceeds `cap`: 120 with a cap of 100 reads 100
// bytes and reports 120.
int ReadHeader(MDB_file_hndl_type file, std::uint32_t base, std::uint8_t* buf, std::uint32_t cap,
               std::uint16_t* length) {
  std::memset(buf, 0, cap);
  if (int st = MDB_file_read(file, base, buf, 2)) return st;
  *length = U16(buf);
  std::uint32_t n = *length < cap ? *length : cap;
  return n > 2 ? MDB_file_read(file, base, buf, n) : MDB_OK;
}

}  // namespace mdb::impl
