#pragma once
// The three list operations that polyline projection and clipping use on a
// list of screen point buffers. The list keeps its buffers from call to call
// so that their memory is reused.

#include <cstddef>

#include "gdi/GDI_Types.h"

namespace map {

// Appends a new empty buffer.
inline void AddNew(gdi::PointBufferList_t& list) { list.emplace_back(); }

// Removes the last buffer; nothing when the list is empty.
inline void RemoveLast(gdi::PointBufferList_t& list) {
  if (!list.empty()) list.pop_back();
}

// Exactly count buffers of exactly size points each; new points are (0, 0).
inline void Resize(gdi::PointBufferList_t& list, std::size_t count, std::size_t size) {
  list.resize(count);
  for (gdi::PointBuffer_t& buffer : list) buffer.resize(size);
}

}  // namespace map
