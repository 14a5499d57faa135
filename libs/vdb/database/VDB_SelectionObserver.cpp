/*
 * Carries erasures and renames from the database's notifications over to a selection, so that it
 * does not keep keys whose records are gone. Each handler makes one call, and the selection itself
 * ignores keys that are not selected.
 */
#include "vdb/database/VDB_SelectionObserver.h"

#include "glo/GLO_Exception.h"

namespace vdb {

SelectionObserver_t::SelectionObserver_t(Selection_t* selection) : m_selection(selection) {
  // Null is refused at construction because the handlers use the pointer without a check.
  glo::Assert(selection != nullptr, __FILE__, __LINE__);
}

void SelectionObserver_t::OnMapErased(const Map_t& map) { m_selection->DeselectMap(map); }
void SelectionObserver_t::OnMapsCleared() { m_selection->DeselectAllMaps(); }
void SelectionObserver_t::OnRteKeyChanged(const RouteId_t& oldKey, const RouteId_t& newKey) {
  m_selection->RenameRoute(oldKey, newKey);
}
void SelectionObserver_t::OnRtesCleared() { m_selection->DeselectAllRoutes(); }
void SelectionObserver_t::OnRteErased(const RouteId_t& key) { m_selection->DeselectRoute(key); }
void SelectionObserver_t::OnTrackKeyChanged(const TrackId_t& oldKey, const TrackId_t& newKey) {
  m_selection->RenameTrack(oldKey, newKey);
}
void SelectionObserver_t::OnTracksCleared() { m_selection->DeselectAllTracks(); }
void SelectionObserver_t::OnTrackErased(const TrackId_t& key) { m_selection->DeselectTrack(key); }
void SelectionObserver_t::OnWaypointKeyChanged(const WaypointId_t& oldKey, const WaypointId_t& newKey) {
  m_selection->RenameWaypoint(oldKey, newKey);
}
void SelectionObserver_t::OnWaypointsCleared() { m_selection->DeselectAllWaypoints(); }
// EraseWaypoint notifies after the record has left the table, so the key is all there is to work
// with.
void SelectionObserver_t::OnWaypointErased(const WaypointId_t& key) { m_selection->DeselectWaypoint(key); }

}  // namespace vdb
