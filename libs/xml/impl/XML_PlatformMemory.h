#pragma once
// The parser library's program-wide memory, which every document made
// without a memory of its own allocates from (the generated bindings make
// one such document for each element with wildcard content).
//
// A document takes its first block, of DocumentBlockBytes, in its
// constructor, and fills it from the front: a document of a few small
// elements touches only its first page. From the heap, the rest of the block
// is resident all the same once the heap has been used (and the allocator's
// own headers touch its last page). Blocks of that size come from large
// anonymous mappings instead, whose pages become resident only when written.
// Freed blocks are kept for the next ones. Every other size, and every block
// when no mapping can be made, comes from the heap as the library's own
// memory does it.

#include <xercesc/framework/MemoryManager.hpp>

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace xml::impl {

class PlatformMemory_t : public XERCES_CPP_NAMESPACE::MemoryManager {
 public:
  // The size of a document's first block in the library (3.2).
  static constexpr std::size_t kDocumentBlockBytes = 0x4000;

  PlatformMemory_t() = default;
  PlatformMemory_t(const PlatformMemory_t&) = delete;
  PlatformMemory_t& operator=(const PlatformMemory_t&) = delete;
  // The mappings stay: the object lives until the process ends.
  ~PlatformMemory_t() override = default;

  XERCES_CPP_NAMESPACE::MemoryManager* getExceptionMemoryManager() override { return this; }
  void* allocate(XMLSize_t size) override;
  void deallocate(void* p) override;

  // Blocks of kDocumentBlockBytes handed out and not yet freed, in mappings.
  std::size_t GetMappedBlocksInUse() const;
  // Bytes of the mappings that are resident.
  std::size_t GetResidentMappedBytes() const;

 private:
  static constexpr std::size_t kBlocksPerMapping = 2048;  // 32 MB of addresses
  static constexpr std::size_t kMaxMappings = 4096;
  static constexpr std::size_t kMappingBytes = kBlocksPerMapping * kDocumentBlockBytes;

  void* TakeBlock();
  bool InMapping(const void* p) const;

  mutable std::mutex m_lock;
  // Read without the lock by deallocate: a mapping is published after it
  // is made and never removed.
  std::array<std::atomic<char*>, kMaxMappings> m_mappings{};
  std::atomic<std::size_t> m_mappingCount{0};
  // Guarded by m_lock.
  std::vector<void*> m_free;
  std::size_t m_nextInLast = kBlocksPerMapping;
  std::size_t m_inUse = 0;
  bool m_mappingFailed = false;
};

// The memory the library is started with.
PlatformMemory_t& GetPlatformMemory();

}  // namespace xml::impl
