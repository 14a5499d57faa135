/*
 * Draws the open document's records in the visible box and answers which of them lie near a point.
 * A paint goes from overlay outlines to tracks and routes, then the picked stretch, then
 * waypoints, so later kinds cover earlier ones. For tracks, routes and waypoints, the keys from an
 * area query are split into unselected, selected and active groups that share no key, and each
 * record is fetched by key just before it is drawn. Nothing is kept between paints; the dataset is
 * asked again each time.
 */
#include "map/display/MAP_VdbDisplayLayer.h"

#include <iterator>
#include <set>
#include <string>

#include "glo/GLO_Exception.h"
#include "map/display/MAP_SubselectionIntf.h"
#include "vdb/database/VDB_ActiveData.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Filter.h"
#include "vdb/database/VDB_Selection.h"

namespace map {

namespace {

// The record of a key an area query returned: its absence is the
// database's fault, not the document's.
template <class Record, class Key>
const Record& RecordOf(const Record* record, const Key&) {
  glo::Assert(record != nullptr, __FILE__, __LINE__);
  return *record;
}

// The keys of the set that the test picks, taken out of it.
template <class Set, class Test>
Set TakeWhere(Set& keys, Test picked) {
  // Keys move from one set to the other, so afterwards none is in both. With keys 1, 2, 3 and a
  // test that picks 2, the argument keeps 1 and 3 and the result holds 2.
  Set taken;
  for (auto it = keys.begin(); it != keys.end();) {
    if (picked(*it)) {
      taken.insert(*it);
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns and steps
      // forward itself only when nothing was erased.
      it = keys.erase(it);
    } else {
      ++it;
    }
  }
  return taken;
}

// The active key, taken out of both groups; the active group holds it
// only when either group did (an active record outside the view is not
// drawn).
template <class Set, class Key>
Set TakeActive(Set& unselected, Set& selected, const Key* active) {
  Set group;
  if (active == nullptr) return group;
  // Adding the two counts makes both erases run. An active key found among the selected gives 0 +
  // 1, so it is in view; one that the area query did not return gives 0 + 0, and the group stays
  // empty.
  const bool inView = (unselected.erase(*active) + selected.erase(*active)) != 0;
  if (inView) group.insert(*active);
  return group;
}

// The geocache name wins over the waypoint's own name. Both levels are tested because a waypoint
// may have geocache data without a name in it; then the text of the key's name is used.
std::wstring WaypointLabel(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  if (waypoint.geocache.IsSet() && waypoint.geocache.Get().name.IsSet()) return waypoint.geocache.Get().name.Get();
  return key.GetName().GetText();
}

}  // namespace

namespace impl {

const vdb::RoutePoint_t* FindLastVia(const vdb::Route_t& route) {
  // A damaged document may hold a route without via points: there is no
  // last one then.
  const vdb::RoutePoint_t* last = nullptr;
  // Walks the vias from the front and keeps the address of the latest one, so an empty range
  // leaves null. The pointer is borrowed from the route and must not outlive it.
  for (auto it = route.BeginVias(), end = route.EndVias(); it != end; ++it) last = &*it;
  return last;
}

}  // namespace impl

VdbDisplayLayer_t::VdbDisplayLayer_t(const VdbRenderDatasetIntf_t& dataset, const ProjectorIntf_t& projector,
                                     CanvasIntf_t& canvas, VdbNearestSearches_t searches)
    : m_renderer(std::make_unique<VdbRenderer_t>(projector, canvas)),
      m_dataset(dataset),
      m_projector(projector),
      m_searches(std::move(searches)) {}

VdbDisplayLayer_t::~VdbDisplayLayer_t() {
  try {
    m_renderer.reset();
  } catch (...) {
  }
}

// The order of the calls is the stacking order: waypoints come last so that track and route lines
// do not cover them.
void VdbDisplayLayer_t::Draw() {
  DrawOverlays();
  DrawTracksAndRoutes();
  DrawWaypoints();
}

// Overlays are not regrouped as the other records are: they are drawn in the order of the query's
// result, and selection is passed as a flag. The document's filter is not applied to them.
void VdbDisplayLayer_t::DrawOverlays() {
  const vdb::Database_t& database = m_dataset.GetDatabase();
  const vdb::SelectionIntf_t& selection = m_dataset.GetSelection();
  for (const vdb::KmlOverlayDataId_t& key : database.FindKmlOverlaysInBox(m_projector.GetVisibleBox())) {
    const vdb::KmlOverlayData_t& overlay = RecordOf(database.FindKmlOverlay(key), key);
    m_renderer->DrawKmlOverlayOutline(overlay, selection.IsKmlOverlaySelected(key), key.GetName().GetText());
  }
}

void VdbDisplayLayer_t::DrawTracksAndRoutes() {
  const vdb::Database_t& database = m_dataset.GetDatabase();
  const vdb::FilterIntf_t& filter = m_dataset.GetFilter();
  const vdb::SelectionIntf_t& selection = m_dataset.GetSelection();
  const vdb::ActiveData_t& active = m_dataset.GetActiveData();
  const geo::Box_t box = m_projector.GetVisibleBox();

  // The query's result starts out as the unselected group; TakeWhere then moves the selected keys
  // out of it, and TakeActive removes the active key from whichever group has it. A track both
  // selected and active thus ends in the active group alone and is drawn once, on top, with both
  // flags true.
  vdb::Database_t::TrackKeySet_t unselectedTracks = database.FindTracksInBox(box, filter);
  vdb::Database_t::TrackKeySet_t selectedTracks =
      TakeWhere(unselectedTracks, [&](const vdb::TrackId_t& key) { return selection.IsTrackSelected(key); });
  vdb::Database_t::RouteKeySet_t unselectedRoutes = database.FindRoutesInBox(box, filter);
  vdb::Database_t::RouteKeySet_t selectedRoutes =
      TakeWhere(unselectedRoutes, [&](const vdb::RouteId_t& key) { return selection.IsRouteSelected(key); });
  const vdb::Database_t::TrackKeySet_t activeTrack = TakeActive(
      unselectedTracks, selectedTracks, active.HasActiveTrack() ? &active.GetActiveTrackKey() : nullptr);
  const vdb::Database_t::RouteKeySet_t activeRoute = TakeActive(
      unselectedRoutes, selectedRoutes, active.HasActiveRoute() ? &active.GetActiveRouteKey() : nullptr);

  // The flags are asked for each record, whatever group it came from.
  const auto drawTracks = [&](const vdb::Database_t::TrackKeySet_t& keys) {
    for (const vdb::TrackId_t& key : keys)
      m_renderer->DrawTrack(RecordOf(database.FindTrack(key), key), selection.IsTrackSelected(key),
                            active.IsActiveTrack(key));
  };
  // Besides the line, this may draw a waypoint for a selected route whose bounds are empty.
  // DrawWaypoints runs later and can draw the same waypoint again with its own flags.
  const auto drawRoutes = [&](const vdb::Database_t::RouteKeySet_t& keys) {
    for (const vdb::RouteId_t& key : keys) {
      const vdb::Route_t& route = RecordOf(database.FindRoute(key), key);
      const bool selected = selection.IsRouteSelected(key);
      m_renderer->DrawRoute(route, selected ? 1 : 0, active.IsActiveRoute(key));
      // A route without a leg has no line to show its selection with: its
      // waypoint is highlighted instead.
      if (!route.bounds.IsEmpty() || !selected) continue;
      // Null when the route has no vias; then there is no waypoint to highlight and the loop goes
      // on with the next route.
      const vdb::RoutePoint_t* via = impl::FindLastVia(route);
      if (via == nullptr) continue;
      const vdb::Waypoint_t& waypoint = RecordOf(database.FindWaypoint(via->key), via->key);
      m_renderer->DrawWaypoint(waypoint, true, false, WaypointLabel(via->key, waypoint));
    }
  };
  // Tracks go before routes within a group, but the group counts first: a selected track lies over
  // an unselected route.
  drawTracks(unselectedTracks);
  drawRoutes(unselectedRoutes);
  drawTracks(selectedTracks);
  drawRoutes(selectedRoutes);
  drawTracks(activeTrack);
  drawRoutes(activeRoute);
  // Comes after the active group so that the picked stretch is visible over its own record, even
  // when that record is the active one.
  DrawSubselection();
}

// The route range and the track range are tested independently, so both are drawn when both are
// present. A range of one point has no line to draw and gets a marker instead; two or more points
// are drawn as a range.
void VdbDisplayLayer_t::DrawSubselection() {
  const SubselectionIntf_t& subselection = m_dataset.GetSubselection();
  if (subselection.HasRouteRange()) {
    const vdb::Route_t::const_via_iterator first = subselection.GetRouteRangeBegin();
    const vdb::Route_t::const_via_iterator end = subselection.GetRouteRangeEnd();
    // HasRouteRange does not promise a point in the range, so emptiness is tested before
    // std::next, which must not step past the end.
    if (first != end) {
      if (std::next(first) == end) {
        // A via point is resolved through its key to the database's waypoint for the marker's
        // position, whereas a track point below carries its position itself.
        const vdb::Waypoint_t* waypoint = m_dataset.GetDatabase().FindWaypoint(first->key);
        glo::Assert(waypoint != nullptr, __FILE__, __LINE__);
        m_renderer->DrawTrackPointMarker(waypoint->position);
      } else {
        m_renderer->DrawRouteRange(first, end);
      }
    }
  }
  if (subselection.HasTrackPointRange()) {
    const vdb::Track_t::point_iterator first = subselection.GetTrackPointsBegin();
    const vdb::Track_t::point_iterator end = subselection.GetTrackPointsEnd();
    if (first != end) {
      vdb::Track_t::point_iterator second = first;
      if (++second == end)
        m_renderer->DrawTrackPointMarker(first->position);
      else
        m_renderer->DrawTrackRange(first, end);
    }
  }
}

void VdbDisplayLayer_t::DrawWaypoints() {
  const vdb::Database_t& database = m_dataset.GetDatabase();
  const vdb::FilterIntf_t& filter = m_dataset.GetFilter();
  const vdb::SelectionIntf_t& selection = m_dataset.GetSelection();
  const vdb::ActiveData_t& active = m_dataset.GetActiveData();
  const geo::Box_t box = m_projector.GetVisibleBox();

  vdb::Database_t::WaypointKeySet_t unselected = database.FindWaypointsInBox(box, filter);
  // Merging leaves out keys the set already holds, so a waypoint found by both queries is drawn
  // once. The proximity query adds waypoints that the plain box query may not return.
  unselected.merge(database.FindProximityWaypointsInBox(box, filter));
  vdb::Database_t::WaypointKeySet_t selected =
      TakeWhere(unselected, [&](const vdb::WaypointId_t& key) { return selection.IsWaypointSelected(key); });
  const vdb::Database_t::WaypointKeySet_t activeGroup =
      TakeActive(unselected, selected, active.HasActiveWaypoint() ? &active.GetActiveWaypointKey() : nullptr);

  using Group_t = vdb::Database_t::WaypointKeySet_t;
  // The casts give the list's elements one type: the first two sets are not const but the active
  // group is, and a braced list in a range-for needs all its pointers alike.
  for (const Group_t* group : {static_cast<const Group_t*>(&unselected), static_cast<const Group_t*>(&selected),
                               &activeGroup}) {
    for (const vdb::WaypointId_t& key : *group) {
      const vdb::Waypoint_t& waypoint = RecordOf(database.FindWaypoint(key), key);
      m_renderer->DrawWaypoint(waypoint, selection.IsWaypointSelected(key), active.IsActiveWaypoint(key),
                               WaypointLabel(key, waypoint));
    }
  }
}

void VdbDisplayLayer_t::FindNearest(const NearestQuery_t& query, NearestResults_t& results) {
  // The pointer form of the cast yields null for another kind of result set, which is then left
  // untouched before any search is run.
  NearestResultList_t* list = dynamic_cast<NearestResultList_t*>(&results);
  if (list == nullptr) return;
  const vdb::Database_t& database = m_dataset.GetDatabase();
  const vdb::FilterIntf_t& filter = m_dataset.GetFilter();
  // The searches take a map position, so the query's screen point is converted once and shared by
  // the four.
  const geo::Position_t position = m_projector.ScreenToMap(query.point);

  glo::PointerQueue_t<WaypointNearestResult_t> waypoints;
  glo::PointerQueue_t<RouteNearestResult_t> routes;
  glo::PointerQueue_t<TrackNearestResult_t> tracks;
  glo::PointerQueue_t<OverlayNearestResult_t> overlays;
  // The four searches finish before the first result is appended, so one that throws leaves the
  // caller's list as it was. The overlay search takes no filter.
  m_searches.waypoints(database, filter, m_projector, position, waypoints);
  m_searches.routes(database, filter, m_projector, position, routes);
  m_searches.tracks(database, filter, m_projector, position, tracks);
  m_searches.overlays(database, m_projector, position, overlays);

  // Generic because the four queues hold different result types; each result is appended through
  // the common interface.
  const auto moveAll = [list](auto& queue) {
    while (!queue.IsEmpty()) {
      // The list's counted reference takes over from the queue's ownership.
      glo::SmartPtr_t<NearestResultIntf_t> result(queue.Pop().Release());
      list->Append(result);
    }
  };
  moveAll(waypoints);
  moveAll(routes);
  moveAll(tracks);
  moveAll(overlays);
}

}  // namespace map
