#include "xml/impl/XML_HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace xml::impl {

namespace {

// The size of a huge page on x86-64 and of the usual arm64 one.
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

}  // namespace

void PreferHugePages(void* data, std::size_t bytes) noexcept {
  if (data == nullptr || bytes < kHugePage) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
  if (last <= first) return;
  // A refusal (huge pages off, an older kernel) leaves the pages small.
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace xml::impl
