/*
 * Shows the waypoints of the document's database as rows of keys and keeps them in step with it. A
 * transaction that changed waypoints leads to Rebuild, which collects keys and records, inserts
 * the rows, sorts them and restores the scroll position; SyncSelection then marks the rows the
 * application selection holds. Cell texts are made in MakeItem from the live record. Two caches by
 * row, the records and the name ranks, speed up sorting and must be permuted or dropped whenever
 * rows move. A counter of the list's own changes lets the owner ignore the events they cause.
 */
#include "pages/VD_WaypointsListCtrl.h"

#include <wx/imaglist.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VD_CompareItemNames.h"
#include "VD_Document.h"
#include "frame/VD_Images.h"
#include "VD_Selection.h"
#include "VD_WaypointCategoryFilter.h"
#include "VD_WaypointRows.h"
#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_Broadcaster.h"
#include "vdb/records/VDB_WaypointImages.h"

namespace vd {

// One picture list serves all callers. The new one is filled completely before it replaces the
// old, and cells are added in table order, so a picture's place equals its cell index.
wxImageList& WaypointImageList(bool reload) {
  static std::unique_ptr<wxImageList> list;
  if (list == nullptr || reload) {
    const vdb::WaypointImages_t& images = vdb::WaypointImages_t::ForCurrentThread();
    auto made = std::make_unique<wxImageList>(images.GetCellWidth(), images.GetCellHeight(), false,
                                              static_cast<int>(images.GetCount()));
    for (std::size_t i = 0; i < images.GetCount(); ++i) made->Add(wxBitmap(ToWxImage(images.GetCell(i))));
    list = std::move(made);
  }
  return *list;
}

// A counter and not a flag, because these scopes nest: Rebuild holds one while its sort raises and
// lowers the count through BeginSort and EndSort.
struct WaypointsListCtrl_t::Quiet_t {
  WaypointsListCtrl_t& list;
  explicit Quiet_t(WaypointsListCtrl_t& l) : list(l) { ++list.m_changingRows; }
  ~Quiet_t() { --list.m_changingRows; }
};

WaypointsListCtrl_t::WaypointsListCtrl_t(bool filterByCategory) : m_filterByCategory(filterByCategory) {
  SetRowsMadeOnDemand(true);
}

WaypointsListCtrl_t::~WaypointsListCtrl_t() {
  try {
    // Deleted without its destroy event first (the parent deleting its
    // children): the layout is read while the columns still exist.
    if (!m_released && m_header.GetColumnCount() > 0 && GetListColumnCount() > 0) m_header.ReadLayout(*this);
    // An exception leaving a destructor would end the program, hence the catch around both steps.
    DetachFromDatabase();
  } catch (...) {
    // the list goes in any case
  }
}

// Called from OnDestroying and again from the destructor; clearing m_database first makes the
// second call return at once. The old pointer is only compared, not followed, until the current
// document is known to own that database.
void WaypointsListCtrl_t::DetachFromDatabase() {
  if (m_database == nullptr) return;
  vdb::Database_t* database = m_database;
  m_database = nullptr;
  if (Document_t::Exists() && &Document_t::GetDocument().GetDatabase() == database) {
    database->GetBroadcaster().Detach(this);
  }
}

vdb::Database_t& WaypointsListCtrl_t::Database() const {
  return m_database != nullptr ? *m_database : Document_t::GetDocument().GetDatabase();
}

// Unlike Database(), this answers null instead of relying on a document, and also when the
// document now has a different database from the one the rows came from.
const vdb::Database_t* WaypointsListCtrl_t::LiveDatabase() const {
  // The program ends its document before its windows have gone: a list
  // painted in between has no records to show.
  if (!Document_t::Exists()) return nullptr;
  const vdb::Database_t& current = Document_t::GetDocument().GetDatabase();
  return m_database == nullptr || m_database == &current ? &current : nullptr;
}

// Needs an existing document. The list is still empty afterwards; the owner calls Rebuild to fill
// it.
void WaypointsListCtrl_t::Initialize(wxWindow* dialog, int controlId) {
  ListCtrlBase_t::Initialize(dialog, controlId, &m_header, afx::kListExFullRowSelect | afx::kListExHeaderDragDrop);
  m_database = &Document_t::GetDocument().GetDatabase();
  m_database->GetBroadcaster().Attach(this);
  SetCompareFunction([this](const vdb::WaypointId_t& a, const vdb::WaypointId_t& b, int column) {
    return CompareWaypoints(a, b, column);
  });
  SetSortColumn(kWaypointName, true);
  UpdateSortArrows();
  SetColumnMenu(true);
  SetImageList(&WaypointImageList(false), afx::kImageListSmall);
  Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
    const wxChar typed = e.GetUnicodeKey();
    // Keys without a character, and control characters such as Tab (9), Enter (13) and Escape
    // (27), go on to the normal handling. Characters from the space (32) upwards are not skipped,
    // so they serve the type-ahead alone.
    if (typed == WXK_NONE || typed < 32) {
      e.Skip();
      return;
    }
    OnTypedChar(static_cast<wchar_t>(typed), e.ControlDown());
  });
}

void WaypointsListCtrl_t::Rebuild() {
  Quiet_t quiet(*this);
  ++m_rebuilds;
  m_nameRanks.clear();  // the rows go
  m_rowRecords.clear();
  const int top = GetItemCount() > 0 ? GetItemIndex(GetTopItem()) : -1;
  SetRedraw(false);
  // Drawing comes back on even when collecting, inserting or sorting throws.
  struct Redraw_t {
    ListCtrlBase_t& list;
    ~Redraw_t() { list.SetRedraw(true); }
  } redraw{*this};
  DeleteAllItems();
  WaypointCategoryFilter_t filter = WaypointCategoryFilter_t::GetCurrent();
  std::vector<const vdb::Waypoint_t*> records;
  for (vdb::WaypointId_t& key :
       CollectListedWaypoints(Database(), m_filterByCategory ? &filter : nullptr, &records)) {
    InsertItem(GetItemCount(), std::wstring(), -1, std::move(key));
  }
  // Rows were appended in the order of the records, so index i means the same waypoint in both.
  // Setting records and version before SortItems lets BeginSort use them without looking up each
  // record again.
  m_rowRecords = std::move(records);
  m_recordsVersion = Database().GetTableVersion();
  SortItems();
  // The program's widths were for a smaller font and cut a name as long as
  // a unit allows ("TRAILHEAD PARKING NORTH") or "Symbol & Name".
  WidenUnchangedColumnsToContents();
  redraw.list.SetRedraw(true);
  // With 100 rows, 20 to a page and an old top of 40, row 59 is shown first and then row 40. For
  // an old top of 90 the first target is held at the last row, 99.
  if (top >= 0 && top < GetItemCount()) {
    // Down to the old top's page, then up to it: it ends as the top row.
    EnsureItemVisible(std::min(GetItemCount() - 1, top + std::max(0, GetCountPerPage() - 1)));
    EnsureItemVisible(top);
  }
}

void WaypointsListCtrl_t::SyncSelection() {
  Quiet_t quiet(*this);
  const Selection_t& selection = Selection_t::Instance();
  const int n = GetItemCount();
  // Selected rows are marked in one pass, so each row needs only one look, and only rows whose
  // state differs are touched.
  std::vector<bool> selected(static_cast<std::size_t>(n), false);
  for (int item : GetSelectedItems()) selected[static_cast<std::size_t>(item)] = true;
  for (int i = 0; i < n; ++i) {
    const bool wanted = selection.IsWaypointSelected(GetItemKey(i));
    if (wanted != selected[static_cast<std::size_t>(i)]) SetItemSelected(i, wanted);
  }
}

// Paired with EndSort, which lowers the counter again. A sort by name needs the keys alone, so no
// records are looked up for it.
void WaypointsListCtrl_t::BeginSort(int column) {
  ++m_changingRows;
  m_sortWithRecords = false;
  if (column == kWaypointName) return;
  const vdb::Database_t& database = Database();
  const int n = GetItemCount();
  // The record pointers hold only for the table version they were taken at; a changed version or a
  // different row count means finding them all again.
  if (m_rowRecords.size() != static_cast<std::size_t>(n) || m_recordsVersion != database.GetTableVersion()) {
    // Each record found once, not at each of the sort's comparisons, and by
    // a hash of the names: a search of the table per row would cost more
    // than the sort.
    const vdb::Database_t::WaypointTable_t& table = database.GetWaypoints();
    std::unordered_map<std::wstring_view, const vdb::Waypoint_t*> byName;
    byName.reserve(table.size());
    for (const auto& [key, waypoint] : table) byName.emplace(key.GetName().GetKey(), &waypoint);
    m_rowRecords.assign(static_cast<std::size_t>(n), nullptr);
    for (int i = 0; i < n; ++i) {
      const auto found = byName.find(SortKey(i).GetName().GetKey());
      if (found == byName.end()) throw glo::Assert_t("WaypointsListCtrl", 490);
      m_rowRecords[static_cast<std::size_t>(i)] = found->second;
    }
    m_recordsVersion = database.GetTableVersion();
  }
  m_sortWithRecords = true;
}

void WaypointsListCtrl_t::EndSort() {
  if (GetSortColumn() == kWaypointName) {
    // Sorted by name: each row's place is its rank, whichever direction.
    const int n = GetItemCount();
    // The rows must already stand in sorted order here. Three rows sorted descending as Z, M, A
    // get the ranks 2, 1, 0; ascending, A, M, Z get 0, 1, 2.
    m_nameRanks.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) m_nameRanks[static_cast<std::size_t>(i)] = IsSortAscending() ? i : n - 1 - i;
  }
  m_sortWithRecords = false;
  --m_changingRows;
}

void WaypointsListCtrl_t::OnItemsReordered(const std::vector<int>& order) {
  ListCtrl_t::OnItemsReordered(order);
  // order[i] is the former row of what now stands at i: order {2, 0, 1} turns A, B, C into C, A,
  // B. A cache of another size cannot be matched to the rows and is emptied, which BeginSort and
  // CompareRows both take as unknown.
  auto permute = [&order](auto& byRow) {
    if (byRow.size() != order.size()) {
      byRow.clear();
      return;
    }
    std::remove_reference_t<decltype(byRow)> moved;
    moved.reserve(order.size());
    for (int from : order) moved.push_back(byRow[static_cast<std::size_t>(from)]);
    byRow.swap(moved);
  };
  permute(m_rowRecords);
  permute(m_nameRanks);
}

const vdb::Waypoint_t& WaypointsListCtrl_t::FindRecord(const vdb::WaypointId_t& key, unsigned line) const {
  const vdb::Waypoint_t* waypoint = Database().FindWaypoint(key);
  if (waypoint == nullptr) throw glo::Assert_t("WaypointsListCtrl", line);
  return *waypoint;
}

int WaypointsListCtrl_t::CompareWaypoints(const vdb::WaypointId_t& a, const vdb::WaypointId_t& b, int column) const {
  if (column == kWaypointName) return CompareItemNames(a.GetName(), b.GetName());
  return vd::CompareWaypoints(a, FindRecord(a, 490), b, FindRecord(b, 496), column);
}

// Without cached records this falls back to the keys, which costs two table searches per
// comparison for the columns other than Name.
int WaypointsListCtrl_t::CompareRows(int a, int b, int column) const {
  const vdb::WaypointId_t& ka = SortKey(a);
  const vdb::WaypointId_t& kb = SortKey(b);
  if (column == kWaypointName || !m_sortWithRecords) return CompareWaypoints(ka, kb, column);
  // Ties go by name: with the rows' places in the name order at hand, a tie
  // costs an integer comparison instead of two names'.
  const std::size_t ia = static_cast<std::size_t>(a);
  const std::size_t ib = static_cast<std::size_t>(b);
  if (const int order = CompareWaypointValues(*m_rowRecords[ia], *m_rowRecords[ib], column)) return order;
  if (m_nameRanks.size() != m_rowRecords.size()) return CompareItemNames(ka.GetName(), kb.GetName());
  return m_nameRanks[ia] < m_nameRanks[ib] ? -1 : m_nameRanks[ib] < m_nameRanks[ia] ? 1 : 0;
}

void WaypointsListCtrl_t::MakeItem(int item, std::vector<std::wstring>& texts, int& image) const {
  const vdb::Database_t* database = LiveDatabase();
  if (database == nullptr) return;
  const vdb::WaypointId_t& key = GetItemKey(item);
  const vdb::Waypoint_t* waypoint = database->FindWaypoint(key);
  if (waypoint == nullptr) return;  // gone since the rebuild: empty until the next one
  texts = MakeWaypointCells(key, *waypoint);
  image = vdb::WaypointImages_t::ForCurrentThread().GetImageIndex(waypoint->symbol);
}

// Rebuild comes first because it replaces the rows, and with them their selected state;
// SyncSelection then sets it afresh.
void WaypointsListCtrl_t::OnTransactionComplete(unsigned changeFlags) {
  if (m_database == nullptr || (changeFlags & vdb::kWaypointsChanged) == 0) return;
  Rebuild();
  SyncSelection();
}

void WaypointsListCtrl_t::OnImagesChanged() {
  SetImageList(&WaypointImageList(true), afx::kImageListSmall);
  Refresh();
}

// The column layout must be read while the control still has its columns. m_released tells the
// destructor that this has been done.
void WaypointsListCtrl_t::OnDestroying() {
  DetachFromDatabase();
  m_nameRanks.clear();
  m_rowRecords.clear();
  if (m_header.GetColumnCount() > 0 && GetListColumnCount() > 0) m_header.ReadLayout(*this);
  m_released = true;
  ListCtrl_t::OnDestroying();
}

int WaypointsListCtrl_t::GetTypeAheadStart() const {
  const std::vector<int> selected = GetSelectedItems();
  const int focused = GetFocusedItem();
  // The binary search relies on GetSelectedItems returning the rows in ascending order.
  const bool focusedSelected = focused >= 0 && std::binary_search(selected.begin(), selected.end(), focused);
  return vd::GetTypeAheadStart(GetItemCount(), focused, focusedSelected, !selected.empty());
}

void WaypointsListCtrl_t::OnTypedChar(wchar_t typed, bool controlDown) {
  if (!controlDown) SelectByFirstChar(typed);
}

void WaypointsListCtrl_t::SelectByFirstChar(wchar_t typed) {
  const int found = FindByFirstChar(GetItemCount(), GetTypeAheadStart(), typed,
                                    [this](int row) -> const std::wstring& { return GetRowName(row); });
  if (found >= 0) SelectOnly(found);
}

void WaypointsListCtrl_t::SelectByPrefix(const std::wstring& text) {
  const int found = FindByPrefix(GetItemCount(), GetTypeAheadStart(), text,
                                 [this](int row) -> const std::wstring& { return GetRowName(row); });
  if (found >= 0) SelectOnly(found);
}

// The inner block ends the quiet scope before the owner is told. Inside it IsChangingRows would be
// true and the page would ignore the event.
void WaypointsListCtrl_t::SelectOnly(int item) {
  {
    Quiet_t quiet(*this);
    for (int selected : GetSelectedItems()) {
      if (selected != item) SetItemSelected(selected, false);
    }
    SetItemSelected(item, true);
    SetFocusedItem(item);
    EnsureItemVisible(item);
  }
  NotifySelectionChanged(item);
}

void WaypointsListCtrl_t::NotifySelectionChanged(int item) {
  wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, this, GetItemAt(item));
  ProcessWindowEvent(event);
}

}  // namespace vd
