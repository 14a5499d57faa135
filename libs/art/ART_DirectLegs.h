#pragma once
// Via points of a route by their place among the via points (the points
// route calculation generated do not count), and legs made direct again.

#include <cstddef>

#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"

namespace art {

// The index in the route's points of the via point at that place; the point
// count for a place at or beyond the end.
std::size_t IndexOfVia(const vdb::Route_t& route, std::size_t place);
std::size_t CountVias(const vdb::Route_t& route);
// The generated points after the point at index go; the point keeps its link.
void EraseCalculatedPoints(vdb::Route_t& route, std::size_t index);
// The legs leaving the via points at places first .. last - 1 become direct
// links (their generated points go); then the route's bounds are
// recalculated. The database holds the waypoints of the via points.
void MakeDirectLegs(vdb::Route_t& route, std::size_t first, std::size_t last, const vdb::Database_t& database);

}  // namespace art
