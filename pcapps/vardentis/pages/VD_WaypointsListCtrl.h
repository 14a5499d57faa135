#pragma once
// The list of the document's user waypoints: ten columns in the layout of
// "Tabs\Waypoints", sorted by a clicked column (Name ascending at first),
// the symbol as each row's image, type-ahead by name, rebuilt after every
// transaction that changed waypoints, and its rows' selection made equal to
// the application's selection when asked. The Waypoints page lists through
// it with the category filter, the waypoint select dialog without.
//
// Rows are the waypoints' keys; their texts are made when a row is first
// shown or copied and kept until the next rebuild, so a long list costs
// what is looked at. A row whose waypoint left the database shows empty
// cells until the rebuild that follows.

#include <string>
#include <cstdint>
#include <vector>

#include "pages/VD_WaypointsHeader.h"
#include "afx/AFX_ListCtrl.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/database/VDB_Observer.h"
#include "vdb/records/VDB_WaypointId.h"

namespace vd {

// The symbol pictures as the lists show them, made once from the user
// interface thread's table (the lists live on that thread); reload makes
// them again after the symbols changed.
wxImageList& WaypointImageList(bool reload);

class WaypointsListCtrl_t : public afx::ListCtrl_t<vdb::WaypointId_t>, public vdb::StdObserver_t {
 public:
  explicit WaypointsListCtrl_t(bool filterByCategory);
  ~WaypointsListCtrl_t() override;

  // Makes the list in place of the dialog's item, with the stored column
  // layout, sorted by Name ascending, and follows the document's database.
  void Initialize(wxWindow* dialog, int controlId);
  // Lists the waypoints again (the top row stays where it was).
  void Rebuild();
  // Each row is selected exactly when the application's selection holds its
  // waypoint.
  void SyncSelection();
  // The rows' order in a column, ties by name; a key the database lacks is
  // glo::Assert_t.
  int CompareWaypoints(const vdb::WaypointId_t& a, const vdb::WaypointId_t& b, int column) const;

  void OnTransactionComplete(unsigned changeFlags) override;
  // The symbol pictures were loaded again.
  void OnImagesChanged();

  // Type-ahead: a typed character (nothing with Ctrl held) selects the next
  // row after the focused one whose name begins with it in any case; a
  // composed text selects the row sharing its longest beginning.
  void OnTypedChar(wchar_t typed, bool controlDown);
  void SelectByFirstChar(wchar_t typed);
  void SelectByPrefix(const std::wstring& text);
  int GetTypeAheadStart() const;
  // The row alone selected and focused, scrolled into view; the owner hears
  // of it as of a click.
  void SelectOnly(int item);

  // While the list changes its own rows' states (rebuild, sort, sync) the
  // selection events it causes are not the user's.
  bool IsChangingRows() const { return m_changingRows > 0; }
  const std::wstring& GetRowName(int item) const { return GetItemKey(item).GetName().GetText(); }
  WaypointsHeader_t& GetHeader() { return m_header; }
  // How many times the list was filled.
  int GetRebuildCount() const { return m_rebuilds; }

 protected:
  void MakeItem(int item, std::vector<std::wstring>& texts, int& image) const override;
  void OnDestroying() override;
  void BeginSort(int column) override;
  void EndSort() override;
  int CompareRows(int a, int b, int column) const override;
  void OnItemsReordered(const std::vector<int>& order) override;

 private:
  struct Quiet_t;
  vdb::Database_t& Database() const;
  // The database the rows came from while its document lasts, else null.
  const vdb::Database_t* LiveDatabase() const;
  const vdb::Waypoint_t& FindRecord(const vdb::WaypointId_t& key, unsigned line) const;
  void NotifySelectionChanged(int item);
  void DetachFromDatabase();

  WaypointsHeader_t m_header;
  bool m_filterByCategory;
  vdb::Database_t* m_database = nullptr;
  int m_changingRows = 0;
  int m_rebuilds = 0;
  bool m_released = false;
  // By row, kept in the rows' order: each row's record as the tables were
  // at m_recordsVersion (they are found again once the tables changed), and
  // its place in the name order after a sort by name (empty when unknown).
  std::vector<const vdb::Waypoint_t*> m_rowRecords;
  std::uint64_t m_recordsVersion = 0;
  std::vector<int> m_nameRanks;
  // During a sort: whether the rows' records are known.
  bool m_sortWithRecords = false;
};

}  // namespace vd
