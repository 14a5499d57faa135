/*
 * Delivers change notifications to the subscribed observers, synchronously and one observer at a
 * time. The Notify functions wrap their callback in a lambda and hand it to Deliver, which
 * brackets the walk over the observer set with BeginNotify and EndNotify. The flag these two
 * switch decides whether Attach and Detach change the set at once or only queue. EndNotify must
 * follow both a completed and a failed walk, or subscriptions would stay queued and the next
 * delivery would fail the nesting check.
 */
#include "vdb/database/VDB_Broadcaster.h"

#include "glo/GLO_Exception.h"

namespace vdb {

void Broadcaster_t::Attach(Observer_t* observer) {
  glo::Assert(observer != nullptr, __FILE__, __LINE__);
  if (m_notifying)
    m_pendingAttach.insert(observer);
  else
    m_observers.insert(observer);
}

void Broadcaster_t::Detach(Observer_t* observer) {
  if (m_notifying)
    m_pendingDetach.insert(observer);
  else
    m_observers.erase(observer);
}

// Looks at the live set only, so a change queued during a delivery shows here once that delivery
// has ended. The cast merely matches the set's key type; the observer is not touched.
bool Broadcaster_t::IsAttached(const Observer_t* observer) const {
  return m_observers.count(const_cast<Observer_t*>(observer)) != 0;
}

void Broadcaster_t::CheckNotNotifying() const {
  if (m_notifying) throw glo::Assert_t("VDB_Broadcaster", 1104);
}

void Broadcaster_t::BeginNotify() {
  // The check comes before any state changes, so a refused nested delivery leaves the running
  // one's flag and queues as they were.
  CheckNotNotifying();
  m_notifying = true;
  m_pendingAttach.clear();
  m_pendingDetach.clear();
}

// Insertions come before erasures, so an observer in both queues ends up unsubscribed, whichever
// request came last.
void Broadcaster_t::EndNotify() {
  m_notifying = false;
  m_observers.insert(m_pendingAttach.begin(), m_pendingAttach.end());
  for (Observer_t* observer : m_pendingDetach) m_observers.erase(observer);
  m_pendingAttach.clear();
  m_pendingDetach.clear();
}

template <class Call>
void Broadcaster_t::Deliver(Call&& call) {
  // Stays outside the try block: if a nested call failed inside it, the handler would run
  // EndNotify and end the outer delivery's protection while its walk is still going on.
  BeginNotify();
  // Example with A before B in set order: A's callback detaches B and attaches C. B is still
  // called, C is not, and the set afterwards holds A and C.
  try {
    // The set is walked directly: attach and detach only queue while a
    // delivery runs, so the iteration stays valid.
    for (Observer_t* observer : m_observers) call(*observer);
  } catch (...) {
    EndNotify();
    throw;
  }
  EndNotify();
}

// Capturing by reference is enough here and below, because Deliver makes its calls before it
// returns and keeps no lambda.
void Broadcaster_t::NotifyMapInserted(const Map_t& map) {
  Deliver([&](Observer_t& o) { o.OnMapInserted(map); });
}
void Broadcaster_t::NotifyMapErased(const Map_t& map) {
  Deliver([&](Observer_t& o) { o.OnMapErased(map); });
}
void Broadcaster_t::NotifyMapsCleared() {
  Deliver([&](Observer_t& o) { o.OnMapsCleared(); });
}
void Broadcaster_t::NotifyMapUpdated(const Map_t& map) {
  Deliver([&](Observer_t& o) { o.OnMapUpdated(map); });
}
void Broadcaster_t::NotifyKmlOverlaysCleared() {
  Deliver([&](Observer_t& o) { o.OnKmlOverlaysCleared(); });
}
void Broadcaster_t::NotifyKmlOverlayErased(const KmlOverlayDataId_t& key) {
  Deliver([&](Observer_t& o) { o.OnKmlOverlayErased(key); });
}
void Broadcaster_t::NotifyKmlOverlayInserted(const KmlOverlayDataId_t& key, const KmlOverlayData_t& overlay) {
  Deliver([&](Observer_t& o) { o.OnKmlOverlayInserted(key, overlay); });
}
void Broadcaster_t::NotifyRoute0Cleared() {
  Deliver([&](Observer_t& o) { o.OnRt0Cleared(); });
}
void Broadcaster_t::NotifyRoute0Erased() {
  Deliver([&](Observer_t& o) { o.OnRt0Erased(); });
}
void Broadcaster_t::NotifyRoute0Inserted(const Route0Entry_t& entry) {
  Deliver([&](Observer_t& o) { o.OnRt0Inserted(entry); });
}
// Both keys have the same type, so swapping them would compile unnoticed; the old one comes first
// throughout.
void Broadcaster_t::NotifyRouteKeyChanged(const RouteId_t& oldKey, const RouteId_t& newKey) {
  Deliver([&](Observer_t& o) { o.OnRteKeyChanged(oldKey, newKey); });
}
void Broadcaster_t::NotifyRoutesCleared() {
  Deliver([&](Observer_t& o) { o.OnRtesCleared(); });
}
void Broadcaster_t::NotifyRouteErased(const RouteId_t& key) {
  Deliver([&](Observer_t& o) { o.OnRteErased(key); });
}
void Broadcaster_t::NotifyRouteInserted(const RouteId_t& key, const Route_t& route) {
  Deliver([&](Observer_t& o) { o.OnRteInserted(key, route); });
}
void Broadcaster_t::NotifyRouteUpdated(const RouteId_t& key, const Route_t& route) {
  Deliver([&](Observer_t& o) { o.OnRteUpdated(key, route); });
}
void Broadcaster_t::NotifyTrackKeyChanged(const TrackId_t& oldKey, const TrackId_t& newKey) {
  Deliver([&](Observer_t& o) { o.OnTrackKeyChanged(oldKey, newKey); });
}
void Broadcaster_t::NotifyTracksCleared() {
  Deliver([&](Observer_t& o) { o.OnTracksCleared(); });
}
// Observers receive the caller's own key by reference. It must outlive the delivery, so it may not
// refer to a table entry that is already gone.
void Broadcaster_t::NotifyTrackErased(const TrackId_t& key) {
  Deliver([&](Observer_t& o) { o.OnTrackErased(key); });
}
void Broadcaster_t::NotifyTrackInserted(const TrackId_t& key, const Track_t& track) {
  Deliver([&](Observer_t& o) { o.OnTrackInserted(key, track); });
}
void Broadcaster_t::NotifyTrackUpdated(const TrackId_t& key, const Track_t& track) {
  Deliver([&](Observer_t& o) { o.OnTrackUpdated(key, track); });
}
// Passes the key and the new point but not the track, so an observer that keeps a copy has to
// apply the step itself.
void Broadcaster_t::NotifyTrackPointAppended(const TrackId_t& key, const Trackpoint_t& point) {
  Deliver([&](Observer_t& o) { o.OnTrackPointAppended(key, point); });
}
void Broadcaster_t::NotifyLastTrackPointErased(const TrackId_t& key) {
  Deliver([&](Observer_t& o) { o.OnLastTrackPointErased(key); });
}
void Broadcaster_t::NotifyWaypointKeyChanged(const WaypointId_t& oldKey, const WaypointId_t& newKey) {
  Deliver([&](Observer_t& o) { o.OnWaypointKeyChanged(oldKey, newKey); });
}
void Broadcaster_t::NotifyWaypointsCleared() {
  Deliver([&](Observer_t& o) { o.OnWaypointsCleared(); });
}
void Broadcaster_t::NotifyWaypointErased(const WaypointId_t& key) {
  Deliver([&](Observer_t& o) { o.OnWaypointErased(key); });
}
void Broadcaster_t::NotifyWaypointInserted(const WaypointId_t& key, const Waypoint_t& waypoint) {
  Deliver([&](Observer_t& o) { o.OnWaypointInserted(key, waypoint); });
}
void Broadcaster_t::NotifyWaypointUpdated(const WaypointId_t& key, const Waypoint_t& waypoint) {
  Deliver([&](Observer_t& o) { o.OnWaypointUpdated(key, waypoint); });
}
void Broadcaster_t::NotifyVolumeLabelReset() {
  Deliver([&](Observer_t& o) { o.OnVolumeLabelReset(); });
}
void Broadcaster_t::NotifyVolumeLabelChanged(const VolumeLabel_t& label) {
  Deliver([&](Observer_t& o) { o.OnVolumeLabelChanged(label); });
}
void Broadcaster_t::NotifyTransactionStarted() {
  Deliver([&](Observer_t& o) { o.OnTransactionStarted(); });
}
// The flags travel by value, so each observer in the delivery is given the same set.
void Broadcaster_t::NotifyTransactionComplete(unsigned changeFlags) {
  Deliver([&](Observer_t& o) { o.OnTransactionComplete(changeFlags); });
}

}  // namespace vdb
