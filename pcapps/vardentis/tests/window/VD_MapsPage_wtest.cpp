// The Maps tab in the main window: rows, the total and its estimate, the
// route data box, the orders, the selection both ways, what refills the
// list, the map properties and map-set name dialogs, a map whose product
// has gone, and tiles chosen with the Map tool.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <wx/menu.h>
#include <wx/timer.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "frame/VD_FormView.h"
#include "VD_FrameTest.h"
#include "dialogs/VD_MapDialog.h"
#include "VD_MapSetRows.h"
#include "pages/VD_MapsPage.h"
#include "mapview/VD_MapWindow.h"
#include "VD_Selection.h"
#include "VD_TileTopoProduct.h"
#include "dialogs/VD_VolLabelDialog.h"
#include "kdx/mapset/KDX_CreateMapImage.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "mapw/MAP_MapSelectionTool.h"
#include "prodkit/ProdKit.h"
#include "glo/GLO_StringConv.h"
#include "support/GtkPrintAnswer.h"
#include "vdb/records/VDB_DocInfo.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_Path.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_TempFile.h"

namespace {

namespace fs = std::filesystem;

// InstallMapsProducts installs kTopo and kHuge; kGone stays out, so a map that carries it has no
// product to look up and its names must be given by hand.
constexpr std::uint32_t kTopo = 0x00090001;
constexpr std::uint32_t kHuge = 0x000B0001;
constexpr std::uint32_t kGone = 0x00FF0001;

using prodkit::AreaRegion;
using prodkit::TileRegion;

// Topo: "b tile" (1, area "Beta Area", with routing data), "B tile" (2,
// "alpha area"), "a tile" (3, no area), "A tile" (4, "Beta Area", above
// 2^31 bytes). Huge: two tiles of 3 GiB.
void InstallMapsProducts() {
  // Tile 1 is the one tile with a .NOD file, so it alone can enable the route data box, and its
  // size depends on the setting: 1000000 + 500000 = 1500000 bytes with routing data, 1000000
  // without. The names differ in case so that an order by code units ('A' 0x41, 'B' 0x42, 'a'
  // 0x61, 'b' 0x62) can be told from one that ignores case.
  const auto dir = vdtest::MakeTempDir("mapspage");
  prodkit::ProductFile topo = prodkit::NamedProduct(kTopo, "Topo", dir);
  topo.regions = {AreaRegion(100, "Beta Area", kTopo), AreaRegion(101, "alpha area", kTopo),
                  TileRegion(1, "b tile", kTopo, 100, {{"00000001.TRE", 1000000}, {"00000001.NOD", 500000}}),
                  TileRegion(2, "B tile", kTopo, 101, {{"00000002.TRE", 2000000}}),
                  TileRegion(3, "a tile", kTopo, std::nullopt, {{"00000003.TRE", 300000}}),
                  TileRegion(4, "A tile", kTopo, 100, {{"00000004.TRE", 0x90000000u}})};
  // One tile of 0xC0000000 bytes (3221225472) stays below 4 GiB (4294967296); the two together,
  // 6442450944 bytes, pass it.
  prodkit::ProductFile huge = prodkit::NamedProduct(kHuge, "Huge", dir);
  huge.regions = {TileRegion(1, "Huge 1", kHuge, std::nullopt, {{"00000001.TRE", 0xC0000000u}}),
                  TileRegion(2, "Huge 2", kHuge, std::nullopt, {{"00000002.TRE", 0xC0000000u}})};
  mpltest::InstallProducts(dir, {topo, huge});
}

class MapsPageTest : public vdapptest::FrameTest_t {
 protected:
  // Leaves the products and the settings ready before a test calls StartPage, so the page is built
  // with routing data on and without anything an earlier run stored under Tabs\Maps.
  void SetUp() override {
    FrameTest_t::SetUp();
    win::GetSettingsKey().DeleteKeyTree(L"Tabs\\Maps");
    kdx::GetDeviceSettings().routeCalcData.Set(true);
    InstallMapsProducts();
  }
  // Puts the setting back on whatever the test left, since the route data box writes it straight
  // into the device settings, which outlive the page.
  void TearDown() override {
    kdx::GetDeviceSettings().routeCalcData.Set(true);
    FrameTest_t::TearDown();
  }
  // Starts the program and hands out its Maps page. The frame is kept in m_frame for tests that
  // need more than the page, so call this before touching m_frame.
  vd::MapsPage_t& StartPage() {
    m_frame = &Start();
    auto* page = dynamic_cast<vd::MapsPage_t*>(&m_frame->GetFormView().GetSheet().GetPage(vd::ListPage_t::kMaps));
    EXPECT_NE(page, nullptr);
    return *page;
  }
  static vdb::Database_t& Database() { return vd::Document_t::GetDocument().GetDatabase(); }
  // Builds the map from the names the installed product holds, so that the same call serves to
  // insert a map, to erase it again and to ask whether it is selected. The product must be
  // installed; a region that is no LeafRegion_t makes the reference cast throw std::bad_cast.
  static vdb::Map_t MapOf(std::uint32_t product, std::uint32_t region) {
    const tdb::ProductDir_t& products = tdb::ProductDir_t::Instance();
    const tdb::Product_t& p = products.Find(product);
    const auto& tile = dynamic_cast<const tdb::LeafRegion_t&>(p.GetRegion(region));
    return vdb::Map_t(region, tile.GetName(), product, p.GetName(), vd::GetTileAreaName(tile, products));
  }
  // Puts the inserts into one transaction, together with any change still open from before the
  // call. The tests read the page straight afterwards without pumping events, so they rely on the
  // rows and the total being current once EndTransaction returns.
  static void AddMaps(std::uint32_t product, std::initializer_list<std::uint32_t> regions) {
    for (std::uint32_t region : regions) Database().InsertMap(MapOf(product, region));
    Database().EndTransaction();
  }
  // Gives the expected size for the total line. The result follows the routeCalcData setting as it
  // stands at the call, so a test that changes the box must ask again afterwards. The scratch file
  // lives until the estimate is done.
  static std::uint64_t Estimate(const vdb::Database_t& database) {
    const win::SmartTempFile_t scratch(L"doc", 0);
    return kdx::EstimateMapSetSize(database, scratch.GetPath(), true);
  }
  // Reads the cells from top to bottom as the list is sorted at that moment, so index i is the
  // same row in each column as long as nothing refills or sorts the list between the calls.
  static std::vector<std::wstring> Column(vd::MapsPage_t& page, int column) {
    std::vector<std::wstring> cells;
    for (int i = 0; i < page.GetList().GetItemCount(); ++i) cells.push_back(page.GetList().GetItemText(i, column));
    return cells;
  }
  static std::wstring Total(vd::MapsPage_t& page) { return page.GetTotalLabel().GetText(); }
  // Compares with "at least bold", so a heavier weight counts too.
  static bool TotalIsBold(vd::MapsPage_t& page) {
    return page.GetTotalLabel()->GetFont().GetWeight() >= wxFONTWEIGHT_BOLD;
  }
  // SetValue changes the box without sending an event, so the checkbox event is made by hand, with
  // the new state in its int as a real click has it. The handlers have run when this returns, and
  // a test can check their effect at once.
  static void Tick(wxCheckBox& box, bool on) {
    box.SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(on ? 1 : 0);
    box.ProcessWindowEvent(event);
  }
  // Marks the rows first and then sends the selection change and the button release that end a
  // real click, so that a handler reading the list finds the final selection. Rows are counted in
  // the order shown. With no rows given, nothing stays marked and the event names row 0.
  static void ClickRows(vd::MapsPage_t::List_t& list, std::vector<int> rows) {
    list.DeselectAllItems();
    for (int row : rows) list.SetItemSelected(row, true);
    wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, &list, list.GetItemAt(rows.empty() ? 0 : rows.front()));
    list.ProcessWindowEvent(event);
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.SetEventObject(&list);
    list.ProcessWindowEvent(release);
  }
  // Sends just the activation and leaves the selection as it is, so the caller must have selected
  // what the double click is to act on.
  static void DoubleClick(vd::MapsPage_t::List_t& list, int row) {
    wxDataViewEvent event(wxEVT_DATAVIEW_ITEM_ACTIVATED, &list, list.GetItemAt(row));
    list.ProcessWindowEvent(event);
  }
  // The modal dialog opens and closes inside ProcessWindowEvent. Its answer must therefore be set
  // with WhenModalDialogShows before this call, or nothing closes the dialog; afterwards its
  // results can be checked at once.
  static void PressNameButton(vd::MapsPage_t& page) {
    auto& button = vdwx::FindControl<wxButton>(page, vd::MapsPage_t::kNameButton);
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.ProcessWindowEvent(event);
  }

  // Null until StartPage has run.
  vd::MainFrame_t* m_frame = nullptr;
};

TEST_F(MapsPageTest, RowsShowNameAreaAndSizeAndTheTotalCountsThemWithTheEstimate) {
  vd::MapsPage_t& page = StartPage();
  // An empty map set: count 0, size 0, the route data box off and clear.
  EXPECT_EQ(Total(page), L"0 Map(s) - " + win::FormatFileSize(0));
  // The setting is on from SetUp, yet the box is clear: without routing data in the set it does
  // not mirror the setting.
  EXPECT_FALSE(page.GetRouteDataBox().IsEnabled());
  EXPECT_FALSE(page.GetRouteDataBox().GetValue());
  const std::vector<std::wstring> titles = {L"Name", L"Area", L"Size"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(page.GetList().GetColumn(i)->GetTitle().ToStdWstring(), titles[i]);

  AddMaps(kTopo, {1, 2, 3});
  // Names by UTF-16 code units: capitals first.
  EXPECT_EQ(Column(page, 0), (std::vector<std::wstring>{L"B tile", L"a tile", L"b tile"}));
  EXPECT_EQ(Column(page, 1), (std::vector<std::wstring>{L"alpha area", L"", L"Beta Area"}));
  // The rows are tiles 2, 3 and 1. Tile 1 counts both of its files while routing data is on:
  // 1000000 + 500000.
  EXPECT_EQ(Column(page, 2), (std::vector<std::wstring>{win::FormatFileSize(2000000), win::FormatFileSize(300000),
                                                        win::FormatFileSize(1500000)}));
  // The total is the estimate for the whole map set, not the sum of the size cells.
  EXPECT_EQ(Total(page), L"3 Map(s) - " + win::FormatFileSize(Estimate(Database())));
  EXPECT_EQ(page.GetTotalLabel()->GetForegroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  EXPECT_FALSE(TotalIsBold(page));
  // "b tile" brings routing data: the box follows "RouteCalcData".
  EXPECT_TRUE(page.GetRouteDataBox().IsEnabled());
  EXPECT_TRUE(page.GetRouteDataBox().GetValue());
  Stop();
}

// Tile 1 brings the routing data and tile 2 has none, so erasing tile 1 later is enough to disable
// the box. "B tile" sorts before "b tile", which puts the tile under test in row 1.
TEST_F(MapsPageTest, TheRouteDataBoxWritesTheSettingAtOnceAndWithoutRoutingDataIsOffAndClear) {
  vd::MapsPage_t& page = StartPage();
  AddMaps(kTopo, {1, 2});
  const std::wstring withRouting = Total(page);
  ASSERT_EQ(Column(page, 0)[1], L"b tile");
  EXPECT_EQ(Column(page, 2)[1], win::FormatFileSize(1500000));

  Tick(page.GetRouteDataBox(), false);
  EXPECT_FALSE(kdx::GetDeviceSettings().routeCalcData.Get());
  // With the box off the 500000 bytes of the .NOD file drop out of the tile's size, and the new
  // total must differ from the one kept in withRouting.
  EXPECT_EQ(Column(page, 2)[1], win::FormatFileSize(1000000));
  EXPECT_EQ(Total(page), L"2 Map(s) - " + win::FormatFileSize(Estimate(Database())));
  EXPECT_NE(Total(page), withRouting);
  EXPECT_FALSE(page.GetRouteDataBox().GetValue());
  Tick(page.GetRouteDataBox(), true);
  EXPECT_TRUE(kdx::GetDeviceSettings().routeCalcData.Get());
  EXPECT_EQ(Total(page), withRouting);

  // Without a tile of routing data the box is off and clear; the setting
  // stays.
  Database().EraseMap(MapOf(kTopo, 1));
  Database().EndTransaction();
  EXPECT_FALSE(page.GetRouteDataBox().IsEnabled());
  EXPECT_FALSE(page.GetRouteDataBox().GetValue());
  // Clearing the box here is display alone. If it were written back, the user's choice would be
  // lost as soon as the last tile with routing data left the set.
  EXPECT_TRUE(kdx::GetDeviceSettings().routeCalcData.Get());
  Stop();
}

TEST_F(MapsPageTest, ASetBeyondTheContainerShows2500InRedBold) {
  vd::MapsPage_t& page = StartPage();
  // Twice 3221225472 bytes is more than 4 GiB, so the message takes the place of count and size,
  // while both rows stay listed. Erasing one tile brings the set below the limit again, and the
  // usual text and weight must return.
  AddMaps(kHuge, {1, 2});
  EXPECT_EQ(Total(page), L"The map set is larger than 4 GB.");
  EXPECT_EQ(page.GetTotalLabel()->GetForegroundColour(), wxColour(255, 0, 0));
  EXPECT_TRUE(TotalIsBold(page));
  EXPECT_EQ(page.GetList().GetItemCount(), 2);
  Database().EraseMap(MapOf(kHuge, 2));
  Database().EndTransaction();
  EXPECT_EQ(Total(page), L"1 Map(s) - " + win::FormatFileSize(Estimate(Database())));
  EXPECT_FALSE(TotalIsBold(page));
  Stop();
}

TEST_F(MapsPageTest, ByAreaTilesWithoutAreaComeFirstAndEqualAreasByNameAndSizesAsUnsigned) {
  vd::MapsPage_t& page = StartPage();
  AddMaps(kTopo, {1, 2, 3, 4});
  // The empty area sorts first. "Beta Area" comes before "alpha area" because 'B' (0x42) is below
  // 'a' (0x61), and within "Beta Area" the name decides: "A tile" before "b tile".
  page.GetList().OnColumnClick(vd::kMapColumnArea);
  EXPECT_EQ(Column(page, 0), (std::vector<std::wstring>{L"a tile", L"A tile", L"b tile", L"B tile"}));
  // Ascending sizes are 300000, 1500000, 2000000 and 2415919104. Taken as a signed 32-bit number
  // the last would be -1879048192 and come first.
  page.GetList().OnColumnClick(vd::kMapColumnSize);
  // 0x90000000 bytes is above 2^31: last when ascending.
  EXPECT_EQ(Column(page, 0), (std::vector<std::wstring>{L"a tile", L"b tile", L"B tile", L"A tile"}));
  // A second click on the same column turns the order round.
  page.GetList().OnColumnClick(vd::kMapColumnSize);
  EXPECT_EQ(Column(page, 0).front(), L"A tile");
  Stop();
}

// The rows are tile 2, tile 3 and tile 1 in that order, which is what the row numbers below refer
// to until tile 2 is erased.
TEST_F(MapsPageTest, TheRowsFollowTheSelectionBothWaysAndOnlyMapChangesOrPreferencesRefill) {
  vd::MapsPage_t& page = StartPage();
  AddMaps(kTopo, {1, 2, 3});
  vd::Selection_t& selection = vd::Selection_t::Instance();
  const vdb::WaypointId_t waypoint(vdb::Name_t(L"W"));
  Database().InsertWaypoint(waypoint, vdb::Waypoint_t(geo::Position_t(0, 0)));
  Database().EndTransaction();
  selection.SelectWaypoint(waypoint);

  // A click selects the map and drops the waypoint.
  ClickRows(page.GetList(), {0});
  EXPECT_TRUE(selection.IsMapSelected(MapOf(kTopo, 2)));
  EXPECT_EQ(selection.GetCount(), 1u);
  // A new click replaces the earlier choice: row 2 is tile 1, and tile 2 in row 0 is no longer
  // selected.
  ClickRows(page.GetList(), {2});
  EXPECT_FALSE(selection.IsMapSelected(MapOf(kTopo, 2)));
  EXPECT_TRUE(selection.IsMapSelected(MapOf(kTopo, 1)));
  // A map selected elsewhere (the map window) is marked.
  selection.SelectMap(MapOf(kTopo, 3));
  EXPECT_EQ(page.GetList().GetSelectedItems(), (std::vector<int>{1, 2}));

  // Taken after the selection changes, so that what follows is counted alone. Each step expected
  // to refill raises the number by one with ++rebuilds; the steps that must not refill compare
  // with it unchanged.
  int rebuilds = page.GetRebuildCount();
  vdb::VolumeLabel_t label(L"Own name", false);
  Database().SetVolumeLabel(label);
  Database().EndTransaction();
  EXPECT_EQ(page.GetRebuildCount(), rebuilds);
  // Tile 2 was row 0, so the marked tiles 3 and 1 move up from rows 1 and 2 to rows 0 and 1.
  Database().EraseMap(MapOf(kTopo, 2));
  Database().EndTransaction();
  EXPECT_EQ(page.GetRebuildCount(), ++rebuilds);
  // The marks survive the refill.
  EXPECT_EQ(page.GetList().GetSelectedItems(), (std::vector<int>{0, 1}));
  // The next view update after a preferences change refills and shows the
  // name; a second one does not refill.
  m_app->IncrementPreferencesGeneration();
  page.RefreshPage();
  EXPECT_EQ(page.GetRebuildCount(), ++rebuilds);
  EXPECT_EQ(page.GetNameLabel().GetLabel().ToStdWstring(), L"Own name");
  page.RefreshPage();
  EXPECT_EQ(page.GetRebuildCount(), rebuilds);
  Stop();
}

// The selection, not the row clicked, decides whether the dialog opens: the same double click on
// row 1 ("b tile", tile 1) is made twice, first with a waypoint selected as well and then with the
// map alone.
TEST_F(MapsPageTest, ADoubleClickOnTheOneSelectedMapShowsItsPropertiesAndWithAWaypointNothing) {
  vd::MapsPage_t& page = StartPage();
  AddMaps(kTopo, {1, 2});
  vd::Selection_t& selection = vd::Selection_t::Instance();
  const vdb::WaypointId_t waypoint(vdb::Name_t(L"W"));
  Database().InsertWaypoint(waypoint, vdb::Waypoint_t(geo::Position_t(0, 0)));
  Database().EndTransaction();
  int shown = 0;
  std::vector<std::wstring> fields;
  // Set before the first double click, so that a dialog opened wrongly there is counted too. The
  // callback must press OK, or the modal loop would not end and DoubleClick would not return.
  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    ++shown;
    EXPECT_NE(dynamic_cast<vd::MapDialog_t*>(&dialog), nullptr);
    for (int id : {vd::MapDialog_t::kName, vd::MapDialog_t::kArea, vd::MapDialog_t::kSize})
      fields.push_back(vdwx::FindControl<wxStaticText>(dialog, id).GetLabel().ToStdWstring());
    vdwx::ClickButton(dialog, wxID_OK);
  });
  // Two items in all: a map and a waypoint.
  selection.SelectMap(MapOf(kTopo, 1));
  selection.SelectWaypoint(waypoint);
  DoubleClick(page.GetList(), 1);
  // Lets pending events run, so that a dialog opened with a delay would still be counted before
  // the check for none.
  wxTheApp->Yield(true);
  EXPECT_EQ(shown, 0);
  // With the map alone the dialog shows it.
  selection.DeselectAllWaypoints();
  DoubleClick(page.GetList(), 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(fields, (std::vector<std::wstring>{L"b tile", L"Beta Area", win::FormatFileSize(1500000)}));
  Stop();
}

// Three dialogs in a row, each starting from the name the one before left: own name with OK,
// automatic name with Cancel, and own name again. The handler is set anew before each press of the
// button.
TEST_F(MapsPageTest, TheMapSetNameDialogCutsToFiftyAndAutonameActsAtOnceEvenWithCancel) {
  vd::MapsPage_t& page = StartPage();
  AddMaps(kTopo, {1, 3});
  ASSERT_TRUE(Database().GetVolumeLabel().automatic);
  const std::wstring sixty(60, L'x');
  auto autoname = [](wxDialog& d) -> wxCheckBox& { return vdwx::FindControl<wxCheckBox>(d, vd::VolLabelDialog_t::kAutoname); };
  auto edit = [](wxDialog& d) -> wxTextCtrl& { return vdwx::FindControl<wxTextCtrl>(d, vd::VolLabelDialog_t::kName); };

  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    EXPECT_TRUE(autoname(dialog).GetValue());
    EXPECT_FALSE(edit(dialog).IsEditable());
    // The name field is read-only while the name is automatic, so the box has to be cleared before
    // a name is entered.
    Tick(autoname(dialog), false);
    // At once, not at OK.
    EXPECT_FALSE(Database().GetVolumeLabel().automatic);
    EXPECT_TRUE(edit(dialog).IsEditable());
    edit(dialog).ChangeValue(sixty);
    vdwx::ClickButton(dialog, wxID_OK);
  });
  PressNameButton(page);
  EXPECT_EQ(Database().GetVolumeLabel().text, sixty.substr(0, 50));
  EXPECT_FALSE(Database().GetVolumeLabel().automatic);
  EXPECT_EQ(page.GetNameLabel().GetLabel().ToStdWstring(), sixty.substr(0, 50));

  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    EXPECT_EQ(edit(dialog).GetValue().ToStdWstring(), sixty.substr(0, 50));
    Tick(autoname(dialog), true);
    // The automatic name lists tile 1 before tile 3, unlike the list, where "a tile" (tile 3)
    // sorts before "b tile".
    EXPECT_EQ(edit(dialog).GetValue().ToStdWstring(), L"b tile, a tile");
    vdwx::ClickButton(dialog, wxID_CANCEL);
  });
  PressNameButton(page);
  // Cancel does not take the automatic name back, because the tick had already changed the
  // document.
  EXPECT_TRUE(Database().GetVolumeLabel().automatic);
  EXPECT_EQ(Database().GetVolumeLabel().text, L"b tile, a tile");

  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    Tick(autoname(dialog), false);
    edit(dialog).ChangeValue(L"Weekend");
    vdwx::ClickButton(dialog, wxID_OK);
  });
  PressNameButton(page);
  EXPECT_EQ(Database().GetVolumeLabel().text, L"Weekend");
  EXPECT_EQ(page.GetNameLabel().GetLabel().ToStdWstring(), L"Weekend");
  Stop();
}

TEST_F(MapsPageTest, AMapWhoseProductIsGoneShowsItsStoredNamesSizeZeroAndTheTotalLeavesItOut) {
  vd::MapsPage_t& page = StartPage();
  // This insert is still open here; the EndTransaction in AddMaps closes it together with tile 3.
  // "Lost tile" takes row 0 because 'L' (0x4C) sorts before 'a' (0x61).
  Database().InsertMap(vdb::Map_t(7, L"Lost tile", kGone, L"Gone product", L"Old Area"));
  AddMaps(kTopo, {3});
  EXPECT_EQ(Column(page, 0), (std::vector<std::wstring>{L"Lost tile", L"a tile"}));
  EXPECT_EQ(Column(page, 1), (std::vector<std::wstring>{L"Old Area", L""}));
  EXPECT_EQ(Column(page, 2)[0], win::FormatFileSize(0));
  // Erases the lost map from a copy, so the document keeps both. The total therefore counts 2
  // maps, while its size is the estimate for the one installed tile.
  vdb::Database_t installed(Database());
  installed.EraseMap(vdb::Map_t(7, L"Lost tile", kGone, L"Gone product", L"Old Area"));
  EXPECT_EQ(Total(page), L"2 Map(s) - " + win::FormatFileSize(Estimate(installed)));
  EXPECT_TRUE(vdapptest::ErrorReports().empty());
  Stop();
}

// Tiles chosen with the Map tool on the tile product.
class MapsPageEndToEnd : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    win::GetSettingsKey().DeleteKeyTree(L"Tabs\\Maps");
    vdapptest::InstallTileTopoProduct("mapspage-e2e");
  }
  static void Paint(vd::MapWindow_t& window) { vdapptest::DrawMapsNow(window); }
  // Passes the event straight to the window's handlers. The flag is the button's state after the
  // event: true for the press and for moves of a drag, false for the release.
  static void Mouse(vd::MapWindow_t& window, wxEventType type, const gdi::Point_t& p, bool left) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(int(p.x), int(p.y)));
    e.SetLeftDown(left);
    e.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(e);
  }
};

TEST_F(MapsPageEndToEnd, TilesChosenWithTheMapToolAppearOnTheMapsTabWithTheirSizesAndTotal) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = vdapptest::ShowTileTopoView(frame);
  Paint(window);
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::MapWindow_t::kMapToolCommand));
  ASSERT_EQ(window.GetTool(), &window.GetMapTool());
  Paint(window);
  const map::ProjectorIntf_t& projector = window.GetProjector();
  // Gives the screen point at the middle of tile k, moved down by dy pixels. Tiles are 0x400000
  // units wide in longitude, and 0x200000 is half of that: k = 2 gives 0x0A000000 + 0x400000 +
  // 0x200000 = 0x0A600000.
  const auto middle = [&](std::uint32_t k, float dy) {
    gdi::Point_t p =
        projector.MapToScreen(geo::Position_t(0x11000000, 0x0A000000 + std::int32_t(k - 1) * 0x400000 + 0x200000));
    p.y += dy;
    return p;
  };
  // A drag from tile 1 across tile 2 to tile 3. The points sink by 0, 15 and 30 pixels, so that
  // the band has height as well as width. The projector must match what is drawn, hence the
  // painting before these points are worked out.
  Mouse(window, wxEVT_MOTION, middle(1, 0), false);
  Mouse(window, wxEVT_LEFT_DOWN, middle(1, 0), true);
  Mouse(window, wxEVT_MOTION, middle(2, 15), true);
  Mouse(window, wxEVT_MOTION, middle(3, 30), true);
  Mouse(window, wxEVT_LEFT_UP, middle(3, 30), false);
  vdapptest::SettleFrame();

  auto& page = dynamic_cast<vd::MapsPage_t&>(frame.GetFormView().GetSheet().GetPage(vd::ListPage_t::kMaps));
  // Fatal on a mismatch, because the loop below reads rows 0 to 2.
  ASSERT_EQ(page.GetList().GetItemCount(), 3);
  std::vector<std::wstring> names, areas, sizes;
  for (int i = 0; i < 3; ++i) {
    names.push_back(page.GetList().GetItemText(i, 0));
    areas.push_back(page.GetList().GetItemText(i, 1));
    sizes.push_back(page.GetList().GetItemText(i, 2));
  }
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Tile 1", L"Tile 2", L"Tile 3"}));
  EXPECT_EQ(areas, std::vector<std::wstring>(3, L"Tile Country"));
  EXPECT_EQ(sizes, std::vector<std::wstring>(3, win::FormatFileSize(vdapptest::kTileSubfileSize)));
  const win::SmartTempFile_t scratch(L"doc", 0);
  const std::uint64_t estimate =
      kdx::EstimateMapSetSize(vd::Document_t::GetDocument().GetDatabase(), scratch.GetPath(), true);
  EXPECT_EQ(page.GetTotalLabel().GetText(), L"3 Map(s) - " + win::FormatFileSize(estimate));
  // The map set holds more than the bare tile files, so the estimate must exceed three times the
  // size of one.
  EXPECT_GT(estimate, 3ull * vdapptest::kTileSubfileSize);
  Stop();
}

// A document saved with a named map set, opened as a user opens it: File,
// Open... by pointer, its path typed into the file chooser and Enter. The
// Maps tab then shows the set's name beside "Map Set Name:", and its rows.
TEST_F(MapsPageEndToEnd, FileOpenOfADocumentWithANamedMapSetShowsItsNameOnTheMapsTab) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MainFrame_t& frame = Start();
  const fs::path file = vdtest::MakeTempDir("mapset-doc") / "weekend.vdb";
  {
    // Written through a database of its own, in a scope that ends before the program opens the
    // file. The document on screen stays empty, so the name and rows found later can only come
    // from the file.
    vdb::Database_t saved(vdb::Name_t(L""), 32);
    for (std::uint32_t k : {1u, 2u})
      saved.InsertMap(vdb::Map_t(k, L"Tile " + std::to_wstring(k), vdapptest::kTileTopoProduct, L"Tile Topo",
                                 L"Tile Country"));
    saved.SetVolumeLabel(vdb::VolumeLabel_t(L"Weekend maps", false));
    saved.EndTransaction();
    vd::Document_t::WriteDatabaseFile(glo::FromUtf8(file.string()), saved, vdb::GetCurrentDocInfo());
  }
  auto& page = dynamic_cast<vd::MapsPage_t&>(frame.GetFormView().GetSheet().GetPage(vd::ListPage_t::kMaps));
  ASSERT_EQ(page.GetNameLabel().GetLabel().ToStdWstring(), L"");
  frame.Raise();
  vdapptest::SettleFrame();
  // Real keys and clicks go to the active window, so the test waits until the frame is that
  // window.
  vdtest::PumpUntil([&] { return frame.IsActive(); });

  // The chooser is GTK's own: the path is typed once it is up.
  bool typed = false;
  int quiet = 0;
  wxTimer answer;
  // The timer answers the chooser while the menu choice and PumpUntil below keep the event loop
  // running. It waits for the fourth tick that finds the chooser up, at 150 ms a tick, to let it
  // settle, and then types once; typed stops later ticks from typing again. Control+L opens the
  // chooser's field for a path.
  answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (typed || !vdtest::IsGtkPrintDialogShown()) return;
    if (++quiet < 4) return;
    input.PostChord(vdtest::RealInput_t::kControlKey, 'l');
    input.PostText(file.string());
    input.PostStroke(0xFF0D);
    typed = true;
  });
  answer.Start(150);
  wxMenu* menu = input.OpenMenu(frame, L"File");
  ASSERT_NE(menu, nullptr);
  input.ChooseItem(*menu, vd::ToWindowId(vd::cmd::kFileOpen));
  // Waits for both conditions, since the document is loaded some time after the path was typed.
  vdtest::PumpUntil([&] { return typed && vd::Document_t::GetDocument().GetDatabase().GetMaps().size() == 2; }, 30000);
  answer.Stop();
  vdapptest::SettleFrame();
  EXPECT_TRUE(typed);
  EXPECT_EQ(vd::Document_t::GetDocument().GetDatabase().GetVolumeLabel().text, L"Weekend maps");
  EXPECT_EQ(page.GetList().GetItemCount(), 2);
  EXPECT_EQ(page.GetNameLabel().GetLabel().ToStdWstring(), L"Weekend maps");
  EXPECT_TRUE(vdapptest::ErrorReports().empty());
  Stop();
}

// The route data box's two lines wrap to the page's width, as the
// template's multi-line box wraps them: at the first start's narrow pane the
// whole text shows inside the page, and a wider pane, dragged by the user,
// shows the two lines as written.
TEST_F(MapsPageTest, TheRouteDataTextWrapsToThePaneTheUserDrags) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MapsPage_t& page = StartPage();
  m_frame->Raise();
  wxCheckBox& box = page.GetRouteDataBox();
  const std::wstring written = L"Include route calculation data.\n(Recommended if your GPS supports auto-routing)";
  // Turns line breaks into spaces, so that two labels with the same words compare equal wherever
  // their lines break.
  const auto words = [](std::wstring text) {
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return text;
  };
  // Holds when the box ends inside the page and its text needs no more width than the box has, so
  // nothing is cut off. It measures anew at each call, and so serves before and after the drag.
  const auto fits = [&] {
    return box.GetRect().GetRight() < page.GetClientSize().GetWidth() &&
           box.GetBestSize().GetWidth() <= box.GetSize().GetWidth();
  };
  vdtest::PumpFor(200);
  // Checks the starting point: in a pane with room for the longer line the label would not wrap,
  // and the checks below would prove nothing.
  ASSERT_LT(page.GetClientSize().GetWidth(), box.GetTextExtent(L"(Recommended if your GPS supports auto-routing)").GetWidth() + 60)
      << "the first start's pane is wide enough for the text as written: nothing to wrap";
  EXPECT_TRUE(fits()) << box.GetRect().GetRight() << " in " << page.GetClientSize().GetWidth();
  EXPECT_EQ(words(box.GetLabel().ToStdWstring()), words(written));
  // The same words but a different string: at least one break lies elsewhere than in the text as
  // written.
  EXPECT_NE(box.GetLabel().ToStdWstring(), written);

  // The splitter bar lies just right of the list pane.
  vd::SplitterWnd_t& splitter = m_frame->GetSplitter();
  // Aims at the middle of the bar, half its thickness past the sash position, so that the press
  // takes hold of it. Dragging 250 pixels to the right widens the list pane.
  const int bar = splitter.GetSashPosition() + splitter.GetSashSize() / 2;
  const int y = splitter.GetClientSize().GetHeight() / 2;
  input.Drag(splitter, wxPoint(bar, y), wxPoint(bar + 250, y), 10);
  // The new layout may come after the drag has ended, so the label is polled; on a timeout the
  // check below reports the text found.
  vdtest::PumpUntil([&] { return box.GetLabel().ToStdWstring() == written; }, 3000);
  EXPECT_EQ(box.GetLabel().ToStdWstring(), written);
  EXPECT_TRUE(fits());
}

}  // namespace
