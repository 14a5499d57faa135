/*
 * Keeps a list of waypoints in step with the database. Initialize attaches it to the database's
 * broadcaster; a transaction that changed waypoints then runs Rebuild, which refills and sorts the
 * rows, and SyncSelection, which copies the program's selection onto them. Rows are inserted with
 * their keys and no text, and MakeItem looks up the record when a row's texts are wanted.
 * m_changingRows is above zero while the code here refills, sorts or reselects rows. Typed
 * characters and prefixes select a single row and send one selection event.
 */
#include "VD_WaypointsListCtrl.h"

#include <wx/imaglist.h>

#include <memory>
#include <vector>

#include "VD_CompareItemNames.h"
#include "VD_Document.h"
#include "VD_Images.h"
#include "VD_Selection.h"
#include "VD_WaypointCategoryFilter.h"
#include "VD_WaypointRows.h"
#include "glo/GLO_Exception.h"
#include "vdb/VDB_Broadcaster.h"
#include "vdb/VDB_WaypointImages.h"

namespace vd {

namespace {

// The symbol pictures as the list shows them, made once from the user
// interface thread's table (the lists live on that thread).
wxImageList& WaypointImageList(bool reload) {
  static std::unique_ptr<wxImageList> list;
  // The new list is filled completely before it replaces the old one, so an exception on the way
  // leaves the old list in place.
  if (list == nullptr || reload) {
    const vdb::WaypointImages_t& images = vdb::WaypointImages_t::ForCurrentThread();
    auto made = std::make_unique<wxImageList>(images.GetCellWidth(), images.GetCellHeight(), false,
                                              static_cast<int>(images.GetCount()));
    // Added in cell order, so that a picture's index here equals the cell index.
    for (std::size_t i = 0; i < images.GetCount(); ++i) made->Add(wxBitmap(ToWxImage(images.GetCell(i))));
    list = std::move(made);
  }
  return *list;
}

}  // namespace

// Raises m_changingRows for a scope and lowers it again even when an exception ends the scope. A
// count, not a flag, lets scopes nest: with a sort inside a rebuild it goes 1, 2, 1, 0.
struct WaypointsListCtrl_t::Quiet_t {
  WaypointsListCtrl_t& list;
  explicit Quiet_t(WaypointsListCtrl_t& l) : list(l) { ++list.m_changingRows; }
  ~Quiet_t() { --list.m_changingRows; }
};

WaypointsListCtrl_t::WaypointsListCtrl_t(bool filterByCategory) : m_filterByCategory(filterByCategory) {
  SetRowsMadeOnDemand(true);
}

WaypointsListCtrl_t::~WaypointsListCtrl_t() {
  // An exception leaving a destructor would end the program, so none gets out.
  try {
    // Deleted without its destroy event first (the parent deleting its
    // children): the layout is read while the columns still exist.
    if (!m_released && m_header.GetColumnCount() > 0 && GetListColumnCount() > 0) m_header.ReadLayout(*this);
    DetachFromDatabase();
  } catch (...) {
    // the list goes in any case
  }
}

void WaypointsListCtrl_t::DetachFromDatabase() {
  if (m_database == nullptr) return;
  vdb::Database_t* database = m_database;
  // Cleared before detaching, so a second call, such as the destructor's after OnDestroying,
  // returns at once.
  m_database = nullptr;
  // The kept pointer is only compared here, and used once it proves to be the live document's
  // database; if the document is gone or has another one, nothing is detached.
  if (Document_t::Exists() && &Document_t::GetDocument().GetDatabase() == database) {
    database->GetBroadcaster().Detach(this);
  }
}

// Before Initialize and after detaching there is no kept pointer, and the current document's
// database answers.
vdb::Database_t& WaypointsListCtrl_t::Database() const {
  return m_database != nullptr ? *m_database : Document_t::GetDocument().GetDatabase();
}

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
    // Keys without a character and control codes below 32, such as Tab (9), go on to the default
    // handling; other characters are consumed here.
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
  // Remembered as a row number, not a key: after the refill the same number may show another
  // waypoint. -1 means the list was empty.
  const int top = GetItemCount() > 0 ? GetItemIndex(GetTopItem()) : -1;
  SetRedraw(false);
  // Turns drawing back on if the refill throws; the normal path does so earlier, before it
  // scrolls.
  struct Redraw_t {
    ListCtrlBase_t& list;
    ~Redraw_t() { list.SetRedraw(true); }
  } redraw{*this};
  DeleteAllItems();
  WaypointCategoryFilter_t filter = WaypointCategoryFilter_t::GetCurrent();
  for (const vdb::WaypointId_t& key : CollectListedWaypoints(Database(), m_filterByCategory ? &filter : nullptr)) {
    // The text stays empty because rows are made on demand; sorting works from the key.
    InsertItem(GetItemCount(), std::wstring(), key);
  }
  SortItems();
  redraw.list.SetRedraw(true);
  // With top 40 and 20 rows a page, row 59 is shown first, then row 40; in a list of 50 rows the
  // first step stops at row 49. If the old top row number no longer exists, the list is not
  // scrolled.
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
  // One flag for each row, gathered beforehand, spares a search of the selected rows at every
  // step, and only rows whose state differs are touched.
  std::vector<bool> selected(static_cast<std::size_t>(n), false);
  for (int item : GetSelectedItems()) selected[static_cast<std::size_t>(item)] = true;
  for (int i = 0; i < n; ++i) {
    const bool wanted = selection.IsWaypointSelected(GetItemKey(i));
    if (wanted != selected[static_cast<std::size_t>(i)]) SetItemSelected(i, wanted);
  }
}

// Raises the count that EndSort lowers, so the two must be called in pairs. Names are compared
// from the keys alone; for other columns each row's record is looked up once here, not at every
// comparison.
void WaypointsListCtrl_t::BeginSort(int column) {
  ++m_changingRows;
  m_sortRecords.clear();
  if (column == kWaypointName) return;
  const vdb::Database_t& database = Database();
  m_sortRecords.reserve(static_cast<std::size_t>(GetItemCount()));
  for (int i = 0; i < GetItemCount(); ++i) {
    const vdb::WaypointId_t& key = GetItemKey(i);
    // Filed under the key's address, not its value, so the entries hold only while the rows' keys
    // stay where they are; EndSort clears them.
    m_sortRecords.emplace(&key, database.FindWaypoint(key));
  }
}

void WaypointsListCtrl_t::EndSort() {
  m_sortRecords.clear();
  --m_changingRows;
}

// A key object not filed by BeginSort is looked up in the database instead. A waypoint without a
// record throws, as it has no values to compare.
const vdb::Waypoint_t& WaypointsListCtrl_t::SortRecord(const vdb::WaypointId_t& key, unsigned line) const {
  const auto known = m_sortRecords.find(&key);
  const vdb::Waypoint_t* waypoint = known != m_sortRecords.end() ? known->second : Database().FindWaypoint(key);
  if (waypoint == nullptr) throw glo::Assert_t("WaypointsListCtrl", line);
  return *waypoint;
}

int WaypointsListCtrl_t::CompareWaypoints(const vdb::WaypointId_t& a, const vdb::WaypointId_t& b, int column) const {
  if (column == kWaypointName) return CompareItemNames(a.GetName(), b.GetName());
  const vdb::Waypoint_t& wa = SortRecord(a, 490);
  const vdb::Waypoint_t& wb = SortRecord(b, 496);
  return vd::CompareWaypoints(a, wa, b, wb, column);
}

void WaypointsListCtrl_t::MakeItem(int item, std::vector<std::wstring>& texts, int& image) const {
  const vdb::WaypointId_t& key = GetItemKey(item);
  const vdb::Waypoint_t* waypoint = Database().FindWaypoint(key);
  if (waypoint == nullptr) return;  // gone since the rebuild: empty until the next one
  texts = MakeWaypointCells(key, *waypoint);
  image = vdb::WaypointImages_t::ForCurrentThread().GetImageIndex(waypoint->symbol);
}

void WaypointsListCtrl_t::OnTransactionComplete(unsigned changeFlags) {
  if (m_database == nullptr || (changeFlags & vdb::kWaypointsChanged) == 0) return;
  // The refill drops the rows with their selected state, so the selection is put back afterwards.
  Rebuild();
  SyncSelection();
}

void WaypointsListCtrl_t::OnImagesChanged() {
  SetImageList(&WaypointImageList(true), afx::kImageListSmall);
  Refresh();
}

void WaypointsListCtrl_t::OnDestroying() {
  // Detached first, so that no transaction refills the list while it is going. The layout is read
  // while the columns exist, and m_released keeps the destructor from reading it again.
  DetachFromDatabase();
  if (m_header.GetColumnCount() > 0 && GetListColumnCount() > 0) m_header.ReadLayout(*this);
  m_released = true;
  ListCtrl_t::OnDestroying();
}

int WaypointsListCtrl_t::GetTypeAheadStart() const {
  const std::vector<int> selected = GetSelectedItems();
  const int focused = GetFocusedItem();
  // The binary search relies on the selected row numbers being in ascending order.
  const bool focusedSelected = focused >= 0 && std::binary_search(selected.begin(), selected.end(), focused);
  return vd::GetTypeAheadStart(GetItemCount(), focused, focusedSelected, !selected.empty());
}

void WaypointsListCtrl_t::OnTypedChar(wchar_t typed, bool controlDown) {
  if (!controlDown) SelectByFirstChar(typed);
}

void WaypointsListCtrl_t::SelectByFirstChar(wchar_t typed) {
  const int found = FindByFirstChar(GetItemCount(), GetTypeAheadStart(), typed,
                                    [this](int row) -> const std::wstring& { return GetRowName(row); });
  // Without a match the selection stays as it is.
  if (found >= 0) SelectOnly(found);
}

void WaypointsListCtrl_t::SelectByPrefix(const std::wstring& text) {
  const int found = FindByPrefix(GetItemCount(), GetTypeAheadStart(), text,
                                 [this](int row) -> const std::wstring& { return GetRowName(row); });
  if (found >= 0) SelectOnly(found);
}

void WaypointsListCtrl_t::SelectOnly(int item) {
  {
    Quiet_t quiet(*this);
    for (int selected : GetSelectedItems()) {
      // The target row is passed over, so if already selected it is not deselected on the way.
      if (selected != item) SetItemSelected(selected, false);
    }
    SetItemSelected(item, true);
    SetFocusedItem(item);
    EnsureItemVisible(item);
  }
  // Sent after the inner scope has lowered m_changingRows again, so handlers get one event for the
  // finished change.
  NotifySelectionChanged(item);
}

void WaypointsListCtrl_t::NotifySelectionChanged(int item) {
  wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, this, GetItemAt(item));
  ProcessWindowEvent(event);
}

}  // namespace vd
