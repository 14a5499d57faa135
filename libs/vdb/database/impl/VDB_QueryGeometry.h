#pragma once
// The geometry of the database's circle queries. Kept apart from the
// database headers: the C maths header declares a function named like the
// journal's namespace, so the two cannot meet in one source file.

#include <cstddef>
#include <cstdint>

#include "geo/GEO_Position.h"

namespace geo {
struct Circle_t;
}

namespace vdb::impl {

struct Extent_t;

// A radius in units of 2^32 per full turn, in metres on the equator.
double RadiusMetres(std::uint32_t radius);
// A distance in metres in those units, truncated to a whole unit.
double WholeUnits(double metres);
// The nearest point of the great-circle leg a-b to the centre lies on the
// leg, at most radiusMetres from it.
bool LegPassesWithin(const geo::Position_t& a, const geo::Position_t& b, const geo::Position_t& centre,
                     double radiusMetres);
// An extent that holds every position whose great-circle distance from the
// circle's centre is below its radius.
Extent_t NearExtent(const geo::Circle_t& circle);
// The number of slices of the index's packing: the square root of the leaf
// count, rounded up.
std::size_t SliceCount(std::size_t leafCount);

}  // namespace vdb::impl
