/*
 * Rebuilds a track's drawing polyline with one position per trackpoint, in order.
 */
#include "vdb/VDB_Track.h"

namespace vdb {

void Track_t::RebuildPolyline() {
  geo::Polyline_t rebuilt;
  rebuilt.GetPoints().reserve(points.size());
  for (const Trackpoint_t& point : points) rebuilt.GetPoints().push_back(point.position);
  polyline = rebuilt;
}

}  // namespace vdb
