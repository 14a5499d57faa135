/*
 * Keeps the picked maps in a set and the other four kinds in key lists, and reports changes
 * through OnSelectionChanged. Single selects and deselects let the container tell whether anything
 * changed, and notify only then. The bulk operations work on the lists directly, so that many keys
 * cost one notification. Renames are built from the virtual deselect and select functions and
 * inherit their notifications.
 */
#include "vdb/database/VDB_Selection.h"

namespace vdb {

namespace {

// Appends every key of a collection; the keys that were there stay.
template <class List, class Keys>
void AppendAll(List& list, const Keys& keys) {
  // Append's result is dropped, so callers cannot tell whether any key was new.
  for (const auto& key : keys) list.Append(key);
}

// A whole new list for one of the four key kinds, built before the
// selection changes, so a failed allocation leaves the selection as it was.
template <class List, class Keys>
List ListOf(const Keys& keys) {
  List list;
  AppendAll(list, keys);
  return list;
}

}  // namespace

void Selection_t::Clear() {
  if (IsEmpty()) return;
  // The collections are emptied directly and not through the DeselectAll functions, which would
  // notify once for each kind.
  m_maps.clear();
  m_kmlOverlays.Clear();
  m_waypoints.Clear();
  m_routes.Clear();
  m_tracks.Clear();
  OnSelectionChanged();
}

bool Selection_t::IsEmpty() const {
  return m_maps.empty() && m_kmlOverlays.IsEmpty() && m_waypoints.IsEmpty() && m_routes.IsEmpty() &&
         m_tracks.IsEmpty();
}

std::size_t Selection_t::GetCount() const {
  return m_maps.size() + m_kmlOverlays.GetCount() + m_waypoints.GetCount() + m_routes.GetCount() +
         m_tracks.GetCount();
}

void Selection_t::SelectMap(const Map_t& map) {
  // The second member of insert's result is true only when the map was not in the set yet.
  if (m_maps.insert(map).second) OnSelectionChanged();
}
void Selection_t::SelectRoute(const RouteId_t& key) {
  if (m_routes.Append(key)) OnSelectionChanged();
}
void Selection_t::SelectTrack(const TrackId_t& key) {
  if (m_tracks.Append(key)) OnSelectionChanged();
}
void Selection_t::SelectWaypoint(const WaypointId_t& key) {
  if (m_waypoints.Append(key)) OnSelectionChanged();
}
void Selection_t::SelectKmlOverlay(const KmlOverlayDataId_t& key) {
  if (m_kmlOverlays.Append(key)) OnSelectionChanged();
}

void Selection_t::DeselectAllMaps() {
  if (m_maps.empty()) return;
  m_maps.clear();
  OnSelectionChanged();
}
void Selection_t::DeselectMap(const Map_t& map) {
  // Erasing by value returns the number of maps removed, 0 or 1, which serves as the condition.
  if (m_maps.erase(map)) OnSelectionChanged();
}
void Selection_t::DeselectAllRoutes() {
  if (m_routes.IsEmpty()) return;
  m_routes.Clear();
  OnSelectionChanged();
}
void Selection_t::DeselectRoute(const RouteId_t& key) {
  if (m_routes.Remove(key)) OnSelectionChanged();
}
void Selection_t::DeselectAllTracks() {
  if (m_tracks.IsEmpty()) return;
  m_tracks.Clear();
  OnSelectionChanged();
}
void Selection_t::DeselectTrack(const TrackId_t& key) {
  if (m_tracks.Remove(key)) OnSelectionChanged();
}
void Selection_t::DeselectAllWaypoints() {
  if (m_waypoints.IsEmpty()) return;
  m_waypoints.Clear();
  OnSelectionChanged();
}
void Selection_t::DeselectWaypoint(const WaypointId_t& key) {
  if (m_waypoints.Remove(key)) OnSelectionChanged();
}
void Selection_t::DeselectAllKmlOverlays() {
  if (m_kmlOverlays.IsEmpty()) return;
  m_kmlOverlays.Clear();
  OnSelectionChanged();
}
void Selection_t::DeselectKmlOverlay(const KmlOverlayDataId_t& key) {
  if (m_kmlOverlays.Remove(key)) OnSelectionChanged();
}

// Builds a separate list by walking the selection in order, so later changes to the selection do
// not show in the result.
WaypointKeyList_t Selection_t::GetEditableWaypoints() const {
  WaypointKeyList_t editable;
  for (const WaypointId_t& key : m_waypoints)
    if (key.IsUserWaypoint()) editable.Append(key);
  return editable;
}

// With A and B selected, passing B and C gives A, B, C. Passing the selection's own list adds
// nothing, as every key is found there already, but still notifies.
void Selection_t::SelectRoutes(const RouteKeyList_t& keys) {
  if (keys.IsEmpty()) return;
  AppendAll(m_routes, keys);
  OnSelectionChanged();
}
void Selection_t::SelectTracks(const TrackKeyList_t& keys) {
  if (keys.IsEmpty()) return;
  AppendAll(m_tracks, keys);
  OnSelectionChanged();
}
void Selection_t::SelectWaypoints(const WaypointKeyList_t& keys) {
  if (keys.IsEmpty()) return;
  AppendAll(m_waypoints, keys);
  OnSelectionChanged();
}
// The argument is a set, so new overlays are appended in name order, not in the order they were
// picked.
void Selection_t::SelectKmlOverlays(const KmlOverlayKeySet_t& keys) {
  if (keys.empty()) return;
  AppendAll(m_kmlOverlays, keys);
  OnSelectionChanged();
}

void Selection_t::ReplaceAll(const WaypointKeyList_t& waypoints, const RouteKeyList_t& routes,
                             const TrackKeyList_t& tracks, const KmlOverlayKeyList_t& kmlOverlays) {
  // Copies first: the arguments may be this selection's own lists.
  WaypointKeyList_t newWaypoints(waypoints);
  RouteKeyList_t newRoutes(routes);
  TrackKeyList_t newTracks(tracks);
  KmlOverlayKeyList_t newKmlOverlays(kmlOverlays);
  // From here on there are only swaps: a copy that fails above leaves all four lists untouched.
  // The old contents end up in the local lists and are freed on return, after the notification.
  m_waypoints.Swap(newWaypoints);
  m_routes.Swap(newRoutes);
  m_tracks.Swap(newTracks);
  m_kmlOverlays.Swap(newKmlOverlays);
  OnSelectionChanged();
}

void Selection_t::ReplaceAll(const WaypointKeySet_t& waypoints, const RouteKeySet_t& routes,
                             const TrackKeySet_t& tracks, const KmlOverlayKeySet_t& kmlOverlays) {
  // The sets become temporary lists in name order, and the list overload does the replacing and
  // sends the single notification.
  ReplaceAll(ListOf<WaypointKeyList_t>(waypoints), ListOf<RouteKeyList_t>(routes), ListOf<TrackKeyList_t>(tracks),
             ListOf<KmlOverlayKeyList_t>(kmlOverlays));
}

// Renaming A to D in the order A, B, C gives B, C, D; listeners are first told while only B and C
// are selected.
void Selection_t::RenameRoute(const RouteId_t& oldKey, const RouteId_t& newKey) {
  if (!IsRouteSelected(oldKey)) return;
  // Deselecting must come first: if only the letter case changes, the list would take the new key
  // for the old one and refuse it.
  DeselectRoute(oldKey);
  SelectRoute(newKey);
}
void Selection_t::RenameTrack(const TrackId_t& oldKey, const TrackId_t& newKey) {
  if (!IsTrackSelected(oldKey)) return;
  DeselectTrack(oldKey);
  SelectTrack(newKey);
}
void Selection_t::RenameWaypoint(const WaypointId_t& oldKey, const WaypointId_t& newKey) {
  // Without this check, renaming an unselected waypoint would select it under its new key.
  if (!IsWaypointSelected(oldKey)) return;
  DeselectWaypoint(oldKey);
  SelectWaypoint(newKey);
}
void Selection_t::RenameKmlOverlay(const KmlOverlayDataId_t& oldKey, const KmlOverlayDataId_t& newKey) {
  if (!IsKmlOverlaySelected(oldKey)) return;
  DeselectKmlOverlay(oldKey);
  SelectKmlOverlay(newKey);
}

}  // namespace vdb
