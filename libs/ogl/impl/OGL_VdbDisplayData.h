#pragma once
// The document as the scene shows it: the results of finished document
// jobs, split into selected and unselected data, and what follows the
// user's current choice: the active track's overlay, the active route's
// legs and the markers of a single active track or route point.

#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "ogl/OGL_Billboard.h"
#include "ogl/OGL_Scale.h"
#include "ogl/OGL_VdbRenderInfo.h"

namespace map {
class VdbRenderDatasetIntf_t;
}

namespace ogl {

class VdbDisplayData_t {
 public:
  // The dataset outlives the display data; the terrain may be absent.
  VdbDisplayData_t(const map::VdbRenderDatasetIntf_t& dataset, const ScalePtr_t& camera,
                   const MapMeshPtr_t& terrain);

  // Empty one half, take every object of the sets (all four present, else
  // glo::Assert_t), then bring the active parts up to date.
  void SetUnselectedResults(VdbSets_t& sets);
  void SetSelectedResults(VdbSets_t& sets);

  void UpdateActiveTrack();
  void UpdateActiveRoute();
  void UpdateActivePointMarkers();
  void Draw();

  const TrackSet_t& GetTracks(bool selected) const { return selected ? m_selectedTracks : m_tracks; }
  const RouteSet_t& GetRoutes(bool selected) const { return selected ? m_selectedRoutes : m_routes; }
  const DocumentObjectSet_t& GetFirst(bool selected) const { return selected ? m_selectedFirst : m_first; }
  const DocumentObjectSet_t& GetFourth(bool selected) const { return selected ? m_selectedFourth : m_fourth; }
  const glo::Optional_t<geo::Position_t>& GetActiveRoutePoint() const { return m_activeRoutePoint; }
  const glo::Optional_t<geo::Position_t>& GetActiveTrackPoint() const { return m_activeTrackPoint; }
  const Billboard_t& GetRoutePointMarker() const { return m_routePointMarker; }
  const Billboard_t& GetTrackPointMarker() const { return m_trackPointMarker; }

 private:
  void SetResults(VdbSets_t& sets, DocumentObjectSet_t& first, TrackSet_t& tracks, RouteSet_t& routes,
                  DocumentObjectSet_t& fourth);
  Track_t* FindTrack(const vdb::TrackId_t& key);
  Route_t* FindRoute(const vdb::RouteId_t& key);
  void UpdateMarker(ElevationMarker_t& marker, const glo::Optional_t<geo::Position_t>& point);

  const map::VdbRenderDatasetIntf_t& m_dataset;
  ScalePtr_t m_camera;
  MapMeshPtr_t m_terrain;
  DocumentObjectSet_t m_selectedFirst;
  DocumentObjectSet_t m_first;
  TrackSet_t m_selectedTracks;
  TrackSet_t m_tracks;
  RouteSet_t m_selectedRoutes;
  RouteSet_t m_routes;
  DocumentObjectSet_t m_selectedFourth;
  DocumentObjectSet_t m_fourth;
  glo::Optional_t<geo::Position_t> m_activeRoutePoint;
  glo::Optional_t<geo::Position_t> m_activeTrackPoint;
  ElevationMarker_t m_routePointMarker;
  ElevationMarker_t m_trackPointMarker;
};

}  // namespace ogl
