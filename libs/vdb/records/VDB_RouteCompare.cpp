// Comparing routes: plain equality, and the equivalence the merge of
// databases uses, which looks only at the points the user placed.

#include "vdb/records/VDB_Route.h"

namespace vdb {

namespace {

bool SameAttributes(const Route_t& a, const Route_t& b) {
  return a.links == b.links && a.color == b.color && a.routeId == b.routeId;
}

// The next point at or after i that route calculation did not generate.
std::size_t NextVia(const Route_t::Points_t& points, std::size_t i) {
  while (i < points.size() && points[i].key.IsAutoRoutePoint()) ++i;
  return i;
}

}  // namespace

bool Route_t::operator==(const Route_t& other) const { return points == other.points && SameAttributes(*this, other); }

bool Route_t::IsEquivalent(const Route_t& other) const {
  const Points_t& mine = points;
  const Points_t& theirs = other.points;
  std::size_t i = NextVia(mine, 0);
  std::size_t j = NextVia(theirs, 0);
  for (; i < mine.size(); i = NextVia(mine, i + 1), j = NextVia(theirs, j + 1))
    if (j >= theirs.size() || !(mine[i] == theirs[j])) return false;
  // A route with further via points is a different route, not the same one
  // extended.
  if (j < theirs.size()) return false;
  return SameAttributes(*this, other);
}

}  // namespace vdb
