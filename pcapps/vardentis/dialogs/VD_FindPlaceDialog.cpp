#include "dialogs/VD_FindPlaceDialog.h"

#include "mapview/VD_MapWindow.h"
#include "dialogs/VD_WaypointDialog.h"
#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_Waypoint.h"

namespace vd {

vdb::WaypointId_t CopyAsNewUserWaypoint(vdb::Database_t& database, const vdb::WaypointId_t& key) {
  const vdb::Waypoint_t* waypoint = database.FindWaypoint(key);
  glo::Assert(waypoint != nullptr, __FILE__, __LINE__);
  // A key of the name alone is a user waypoint's, whatever class the found one had.
  vdb::WaypointId_t copy(key.GetName());
  database.MakeDistinctWaypointId(copy);
  vdb::Waypoint_t record = *waypoint;
  // A new waypoint: made now, not when the found one was last changed.
  const bool inserted = database.InsertNewWaypoint(copy, record) != database.GetWaypoints().end();
  glo::Assert(inserted, __FILE__, __LINE__);
  return copy;
}

bool ShowWaypointMadeFrom(MapWindow_t& window, const fnd::ResultIntf_t& place) {
  vdb::Database_t& database = window.GetDatabase();
  WaypointDialog_t dialog([&]() -> vdb::WaypointId_t {
    const vdb::WaypointId_t key = place.CreateWaypoint(database, window.GetMapFactory(), true);
    return place.IsWaypoint() ? CopyAsNewUserWaypoint(database, key) : key;
  });
  return dialog.DoModal() == wxID_OK;
}

std::unique_ptr<FindWaypointProperties_t> MakeFoundWaypointProperties(fnd::PropertiesListenerIntf_t& listener,
                                                                      MapWindow_t& window, int kind) {
  return std::make_unique<FindWaypointProperties_t>(listener, window.GetDatabase(), window, kind);
}

}  // namespace vd
