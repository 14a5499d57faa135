#include "glo/impl/GLO_CellPool.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace glo::impl {

namespace {

constexpr std::size_t kSlabSize = 64 * 1024;
constexpr std::size_t kCellsPerSlab = kSlabSize / kCellSize;
constexpr std::size_t kBitsPerWord = 64;
// Slabs start on a cache line, so that the cells of different slabs never
// share one. The depot hands out whole lines only: a cell on a line some
// cell of which another thread holds (in use, on its free list or in its
// untouched rest) stays in the depot until the whole line is back.
constexpr std::size_t kLineSize = 64;
constexpr std::size_t kSlabAlign = kLineSize;
constexpr std::size_t kCellsPerLine = kLineSize / kCellSize;
static_assert(kSlabSize % kLineSize == 0 && kLineSize % kCellSize == 0 && kBitsPerWord % kCellsPerLine == 0);
// Of the bits of a slab's map, those of the first cell of each line.
constexpr std::uint64_t LineFirsts() {
  std::uint64_t firsts = 0;
  for (std::size_t i = 0; i < kBitsPerWord; i += kCellsPerLine) firsts |= std::uint64_t{1} << i;
  return firsts;
}
constexpr std::uint64_t kLineFirsts = LineFirsts();
// The bits of the lines whose cells are all set in bits.
constexpr std::uint64_t WholeLines(std::uint64_t bits) {
  std::uint64_t whole = bits;
  for (std::size_t i = 1; i < kCellsPerLine; ++i) whole &= bits >> i;
  whole &= kLineFirsts;
  return whole * ((std::uint64_t{1} << kCellsPerLine) - 1);  // each line's first bit spread over its cells
}
static_assert(WholeLines(0xF0F7) == 0xF0F0 && WholeLines(~std::uint64_t{0}) == ~std::uint64_t{0});
// A thread short of cells takes the free cells of partly free slabs until
// it has at least this many, so that it comes back to the lock seldom.
constexpr std::size_t kTakeAtLeast = 512;

// Which cells of one slab have been handed back.
struct SlabFree_t {
  char* begin = nullptr;
  std::size_t count = 0;
  bool listed = false;  // in Depot_t::partial
  std::uint64_t bits[kCellsPerSlab / kBitsPerWord] = {};
};

// The cells handed back: a bit for each in its slab's map, whole slabs
// becoming bare ranges again, and the untouched rest of the slabs of threads
// that ended. Every slab also stays listed, so leak checkers see its cells as
// reachable.
struct Depot_t {
  std::mutex lock;
  std::vector<std::pair<char*, char*>> rests;
  std::vector<std::size_t> partial;     // slabs with some cells handed back
  std::vector<SlabFree_t> slabs;        // in the order they were made
  std::vector<std::pair<char*, std::size_t>> starts;  // slab starts, sorted, and their index in slabs
  std::size_t lastSlab = 0;             // where the last cell handed back was

  SlabFree_t* FindSlab(const char* cell) {
    if (lastSlab < slabs.size()) {
      SlabFree_t& last = slabs[lastSlab];
      if (cell >= last.begin && cell < last.begin + kSlabSize) return &last;
    }
    auto after = std::upper_bound(starts.begin(), starts.end(), cell,
                                  [](const char* c, const std::pair<char*, std::size_t>& s) { return c < s.first; });
    if (after == starts.begin()) return nullptr;
    --after;
    if (cell >= after->first + kSlabSize) return nullptr;
    lastSlab = after->second;
    return &slabs[lastSlab];
  }

  // Room is kept for every slab in rests and partial, so that handing cells
  // back never needs memory.
  void HandBackCell(char* cell) noexcept {
    SlabFree_t* slab = FindSlab(cell);
    if (slab == nullptr) return;  // not a pooled cell; cannot happen
    const std::size_t i = static_cast<std::size_t>(cell - slab->begin) / kCellSize;
    slab->bits[i / kBitsPerWord] |= std::uint64_t{1} << (i % kBitsPerWord);
    if (++slab->count == kCellsPerSlab) {
      // Every cell back: the slab serves again as new.
      std::memset(slab->bits, 0, sizeof slab->bits);
      slab->count = 0;
      rests.emplace_back(slab->begin, slab->begin + kSlabSize);
    } else if (!slab->listed) {
      slab->listed = true;
      partial.push_back(static_cast<std::size_t>(slab - slabs.data()));
    }
  }

  void HandBack(FreeCell_t* list) noexcept {
    while (list != nullptr) {
      char* cell = reinterpret_cast<char*>(list);
      list = list->next;
      HandBackCell(cell);
    }
  }

  // The untouched rest of a slab, from next to the slab's end, of a thread
  // that ended. The cells before the next line are on the line of the
  // thread's last cells, still in use: they wait in the map for them.
  void HandBackRest(char* next, char* end) noexcept {
    const auto misalign = reinterpret_cast<std::uintptr_t>(next) % kLineSize;
    char* line = misalign == 0 ? next : next + (kLineSize - misalign);
    for (; next != line; next += kCellSize) HandBackCell(next);
    if (line != end) rests.emplace_back(line, end);  // room kept: no throw
  }

  // The free cells of whole free lines of partly free slabs, each slab's in
  // address order. The cells of lines part free stay in the maps.
  FreeCell_t* TakePartial(std::size_t& count) {
    FreeCell_t* list = nullptr;
    count = 0;
    while (count < kTakeAtLeast && !partial.empty()) {
      SlabFree_t& slab = slabs[partial.back()];
      partial.pop_back();
      // Listed again when a cell comes back, which may make a line whole.
      slab.listed = false;
      // Built from the end, so that the list runs up through the slab.
      for (std::size_t w = kCellsPerSlab / kBitsPerWord; w-- > 0;) {
        std::uint64_t bits = WholeLines(slab.bits[w]);
        slab.bits[w] &= ~bits;
        const auto taken = static_cast<std::size_t>(std::popcount(bits));
        slab.count -= taken;
        count += taken;
        while (bits != 0) {
          const int top = 63 - __builtin_clzll(bits);
          bits &= ~(std::uint64_t{1} << top);
          auto* cell = reinterpret_cast<FreeCell_t*>(slab.begin + (w * kBitsPerWord + top) * kCellSize);
          cell->next = list;
          list = cell;
        }
      }
    }
    return list;
  }
};

// Taking a slab from the general heap once served, by the way, to tidy the
// heap of the thread taking it: a request that size makes the C library merge
// the small blocks freed to it (as the thread that drops a document frees
// what the reader's workers made) into larger ones. Without it the next
// read's workers find their heaps in splinters, and a read on three cores
// takes half as long again. A thread that reuses handed-back cells makes and
// frees a block that size instead, which keeps the tidying at the same pace.
void TidyThreadHeap() noexcept {
  void* volatile block = std::malloc(kSlabSize);
  std::free(block);
}

Depot_t& GetDepot() {
  static auto* depot = new Depot_t();  // never destroyed: cells outlive static destruction
  return *depot;
}

// Hands this thread's cells to the depot when the thread ends.
struct Leaver_t {
  bool armed = false;
  ~Leaver_t();
};

constinit thread_local bool t_leaving = false;
thread_local Leaver_t t_leaver;

Leaver_t::~Leaver_t() {
  t_leaving = true;
  if (!armed) return;
  CellCache_t& cache = t_cellCache;
  Depot_t& depot = GetDepot();
  const std::lock_guard<std::mutex> guard(depot.lock);
  depot.HandBack(cache.free);
  if (cache.next != cache.end) depot.HandBackRest(cache.next, cache.end);
  cache = CellCache_t();
}

}  // namespace

void HandBackCells() noexcept {
  CellCache_t& cache = t_cellCache;
  Depot_t& depot = GetDepot();
  {
    const std::lock_guard<std::mutex> guard(depot.lock);
    depot.HandBack(cache.free);
  }
  cache.free = nullptr;
  cache.count = 0;
}

void* TakeCellFromNewSlab() {
  static_assert(kSlabSize % kCellSize == 0 && kCellsPerSlab % kBitsPerWord == 0);
  CellCache_t& cache = t_cellCache;
  Depot_t& depot = GetDepot();
  // A thread that is ending (or ended its thread-local objects) takes a slab
  // of its own without handing anything back.
  if (!t_leaving) t_leaver.armed = true;
  if (!t_leaving) {
    FreeCell_t* cell = nullptr;
    {
      const std::lock_guard<std::mutex> guard(depot.lock);
      if (!depot.rests.empty()) {
        const std::pair<char*, char*> rest = depot.rests.back();
        depot.rests.pop_back();
        cache.next = rest.first + kCellSize;
        cache.end = rest.second;
        cell = reinterpret_cast<FreeCell_t*>(rest.first);
      } else {
        std::size_t count = 0;
        cell = depot.TakePartial(count);
        if (cell != nullptr) {
          cache.free = cell->next;
          cache.count = count - 1;
        }
      }
    }
    if (cell != nullptr) {
      TidyThreadHeap();
      return cell;
    }
  }
  char* slab = static_cast<char*>(::operator new(kSlabSize, std::align_val_t{kSlabAlign}));
  {
    const std::lock_guard<std::mutex> guard(depot.lock);
    try {
      // Each slab is at most once in rests (whole, or the rest of a thread
      // that ended) and once in partial.
      depot.rests.reserve(depot.slabs.size() + 1);
      depot.partial.reserve(depot.slabs.size() + 1);
      depot.starts.reserve(depot.slabs.size() + 1);
      depot.slabs.emplace_back().begin = slab;
    } catch (...) {
      ::operator delete(slab, std::align_val_t{kSlabAlign});
      throw;
    }
    const std::pair<char*, std::size_t> start(slab, depot.slabs.size() - 1);
    depot.starts.insert(std::upper_bound(depot.starts.begin(), depot.starts.end(), start), start);
  }
  cache.next = slab + kCellSize;
  cache.end = slab + kSlabSize;
  return slab;
}

std::size_t CountSlabs() {
  Depot_t& depot = GetDepot();
  const std::lock_guard<std::mutex> guard(depot.lock);
  return depot.slabs.size();
}

}  // namespace glo::impl
