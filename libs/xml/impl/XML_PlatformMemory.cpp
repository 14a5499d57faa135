/*
 * Serves requests of exactly kDocumentBlockBytes from a free list, then from the newest mapping,
 * and the rest from the heap. No block records its origin, so deallocate compares the address with
 * the mappings to choose between the free list and operator delete. The lock guards the free list
 * and the counters; the mapping table is read without it, through the count published after each
 * new entry.
 */
#include "xml/impl/XML_PlatformMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

#include <xercesc/util/OutOfMemoryException.hpp>

namespace xml::impl {

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// As the library's own memory: the heap, and its exception when the heap
// has nothing left.
void* FromHeap(std::size_t size) {
  void* p = nullptr;
  try {
    p = ::operator new(size);
  } catch (...) {
    throw xc::OutOfMemoryException();
  }
  if (p == nullptr) throw xc::OutOfMemoryException();
  return p;
}

}  // namespace

void* PlatformMemory_t::allocate(XMLSize_t size) {
  if (size == kDocumentBlockBytes) {
    if (void* block = TakeBlock()) return block;
  }
  return FromHeap(size);
}

void PlatformMemory_t::deallocate(void* p) {
  if (p == nullptr) return;
  // The address decides, not the size: a block of document size also comes from the heap once
  // TakeBlock has returned null.
  if (!InMapping(p)) {
    ::operator delete(p);
    return;
  }
  const std::lock_guard<std::mutex> hold(m_lock);
  m_free.push_back(p);
  --m_inUse;
}

std::size_t PlatformMemory_t::GetMappedBlocksInUse() const {
  const std::lock_guard<std::mutex> hold(m_lock);
  return m_inUse;
}

std::size_t PlatformMemory_t::GetResidentMappedBytes() const {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // One byte for each page of a mapping: with 4096-byte pages, 32 MB gives 8192 entries.
  std::vector<unsigned char> pages(kMappingBytes / page);
  std::size_t resident = 0;
  const std::size_t count = m_mappingCount.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < count; ++i) {
    // A mapping that cannot be queried counts as nothing resident. Only the low bit of each byte
    // tells residency.
    if (mincore(m_mappings[i].load(std::memory_order_relaxed), kMappingBytes, pages.data()) != 0) continue;
    for (const unsigned char p : pages) resident += (p & 1) ? page : 0;
  }
  return resident;
}

void* PlatformMemory_t::TakeBlock() {
  const std::lock_guard<std::mutex> hold(m_lock);
  // The block freed last goes out first, before untouched pages of a mapping are used.
  if (!m_free.empty()) {
    void* block = m_free.back();
    m_free.pop_back();
    ++m_inUse;
    return block;
  }
  // The counter starts at kBlocksPerMapping, so the first call makes a mapping, and the index
  // count - 1 below is never taken with a count of zero.
  if (m_nextInLast == kBlocksPerMapping) {
    const std::size_t count = m_mappingCount.load(std::memory_order_relaxed);
    if (m_mappingFailed || count == kMaxMappings) return nullptr;
    void* mapping = mmap(nullptr, kMappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                         -1, 0);
    if (mapping == MAP_FAILED) {
      // No addresses to spare (a limit on them, say): the heap serves.
      m_mappingFailed = true;
      return nullptr;
    }
    m_mappings[count].store(static_cast<char*>(mapping), std::memory_order_relaxed);
    // The release store follows the pointer's store, so a reader that acquires the new count also
    // sees the new pointer.
    m_mappingCount.store(count + 1, std::memory_order_release);
    m_nextInLast = 0;
  }
  char* last = m_mappings[m_mappingCount.load(std::memory_order_relaxed) - 1].load(std::memory_order_relaxed);
  void* block = last + m_nextInLast * kDocumentBlockBytes;
  ++m_nextInLast;
  ++m_inUse;
  return block;
}

bool PlatformMemory_t::InMapping(const void* p) const {
  const auto* byte = static_cast<const char*>(p);
  const std::size_t count = m_mappingCount.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < count; ++i) {
    const char* base = m_mappings[i].load(std::memory_order_relaxed);
    if (byte >= base && byte < base + kMappingBytes) return true;
  }
  return false;
}

PlatformMemory_t& GetPlatformMemory() {
  // Never destroyed: the library frees into it until it is terminated at exit.
  static auto* memory = new PlatformMemory_t;
  return *memory;
}

}  // namespace xml::impl
