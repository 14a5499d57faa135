/*
 * Rebuilds a route's polyline by joining its points' paths in order.
 */
#include "vdb/VDB_Route.h"

namespace vdb {

void Route_t::RebuildPolyline() {
  geo::Polyline_t joined;
  for (const RoutePoint_t& point : points) joined.AppendAll(point.path.polyline);
  polyline = joined;
}

}  // namespace vdb
