/*
 * Carries out the undo of each recorded change by calling the opposite database operation with the
 * saved keys and values. Insertions are undone by erasing, erasures by inserting, and updates by
 * writing the saved value.
 */
#include "vdb/database/VDB_Actions.h"

namespace vdb {

void WptInsert_t::Undo() { m_database->EraseWaypoint(m_key); }

void WptErase_t::Undo() { m_database->InsertWaypoint(m_key, m_waypoint); }

void WptUpdate_t::Undo() { m_database->UpdateWaypoint(m_key, m_waypoint); }

// The new key goes first because the waypoint is stored under it at this point.
void WptChangeKey_t::Undo() { m_database->ChangeWaypointKey(m_newKey, m_oldKey); }

void RteInsert_t::Undo() { m_database->EraseRoute(m_key); }

void RteErase_t::Undo() {
  // The call gets local copies, so whatever it does to its arguments, the saved key and route stay
  // as recorded.
  RouteId_t key = m_key;
  Route_t route = m_route;
  m_database->InsertRoute(key, route);
}

void RteUpdate_t::Undo() {
  RouteId_t key = m_key;
  Route_t route = m_route;
  m_database->UpdateRoute(key, route);
}

void RteChangeKey_t::Undo() {
  RouteId_t oldKey = m_oldKey;
  m_database->ChangeRouteKey(m_newKey, oldKey, true);
}

void TrkInsert_t::Undo() { m_database->EraseTrack(m_key); }

void TrkErase_t::Undo() {
  // A copy again, to keep m_track as recorded.
  Track_t track = m_track;
  m_database->InsertTrack(m_key, track);
}

void TrkUpdate_t::Undo() {
  Track_t track = m_track;
  m_database->UpdateTrack(m_key, track);
}

void TrkChangeKey_t::Undo() { m_database->ChangeTrackKey(m_newKey, m_oldKey); }

void MapInsert_t::Undo() { m_database->EraseMap(m_map); }

void MapErase_t::Undo() { m_database->InsertMap(m_map); }

void KovlInsert_t::Undo() { m_database->EraseKmlOverlay(m_key); }

void KovlErase_t::Undo() { m_database->InsertKmlOverlay(m_key, m_overlay); }

void Rt0Insert_t::Undo() { m_database->EraseRoute0(); }

void Rt0Erase_t::Undo() { m_database->InsertRoute0(m_entry); }

void VolUpdate_t::Undo() { m_database->SetVolumeLabel(m_label); }

void KovlErase_t::Discard() { m_overlay.DeleteFiles(); }

void StartTransaction_t::Undo() { m_database->EndTransaction(); }

}  // namespace vdb
