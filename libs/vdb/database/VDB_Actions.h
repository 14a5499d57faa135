#pragma once
// The undo actions of the database: each holds its database (not owned)
// and, by value, what it needs to reverse one change through the ordinary
// operations, so the inverse is recorded wherever recording happens.

#include <memory>

#include "jnl/JNL_Action.h"
#include "vdb/database/VDB_Database.h"

namespace vdb {

// Base of the actions bound to a database.
class DatabaseAction_t : public jnl::Action_t {
 public:
  Database_t& GetDatabase() const { return *m_database; }

 protected:
  explicit DatabaseAction_t(Database_t* database) : m_database(database) {}
  Database_t* m_database;
};

// Recorded by InsertWaypoint: erases the waypoint.
class WptInsert_t : public DatabaseAction_t {
 public:
  WptInsert_t(Database_t* database, const WaypointId_t& key) : DatabaseAction_t(database), m_key(key) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<WptInsert_t>(*this); }
  const WaypointId_t& GetKey() const { return m_key; }

 private:
  WaypointId_t m_key;
};

// Recorded by EraseWaypoint: inserts the erased waypoint.
class WptErase_t : public DatabaseAction_t {
 public:
  WptErase_t(Database_t* database, const WaypointId_t& key, const Waypoint_t& waypoint)
      : DatabaseAction_t(database), m_key(key), m_waypoint(waypoint) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<WptErase_t>(*this); }
  const WaypointId_t& GetKey() const { return m_key; }
  const Waypoint_t& GetWaypoint() const { return m_waypoint; }

 private:
  WaypointId_t m_key;
  Waypoint_t m_waypoint;
};

// Recorded by UpdateWaypoint: puts the previous waypoint back.
class WptUpdate_t : public DatabaseAction_t {
 public:
  WptUpdate_t(Database_t* database, const WaypointId_t& key, const Waypoint_t& waypoint)
      : DatabaseAction_t(database), m_key(key), m_waypoint(waypoint) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<WptUpdate_t>(*this); }
  const WaypointId_t& GetKey() const { return m_key; }
  const Waypoint_t& GetWaypoint() const { return m_waypoint; }

 private:
  WaypointId_t m_key;
  Waypoint_t m_waypoint;
};

// Recorded by ChangeWaypointKey: changes the new key back to the old one.
class WptChangeKey_t : public DatabaseAction_t {
 public:
  WptChangeKey_t(Database_t* database, const WaypointId_t& oldKey, const WaypointId_t& newKey)
      : DatabaseAction_t(database), m_oldKey(oldKey), m_newKey(newKey) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<WptChangeKey_t>(*this); }
  const WaypointId_t& GetOldKey() const { return m_oldKey; }
  const WaypointId_t& GetNewKey() const { return m_newKey; }

 private:
  WaypointId_t m_oldKey;
  WaypointId_t m_newKey;
};

// Recorded by route insertions: erases the route.
class RteInsert_t : public DatabaseAction_t {
 public:
  RteInsert_t(Database_t* database, const RouteId_t& key) : DatabaseAction_t(database), m_key(key) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<RteInsert_t>(*this); }
  const RouteId_t& GetKey() const { return m_key; }

 private:
  RouteId_t m_key;
};

// Recorded by EraseRoute: inserts the erased route.
class RteErase_t : public DatabaseAction_t {
 public:
  RteErase_t(Database_t* database, const RouteId_t& key, const Route_t& route)
      : DatabaseAction_t(database), m_key(key), m_route(route) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<RteErase_t>(*this); }
  const RouteId_t& GetKey() const { return m_key; }
  const Route_t& GetRoute() const { return m_route; }

 private:
  RouteId_t m_key;
  Route_t m_route;
};

// Recorded by UpdateRoute: puts the previous route back.
class RteUpdate_t : public DatabaseAction_t {
 public:
  RteUpdate_t(Database_t* database, const RouteId_t& key, const Route_t& route)
      : DatabaseAction_t(database), m_key(key), m_route(route) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<RteUpdate_t>(*this); }
  const RouteId_t& GetKey() const { return m_key; }
  const Route_t& GetRoute() const { return m_route; }

 private:
  RouteId_t m_key;
  Route_t m_route;
};

// Recorded by route re-keying: changes the new key back to the old one.
class RteChangeKey_t : public DatabaseAction_t {
 public:
  RteChangeKey_t(Database_t* database, const RouteId_t& oldKey, const RouteId_t& newKey)
      : DatabaseAction_t(database), m_oldKey(oldKey), m_newKey(newKey) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<RteChangeKey_t>(*this); }
  const RouteId_t& GetOldKey() const { return m_oldKey; }
  const RouteId_t& GetNewKey() const { return m_newKey; }

 private:
  RouteId_t m_oldKey;
  RouteId_t m_newKey;
};

// Recorded by InsertTrack: erases the track.
class TrkInsert_t : public DatabaseAction_t {
 public:
  TrkInsert_t(Database_t* database, const TrackId_t& key) : DatabaseAction_t(database), m_key(key) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<TrkInsert_t>(*this); }
  const TrackId_t& GetKey() const { return m_key; }

 private:
  TrackId_t m_key;
};

// Recorded by EraseTrack: inserts the erased track.
class TrkErase_t : public DatabaseAction_t {
 public:
  TrkErase_t(Database_t* database, const TrackId_t& key, const Track_t& track)
      : DatabaseAction_t(database), m_key(key), m_track(track) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<TrkErase_t>(*this); }
  const TrackId_t& GetKey() const { return m_key; }
  const Track_t& GetTrack() const { return m_track; }

 private:
  TrackId_t m_key;
  Track_t m_track;
};

// Recorded by UpdateTrack: puts the previous track back. The entry shares
// the track's points with the table (a track's chunks are copied only when
// changed) and leaves out the drawing polyline, which UpdateTrack rebuilds
// from the points: an edit of a long track costs the journal next to nothing.
class TrkUpdate_t : public DatabaseAction_t {
 public:
  TrkUpdate_t(Database_t* database, const TrackId_t& key, const Track_t& track)
      : DatabaseAction_t(database), m_key(key), m_track(track.WithoutPolyline()) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<TrkUpdate_t>(*this); }
  const TrackId_t& GetKey() const { return m_key; }
  const Track_t& GetTrack() const { return m_track; }

 private:
  TrackId_t m_key;
  Track_t m_track;
};

// Recorded by ChangeTrackKey: changes the new key back to the old one.
class TrkChangeKey_t : public DatabaseAction_t {
 public:
  TrkChangeKey_t(Database_t* database, const TrackId_t& oldKey, const TrackId_t& newKey)
      : DatabaseAction_t(database), m_oldKey(oldKey), m_newKey(newKey) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<TrkChangeKey_t>(*this); }
  const TrackId_t& GetOldKey() const { return m_oldKey; }
  const TrackId_t& GetNewKey() const { return m_newKey; }

 private:
  TrackId_t m_oldKey;
  TrackId_t m_newKey;
};

// Recorded by InsertMap: erases the map.
class MapInsert_t : public DatabaseAction_t {
 public:
  MapInsert_t(Database_t* database, const Map_t& map) : DatabaseAction_t(database), m_map(map) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<MapInsert_t>(*this); }
  const Map_t& GetMap() const { return m_map; }

 private:
  Map_t m_map;
};

// Recorded by EraseMap: inserts the map.
class MapErase_t : public DatabaseAction_t {
 public:
  MapErase_t(Database_t* database, const Map_t& map) : DatabaseAction_t(database), m_map(map) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<MapErase_t>(*this); }
  const Map_t& GetMap() const { return m_map; }

 private:
  Map_t m_map;
};

// Recorded by InsertKmlOverlay: erases the overlay.
class KovlInsert_t : public DatabaseAction_t {
 public:
  KovlInsert_t(Database_t* database, const KmlOverlayDataId_t& key) : DatabaseAction_t(database), m_key(key) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<KovlInsert_t>(*this); }
  const KmlOverlayDataId_t& GetKey() const { return m_key; }

 private:
  KmlOverlayDataId_t m_key;
};

// Recorded by EraseKmlOverlay: inserts the erased overlay. While it can be undone the overlay's files stay; dropped
// from the journal unreplayed, it deletes them.
class KovlErase_t : public DatabaseAction_t {
 public:
  KovlErase_t(Database_t* database, const KmlOverlayDataId_t& key, const KmlOverlayData_t& overlay)
      : DatabaseAction_t(database), m_key(key), m_overlay(overlay) {}
  void Undo() override;
  void Discard() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<KovlErase_t>(*this); }
  const KmlOverlayDataId_t& GetKey() const { return m_key; }
  const KmlOverlayData_t& GetOverlay() const { return m_overlay; }

 private:
  KmlOverlayDataId_t m_key;
  KmlOverlayData_t m_overlay;
};

// Recorded by InsertRoute0: erases the mark.
class Rt0Insert_t : public DatabaseAction_t {
 public:
  explicit Rt0Insert_t(Database_t* database) : DatabaseAction_t(database) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<Rt0Insert_t>(*this); }
};

// Recorded when the route-0 mark goes: inserts it again.
class Rt0Erase_t : public DatabaseAction_t {
 public:
  Rt0Erase_t(Database_t* database, const Route0Entry_t& entry) : DatabaseAction_t(database), m_entry(entry) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<Rt0Erase_t>(*this); }
  const Route0Entry_t& GetEntry() const { return m_entry; }

 private:
  Route0Entry_t m_entry;
};

// Recorded when the map-set name changes: sets the previous name.
class VolUpdate_t : public DatabaseAction_t {
 public:
  VolUpdate_t(Database_t* database, const VolumeLabel_t& label) : DatabaseAction_t(database), m_label(label) {}
  void Undo() override;
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<VolUpdate_t>(*this); }
  const VolumeLabel_t& GetLabel() const { return m_label; }

 private:
  VolumeLabel_t m_label;
};

// Start of a transaction: its undo ends the transaction the replay opened.
class StartTransaction_t : public DatabaseAction_t {
 public:
  explicit StartTransaction_t(Database_t* database) : DatabaseAction_t(database) {}
  void Undo() override;
  bool IsStartTransaction() const override { return true; }
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<StartTransaction_t>(*this); }
};

// End of a transaction; its undo does nothing.
class TransactionComplete_t : public jnl::Action_t {
 public:
  void Undo() override {}
  bool IsTransactionComplete() const override { return true; }
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<TransactionComplete_t>(*this); }
};

}  // namespace vdb
