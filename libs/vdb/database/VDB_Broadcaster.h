#pragma once
// The observers of one database and the delivery of its notifications.
// Subscribing and unsubscribing during a delivery take effect when it ends
// (attaches first, then detaches), and deliveries never nest.

#include <set>

#include "vdb/database/VDB_Observer.h"

namespace vdb {

class Broadcaster_t {
 public:
  Broadcaster_t() = default;
  // A broadcaster belongs to one database: copies start without observers.
  Broadcaster_t(const Broadcaster_t&) noexcept {}
  Broadcaster_t& operator=(const Broadcaster_t&) = delete;
  virtual ~Broadcaster_t() = default;

  // Attaching a subscribed observer, or detaching one that is not, changes
  // nothing. During a delivery both are queued: an observer attached then is
  // not called in it; one detached then is still called in it when its turn
  // has not come (it must stay alive until the delivery ends).
  void Attach(Observer_t* observer);
  void Detach(Observer_t* observer);
  bool IsAttached(const Observer_t* observer) const;
  bool IsNotifying() const { return m_notifying; }
  // A delivery must not start inside another: glo::Assert_t
  // (VDB_Broadcaster line 1104) while one runs.
  void CheckNotNotifying() const;

  virtual void NotifyMapInserted(const Map_t& map);
  virtual void NotifyMapErased(const Map_t& map);
  virtual void NotifyMapsCleared();
  // Nothing sends it.
  virtual void NotifyMapUpdated(const Map_t& map);

  void NotifyKmlOverlaysCleared();
  void NotifyKmlOverlayErased(const KmlOverlayDataId_t& key);
  void NotifyKmlOverlayInserted(const KmlOverlayDataId_t& key, const KmlOverlayData_t& overlay);
  void NotifyRoute0Cleared();
  void NotifyRoute0Erased();
  void NotifyRoute0Inserted(const Route0Entry_t& entry);
  void NotifyRouteKeyChanged(const RouteId_t& oldKey, const RouteId_t& newKey);
  void NotifyRoutesCleared();
  void NotifyRouteErased(const RouteId_t& key);
  void NotifyRouteInserted(const RouteId_t& key, const Route_t& route);
  void NotifyRouteUpdated(const RouteId_t& key, const Route_t& route);
  void NotifyTrackKeyChanged(const TrackId_t& oldKey, const TrackId_t& newKey);
  void NotifyTracksCleared();
  void NotifyTrackErased(const TrackId_t& key);
  void NotifyTrackInserted(const TrackId_t& key, const Track_t& track);
  void NotifyTrackUpdated(const TrackId_t& key, const Track_t& track);
  void NotifyTrackPointAppended(const TrackId_t& key, const Trackpoint_t& point);
  void NotifyLastTrackPointErased(const TrackId_t& key);
  void NotifyWaypointKeyChanged(const WaypointId_t& oldKey, const WaypointId_t& newKey);
  void NotifyWaypointsCleared();
  void NotifyWaypointErased(const WaypointId_t& key);
  void NotifyWaypointInserted(const WaypointId_t& key, const Waypoint_t& waypoint);
  void NotifyWaypointUpdated(const WaypointId_t& key, const Waypoint_t& waypoint);
  void NotifyVolumeLabelReset();
  void NotifyVolumeLabelChanged(const VolumeLabel_t& label);
  void NotifyTransactionStarted();
  void NotifyTransactionComplete(unsigned changeFlags);

 private:
  void BeginNotify();
  void EndNotify();
  // One delivery: every subscribed observer, in set order. An observer that
  // throws ends it; the queued changes are applied and the exception passes on.
  template <class Call>
  void Deliver(Call&& call);

  bool m_notifying = false;
  std::set<Observer_t*> m_observers;
  std::set<Observer_t*> m_pendingAttach;
  std::set<Observer_t*> m_pendingDetach;
};

}  // namespace vdb
