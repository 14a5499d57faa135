#pragma once
// The properties of a found place as the find dialogs show them: a user
// waypoint opens the waypoint dialog, and the find dialog hears when the
// document's waypoints change or the waypoint is renamed meanwhile; any
// other place opens the read-only map point dialog.

#include "fnd/FND_PropertiesListener.h"
#include "fnd/FND_ResultIntf.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Name.h"
#include "vdb/database/VDB_Observer.h"

namespace vd {

class MapWindow_t;

class FindWaypointProperties_t : public fnd::PropertiesIntf_t, public vdb::StdObserver_t {
 public:
  // kind goes to the waypoint dialog (1: a via point).
  FindWaypointProperties_t(fnd::PropertiesListenerIntf_t& listener, vdb::Database_t& database,
                           MapWindow_t& mapWindow, int kind);
  ~FindWaypointProperties_t() override;

  void ShowProperties(const fnd::ResultIntf_t& place) override;
  void OnWaypointKeyChanged(const vdb::WaypointId_t& oldKey, const vdb::WaypointId_t& newKey) override;
  void OnTransactionComplete(unsigned changeFlags) override;

 private:
  fnd::PropertiesListenerIntf_t& m_listener;
  vdb::Database_t& m_database;
  MapWindow_t& m_mapWindow;
  int m_kind;
  vdb::Name_t m_watchedName;
  bool m_watching = false;
};

}  // namespace vd
