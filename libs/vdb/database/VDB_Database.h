#pragma once
// The model of one document: waypoints, routes, tracks, KML overlays, the
// route-0 mark, the map set and its name.
//
// Every change follows one protocol: BeginChange (OnTransactionStarted, and
// a start marker when the recording journal has no open transaction), the
// table's change flag, the undo action into the recording journal, the
// table change, one notification. The caller ends each user command with
// EndTransaction, which reports the accumulated flags. Operations record
// their undo action before they change a table or notify, so an observer
// that throws leaves an open transaction that can be rolled back.
//
// User interface thread only; no locks.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "geo/GEO_Box.h"
#include "glo/GLO_SmartPtr.h"
#include "jnl/JNL_Action.h"
#include "jnl/JNL_Database.h"
#include "vdb/database/VDB_Broadcaster.h"
#include "vdb/records/VDB_KmlOverlayData.h"
#include "vdb/records/VDB_KmlOverlayDataId.h"
#include "vdb/records/VDB_Map.h"
#include "vdb/records/VDB_Name.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Route0Entry.h"
#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_TrackId.h"
#include "vdb/records/VDB_VolumeLabel.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace vdb {

// Old waypoint keys and the keys they were given, in the full key order.
using WaypointRenameMap_t = std::map<WaypointId_t, WaypointId_t>;

class FilterIntf_t;
namespace impl {
class DatabaseIndex_t;
}

// ---- Merging (issue 17) ----
// For one merge: each incoming waypoint key (by name) and the key under which
// that waypoint is available here; empty while undecided.
using MergeKeyMap_t = std::map<WaypointId_t, glo::Optional_t<WaypointId_t>, NameOrder_t>;

class Database_t : public jnl::Database_t, public glo::RefCounter_t {
 public:
  using WaypointTable_t = std::map<WaypointId_t, Waypoint_t, NameOrder_t>;
  using RouteTable_t = std::map<RouteId_t, Route_t, NameOrder_t>;
  using TrackTable_t = std::map<TrackId_t, Track_t, NameOrder_t>;
  using KmlOverlayTable_t = std::map<KmlOverlayDataId_t, KmlOverlayData_t, NameOrder_t>;
  using Route0Table_t = std::vector<Route0Entry_t>;
  using MapTable_t = std::set<Map_t, MapOrder_t>;
  using RouteKeySet_t = std::set<RouteId_t, NameOrder_t>;
  // For each waypoint a route point uses, the routes that use it.
  using RouteIndex_t = std::map<WaypointId_t, RouteKeySet_t, NameOrder_t>;

  // The prefix and the longest name (more than 2; glo::Assert_t
  // VDB_Database line 166 otherwise) of the waypoint names the database
  // makes up.
  Database_t(const Name_t& waypointNamePrefix, unsigned maxWaypointNameLength);
  // The tables, the name prefix and the maximum length; no observers, no
  // journal, no change flags, the name counter at 1, no active track.
  Database_t(const Database_t& other);
  Database_t& operator=(const Database_t&) = delete;
  ~Database_t() noexcept override;

  // True when no waypoint, route, track, KML overlay or map is stored (the
  // route-0 mark and the map-set name do not count).
  bool IsEmpty() const;
  // Empties every table, each erase-all with its flag and notification but
  // recording nothing, then drops every action of the recording journal
  // (with Discard), so nothing cleared can be undone. For a document that
  // is being replaced.
  void Clear();
  // Moves every record of source into this database, which must be empty
  // and record nothing (glo::Assert_t otherwise), without per-record
  // notifications, as the document reader fills one: the change flags are
  // set for the caller's EndTransaction. The name counter comes along;
  // source is left empty. For an import read into a fresh database and
  // taken over only once it succeeded.
  void TakeContents(Database_t& source);

  // ---- Change protocol ----
  Broadcaster_t& GetBroadcaster() { return m_broadcaster; }
  void BeginChange();
  // Sends OnTransactionComplete with the flags, appends a completion marker
  // when the recording journal has an open transaction, clears the flags.
  // The marker and the clearing also happen when an observer throws.
  void EndTransaction();
  // Appends a clone of the action when a journal records.
  void RecordAction(const jnl::Action_t& action);
  unsigned GetChangeFlags() const { return m_changeFlags; }
  // Grows with every change of any table: what was read of the tables at
  // one version is still so while it lasts.
  std::uint64_t GetTableVersion() const { return m_tableVersion; }
  // A journal's transaction is being replayed and is not finished: undo and
  // redo restore keys exactly, without automatic renaming.
  bool IsReplayingOpenTransaction() const;

  // ---- Tables ----
  const WaypointTable_t& GetWaypoints() const { return m_waypoints; }
  const RouteTable_t& GetRoutes() const { return m_routes; }
  const TrackTable_t& GetTracks() const { return m_tracks; }
  const KmlOverlayTable_t& GetKmlOverlays() const { return m_kmlOverlays; }
  const Route0Table_t& GetRoute0() const { return m_route0; }
  const MapTable_t& GetMaps() const { return m_maps; }
  const VolumeLabel_t& GetVolumeLabel() const { return m_volumeLabel.front(); }
  const RouteIndex_t& GetRouteIndex() const { return m_routeIndex; }
  // The stored record, or null.
  const Waypoint_t* FindWaypoint(const WaypointId_t& key) const;
  const Route_t* FindRoute(const RouteId_t& key) const;
  const Track_t* FindTrack(const TrackId_t& key) const;
  const KmlOverlayData_t* FindKmlOverlay(const KmlOverlayDataId_t& key) const;
  bool HasWaypoint(const WaypointId_t& key) const { return m_waypoints.count(key) != 0; }
  bool HasRoute(const RouteId_t& key) const { return m_routes.count(key) != 0; }
  bool HasTrack(const TrackId_t& key) const { return m_tracks.count(key) != 0; }
  // The routes that use the waypoint (a copy; empty when none).
  RouteKeySet_t GetRoutesUsingWaypoint(const WaypointId_t& key) const;
  // True when no waypoint has a proximity distance.
  bool HasNoProximityWaypoints() const;
  // The track the track dialogs work on; cleared when it is erased, renamed
  // with it.
  const glo::Optional_t<TrackId_t>& GetActiveTrack() const { return m_activeTrack; }
  void SetActiveTrack(const glo::Optional_t<TrackId_t>& key) { m_activeTrack = key; }

  // ---- Waypoints ----
  // KeyExists_t when the name is taken.
  WaypointTable_t::const_iterator InsertWaypoint(const WaypointId_t& key, const Waypoint_t& waypoint);
  // The same for a record the caller has no more use for: moved into the
  // table, not copied (a file's import stores thousands).
  WaypointTable_t::const_iterator InsertWaypoint(const WaypointId_t& key, Waypoint_t&& waypoint);
  // Stamps the waypoint's modification time with the current time (kept by
  // the caller's waypoint even when the insertion fails), then inserts it.
  WaypointTable_t::const_iterator InsertNewWaypoint(const WaypointId_t& key, Waypoint_t& waypoint);
  // KeyNotFound_t when absent. The stored key stays as it was.
  WaypointTable_t::const_iterator UpdateWaypoint(const WaypointId_t& key, const Waypoint_t& waypoint);
  // 0 when absent or used by a route (then nothing happens at all).
  std::size_t EraseWaypoint(const WaypointId_t& key);
  // Nothing when the names are identical; a change of letter case is a real
  // re-key. KeyExists_t when another waypoint has the new name,
  // KeyNotFound_t when the old one is absent. The routes that use the
  // waypoint follow: their points take the new key, and automatically named
  // routes that start or end there are renamed.
  void ChangeWaypointKey(WaypointId_t oldKey, const WaypointId_t& newKey);
  // Erases all routes first (see EraseAllRoutes), then every waypoint; the
  // name counter goes back to 1. While a journal records, each erased
  // waypoint is recorded, so the whole erase can be undone.
  void EraseAllWaypoints();

  // ---- Routes ----
  // Rebuilds the route's polyline; with the automatic-name flag (and outside
  // a replay) gives the caller's key the route's automatic name; then
  // validates: KeyExists_t, InvalidRoute_t (no points, or a generated first
  // point), KeyNotFound_t (a point's waypoint is missing).
  RouteTable_t::const_iterator InsertRoute(RouteId_t& key, Route_t& route);
  // The same without polyline rebuild and renaming.
  RouteTable_t::const_iterator InsertRouteAsIs(const RouteId_t& key, const Route_t& route);
  // Replaces the route; an automatically named route may get a new name
  // (written into the key). Everything is checked before anything changes:
  // a failed update leaves the stored route, its links and its mark alone.
  // Route-only waypoints the route no longer uses are erased unless another
  // route uses them.
  RouteTable_t::const_iterator UpdateRoute(RouteId_t& key, Route_t& route);
  // 0 when absent. Erases the route's route-only waypoints that no other
  // route uses, and the route-0 mark when it named the route.
  std::size_t EraseRoute(const RouteId_t& key);
  // The two keys must be different objects. Nothing when neither key is
  // automatic and the texts are identical. With automatic naming the new key
  // may receive the route's automatic name. Checked before anything
  // changes; nothing is recorded or sent when the name does not change.
  void ChangeRouteKey(const RouteId_t& oldKey, RouteId_t& newKey, bool automaticNaming);
  // While a journal records, the route-0 mark and each route are recorded,
  // so the whole erase can be undone.
  void EraseAllRoutes();
  // The checks of a route insertion, in this order: KeyExists_t,
  // InvalidRoute_t, KeyNotFound_t for the first missing waypoint.
  void ValidateNewRoute(const RouteId_t& key, const Route_t& route) const;
  // The same with the presence of a point's waypoint told by hasWaypoint,
  // for a caller that can tell it more quickly than a search of the table.
  void ValidateNewRoute(const RouteId_t& key, const Route_t& route,
                        const std::function<bool(const WaypointId_t&)>& hasWaypoint) const;

  // ---- Tracks ----
  TrackTable_t::const_iterator InsertTrack(const TrackId_t& key, Track_t& track);
  // The same for a track the caller has no more use for: it is moved into
  // the table, not copied (a long track's polyline is a cell per point).
  TrackTable_t::const_iterator InsertTrack(const TrackId_t& key, Track_t&& track);
  // The same for a track whose polyline its reader built from its points
  // (RebuildPolyline) after the last of them: stored as it is, unchecked.
  TrackTable_t::const_iterator InsertBuiltTrack(const TrackId_t& key, Track_t&& track);
  TrackTable_t::const_iterator UpdateTrack(const TrackId_t& key, Track_t& track);
  std::size_t EraseTrack(const TrackId_t& key);
  void ChangeTrackKey(const TrackId_t& oldKey, const TrackId_t& newKey);
  // While a journal records, each erased track is recorded.
  void EraseAllTracks();

  // ---- Map set and its name ----
  MapTable_t::const_iterator InsertMap(const Map_t& map);
  std::size_t EraseMap(const Map_t& map);
  // While a journal records, each erased map is recorded.
  void EraseAllMaps();
  // Sets the name (rebuilt from the maps when automatic); records and sends
  // only when it changed. The stored entry itself may be passed: it then
  // rebuilds the automatic name.
  void SetVolumeLabel(const VolumeLabel_t& label);
  // Makes the name automatic again, rebuilt from the maps; sends
  // OnVolumeLabelReset when it changed (and records it while a journal
  // records).
  void ResetVolumeLabel();

  // ---- KML overlays ----
  KmlOverlayTable_t::const_iterator InsertKmlOverlay(const KmlOverlayDataId_t& key, const KmlOverlayData_t& overlay);
  // Stamps the overlay's time with the current time, then inserts it.
  KmlOverlayTable_t::const_iterator InsertNewKmlOverlay(const KmlOverlayDataId_t& key, KmlOverlayData_t& overlay);
  std::size_t EraseKmlOverlay(const KmlOverlayDataId_t& key);
  // While a journal records, each erased overlay is recorded; its files go
  // when that record is dropped from the journal.
  void EraseAllKmlOverlays();

  // ---- Route 0 ----
  // KeyExists_t naming the marked route when a mark exists; KeyNotFound_t
  // when the route is not stored.
  void InsertRoute0(const Route0Entry_t& entry);
  void EraseRoute0();
  // Recorded while a journal records.
  void EraseAllRoute0();

  // ---- Names ----
  // Gives the key a fresh numbered name no waypoint here has: the prefix,
  // cut to leave room for the number, then the name counter with at least
  // three digits. The name never exceeds the maximum length: when the
  // counter no longer fits it starts again at 1, and when every number that
  // fits is taken glo::OutOfRange_t is raised.
  void AssignNewWaypointName(WaypointId_t& key);
  // The same with this maximum (more than 2, else glo::Assert_t) for the
  // one call.
  void AssignNewWaypointName(unsigned maxLength, WaypointId_t& key);
  // Makes the key's name free in this database (vdb::MakeUnique...).
  void MakeDistinctWaypointId(WaypointId_t& key);
  void MakeDistinctRouteId(RouteId_t& key);
  void MakeDistinctTrackId(TrackId_t& key);
  // A new key with the route's automatic name, free here, flag set.
  RouteId_t MakeAutomaticRouteId(const Route_t& route);
  // Replaces each point key found in the map (full key order) by the key it
  // maps to. The map must not be empty.
  void RenameRouteWaypoints(const WaypointRenameMap_t& renames, Route_t& route) const;
  // A track key of that name, made free in this database.
  TrackId_t NewTrackId(const std::wstring& name);

  // ---- Document stream (VDB_DocWriter.cpp, VDB_DocReader.cpp) ----
  // Every record in the layout of the context's versions; no header.
  void Write(DocContext_t& context) const;
  // Fills the tables from the records after a header, without
  // notifications (the change flags are set); returns the waypoints given
  // new names. BadStream_t for a malformed stream.
  WaypointRenameMap_t Read(DocContext_t& context);

  // ---- Queries and bounds (issue 17) ----
  // Read-only questions by area; each returns the keys in table order and
  // asks the filter only about records that can qualify.
  using WaypointKeySet_t = std::set<WaypointId_t, NameOrder_t>;
  using TrackKeySet_t = std::set<TrackId_t, NameOrder_t>;
  using KmlOverlayKeySet_t = std::set<KmlOverlayDataId_t, NameOrder_t>;
  // Routes with a leg whose corners' box meets the box; a route of one point
  // when the box holds that point.
  RouteKeySet_t FindRoutesInBox(const geo::Box_t& box, const FilterIntf_t& filter) const;
  // Routes that pass within the radius: a leg whose nearest point to the
  // centre lies on it within the radius, or a corner closer than the radius;
  // a route of one point closer than the radius.
  RouteKeySet_t FindRoutesNear(const geo::Circle_t& circle, const FilterIntf_t& filter) const;
  TrackKeySet_t FindTracksInBox(const geo::Box_t& box, const FilterIntf_t& filter) const;
  TrackKeySet_t FindTracksNear(const geo::Circle_t& circle, const FilterIntf_t& filter) const;
  WaypointKeySet_t FindWaypointsInBox(const geo::Box_t& box, const FilterIntf_t& filter) const;
  // Overlays with a ground overlay whose box meets the box. A ground overlay
  // without a usable box is passed over.
  KmlOverlayKeySet_t FindKmlOverlaysInBox(const geo::Box_t& box) const;
  // Waypoints whose proximity circle's box meets the box.
  WaypointKeySet_t FindProximityWaypointsInBox(const geo::Box_t& box, const FilterIntf_t& filter) const;
  // Waypoints closer to the outer centre than its radius and, with an inner
  // circle, not closer to the inner centre than its radius. An inner radius
  // above the outer one raises glo::OutOfRange_t.
  WaypointKeySet_t FindWaypointsNear(const geo::Circle_t& outer, const glo::Optional_t<geo::Circle_t>& inner,
                                     const FilterIntf_t& filter) const;
  // The box of every route, track, waypoint and KML overlay (one without a
  // usable box is passed over); empty for an empty database.
  geo::Box_t GetBounds() const;
  // False as soon as a waypoint of type 0 or 14 is stored.
  bool HasNoUserWaypoints() const;

  // ---- Table operations (issue 17) ----
  // Erases, one by one, every waypoint no route point names.
  void EraseWaypointsWithoutRoutes();
  // Inserts the tracks of other that this database lacks; returns the keys
  // present in both whose tracks differ.
  TrackKeySet_t MergeTracks(const Database_t& other);
  // Inserts the maps of other that this map set lacks.
  void MergeMaps(const Database_t& other);

  // ---- Merging (issue 17) ----
  // Takes over the waypoints of other: free names are inserted, equal ones
  // left alone, a route-only point here that has the name of an incoming
  // user waypoint is renamed. Returns this database's keys of user
  // waypoints that differ on the two sides.
  WaypointKeySet_t MergeWaypoints(const Database_t& other, MergeKeyMap_t& keyMap);
  // Makes sure every waypoint the route's points name is here, and points
  // the route at the keys under which they are. The route is not inserted.
  void PrepareMergedRoute(const Database_t& other, Route_t& route, MergeKeyMap_t& keyMap, bool automaticName);
  // Takes over the routes of other; returns the incoming keys of routes that
  // differ on the two sides and were not taken over.
  RouteKeySet_t MergeRoutes(const Database_t& other, MergeKeyMap_t& keyMap);

  const Name_t& GetWaypointNamePrefix() const { return m_waypointNamePrefix; }
  unsigned GetMaxWaypointNameLength() const { return m_maxWaypointNameLength; }
  // The defaults of names made for new waypoints (the waypoint preferences
  // change them while a document is open). A length below 3 leaves no room
  // for a number and is a failed check, changing nothing.
  void SetWaypointNamePrefix(const Name_t& prefix) { m_waypointNamePrefix = prefix; }
  void SetMaxWaypointNameLength(unsigned length);
  std::uint32_t GetWaypointNameCounter() const { return m_waypointNameCounter; }
  // Names made here continue another database's numbering (0 counts as 1).
  void SetWaypointNameCounter(std::uint32_t next) { m_waypointNameCounter = next == 0 ? 1 : next; }

 private:
  friend class DocReader_t;
  // Every table change sets a flag first, which also retires the search
  // index.
  void SetFlag(unsigned flag) {
    m_changeFlags |= flag;
    ++m_tableVersion;
  }
  // The search index of the current tables; built on demand, and only kept
  // while no change is under way (null then). Queries may come from several
  // drawing threads at once: the index is built and handed out under a lock.
  std::shared_ptr<const impl::DatabaseIndex_t> GetIndex() const;
  bool IsRecording() const { return GetJournal() != nullptr; }
  // Adds or removes the route's links in the route reference index.
  void LinkRoute(const RouteId_t& key, const Route_t& route);
  void UnlinkRoute(const RouteId_t& key, const Route_t& route);
  // Drops the route-0 mark when it names the route (recorded, notified with
  // OnRt0Cleared). Called before the route's own action is recorded, so an
  // undo restores the route before the mark.
  void DropRoute0MarkOf(const RouteId_t& key);
  // The key an automatically named route gets: its automatic name, kept
  // when it equals current, else made free. Outside a replay only.
  RouteId_t FinalRouteKey(const RouteId_t& key, const Route_t& route, const RouteId_t* current);
  // The distinct waypoint keys of the route's points whose type makes them
  // route-only.
  std::vector<WaypointId_t> RouteOnlyWaypoints(const Route_t& route) const;
  void RekeyWaypointAcrossRoutes(const WaypointId_t& oldKey, const WaypointId_t& newKey);
  // Both waypoint insertions: the record copied or moved into the table as
  // it is passed (defined where the two insertions are).
  template <class Record_t>
  WaypointTable_t::const_iterator EmplaceWaypoint(const WaypointId_t& key, Record_t&& waypoint);
  // The track insertions: the track is moved into the table when take is
  // set, else copied; its polyline is rebuilt unless built is set.
  TrackTable_t::const_iterator EmplaceTrack(const TrackId_t& key, Track_t& track, bool take, bool built);
  // Stores a new map-set name entry, recorded and sent when it differs.
  void StoreVolumeLabel(VolumeLabel_t label, bool reset);
  // While a journal records: one erase action per entry of the table, in
  // table order, so the erase-all operations can be undone.
  template <class EraseAction, class Table>
  void RecordErasures(const Table& table) {
    if (IsRecording())
      for (const auto& [key, record] : table) RecordAction(EraseAction(this, key, record));
  }

  WaypointTable_t m_waypoints;
  RouteTable_t m_routes;
  TrackTable_t m_tracks;
  KmlOverlayTable_t m_kmlOverlays;
  Route0Table_t m_route0;
  MapTable_t m_maps;
  // Holds exactly one entry from construction on.
  std::vector<VolumeLabel_t> m_volumeLabel;
  RouteIndex_t m_routeIndex;
  unsigned m_changeFlags = 0;
  Broadcaster_t m_broadcaster;
  glo::Optional_t<TrackId_t> m_activeTrack;
  std::uint32_t m_waypointNameCounter = 1;
  Name_t m_waypointNamePrefix;
  unsigned m_maxWaypointNameLength;
  std::uint64_t m_tableVersion = 0;
  mutable std::shared_ptr<const impl::DatabaseIndex_t> m_index;
  mutable std::mutex m_indexLock;
};

// Detaches an observer from the database's broadcaster for a scope and
// attaches it again at the end, swallowing a failure of that attach.
class Detach_t {
 public:
  Detach_t(Database_t& database, Observer_t* observer);
  Detach_t(const Detach_t&) = delete;
  Detach_t& operator=(const Detach_t&) = delete;
  ~Detach_t();

 private:
  Database_t& m_database;
  Observer_t* m_observer;
};

// Detaches the database's recording journal for a scope, so changes record
// nothing, and attaches it again at the end.
class SuspendJournal_t {
 public:
  explicit SuspendJournal_t(Database_t& database) : m_database(database), m_journal(database.GetJournal()) {
    database.SetJournal(nullptr);
  }
  SuspendJournal_t(const SuspendJournal_t&) = delete;
  SuspendJournal_t& operator=(const SuspendJournal_t&) = delete;
  ~SuspendJournal_t() { m_database.SetJournal(m_journal); }

 private:
  Database_t& m_database;
  jnl::Journal_t* m_journal;
};

}  // namespace vdb
