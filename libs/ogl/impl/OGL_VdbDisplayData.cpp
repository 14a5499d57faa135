/*
 * Holds the drawable objects of a document view in unselected and selected sets, and lays the
 * active track or route over them. New results replace one group of sets, after which the active
 * parts are rebuilt, because they live on the track and route objects just destroyed. A single
 * active point is shown by a marker; a longer range becomes an overlay or legs on the matching
 * object, which is created if neither set has it.
 */
#include "ogl/impl/OGL_VdbDisplayData.h"

#include "glo/GLO_Exception.h"
#include "map/display/MAP_VdbRenderDatasetIntf.h"
#include "map/render/MAP_VdbImages.h"
#include "vdb/database/VDB_ActiveData.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/database/VDB_Selection.h"

namespace ogl {

namespace {

const Scale_t& Camera(const ScalePtr_t& camera) {
  if (!camera) throw glo::Assert_t("OGL_VdbDisplayData", __LINE__);
  return *camera;
}

template <class Set>
void MoveAll(Set& from, Set& to) {
  while (!from.IsEmpty()) to.Insert(from.Release(from.begin()).release());
}

}  // namespace

VdbDisplayData_t::VdbDisplayData_t(const map::VdbRenderDatasetIntf_t& dataset, const ScalePtr_t& camera,
                                   const MapMeshPtr_t& terrain)
    : m_dataset(dataset),
      m_camera(camera),
      m_terrain(terrain),
      m_routePointMarker(Camera(camera).GetScaleBase(), *camera, map::VdbImages_t::Instance().GetPointMarker(),
                         Billboard_t::kCentre, true, true, Point3_t{}, Point3_t{}),
      m_trackPointMarker(camera->GetScaleBase(), *camera, map::VdbImages_t::Instance().GetPointMarker(),
                         Billboard_t::kCentre, true, true, Point3_t{}, Point3_t{}) {}

void VdbDisplayData_t::SetResults(VdbSets_t& sets, DocumentObjectSet_t& first, TrackSet_t& tracks,
                                  RouteSet_t& routes, DocumentObjectSet_t& fourth) {
  // Checked before anything is cleared, so a missing set leaves the present objects untouched.
  if (!sets.first || !sets.tracks || !sets.routes || !sets.fourth) throw glo::Assert_t("OGL_VdbDisplayData", __LINE__);
  first.Clear();
  tracks.Clear();
  routes.Clear();
  fourth.Clear();
  // Moving empties the source sets; the caller's VdbSets_t has no objects left afterwards.
  MoveAll(*sets.first, first);
  MoveAll(*sets.tracks, tracks);
  MoveAll(*sets.routes, routes);
  MoveAll(*sets.fourth, fourth);
  UpdateActiveTrack();
  UpdateActiveRoute();
}

void VdbDisplayData_t::SetUnselectedResults(VdbSets_t& sets) { SetResults(sets, m_first, m_tracks, m_routes, m_fourth); }

void VdbDisplayData_t::SetSelectedResults(VdbSets_t& sets) {
  SetResults(sets, m_selectedFirst, m_selectedTracks, m_selectedRoutes, m_selectedFourth);
}

Track_t* VdbDisplayData_t::FindTrack(const vdb::TrackId_t& key) {
  // The probe carries just the key for the lookup. The selected set is searched first, so its
  // object wins if both hold the key.
  Track_t probe(key);
  for (TrackSet_t* set : {&m_selectedTracks, &m_tracks}) {
    auto it = set->Find(&probe);
    if (it != set->end()) return *it;
  }
  return nullptr;
}

Route_t* VdbDisplayData_t::FindRoute(const vdb::RouteId_t& key) {
  Route_t probe(key);
  for (RouteSet_t* set : {&m_selectedRoutes, &m_routes}) {
    auto it = set->Find(&probe);
    if (it != set->end()) return *it;
  }
  return nullptr;
}

void VdbDisplayData_t::UpdateActiveTrack() {
  // Cleared on both groups first, since the active track may have changed and the old one would
  // keep its overlay.
  for (TrackSet_t* set : {&m_selectedTracks, &m_tracks})
    for (Track_t* track : *set) track->ClearActiveOverlay();
  m_activeTrackPoint.Reset();
  const vdb::ActiveData_t& active = m_dataset.GetActiveData();
  if (active.HasActiveTrack()) {
    const vdb::Track_t& copy = active.GetActiveTrack();
    const std::size_t first = active.GetSelectedTrackPointsFirst(), last = active.GetSelectedTrackPointsLast();
    // With 10 points, the range 4 to 5 is the single point 4 and sets the marker, while 4 to 7
    // goes to the overlay with points 4, 5 and 6. A single index past the end also takes the
    // second branch and yields an empty overlay.
    if (last == first + 1 && first < copy.GetPointCount()) {
      std::size_t ordinal = 0;
      for (auto it = copy.BeginPoints(); it != copy.EndPoints(); ++it, ++ordinal) {
        if (ordinal == first) {
          m_activeTrackPoint = it->position;
          break;
        }
      }
    } else {
      const vdb::TrackId_t& key = active.GetActiveTrackKey();
      // A track a tool is still drawing is not in the database yet: it gets
      // no overlay until it is stored.
      if (m_dataset.GetDatabase().FindTrack(key)) {
        const Scale_t& camera = Camera(m_camera);
        Track_t* track = FindTrack(key);
        if (!track) {
          const bool selected = m_dataset.GetSelection().IsTrackSelected(key);
          // Made without a line of its own, so only the active points of this track appear.
          auto made = std::make_unique<Track_t>(PolylineSource_t::ForTrack(key, selected, 1, {}),
                                                camera.GetProjector().GetZoom());
          made->Generate(camera, m_terrain.Get());
          // The pointer is taken before ownership moves to the set. FindTrack found no such key in
          // either set, so the new object does not meet a duplicate there.
          track = made.get();
          (selected ? m_selectedTracks : m_tracks).Insert(made.release());
        }
        track->SetActivePoints(m_terrain.Get(), camera, copy, first, last);
      }
    }
  }
  // Runs in the other cases too, so a marker left from an earlier active point gets hidden.
  UpdateActivePointMarkers();
}

void VdbDisplayData_t::UpdateActiveRoute() {
  for (RouteSet_t* set : {&m_selectedRoutes, &m_routes})
    for (Route_t* route : *set) route->ClearLegs();
  m_activeRoutePoint.Reset();
  const vdb::ActiveData_t& active = m_dataset.GetActiveData();
  if (active.HasActiveRoute()) {
    const vdb::Database_t& database = m_dataset.GetDatabase();
    const vdb::Route_t& copy = active.GetActiveRoute();
    const std::size_t first = active.GetSelectedRoutePointsFirst(), last = active.GetSelectedRoutePointsLast();
    // The same split as for tracks, but a route point holds a key, so its position comes from the
    // waypoint in the database, which must exist.
    if (last == first + 1 && first < copy.points.size()) {
      const vdb::Waypoint_t* waypoint = database.FindWaypoint(copy.points[first].key);
      if (!waypoint) throw glo::Assert_t("OGL_VdbDisplayData", 789);
      m_activeRoutePoint = waypoint->position;
    } else {
      const vdb::RouteId_t& key = active.GetActiveRouteKey();
      const Scale_t& camera = Camera(m_camera);
      Route_t* route = FindRoute(key);
      if (!route) {
        const vdb::Route_t* stored = database.FindRoute(key);
        // Stricter than for a track: an active route that is in neither set must be stored, or
        // this throws.
        if (!stored) throw glo::Assert_t("OGL_VdbDisplayData", 808);
        const bool selected = m_dataset.GetSelection().IsRouteSelected(key);
        glo::Optional_t<geo::Polyline_t> second;
        // The second line is set just when the stored route has a shape; otherwise
        // Route_t::Generate skips it.
        if (!stored->shape.IsEmpty()) second = stored->shape;
        auto made = std::make_unique<Route_t>(
            PolylineSource_t::ForRoute(key, selected, std::int32_t(stored->color), stored->polyline, second),
            camera.GetProjector().GetZoom());
        made->Generate(camera, m_terrain.Get());
        route = made.get();
        (selected ? m_selectedRoutes : m_routes).Insert(made.release());
      }
      // The legs come from the active copy, while a route made above takes its main line from the
      // stored record, so the two may differ during an edit.
      route->SetActiveLegs(m_terrain.Get(), camera, copy, database, first, last);
    }
  }
  UpdateActivePointMarkers();
}

void VdbDisplayData_t::UpdateMarker(ElevationMarker_t& marker, const glo::Optional_t<geo::Position_t>& point) {
  if (!point.IsSet()) {
    marker.SetHidden(true);
    return;
  }
  const Scale_t& camera = Camera(m_camera);
  // Position and scale base are both taken again from the current camera, so the marker matches
  // the scene it is drawn in.
  marker.SetPosition(camera.ToScene(point.Get()));
  marker.SetHidden(false);
  marker.SetScaleBase(camera.GetScaleBase(), camera);
}

void VdbDisplayData_t::UpdateActivePointMarkers() {
  UpdateMarker(m_routePointMarker, m_activeRoutePoint);
  UpdateMarker(m_trackPointMarker, m_activeTrackPoint);
}

// Later objects cover earlier lines, which are painted without a depth test: within tracks and
// within routes the selected ones come last, and the active point markers follow everything else.
void VdbDisplayData_t::Draw() {
  for (DocumentObjectSet_t* set : {&m_first, &m_fourth, &m_selectedFirst, &m_selectedFourth})
    for (DocumentObject_t* object : *set) object->Draw();
  for (TrackSet_t* set : {&m_tracks, &m_selectedTracks})
    for (Track_t* track : *set) track->Draw();
  for (RouteSet_t* set : {&m_routes, &m_selectedRoutes})
    for (Route_t* route : *set) route->Draw();
  m_routePointMarker.Draw();
  m_trackPointMarker.Draw();
}

}  // namespace ogl
