#include "map/features/MAP_NearestFeatures.h"

namespace map {

// Until the nearest-item queries land, nothing is near anything: the queues
// stay as they were given.

void FindNearestWaypoints(const vdb::Database_t&, const vdb::FilterIntf_t&, const ProjectorIntf_t&,
                          const geo::Position_t&, glo::PointerQueue_t<WaypointNearestResult_t>&) {}

void FindNearestRoutes(const vdb::Database_t&, const vdb::FilterIntf_t&, const ProjectorIntf_t&,
                       const geo::Position_t&, glo::PointerQueue_t<RouteNearestResult_t>&) {}

void FindNearestTracks(const vdb::Database_t&, const vdb::FilterIntf_t&, const ProjectorIntf_t&,
                       const geo::Position_t&, glo::PointerQueue_t<TrackNearestResult_t>&) {}

void FindNearestKmlOverlays(const vdb::Database_t&, const ProjectorIntf_t&, const geo::Position_t&,
                            glo::PointerQueue_t<OverlayNearestResult_t>&) {}

}  // namespace map
