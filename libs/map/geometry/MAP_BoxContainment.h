#pragma once
// Whether one geographic box lies wholly inside another. Both corners of
// the inner box inside the outer one is not enough where longitudes wrap:
// a box that reaches over 180 degrees has both its corners inside a box
// that does not, when that one is wider than what the first leaves out of
// the world, and yet its middle lies outside.

#include "geo/GEO_Box.h"

namespace map {

// Neither box empty, the inner box's latitudes within the outer one's, and
// its walk east from its west edge to its east edge within the outer one's
// (a box round the world, of width 2^32 - 1, holds every walk).
bool BoxContainsBox(const geo::Box_t& outer, const geo::Box_t& inner);

}  // namespace map
