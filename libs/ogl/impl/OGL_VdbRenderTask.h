#pragma once
// The document job of a scene tile, run on a tile worker: every object of
// the job is generated over the tile's terrain, the active parts too.

#include "geo/GEO_Box.h"
#include "ogl/OGL_VdbRenderInfo.h"

namespace thr {
class CancelRequested_t;
}

namespace ogl {

class MapMesh_t;
class Scale_t;

class VdbRenderTask_t {
 public:
  // The sets are borrowed; the terrain may be absent.
  VdbRenderTask_t(DocumentObjectSet_t& first, TrackSet_t& tracks, RouteSet_t& routes, DocumentObjectSet_t& fourth,
                  const Scale_t& camera, const MapMesh_t* terrain, const geo::Box_t& area,
                  thr::CancelRequested_t& cancel);
  // ogl::VdbRenderAborted_t when cancelled, looked at after each set.
  void Run();

 private:
  void CheckAbort();

  DocumentObjectSet_t& m_first;
  TrackSet_t& m_tracks;
  RouteSet_t& m_routes;
  DocumentObjectSet_t& m_fourth;
  const Scale_t& m_camera;
  const MapMesh_t* m_terrain;
  geo::Box_t m_area;
  thr::CancelRequested_t& m_cancel;
};

}  // namespace ogl
