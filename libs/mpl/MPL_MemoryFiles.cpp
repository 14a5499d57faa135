#include "mpl/MPL_MemoryFiles.h"

#include <algorithm>
#include <cstring>

namespace mpl {

namespace {

struct OpenFile {
  std::shared_ptr<const std::string> bytes;
  std::int64_t pos = 0;
  std::uint32_t pageSize = 4096;
  int* openCount = nullptr;

  std::int64_t Size() const { return static_cast<std::int64_t>(bytes->size()); }
};

int Read(void* f, std::int64_t offset, void* buffer, std::uint32_t length) {
  auto* file = static_cast<OpenFile*>(f);
  const std::int64_t at = offset < 0 ? file->pos : offset;
  if (at > file->Size() || length > file->Size() - at) return 1;
  std::memcpy(buffer, file->bytes->data() + at, length);
  file->pos = at + length;
  return 0;
}

std::int64_t Seek(void* f, std::int64_t offset, int mode) {
  auto* file = static_cast<OpenFile*>(f);
  std::int64_t to = -1;
  switch (mode) {
    case 0: to = offset; break;
    case 1: to = file->pos + offset; break;
    case 2: to = offset < 0 ? -1 : file->Size() - offset; break;
    default: break;
  }
  if (to < 0) return -1;
  file->pos = to;
  return to;
}

std::int64_t Tell(void* f) { return static_cast<OpenFile*>(f)->pos; }

std::uint32_t Window(void* f, const std::uint8_t** data, std::uint32_t* before) {
  auto* file = static_cast<OpenFile*>(f);
  *data = nullptr;
  if (before) *before = 0;
  if (file->pos < 0 || file->pos >= file->Size()) return 0;
  const std::int64_t pageStart = file->pos - file->pos % file->pageSize;
  const std::int64_t pageEnd = std::min<std::int64_t>(pageStart + file->pageSize, file->Size());
  *data = reinterpret_cast<const std::uint8_t*>(file->bytes->data()) + file->pos;
  if (before) *before = static_cast<std::uint32_t>(file->pos - pageStart + 1);
  return static_cast<std::uint32_t>(pageEnd - file->pos);
}

void Close(void* f) {
  auto* file = static_cast<OpenFile*>(f);
  --*file->openCount;
  delete file;
}

const MDB_file_ops_type kOps{Read, Seek, Tell, Window, Close};

}  // namespace

MemoryFiles_t::MemoryFiles_t(std::uint32_t pageSize)
    : m_pageSize(pageSize ? pageSize : 1), m_platform{Open, InContainer, this} {}

void MemoryFiles_t::Put(const std::string& name, std::string bytes) {
  m_files[name] = std::make_shared<const std::string>(std::move(bytes));
}

void MemoryFiles_t::Remove(const std::string& name) { m_files.erase(name); }

int MemoryFiles_t::Open(void* self, MDB_file_hndl_type* slot, const char* name) {
  auto* files = static_cast<MemoryFiles_t*>(self);
  if (slot->ops) return 1;
  auto it = files->m_files.find(name);
  if (it == files->m_files.end()) return 1;
  auto* file = new OpenFile{it->second, 0, files->m_pageSize, &files->m_openCount};
  ++files->m_openCount;
  slot->ops = &kOps;
  slot->file = file;
  return 0;
}

bool MemoryFiles_t::InContainer(void* self, const char* mapName, const char* /*ext*/) {
  auto* files = static_cast<MemoryFiles_t*>(self);
  return files->m_files.count(std::string(mapName) + ".KMP") != 0;
}

}  // namespace mpl
