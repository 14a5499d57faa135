/*
 * Turns the selected rows into edits of m_stops and rebuilds the rows from the result. An edit
 * first marks the route for recalculation, then lets m_stops change the stops, and passes the row
 * it returns to AfterEdit, which informs the user, selects the stored route and refreshes the
 * dialog and the list. LoadStops has to run before the rows are used, since its first call sets up
 * the column and the images. RecalculateRoute later replaces the route's points with calculated
 * ones.
 */
#include "dialogs/VD_RouteStopsListCtrl.h"

#include "VD_Document.h"
#include "VD_ProjectSpecific.h"
#include "dialogs/VD_RouteDialog.h"
#include "tools/VD_RouteTaskThreading.h"
#include "VD_Selection.h"
#include "frame/VD_SystemClipboard.h"
#include "VD_WaypointVector.h"
#include "pages/VD_WaypointsListCtrl.h"
#include "afx/AFX_Clipboard.h"
#include "afx/AFX_Controls.h"
#include "afx/AFX_Header.h"
#include "glo/GLO_Exception.h"
#include "artw/ART_RouteUtils.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "vdb/records/VDB_WaypointImages.h"
#include "win/WIN_ClipData.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"
#include "mpl/MPL_MapFactory.h"

namespace vd {

namespace {

constexpr const char* kStopsListSource = "RouteStopsListCtrl";

vdb::Database_t& StopsDatabase() { return Document_t::GetDocument().GetDatabase(); }

}  // namespace

RouteStopsListCtrl_t::RouteStopsListCtrl_t(RouteDialog_t& dialog)
    : m_dialog(dialog), m_stops(StopsDatabase(), dialog.GetRouteKey(), dialog.GetRoute()) {}

// Detaches only what LoadStops attached, and only while the document still exists. An exception
// leaving a destructor would end the program, so it stops here.
RouteStopsListCtrl_t::~RouteStopsListCtrl_t() {
  if (!m_setUp || !Document_t::Exists()) return;
  try {
    StopsDatabase().GetBroadcaster().Detach(this);
  } catch (...) {
    // the list goes in any case
  }
}

void RouteStopsListCtrl_t::LoadStops() {
  // Later calls, such as those after Undo, must not attach the list twice or add a second column.
  if (!m_setUp) {
    StopsDatabase().GetBroadcaster().Attach(this);
    SetImageList(&WaypointImageList(false), afx::kImageListSmall);
    // A window not laid out yet can have no width; the column then gets 100.
    AppendListColumn(0, std::wstring(), 0, GetClientSize().GetWidth() > 0 ? GetClientSize().GetWidth() : 100, 0);
    m_setUp = true;
  }
  m_stops.Load();
  FillList(-1);
}

void RouteStopsListCtrl_t::FillList(int index) {
  const vdb::Database_t& database = StopsDatabase();
  const vdb::WaypointImages_t& images = vdb::WaypointImages_t::ForCurrentThread();
  SetRedraw(false);
  DeleteAllItems();
  for (const vdb::WaypointId_t& key : m_stops.GetStops()) {
    const vdb::Waypoint_t* waypoint = database.FindWaypoint(key);
    glo::Assert(waypoint != nullptr, kStopsListSource, 133);
    InsertItem(GetItemCount(), key.GetName().GetText(), images.GetImageIndex(waypoint->symbol), key);
  }
  vdb::WaypointId_t end;
  InsertItem(GetItemCount(), win::ResourceString_t(9131, kStopsListSource, __LINE__).Get(), vdb::kSymbolWaypoint, end);
  SetRedraw(true);
  const int last = GetItemCount() - 1;
  // With three stops the rows are 0 to 3 and last is 3: index 1 selects row 1, while -1 and 7 both
  // select row 3, the "<end>" row.
  const int row = index < 0 || index > last ? last : index;
  DeselectAllItems();
  SetItemSelected(row, true);
  SetFocusedItem(row);
  EnsureItemVisible(row);
}

int RouteStopsListCtrl_t::GetSelectedRow() const {
  const std::vector<int> rows = GetSelectedRows();
  return rows.empty() ? -1 : rows.front();
}

// The edit has already run as the argument of this call, so GetLastApplied describes that edit.
// The callers set the recalculation flag before it, which lets an edit that erased the route clear
// the flag here.
void RouteStopsListCtrl_t::AfterEdit(int index) {
  const RouteStops_t::Applied_t& applied = m_stops.GetLastApplied();
  if (applied.erased) m_dialog.SetRouteNeedsRecalculation(false);
  if (applied.duplicateDropped) {
    win::ShowMessageBox(win::ResourceString_t(9152, kStopsListSource, __LINE__).Get(),
                        win::kMbOk | win::kMbIconInformation);
  }
  if (applied.stored) {
    Selection_t& selection = Selection_t::Instance();
    // Deselecting first leaves the edited route as the only selected one.
    selection.DeselectAllRoutes();
    selection.SelectRoute(m_dialog.GetRouteKey());
  }
  m_dialog.RefreshControls();
  FillList(index);
}

void RouteStopsListCtrl_t::InsertWaypoint(const vdb::WaypointId_t& key) {
  const int row = GetSelectedRow();
  glo::Assert(row >= 0, kStopsListSource, __LINE__);
  m_dialog.SetRouteNeedsRecalculation(true);
  AfterEdit(m_stops.InsertWaypoint(row, key));
}

void RouteStopsListCtrl_t::InsertWaypoints(const RouteStops_t::Keys_t& keys) {
  if (keys.empty()) return;
  // Without a selected row the waypoints go before "<end>", that is, after the last stop.
  const int row = GetSelectedRow() < 0 ? m_stops.GetEndRow() : GetSelectedRow();
  m_dialog.SetRouteNeedsRecalculation(true);
  AfterEdit(m_stops.InsertWaypoints(row, keys));
}

void RouteStopsListCtrl_t::DeleteSelected() {
  m_dialog.SetRouteNeedsRecalculation(true);
  AfterEdit(m_stops.DeleteSelected(GetSelectedRows()));
}

void RouteStopsListCtrl_t::ReverseStops() {
  m_dialog.SetRouteNeedsRecalculation(true);
  AfterEdit(m_stops.Reverse());
}

void RouteStopsListCtrl_t::MoveUp() {
  m_dialog.SetRouteNeedsRecalculation(true);
  AfterEdit(m_stops.MoveUp(GetSelectedRow()));
}

void RouteStopsListCtrl_t::MoveDown() {
  m_dialog.SetRouteNeedsRecalculation(true);
  AfterEdit(m_stops.MoveDown(GetSelectedRow()));
}

void RouteStopsListCtrl_t::SelectAllRows() { SelectAllItems(); }

bool RouteStopsListCtrl_t::CopySelected() {
  const RouteStops_t::Keys_t keys = m_stops.GetSelectedKeys(GetSelectedRows());
  if (keys.empty()) return false;
  std::wstring text;
  for (const vdb::WaypointId_t& key : keys) text += key.GetName().GetText() + L"\r\n";
  SystemClipboard_t clipboard(SystemClipboard_t::Mode_t::kWrite);
  // The same clipboard session gets the waypoints for pasting as stops and the names, one to a
  // line, for programs that take only text.
  CopyWaypointsToClipboard(clipboard, keys);
  clipboard.SetData(afx::kCfUnicodeText, win::OWClipText_t(text).TakeBlock());
  return true;
}

void RouteStopsListCtrl_t::Cut() {
  if (CopySelected()) DeleteSelected();
}

bool RouteStopsListCtrl_t::CanPaste() const {
  SystemClipboard_t clipboard(SystemClipboard_t::Mode_t::kRead);
  return m_stops.CanPaste(GetSelectedRows(), vdb::ClipboardHasWaypoints(clipboard));
}

void RouteStopsListCtrl_t::Paste() {
  // The inner block ends the clipboard object before the edit starts, which may show a message
  // box.
  RouteStops_t::Keys_t keys;
  {
    SystemClipboard_t clipboard(SystemClipboard_t::Mode_t::kRead);
    PasteWaypointsFromClipboard(clipboard, keys);
  }
  if (keys.empty()) return;
  const std::vector<int> rows = GetSelectedRows();
  m_dialog.SetRouteNeedsRecalculation(true);
  // Only a single selected row is an insertion point. Rows 1 and 3 selected together pass -1, as
  // does no selection.
  AfterEdit(m_stops.Paste(rows.size() == 1 ? rows.front() : -1, keys));
}

bool RouteStopsListCtrl_t::RecalculateRoute() {
  // A new route has nothing stored to calculate, so this counts as success.
  if (m_stops.IsNewRoute()) {
    m_dialog.SetRouteNeedsRecalculation(false);
    return true;
  }
  const mpl::MapFactory_t shared;
  try {
    m_dialog.TakeStoredPoints(art::RecalculateRoute(GetRouteTaskThreading(), ProjectSpecific_t::Instance(), &shared,
                                                    m_dialog.GetRouteKey(), StopsDatabase(), false));
  } catch (const art::RouteAborted_t&) {
    // The step the calculation left open, in the journal that records.
    m_dialog.RollBackOpenStep();
    // The recalculation flag stays set, so the next attempt to leave the page calculates again.
    return false;
  }
  m_dialog.SetRouteNeedsRecalculation(false);
  return true;
}

void RouteStopsListCtrl_t::OnWaypointKeyChanged(const vdb::WaypointId_t& oldKey, const vdb::WaypointId_t& newKey) {
  m_stops.RenameWaypoint(oldKey, newKey);
  // The selected row is read before the rows are deleted, so the selection survives the renaming.
  FillList(GetSelectedRow());
}

}  // namespace vd
