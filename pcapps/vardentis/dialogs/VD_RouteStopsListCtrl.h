#pragma once
// The via points ("stops") of the route dialog, one row each and an "<end>"
// row after them (string 9131, image 18). The rows show the editing of
// VD_RouteStops.h: every change rebuilds the route in the dialog and in the
// document at once, with straight legs until the route is recalculated.

#include <vector>

#include "VD_RouteStops.h"
#include "afx/AFX_ListCtrl.h"
#include "vdb/database/VDB_Observer.h"
#include "vdb/records/VDB_WaypointId.h"

namespace vd {

class RouteDialog_t;

class RouteStopsListCtrl_t : public afx::ListCtrl_t<vdb::WaypointId_t>, public vdb::StdObserver_t {
 public:
  explicit RouteStopsListCtrl_t(RouteDialog_t& dialog);
  ~RouteStopsListCtrl_t() override;

  // The stops anew from the dialog's route; the first call also attaches
  // the list to the document's database.
  void LoadStops();
  // The rows anew, then one selected: the "<end>" row for a negative
  // index, the last row for one beyond it.
  void FillList(int index);
  std::vector<int> GetSelectedRows() const { return GetSelectedItems(); }
  // The first selected row, -1 without one.
  int GetSelectedRow() const;
  RouteStops_t& GetStops() { return m_stops; }

  // The edits; each marks the route for recalculation, and says so with
  // 9152 when consecutive equal stops were dropped.
  void InsertWaypoint(const vdb::WaypointId_t& key);
  void InsertWaypoints(const RouteStops_t::Keys_t& keys);
  void DeleteSelected();
  void ReverseStops();
  void MoveUp();
  void MoveDown();
  void SelectAllRows();
  // The selected stops' keys (never the "<end>" row's) and their names as
  // text onto the clipboard; false without a selected stop.
  bool CopySelected();
  void Cut();
  // The clipboard's waypoints before the one selected row, at the end
  // without one.
  void Paste();
  bool CanPaste() const;
  // The legs calculated (the route's own preferences are not used); false
  // when the user cancelled, which takes the open step back.
  bool RecalculateRoute();

  bool CanCutCopyDelete() const { return m_stops.CanCutCopyDelete(GetSelectedRows()); }
  bool HasOneStopSelected() const { return m_stops.HasOneStopSelected(GetSelectedRows()); }
  bool CanMoveUp() const { return m_stops.CanMoveUp(GetSelectedRows()); }
  bool CanMoveDown() const { return m_stops.CanMoveDown(GetSelectedRows()); }

  void OnWaypointKeyChanged(const vdb::WaypointId_t& oldKey, const vdb::WaypointId_t& newKey) override;

 private:
  // After an edit: what the rebuild did, then the rows.
  void AfterEdit(int index);

  RouteDialog_t& m_dialog;
  RouteStops_t m_stops;
  bool m_setUp = false;
};

}  // namespace vd
