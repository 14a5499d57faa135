/*
 * Implements the database's construction, lookups, content transfer and transaction frame.
 * BeginChange and EndTransaction enclose a change: they tell the observers through the broadcaster
 * and, when there is a journal, record the start and end markers. Change flags gather in between,
 * are handed to the observers at the end and then return to zero. Lookups return pointers into the
 * tables, with null for an unknown key.
 */
#include "vdb/database/VDB_Database.h"

#include <exception>

#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_Actions.h"

namespace vdb {

// A length of 3 is accepted; 2 throws and leaves the old limit in place. Waypoints already stored
// are not looked at.
void Database_t::SetMaxWaypointNameLength(unsigned length) {
  if (length < 3) throw glo::Assert_t("VDB_Database", __LINE__);
  m_maxWaypointNameLength = length;
}

Database_t::Database_t(const Name_t& waypointNamePrefix, unsigned maxWaypointNameLength)
    : m_volumeLabel(1), m_waypointNamePrefix(waypointNamePrefix), m_maxWaypointNameLength(maxWaypointNameLength) {
  if (maxWaypointNameLength < 3) throw glo::Assert_t("VDB_Database", 166);
  m_route0.reserve(1);
}

Database_t::Database_t(const Database_t& other)
    : jnl::Database_t(other),
      glo::RefCounter_t(other),
      m_waypoints(other.m_waypoints),
      m_routes(other.m_routes),
      m_tracks(other.m_tracks),
      m_kmlOverlays(other.m_kmlOverlays),
      m_route0(other.m_route0),
      m_maps(other.m_maps),
      m_volumeLabel(other.m_volumeLabel),
      m_routeIndex(other.m_routeIndex),
      m_waypointNamePrefix(other.m_waypointNamePrefix),
      m_maxWaypointNameLength(other.m_maxWaypointNameLength) {
  // Copying a vector need not carry over its spare capacity, so it is reserved again.
  m_route0.reserve(1);
}

Database_t::~Database_t() noexcept = default;

// Route0 entries and the volume label do not count: a database holding only a route0 entry is
// empty here, which is why TakeContents tests that table separately.
bool Database_t::IsEmpty() const {
  return m_waypoints.empty() && m_routes.empty() && m_tracks.empty() && m_kmlOverlays.empty() && m_maps.empty();
}

void Database_t::Clear() {
  {
    SuspendJournal_t recordNothing(*this);
    EraseAllWaypoints();
    EraseAllTracks();
    EraseAllRoute0();
    EraseAllMaps();
    ResetVolumeLabel();
    EraseAllKmlOverlays();
  }
  // The inner scope has ended the suspension by now. Dropping the journal leaves no recorded
  // action that refers to the contents just erased.
  if (jnl::Journal_t* journal = GetJournal()) journal->DropAll();
}

void Database_t::TakeContents(Database_t& source) {
  glo::Assert(&source != this && IsEmpty() && m_route0.empty() && !IsRecording(), __FILE__, __LINE__);
  // Must be evaluated before the swaps, while source still has its contents. A source with
  // waypoints alone yields the waypoint and volume label flags.
  const std::pair<bool, unsigned> tables[] = {
      {!source.m_waypoints.empty(), kWaypointsChanged}, {!source.m_routes.empty(), kRoutesChanged},
      {!source.m_tracks.empty(), kTracksChanged},       {!source.m_route0.empty(), kRoute0Changed},
      {!source.m_maps.empty(), kMapsChanged},           {!source.m_kmlOverlays.empty(), kKmlOverlaysChanged},
      {true, kVolumeLabelChanged}};
  for (const auto& [changed, flag] : tables) {
    if (changed) SetFlag(flag);
  }
  m_waypoints.swap(source.m_waypoints);
  m_routes.swap(source.m_routes);
  m_tracks.swap(source.m_tracks);
  m_kmlOverlays.swap(source.m_kmlOverlays);
  m_route0.swap(source.m_route0);
  m_maps.swap(source.m_maps);
  m_volumeLabel.swap(source.m_volumeLabel);
  m_routeIndex.swap(source.m_routeIndex);
  // Copied, not swapped, so both databases hold the same count afterwards. The name prefix and
  // length limit are not taken over.
  m_waypointNameCounter = source.m_waypointNameCounter;
  // Source now holds this database's empty tables; its search index is out
  // of date.
  source.SetFlag(kWaypointsChanged);
  // Comes after SetFlag, so that no change flag stays pending for source's next EndTransaction.
  source.m_changeFlags = 0;
}

// Observers hear first; if one throws, or a delivery is already running, no start marker is
// recorded. With a transaction already open, the change joins it instead of starting another.
void Database_t::BeginChange() {
  m_broadcaster.NotifyTransactionStarted();
  jnl::Journal_t* journal = GetJournal();
  if (journal && !journal->HasOpenTransaction()) RecordAction(StartTransaction_t(this));
}

void Database_t::EndTransaction() {
  // Inside a delivery nothing may change: fail before anything does.
  m_broadcaster.CheckNotNotifying();
  std::exception_ptr failure;
  try {
    m_broadcaster.NotifyTransactionComplete(m_changeFlags);
  } catch (...) {
    // The transaction ends all the same: a later command must not join it.
    failure = std::current_exception();
  }
  // The end marker is recorded after the observers have run, and only if a transaction is open at
  // that point.
  jnl::Journal_t* journal = GetJournal();
  if (journal && journal->HasOpenTransaction()) RecordAction(TransactionComplete_t());
  m_changeFlags = 0;
  if (failure) std::rethrow_exception(failure);
}

// Does nothing without a journal. The journal gets a clone, so callers may pass a temporary.
void Database_t::RecordAction(const jnl::Action_t& action) {
  if (jnl::Journal_t* journal = GetJournal()) journal->Append(action.Clone());
}

bool Database_t::IsReplayingOpenTransaction() const {
  const jnl::Journal_t* replaying = GetReplayingJournal();
  return replaying && replaying->HasOpenTransaction();
}

namespace {
// The result points at the stored record itself and dangles once that entry is erased.
template <class Table, class Key>
const typename Table::mapped_type* Find(const Table& table, const Key& key) {
  auto it = table.find(key);
  return it == table.end() ? nullptr : &it->second;
}
}  // namespace

const Waypoint_t* Database_t::FindWaypoint(const WaypointId_t& key) const { return Find(m_waypoints, key); }
const Route_t* Database_t::FindRoute(const RouteId_t& key) const { return Find(m_routes, key); }
const Track_t* Database_t::FindTrack(const TrackId_t& key) const { return Find(m_tracks, key); }
const KmlOverlayData_t* Database_t::FindKmlOverlay(const KmlOverlayDataId_t& key) const {
  return Find(m_kmlOverlays, key);
}

// Returns a copy, so a caller can loop over it while changing routes; an unindexed waypoint gives
// an empty set.
Database_t::RouteKeySet_t Database_t::GetRoutesUsingWaypoint(const WaypointId_t& key) const {
  auto it = m_routeIndex.find(key);
  return it == m_routeIndex.end() ? RouteKeySet_t() : it->second;
}

bool Database_t::HasNoProximityWaypoints() const {
  for (const auto& [key, waypoint] : m_waypoints)
    if (waypoint.proximity.IsSet()) return false;
  return true;
}

// Keeps the observer unsubscribed for this object's lifetime. Database and observer must both
// outlive it, since the destructor uses them again, and it subscribes the observer even if it was
// not subscribed before.
Detach_t::Detach_t(Database_t& database, Observer_t* observer) : m_database(database), m_observer(observer) {
  m_database.GetBroadcaster().Detach(m_observer);
}

Detach_t::~Detach_t() {
  try {
    m_database.GetBroadcaster().Attach(m_observer);
  } catch (...) {
    // The observer stays deaf rather than the destructor failing.
  }
}

}  // namespace vdb
