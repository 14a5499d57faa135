/*
 * Connects the via-point list, its buttons, tool bars, keys and context menu to edits of the
 * route, and records them in a journal for Undo and Redo. A command runs an edit of the list, then
 * drops the Redo steps and updates what is enabled; Undo and Redo instead load the dialog's route
 * and the list anew from the document. IsCommandEnabled is the common test behind the buttons, the
 * tool bars and the keys. Edits leave the legs to be calculated later, at the latest when the user
 * leaves the page.
 */
#include "dialogs/VD_RouteStopsPage.h"

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/panel.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "frame/VD_Application.h"
#include "VD_Document.h"
#include "dialogs/VD_FindNameDialog.h"
#include "frame/VD_MainFrame.h"
#include "VD_CommandIds.h"
#include "mapview/VD_MapWindow.h"
#include "frame/VD_PopupMenu.h"
#include "dialogs/VD_RouteDialog.h"
#include "dialogs/VD_RouteStopsListCtrl.h"
#include "VD_UserDataDialogs.h"
#include "dialogs/VD_VerticalProfileDialog.h"
#include "dialogs/VD_WaypointSelectDialog.h"
#include "fnd/FND_ResultIntf.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_ToolBar.h"
#include "geo/GEO_Box.h"
#include "fndw/FND_NameDialog.h"
#include "glo/GLO_Exception.h"
#include "artw/ART_AutoRouter.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr const char* kStopsPageSource = "RouteStopsPage";

// Template 8710 in dialog units: the edit tool bar over the list, the move
// tool bar left of it, the buttons on the right.
struct StopsControl_t {
  int id;
  const char* text;
  afx::DlgRect_t rect;
};
constexpr afx::DlgRect_t kStopsPageSize{0, 0, 280, 132};
constexpr afx::DlgRect_t kStopsListRect{22, 20, 180, 108};
constexpr StopsControl_t kStopsButtons[] = {
    {RouteStopsPage_t::kProperties, "Properties...", {208, 20, 68, 14}},
    {RouteStopsPage_t::kInsertWaypoint, "&Insert Waypoint...", {208, 37, 68, 14}},
    {RouteStopsPage_t::kInvert, "In&vert", {208, 54, 68, 14}},
    {RouteStopsPage_t::kRecalculate, "&Recalculate", {208, 71, 68, 14}},
    {RouteStopsPage_t::kShowProfile, "Show &Profile...", {208, 88, 68, 14}},
};
constexpr afx::DlgRect_t kEditBarRect{22, 2, 180, 16};
constexpr afx::DlgRect_t kMoveBarRect{2, 20, 16, 40};

vdb::Database_t& PageDatabase() { return Document_t::GetDocument().GetDatabase(); }

// The main frame's map window shows a product with maps (the flag that
// enables its Map tool); without a main frame there is none.
bool MainMapHasProducts() {
  try {
    return GetMainFrame().GetMapWindow().HasProduct();
  } catch (const glo::WindowDoesNotExist_t&) {
    return false;
  }
}

// The main map window shows a product whose maps route.
bool MainMapRoutes() {
  try {
    const MapWindow_t& window = GetMainFrame().GetMapWindow();
    // HasProduct comes first, so the product selection is asked about routing only when a product
    // is shown.
    return window.HasProduct() && window.GetProductSelection().SupportsRouting();
  } catch (const glo::WindowDoesNotExist_t&) {
    return false;
  }
}

}  // namespace

RouteStopsPage_t::RouteStopsPage_t(wxWindow* book, RouteDialog_t& dialog)
    : afx::ResizablePropertyPage_t(book, kTemplateId),
      m_dialog(dialog),
      m_list(new RouteStopsListCtrl_t(dialog)),
      m_journal(PageDatabase()) {
  // The tool bars and the list are set up under ids of controls made here, so this has to come
  // first.
  BuildControls();
  m_editBar = afx::DialogToolBar_t::Create(this, 9267, kEditBar);
  m_moveBar = afx::DialogToolBar_t::Create(this, 8737, kMoveBar, wxTB_VERTICAL | wxTB_FLAT);
  m_list->Initialize(this, kList, nullptr, afx::kListExFullRowSelect, afx::kListNoColumnHeader);
  AddControl(static_cast<unsigned>(kList), 2, 2);
  for (const StopsControl_t& button : kStopsButtons) AddControl(static_cast<unsigned>(button.id), 1, 0);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsertWaypoint(); }, kInsertWaypoint);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInvert(); }, kInvert);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRecalculate(); }, kRecalculate);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnViaPointProperties(); }, kProperties);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnShowProfile(); }, kShowProfile);
  Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnDelete(); }, kDelete);
  Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnFindPlace(); }, kFindPlace);
  Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnClipboard(kCut); }, kCut);
  Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnClipboard(kCopy); }, kCopy);
  Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnClipboard(kPaste); }, kPaste);
  Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnUndo(); }, kUndo);
  Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnRedo(); }, kRedo);
  Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnMove(true); }, kMoveUp);
  Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnMove(false); }, kMoveDown);
  Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnFindAndInsert(kFindNearest); }, kFindNearest);
  Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnFindAndInsert(kFindRecent); }, kFindRecent);
  m_list->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
    event.Skip();
    UpdateCommands();
    // The map follows the selection only once the dialog is set up; filling the list during
    // construction does not move it.
    if (m_dialog.IsInitialised() && m_dialog.IsCentreChecked()) ShowSelectedOnMap();
  });
  m_list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
    // A double click on the "<end>" row does nothing, as there is no waypoint behind it.
    if (m_list->HasOneStopSelected()) OnViaPointProperties();
  });
  m_list->Bind(wxEVT_KEY_DOWN, &RouteStopsPage_t::OnListKey, this);
  m_list->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
    // A menu opened from the keyboard comes with wxDefaultPosition instead of a screen position,
    // so it opens at the corner.
    const wxPoint at = event.GetPosition() == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(event.GetPosition());
    ShowContextMenu(at);
  });
  // The first fill selects the "<end>" row, so UpdateCommands must follow it: the insert commands
  // depend on exactly one row being selected.
  m_list->LoadStops();
  UpdateCommands();
}

RouteStopsPage_t::~RouteStopsPage_t() {
  // The list's window goes with the page; one never placed goes here.
  if (m_list->GetParent() == nullptr) delete m_list;
}

// With the template loaded, its controls are only looked up by id. Otherwise the same ids are
// created by hand from the rectangles above, with plain panels where the list and the two tool
// bars belong.
void RouteStopsPage_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    for (int id : {int(kList), int(kEditBar), int(kMoveBar)}) afx::GetDlgItem(this, id);
    for (const StopsControl_t& button : kStopsButtons) afx::GetDlgItem(this, button.id);
    return;
  }
  SetClientSize(afx::DlgSize(*this, kStopsPageSize));
  new wxPanel(this, kList, afx::DlgPos(*this, kStopsListRect), afx::DlgSize(*this, kStopsListRect));
  new wxPanel(this, kEditBar, afx::DlgPos(*this, kEditBarRect), afx::DlgSize(*this, kEditBarRect));
  new wxPanel(this, kMoveBar, afx::DlgPos(*this, kMoveBarRect), afx::DlgSize(*this, kMoveBarRect));
  for (const StopsControl_t& button : kStopsButtons) {
    new wxButton(this, button.id, button.text, afx::DlgPos(*this, button.rect), afx::DlgSize(*this, button.rect));
  }
}

bool RouteStopsPage_t::OnSetActive() {
  if (m_dialog.IsInitialised() && m_dialog.IsCentreChecked()) ShowSelectedOnMap();
  return afx::ResizablePropertyPage_t::OnSetActive();
}

// Leaving the page brings the legs up to date first. If the user cancels the calculation, the page
// refuses to be left, and the base class is not asked.
bool RouteStopsPage_t::OnKillActive() {
  if (m_dialog.RouteNeedsRecalculation() && !m_list->RecalculateRoute()) return false;
  return afx::ResizablePropertyPage_t::OnKillActive();
}

// Ending the journal with false takes back the edits, which were written to the document as they
// were made.
void RouteStopsPage_t::OnCancel() { m_journal.End(false); }

// The row count includes the "<end>" row, so rows > 2 means at least two via points: A, B and
// "<end>" make three rows. A route with a single stop has two rows and can be neither inverted nor
// recalculated.
bool RouteStopsPage_t::IsCommandEnabled(int command) const {
  const int rows = m_list->GetItemCount();
  const std::vector<int> selected = m_list->GetSelectedRows();
  switch (command) {
    case kUndo: return m_journal.CanUndo();
    case kRedo: return m_journal.CanRedo();
    case kCut:
    case kCopy:
    case kDelete: return m_list->CanCutCopyDelete();
    case kPaste: return m_list->CanPaste();
    case kMoveUp: return m_list->CanMoveUp();
    case kMoveDown: return m_list->CanMoveDown();
    // Any single row will do, "<end>" included, because inserting before "<end>" appends to the
    // route.
    case kInsertWaypoint: return selected.size() == 1 && !PageDatabase().HasNoUserWaypoints();
    case kRecalculate: return rows > 2 && MainMapRoutes();
    case kInvert: return rows > 2;
    case kProperties: return m_list->HasOneStopSelected();
    case kShowProfile: return rows > 2 && m_dialog.IsProfileAvailable();
    case kFindPlace:
      // The map view's own test of Find Places.
      try {
        return selected.size() == 1 && GetMainFrame().GetMapWindow().CanFindPlaces();
      } catch (const glo::WindowDoesNotExist_t&) {
        return false;
      }
    case kFindNearest: return selected.size() == 1 && MainMapHasProducts();
    // The search around a stop needs a real stop, while kFindNearest searches around the map's
    // centre and needs a row only as the place to insert.
    case kFindNearestStop: return m_list->HasOneStopSelected();
    case kFindRecent: return selected.size() == 1;
    default: return false;
  }
}

// The tools' ids are the command numbers, so a tool added to a bar also needs a case in
// IsCommandEnabled; without one the default keeps it disabled.
void RouteStopsPage_t::UpdateCommands() {
  for (int id : {int(kInsertWaypoint), int(kInvert), int(kRecalculate), int(kProperties), int(kShowProfile)}) {
    afx::GetDlgItem(this, id)->Enable(IsCommandEnabled(id));
  }
  for (afx::DialogToolBar_t* bar : {m_editBar, m_moveBar}) {
    for (std::size_t i = 0; i < bar->GetToolsCount(); ++i) {
      const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
      if (tool != nullptr && !tool->IsSeparator()) bar->EnableTool(tool->GetId(), IsCommandEnabled(tool->GetId()));
    }
  }
}

// The dialog's route is replaced before LoadStops, which reads the stops from it. A key with an
// empty name stands for a new route, so it is treated like a route the document no longer has.
void RouteStopsPage_t::Refresh() {
  // Undo and Redo may have erased the route or brought it back.
  if (PageDatabase().HasRoute(m_dialog.GetRouteKey()) && !m_dialog.GetRouteKey().GetName().GetText().empty()) {
    m_dialog.GetRoute() = *PageDatabase().FindRoute(m_dialog.GetRouteKey());
    m_dialog.RefreshControls();
    m_list->LoadStops();
  } else {
    m_dialog.ForgetRoute();
    m_list->LoadStops();
  }
  // Set after the list is loaded, since it depends on the stops that are there now: a route with
  // stops is calculated again, an empty one has nothing to calculate.
  m_dialog.SetRouteNeedsRecalculation(!m_list->GetStops().GetStops().empty());
  UpdateCommands();
}

// Unlike the edits, Undo and Redo do not call DropRedo, or a step just undone could not be brought
// back. The test is repeated here because the caller may not have made it.
void RouteStopsPage_t::OnUndo() {
  if (!m_journal.CanUndo()) return;
  m_journal.Undo();
  Refresh();
}

void RouteStopsPage_t::OnRedo() {
  if (!m_journal.CanRedo()) return;
  m_journal.Redo();
  Refresh();
}

void RouteStopsPage_t::OnShowProfile() {
  // Until they are calculated the legs are straight lines, and the profile would follow those.
  if (m_dialog.RouteNeedsRecalculation()) m_list->RecalculateRoute();
  // A dialog that closed itself (no elevation data under the route) says
  // nothing, and neither does the page.
  VerticalProfileDialog_t profile(m_dialog.GetRoute(), &m_dialog);
  profile.DoModal();
}

void RouteStopsPage_t::OnInsertWaypoint() {
  WaypointSelectDialog_t select(&m_dialog);
  if (select.DoModal() != wxID_OK) return;
  RouteStops_t::Keys_t keys(select.GetResult().begin(), select.GetResult().end());
  RunRouteEdit([&] { m_list->InsertWaypoints(keys); });
}

void RouteStopsPage_t::OnFindPlace() {
  // This test also covers the main frame: without one the command is disabled, so GetMainFrame
  // below is reached only when its window was found.
  if (!IsCommandEnabled(kFindPlace)) return;
  MapWindow_t& window = GetMainFrame().GetMapWindow();
  FindNameDialog_t find(window, {}, win::ResourceString_t(9094, kStopsPageSource, __LINE__).Get(),
                        win::ResourceString_t(kFindPlace, kStopsPageSource, __LINE__).Get(), 1);
  if (find.DoModal() != wxID_OK || find.GetChosenResult() == nullptr) return;
  RouteStops_t::Keys_t keys;
  // The found place has to become a waypoint before it can be a stop. If that fails, nothing is
  // inserted and the journal is left alone.
  if (!fnd::RunShowingSearchFailure([&] {
        keys.push_back(find.GetChosenResult()->CreateWaypoint(PageDatabase(), window.GetMapFactory(), false));
      }))
    return;
  RunRouteEdit([&] { m_list->InsertWaypoints(keys); });
}

void RouteStopsPage_t::OnInvert() {
  m_list->ReverseStops();
  // Redo steps were recorded against the stops as they were before this edit and no longer fit
  // them. The other edits of the page drop them for the same reason.
  m_journal.DropRedo();
  UpdateCommands();
}

void RouteStopsPage_t::OnRecalculate() {
  try {
    m_list->RecalculateRoute();
  } catch (const art::RouteAborted_t&) {
    m_journal.RollBackOpenTransaction();
  }
  // The rows are filled anew after a cancelled calculation too, and the "<end>" row is selected.
  m_list->FillList(-1);
  m_journal.DropRedo();
  UpdateCommands();
}

// Opens the properties of the selected stop and, if its waypoint was moved there, rebuilds the
// route through the new position. The row test rejects both an empty selection and the "<end>"
// row.
void RouteStopsPage_t::OnViaPointProperties() {
  const int row = m_list->GetSelectedRow();
  if (row < 0 || row >= m_list->GetStops().GetEndRow()) return;
  const vdb::WaypointId_t key = m_list->GetItemKey(row);
  // Points that are not the user's own waypoints go to another dialog, and the route is left as it
  // is.
  if (!key.IsUserWaypoint()) {
    GetUserDataDialogs().OpenMapPoint(key, 1);
    return;
  }
  const vdb::Waypoint_t* before = PageDatabase().FindWaypoint(key);
  glo::Assert(before != nullptr, kStopsPageSource, 134);
  // Copied before the dialog opens, because the edit can change or replace the record that the
  // pointer refers to.
  const geo::Position_t position = before->position;
  GetUserDataDialogs().OpenWaypoint(key, 1);
  // The waypoint may have a new name now: the list followed it.
  const int after = m_list->GetSelectedRow();
  // A rename reaches the list through OnWaypointKeyChanged, which keeps the selected row, so that
  // row now holds the new key. With no stop selected any more, the old key is tried.
  const vdb::WaypointId_t now = after >= 0 && after < m_list->GetStops().GetEndRow() ? m_list->GetItemKey(after) : key;
  const vdb::Waypoint_t* moved = PageDatabase().FindWaypoint(now);
  // A waypoint that is gone gives null and is skipped. One that was only renamed keeps its
  // position, so the legs stay valid and no recalculation is asked for.
  if (moved != nullptr && !(moved->position == position)) {
    m_dialog.SetRouteNeedsRecalculation(true);
    m_list->GetStops().Apply();
  }
  m_list->FillList(-1);
  m_journal.DropRedo();
  UpdateCommands();
}

void RouteStopsPage_t::OnDelete() {
  m_list->DeleteSelected();
  m_journal.DropRedo();
  UpdateCommands();
}

void RouteStopsPage_t::OnClipboard(int command) {
  // Copying changes nothing in the route, so it returns before the Redo steps are dropped.
  if (command == kCopy) {
    m_list->CopySelected();
    return;
  }
  if (command == kCut) {
    m_list->Cut();
  } else {
    m_list->Paste();
  }
  m_journal.DropRedo();
  UpdateCommands();
}

void RouteStopsPage_t::OnMove(bool up) {
  if (up) {
    m_list->MoveUp();
  } else {
    m_list->MoveDown();
  }
  m_journal.DropRedo();
  UpdateCommands();
}

// Brings the selected stops into view on the main map. The box grows by each stop's position; the
// "<end>" row has none and is skipped, so with only that row selected the box stays empty and the
// map does not move.
void RouteStopsPage_t::ShowSelectedOnMap() {
  const vdb::Database_t& database = PageDatabase();
  geo::Box_t box;
  for (int row : m_list->GetSelectedRows()) {
    if (row >= m_list->GetStops().GetEndRow()) continue;
    const vdb::Waypoint_t* waypoint = database.FindWaypoint(m_list->GetItemKey(row));
    glo::Assert(waypoint != nullptr, kStopsPageSource, 894);
    box.Extend(geo::Box_t(waypoint->position, waypoint->position));
  }
  if (box.IsEmpty()) return;
  MapWindow_t& window = GetMainFrame().GetMapWindow();
  // One stop, or several at the same position, give a box without extent that cannot set a zoom
  // level. The map is centred there instead.
  if (box.GetNorthEast() == box.GetSouthWest()) {
    window.CenterOn(box.GetNorthEast());
    window.RaiseZoomLevelTo(24);
  } else {
    window.ZoomToBox(box);
  }
  // Reached only when the map was really moved, so the dialog's flag stays unset after the early
  // return.
  m_dialog.SetMapViewMoved();
}

// Builds the menu from a table and runs the chosen command through the same methods as the buttons
// and tools. A new entry needs a line in the table and a case in the switch, or choosing it ends
// in the assertion.
void RouteStopsPage_t::ShowContextMenu(const wxPoint& point) {
  struct Item_t {
    int command;
    unsigned text;
    bool enabled;
  };
  const bool oneStop = m_list->HasOneStopSelected();
  const bool cutCopyDelete = m_list->CanCutCopyDelete();
  // 0: a separator.
  const Item_t items[] = {
      {kCut, 8957, cutCopyDelete},
      {kCopy, 8958, cutCopyDelete},
      {kDelete, 8960, cutCopyDelete},
      {kPaste, 8959, m_list->CanPaste()},
      {0, 0, false},
      {kMenuProperties, 8964, oneStop},
      {0, 0, false},
      // 32771 under the caption of 9246 (the menu's ids stay below the
      // mapped range).
      {kFindNearest, 9246, oneStop},
      {0, 0, false},
      {kMoveUp, 9158, m_list->CanMoveUp()},
      {kMoveDown, 9159, m_list->CanMoveDown()},
      {0, 0, false},
      {kMenuShowOnMap, 8963, !m_dialog.IsCentreChecked()},
      {0, 0, false},
      {kMenuSelectAll, 9125, true},
  };
  wxMenu menu;
  for (const Item_t& item : items) {
    if (item.command == 0) {
      menu.AppendSeparator();
      continue;
    }
    // Menu ids are mapped from command numbers, and the choice is mapped back with FromWindowId
    // before it is compared.
    const int id = ToWindowId(static_cast<unsigned>(item.command));
    menu.Append(id, wxString(win::ResourceString_t(item.text, kStopsPageSource, __LINE__).Get()));
    menu.Enable(id, item.enabled);
  }
  const int chosen = TrackPopupMenu(*m_list, menu, point);
  if (chosen == wxID_NONE) return;
  switch (static_cast<int>(FromWindowId(chosen))) {
    case kCut:
    case kCopy:
    case kPaste: OnClipboard(static_cast<int>(FromWindowId(chosen))); break;
    case kDelete: OnDelete(); break;
    case kMenuProperties: OnViaPointProperties(); break;
    // From the menu the search starts at the selected stop, not at the map's centre, so the
    // command is exchanged for kFindNearestStop here.
    case kFindNearest: OnFindAndInsert(kFindNearestStop); break;
    case kMoveUp: OnMove(true); break;
    case kMoveDown: OnMove(false); break;
    case kMenuShowOnMap: ShowSelectedOnMap(); break;
    case kMenuSelectAll: m_list->SelectAllRows(); break;
    default: glo::Assert(false, kStopsPageSource, 252);
  }
}

// Opens one of the two search dialogs and passes it a callback that inserts a place as a stop.
// Recent finds need no starting point; the nearest search starts at the map's centre or, for
// kFindNearestStop, at the selected stop.
void RouteStopsPage_t::OnFindAndInsert(int command) {
  if (!IsCommandEnabled(command)) return;
  const std::wstring okText = win::ResourceString_t(9094, kStopsPageSource, __LINE__).Get();
  const FoundPlaceAction_t insert = [this](const fnd::ResultIntf_t& place) { InsertFoundPlace(place); };
  UserDataDialogsIntf_t& dialogs = GetUserDataDialogs();
  MapWindow_t& window = GetMainFrame().GetMapWindow();
  if (command == kFindRecent) {
    dialogs.OpenFindRecent(window, okText, win::ResourceString_t(9247, kStopsPageSource, __LINE__).Get(), 1, insert);
    window.ClearFound();
    return;
  }
  geo::Position_t centre = window.GetCenter();
  if (command == kFindNearestStop) {
    // The test at the top guarantees exactly one selected stop here, so the row is neither -1 nor
    // "<end>".
    const vdb::Waypoint_t* waypoint = PageDatabase().FindWaypoint(m_list->GetItemKey(m_list->GetSelectedRow()));
    glo::Assert(waypoint != nullptr, kStopsPageSource, 235);
    centre = waypoint->position;
  }
  dialogs.OpenFindNearest(centre, okText, win::ResourceString_t(9246, kStopsPageSource, __LINE__).Get(), 1, insert);
  window.ClearFound();
}

// Runs an insertion and, if the user aborts a route calculation during it, rolls back the step
// left open in the journal. Redo steps are dropped and the commands updated in both cases; any
// other exception passes through to the caller.
void RouteStopsPage_t::RunRouteEdit(const std::function<void()>& edit) {
  try {
    edit();
  } catch (const art::RouteAborted_t&) {
    m_journal.RollBackOpenTransaction();
  }
  m_journal.DropRedo();
  UpdateCommands();
}

void RouteStopsPage_t::InsertFoundPlace(const fnd::ResultIntf_t& place) {
  const wxBusyCursor wait;
  MapWindow_t& window = GetMainFrame().GetMapWindow();
  // A place that is no waypoint of the document becomes one of its own kind.
  const vdb::WaypointId_t key = place.CreateWaypoint(PageDatabase(), window.GetMapFactory(), false);
  // InsertWaypoint asserts a selected row, which the single-row test in OnFindAndInsert provides;
  // the place goes before that row.
  RunRouteEdit([&] { m_list->InsertWaypoint(key); });
}

// Handles the list's shortcuts; what is not handled is skipped on to the list. Delete, Ctrl+Z and
// Ctrl+Y are passed on when their command is disabled. Combinations with Ctrl and Shift are left
// alone.
void RouteStopsPage_t::OnListKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key == WXK_DELETE && IsCommandEnabled(kDelete)) {
    OnDelete();
    return;
  }
  if (event.ControlDown() && !event.ShiftDown()) {
    if (key == 'A') {
      m_list->SelectAllRows();
      return;
    }
    if (key == 'Z' && IsCommandEnabled(kUndo)) {
      OnUndo();
      return;
    }
    if (key == 'Y' && IsCommandEnabled(kRedo)) {
      OnRedo();
      return;
    }
    // Key events carry the upper-case letter whatever the Shift state; 0 means no clipboard key.
    const int clipboard = key == 'C' ? int(kCopy) : key == 'X' ? int(kCut) : key == 'V' ? int(kPaste) : 0;
    if (clipboard != 0) {
      // A disabled clipboard key is still consumed, so the list control does not act on it itself.
      if (IsCommandEnabled(clipboard)) OnClipboard(clipboard);
      return;
    }
  }
  event.Skip();
}

}  // namespace vd
