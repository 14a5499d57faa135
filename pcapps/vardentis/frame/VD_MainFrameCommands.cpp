// The main frame while it runs: the tool-bar commands and their menus, the
// View submenus of products, scales and details built at run time, the
// routing of the other commands to the views, the status panes and the menu
// prompts, the unit change and view data from sibling programs.

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <iterator>

#include "frame/VD_Application.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "frame/VD_MainFrame.h"
#include "frame/VD_PopupMenu.h"
#include "VD_Selection.h"
#include "VD_StatusTexts.h"
#include "pages/VD_UserDataPage.h"
#include "afx/AFX_WindowUtils.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_DetailLevelNames.h"
#include "map/geometry/MAP_DistanceZoomScaleTable.h"
#include "map/link/MAP_SlaveModeManager.h"
#include "map/style/MAP_DisplaySettings.h"
#include "mat/MAT_UnitConverter.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// The levels run from -3 to 3 and an item's offset in the detail block is the level plus 3, so
// offset 0 is -3 and offset 6 is 3.
constexpr int kDetailCount = 7;
// A products submenu longer than this is cut: the three blocks must stay
// above the mapped command ids.
constexpr int kMaxProductItems = 2048;
// Unlike the products, a scale list over this limit is not cut: BuildScaleMenu asserts.
constexpr int kMaxScaleItems = 256;

// The tool bars of the show/hide commands, in command order.
constexpr unsigned kToggledBars[] = {144, 8702, 201, 141, 212, 140, 226};
// Both arrays are walked with one index in BindFrameCommands, so a bar and its command must keep
// the same position.
static_assert(std::size(kToggledBars) == std::size(MainFrame_t::kToolBarToggles));

std::wstring CommandsText(unsigned id) { return win::ResourceString_t(id, "MainFrame", __LINE__).Get(); }

// Destroying position 0 moves the rest up, so the loop ends when the menu is empty. The wxMenu
// object itself stays, and with it its place in the menu bar.
void ClearMenu(wxMenu& menu) {
  while (menu.GetMenuItemCount() > 0) menu.Destroy(menu.FindItemByPosition(0));
}

// Before the first item whose text is greater, comparing the wide texts
// unit by unit; else at the end.
void InsertSorted(wxMenu& menu, int id, const std::wstring& text) {
  // Equal texts do not stop the search, so a duplicate goes after the ones already there. With "A"
  // and "C" in the menu, "B" stops at position 1 and lands between them.
  std::size_t position = 0;
  for (; position < menu.GetMenuItemCount(); ++position) {
    if (menu.FindItemByPosition(position)->GetItemLabel().ToStdWstring() > text) break;
  }
  menu.InsertCheckItem(position, id, wxString(text));
}

}  // namespace

// ---- Tool bars ----

bool MainFrame_t::IsToolBarShown(unsigned id) { return m_dock.GetPane(&GetToolBar(id)).IsShown(); }

// Changing the pane only marks it; the dock manager lays the frame out again in Update.
void MainFrame_t::ShowToolBar(unsigned id, bool show) {
  m_dock.GetPane(&GetToolBar(id)).Show(show);
  m_dock.Update();
}

// The caller owns the menu returned. Its titles stand in the order of kToolBarToggles, so entry i
// of one must belong to entry i of the other.
wxMenu* MainFrame_t::MakeToolBarsMenu() {
  // The tool bars' own titles name them here too.
  constexpr unsigned kTitles[] = {9052, 9053, 9168, 9054, 9173, 9055, 9408};
  static_assert(std::size(kTitles) == std::size(kToolBarToggles));
  auto* menu = new wxMenu;
  for (std::size_t i = 0; i < std::size(kToolBarToggles); ++i) {
    // The titles are plain texts, so an ampersand in one is escaped; the two fixed labels below
    // use theirs to mark the access key.
    menu->AppendCheckItem(ToWindowId(kToolBarToggles[i]), wxString(afx::EscapeMenuText(CommandsText(kTitles[i]))));
  }
  menu->AppendSeparator();
  menu->Append(ToWindowId(kShowAllToolBars), "Show &All Toolbars");
  menu->Append(ToWindowId(kHideAllToolBars), "&Hide All Toolbars");
  return menu;
}

// The point comes in the source's client coordinates and TrackPopupMenu wants the frame's, hence
// the way over the screen. The choice is sent to the frame as a command, so it runs the handlers
// bound in BindFrameCommands.
void MainFrame_t::ShowToolBarsMenu(wxWindow& source, const wxPoint& point) {
  std::unique_ptr<wxMenu> menu(MakeToolBarsMenu());
  const int chosen = TrackPopupMenu(*this, *menu, ScreenToClient(source.ClientToScreen(point)));
  if (chosen != wxID_NONE) SendCommand(*this, FromWindowId(chosen));
}

void MainFrame_t::BindFrameCommands() {
  // Each lambda holds its own copy of the bar's id, and the shown state is read from the dock at
  // every call, so no second flag has to be kept in step.
  for (std::size_t i = 0; i < std::size(kToolBarToggles); ++i) {
    const unsigned bar = kToggledBars[i];
    const int id = ToWindowId(kToolBarToggles[i]);
    Bind(wxEVT_MENU, [this, bar](wxCommandEvent&) { ShowToolBar(bar, !IsToolBarShown(bar)); }, id);
    Bind(wxEVT_UPDATE_UI, [this, bar](wxUpdateUIEvent& e) { e.Check(IsToolBarShown(bar)); }, id);
  }
  // All panes are set first and the dock is updated once, where a call to ShowToolBar for each bar
  // would lay the frame out seven times.
  auto showAll = [this](bool show) {
    for (unsigned bar : kToggledBars) m_dock.GetPane(&GetToolBar(bar)).Show(show);
    m_dock.Update();
  };
  // "Show All" is enabled while some bar is hidden and "Hide All" while some bar is shown; with a
  // mixture both are enabled.
  auto anyShown = [this](bool shown) {
    return std::any_of(std::begin(kToggledBars), std::end(kToggledBars),
                       [&](unsigned bar) { return IsToolBarShown(bar) == shown; });
  };
  Bind(wxEVT_MENU, [showAll](wxCommandEvent&) { showAll(true); }, ToWindowId(kShowAllToolBars));
  Bind(wxEVT_MENU, [showAll](wxCommandEvent&) { showAll(false); }, ToWindowId(kHideAllToolBars));
  Bind(wxEVT_UPDATE_UI, [anyShown](wxUpdateUIEvent& e) { e.Enable(anyShown(false)); }, ToWindowId(kShowAllToolBars));
  Bind(wxEVT_UPDATE_UI, [anyShown](wxUpdateUIEvent& e) { e.Enable(anyShown(true)); }, ToWindowId(kHideAllToolBars));

  // A right click on a tool bar, or on a list standing on one, opens the
  // ToolBars menu.
  for (const auto& [id, bar] : m_toolBars) {
    // A plain pointer is copied out because a structured binding cannot be captured by a lambda
    // before C++20.
    wxAuiToolBar* source = bar;
    source->Bind(wxEVT_RIGHT_DOWN, [this, source](wxMouseEvent& e) { ShowToolBarsMenu(*source, e.GetPosition()); });
    // Only the children present now get the handler, so the tool bars must have their lists before
    // this runs.
    for (wxWindow* child : source->GetChildren()) {
      child->Bind(wxEVT_RIGHT_DOWN, [this, child](wxMouseEvent& e) { ShowToolBarsMenu(*child, e.GetPosition()); });
    }
  }

  // The blocks of the built submenus.
  const int lowest = kLowestMenuId;
  // The whole id range is bound once, since the blocks move as the menus are rebuilt; the handler
  // decides by the current ranges which block an id is in.
  Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnBlockCommand(e.GetId()); }, lowest, kLastMenuId);
  Bind(wxEVT_UPDATE_UI, &MainFrame_t::OnBlockUpdate, this, lowest, kLastMenuId);

  Bind(wxEVT_MENU_OPEN, &MainFrame_t::OnMenuOpen, this);
  Bind(wxEVT_MENU_CLOSE, &MainFrame_t::OnMenuClose, this);
  Bind(wxEVT_MENU_HIGHLIGHT, &MainFrame_t::OnMenuHighlight, this);
}

// ---- Routing ----

wxWindow* MainFrame_t::GetActiveView() {
  // The form counts as active only while the focus is in it and it has an active page. In every
  // other case the map window is the active view, or null when there is no map view.
  if (m_formView != nullptr) {
    wxWindow* focus = wxWindow::FindFocus();
    if (focus != nullptr && (focus == m_formView || m_formView->IsDescendant(focus))) {
      if (UserDataPage_t* page = m_formView->GetSheet().GetActivePage()) return page;
    }
  }
  return m_mapView != nullptr ? &m_mapView->GetMapWindow() : nullptr;
}

// The form's active page comes before the map window, and TryAfter asks the views in this order.
std::vector<wxWindow*> MainFrame_t::GetViews() {
  std::vector<wxWindow*> views;
  if (m_formView != nullptr) {
    if (UserDataPage_t* page = m_formView->GetSheet().GetActivePage()) views.push_back(page);
  }
  if (m_mapView != nullptr) views.push_back(&m_mapView->GetMapWindow());
  return views;
}

bool MainFrame_t::IsRoutable(const wxEvent& event) const {
  if (event.GetEventType() != wxEVT_MENU && event.GetEventType() != wxEVT_UPDATE_UI) return false;
  // The built blocks are handled by the frame itself, through OnBlockCommand and OnBlockUpdate.
  if (event.GetId() >= kLowestMenuId && event.GetId() <= kLastMenuId) return false;
  // What comes up from inside a view has been there already.
  auto* origin = dynamic_cast<wxWindow*>(event.GetEventObject());
  for (const wxWindow* view : {static_cast<const wxWindow*>(m_formView), static_cast<const wxWindow*>(m_mapView)}) {
    if (origin != nullptr && view != nullptr && (origin == view || view->IsDescendant(origin))) return false;
  }
  return true;
}

namespace {
// The event is tried in the view's own handlers only. If it climbed to the view's parents it would
// come back to the frame, which is in the middle of routing it.
bool ProcessInView(wxWindow& view, wxEvent& event) {
  wxPropagationDisabler keepHere(event);
  return view.GetEventHandler()->ProcessEventLocally(event);
}
}  // namespace

// The active view is asked before the frame's own handlers, so a command both of them handle goes
// to the view. An event the view does not take carries on through the frame as usual.
bool MainFrame_t::TryBefore(wxEvent& event) {
  if (IsRoutable(event)) {
    if (wxWindow* view = GetActiveView(); view != nullptr && ProcessInView(*view, event)) return true;
  }
  return wxFrame::TryBefore(event);
}

// Last resort, after the frame and its base class have declined: the views that are not active.
// The active one is left out because TryBefore has asked it. With the focus on a form page, a map
// command reaches the map window here.
bool MainFrame_t::TryAfter(wxEvent& event) {
  if (wxFrame::TryAfter(event)) return true;
  if (!IsRoutable(event) || LiveDocument() == nullptr) return false;
  wxWindow* active = GetActiveView();
  for (wxWindow* view : GetViews()) {
    if (view != active && ProcessInView(*view, event)) return true;
  }
  return false;
}

// ---- The built submenus ----

wxMenu& MainFrame_t::FindSubMenu(int windowId) {
  wxMenu* menu = nullptr;
  // FindItem hands back the menu that holds the item, not a submenu the item opens. A submenu is
  // therefore found through the id of an item inside it.
  if (GetMenuBar() == nullptr || GetMenuBar()->FindItem(windowId, &menu) == nullptr || menu == nullptr) {
    throw glo::Exception_t(__FILE__, __LINE__, L"Menu item " + std::to_wstring(windowId));
  }
  return *menu;
}

void MainFrame_t::BuildProductMenu(const tdb::ProductDir_t& directory) {
  // The menu is looked up before the range is reset, because the item with the id
  // m_productRange.first is what leads to it. That item must be in the menu bar on entry.
  wxMenu& menu = FindSubMenu(m_productRange.first);
  ClearMenu(menu);
  m_productCommands.clear();
  // The block grows downwards from kLastMenuId, and first stays one below the lowest id given out.
  // Three products take kLastMenuId, kLastMenuId - 1 and kLastMenuId - 2, and first ends at
  // kLastMenuId - 3, an id without a product.
  m_productRange = {kLastMenuId, kLastMenuId};
  // Ids follow the directory's order, the items the order of their texts.
  for (const tdb::Product_t& product : directory.GetEntries()) {
    // The difference is the number of items placed so far, so the loop stops after 2048.
    if (kLastMenuId - m_productRange.first >= kMaxProductItems) break;
    // The text is escaped before sorting, so it is compared in the same form as the labels already
    // in the menu.
    InsertSorted(menu, m_productRange.first, afx::EscapeMenuText(product.GetName()));
    m_productCommands[m_productRange.first] = product.GetId();
    --m_productRange.first;
  }
}

void MainFrame_t::BuildScaleMenu() {
  // The scale block is placed under the product block, so the products must have been built.
  // OnUnitsChanged tests for the same value before it calls this.
  glo::Assert(m_productRange.first != 2622, "MainFrame", __LINE__);
  wxMenu& menu = *m_scaleMenu;
  ClearMenu(menu);
  const std::vector<std::wstring> names = vd::MapWindow_t::GetScaleNames();
  const int count = static_cast<int>(names.size());
  glo::Assert(count > 0 && count <= kMaxScaleItems, "MainFrame", __LINE__);
  // If m_productRange.first were 5000 and there were 20 names, the block would be 4980 to 4999.
  m_scaleRange.last = m_productRange.first - 1;
  m_scaleRange.first = m_scaleRange.last - count + 1;
  // Zoom level z shows the table's name of index count - 1 - z.
  for (int level = 0; level < count; ++level) {
    // The id carries the level: first + level. With 20 names, level 0 shows names[19] and level 19
    // shows names[0]; OnBlockCommand subtracts first to get the level back.
    menu.AppendCheckItem(m_scaleRange.first + level, wxString(names[static_cast<std::size_t>(count - 1 - level)]));
  }
}

void MainFrame_t::BuildDetailMenu() {
  glo::Assert(m_scaleRange.first != 2623, "MainFrame", __LINE__);
  wxMenu& menu = *m_detailMenu;
  ClearMenu(menu);
  // The seven ids directly below the scales. BuildScaleMenu must have run, or the block would be
  // placed by an outdated range.
  m_detailRange.last = m_scaleRange.first - 1;
  m_detailRange.first = m_detailRange.last - kDetailCount + 1;
  int id = m_detailRange.first;
  // Ids go by position while the level in each pair is not used, so the names must come in
  // ascending order from -3 for the check marks and commands to match.
  for (const auto& [detail, name] : map::GetDetailLevelNames()) menu.AppendCheckItem(id++, wxString(name));
}

// The scales go before the details because each block is placed from the one above it. The
// products are not rebuilt here, but must be there already.
void MainFrame_t::RebuildMenus() {
  UpdateEraseCardItem();
  BuildScaleMenu();
  BuildDetailMenu();
}

// The folder is copied into the check, which runs again each time the menus are rebuilt, so a
// driver installed meanwhile is noticed when a menu next opens.
void MainFrame_t::SetDriversFolder(const std::wstring& folder) {
  m_driversFolder = folder;
  m_cardProgrammerUsable = [folder] { return IsDataCardDriverInstalled(folder); };
}

void MainFrame_t::UpdateEraseCardItem() {
  glo::Assert(GetMenuBar() != nullptr, "MainFrame", __LINE__);
  const int eraseId = ToWindowId(cmd::kEraseStorageCard);
  wxMenu* holder = nullptr;
  // Any earlier item is removed first, so repeated calls neither add a second one nor leave one
  // behind when the programmer is no longer usable.
  if (GetMenuBar()->FindItem(eraseId, &holder) != nullptr && holder != nullptr) holder->Destroy(eraseId);
  if (!m_cardProgrammerUsable || !m_cardProgrammerUsable()) return;
  wxMenu& utilities = FindSubMenu(ToWindowId(cmd::kRenameGps));
  std::size_t position = 0;
  // FindChildItem is called for the position, so the item goes directly before the rename command.
  utilities.FindChildItem(ToWindowId(cmd::kRenameGps), &position);
  utilities.Insert(position, eraseId, wxString(CommandsText(9160)));
}

void MainFrame_t::OnBlockCommand(int id) {
  if (m_productRange.Contains(id)) {
    OnProductCommand(id);
  } else if (m_scaleRange.Contains(id)) {
    vd::MapWindow_t& window = GetMapWindow();
    const int level = id - m_scaleRange.first;
    // Choosing the level already shown does nothing, which spares the map window a needless zoom.
    if (level != window.GetZoomLevel()) window.SetZoomLevel(level);
  } else if (m_detailRange.Contains(id)) {
    const int detail = id - m_detailRange.first;
    glo::Assert(detail >= 0 && detail < kDetailCount, "MainFrame", __LINE__);
    // Turns the offset 0 to 6 into the level -3 to 3; OnBlockUpdate adds the 3 again to find the
    // checked item.
    map::DisplaySettings_t::Instance().SetDetail(detail - 3);
  }
}

// An id in the block need not have a product, as the range's first id has none; it ends in the
// exception. The false makes a fall back to the empty product go through SetProduct instead of
// ApplyProduct.
void MainFrame_t::OnProductCommand(int id) {
  const auto found = m_productCommands.find(id);
  if (found == m_productCommands.end()) {
    throw glo::Exception_t(__FILE__, __LINE__, L"Product command " + std::to_wstring(id));
  }
  // The map layer's failures go to the message loop's handling.
  SwitchMapProduct(GetMapWindow(), tdb::ProductDir_t::Instance().Find(found->second), false);
}

void MainFrame_t::OnBlockUpdate(wxUpdateUIEvent& event) {
  const int id = event.GetId();
  if (m_productRange.Contains(id)) {
    // The update runs at every idle: a map window without a product, or an
    // id without a product, leaves the item unchecked rather than failing.
    event.Enable(true);
    const auto found = m_productCommands.find(id);
    bool current = false;
    if (found != m_productCommands.end() && m_mapView != nullptr) {
      try {
        current = GetMapWindow().GetProductSelection().GetId() == found->second;
      } catch (const glo::Exception_t&) {
        current = false;  // no product selected
      }
    }
    event.Check(current);
  } else if (m_scaleRange.Contains(id)) {
    event.Enable(true);
    event.Check(m_mapView != nullptr && id - m_scaleRange.first == GetMapWindow().GetZoomLevel());
  } else if (m_detailRange.Contains(id)) {
    event.Enable(true);
    event.Check(id - m_detailRange.first == map::DisplaySettings_t::Instance().GetDetail() + 3);
  } else {
    // Ids below the detail block are in the bound range but in no block, so they are left to other
    // handlers.
    event.Skip();
  }
}

// ---- Menu prompts ----

void MainFrame_t::OnMenuOpen(wxMenuEvent& event) {
  // The submenus are built again when a menu comes up (not when one of
  // its submenus opens, which would change the menu being shown).
  if (m_openMenus++ == 0) {
    // Rebuilding must come before the event is skipped on, so that the states are asked for the
    // new items and not for destroyed ones.
    RebuildMenus();
    WidenPromptPane();
    if (m_mapView != nullptr) GetMapWindow().SetProgramMenuOpen(true);
  }
  m_showingPrompt = true;
  // The toolkit's frame then asks every item of the menu for its state:
  // menus are not updated at idle time, only as they open.
  event.Skip();
}

void MainFrame_t::OnMenuClose(wxMenuEvent& /*event*/) {
  // A close without a counted open must not take the count below zero: from -1 the next opening
  // would not be seen as the first, and the menus would not be rebuilt.
  m_openMenus = std::max(0, m_openMenus - 1);
  if (m_openMenus == 0 && m_mapView != nullptr) GetMapWindow().SetProgramMenuOpen(false);
  // The prompt may be gone already, as SetStatusText restores the pane when it writes while a
  // prompt is showing.
  if (m_openMenus == 0 && m_showingPrompt) {
    RestorePromptPane();
    m_showingPrompt = false;
  }
}

// Items of a built block share one prompt per block. An item that opens a submenu gets an empty
// prompt, which clears the previous one. An id not in the menu bar, such as one from a context
// menu, still has its prompt looked up. The event is not skipped, so wxFrame does not write its
// own help text over this.
void MainFrame_t::OnMenuHighlight(wxMenuEvent& event) {
  const int id = event.GetMenuId();
  std::wstring prompt;
  if (m_productRange.Contains(id)) {
    prompt = CommandsText(9056);
  } else if (m_scaleRange.Contains(id)) {
    prompt = CommandsText(9057);
  } else if (m_detailRange.Contains(id)) {
    prompt = CommandsText(9293);
  } else if (id != 0 && id != wxID_NONE && id != wxID_SEPARATOR) {
    const wxMenuItem* item = GetMenuBar() != nullptr ? GetMenuBar()->FindItem(id) : nullptr;
    if (item == nullptr || !item->IsSubMenu()) prompt = GetMenuPrompt(FromWindowId(id));
  }
  m_showingPrompt = true;
  if (wxStatusBar* bar = GetStatusBar()) bar->SetStatusText(wxString(prompt), 0);
}

void MainFrame_t::ShowStatusNote(const std::wstring& text) {
  wxStatusBar* bar = GetStatusBar();
  if (bar == nullptr) return;
  // With a prompt showing the pane is not widened again, since that would store the widened widths
  // as the ones to go back to.
  if (!m_showingPrompt) WidenPromptPane();
  m_showingPrompt = true;
  bar->SetStatusText(wxString(text), 0);
  // SetOwner comes before GetId below because it also sets the timer's id.
  m_noteTimer.SetOwner(this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    // A menu opened since owns the pane now.
    if (m_openMenus != 0 || !m_showingPrompt) return;
    RestorePromptPane();
    m_showingPrompt = false;
  }, m_noteTimer.GetId());
  // Starting a running timer restarts it, so a second note gets its full time.
  m_noteTimer.StartOnce(kStatusNoteMilliseconds);
}

void MainFrame_t::WidenPromptPane() {
  wxStatusBar* bar = GetStatusBar();
  if (bar == nullptr) return;
  const int count = bar->GetFieldsCount();
  m_widthsBeforePrompt.clear();
  // GetStatusWidth gives the width as it was set, negative for a variable pane, so the values can
  // be handed back to SetStatusWidths unchanged.
  for (int i = 0; i < count; ++i) m_widthsBeforePrompt.push_back(bar->GetStatusWidth(i));
  // Pane 0 across the whole bar, without borders.
  std::vector<int> widths(static_cast<std::size_t>(count), 0);
  // A negative width takes the space left over, which is the whole bar as the other panes get 0.
  widths[0] = -1;
  bar->SetStatusWidths(count, widths.data());
  std::vector<int> styles(static_cast<std::size_t>(count), wxSB_NORMAL);
  styles[0] = wxSB_FLAT;
  bar->SetStatusStyles(count, styles.data());
}

void MainFrame_t::RestorePromptPane() {
  wxStatusBar* bar = GetStatusBar();
  if (bar == nullptr) return;
  const int count = bar->GetFieldsCount();
  // The stored widths are used only if they fit the present number of panes; styles and text are
  // reset in either case. Pane 0 gets m_promptPaneWidth, not its stored width.
  if (m_widthsBeforePrompt.size() == static_cast<std::size_t>(count)) {
    m_widthsBeforePrompt[0] = m_promptPaneWidth;
    bar->SetStatusWidths(count, m_widthsBeforePrompt.data());
  }
  std::vector<int> styles(static_cast<std::size_t>(count), wxSB_NORMAL);
  bar->SetStatusStyles(count, styles.data());
  bar->SetStatusText(wxString(), 0);
}

// ---- Status panes ----

void MainFrame_t::SetStatusText(unsigned indicatorId, const std::wstring& text) {
  // A pane's text ends a prompt or note that is showing, because the other panes have no width
  // until the bar is restored. The width read below is then the real one.
  if (m_showingPrompt) {
    RestorePromptPane();
    m_showingPrompt = false;
  }
  const int pane = GetStatusPane(indicatorId);
  wxStatusBar* bar = GetStatusBar();
  // Unchanged text returns early, so frequent updates neither measure nor repaint.
  if (bar == nullptr || bar->GetStatusText(pane).ToStdWstring() == text) return;
  const int width = bar->GetStatusWidth(pane);
  // Only panes of fixed width are fitted to their text; a negative width marks a variable pane,
  // and an empty text leaves the width alone.
  if (width >= 0 && !text.empty()) {
    wxClientDC dc(bar);
    dc.SetFont(bar->GetFont());
    const int wanted = GetStatusPaneWidth(width, dc.GetTextExtent(wxString(text)).GetWidth());
    if (wanted != width) {
      std::vector<int> widths;
      // The status bar takes the widths of all panes together, so the others are read and passed
      // back as they are.
      for (int i = 0; i < bar->GetFieldsCount(); ++i) widths.push_back(bar->GetStatusWidth(i));
      widths[static_cast<std::size_t>(pane)] = wanted;
      bar->SetStatusWidths(bar->GetFieldsCount(), widths.data());
    }
  }
  bar->SetStatusText(wxString(text), pane);
}

void MainFrame_t::UpdateStatusPanes() {
  // A menu is open: pane 0 shows its prompt (idle time comes while menus
  // are open here).
  if (m_showingPrompt || LiveDocument() == nullptr) return;
  // Every text here goes through SetStatusText, which would end an open menu's prompt; that is why
  // the test above comes first.
  SetStatusText(9195, GetSelectionSummary(Selection_t::Instance(), mat::GetUnitSettings().GetDistanceConverter()));
  SetStatusText(9194, GetDatumPaneText());
  if (m_mapView != nullptr) {
    GetMapWindow().OnUpdateToolStatusPane();
    GetMapWindow().OnUpdatePositionPane();
  }
}

// ---- Units and sibling programs ----

void MainFrame_t::OnUnitsChanged() {
  // Filling the box can change its width, so the layout is recalculated afterwards.
  if (m_toolBarView != nullptr && m_mapView != nullptr) m_toolBarView->FillScaleBox(GetMapWindow().GetZoomLevel());
  RecalcLayout();
  // The detail block is not rebuilt here. It keeps its place as long as the number of scales is
  // the same, and the next menu opening builds both.
  if (m_productRange.first != 2622) BuildScaleMenu();
}

// False means the message was not taken: there is no map view, the frame is closing or minimised,
// or the slave mode manager declined it.
bool MainFrame_t::OnViewData(const map::CopyData_t& message) {
  if (m_mapView == nullptr || IsBeingDeleted()) return false;
  return PassViewData(IsIconized(), message, GetMapViewState());
}

bool MainFrame_t::PassViewData(bool minimised, const map::CopyData_t& message, const map::ProjectorView_t& current) {
  return !minimised && map::SlaveModeManager_t::Instance().OnCopyData(message, current);
}

map::ProjectorView_t MainFrame_t::GetMapViewState() {
  // The window's own projector holds the view the user sees, angle included.
  return GetMapWindow().GetProjector().GetView();
}

}  // namespace vd
