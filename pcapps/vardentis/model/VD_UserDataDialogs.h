#pragma once
// The item dialogs that the list pages and the map tools open: the waypoint
// dialog for one waypoint, several or a new one, the map point dialog, the
// route dialog, the track dialog, the map dialog and the find dialogs. The pages call
// them through this seam so that they are tested without the dialogs, and so
// that the dialogs can come one by one.

#include <functional>
#include <memory>
#include <string>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Position.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Map.h"
#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_TrackId.h"
#include "vdb/records/VDB_WaypointId.h"

namespace fnd {
class ResultIntf_t;
}

namespace vd {

class MapWindow_t;

// What a find dialog's caller does with the place chosen by OK, while the
// dialog still holds it (the via points page inserts it into the route).
using FoundPlaceAction_t = std::function<void(const fnd::ResultIntf_t& place)>;

class UserDataDialogsIntf_t {
 public:
  virtual ~UserDataDialogsIntf_t() = default;
  // Each runs its dialog modally and returns when it has closed. kind 0 is
  // the dialog's plain form.
  virtual void OpenWaypoint(const vdb::WaypointId_t& key, int kind) = 0;
  virtual void OpenWaypoints(const vdb::Database_t::WaypointKeySet_t& keys) = 0;
  virtual void OpenMapPoint(const vdb::WaypointId_t& key, int kind) = 0;
  // The waypoint dialog for a new waypoint at a point of the map window:
  // the window makes it (from the map feature there, else plain) and
  // inserts it, so that the dialog's journal holds the insertion.
  virtual void OpenNewWaypointAt(MapWindow_t& window, const gdi::Point_t& point) = 0;
  // The waypoint dialog for a new plain waypoint at a position (the map
  // view's centre), made by the window.
  virtual void OpenNewWaypointAtPosition(MapWindow_t& window, const geo::Position_t& position) = 0;
  // A new route; with addSelectedWaypoints the selected waypoints become
  // its stops.
  virtual void OpenRoute(const vdb::RouteId_t& key, bool addSelectedWaypoints) = 0;
  // The track dialog of a track (newTrack: the dialog's new-track form);
  // true when it ended with OK.
  virtual bool OpenTrack(const vdb::TrackId_t& key, bool newTrack) = 0;
  // The properties of one map of the map set.
  virtual void OpenMap(const vdb::Map_t& map) = 0;
  // The find-nearest form centred on a position over the main frame's map
  // window (OK-button text, caption and mode as the dialog takes them;
  // empty texts its own). The dialog's result, 1 for OK; after OK the
  // action gets the chosen place.
  virtual int OpenFindNearest(const geo::Position_t& centre, const std::wstring& okText,
                               const std::wstring& caption, int mode, const FoundPlaceAction_t& onOk = {}) = 0;
  // The find-places and recently-found forms with the map window as their
  // host (it shows what they find); no start position and empty texts are
  // their plain forms. The dialog's result, 1 for OK.
  virtual int OpenFindPlaces(MapWindow_t& host, const std::wstring& okText, const std::wstring& caption) = 0;
  // Mode 1: no Make Waypoint...; after OK the action gets the chosen place.
  virtual int OpenFindRecent(MapWindow_t& host, const std::wstring& okText, const std::wstring& caption,
                             int mode = 0, const FoundPlaceAction_t& onOk = {}) = 0;
};

// The program's dialogs; tests put their own in (null puts the program's
// back) and get the previous one.
UserDataDialogsIntf_t& GetUserDataDialogs();
std::unique_ptr<UserDataDialogsIntf_t> SetUserDataDialogs(std::unique_ptr<UserDataDialogsIntf_t> dialogs);

}  // namespace vd
