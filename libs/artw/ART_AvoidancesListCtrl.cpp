/*
 * Shows the avoidances as rows and keeps the marked row and the shared selection in step, in both
 * directions. A row picked by the user goes to the selection and makes the map zoom to it; a
 * selection made elsewhere comes back through the listener methods and marks its row. Deleting and
 * renaming change the database, not the rows, and its notices then rebuild the list. While the
 * code itself changes rows, m_updating is set so that this is not taken for a pick by the user.
 * Initialize has to run before the list can show anything, and may run again at each opening.
 */
#include "artw/ART_AvoidancesListCtrl.h"

#include <wx/menu.h>

#include "artw/ART_AvoidanceProperties.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "mapw/MAP_Window.h"
#include "tdb/TDB_Exception.h"
#include "vdb/database/VDB_Observer.h"
#include "win/WIN_ResourceString.h"

namespace art {

namespace {

constexpr const char* kListSource = "libs/ART/pc/impl/ART_AvoidancesListCtrl";

std::wstring ListText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// Makes a three-way result from two "less" tests that ignore letter case: "Main St" and "MAIN ST"
// are neither less than the other and give 0, which leaves the order to the next criterion.
int CompareNames(const AvoidanceDisplayItem_t& a, const AvoidanceDisplayItem_t& b) {
  const glo::NoCaseLess_t less;
  if (less(a.name, b.name)) return -1;
  return less(b.name, a.name) ? 1 : 0;
}

int CompareKinds(const AvoidanceDisplayItem_t& a, const AvoidanceDisplayItem_t& b) {
  return a.kind < b.kind ? -1 : (a.kind > b.kind ? 1 : 0);
}

// The menu's texts, loaded once per run.
const std::wstring& DeleteText() {
  static const std::wstring text = ListText(11180);
  return text;
}
const std::wstring& PropertiesText() {
  static const std::wstring text = ListText(11175);
  return text;
}

}  // namespace

// The column numbers are a contract: 0 is the name, 1 the kind, 2 the map product, and Refill and
// CompareItems use the same numbers.
AvoidancesListHeader_t::AvoidancesListHeader_t(const win::RegKey_t& avoidancesKey)
    : afx::Header_t(avoidancesKey, L"ListHeader", 3) {
  AddColumn(0, 0, ListText(11181), afx::kColumnLeft, 175);
  AddColumn(1, 1, ListText(11176), afx::kColumnCenter, 75);
  AddColumn(2, 2, ListText(11178), afx::kColumnLeft, 200);
}

AvoidancesListCtrl_t::AvoidancesListCtrl_t(AvoidancesDatabase_t& database, const RoadProductMap_t& roadProducts,
                                           AvoidancesSelection_t& selection, map::Window_t& mapWindow)
    : m_database(database), m_roadProducts(roadProducts), m_selection(selection), m_mapWindow(mapWindow) {
  // Shows the menu and returns the chosen id. The point arrives in screen coordinates, while the
  // toolkit's call expects them relative to this window.
  m_tracker = [this](wxMenu& menu, const wxPoint& screenPoint) {
    return GetPopupMenuSelectionFromUser(menu, ScreenToClient(screenPoint));
  };
}

// The database and the selection are borrowed and may live longer, so neither may keep a pointer
// to this list.
AvoidancesListCtrl_t::~AvoidancesListCtrl_t() { Listen(false); }

// Does nothing when the state is already right. Initialize asks for listening at every opening,
// and without the test the list would be attached twice.
void AvoidancesListCtrl_t::Listen(bool on) {
  if (on == m_listening) return;
  if (on) {
    m_database.AttachListener(this);
    m_selection.AddListener(this);
  } else {
    m_database.DetachListener(this);
    m_selection.RemoveListener(this);
  }
  m_listening = on;
}

void AvoidancesListCtrl_t::Initialize(wxWindow* dialog, CommandSink_t commands, const win::RegKey_t& avoidancesKey) {
  m_commands = std::move(commands);
  if (m_header == nullptr) m_header = std::make_unique<AvoidancesListHeader_t>(avoidancesKey);
  // A dialog run again keeps its list window, columns and handlers.
  if (GetParent() == nullptr) {
    afx::ListCtrlBase_t::Initialize(dialog, kControlId, m_header.get(), afx::kListExFullRowSelect | afx::kListExHeaderDragDrop);
    SetCompareFunction(&AvoidancesListCtrl_t::CompareItems);
    Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { OnItemChanged(); });
    // Enter goes neither to the list nor to the dialog's default button.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& key) {
      if (key.GetKeyCode() != WXK_RETURN && key.GetKeyCode() != WXK_NUMPAD_ENTER) key.Skip();
    });
  }
  Listen(true);
  Refill();
  // The list opens with no row marked. The flag keeps OnItemChanged from clearing the shared
  // selection because of it.
  m_updating = true;
  DeselectAllItems();
  m_selectedRows.clear();
  m_updating = false;
}

void AvoidancesListCtrl_t::OnDestroying() {
  // The layout is read before the base class handles the destruction, while the columns can still
  // be asked.
  if (m_header != nullptr) m_header->ReadLayout(*this);
  afx::ListCtrl_t<AvoidanceDisplayItem_t>::OnDestroying();
}

// Rebuilds all rows: the roads of the product the map shows, and all areas whatever the product.
// When neither gives a row, one row with a notice is put in and m_empty makes the selection code
// ignore it.
void AvoidancesListCtrl_t::Refill() {
  m_updating = true;
  SetRedraw(false);
  DeleteAllItems();
  m_empty = true;
  std::uint32_t shownId = 0;
  std::wstring shownName;
  bool shown = false;
  try {
    // With no product selected this throws and shown stays false: roads are then left out, but
    // areas are still listed.
    shownId = m_mapWindow.GetProduct().GetId();
    shownName = m_mapWindow.GetProduct().GetName();
    shown = true;
  } catch (const tdb::NoProductSelected_t&) {
  }
  for (const auto& [key, route] : m_database.GetRoutes()) {
    const auto product = m_roadProducts.find(key);
    // A route without an entry in m_roadProducts is left out as well, since its product is
    // unknown.
    if (!shown || product == m_roadProducts.end() || product->second != shownId) continue;
    const std::wstring& name = key.GetName().GetText();
    const int row = InsertItem(GetItemCount(), name, AvoidanceDisplayItem_t{name, AvoidanceDisplayItem_t::kRoad, shownId});
    SetItemText(row, 1, ListText(11177));
    SetItemText(row, 2, shownName);
    m_empty = false;
  }
  for (const auto& [name, box] : m_database.GetAreaAvoidances()) {
    const int row = InsertItem(GetItemCount(), name, AvoidanceDisplayItem_t{name, AvoidanceDisplayItem_t::kArea, 0});
    SetItemText(row, 1, ListText(11182));
    SetItemText(row, 2, ListText(11179));
    m_empty = false;
  }
  if (m_empty) {
    InsertItem(0, ListText(11183), AvoidanceDisplayItem_t{});
    // The notice is read whole, not cut by the name column.
    WidenColumnToContents(0);
  } else if (m_selection.GetRoad().IsSet()) {
    // The rebuilt row is marked by calling the listener method directly, not through m_selection,
    // so no other listener hears of it and the map does not zoom.
    OnRoadAvoidanceSelected(m_selection.GetRoad().Get(), kSelectionFollowsDatabase);
  } else if (m_selection.GetArea().IsSet()) {
    OnAreaAvoidanceSelected(m_selection.GetArea().Get(), kSelectionFollowsDatabase);
  }
  // The rows marked now become the state to compare with, so a selection event that brings the
  // same rows is seen as no change.
  m_selectedRows = GetSelectedItems();
  SetRedraw(true);
  m_updating = false;
}

int AvoidancesListCtrl_t::CompareItems(const AvoidanceDisplayItem_t& a, const AvoidanceDisplayItem_t& b, int column) {
  switch (column) {
    case 0:
      if (const int byName = CompareNames(a, b); byName != 0) return byName;
      return CompareKinds(a, b);
    case 1:
      if (const int byKind = CompareKinds(a, b); byKind != 0) return byKind;
      return CompareNames(a, b);
    case 2:
      // Areas have product id 0 and so come before roads with a greater id. Roads listed together
      // share one id and one kind, so this column leaves them equal among themselves.
      if (a.productId != b.productId) return a.productId < b.productId ? -1 : 1;
      return CompareKinds(a, b);
    default:
      throw glo::Assert_t(kListSource, __LINE__);
  }
}

void AvoidancesListCtrl_t::OnItemChanged() {
  const std::vector<int> selected = GetSelectedItems();
  // Leaves out changes made by the code itself, the notice row, and events that repeat the rows
  // already handled.
  if (m_updating || m_empty || selected == m_selectedRows) return;
  m_selectedRows = selected;
  if (selected.empty()) {
    m_selection.Clear();
    return;
  }
  // Only the first marked row counts. The row must still have its avoidance in the database, which
  // holds because the list is refilled when the database reports a change.
  const AvoidanceDisplayItem_t item = GetItemKey(selected.front());
  if (item.kind == AvoidanceDisplayItem_t::kArea) {
    const auto area = m_database.FindAreaAvoidance(item.name);
    glo::Assert(area != m_database.GetAreaAvoidances().end(), kListSource, __LINE__);
    // The box is copied before the selection is announced, so the zoom does not depend on what
    // listeners do to the database meanwhile.
    const geo::Box_t box = area->second;
    // The origin tells this list's own listener method to ignore the notice, as the row is already
    // marked.
    m_selection.SelectAreaAvoidance(item.name, kSelectionFromList);
    m_mapWindow.ZoomToBox(box);
    return;
  }
  glo::Assert(item.kind == AvoidanceDisplayItem_t::kRoad, kListSource, __LINE__);
  const vdb::RouteId_t key{vdb::Name_t(item.name)};
  const vdb::Route_t* route = m_database.FindRoute(key);
  glo::Assert(route != nullptr, kListSource, __LINE__);
  // A route's bounds are not kept up to date by every operation; its drawn
  // line always is.
  const geo::Box_t box = route->bounds.IsEmpty() ? geo::Box_t(route->polyline) : route->bounds;
  m_selection.SelectRoadAvoidance(key, kSelectionFromList);
  m_mapWindow.ZoomToBox(box);
}

bool AvoidancesListCtrl_t::HasSelection() const {
  return m_selection.GetRoad().IsSet() || m_selection.GetArea().IsSet();
}

void AvoidancesListCtrl_t::OnContextMenu(const wxPoint& screenPoint) {
  wxMenu menu;
  menu.Append(kDeleteCommand, wxString(DeleteText()));
  menu.Append(kPropertiesCommand, wxString(PropertiesText()));
  // Asks the shared selection, not the marked rows, so the menu also works for an avoidance picked
  // on the map.
  const bool selected = HasSelection();
  menu.Enable(kDeleteCommand, selected);
  menu.Enable(kPropertiesCommand, selected);
  const int command = m_tracker(menu, screenPoint);
  // A dismissed menu returns neither id. The sink is empty until Initialize has set it.
  if ((command == kDeleteCommand || command == kPropertiesCommand) && m_commands) m_commands(command);
}

// Needs a selected avoidance; a road is looked for first. The name or key is copied out because
// erasing may change the selection it came from. The rows are not touched here: they follow when
// the database reports the change.
void AvoidancesListCtrl_t::DeleteSelected() {
  if (m_selection.GetRoad().IsSet()) {
    const vdb::RouteId_t key = m_selection.GetRoad().Get();
    m_database.EraseRoute(key);
    m_database.EndTransaction();
    return;
  }
  glo::Assert(m_selection.GetArea().IsSet(), kListSource, __LINE__);
  const std::wstring name = m_selection.GetArea().Get();
  m_database.EraseAreaAvoidance(name);
  m_database.NotifyAreaAvoidancesChanged();
}

// Needs a selected avoidance. The result of DoModal is not used, since a rename reaches the list
// through the database's notices.
void AvoidancesListCtrl_t::ShowProperties() {
  if (m_selection.GetRoad().IsSet()) {
    AvoidanceProperties_t dialog(m_database, m_selection.GetRoad().Get());
    dialog.DoModal();
    return;
  }
  glo::Assert(m_selection.GetArea().IsSet(), kListSource, __LINE__);
  AreaAvoidanceProperties_t dialog(m_database, m_selection.GetArea().Get());
  dialog.DoModal();
}

void AvoidancesListCtrl_t::OnTransactionComplete(unsigned changeFlags) {
  // The flags can name several kinds of change, so the bit is tested alone. Without a parent the
  // list window has not been created yet and there is nothing to fill.
  if ((changeFlags & vdb::kRoutesChanged) != 0 && GetParent() != nullptr) Refill();
}

void AvoidancesListCtrl_t::OnAreaAvoidancesChanged() {
  if (GetParent() != nullptr) Refill();
}

void AvoidancesListCtrl_t::OnSelectionCleared() {
  const bool updating = m_updating;
  m_updating = true;
  DeselectAllItems();
  m_selectedRows.clear();
  m_updating = updating;
}

int AvoidancesListCtrl_t::FindRow(const std::wstring& name, std::int32_t kind) const {
  // A road and an area may share a name: the row must be of the kind.
  for (int row = 0; row < GetItemCount(); ++row)
    if (GetItemText(row, 0) == name && GetItemKey(row).kind == kind) return row;
  return -1;
}

// A row of -1 just clears the marks, as for a selected road that belongs to a product not shown.
void AvoidancesListCtrl_t::ShowRow(int row) {
  // The old value is put back instead of false because Refill also comes through here: resetting
  // the flag would end its protection before it is done.
  const bool updating = m_updating;
  m_updating = true;
  DeselectAllItems();
  if (row >= 0) {
    SetItemSelected(row, true);
    SetFocusedItem(row);
    EnsureItemVisible(row);
  }
  m_selectedRows = GetSelectedItems();
  m_updating = updating;
}

void AvoidancesListCtrl_t::OnAreaAvoidanceSelected(const std::wstring& name, SelectionOrigin origin) {
  if (origin == kSelectionFromList || m_empty) return;
  ShowRow(FindRow(name, AvoidanceDisplayItem_t::kArea));
}

void AvoidancesListCtrl_t::OnRoadAvoidanceSelected(const vdb::RouteId_t& key, SelectionOrigin origin) {
  // A pick in this list needs no answer, and the notice row is never marked as an avoidance.
  if (origin == kSelectionFromList || m_empty) return;
  ShowRow(FindRow(key.GetName().GetText(), AvoidanceDisplayItem_t::kRoad));
}

}  // namespace art
