#pragma once
// Keeps a selection in step with a database: erased records, cleared tables
// and changed keys are deselected or renamed in the selection. KML overlay
// notifications are left alone, so erased overlays stay selected. The owner
// attaches the observer to the database's broadcaster; the application's
// observer derives from this one and also follows the active data.

#include "vdb/database/VDB_Observer.h"
#include "vdb/database/VDB_Selection.h"

namespace vdb {

class SelectionObserver_t : public StdObserver_t {
 public:
  // The selection is not owned and must outlive the observer.
  explicit SelectionObserver_t(Selection_t* selection);

  void OnMapErased(const Map_t& map) override;
  void OnMapsCleared() override;
  void OnRteKeyChanged(const RouteId_t& oldKey, const RouteId_t& newKey) override;
  void OnRtesCleared() override;
  void OnRteErased(const RouteId_t& key) override;
  void OnTrackKeyChanged(const TrackId_t& oldKey, const TrackId_t& newKey) override;
  void OnTracksCleared() override;
  void OnTrackErased(const TrackId_t& key) override;
  void OnWaypointKeyChanged(const WaypointId_t& oldKey, const WaypointId_t& newKey) override;
  void OnWaypointsCleared() override;
  void OnWaypointErased(const WaypointId_t& key) override;

 protected:
  Selection_t& GetSelection() const { return *m_selection; }

 private:
  Selection_t* m_selection;
};

}  // namespace vdb
