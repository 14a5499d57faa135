/*
 * Keeps copies of the active route, track, waypoint, KML overlay and waypoint group, and tells
 * listeners about changes to them. Database changes arrive through the On methods, which ignore
 * keys that are not active here and otherwise refresh the copy and notify. An object goes in one
 * of two ways: the Reset and Remove methods disregard the use counts and send a Removed
 * notification, while the Drop methods act only on an object not in use and send none.
 * ActiveDataChanged comes last, from the caller of these methods, once something has really gone.
 */
#include "vdb/database/VDB_ActiveData.h"

#include <vector>

#include "glo/GLO_Exception.h"

namespace vdb {

namespace {

// The release protocol of one kind: nothing when inactive, a throw (state
// unchanged) when the count is already 0, else one less and, at 0, the drop.
template <class Drop>
bool Release(bool active, std::uint32_t& uses, Drop drop) {
  if (!active) return false;
  // Without this test the unsigned count would wrap from 0 to its maximum.
  if (uses == 0) throw glo::OutOfRange_t("VDB_ActiveData", __LINE__);
  // With two users, the first release takes the count from 2 to 1 and returns false; the second
  // takes it to 0 and returns what the drop reports.
  if (--uses != 0) return false;
  return drop();
}

// Compares names only. Two waypoint keys with equal names but different types or region codes
// match here, although operator< tells them apart.
bool SameName(const Key_t& a, const Key_t& b) { return a.GetName() == b.GetName(); }

}  // namespace

void ActiveData_t::AddListener(Listener_t* listener) {
  // The bare pointer is kept and called later, so a listener must be removed before it is
  // destroyed.
  glo::Assert(listener != nullptr, __FILE__, __LINE__);
  m_listeners.insert(listener);
}

void ActiveData_t::RemoveListener(Listener_t* listener) { m_listeners.erase(listener); }

template <class Callback>
void ActiveData_t::Notify(Callback callback) {
  // A copy: a listener may remove itself (or another) from inside a callback.
  const std::vector<Listener_t*> listeners(m_listeners.begin(), m_listeners.end());
  // The live set is asked again before each call, so a listener removed earlier in this round is
  // skipped. One added during the round is not in the copy and first hears the next notification.
  for (Listener_t* listener : listeners)
    if (m_listeners.count(listener)) (listener->*callback)();
}

// ---- Use counts ----

void ActiveData_t::AcquireTrack() { ++m_trackUses; }
// Acquiring only counts: it neither activates anything nor notifies anyone.
void ActiveData_t::AcquireRoute() { ++m_routeUses; }
void ActiveData_t::AcquireWaypointGroup() { ++m_waypointGroupUses; }
void ActiveData_t::AcquireWaypoint() { ++m_waypointUses; }
void ActiveData_t::AcquireKmlOverlay() { ++m_kmlOverlayUses; }

void ActiveData_t::ReleaseTrack() {
  // ActiveDataChanged follows only if the track was dropped; a release that leaves other users is
  // silent.
  if (Release(HasActiveTrack(), m_trackUses, [this] { return DropTrackIfNotInUse(); })) NotifyActiveDataChanged();
}
void ActiveData_t::ReleaseRoute() {
  if (Release(HasActiveRoute(), m_routeUses, [this] { return DropRouteIfNotInUse(); })) NotifyActiveDataChanged();
}
void ActiveData_t::ReleaseWaypointGroup() {
  if (Release(HasWaypointGroup(), m_waypointGroupUses, [this] { return DropWaypointGroupIfNotInUse(); }))
    NotifyActiveDataChanged();
}
void ActiveData_t::ReleaseWaypoint() {
  if (Release(HasActiveWaypoint(), m_waypointUses, [this] { return DropWaypointIfNotInUse(); }))
    NotifyActiveDataChanged();
}
void ActiveData_t::ReleaseKmlOverlay() {
  if (Release(HasActiveKmlOverlay(), m_kmlOverlayUses, [this] { return DropKmlOverlayIfNotInUse(); }))
    NotifyActiveDataChanged();
}

void ActiveData_t::ResetAll() {
  // Each one runs, whatever the others did.
  const bool waypoints = ResetWaypoints();
  const bool route = ResetActiveRoute();
  const bool track = ResetActiveTrack();
  const bool overlay = ResetActiveKmlOverlay();
  // Listeners get a single ActiveDataChanged however many kinds were reset. This is why the reset
  // methods return a flag and leave that notification to their callers.
  if (waypoints || route || track || overlay) NotifyActiveDataChanged();
}

// ---- Key tests ----

bool ActiveData_t::IsActiveKmlOverlay(const KmlOverlayDataId_t& key) const {
  return m_kmlOverlayKey.IsSet() && SameName(m_kmlOverlayKey.Get(), key);
}
bool ActiveData_t::IsActiveTrack(const TrackId_t& key) const {
  return m_trackKey.IsSet() && SameName(m_trackKey.Get(), key);
}
bool ActiveData_t::IsActiveRoute(const RouteId_t& key) const {
  return m_routeKey.IsSet() && SameName(m_routeKey.Get(), key);
}
// Uses the container's own key lookup instead of SameName, so here more than the name can count.
bool ActiveData_t::IsInWaypointGroup(const WaypointId_t& key) const { return m_waypointGroup.count(key) != 0; }
bool ActiveData_t::IsActiveWaypoint(const WaypointId_t& key) const {
  return m_waypointKey.IsSet() && SameName(m_waypointKey.Get(), key);
}

// ---- Getters ----

const WaypointId_t& ActiveData_t::GetWaypointGroupFirstKey() const {
  glo::Assert(HasWaypointGroup(), __FILE__, __LINE__);
  // begin() may be dereferenced only when the group has an entry.
  return m_waypointGroup.begin()->first;
}
const Waypoint_t& ActiveData_t::GetWaypointGroupFirstWaypoint() const {
  glo::Assert(HasWaypointGroup(), __FILE__, __LINE__);
  return m_waypointGroup.begin()->second;
}
const WaypointId_t& ActiveData_t::GetActiveWaypointKey() const {
  glo::Assert(HasActiveWaypoint(), __FILE__, __LINE__);
  return m_waypointKey.Get();
}
const Waypoint_t& ActiveData_t::GetActiveWaypoint() const {
  glo::Assert(HasActiveWaypoint(), __FILE__, __LINE__);
  // The reference is to the member itself, so a later update or activation changes what the caller
  // sees. Take a copy to keep the present state.
  return m_waypoint;
}
const TrackId_t& ActiveData_t::GetActiveTrackKey() const {
  glo::Assert(HasActiveTrack(), __FILE__, __LINE__);
  return m_trackKey.Get();
}
const Track_t& ActiveData_t::GetActiveTrack() const {
  glo::Assert(HasActiveTrack(), __FILE__, __LINE__);
  return m_track;
}
const RouteId_t& ActiveData_t::GetActiveRouteKey() const {
  glo::Assert(HasActiveRoute(), __FILE__, __LINE__);
  return m_routeKey.Get();
}
const Route_t& ActiveData_t::GetActiveRoute() const {
  glo::Assert(HasActiveRoute(), __FILE__, __LINE__);
  return m_route;
}
const KmlOverlayDataId_t& ActiveData_t::GetActiveKmlOverlayKey() const {
  glo::Assert(HasActiveKmlOverlay(), __FILE__, __LINE__);
  return m_kmlOverlayKey.Get();
}
const KmlOverlayData_t& ActiveData_t::GetActiveKmlOverlay() const {
  glo::Assert(HasActiveKmlOverlay(), __FILE__, __LINE__);
  return m_kmlOverlay;
}

// ---- Selected points ----

void ActiveData_t::SetSelectedTrackPoints(std::size_t first, std::size_t last) {
  glo::Assert(HasActiveTrack(), __FILE__, __LINE__);
  const std::size_t count = m_track.GetPointCount();
  // A value equal to the count is allowed and stands for the end, one past the last point.
  glo::Assert(first <= count && last <= count, __FILE__, __LINE__);
  m_trackPointsFirst = first;
  m_trackPointsLast = last;
  // Sent even when the range is the same as before, unlike in SetSelectedRoutePoints.
  NotifySelectedTrackPointsChanged();
}

void ActiveData_t::ResetSelectedTrackPoints() {
  // kEnd means no selection. The getters turn it into the current point count, so it stays correct
  // when the track is replaced by one of another length.
  m_trackPointsFirst = m_trackPointsLast = kEnd;
  if (HasActiveTrack()) NotifySelectedTrackPointsChanged();
}

std::size_t ActiveData_t::GetSelectedTrackPointsFirst() const {
  // For a track of 10 points, kEnd reads as 10 and a stored 3 reads as 3.
  return m_trackPointsFirst == kEnd ? m_track.GetPointCount() : m_trackPointsFirst;
}
std::size_t ActiveData_t::GetSelectedTrackPointsLast() const {
  return m_trackPointsLast == kEnd ? m_track.GetPointCount() : m_trackPointsLast;
}
bool ActiveData_t::HasSelectedTrackPoints() const {
  // The first index alone decides: when it equals the point count, nothing is selected.
  return HasActiveTrack() && GetSelectedTrackPointsFirst() != m_track.GetPointCount();
}

void ActiveData_t::SetSelectedRoutePoints(std::size_t first, std::size_t last) {
  glo::Assert(HasActiveRoute(), __FILE__, __LINE__);
  const std::size_t count = m_route.points.size();
  glo::Assert(first <= count && last <= count, __FILE__, __LINE__);
  // Comparing through the getters makes kEnd equal to the explicit count. On a route of 5 points
  // without a selection, setting 5 and 5 returns here without a notification.
  if (first == GetSelectedRoutePointsFirst() && last == GetSelectedRoutePointsLast()) return;
  m_routePointsFirst = first;
  m_routePointsLast = last;
  NotifySelectedRoutePointsChanged();
}

void ActiveData_t::ResetSelectedRoutePoints() {
  m_routePointsFirst = m_routePointsLast = kEnd;
  // With no active route the indices are still cleared, but nobody is notified.
  if (HasActiveRoute()) NotifySelectedRoutePointsChanged();
}

std::size_t ActiveData_t::GetSelectedRoutePointsFirst() const {
  return m_routePointsFirst == kEnd ? m_route.points.size() : m_routePointsFirst;
}
std::size_t ActiveData_t::GetSelectedRoutePointsLast() const {
  return m_routePointsLast == kEnd ? m_route.points.size() : m_routePointsLast;
}
bool ActiveData_t::HasSelectedRoutePoints() const {
  return HasActiveRoute() && GetSelectedRoutePointsFirst() != m_route.points.size();
}

// ---- Database changes ----

void ActiveData_t::OnRteKeyChanged(const RouteId_t& oldKey, const RouteId_t& newKey) {
  if (!IsActiveRoute(oldKey)) return;
  // Only the key changes; the route copy and the selected points remain valid.
  m_routeKey = newKey;
  NotifyActiveRouteKeyChanged();
}

void ActiveData_t::OnRteUpdated(const RouteId_t& key, const Route_t& route) {
  if (!IsActiveRoute(key)) return;
  // Must precede the assignment: the old indices may lie beyond the end of the new route.
  // Listeners told of the selection change still see the old route.
  ResetSelectedRoutePoints();
  m_route = route;
  NotifyActiveRouteUpdated();
}

bool ActiveData_t::ResetActiveRoute() {
  if (!HasActiveRoute()) return false;
  // Resetting goes out while the key and route are still in place, so listeners can read what is
  // about to go.
  NotifyActiveRouteResetting();
  // Done before the key is cleared, because the selection change is announced only while a route
  // is active.
  ResetSelectedRoutePoints();
  m_routeKey.Reset();
  // Removed and Reset both come after the key is cleared; Removed is what tells this apart from a
  // drop.
  NotifyActiveRouteRemoved();
  NotifyActiveRouteReset();
  return true;
}

void ActiveData_t::OnRteErased(const RouteId_t& key) {
  if (!IsActiveRoute(key)) return;
  // The result can be ignored, since the test above has established that the route is active.
  ResetActiveRoute();
  NotifyActiveDataChanged();
}

void ActiveData_t::OnTrackUpdated(const TrackId_t& key, const Track_t& track) {
  if (!IsActiveTrack(key)) return;
  // As with routes, the selection goes first because its indices belong to the old points.
  ResetSelectedTrackPoints();
  m_track = track;
  NotifyActiveTrackUpdated();
}

void ActiveData_t::OnTrackKeyChanged(const TrackId_t& oldKey, const TrackId_t& newKey) {
  if (!IsActiveTrack(oldKey)) return;
  m_trackKey = newKey;
  NotifyActiveTrackKeyChanged();
}

bool ActiveData_t::ResetActiveTrack() {
  if (!HasActiveTrack()) return false;
  NotifyActiveTrackResetting();
  // Needs the key still set, or the selection change would not be announced.
  ResetSelectedTrackPoints();
  m_trackKey.Reset();
  NotifyActiveTrackRemoved();
  NotifyActiveTrackReset();
  return true;
}

void ActiveData_t::OnTrackErased(const TrackId_t& key) {
  if (!IsActiveTrack(key)) return;
  ResetActiveTrack();
  NotifyActiveDataChanged();
}

void ActiveData_t::OnWaypointKeyChanged(const WaypointId_t& oldKey, const WaypointId_t& newKey) {
  const auto member = m_waypointGroup.find(oldKey);
  if (member != m_waypointGroup.end()) {
    // Copied before the erase, which invalidates the iterator. The entry is taken out and put in
    // again because a key cannot be changed in place.
    const Waypoint_t waypoint = member->second;
    m_waypointGroup.erase(member);
    m_waypointGroup.emplace(newKey, waypoint);
    NotifyWaypointGroupKeyChanged();
  }
  // A waypoint can be in the group and also be the active one, so both are checked and each sends
  // its own notification.
  if (IsActiveWaypoint(oldKey)) {
    m_waypointKey = newKey;
    NotifyActiveWaypointKeyChanged();
  }
}

bool ActiveData_t::RemoveWaypointGroup() {
  if (!HasWaypointGroup()) return false;
  NotifyWaypointGroupClearing();
  m_waypointGroup.clear();
  NotifyWaypointGroupRemoved();
  NotifyWaypointGroupCleared();
  return true;
}

bool ActiveData_t::RemoveActiveWaypoint() {
  if (!HasActiveWaypoint()) return false;
  NotifyActiveWaypointResetting();
  m_waypointKey.Reset();
  NotifyActiveWaypointRemoved();
  NotifyActiveWaypointReset();
  return true;
}

bool ActiveData_t::ResetWaypoints() {
  // Both results are stored before they are combined; a direct || would skip the active waypoint
  // once the group had been removed.
  const bool group = RemoveWaypointGroup();
  const bool waypoint = RemoveActiveWaypoint();
  return group || waypoint;
}

void ActiveData_t::OnWaypointErased(const WaypointId_t& key) {
  if (IsInWaypointGroup(key)) {
    // Erasing one member gives up the whole group, not just that entry. If the same waypoint is
    // also active, ActiveDataChanged is sent a second time below.
    RemoveWaypointGroup();
    NotifyActiveDataChanged();
  }
  if (IsActiveWaypoint(key)) {
    RemoveActiveWaypoint();
    NotifyActiveDataChanged();
  }
}

void ActiveData_t::OnWaypointUpdated(const WaypointId_t& key, const Waypoint_t& waypoint) {
  const auto member = m_waypointGroup.find(key);
  if (member != m_waypointGroup.end()) {
    // The key stays the same, so the value can be replaced in place.
    member->second = waypoint;
    NotifyWaypointGroupUpdated();
  }
  if (IsActiveWaypoint(key)) {
    m_waypoint = waypoint;
    NotifyActiveWaypointUpdated();
  }
}

void ActiveData_t::OnKmlOverlayKeyChanged(const KmlOverlayDataId_t& oldKey, const KmlOverlayDataId_t& newKey) {
  if (!IsActiveKmlOverlay(oldKey)) return;
  m_kmlOverlayKey = newKey;
  NotifyActiveKmlOverlayKeyChanged();
}

bool ActiveData_t::ResetActiveKmlOverlay() {
  if (!HasActiveKmlOverlay()) return false;
  NotifyActiveKmlOverlayResetting();
  // Only the key is cleared; the overlay copy keeps its old value until the next activation.
  m_kmlOverlayKey.Reset();
  NotifyActiveKmlOverlayRemoved();
  NotifyActiveKmlOverlayReset();
  return true;
}

void ActiveData_t::OnKmlOverlayErased(const KmlOverlayDataId_t& key) {
  if (!IsActiveKmlOverlay(key)) return;
  ResetActiveKmlOverlay();
  NotifyActiveDataChanged();
}

void ActiveData_t::OnKmlOverlayUpdated(const KmlOverlayDataId_t& key, const KmlOverlayData_t& overlay) {
  if (!IsActiveKmlOverlay(key)) return;
  // The overlay has no selected points, so there is nothing to reset before replacing the copy.
  m_kmlOverlay = overlay;
  NotifyActiveKmlOverlayUpdated();
}

// ---- Drops ----

bool ActiveData_t::DropWaypointGroupIfNotInUse() {
  // Being in use blocks the drop, whereas RemoveWaypointGroup clears the group regardless.
  if (!HasWaypointGroup() || IsWaypointGroupInUse()) return false;
  NotifyWaypointGroupClearing();
  m_waypointGroup.clear();
  NotifyWaypointGroupCleared();
  return true;
}

bool ActiveData_t::DropWaypointIfNotInUse() {
  if (!HasActiveWaypoint() || IsWaypointInUse()) return false;
  NotifyActiveWaypointResetting();
  m_waypointKey.Reset();
  NotifyActiveWaypointReset();
  return true;
}

bool ActiveData_t::DropRouteIfNotInUse() {
  if (!HasActiveRoute() || IsRouteInUse()) return false;
  // Here listeners hear of the selection change before Resetting; in ResetActiveRoute it comes
  // after. Both happen while the key is still set.
  ResetSelectedRoutePoints();
  NotifyActiveRouteResetting();
  m_routeKey.Reset();
  NotifyActiveRouteReset();
  return true;
}

bool ActiveData_t::DropTrackIfNotInUse() {
  if (!HasActiveTrack() || IsTrackInUse()) return false;
  // Same order as for the route: selection, Resetting, key, Reset.
  ResetSelectedTrackPoints();
  NotifyActiveTrackResetting();
  m_trackKey.Reset();
  NotifyActiveTrackReset();
  return true;
}

bool ActiveData_t::DropKmlOverlayIfNotInUse() {
  if (!HasActiveKmlOverlay() || IsKmlOverlayInUse()) return false;
  NotifyActiveKmlOverlayResetting();
  m_kmlOverlayKey.Reset();
  // No Removed is sent, so listeners can tell that the overlay was let go by its users and not
  // taken away.
  NotifyActiveKmlOverlayReset();
  return true;
}

// ---- Activation by the derived class ----

void ActiveData_t::SetActiveRoute(const RouteId_t& key, const Route_t& route) {
  m_route = route;
  m_routeKey = key;
  // Set directly, since ResetSelectedRoutePoints would notify. Activation sends no notification
  // here and leaves the use count alone.
  m_routePointsFirst = m_routePointsLast = kEnd;
}

void ActiveData_t::SetActiveTrack(const TrackId_t& key, const Track_t& track) {
  m_track = track;
  m_trackKey = key;
  // Indices from the previous track must not carry over to this one.
  m_trackPointsFirst = m_trackPointsLast = kEnd;
}

void ActiveData_t::SetActiveWaypoint(const WaypointId_t& key, const Waypoint_t& waypoint) {
  m_waypoint = waypoint;
  m_waypointKey = key;
}

void ActiveData_t::SetActiveKmlOverlay(const KmlOverlayDataId_t& key, const KmlOverlayData_t& overlay) {
  m_kmlOverlay = overlay;
  m_kmlOverlayKey = key;
}

// ---- Notifications ----

#define VDB_ACTIVE_DATA_NOTIFY(name) \
  void ActiveData_t::Notify##name() { Notify(&Listener_t::On##name); }

// Each line defines one method: this one makes NotifyActiveTrackResetting, which calls
// OnActiveTrackResetting on the listeners. A new event needs both names declared in the class and
// its listener type as well as a line here.
VDB_ACTIVE_DATA_NOTIFY(ActiveTrackResetting)
VDB_ACTIVE_DATA_NOTIFY(WaypointGroupClearing)
VDB_ACTIVE_DATA_NOTIFY(ActiveWaypointResetting)
VDB_ACTIVE_DATA_NOTIFY(ActiveRouteResetting)
VDB_ACTIVE_DATA_NOTIFY(ActiveKmlOverlayResetting)
VDB_ACTIVE_DATA_NOTIFY(ActiveDataChanged)
VDB_ACTIVE_DATA_NOTIFY(ActiveRouteReset)
VDB_ACTIVE_DATA_NOTIFY(ActiveRouteKeyChanged)
VDB_ACTIVE_DATA_NOTIFY(ActiveRouteUpdated)
VDB_ACTIVE_DATA_NOTIFY(ActiveRouteRemoved)
VDB_ACTIVE_DATA_NOTIFY(SelectedRoutePointsChanged)
VDB_ACTIVE_DATA_NOTIFY(ActiveTrackReset)
VDB_ACTIVE_DATA_NOTIFY(ActiveTrackKeyChanged)
VDB_ACTIVE_DATA_NOTIFY(ActiveTrackUpdated)
VDB_ACTIVE_DATA_NOTIFY(SelectedTrackPointsChanged)
VDB_ACTIVE_DATA_NOTIFY(ActiveTrackRemoved)
VDB_ACTIVE_DATA_NOTIFY(WaypointGroupCleared)
VDB_ACTIVE_DATA_NOTIFY(WaypointGroupKeyChanged)
VDB_ACTIVE_DATA_NOTIFY(WaypointGroupUpdated)
VDB_ACTIVE_DATA_NOTIFY(WaypointGroupRemoved)
VDB_ACTIVE_DATA_NOTIFY(ActiveWaypointReset)
VDB_ACTIVE_DATA_NOTIFY(ActiveWaypointKeyChanged)
VDB_ACTIVE_DATA_NOTIFY(ActiveWaypointUpdated)
VDB_ACTIVE_DATA_NOTIFY(ActiveWaypointRemoved)
VDB_ACTIVE_DATA_NOTIFY(ActiveKmlOverlayReset)
VDB_ACTIVE_DATA_NOTIFY(ActiveKmlOverlayKeyChanged)
VDB_ACTIVE_DATA_NOTIFY(ActiveKmlOverlayUpdated)
VDB_ACTIVE_DATA_NOTIFY(ActiveKmlOverlayRemoved)

#undef VDB_ACTIVE_DATA_NOTIFY

}  // namespace vdb
