/*
 * Shows a found place in the dialog that suits its key and, for user waypoints, relays document
 * changes to the find dialog. The object observes the database only while OpenWaypoint runs, so
 * m_watching and m_watchedName have meaning only during that call.
 */
#include "dialogs/VD_FindWaypointProperties.h"

#include "mapview/VD_MapWindow.h"
#include "VD_UserDataDialogs.h"
#include "vdb/database/VDB_Broadcaster.h"

namespace vd {

namespace {

constexpr unsigned kWaypointsChanged = 1;

}  // namespace

FindWaypointProperties_t::FindWaypointProperties_t(fnd::PropertiesListenerIntf_t& listener,
                                                   vdb::Database_t& database, MapWindow_t& mapWindow, int kind)
    : m_listener(listener), m_database(database), m_mapWindow(mapWindow), m_kind(kind) {}

FindWaypointProperties_t::~FindWaypointProperties_t() {
  if (m_watching) m_database.GetBroadcaster().Detach(this);
}

void FindWaypointProperties_t::ShowProperties(const fnd::ResultIntf_t& place) {
  // A found document waypoint gives its own key; any other place becomes a
  // waypoint of its own kind first.
  const vdb::WaypointId_t key = place.CreateWaypoint(m_database, m_mapWindow.GetMapFactory(), false);
  if (!key.IsUserWaypoint()) {
    GetUserDataDialogs().OpenMapPoint(key, 0);
    return;
  }
  // The name is set before attaching, so that a rename reported during the call can be matched.
  m_watchedName = key.GetName();
  m_database.GetBroadcaster().Attach(this);
  m_watching = true;
  try {
    GetUserDataDialogs().OpenWaypoint(key, m_kind);
  } catch (...) {
    // The observer must not stay attached when the dialog throws, so the same clean-up as below
    // runs before the exception goes on.
    m_database.GetBroadcaster().Detach(this);
    m_watching = false;
    m_watchedName = vdb::Name_t();
    throw;
  }
  m_database.GetBroadcaster().Detach(this);
  m_watching = false;
  m_watchedName = vdb::Name_t();
}

void FindWaypointProperties_t::OnTransactionComplete(unsigned changeFlags) {
  // The flags are a bit set: 3 contains bit 1 and is passed on, 2 is not.
  if ((changeFlags & kWaypointsChanged) != 0) m_listener.OnPropertiesChanged();
}

void FindWaypointProperties_t::OnWaypointKeyChanged(const vdb::WaypointId_t& oldKey,
                                                    const vdb::WaypointId_t& newKey) {
  // Names are equal when neither sorts before the other. As the watched name moves on with each
  // rename, a change from A to B and then to C is followed throughout.
  if (oldKey.GetName() < m_watchedName || m_watchedName < oldKey.GetName()) return;
  m_watchedName = newKey.GetName();
  m_listener.OnWaypointKeyChanged(m_watchedName.GetText());
}

}  // namespace vd
