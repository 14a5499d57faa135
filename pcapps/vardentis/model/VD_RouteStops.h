#pragma once
// The via points ("stops") of the route dialog's list without the list: the
// keys in route order with an "<end>" row after them, the editing of that
// order, the predicates of the edit commands over the selected rows, and the
// rebuild of the route from the stops, one database transaction per edit.
//
// Rows are the stops' indexes; the row equal to the number of stops is the
// "<end>" row, which is always last, never removed and never copied. A
// rebuilt route has straight legs: their calculation over the roads waits
// for the route dialog's recalculation.

#include <vector>

#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_WaypointId.h"

namespace vd {

class RouteStops_t {
 public:
  using Keys_t = std::vector<vdb::WaypointId_t>;
  using Rows_t = std::vector<int>;

  // The route being edited: its key (no name for a route not stored yet)
  // and the dialog's working copy, both the dialog's; the database is the
  // document's.
  RouteStops_t(vdb::Database_t& database, vdb::RouteId_t& key, vdb::Route_t& route);

  // The stops anew from the working copy: its points that route
  // calculation did not make, in route order.
  void Load();
  const Keys_t& GetStops() const { return m_stops; }
  int GetEndRow() const { return static_cast<int>(m_stops.size()); }
  bool IsNewRoute() const { return m_key.GetName().GetText().empty(); }

  // ---- The predicates of the commands, over the selected rows (in list
  // order).
  // A stop row among them, not the "<end>" row alone.
  bool CanCutCopyDelete(const Rows_t& selected) const;
  // Exactly one row, a stop.
  bool HasOneStopSelected(const Rows_t& selected) const;
  bool CanMoveUp(const Rows_t& selected) const;
  bool CanMoveDown(const Rows_t& selected) const;
  // Waypoints on the clipboard, and no stops yet or exactly one row.
  bool CanPaste(const Rows_t& selected, bool clipboardHasWaypoints) const;

  // ---- Edits. Each rebuilds the route (Apply) and gives the row to select
  // afterwards (-1: the "<end>" row; beyond the last row: the last).
  // Before the stop at the row ("<end>": at the end).
  int InsertWaypoint(int row, const vdb::WaypointId_t& key);
  int InsertWaypoints(int row, const Keys_t& keys);
  // The selected stops go; all of them: the route is erased from the
  // document and the route is new again (the key without name).
  int DeleteSelected(const Rows_t& selected);
  int Reverse();
  int MoveUp(int row);
  int MoveDown(int row);
  // Keys from the clipboard, before the row (-1: none selected, at the end).
  // Keys of waypoints the document does not hold (a copy made in another
  // document) are left out; with none left nothing happens.
  int Paste(int row, const Keys_t& keys);
  // The keys of the selected stops in stops order, never the "<end>" row's.
  Keys_t GetSelectedKeys(const Rows_t& selected) const;
  // A waypoint renamed elsewhere is renamed among the stops.
  void RenameWaypoint(const vdb::WaypointId_t& oldKey, const vdb::WaypointId_t& newKey);

  // What the last rebuild did: consecutive equal stops were dropped (the
  // caller says so with 9152), the route was written (the caller makes it
  // the selected route), the route was erased.
  struct Applied_t {
    bool duplicateDropped = false;
    bool stored = false;
    bool erased = false;
  };
  const Applied_t& GetLastApplied() const { return m_applied; }

  // The route from the stops, with straight legs: a new route is inserted
  // under a generated name (the key takes it); the route is written only
  // when it is new or its via points differ from the stored ones.
  void Apply();
  // The stored route's via points differ from the stops (the route must be
  // stored).
  bool StopsDifferFromStoredRoute() const;

 private:
  void BuildStraightRoute();
  void ReloadWithoutDuplicates();

  vdb::Database_t& m_database;
  vdb::RouteId_t& m_key;
  vdb::Route_t& m_route;
  Keys_t m_stops;
  Applied_t m_applied;
};

}  // namespace vd
