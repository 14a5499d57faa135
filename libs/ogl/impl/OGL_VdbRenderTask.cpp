/*
 * Generates the objects of four borrowed sets over a camera and an optional terrain: the fourth
 * set first, then the first, the tracks and the routes. Between sets it polls the cancel request
 * and leaves by exception, so whatever was generated before that stays in the caller's sets.
 */
#include "ogl/impl/OGL_VdbRenderTask.h"

#include "ogl/OGL_Exceptions.h"
#include "thr/THR_CancelRequested.h"

namespace ogl {

VdbRenderTask_t::VdbRenderTask_t(DocumentObjectSet_t& first, TrackSet_t& tracks, RouteSet_t& routes,
                                 DocumentObjectSet_t& fourth, const Scale_t& camera, const MapMesh_t* terrain,
                                 const geo::Box_t& area, thr::CancelRequested_t& cancel)
    : m_first(first),
      m_tracks(tracks),
      m_routes(routes),
      m_fourth(fourth),
      m_camera(camera),
      m_terrain(terrain),
      m_area(area),
      m_cancel(cancel) {}

void VdbRenderTask_t::CheckAbort() {
  // The display data tests compare GetLine() with this 48, so it is fixed and does not follow the
  // line's position.
  if (m_cancel.IsRequested()) throw VdbRenderAborted_t("OGL_VdbRenderTask", 48);
}

void VdbRenderTask_t::Run() {
  for (DocumentObject_t* object : m_fourth) object->Generate(m_camera, m_terrain);
  CheckAbort();
  for (DocumentObject_t* object : m_first) object->Generate(m_camera, m_terrain);
  CheckAbort();
  for (Track_t* track : m_tracks) {
    track->Generate(m_camera, m_terrain);
    if (track->GetSource().active.IsSet()) track->BuildActiveOverlay(m_terrain, m_camera);
  }
  CheckAbort();
  for (Route_t* route : m_routes) {
    route->Generate(m_camera, m_terrain);
    if (route->GetSource().active.IsSet()) route->BuildActiveLeg(m_terrain, m_camera);
  }
}

}  // namespace ogl
