#pragma once
// What the map window's user-data tools share: the map-area test, the
// waypoint a click stands for, the rubber band from a position, the live
// distance-and-bearing text, where their leg calculations run, and their
// attachment to the document database's broadcaster.

#include <memory>
#include <string>

#include "afx/AFX_Marquee.h"
#include "gdi/GDI_Types.h"
#include "geo/GEO_Position.h"
#include "standin/ART_AutoRouter.h"
#include "vdb/VDB_Observer.h"
#include "vdb/VDB_Route.h"
#include "vdb/VDB_WaypointId.h"

namespace tui {
class TaskThreadingIntf_t;
}

namespace vd {

class MapWindow_t;

// The display's screen polygon holds the window point; a window without
// projector region is glo::Assert_t with the source and line.
bool IsInMapArea(MapWindow_t& window, const gdi::Point_t& point, const char* source, unsigned line);

// The waypoint a click at the point stands for (the window makes and
// inserts one where there is none); false where none can stand.
bool GetClickWaypoint(MapWindow_t& window, const gdi::Point_t& point, vdb::WaypointId_t& key);

// The waypoint a click at the point would take without making one: the
// window's context waypoint, else, with no highlighted feature, the first
// waypoint there; false when the click would make a new one.
bool FindClickWaypoint(MapWindow_t& window, const gdi::Point_t& point, vdb::WaypointId_t& key);

// A rubber band of pen width 2 with both ends at the position's window
// point, kept inside the client area; not drawn yet.
std::unique_ptr<afx::MarqueeLine_t> MakeRubberBand(MapWindow_t& window, const geo::Position_t& from);

// A status format (8986 "Distance: %1$@, Bearing: %2$@", 8987) filled with
// the leg's length in the user's distance unit and its course in the
// user's heading.
std::wstring FormatLegStatus(const std::wstring& format, const geo::Position_t& from, const geo::Position_t& to);

// Where a tool's leg calculations run: the threading tests give, else a
// modal progress dialog each.
class LegCalculation_t {
 public:
  void SetTaskThreading(std::shared_ptr<tui::TaskThreadingIntf_t> threading) { m_threading = std::move(threading); }
  tui::TaskThreadingIntf_t& GetTaskThreading();
  // The editing router over the route with the user's route preferences,
  // the program's project hooks and the document database.
  art::AutoRouter_t MakeRouter(vdb::Route_t& route);

 private:
  std::shared_ptr<tui::TaskThreadingIntf_t> m_threading;
};

// An observer attached to the document database's broadcaster while the
// tool needs it; detached when it goes, while the document exists.
class DatabaseAttachment_t {
 public:
  explicit DatabaseAttachment_t(vdb::Observer_t& observer) : m_observer(observer) {}
  ~DatabaseAttachment_t();
  DatabaseAttachment_t(const DatabaseAttachment_t&) = delete;
  DatabaseAttachment_t& operator=(const DatabaseAttachment_t&) = delete;

  void Attach();
  void Detach();
  bool IsAttached() const { return m_attached; }

 private:
  vdb::Observer_t& m_observer;
  bool m_attached = false;
};

}  // namespace vd
