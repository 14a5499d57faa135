#include "map/geometry/MAP_BoxContainment.h"

#include <cstdint>

namespace map {

bool BoxContainsBox(const geo::Box_t& outer, const geo::Box_t& inner) {
  if (outer.IsEmpty() || inner.IsEmpty()) return false;
  if (inner.GetSouth() < outer.GetSouth() || inner.GetNorth() > outer.GetNorth()) return false;
  // A box round the world holds every longitude, whatever its seam.
  if (outer.Width() == UINT32_MAX) return true;
  // Both walks measured east from the outer box's west edge, modulo 2^32.
  const std::uint64_t start =
      static_cast<std::uint32_t>(static_cast<std::uint32_t>(inner.GetWest()) - static_cast<std::uint32_t>(outer.GetWest()));
  return start + inner.Width() <= outer.Width();
}

}  // namespace map
