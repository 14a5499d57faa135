#include "glo/impl/GLO_CellPool.h"

#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace glo::impl {

namespace {

constexpr std::size_t kSlabSize = 64 * 1024;

// What threads leave behind when they end: their free lists and the untouched
// rest of their slabs, taken up again by threads that run short. Every slab
// also stays listed, so leak checkers see its cells as reachable.
struct Depot_t {
  std::mutex lock;
  std::vector<FreeCell_t*> lists;
  std::vector<std::pair<char*, char*>> rests;
  std::vector<void*> slabs;
};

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
  try {
    if (cache.free != nullptr) depot.lists.push_back(cache.free);
    if (cache.next != cache.end) depot.rests.emplace_back(cache.next, cache.end);
  } catch (...) {
    // Without room to list them the cells stay unused; nothing else is lost.
  }
  cache = CellCache_t();
}

}  // namespace

void* TakeCellFromNewSlab() {
  static_assert(kSlabSize % kCellSize == 0);
  CellCache_t& cache = t_cellCache;
  Depot_t& depot = GetDepot();
  // A thread that is ending (or ended its thread-local objects) takes a slab
  // of its own without handing anything back.
  if (!t_leaving) t_leaver.armed = true;
  {
    const std::lock_guard<std::mutex> guard(depot.lock);
    if (!t_leaving && !depot.lists.empty()) {
      cache.free = depot.lists.back();
      depot.lists.pop_back();
      FreeCell_t* cell = cache.free;
      cache.free = cell->next;
      return cell;
    }
    if (!t_leaving && !depot.rests.empty()) {
      const std::pair<char*, char*> rest = depot.rests.back();
      depot.rests.pop_back();
      cache.next = rest.first + kCellSize;
      cache.end = rest.second;
      return rest.first;
    }
  }
  char* slab = static_cast<char*>(::operator new(kSlabSize, std::align_val_t{kCellSize}));
  {
    const std::lock_guard<std::mutex> guard(depot.lock);
    try {
      depot.slabs.push_back(slab);
    } catch (...) {
      ::operator delete(slab, std::align_val_t{kCellSize});
      throw;
    }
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
