// The avoidances list over a map window that shows the routable mapkit
// product: which avoidances it lists, its placeholder row, sorting by
// column and back to the database's order, the selection in both
// directions and its context menu.

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "ART_RoutableProduct.h"
#include "art/ART_AvoidancesEdits.h"
#include "art/ART_AvoidancesSelection.h"
#include "art/ART_RouteSettings.h"
#include "artw/ART_AvoidancesListCtrl.h"
#include "mapw/MAP_Window.h"
#include "mpl/MPL_MapFactory.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"

namespace {

using Item_t = art::AvoidanceDisplayItem_t;

using arttest::InsideFirstMap;

// Writes each notification down as a word plus the origin's number, in the order received. The
// tests compare the whole log, so a missing call, an extra one or an echo under another origin
// fails them. The names passed in are dropped; a test that cares which avoidance was selected asks
// the selection itself.
class SelectionSpy_t : public art::AvoidancesSelectionListener_t {
 public:
  std::vector<std::string> log;
  void OnSelectionCleared() override { log.push_back("cleared"); }
  void OnAreaAvoidanceSelected(const std::wstring&, art::SelectionOrigin origin) override {
    log.push_back("area " + std::to_string(origin));
  }
  void OnRoadAvoidanceSelected(const vdb::RouteId_t&, art::SelectionOrigin origin) override {
    log.push_back("road " + std::to_string(origin));
  }
};

// The dialog's map keeps no view of the product, and nor does this one: a
// view stored when it closes would be the next test's start, and a zoom to
// an avoidance it was already zoomed to moves nothing.
class ListMap_t : public map::Window_t {
 public:
  ListMap_t(wxWindow* parent, const mpl::MapFactory_t& factory)
      : map::Window_t(parent, factory, false, wxID_ANY, [](map::AfxDisplay_t&) {}) {
    SetRemembersViews(false);
  }
};

class AvoidancesList : public testing::Test {
 protected:
  AvoidancesList() : database(vdb::Name_t(L"AV"), 10), selection(database) {}

  void SetUp() override {
    const tdb::Product_t& product = arttest::UseRoutableProduct();
    m_productId = product.GetId();
    m_productName = product.GetName();
    m_dialog = new wxDialog(nullptr, wxID_ANY, "Manage Route Avoidances", wxDefaultPosition, wxSize(700, 600));
    // The panel carries the list's control id and is a child of the dialog, which is the only
    // window Open() hands to the list. It therefore has to exist before Open() runs.
    new wxPanel(m_dialog, art::AvoidancesListCtrl_t::kControlId, wxPoint(10, 320), wxSize(600, 200));
    m_map = new ListMap_t(m_dialog, m_factory);
    m_map->SetSize(10, 10, 400, 300);
    m_map->CreateLayers();
    m_map->SetProduct(product, L"", L"");
    m_list = std::make_unique<art::AvoidancesListCtrl_t>(database, roads, selection, *m_map);
    selection.AddListener(&spy);
  }
  // The list was built on a reference to the map, a child of the dialog, so it goes before the
  // dialog does. Destroy() on a top-level window defers the deletion, and wxYield() gives it a
  // turn before the next test.
  void TearDown() override {
    selection.RemoveListener(&spy);
    m_list.reset();
    m_dialog->Destroy();
    wxYield();
  }
  void Open() {
    // The command callback only records. Nothing is carried out when a menu command arrives, so a
    // test that wants a deletion calls DeleteSelected() itself.
    m_list->Initialize(m_dialog, [this](int command) { commands.push_back(command); },
                       win::RegKey_t(art::GetRouteAvoidancesKey(), L"ListTest"));
  }
  // Builds a road from one place inside the first map to the next, with two separate waypoints at
  // either end: for step 2, a and b lie at place 2, c and d at place 3. The product is kept in the
  // roads map, not in the route.
  void AddRoad(const std::wstring& name, std::uint32_t product, int step) {
    const auto w = [&](int s) { return art::CreateAvoidanceWaypoint(database, InsideFirstMap(s)); };
    const auto a = w(step), b = w(step), c = w(step + 1), d = w(step + 1);
    geo::Polyline_t line;
    line.Append(InsideFirstMap(step));
    line.Append(InsideFirstMap(step + 1));
    vdb::Route_t route = art::MakeRoadAvoidanceRoute(database, a, b, c, d, line);
    vdb::RouteId_t key{vdb::Name_t(name)};
    database.InsertRoute(key, route);
    roads[key] = product;
    database.EndTransaction();
  }
  void AddArea(const std::wstring& name, int step) {
    std::wstring n = name;
    database.InsertAreaAvoidance(n, geo::Box_t(InsideFirstMap(step), InsideFirstMap(step + 2)));
    database.NotifyAreaAvoidancesChanged();
  }
  // The rows as "name|type|product".
  std::vector<std::wstring> Rows() const {
    std::vector<std::wstring> rows;
    for (int i = 0; i < m_list->GetItemCount(); ++i)
      rows.push_back(m_list->GetItemText(i, 0) + L"|" + m_list->GetItemText(i, 1) + L"|" + m_list->GetItemText(i, 2));
    return rows;
  }
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (int i = 0; i < m_list->GetItemCount(); ++i) names.push_back(m_list->GetItemText(i, 0));
    return names;
  }
  // Leaves exactly one row selected, or none for a negative row, then calls the change handler
  // directly in place of the control's event.
  void ClickRow(int row) {
    m_list->DeselectAllItems();
    if (row >= 0) m_list->SetItemSelected(row, true);
    m_list->OnItemChanged();
  }
  // The menu's items as the tracker saw them ("Delete" first), answering the
  // command.
  std::vector<bool> ContextMenu(int answer) {
    std::vector<bool> enabled;
    // The tracker stands in for the popup, so no menu waits for a user, and its return value is
    // the item chosen. If the list never brought up a menu, the result would stay empty and fail
    // against the two expected flags.
    m_list->SetMenuTracker([&](wxMenu& menu, const wxPoint&) {
      EXPECT_EQ(menu.GetLabelText(art::AvoidancesListCtrl_t::kDeleteCommand), "Delete");
      EXPECT_EQ(menu.GetLabelText(art::AvoidancesListCtrl_t::kPropertiesCommand), "Properties...");
      enabled.push_back(menu.IsEnabled(art::AvoidancesListCtrl_t::kDeleteCommand));
      enabled.push_back(menu.IsEnabled(art::AvoidancesListCtrl_t::kPropertiesCommand));
      return answer;
    });
    m_list->OnContextMenu(wxPoint(20, 20));
    return enabled;
  }

  // Declared before the selection, which is constructed from it: members are built in declaration
  // order and destroyed in reverse.
  art::AvoidancesDatabase_t database;
  art::AvoidancesSelection_t selection;
  art::RoadProductMap_t roads;
  SelectionSpy_t spy;
  std::vector<int> commands;
  std::uint32_t m_productId = 0;
  std::wstring m_productName;
  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
  // The dialog and its map are plain pointers because wxWidgets owns them: the dialog deletes its
  // children, and TearDown() destroys the dialog.
  wxDialog* m_dialog = nullptr;
  map::Window_t* m_map = nullptr;
  std::unique_ptr<art::AvoidancesListCtrl_t> m_list;
};

TEST_F(AvoidancesList, WithNothingToShowOneRowSaysSoSelectsNothingAndTheMenuIsGrey) {
  AddRoad(L"Other product", m_productId + 1, 0);
  Open();
  EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"No route avoidances found.||"}));
  // The placeholder is a real row of the control, yet the list still counts as empty; clicking it
  // must not reach the selection.
  EXPECT_TRUE(m_list->IsEmpty());
  ClickRow(0);
  EXPECT_FALSE(selection.GetRoad().IsSet());
  EXPECT_FALSE(selection.GetArea().IsSet());
  EXPECT_TRUE(spy.log.empty());
  EXPECT_EQ(ContextMenu(wxID_NONE), (std::vector<bool>{false, false}));
  EXPECT_TRUE(commands.empty());
}

TEST_F(AvoidancesList, RoadsOfTheShownProductAndEveryAreaAreListed) {
  AddRoad(L"Main", m_productId, 0);
  AddRoad(L"Elsewhere", m_productId + 1, 2);
  AddArea(L"Lake", 4);
  Open();
  EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Main|Road|" + m_productName, L"Lake|Area|All Products"}));
  // The road drawn on the other product shows once that product is shown
  // (here: once the road belongs to the product on show).
  roads[vdb::RouteId_t(vdb::Name_t(L"Elsewhere"))] = m_productId;
  // Writing to the roads map notifies nobody, so the list has to be refilled by hand.
  m_list->Refill();
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Elsewhere", L"Main", L"Lake"}));
}

TEST_F(AvoidancesList, NameSortsDescendingFirstTypeAndProductAscendingAndAChangeRestoresTheDatabaseOrder) {
  AddRoad(L"beta", m_productId, 0);
  AddRoad(L"Alpha", m_productId, 2);
  AddArea(L"alpha", 4);
  AddArea(L"Gamma", 6);
  Open();
  // Roads come before areas, each group by name with capitals first: "Gamma" precedes "alpha"
  // because 'G' (71) is less than 'a' (97). Insertion order plays no part.
  const std::vector<std::wstring> databaseOrder{L"Alpha", L"beta", L"Gamma", L"alpha"};
  EXPECT_EQ(Names(), databaseOrder);
  m_list->OnColumnClick(0);
  // Sorting by column ignores case, unlike the database's order. Descending is the exact reverse
  // of ascending, so the area "alpha" now precedes the road "Alpha".
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Gamma", L"beta", L"alpha", L"Alpha"}));
  // The indicator reads 2 for descending, 1 for ascending and 0 for a column that is not sorted.
  EXPECT_EQ(m_list->GetSortIndicator(0), 2);
  m_list->OnColumnClick(0);
  // Equal names: the road before the area.
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Alpha", L"alpha", L"beta", L"Gamma"}));
  EXPECT_EQ(m_list->GetSortIndicator(0), 1);
  m_list->OnColumnClick(1);
  // Ascending by type puts roads first, although the text "Area" would sort before "Road". Within
  // a type the names stay in caseless order.
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Alpha", L"beta", L"alpha", L"Gamma"}));
  EXPECT_EQ(m_list->GetSortIndicator(1), 1);
  EXPECT_EQ(m_list->GetSortIndicator(0), 0);
  m_list->OnColumnClick(2);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"alpha", L"Gamma", L"Alpha", L"beta"}));
  EXPECT_EQ(m_list->GetSortIndicator(2), 1);
  // Nothing in the database differs here; the notification alone is enough to drop the sort.
  database.NotifyAreaAvoidancesChanged();
  EXPECT_EQ(Names(), databaseOrder);
}

TEST_F(AvoidancesList, AMapSelectionShowsItsRowAndARowSelectsAndZoomsWithoutComingBack) {
  // Numbers from 100 to 129 have equal width, so text order is numeric order. With the road "Main"
  // in row 0, "Area 127" lands in row 28.
  for (int i = 0; i < 30; ++i) AddArea(L"Area " + std::to_wstring(100 + i), i % 5);
  AddRoad(L"Main", m_productId, 0);
  Open();
  selection.SelectAreaAvoidance(L"Area 127", art::kSelectionFromMap);
  ASSERT_EQ(m_list->GetSelectedItems().size(), 1u);
  const int row = m_list->GetSelectedItems().front();
  EXPECT_EQ(m_list->GetItemText(row, 0), L"Area 127");
  EXPECT_EQ(m_list->GetFocusedItem(), row);
  // A single entry shows that marking the row did not send the selection back under the list's
  // origin.
  EXPECT_EQ(spy.log, (std::vector<std::string>{"area 2"}));
  // The list's own reaction to a change of rows is no selection of the user.
  EXPECT_EQ(selection.GetArea().Get(), L"Area 127");

  spy.log.clear();
  const geo::Position_t before = m_map->GetScale().GetCenter();
  ClickRow(0);  // "Main", the road
  EXPECT_EQ(spy.log, (std::vector<std::string>{"road 1"}));
  ASSERT_TRUE(selection.GetRoad().IsSet());
  EXPECT_EQ(selection.GetRoad().Get().GetName().GetText(), L"Main");
  EXPECT_EQ(m_list->GetSelectedItems(), (std::vector<int>{0}));
  const geo::Position_t after = m_map->GetScale().GetCenter();
  // The click must also have moved the map; the checks below then place its new centre between the
  // road's southern and northern limits.
  EXPECT_FALSE(after == before);
  const geo::Box_t box(database.FindRoute(vdb::RouteId_t(vdb::Name_t(L"Main")))->polyline);
  EXPECT_GE(after.GetLatitude(), box.GetSouth());
  EXPECT_LE(after.GetLatitude(), box.GetNorth());

  selection.Clear();
  EXPECT_TRUE(m_list->GetSelectedItems().empty());
}

TEST_F(AvoidancesList, TheMenuRunsItsCommandsThroughTheDialogAndDeletingFollowsTheDatabase) {
  AddRoad(L"Main", m_productId, 0);
  AddArea(L"Lake", 2);
  Open();
  // Row 1 is "Lake", as the road takes row 0.
  ClickRow(1);
  EXPECT_EQ(ContextMenu(art::AvoidancesListCtrl_t::kDeleteCommand), (std::vector<bool>{true, true}));
  EXPECT_EQ(commands, (std::vector<int>{art::AvoidancesListCtrl_t::kDeleteCommand}));
  m_list->DeleteSelected();
  EXPECT_TRUE(database.GetAreaAvoidances().empty());
  // Deleting the avoidance also clears the selection that named it, and the row disappears without
  // a call to Refill().
  EXPECT_FALSE(selection.GetArea().IsSet());
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Main"}));
  ClickRow(0);
  m_list->DeleteSelected();
  EXPECT_TRUE(database.GetRoutes().empty());
  // With the last avoidance gone, the placeholder row returns.
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"No route avoidances found."}));
}

}  // namespace
