#pragma once
// What the map window's user-data tools share: the map-area test, the
// waypoint a click stands for, the rubber band from a position, the live
// distance-and-bearing text, where their leg calculations run, and their
// attachment to the document database's broadcaster; for the track tools
// their status strings, the pick area, the overlay through track points,
// their hearing of the selection and their context menus.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "afx/AFX_Marquee.h"
#include "gdi/GDI_Types.h"
#include "geo/GEO_Position.h"
#include "artw/ART_AutoRouter.h"
#include "vdb/database/VDB_Observer.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_WaypointId.h"

namespace map {
class PopupMenu_t;
}

namespace tui {
class TaskThreadingIntf_t;
}

namespace vd {

class MapWindow_t;
class Selection_t;
class SelectionListener_t;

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

// ---- The track tools ----

// A status or menu string of the program.
std::wstring GetToolString(unsigned id);

// The area around the window point within which a track is picked (the
// window's tolerance for tracks).
geo::Circle_t GetTrackPickArea(MapWindow_t& window, const gdi::Point_t& point);

// A polyline overlay through the window points (none for no points); not
// drawn yet.
std::unique_ptr<afx::MarqueePolyline_t> MakePolyline(MapWindow_t& window, const std::vector<gdi::Point_t>& points,
                                                     int penWidth, bool confine);
// The polyline through the track's points first to last (both included).
std::unique_ptr<afx::MarqueePolyline_t> MakeTrackPolyline(MapWindow_t& window, const vdb::Track_t& track,
                                                          std::size_t first, std::size_t last, int penWidth,
                                                          bool confine);

// The first of the tracks within reach of the window point (in key order)
// becomes the active track; false when no track is there.
bool ActivateTrackAt(MapWindow_t& window, Selection_t& selection, const gdi::Point_t& point);
// True while there is an active track; otherwise every track is deselected,
// so the tool starts by picking one, and false.
bool KeepsActiveTrack(Selection_t& selection);

// The active track's working copy has points (an active track is there).
bool ActiveTrackHasPoints();
// The document's track count; 0 without a document.
std::size_t CountTracks();

// A track tool's place among the listeners of the selection: the
// selection is built anew for each document, so the tool joins the one of
// the current document when it first asks for it, and leaves it when it
// goes.
class SelectionHearing_t {
 public:
  explicit SelectionHearing_t(SelectionListener_t& listener) : m_listener(listener) {}
  ~SelectionHearing_t();
  SelectionHearing_t(const SelectionHearing_t&) = delete;
  SelectionHearing_t& operator=(const SelectionHearing_t&) = delete;

  Selection_t& Get();

  // While the tool writes the document itself, the news of its own write
  // do not reach it.
  class Deaf_t {
   public:
    explicit Deaf_t(SelectionHearing_t& hearing);
    ~Deaf_t();
    Deaf_t(const Deaf_t&) = delete;
    Deaf_t& operator=(const Deaf_t&) = delete;

   private:
    SelectionHearing_t& m_hearing;
  };

 private:
  SelectionListener_t& m_listener;
  // The document whose selection hears the tool (0: none).
  unsigned m_listening = 0;
};

// Shows a tool's context menu at the window point; the command chosen, 0
// when the menu was dismissed.
int TrackToolMenu(MapWindow_t& window, const map::PopupMenu_t& menu, const gdi::Point_t& point);
// Sends a command to the main window, which routes it to the view that
// takes it; glo::WindowDoesNotExist_t without a main window.
void SendToMainWindow(unsigned command);

}  // namespace vd
