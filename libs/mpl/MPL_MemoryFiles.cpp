/*
 * Serves byte strings to the map engine through C-style callbacks. Open looks a name up, allocates
 * a MemoryFile that shares the bytes and puts it into the engine's slot with the callback table;
 * later calls get that object back as an untyped pointer until MemoryClose deletes it. Each open
 * file points at the counter inside its MemoryFiles_t, which must therefore outlive it.
 */
#include "mpl/MPL_MemoryFiles.h"

#include "mpl/impl/MPL_FilePosition.h"

#include <algorithm>
#include <cstring>

namespace mpl {

namespace {

struct MemoryFile : impl::FilePosition {
  // Shared ownership keeps the bytes alive for an open file after Remove or Clear.
  std::shared_ptr<const std::string> bytes;
  std::uint32_t pageSize = 4096;
  int* openCount = nullptr;
};

int MemoryRead(void* f, std::int64_t offset, void* buffer, std::uint32_t length) {
  auto* file = static_cast<MemoryFile*>(f);
  const std::int64_t at = file->ReadStart(offset, length);
  // A negative start means a refused read: nothing is copied. After a successful read the position
  // is just past the data, so 16 bytes from 100 leave it at 116.
  if (at < 0) return 1;
  std::memcpy(buffer, file->bytes->data() + at, length);
  file->pos = at + length;
  return 0;
}

std::uint32_t MemoryWindow(void* f, const std::uint8_t** data, std::uint32_t* before) {
  auto* file = static_cast<MemoryFile*>(f);
  std::int64_t pageStart = 0;
  const std::uint32_t n = file->Window(file->pageSize, &pageStart, before);
  *data = n ? reinterpret_cast<const std::uint8_t*>(file->bytes->data()) + file->pos : nullptr;
  return n;
}

// The pointer goes straight into the shared bytes without a copy, so it must not be used after the
// file is closed.
const std::uint8_t* MemoryBytes(void* f, std::uint64_t* size) {
  auto* file = static_cast<MemoryFile*>(f);
  *size = static_cast<std::uint64_t>(file->size);
  return reinterpret_cast<const std::uint8_t*>(file->bytes->data());
}

void MemoryClose(void* f) {
  auto* file = static_cast<MemoryFile*>(f);
  // The counter is reached through the file, so it is lowered before the delete.
  --*file->openCount;
  delete file;
}

const MDB_file_ops_type kMemoryOps{MemoryRead, impl::SeekFile<MemoryFile>, impl::TellFile<MemoryFile>, MemoryWindow,
                                   MemoryClose, MemoryBytes};

}  // namespace

MemoryFiles_t::MemoryFiles_t(std::uint32_t pageSize)
    : m_pageSize(pageSize ? pageSize : 1), m_platform{Open, InContainer, this} {}

void MemoryFiles_t::Put(const std::string& name, std::string bytes) {
  m_files[name] = std::make_shared<const std::string>(std::move(bytes));
}

void MemoryFiles_t::Remove(const std::string& name) { m_files.erase(name); }

int MemoryFiles_t::Open(void* self, MDB_file_hndl_type* slot, const char* name) {
  auto* files = static_cast<MemoryFiles_t*>(self);
  // A slot that already has callbacks is refused, so an open file in it is not overwritten and
  // leaked.
  if (slot->ops) return 1;
  auto it = files->m_files.find(name);
  if (it == files->m_files.end()) return 1;
  auto* file = new MemoryFile;
  file->size = static_cast<std::int64_t>(it->second->size());
  file->bytes = it->second;
  file->pageSize = files->m_pageSize;
  file->openCount = &files->m_openCount;
  ++files->m_openCount;
  slot->ops = &kMemoryOps;
  slot->file = file;
  return 0;
}

bool MemoryFiles_t::InContainer(void* self, const char* mapName, const char* /*ext*/) {
  auto* files = static_cast<MemoryFiles_t*>(self);
  return files->m_files.count(std::string(mapName) + ".KMP") != 0;
}

}  // namespace mpl
