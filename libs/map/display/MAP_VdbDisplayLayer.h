#pragma once
// The display layer of the open document's records: KML overlay outlines,
// tracks, routes, the picked stretch of a track or route, and waypoints,
// read afresh from the render dataset at every paint (no cache, so no
// database notifications are needed) and drawn unselected first, then
// selected, then active, so that what the user works on lies on top.

#include <functional>
#include <memory>

#include "map/display/MAP_DisplayIntf.h"
#include "map/display/MAP_VdbRenderDatasetIntf.h"
#include "map/features/MAP_NearestFeatures.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_CanvasIntf.h"
#include "map/render/MAP_VdbRenderer.h"

namespace map {

// The four searches of the layer's nearest-item answer; the library's own
// unless a caller (a test) gives others.
struct VdbNearestSearches_t {
  std::function<void(const vdb::Database_t&, const vdb::FilterIntf_t&, const ProjectorIntf_t&,
                     const geo::Position_t&, glo::PointerQueue_t<WaypointNearestResult_t>&)>
      waypoints = FindNearestWaypoints;
  std::function<void(const vdb::Database_t&, const vdb::FilterIntf_t&, const ProjectorIntf_t&,
                     const geo::Position_t&, glo::PointerQueue_t<RouteNearestResult_t>&)>
      routes = FindNearestRoutes;
  std::function<void(const vdb::Database_t&, const vdb::FilterIntf_t&, const ProjectorIntf_t&,
                     const geo::Position_t&, glo::PointerQueue_t<TrackNearestResult_t>&)>
      tracks = FindNearestTracks;
  std::function<void(const vdb::Database_t&, const ProjectorIntf_t&, const geo::Position_t&,
                     glo::PointerQueue_t<OverlayNearestResult_t>&)>
      overlays = FindNearestKmlOverlays;
};

class VdbDisplayLayer_t : public DisplayLayerIntf_t {
 public:
  // The dataset and the projector are borrowed; the canvas goes to the
  // renderer only.
  VdbDisplayLayer_t(const VdbRenderDatasetIntf_t& dataset, const ProjectorIntf_t& projector, CanvasIntf_t& canvas,
                    VdbNearestSearches_t searches = {});
  ~VdbDisplayLayer_t() override;

  // Appends the waypoints, then the routes, tracks and KML overlays near
  // the query's point, each in its search's order, to results that are a
  // NearestResultList_t; other result sets take nothing from this layer.
  void FindNearest(const NearestQuery_t& query, NearestResults_t& results) override;
  std::int32_t GetLayerOrder() const override { return 4; }
  std::int32_t GetCanvasGroup() const override { return 1; }
  void Draw() override;

 private:
  void DrawOverlays();
  void DrawTracksAndRoutes();
  void DrawSubselection();
  void DrawWaypoints();

  std::unique_ptr<VdbRenderer_t> m_renderer;
  const VdbRenderDatasetIntf_t& m_dataset;
  const ProjectorIntf_t& m_projector;
  VdbNearestSearches_t m_searches;
};

namespace impl {
// The route's last via point; null for a route without via points.
const vdb::RoutePoint_t* FindLastVia(const vdb::Route_t& route);
}  // namespace impl

}  // namespace map
