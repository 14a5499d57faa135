#pragma once
// Heap cells for the values of small optionals. Documents hold millions of
// optional numbers (each altitude, depth, time ...), each in a cell of its
// own; taking these cells from per-thread slabs and free lists instead of the
// general heap makes creating and dropping them a few instructions.
//
// A cell freed by another thread than the one that took it joins the freeing
// thread's list: any thread may reuse any cell. But a thread that frees what
// others took (the one that drops a document its reader's workers filled)
// would gather cells only it reuses while the next workers take new slabs,
// so a list that grows long is handed back to the slabs it came from, as do
// threads that end. A thread short of cells takes a slab whose cells have all
// come back, whole, else the free cells of a few slabs in address order:
// runs of neighbouring cells. Only whole cache lines are handed out, lines no
// cell of which any other thread holds, so that threads taking cells at the
// same time never write on one line. Slabs are kept for the life of the
// process, so freed cells are reused, never handed back to the system.
//
// Under the address sanitizer every cell comes from the general heap, so
// that misuse of a cell is still caught.

#include <cstddef>

#include "glo/GLO_Sanitizers.h"

namespace glo::impl {

inline constexpr std::size_t kCellSize = 16;
// A free list this long goes back to the slabs: a few slabs' worth.
inline constexpr std::size_t kHandBackCells = 16384;

inline constexpr bool kCellPool = !kAddressSanitizer;

struct FreeCell_t {
  FreeCell_t* next;
};

struct CellCache_t {
  FreeCell_t* free = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  std::size_t count = 0;  // on the free list
};

inline constinit thread_local CellCache_t t_cellCache;

// Cells for this thread when its own have run out: those handed back, else
// a new slab. Returns the first.
void* TakeCellFromNewSlab();
// Hands this thread's free list back to the slabs.
void HandBackCells() noexcept;
// The slabs taken so far.
std::size_t CountSlabs();

inline void* TakeCell() {
  CellCache_t& cache = t_cellCache;
  if (FreeCell_t* cell = cache.free) {
    cache.free = cell->next;
    --cache.count;
    return cell;
  }
  if (cache.next != cache.end) {
    void* cell = cache.next;
    cache.next += kCellSize;
    return cell;
  }
  return TakeCellFromNewSlab();
}

inline void GiveCell(void* cell) noexcept {
  CellCache_t& cache = t_cellCache;
  FreeCell_t* freed = static_cast<FreeCell_t*>(cell);
  freed->next = cache.free;
  cache.free = freed;
  if (++cache.count >= kHandBackCells) HandBackCells();
}

}  // namespace glo::impl
