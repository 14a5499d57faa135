#pragma once
// The notifications of a database's changes. Observers derive from
// StdObserver_t and override what they need; most refresh themselves on
// OnTransactionComplete alone. Observers only read the database inside a
// notification: a change made there fails the broadcaster's check.

#include <cstdint>

namespace vdb {

class KmlOverlayDataId_t;
class KmlOverlayData_t;
class Map_t;
class Route0Entry_t;
class RouteId_t;
class Route_t;
class TrackId_t;
class Track_t;
class Trackpoint_t;
class WaypointId_t;
class Waypoint_t;
class VolumeLabel_t;

// The change flags: one bit per table.
enum ChangeFlag_t : unsigned {
  kWaypointsChanged = 0x01,
  kRoutesChanged = 0x02,
  kTracksChanged = 0x04,
  kRoute0Changed = 0x08,
  kMapsChanged = 0x10,
  kVolumeLabelChanged = 0x20,
  kKmlOverlaysChanged = 0x40,
};

class Observer_t {
 public:
  virtual ~Observer_t() = default;
  // Never sent.
  virtual void OnKmlOverlayKeyChanged(const KmlOverlayDataId_t& oldKey, const KmlOverlayDataId_t& newKey) = 0;
  virtual void OnKmlOverlaysCleared() = 0;
  virtual void OnKmlOverlayErased(const KmlOverlayDataId_t& key) = 0;
  virtual void OnKmlOverlayInserted(const KmlOverlayDataId_t& key, const KmlOverlayData_t& overlay) = 0;
  // Never sent.
  virtual void OnKmlOverlayUpdated(const KmlOverlayDataId_t& key, const KmlOverlayData_t& overlay) = 0;
  virtual void OnMapInserted(const Map_t& map) = 0;
  virtual void OnMapErased(const Map_t& map) = 0;
  virtual void OnMapsCleared() = 0;
  virtual void OnRt0Cleared() = 0;
  virtual void OnRt0Erased() = 0;
  virtual void OnRt0Inserted(const Route0Entry_t& entry) = 0;
  // Never sent.
  virtual void OnMapUpdated(const Map_t& map) = 0;
  virtual void OnRteKeyChanged(const RouteId_t& oldKey, const RouteId_t& newKey) = 0;
  virtual void OnRtesCleared() = 0;
  virtual void OnRteErased(const RouteId_t& key) = 0;
  virtual void OnRteInserted(const RouteId_t& key, const Route_t& route) = 0;
  virtual void OnRteUpdated(const RouteId_t& key, const Route_t& route) = 0;
  // Never sent.
  virtual void OnTrackPointsChanged(const TrackId_t& key, std::int32_t index) = 0;
  virtual void OnTrackKeyChanged(const TrackId_t& oldKey, const TrackId_t& newKey) = 0;
  virtual void OnTracksCleared() = 0;
  virtual void OnTrackErased(const TrackId_t& key) = 0;
  virtual void OnTrackInserted(const TrackId_t& key, const Track_t& track) = 0;
  // Never sent.
  virtual void OnTrackPointsReplaced(const TrackId_t& key) = 0;
  virtual void OnTrackUpdated(const TrackId_t& key, const Track_t& track) = 0;
  // A point came at the end of the track, or its last point went (the track
  // being recorded grows and shrinks this way, point by point).
  virtual void OnTrackPointAppended(const TrackId_t& key, const Trackpoint_t& point) = 0;
  virtual void OnLastTrackPointErased(const TrackId_t& key) = 0;
  virtual void OnWaypointKeyChanged(const WaypointId_t& oldKey, const WaypointId_t& newKey) = 0;
  virtual void OnWaypointsCleared() = 0;
  virtual void OnWaypointErased(const WaypointId_t& key) = 0;
  virtual void OnWaypointInserted(const WaypointId_t& key, const Waypoint_t& waypoint) = 0;
  virtual void OnWaypointUpdated(const WaypointId_t& key, const Waypoint_t& waypoint) = 0;
  virtual void OnVolumeLabelReset() = 0;
  // The new map-set name.
  virtual void OnVolumeLabelChanged(const VolumeLabel_t& label) = 0;
  // Every operation that changes something sends it first.
  virtual void OnTransactionStarted() = 0;
  // The change flags of the whole transaction (ChangeFlag_t bits).
  virtual void OnTransactionComplete(unsigned changeFlags) = 0;
  // Never sent.
  virtual void OnSpareNotification() = 0;
};

class StdObserver_t : public Observer_t {
 public:
  void OnKmlOverlayKeyChanged(const KmlOverlayDataId_t&, const KmlOverlayDataId_t&) override {}
  void OnKmlOverlaysCleared() override {}
  void OnKmlOverlayErased(const KmlOverlayDataId_t&) override {}
  void OnKmlOverlayInserted(const KmlOverlayDataId_t&, const KmlOverlayData_t&) override {}
  void OnKmlOverlayUpdated(const KmlOverlayDataId_t&, const KmlOverlayData_t&) override {}
  void OnMapInserted(const Map_t&) override {}
  void OnMapErased(const Map_t&) override {}
  void OnMapsCleared() override {}
  void OnRt0Cleared() override {}
  void OnRt0Erased() override {}
  void OnRt0Inserted(const Route0Entry_t&) override {}
  void OnMapUpdated(const Map_t&) override {}
  void OnRteKeyChanged(const RouteId_t&, const RouteId_t&) override {}
  void OnRtesCleared() override {}
  void OnRteErased(const RouteId_t&) override {}
  void OnRteInserted(const RouteId_t&, const Route_t&) override {}
  void OnRteUpdated(const RouteId_t&, const Route_t&) override {}
  void OnTrackPointsChanged(const TrackId_t&, std::int32_t) override {}
  void OnTrackKeyChanged(const TrackId_t&, const TrackId_t&) override {}
  void OnTracksCleared() override {}
  void OnTrackErased(const TrackId_t&) override {}
  void OnTrackInserted(const TrackId_t&, const Track_t&) override {}
  void OnTrackPointsReplaced(const TrackId_t&) override {}
  void OnTrackUpdated(const TrackId_t&, const Track_t&) override {}
  void OnTrackPointAppended(const TrackId_t&, const Trackpoint_t&) override {}
  void OnLastTrackPointErased(const TrackId_t&) override {}
  void OnWaypointKeyChanged(const WaypointId_t&, const WaypointId_t&) override {}
  void OnWaypointsCleared() override {}
  void OnWaypointErased(const WaypointId_t&) override {}
  void OnWaypointInserted(const WaypointId_t&, const Waypoint_t&) override {}
  void OnWaypointUpdated(const WaypointId_t&, const Waypoint_t&) override {}
  void OnVolumeLabelReset() override {}
  void OnVolumeLabelChanged(const VolumeLabel_t&) override {}
  void OnTransactionStarted() override {}
  void OnTransactionComplete(unsigned) override {}
  void OnSpareNotification() override {}
};

}  // namespace vdb
