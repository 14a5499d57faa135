#pragma once
// The dialogs the map window and its tools open on the document's user data
// and on map entries, one operation per form. Each answers as DoModal does:
// win::kIdOk (1) when the user leaves through OK. The forms that make a
// waypoint have the window make and insert it inside the open transaction.

#include <set>

#include "geo/GEO_Position.h"
#include "gdi/GDI_Types.h"
#include "glo/GLO_Optional.h"
#include "map/features/MAP_NearestFeatures.h"
#include "vdb/VDB_Map.h"
#include "vdb/VDB_WaypointId.h"
#include "vdb/VDB_RouteId.h"

namespace vd {

class MapWindow_t;

class UserDataDialogsIntf_t {
 public:
  using WaypointKeys_t = std::set<vdb::WaypointId_t>;

  virtual ~UserDataDialogsIntf_t() = default;
  // User waypoints (classes 0 and 14), one or several.
  virtual int ShowWaypoint(const WaypointKeys_t& keys) = 0;
  virtual int ShowNonUserWaypoint(const vdb::WaypointId_t& key) = 0;
  // A new waypoint at a window point, at a position, or from a map feature.
  virtual int ShowNewWaypointAt(MapWindow_t& window, const gdi::Point_t& point) = 0;
  virtual int ShowNewWaypointAtPosition(MapWindow_t& window, const geo::Position_t& position) = 0;
  virtual int ShowNewWaypointFromFeature(MapWindow_t& window, const map::NrstFeature_t& feature) = 0;
  virtual int ShowRoute(const vdb::RouteId_t& key) = 0;
  virtual int ShowNewRoute(bool fromSelectedWaypoints) = 0;
  // The selection's active track; newTrack: the form for a new track.
  virtual int ShowTrack(bool newTrack) = 0;
  virtual int ShowMap(const vdb::Map_t& map) = 0;
  virtual int ShowFindName(MapWindow_t& window, const glo::Optional_t<geo::Position_t>& start) = 0;
  virtual int ShowFindNearest(MapWindow_t& window, const glo::Optional_t<geo::Position_t>& start) = 0;
  virtual int ShowFindRecent(MapWindow_t& window, const glo::Optional_t<geo::Position_t>& start) = 0;
};

// The program's dialogs; tests put their own in (null: the program's again).
UserDataDialogsIntf_t& GetUserDataDialogs();
void SetUserDataDialogs(UserDataDialogsIntf_t* dialogs);

}  // namespace vd
