/*
 * Runs the Waypoints page: a category combo above a list of the waypoints that pass the category
 * filter. The selection is shared with the whole application, so user changes in the list are
 * carried to it in OnListSelectionChanged and changes from elsewhere come back through
 * OnSelectionChanged, with m_inSelection keeping the two from answering each other. RefreshPage
 * brings combo, rows and selection up to date. Category name changes may arrive on another thread
 * and pass through a relay that can outlive the page.
 */
#include "pages/VD_WaypointsPage.h"

#include <wx/app.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/thread.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "frame/VD_Application.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "frame/VD_MainFrame.h"
#include "pages/VD_RecordListPage.h"
#include "VD_UserDataDialogs.h"
#include "VD_WaypointCategoryFilter.h"
#include "VD_WaypointRows.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"
#include "wlx/WLX_WebLinkManager.h"
#include "wlxw/WLXW_MenuItems.h"

namespace vd {

namespace {

// Template 217, in dialog units.
constexpr afx::DlgRect_t kPageSize{0, 0, 150, 200};
constexpr afx::DlgRect_t kCategoryLabel{7, 7, 136, 8};
constexpr afx::DlgRect_t kCategoryComboRect{7, 18, 136, 12};
constexpr afx::DlgRect_t kListRect{7, 36, 136, 157};

std::wstring PageText(unsigned id) { return win::ResourceString_t(id, "WaypointsPage", __LINE__).Get(); }

// A function-local static exists from its first use, so the query can be set or read at any time
// without depending on the order in which globals are built.
std::function<bool()>& OpenMapQuery() {
  static std::function<bool()> query;
  return query;
}

bool HasOpenMap() { return MapOffersSelectMapsAround(OpenMapQuery()); }

void UpdateViews() {
  if (Document_t::Exists()) Document_t::GetDocument().GetHost().UpdateAllViews(0);
}

}  // namespace

// Category names may change on a device transfer's thread: the relay takes
// the news to the user interface thread, where the page fills its combo. It
// outlives the page (a listener may still be called once after its
// removal), and forgets the page when the page goes.
class WaypointsPage_t::NamesRelay_t : public vdb::WptCatNamesListener_t,
                                      public std::enable_shared_from_this<NamesRelay_t> {
 public:
  explicit NamesRelay_t(WaypointsPage_t* page) : m_page(page) {}
  // Once this returns, a delivery that has yet to read the pointer finds null and does nothing.
  void Forget() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_page = nullptr;
  }
  void OnCategoryNamesChanged() override {
    if (wxThread::IsMain()) {
      Deliver();
      return;
    }
    // The queued call holds only a weak pointer, so it does not keep the relay alive, and it does
    // nothing if the relay has gone by the time it runs.
    std::weak_ptr<NamesRelay_t> relay = weak_from_this();
    if (wxTheApp != nullptr) {
      wxTheApp->CallAfter([relay] {
        if (auto alive = relay.lock()) alive->Deliver();
      });
    }
  }

 private:
  // Runs on the user interface thread only, directly or through CallAfter. The page is destroyed
  // on that thread too, so it cannot vanish between reading the pointer and the call. The lock is
  // released first, so the page's handler does not run under it.
  void Deliver() {
    WaypointsPage_t* page = nullptr;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      page = m_page;
    }
    if (page != nullptr) page->OnCategoryNamesChanged();
  }
  std::mutex m_lock;
  WaypointsPage_t* m_page;
};

namespace {
// Relays that pages left behind: kept to the end of the run.
std::vector<std::shared_ptr<vdb::WptCatNamesListener_t>>& RetiredRelays() {
  static std::vector<std::shared_ptr<vdb::WptCatNamesListener_t>> relays;
  return relays;
}
}  // namespace

void WaypointsPage_t::SetOpenMapQuery(std::function<bool()> query) { OpenMapQuery() = std::move(query); }

WaypointsPage_t::WaypointsPage_t(wxWindow* parent)
    : UserDataPage_t(parent, kTemplateId),
      m_list(new WaypointsListCtrl_t(true)),
      m_rebuiltAtFilter(GetWaypointCategoryFilter()),
      m_namesRelay(std::make_shared<NamesRelay_t>(this)) {
  // The listener is registered by plain pointer; m_namesRelay is what keeps the object alive
  // behind it.
  vdb::WaypointCategoryNames_t::Instance().AddListener(m_namesRelay.get());
  // What the dialog's initialisation does, in its order.
  Selection_t::Instance().AddSelectionListener(this);
  // The order matters: BuildControls makes the controls with their ids, and both Initialize calls
  // then look for those ids on the page.
  BuildControls();
  m_list->Initialize(this, kList);
  m_combo.Initialize(this, kCategoryCombo);
  // Anchored once the list stands in its place's stead.
  AddControl(kList, 2, 2);
  AddControl(kCategoryCombo, 2, 0);
  m_list->Rebuild();
  FillCategoryCombo();

  // Handlers are bound after the first filling, so events caused by that filling do not reach
  // them.
  m_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnCategoryChanged(); });
  m_list->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { OnListSelectionChanged(); });
  // A click keeps only user waypoints selected; the keyboard's moves do not.
  BindListItemEvents(*m_list, [this] { OnListClick(); }, [this] { OnOpenItem(); }, [this] { OnListDoubleClick(); });
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    // Only the list's menu: the page has none of its own.
    if (e.GetEventObject() == m_list) OnListContextMenu(e.GetPosition());
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    // Skip lets the normal size handling lay out the page first; the deferred check then measures
    // the combo at its new width.
    CallAfter([this] { UpdateCategoryComboVisibility(); });
  });
}

WaypointsPage_t::~WaypointsPage_t() {
  try {
    // Order counts. The relay leaves the listeners, then forgets the page so that a call already
    // under way cannot reach it, and is then kept so that such a call still finds a living object.
    vdb::WaypointCategoryNames_t::Instance().RemoveListener(m_namesRelay.get());
    m_namesRelay->Forget();
    RetiredRelays().push_back(m_namesRelay);
    if (Document_t::Exists()) Selection_t::Instance().RemoveSelectionListener(this);
  } catch (...) {
    // the page goes in any case
  }
}

void WaypointsPage_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    for (int id : {int(kCategoryCombo), int(kList)}) afx::GetDlgItem(this, id);
    return;
  }
  // No template could be loaded, so the same controls are made here under the same ids and the
  // constructor goes on alike in both cases.
  SetClientSize(afx::DlgSize(*this, kPageSize));
  new wxStaticText(this, wxID_STATIC, "Show waypoints in category:", afx::DlgPos(*this, kCategoryLabel),
                   afx::DlgSize(*this, kCategoryLabel), wxST_NO_AUTORESIZE);
  new wxComboBox(this, kCategoryCombo, wxString(), afx::DlgPos(*this, kCategoryComboRect),
                 afx::DlgSize(*this, kCategoryComboRect), 0, nullptr, wxCB_READONLY | wxCB_DROPDOWN);
  // The list's place: the list is made over it.
  new wxWindow(this, kList, afx::DlgPos(*this, kListRect), afx::DlgSize(*this, kListRect));
}

void WaypointsPage_t::GetSelectionText(std::wstring& text) {
  if (m_list->GetSelectedItems().empty()) return;
  if (!text.empty()) text += L"\r\n";
  text += m_list->GetSelectionText();
}

void WaypointsPage_t::RefreshPage() {
  FillCategoryCombo();
  Application_t* app = GetApplication();
  const int changeCount = app != nullptr ? app->GetPreferencesGeneration() : 0;
  const unsigned filter = GetWaypointCategoryFilter();
  // Filling the list is the costly part, so it happens only when the preferences or the filter
  // changed since the last time. Changed waypoints do not count here, as the list rebuilds itself
  // after their transactions.
  if (changeCount != m_rebuiltAtChangeCount || filter != m_rebuiltAtFilter) {
    m_list->Rebuild();
    m_rebuiltAtChangeCount = changeCount;
    m_rebuiltAtFilter = filter;
  }
  m_list->SyncSelection();
  const std::vector<int> selected = m_list->GetSelectedItems();
  // A single selected row is brought into view and focused; with none or several the scroll
  // position stays as it is.
  if (selected.size() == 1) {
    glo::Assert(!selected.empty(), "WaypointsPage", 262);
    m_list->EnsureItemVisible(selected.front());
    m_list->SetFocusedItem(selected.front());
  }
}

// Each item carries its filter value, which differs from its position: a category's value is its
// index in the names, so the first name has value 0 although two fixed entries stand above it.
void WaypointsPage_t::FillCategoryCombo() {
  m_combo.Clear();
  m_combo.Add(wxString(PageText(9174)), static_cast<int>(WaypointCategoryFilter_t::kAll));
  m_combo.Add(wxString(PageText(9175)), static_cast<int>(WaypointCategoryFilter_t::kNoCategory));
  std::vector<std::wstring> names;
  vdb::WaypointCategoryNames_t::Instance().GetNames(names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    glo::Assert(!names[i].empty(), "WaypointsPage", 506);
    glo::Assert(m_combo.Add(wxString(names[i]), static_cast<int>(i)) >= 0, "WaypointsPage", 508);
  }
  // A filter value with no matching item shows the first entry, the one for all waypoints; the
  // stored filter is not changed by this.
  if (!m_combo.SelectValue(static_cast<int>(GetWaypointCategoryFilter()))) m_combo->SetSelection(0);
}

void WaypointsPage_t::UpdateCategoryComboVisibility() {
  // A box 21 high with an edge of 2 needs a width of at least 25 to stay visible. The metric is -1
  // where the platform lacks it, hence the lower limit of 0.
  if (!m_combo.IsBound()) return;
  const wxSize size = m_combo->GetSize();
  // The drop-down button is about as wide as the box is high.
  const int edge = std::max(0, wxSystemSettings::GetMetric(wxSYS_EDGE_X, this));
  const bool fits = size.GetWidth() >= size.GetHeight() + 2 * edge;
  m_combo->Enable(fits);
  m_combo->Show(fits);
}

void WaypointsPage_t::OnCategoryChanged() {
  const int current = m_combo->GetSelection();
  glo::Assert(current != wxNOT_FOUND, "WaypointsPage", 443);
  const int value = m_combo.GetItemValue(current);
  // Waypoints are deselected even when the same category is picked again. Doing it before the
  // filter changes keeps waypoints that are about to leave the list from staying selected unseen.
  Selection_t::Instance().DeselectAllWaypoints();
  if (static_cast<unsigned>(value) != GetWaypointCategoryFilter()) {
    SetWaypointCategoryFilter(static_cast<unsigned>(value));
    UpdateViews();
  }
}

void WaypointsPage_t::OnListSelectionChanged() {
  // Events from the list's own rebuilds, sorts and syncs are not user choices. The flag also stops
  // OnSelectionChanged from resetting rows while only part of them has been carried over, and
  // Done_t clears it even after a throw.
  if (m_list->IsChangingRows() || m_inSelection) return;
  m_inSelection = true;
  struct Done_t {
    bool& flag;
    ~Done_t() { flag = false; }
  } done{m_inSelection};
  // Each row whose state differs from the selection's tells it: the rows
  // the user selected join it, the ones unselected leave it.
  Selection_t& selection = Selection_t::Instance();
  const int n = m_list->GetItemCount();
  std::vector<bool> selected(static_cast<std::size_t>(n), false);
  for (int item : m_list->GetSelectedItems()) selected[static_cast<std::size_t>(item)] = true;
  // With rows 1 and 3 selected and the selection holding 1 and 2, row 3 joins and row 2 leaves.
  // Selected waypoints that are not listed have no row here and stay selected.
  for (int i = 0; i < n; ++i) {
    const vdb::WaypointId_t key = m_list->GetItemKey(i);
    const bool inSelection = selection.IsWaypointSelected(key);
    if (selected[static_cast<std::size_t>(i)] && !inSelection) selection.SelectWaypoint(key);
    if (!selected[static_cast<std::size_t>(i)] && inSelection) selection.DeselectWaypoint(key);
  }
}

void WaypointsPage_t::OnListClick() { RestrictSelectionToUserWaypoints(); }

void WaypointsPage_t::RestrictSelectionToUserWaypoints() {
  Selection_t& selection = Selection_t::Instance();
  selection.DeselectAllRoutes();
  selection.DeselectAllTracks();
  selection.DeselectAllMaps();
  // A separate list is walked, because DeselectWaypoint changes the selection during the loop.
  const vdb::WaypointKeyList_t waypoints = selection.GetWaypoints();
  for (const vdb::WaypointId_t& key : waypoints) {
    if (!key.IsUserWaypoint()) selection.DeselectWaypoint(key);
  }
}

void WaypointsPage_t::OnSelectionChanged() {
  if (!m_inSelection) m_list->SyncSelection();
}

void WaypointsPage_t::OnCategoryNamesChanged() { FillCategoryCombo(); }

// A single item opens by its kind, user waypoint or map point. Several open together only if all
// of them are editable waypoints: with three items selected and two of them editable, the counts
// differ and nothing opens.
void WaypointsPage_t::OnOpenItem() {
  const Selection_t& selection = Selection_t::Instance();
  if (selection.GetWaypoints().IsEmpty()) return;
  UserDataDialogsIntf_t& dialogs = GetUserDataDialogs();
  if (selection.GetCount() == 1) {
    const vdb::WaypointId_t key = *selection.GetWaypoints().begin();
    if (key.IsUserWaypoint()) {
      dialogs.OpenWaypoint(key, 0);
    } else {
      dialogs.OpenMapPoint(key, 0);
    }
    return;
  }
  const vdb::WaypointKeyList_t users = selection.GetEditableWaypoints();
  if (selection.GetCount() != users.GetCount()) return;
  vdb::Database_t::WaypointKeySet_t keys;
  for (const vdb::WaypointId_t& key : users) keys.insert(key);
  dialogs.OpenWaypoints(keys);
}

void WaypointsPage_t::OnListDoubleClick() {
  // Restricting first drops routes, tracks, maps and map points, which would otherwise make the
  // counts in OnOpenItem differ.
  OnListClick();
  OnOpenItem();
}

// Works on the application selection, not on the rows, which follow through OnSelectionChanged.
// Keys come from the same collection and filter as the list, and Clear also drops selected routes,
// tracks and maps.
void WaypointsPage_t::SelectAll() {
  Selection_t& selection = Selection_t::Instance();
  selection.Clear();
  const WaypointCategoryFilter_t filter = WaypointCategoryFilter_t::GetCurrent();
  vdb::WaypointKeyList_t keys;
  for (const vdb::WaypointId_t& key : CollectListedWaypoints(Document_t::GetDocument().GetDatabase(), &filter)) {
    keys.Append(key);
  }
  selection.SelectWaypoints(keys);
}

void WaypointsPage_t::OnPaste() {
  // The filter is opened before the paste, so that pasted waypoints are listed whatever their
  // category.
  if (GetWaypointCategoryFilter() != WaypointCategoryFilter_t::kAll) {
    SetWaypointCategoryFilter(WaypointCategoryFilter_t::kAll);
    UpdateViews();
  }
  UserDataPage_t::OnPaste();
}

glo::Optional_t<vdb::WaypointId_t> WaypointsPage_t::GetSelectedWaypoint() const {
  const std::vector<int> selected = m_list->GetSelectedItems();
  if (selected.size() != 1) return {};
  return m_list->GetItemKey(selected.front());
}

// With an open map, one selected row gives Create Route, Find Nearest with any web links, and
// Select Maps Around; several rows leave out the middle group. The last thing added is a
// separator, since the common edit items follow.
void WaypointsPage_t::AddContextMenuItems(wxMenu& menu) {
  static const std::wstring createRoute = PageText(9258);
  static const std::wstring findNearest = PageText(9150);
  static const win::ResourceString_t selectMapsAround(2531, "WaypointsPage", __LINE__);
  menu.Append(ToWindowId(kCreateRouteCommand), wxString(createRoute));
  menu.AppendSeparator();
  const std::size_t selected = m_list->GetSelectedItems().size();
  const bool openMap = HasOpenMap();
  if (selected == 1 && openMap) {
    menu.Append(ToWindowId(kFindNearestCommand), wxString(findNearest));
    const glo::Optional_t<vdb::WaypointId_t> key = GetSelectedWaypoint();
    if (key.IsSet()) {
      if (const vdb::Waypoint_t* waypoint = Document_t::GetDocument().GetDatabase().FindWaypoint(key.Get())) {
        // Behind a separator of their own, which closes them too.
        wlx::AppendWaypointMenuItems(wlx::WebLinkManager_t::Instance(), menu, key.Get().GetName().GetText(),
                                     waypoint->position);
      }
    }
    // The web link items may already have ended with a separator, so another is added only when
    // the last item is not one.
    const std::size_t count = menu.GetMenuItemCount();
    if (count == 0 || !menu.FindItemByPosition(count - 1)->IsSeparator()) menu.AppendSeparator();
  }
  if (selected >= 1 && openMap) {
    const std::wstring noun = Selection_t::Instance().GetItemTypeName();
    menu.Append(ToWindowId(kSelectMapsAroundCommand),
                wxString(selectMapsAround.Format(noun, "WaypointsPage", __LINE__)));
    menu.AppendSeparator();
  }
}

// True keeps the command from going any further, so Find Nearest answers true even if its waypoint
// has gone meanwhile. Select Maps Around is not handled here and goes on to the frame.
bool WaypointsPage_t::OnContextMenuCommand(unsigned command) {
  if (wlx::WebLinkManager_t::IsWebLinkCommand(static_cast<int>(command))) {
    wlx::WebLinkManager_t::Instance().OnCommand(static_cast<int>(command));
    return true;
  }
  if (command == kCreateRouteCommand) {
    GetUserDataDialogs().OpenRoute(vdb::RouteId_t(), true);
    return true;
  }
  if (command == kFindNearestCommand) {
    const glo::Optional_t<vdb::WaypointId_t> key = GetSelectedWaypoint();
    if (key.IsSet()) {
      if (const vdb::Waypoint_t* waypoint = Document_t::GetDocument().GetDatabase().FindWaypoint(key.Get())) {
        GetUserDataDialogs().OpenFindNearest(waypoint->position, std::wstring(), std::wstring(), 0);
      }
    }
    return true;
  }
  return false;
}

void WaypointsPage_t::OnListContextMenu(const wxPoint& screenPoint) {
  // The selection is restricted before the menu is built, because the menu's items and states
  // depend on it.
  OnListClick();
  // A menu called up from the keyboard has no pointer position and opens at the page's upper left
  // corner.
  ShowContextMenu(screenPoint == wxDefaultPosition ? ClientToScreen(wxPoint(0, 0)) : screenPoint);
}

}  // namespace vd
