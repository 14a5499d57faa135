/*
 * Finds via points by their place among the non-generated points, and turns calculated legs back
 * into direct links. Each leg's place is looked up afresh, since erasing generated points shifts
 * the indexes behind them but leaves the places unchanged.
 */
#include "art/ART_DirectLegs.h"

#include <algorithm>

namespace art {

std::size_t IndexOfVia(const vdb::Route_t& route, std::size_t place) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < route.points.size(); ++i) {
    if (route.points[i].key.IsAutoRoutePoint()) continue;
    // For points via, auto, auto, via, place 1 gives index 3.
    if (seen++ == place) return i;
  }
  return route.points.size();
}

std::size_t CountVias(const vdb::Route_t& route) {
  return static_cast<std::size_t>(std::count_if(route.points.begin(), route.points.end(),
                                                [](const vdb::RoutePoint_t& p) { return !p.key.IsAutoRoutePoint(); }));
}

void EraseCalculatedPoints(vdb::Route_t& route, std::size_t index) {
  if (index >= route.points.size()) return;
  auto first = route.points.begin() + static_cast<std::ptrdiff_t>(index) + 1;
  auto last = first;
  while (last != route.points.end() && last->key.IsAutoRoutePoint()) ++last;
  route.points.erase(first, last);
}

void MakeDirectLegs(vdb::Route_t& route, std::size_t first, std::size_t last, const vdb::Database_t& database) {
  for (std::size_t place = first; place < last; ++place) {
    const std::size_t index = IndexOfVia(route, place);
    if (index >= route.points.size()) break;
    EraseCalculatedPoints(route, index);
    // The last point has no leg leaving it; the loop ends, but the bounds are still recalculated.
    if (index + 1 >= route.points.size()) break;
    route.points[index].path = vdb::Path_t(route.points[index].key, route.points[index + 1].key, database);
  }
  route.RecalculateBounds();
}

}  // namespace art
