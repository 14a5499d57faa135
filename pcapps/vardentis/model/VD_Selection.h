#pragma once
// The one selection of the program: the maps, waypoints, routes, tracks and
// KML overlays the user has selected, the track being edited (the active
// track) with a working copy of its points, and the run of those points
// that is selected. List pages, the map and the map tools read it and
// change it, and hear of changes as its listeners. It follows the document
// database through an observer of its own: erased and re-keyed records are
// deselected or re-keyed, and an update of the active track in the database
// replaces the working copy.
//
// The selected run is kept as point numbers of the working copy and cut
// back to the copy's size whenever it is read, so it never names a point
// that is gone.
//
// User interface thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "map/display/MAP_SubselectionIntf.h"
#include "map/features/MAP_PickIntf.h"
#include "vdb/database/VDB_ActiveData.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/database/VDB_Selection.h"
#include "vdb/database/VDB_SelectionObserver.h"

namespace vd {

class Document_t;
class Selection_t;

// Hears of the selection's changes.
class SelectionListener_t {
 public:
  virtual ~SelectionListener_t() = default;
  // There is no longer an active track.
  virtual void OnActiveTrackReset() {}
  // The active track (its identity or its points) changed.
  virtual void OnActiveTrackChanged() {}
  // Any kind of the selection, or the selected run of points, changed.
  virtual void OnSelectionChanged() {}
};

// Keeps the selection in step with the document database.
class SelectionObserver_t : public vdb::SelectionObserver_t {
 public:
  // Attaches itself to the database's broadcaster; detaches when it goes,
  // while the document that owns the database still exists.
  SelectionObserver_t(Selection_t& selection, Document_t& document);
  ~SelectionObserver_t() override;
  SelectionObserver_t(const SelectionObserver_t&) = delete;
  SelectionObserver_t& operator=(const SelectionObserver_t&) = delete;

  void OnTrackUpdated(const vdb::TrackId_t& key, const vdb::Track_t& track) override;
  // Records may have changed under the selection's summary.
  void OnTransactionComplete(unsigned changeFlags) override;
  vdb::Database_t& GetDatabase() const { return m_database; }

 private:
  Selection_t& m_selection;
  vdb::Database_t& m_database;
  unsigned m_documentSerial;
};

class Selection_t : public vdb::Selection_t, public vdb::ActiveData_t {
 public:
  using point_iterator = vdb::Track_t::point_iterator;

  // The track being edited: its key (which the database need not hold while
  // the track is being drawn), the working copy of its points and the
  // selected run [begin, end] of point numbers; a run beginning at the end
  // is empty.
  class ActiveTrack_t {
   public:
    const vdb::TrackId_t& GetKey() const { return m_key; }
    vdb::Track_t& GetTrack() { return m_track; }
    const vdb::Track_t& GetTrack() const { return m_track; }
    // The run's ends; an end past the working copy's last point has been
    // cut back to the end for good, so points added later do not revive it.
    std::size_t GetRangeBegin() const;
    std::size_t GetRangeEnd() const;
    bool HasRange() const { return GetRangeBegin() < m_track.GetPointCount(); }

   private:
    friend class Selection_t;
    vdb::TrackId_t m_key{vdb::Name_t(L"New Track")};
    vdb::Track_t m_track;
    mutable std::size_t m_rangeBegin = 0;
    mutable std::size_t m_rangeEnd = 0;
    bool m_active = false;
  };

  // The selection of the document, built on first use (glo::Assert_t
  // without a document) and built again for a new document.
  static Selection_t& Instance();
  explicit Selection_t(Document_t& document);
  ~Selection_t() override;

  // ---- Listeners (not owned). One added or removed while the selection is
  // telling its listeners takes part from the next notification on; one
  // removed is not called any more. ----
  void AddSelectionListener(SelectionListener_t* listener);
  void RemoveSelectionListener(SelectionListener_t* listener);
  bool HasSelectionListener(const SelectionListener_t* listener) const;

  // ---- The selection's own rules for tracks ----
  // The only selected track becomes the active track; a second one leaves
  // none.
  void SelectTrack(const vdb::TrackId_t& key) override;
  // Clearing the selection deselects its tracks, and so ends the active
  // track as deselecting them all does.
  void Clear() override;
  void DeselectAllTracks() override;
  void DeselectTrack(const vdb::TrackId_t& key) override;
  // Re-keys a selected track, the active one included, keeping its run;
  // tells nobody.
  void RenameTrack(const vdb::TrackId_t& oldKey, const vdb::TrackId_t& newKey) override;
  void OnSelectionChanged() override;
  // Selects without deciding the active track again.
  void SelectTrackWithoutSync(const vdb::TrackId_t& key);

  // ---- Activation requests of the active data ----
  void ActivateRoute(const vdb::RouteId_t& key) override;
  void ActivateTrack(const vdb::TrackId_t& key) override;
  void ActivateWaypoint(const vdb::WaypointId_t& key) override;
  void ActivateKmlOverlay(const vdb::KmlOverlayDataId_t& key) override;
  void ActivateWaypointGroup(const vdb::WaypointId_t& key) override;

  // ---- The active track ----
  using vdb::ActiveData_t::SetActiveTrack;
  // Makes the track active: the stored track, selected; or, for a key the
  // database lacks, the working copy emptied under that key, not selected.
  void SetActiveTrack(const vdb::TrackId_t& key);
  // The one selected track becomes active; otherwise none is.
  void SyncActiveTrack();
  // Ends the active state (key, copy and run stay as they were) and tells
  // the listeners, also when no track was active.
  void EndActiveTrack();
  bool IsActiveTrackSet() const { return m_activeTrack->m_active; }
  // The active track; glo::Assert_t when there is none.
  ActiveTrack_t& GetActiveTrackData();
  // Stores the working copy (inserted and selected when the database lacks
  // the key) as one undoable step; the run survives.
  void CommitActiveTrack();
  // Names the active track anew in place (a track the database does not
  // hold yet, renamed in its dialog); tells nobody.
  void RenameActiveTrack(const vdb::TrackId_t& key);
  // The database replaced a track: the active one takes the stored points
  // and loses its run.
  void OnActiveTrackUpdated(const vdb::TrackId_t& key, const vdb::Track_t& track);

  // ---- The selected run (all need an active track) ----
  void ClearSelectedTrackpoints();
  // The iterators must belong to the working copy.
  void SetSelectedTrackpointsBegin(const point_iterator& it);
  void SetSelectedTrackpointsEnd(const point_iterator& it);
  // A click: the nearest point of the working copy within the window's
  // tolerance begins the run, the next one (or the end) ends it.
  void SelectNearestTrackpoint(const map::PickIntf_t& window, const gdi::Point_t& point);

  // ---- Queries ----
  // The noun for the selection ("Waypoint", "Routes", "Items", ...).
  std::wstring GetItemTypeName() const;
  // Metres: the selected tracks' and routes' lengths in the document.
  double GetSelectedTracksDistance() const;
  double GetSelectedRoutesLength() const;
  // What the status bar counts: the selected maps, user waypoints (key
  // types 0 and 14), routes with their total length and tracks with their
  // total distance. Counted again only after the selection or the document's
  // records changed: the status bar asks at every idle.
  struct Summary_t {
    std::size_t maps = 0;
    std::size_t userWaypoints = 0;
    std::size_t routes = 0;
    std::size_t tracks = 0;
    double routesLength = 0.0;
    double tracksDistance = 0.0;
  };
  const Summary_t& GetSummary() const;
  void MarkSummaryStale() { m_summaryStale = true; }

  // ---- Clipboard ----
  // Copies what is selected into the target (emptied first; not the
  // document's database): maps, tracks, waypoints, then routes with every
  // waypoint they pass. With skipActiveTrackPoints, the active track is left
  // out while it has a selected run.
  void CopyToDatabase(vdb::Database_t& target, bool skipActiveTrackPoints) const;
  // Inserts the clipboard's track into the active track, before the run or
  // at the end, the nearer end of the pasted points next to the point it
  // joins, and stores it as one undoable step. Nothing without an active
  // track or pasted points.
  void PasteTrackpoints(vdb::ClipboardIntf_t& clipboard);

 private:
  template <class Call>
  void TellListeners(Call call);
  // The working copy's run, set silently or with one notification.
  void AssignActiveTrack(const vdb::TrackId_t& key, const vdb::Track_t* track);
  std::size_t CheckedOrdinal(const point_iterator& it) const;
  vdb::Database_t& GetDocumentDatabase() const;

  std::unique_ptr<ActiveTrack_t> m_activeTrack;
  std::unique_ptr<SelectionObserver_t> m_observer;
  std::vector<SelectionListener_t*> m_listeners;
  // While inserting a track into the set: the base's notification is the
  // selection's own business then.
  int m_quiet = 0;
  unsigned m_documentSerial;
  mutable Summary_t m_summary;
  mutable bool m_summaryStale = true;
};

// Shows the active track's selected run to the map display. The
// application picks no stretch of a route's via points.
class Subselection_t : public map::SubselectionIntf_t {
 public:
  static Subselection_t& Instance();
  bool HasTrackPointRange() const override;
  const vdb::Key_t& GetTrackKey() const override;
  vdb::Track_t::point_iterator GetTrackPointsBegin() const override;
  // One past the run's end (the end stays the end).
  vdb::Track_t::point_iterator GetTrackPointsEnd() const override;
  bool HasRouteRange() const override { return false; }
  // glo::Assert_t: there is no route range.
  vdb::Route_t::const_via_iterator GetRouteRangeBegin() const override;
  vdb::Route_t::const_via_iterator GetRouteRangeEnd() const override;
};

}  // namespace vd
