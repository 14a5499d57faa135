#pragma once
// What the avoidances dialog does with its private copy of the stored
// avoidances: it copies the stored road and area avoidances into the
// avoidances database once, follows the database to record which stored
// road avoidances were renamed, changed or erased and which product each
// road belongs to, and writes exactly those changes back when asked. A road
// avoidance whose only change is its name keeps its stored data (its avoided
// road links above all, which the database's routes do not carry); a
// changed one is stored anew from its route.
//
// The stored list looks names up ignoring letter case and takes the first
// match in its order. Two stored names that differ only in letter case load
// under distinct keys; to reach the right entry the write-back renames such
// entries (and any renamed or erased one) in the stored order, through
// temporary names, so that no rename lands on another entry and open and
// apply keep the number of stored avoidances.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "art/ART_AvoidancesDatabase.h"
#include "art/ART_RoadProductMap.h"
#include "geo/GEO_Polyline.h"
#include "geo/GEO_Position.h"
#include "vdb/records/VDB_Name.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_RoutePreferences.h"
#include "vdb/records/VDB_WaypointId.h"

namespace art {

// A waypoint with the database's defaults at the position, under the
// database's next automatic waypoint name.
vdb::WaypointId_t CreateAvoidanceWaypoint(AvoidancesDatabase_t& database, const geo::Position_t& position);

// The shape of a road avoidance's route: two points at the start, two at the
// stop; the middle two carry the route-calculation mark, the leg between
// them follows the polyline and the legs at each place are direct.
vdb::Route_t MakeRoadAvoidanceRoute(const AvoidancesDatabase_t& database, const vdb::WaypointId_t& start1,
                                    const vdb::WaypointId_t& start2, const vdb::WaypointId_t& stop1,
                                    const vdb::WaypointId_t& stop2, const geo::Polyline_t& polyline);

// The avoided stretch of a road avoidance's route: the legs from its second
// point up to its second-to-last one. False for a route of fewer than four
// points (nothing is appended then).
bool GetRoadPolyline(const vdb::Route_t& route, geo::Polyline_t& polyline);

class AvoidancesEdits_t : public AvoidancesDatabaseListener_t {
 public:
  // The id of the product the dialog's map shows now.
  using ShownProduct_t = std::function<std::uint32_t()>;
  // Makes the waypoints of the loaded routes.
  using CreateWaypoint_t = std::function<vdb::WaypointId_t(const geo::Position_t&)>;
  // A stored road avoidance as loaded: its name in the store and the name
  // of its route now; erased when the route went.
  struct Loaded_t {
    vdb::Name_t stored;
    vdb::Name_t current;
    bool erased = false;
  };

  // Both borrowed; nothing is loaded yet.
  AvoidancesEdits_t(AvoidancesDatabase_t& database, ShownProduct_t shownProduct);
  ~AvoidancesEdits_t() override;
  AvoidancesEdits_t(const AvoidancesEdits_t&) = delete;
  AvoidancesEdits_t& operator=(const AvoidancesEdits_t&) = delete;

  // Copies the stored avoidances into the database (a second call does
  // nothing), then starts following the database, so the copy itself is no
  // change.
  void Load(const vdb::RoutePreferencesIntf_t& preferences, const CreateWaypoint_t& createWaypoint);
  // Writes the changes made since loading (or since the last write) into the
  // stored avoidances; nothing before loading or without a change.
  void Write(vdb::RoutePreferencesIntf_t& preferences);

  bool IsLoaded() const { return m_loaded; }
  bool IsModified() const { return m_modified; }
  const RoadProductMap_t& GetRoadProducts() const { return m_roadProducts; }
  RoadProductMap_t& GetRoadProducts() { return m_roadProducts; }
  const std::vector<Loaded_t>& GetLoaded() const { return m_loadedRoads; }
  const std::vector<std::wstring>& GetChangedNames() const { return m_changedNames; }

  void OnRteKeyChanged(const vdb::RouteId_t& oldKey, const vdb::RouteId_t& newKey) override;
  void OnRteErased(const vdb::RouteId_t& key) override;
  void OnRteInserted(const vdb::RouteId_t& key, const vdb::Route_t& route) override;
  void OnRteUpdated(const vdb::RouteId_t& key, const vdb::Route_t& route) override;
  void OnTransactionComplete(unsigned changeFlags) override;
  void OnAreaAvoidancesChanged() override;

 private:
  Loaded_t* FindLoaded(const vdb::Name_t& current);
  void WriteLoadedRoads(vdb::RouteAvoidancesIntf_t& stored);

  AvoidancesDatabase_t& m_database;
  ShownProduct_t m_shownProduct;
  RoadProductMap_t m_roadProducts;
  std::vector<Loaded_t> m_loadedRoads;  // in the stored order
  std::vector<std::wstring> m_changedNames;
  bool m_loaded = false;
  bool m_modified = false;
};

}  // namespace art
