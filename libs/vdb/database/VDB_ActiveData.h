#pragma once
// The active items, as opposed to the merely selected ones: one route, one
// track, one waypoint, one KML overlay and a group of waypoints, each a key
// with a private copy of its record, and the selected stretch of points of
// the active route and track.
//
// Users of an active item count their use (Acquire.../Release...); the last
// release drops it. The database-change entry points (OnRte..., OnTrack...,
// OnWaypoint..., OnKmlOverlay..., Reset...) update or drop the matching
// item whatever the counts; the application's database observer calls
// them. Listeners hear about every step.
//
// The class never activates anything itself: the Activate... requests and
// the filling of the members (through the protected setters) belong to the
// derived class.
//
// Selected points are point ordinals in the active copy; the end position
// is the copy's point count. User interface thread only; no locks.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>

#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "vdb/records/VDB_KmlOverlayData.h"
#include "vdb/records/VDB_KmlOverlayDataId.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_TrackId.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace vdb {

class ActiveData_t : public glo::NonCopyable_t {
 public:
  using WaypointGroup_t = std::map<WaypointId_t, Waypoint_t, NameOrder_t>;

  class Listener_t {
   public:
    virtual ~Listener_t() = default;
    virtual void OnActiveTrackResetting() {}
    virtual void OnWaypointGroupClearing() {}
    virtual void OnActiveWaypointResetting() {}
    virtual void OnActiveRouteResetting() {}
    virtual void OnActiveKmlOverlayResetting() {}
    // After a drop caused by a release, an erasure or ResetAll.
    virtual void OnActiveDataChanged() {}
    virtual void OnActiveRouteReset() {}
    virtual void OnActiveRouteKeyChanged() {}
    virtual void OnActiveRouteUpdated() {}
    // Dropped by the database side (reset or erasure).
    virtual void OnActiveRouteRemoved() {}
    virtual void OnSelectedRoutePointsChanged() {}
    virtual void OnActiveTrackReset() {}
    virtual void OnActiveTrackKeyChanged() {}
    virtual void OnActiveTrackUpdated() {}
    virtual void OnSelectedTrackPointsChanged() {}
    virtual void OnActiveTrackRemoved() {}
    virtual void OnWaypointGroupCleared() {}
    virtual void OnWaypointGroupKeyChanged() {}
    virtual void OnWaypointGroupUpdated() {}
    virtual void OnWaypointGroupRemoved() {}
    virtual void OnActiveWaypointReset() {}
    virtual void OnActiveWaypointKeyChanged() {}
    virtual void OnActiveWaypointUpdated() {}
    virtual void OnActiveWaypointRemoved() {}
    virtual void OnActiveKmlOverlayReset() {}
    virtual void OnActiveKmlOverlayKeyChanged() {}
    virtual void OnActiveKmlOverlayUpdated() {}
    virtual void OnActiveKmlOverlayRemoved() {}
  };

  ActiveData_t() = default;
  virtual ~ActiveData_t() = default;

  // ---- Listeners (not owned; a null listener is a failed check) ----
  virtual void AddListener(Listener_t* listener);
  virtual void RemoveListener(Listener_t* listener);

  // ---- Use counts ----
  // Releasing a kind that is not active does nothing. Releasing an active
  // kind whose count is 0 throws glo::OutOfRange_t and changes nothing. The
  // release that brings the count to 0 drops the item and then calls
  // OnActiveDataChanged.
  virtual void AcquireTrack();
  virtual void ReleaseTrack();
  virtual void AcquireRoute();
  virtual void ReleaseRoute();
  virtual void AcquireWaypointGroup();
  virtual void ReleaseWaypointGroup();
  virtual void AcquireWaypoint();
  virtual void ReleaseWaypoint();
  virtual void AcquireKmlOverlay();
  virtual void ReleaseKmlOverlay();
  virtual bool IsTrackInUse() const { return m_trackUses != 0; }
  virtual bool IsRouteInUse() const { return m_routeUses != 0; }
  virtual bool IsWaypointGroupInUse() const { return m_waypointGroupUses != 0; }
  virtual bool IsWaypointInUse() const { return m_waypointUses != 0; }
  virtual bool IsKmlOverlayInUse() const { return m_kmlOverlayUses != 0; }

  // Drops everything whatever the counts; one OnActiveDataChanged when
  // anything was dropped.
  virtual void ResetAll();

  // ---- Key tests: by name alone; false when nothing of the kind is active ----
  virtual bool IsActiveKmlOverlay(const KmlOverlayDataId_t& key) const;
  virtual bool IsActiveTrack(const TrackId_t& key) const;
  virtual bool IsActiveRoute(const RouteId_t& key) const;
  virtual bool IsInWaypointGroup(const WaypointId_t& key) const;
  virtual bool IsActiveWaypoint(const WaypointId_t& key) const;

  // ---- Activation requests: the derived class decides what they mean ----
  virtual void ActivateRoute(const RouteId_t& key) = 0;
  virtual void ActivateTrack(const TrackId_t& key) = 0;
  virtual void ActivateWaypoint(const WaypointId_t& key) = 0;
  virtual void ActivateKmlOverlay(const KmlOverlayDataId_t& key) = 0;

  // ---- Waypoint group ----
  virtual bool HasWaypointGroup() const { return !m_waypointGroup.empty(); }
  // The smallest key (glo::Assert_t without a group).
  virtual const WaypointId_t& GetWaypointGroupFirstKey() const;
  virtual const Waypoint_t& GetWaypointGroupFirstWaypoint() const;
  virtual const WaypointGroup_t& GetWaypointGroup() const { return m_waypointGroup; }
  virtual void ActivateWaypointGroup(const WaypointId_t& key) = 0;

  // ---- Active waypoint ----
  virtual bool HasActiveWaypoint() const { return m_waypointKey.IsSet(); }
  virtual const WaypointId_t& GetActiveWaypointKey() const;
  virtual const Waypoint_t& GetActiveWaypoint() const;

  // ---- Active track ----
  virtual bool HasActiveTrack() const { return m_trackKey.IsSet(); }
  virtual const TrackId_t& GetActiveTrackKey() const;
  virtual const Track_t& GetActiveTrack() const;
  // Both ordinals at most the copy's point count (glo::Assert_t otherwise,
  // and without an active track). Always calls
  // OnSelectedTrackPointsChanged, also when nothing changed.
  virtual void SetSelectedTrackPoints(std::size_t first, std::size_t last);
  virtual void ResetSelectedTrackPoints();
  virtual std::size_t GetSelectedTrackPointsFirst() const;
  virtual std::size_t GetSelectedTrackPointsLast() const;
  virtual bool HasSelectedTrackPoints() const;

  // ---- Active route ----
  virtual bool HasActiveRoute() const { return m_routeKey.IsSet(); }
  virtual const RouteId_t& GetActiveRouteKey() const;
  virtual const Route_t& GetActiveRoute() const;
  // As for tracks, but nothing happens when both equal the stored ones.
  virtual void SetSelectedRoutePoints(std::size_t first, std::size_t last);
  virtual void ResetSelectedRoutePoints();
  virtual std::size_t GetSelectedRoutePointsFirst() const;
  virtual std::size_t GetSelectedRoutePointsLast() const;
  virtual bool HasSelectedRoutePoints() const;

  // ---- Active KML overlay ----
  virtual bool HasActiveKmlOverlay() const { return m_kmlOverlayKey.IsSet(); }
  virtual const KmlOverlayDataId_t& GetActiveKmlOverlayKey() const;
  virtual const KmlOverlayData_t& GetActiveKmlOverlay() const;

  // ---- Database changes; the Reset... operations say whether they dropped something ----
  virtual void OnRteKeyChanged(const RouteId_t& oldKey, const RouteId_t& newKey);
  virtual void OnRteUpdated(const RouteId_t& key, const Route_t& route);
  virtual bool ResetActiveRoute();
  virtual void OnRteErased(const RouteId_t& key);
  virtual void OnTrackUpdated(const TrackId_t& key, const Track_t& track);
  virtual void OnTrackKeyChanged(const TrackId_t& oldKey, const TrackId_t& newKey);
  virtual bool ResetActiveTrack();
  virtual void OnTrackErased(const TrackId_t& key);
  virtual void OnWaypointKeyChanged(const WaypointId_t& oldKey, const WaypointId_t& newKey);
  virtual bool ResetWaypoints();
  // Erasing any member empties the whole group.
  virtual void OnWaypointErased(const WaypointId_t& key);
  virtual void OnWaypointUpdated(const WaypointId_t& key, const Waypoint_t& waypoint);
  virtual void OnKmlOverlayKeyChanged(const KmlOverlayDataId_t& oldKey, const KmlOverlayDataId_t& newKey);
  virtual bool ResetActiveKmlOverlay();
  virtual void OnKmlOverlayErased(const KmlOverlayDataId_t& key);
  virtual void OnKmlOverlayUpdated(const KmlOverlayDataId_t& key, const KmlOverlayData_t& overlay);

  // ---- Drops, only of an active item whose count is 0 ----
  virtual bool DropWaypointGroupIfNotInUse();
  virtual bool DropWaypointIfNotInUse();
  virtual bool DropRouteIfNotInUse();
  virtual bool DropTrackIfNotInUse();
  virtual bool DropKmlOverlayIfNotInUse();

  // ---- Notifications: each calls its callback on every listener ----
  virtual void NotifyActiveTrackResetting();
  virtual void NotifyWaypointGroupClearing();
  virtual void NotifyActiveWaypointResetting();
  virtual void NotifyActiveRouteResetting();
  virtual void NotifyActiveKmlOverlayResetting();
  virtual void NotifyActiveDataChanged();
  virtual void NotifyActiveRouteReset();
  virtual void NotifyActiveRouteKeyChanged();
  virtual void NotifyActiveRouteUpdated();
  virtual void NotifyActiveRouteRemoved();
  virtual void NotifySelectedRoutePointsChanged();
  virtual void NotifyActiveTrackReset();
  virtual void NotifyActiveTrackKeyChanged();
  virtual void NotifyActiveTrackUpdated();
  virtual void NotifySelectedTrackPointsChanged();
  virtual void NotifyActiveTrackRemoved();
  virtual void NotifyWaypointGroupCleared();
  virtual void NotifyWaypointGroupKeyChanged();
  virtual void NotifyWaypointGroupUpdated();
  virtual void NotifyWaypointGroupRemoved();
  virtual void NotifyActiveWaypointReset();
  virtual void NotifyActiveWaypointKeyChanged();
  virtual void NotifyActiveWaypointUpdated();
  virtual void NotifyActiveWaypointRemoved();
  virtual void NotifyActiveKmlOverlayReset();
  virtual void NotifyActiveKmlOverlayKeyChanged();
  virtual void NotifyActiveKmlOverlayUpdated();
  virtual void NotifyActiveKmlOverlayRemoved();

 protected:
  // For the derived class's activation: store the key and the copy, send
  // nothing. Selected points of a new route or track are reset silently.
  void SetActiveRoute(const RouteId_t& key, const Route_t& route);
  void SetActiveTrack(const TrackId_t& key, const Track_t& track);
  void SetActiveWaypoint(const WaypointId_t& key, const Waypoint_t& waypoint);
  void SetActiveKmlOverlay(const KmlOverlayDataId_t& key, const KmlOverlayData_t& overlay);
  WaypointGroup_t& GetWaypointGroupForChange() { return m_waypointGroup; }

 private:
  // The group and the active waypoint parts of ResetWaypoints.
  bool RemoveWaypointGroup();
  bool RemoveActiveWaypoint();
  template <class Callback>
  void Notify(Callback callback);

  glo::Optional_t<RouteId_t> m_routeKey;
  Route_t m_route;
  WaypointGroup_t m_waypointGroup;
  glo::Optional_t<WaypointId_t> m_waypointKey;
  Waypoint_t m_waypoint;
  glo::Optional_t<TrackId_t> m_trackKey;
  Track_t m_track;
  glo::Optional_t<KmlOverlayDataId_t> m_kmlOverlayKey;
  KmlOverlayData_t m_kmlOverlay;
  // kEnd stands for the copy's end, whatever its point count.
  static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);
  std::size_t m_trackPointsFirst = kEnd;
  std::size_t m_trackPointsLast = kEnd;
  std::size_t m_routePointsFirst = kEnd;
  std::size_t m_routePointsLast = kEnd;
  std::set<Listener_t*> m_listeners;
  std::uint32_t m_trackUses = 0;
  std::uint32_t m_routeUses = 0;
  std::uint32_t m_waypointGroupUses = 0;
  std::uint32_t m_waypointUses = 0;
  std::uint32_t m_kmlOverlayUses = 0;
};

}  // namespace vdb
