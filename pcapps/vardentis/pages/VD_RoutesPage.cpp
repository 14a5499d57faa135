/*
 * Shows the document's routes as rows of a record list and carries out the commands on them.
 * Nothing about a route is stored in the page: rows, comparisons and commands look it up by key in
 * the current document's database. What is selected is kept in the shared Selection_t, which the
 * overrides here read and write for the base list. A context menu is first filled by
 * AddContextMenuItems, and a chosen entry then comes back through OnContextMenuCommand. Edits
 * there may open a transaction, which is rolled back if the user task is aborted.
 */
#include "pages/VD_RoutesPage.h"

#include <utility>

#include "VD_CommandIds.h"
#include "VD_CompareItemNames.h"
#include "VD_Document.h"
#include "frame/VD_MainFrame.h"
#include "VD_ProjectSpecific.h"
#include "VD_RouteRows.h"
#include "tools/VD_RouteTaskThreading.h"
#include "VD_UserDataDialogs.h"
#include "glo/GLO_Exception.h"
#include "artw/ART_RouteUtils.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceString.h"
#include "mpl/MPL_MapFactory.h"

namespace vd {

namespace {

// Holds one query for the whole program, not one per page: SetOpenMapQuery replaces it and
// AddContextMenuItems reads it each time a menu is built. As a function-local static it is
// constructed at the first call, so a caller during static initialization finds it ready.
std::function<bool()>& RoutesOpenMapQuery() {
  static std::function<bool()> query;
  return query;
}

}  // namespace

RoutesHeader_t::RoutesHeader_t() : afx::Header_t(win::GetSettingsKey(), L"Tabs\\Routes", kRouteColumnCount) {
  AddSpecColumns(*this, kRouteColumnCount, GetRouteColumnSpec, "RoutesHeader");
}

void RoutesPage_t::SetOpenMapQuery(std::function<bool()> query) { RoutesOpenMapQuery() = std::move(query); }

void RoutesPage_t::SetTaskThreading(std::function<tui::TaskThreadingIntf_t&()> threading) {
  SetRouteTaskThreading(std::move(threading));
}

RoutesPage_t::RoutesPage_t(wxWindow* parent)
    : RecordListPage_t(parent, kTemplateId, kList, vdb::kWaypointsChanged | vdb::kRoutesChanged,
                       std::make_unique<RoutesHeader_t>()) {
  // Called from this body and not left to the base constructor, so that virtual calls made during
  // initialization reach the overrides of this class.
  InitializePage();
}

const vdb::Database_t::RouteTable_t& RoutesPage_t::GetTable() const {
  return Document_t::GetDocument().GetDatabase().GetRoutes();
}

// The name column goes straight to the name comparison and needs no database lookup. In other
// columns the values decide first and equal values fall through to the names, so two routes of the
// same length still have a settled order. Both keys must exist in the database there; a missing
// one fails the assertion, whereas MakeRow tolerates it.
int RoutesPage_t::CompareRoutes(const vdb::RouteId_t& a, const vdb::RouteId_t& b, int column) const {
  if (column != kRouteName) {
    const vdb::Database_t& database = Document_t::GetDocument().GetDatabase();
    const vdb::Route_t* ra = database.FindRoute(a);
    const vdb::Route_t* rb = database.FindRoute(b);
    glo::Assert(ra != nullptr && rb != nullptr, "RoutesPage", 196);
    if (const int order = CompareRouteValues(GetRouteValues(*ra, database, column), GetRouteValues(*rb, database, column),
                                             column)) {
      return order;
    }
  }
  return CompareItemNames(a.GetName(), b.GetName());
}

bool RoutesPage_t::IsSelected(const vdb::RouteId_t& key) const { return Selection_t::Instance().IsRouteSelected(key); }

void RoutesPage_t::SetSelected(const vdb::RouteId_t& key, bool selected) {
  if (selected) {
    Selection_t::Instance().SelectRoute(key);
  } else {
    Selection_t::Instance().DeselectRoute(key);
  }
}

void RoutesPage_t::RestrictSelection() {
  Selection_t& selection = Selection_t::Instance();
  selection.DeselectAllMaps();
  selection.DeselectAllTracks();
  selection.DeselectAllWaypoints();
}

void RoutesPage_t::MakeRow(const vdb::RouteId_t& key, std::vector<std::wstring>& texts, int& image) const {
  const vdb::Database_t& database = Document_t::GetDocument().GetDatabase();
  const vdb::Route_t* route = database.FindRoute(key);
  if (route == nullptr) return;  // gone since the rebuild: empty until the next one
  const RouteValues_t values = GetRouteValues(*route, database);
  texts = MakeRouteCells(key, values);
  image = static_cast<int>(values.color);
}

void RoutesPage_t::SelectAll() {
  Selection_t& selection = Selection_t::Instance();
  // Clearing first makes the result the table's routes alone, whatever was selected before. The
  // keys are gathered so that the selection is changed by one call and not once per route.
  selection.Clear();
  vdb::RouteKeyList_t keys;
  for (const auto& entry : GetTable()) keys.Append(entry.first);
  selection.SelectRoutes(keys);
}

void RoutesPage_t::OnOpenItem() {
  const Selection_t& selection = Selection_t::Instance();
  // Both tests are needed: a count of one may also be a single item of another type, and then the
  // route list is empty and begin() must not be dereferenced.
  if (selection.GetCount() != 1 || selection.GetRoutes().IsEmpty()) return;
  GetUserDataDialogs().OpenRoute(*selection.GetRoutes().begin(), false);
}

void RoutesPage_t::AddContextMenuItems(wxMenu& menu) {
  auto text = [](unsigned id) { return wxString(win::ResourceString_t(id, "RoutesPage", __LINE__).Get()); };
  // Static, so the texts are loaded when the first menu is built and reused for the rest of the
  // run.
  static const wxString duplicate = text(8955);
  static const wxString invert = text(8961);
  static const wxString recalculate = text(8962);
  static const win::ResourceString_t selectMapsAround(2531, "RoutesPage", __LINE__);
  const std::size_t selected = GetList().GetSelectedItems().size();
  if (selected == 1) {
    menu.Append(ToWindowId(kDuplicateCommand), duplicate);
    menu.Append(ToWindowId(kInvertCommand), invert);
    menu.Append(ToWindowId(kRecalculateCommand), recalculate);
    menu.AppendSeparator();
  }
  if (selected >= 1 && MapOffersSelectMapsAround(RoutesOpenMapQuery())) {
    const std::wstring noun = Selection_t::Instance().GetItemTypeName();
    menu.Append(ToWindowId(kSelectMapsAroundCommand),
                wxString(selectMapsAround.Format(noun, "RoutesPage", __LINE__)));
    menu.AppendSeparator();
  }
}

bool RoutesPage_t::OnContextMenuCommand(unsigned command) {
  // False tells the caller that the command was not taken here. That includes Select Maps Around,
  // whose entry is added by AddContextMenuItems.
  if (command != kDuplicateCommand && command != kInvertCommand && command != kRecalculateCommand) return false;
  const glo::Optional_t<vdb::RouteId_t> key = GetSingleSelectedKey();
  // Without exactly one selected key nothing is done, but the command still counts as handled.
  if (!key.IsSet()) return true;
  Document_t& document = Document_t::GetDocument();
  vdb::Database_t& database = document.GetDatabase();
  try {
    if (command == kDuplicateCommand) {
      art::DuplicateRoute(key.Get(), database);
    } else {
      // The main map window's factory: the thread's shared one.
      const mpl::MapFactory_t shared;
      const mpl::MapFactory_t* maps = &shared;
      if (command == kInvertCommand) {
        art::InvertRoute(GetRouteTaskThreading(), ProjectSpecific_t::Instance(), maps, key.Get(), database, true,
                         false);
      } else {
        art::RecalculateRoute(GetRouteTaskThreading(), ProjectSpecific_t::Instance(), maps, key.Get(), database, false);
      }
    }
  } catch (const art::RouteAborted_t&) {
    // An aborted task may leave a transaction open with part of its changes, so it is undone and
    // the command ends as handled. Other exceptions are not caught here and leave the method.
    document.RollBackOpenTransaction();
  }
  return true;
}

}  // namespace vd
