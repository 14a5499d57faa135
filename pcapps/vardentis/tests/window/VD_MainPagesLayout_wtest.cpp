// The main window's list pages as a user's document fills them: waypoints,
// a route, a track and maps named as users name them, at the lengths a
// device allows. Every page is brought up as a click on its tab brings it
// up and looked at by the layout check: its controls apart and whole, every
// heading and cell of its list shown whole. A column width the user gave
// (stored from an earlier run, or dragged now) is kept whatever the rows.

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/dataview.h>

#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "AFX_LayoutCheck.h"
#include "ProductsFixture.h"
#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "VD_MapSetRows.h"
#include "frame/VD_FormView.h"
#include "frame/VD_MainFrame.h"
#include "pages/VD_UserDataPage.h"
#include "afx/AFX_Header.h"
#include "afx/AFX_ListCtrl.h"
#include "prodkit/ProdKit.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Track.h"
#include "win/WIN_RegKey.h"

// A named namespace: the window tests are compiled in unity batches.
namespace mainpageslayout {

constexpr std::uint32_t kProduct = 0x00090001;
// Names at a device's length, in capitals as units write them.
constexpr const wchar_t* kStops[] = {L"TRAILHEAD PARKING NORTH", L"SUMMIT LOOKOUT TOWER", L"RANGER STATION"};
constexpr const wchar_t* kRouteName = L"TRAILHEAD TO SUMMIT LOOKOUT";
constexpr const wchar_t* kTrackName = L"MORNING WALK ALONG THE RIVER";

// Tiles with long names in an area with a long name, one of them with the
// routing data that enables the route data box.
void InstallNamedTiles() {
  const auto dir = vdtest::MakeTempDir("mainpageslayout");
  prodkit::ProductFile topo = prodkit::NamedProduct(kProduct, "Back Country Topo", dir);
  topo.regions = {prodkit::AreaRegion(100, "Pacific Northwest Back Country", kProduct),
                  prodkit::TileRegion(1, "Cascade Range North Trailheads", kProduct, 100,
                                      {{"00000001.TRE", 1200000}, {"00000001.NOD", 400000}}),
                  prodkit::TileRegion(2, "Olympic Peninsula Coast", kProduct, 100, {{"00000002.TRE", 900000}})};
  mpltest::InstallProducts(dir, {topo});
}

vdb::Map_t TileMap(std::uint32_t region) {
  const tdb::ProductDir_t& products = tdb::ProductDir_t::Instance();
  const tdb::Product_t& product = products.Find(kProduct);
  const auto& tile = dynamic_cast<const tdb::LeafRegion_t&>(product.GetRegion(region));
  return vdb::Map_t(region, tile.GetName(), kProduct, product.GetName(), vd::GetTileAreaName(tile, products));
}

class MainPagesLayout : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    // The program's own column widths, as at a first run.
    for (const wchar_t* key : {L"Tabs\\Maps", L"Tabs\\Waypoints", L"Tabs\\Routes", L"Tabs\\Tracks"})
      win::GetSettingsKey().DeleteKeyTree(key);
    InstallNamedTiles();
  }
  void TearDown() override {
    for (const wchar_t* key : {L"Tabs\\Maps", L"Tabs\\Waypoints", L"Tabs\\Routes", L"Tabs\\Tracks"})
      win::GetSettingsKey().DeleteKeyTree(key);
    FrameTest_t::TearDown();
  }
  static vdb::Database_t& Database() { return vd::Document_t::GetDocument().GetDatabase(); }
  static void FillDocument() {
    vdb::Database_t& database = Database();
    for (int i = 0; i < 3; ++i)
      database.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(kStops[i])),
                              vdb::Waypoint_t(geo::Position_t(100000 * i, 20000 * i)));
    vdb::Route_t route;
    for (const wchar_t* stop : {kStops[0], kStops[1]}) route.points.emplace_back(vdb::WaypointId_t(vdb::Name_t(stop)));
    route.points[0].path = vdb::Path_t(route.points[0].key, route.points[1].key, database);
    vdb::RouteId_t trip{vdb::Name_t(kRouteName)};
    database.InsertRoute(trip, route);
    vdb::Track_t track;
    for (int i = 0; i < 3; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(1000 * i, 0)));
    database.InsertTrack(vdb::TrackId_t(vdb::Name_t(kTrackName)), track);
    for (std::uint32_t region : {1u, 2u}) database.InsertMap(TileMap(region));
    database.EndTransaction();
  }
  // The frame at the size, its pane as wide as a user leaves it.
  vd::MainFrame_t& StartAt(const wxSize& size, int sash) {
    vd::MainFrame_t& frame = Start();
    FillDocument();
    frame.SetSize(size);
    frame.GetSplitter().SetSashPosition(sash);
    frame.Raise();
    vdapptest::SettleFrame();
    vdtest::PumpFor(200);
    return frame;
  }
  static wxBookCtrlBase& Book(vd::MainFrame_t& frame) { return frame.GetFormView().GetSheet().GetBook(); }
  static afx::ListCtrlBase_t& ListOf(vd::MainFrame_t& frame, vd::ListPage_t page) {
    for (wxWindow* child : Book(frame).GetPage(static_cast<std::size_t>(page))->GetChildren())
      if (auto* list = dynamic_cast<afx::ListCtrlBase_t*>(child)) return *list;
    throw std::runtime_error("the page has no list");
  }
};

struct FrameSize_t {
  const char* name;
  wxSize size;
  int sash;
};
void PrintTo(const FrameSize_t& size, std::ostream* out) { *out << size.name; }

// The program's first size on a small screen, and a larger window with a
// wider pane.
class MainPagesLayoutAtSize : public MainPagesLayout, public ::testing::WithParamInterface<FrameSize_t> {};

TEST_P(MainPagesLayoutAtSize, EveryPageWithNamedRowsShowsItsControlsAndCellsWhole) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  vd::MainFrame_t& frame = StartAt(GetParam().size, GetParam().sash);
  wxBookCtrlBase& book = Book(frame);
  vdwx::LayoutCheck_t check("main window", {});
  int rows = 0;
  for (std::size_t page = 0; page < book.GetPageCount(); ++page) {
    book.SetSelection(page);
    vdapptest::SettleFrame();
    vdtest::PumpFor(100);
    for (wxWindow* child : book.GetPage(page)->GetChildren())
      if (auto* list = dynamic_cast<afx::ListCtrlBase_t*>(child)) rows += list->GetItemCount();
    check.Check(*book.GetPage(page), book.GetPageText(page).ToStdString() + " with named rows");
  }
  // Three waypoints, a route, a track and two maps: the check looked at rows.
  EXPECT_EQ(rows, 3 + 1 + 1 + 2);
  std::string faults;
  for (const std::string& fault : check.GetFaults()) faults += fault + "\n";
  EXPECT_TRUE(check.GetFaults().empty()) << faults;
  std::printf("%s: pages %zu, rows %d, faults %zu\n", GetParam().name, book.GetPageCount(), rows,
              check.GetFaults().size());
  Stop();
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainPagesLayoutAtSize,
                         ::testing::Values(FrameSize_t{"SmallScreen", wxSize(1024, 740), 640},
                                           FrameSize_t{"Larger", wxSize(1500, 900), 1100}),
                         [](const ::testing::TestParamInfo<FrameSize_t>& info) { return std::string(info.param.name); });

// A width stored by an earlier run stands, however long the rows: the
// Routes page's Name column left at 100 (the program's is 140).
TEST_F(MainPagesLayout, ANameColumnWidthStoredByTheUserStandsOverLongerNames) {
  {
    // The Routes page's columns at their own places, Name as the user left it.
    afx::Header_t stored(win::GetSettingsKey(), L"Tabs\\Routes", 6);
    constexpr int kPlaces[] = {5, 0, 1, 2, 3, 4};
    for (int i = 0; i < 6; ++i) stored.AddColumn(i, kPlaces[i], L"", afx::kColumnLeft, i == 1 ? 100 : 60);
  }
  vd::MainFrame_t& frame = StartAt(wxSize(1024, 740), 640);
  Book(frame).SetSelection(static_cast<std::size_t>(vd::ListPage_t::kRoutes));
  vdapptest::SettleFrame();
  afx::ListCtrlBase_t& list = ListOf(frame, vd::ListPage_t::kRoutes);
  ASSERT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(list.GetColumnWidth(1), 100);
  Stop();
}

// A column the user drags narrower stays so when the rows are listed again
// with a longer name among them.
TEST_F(MainPagesLayout, ANameColumnDraggedNarrowerStaysSoWhenALongerNameComes) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  vd::MainFrame_t& frame = StartAt(wxSize(1024, 740), 640);
  Book(frame).SetSelection(static_cast<std::size_t>(vd::ListPage_t::kWaypoints));
  vdapptest::SettleFrame();
  vdtest::PumpFor(100);
  afx::ListCtrlBase_t& list = ListOf(frame, vd::ListPage_t::kWaypoints);
  wxDataViewColumn* name = nullptr;
  for (unsigned i = 0; i < list.GetColumnCount(); ++i)
    if (list.GetColumn(i)->GetModelColumn() == 1) name = list.GetColumn(i);
  ASSERT_NE(name, nullptr);
  const int fitted = name->GetWidth();
  // The heading's right edge, where the pointer takes the column's size.
  const wxRect heading = vdtest::RealInput_t::GetHeadingRect(*name);
  ASSERT_FALSE(heading.IsEmpty());
  const wxPoint edge = list.ScreenToClient(wxPoint(heading.GetRight() - 1, heading.GetTop() + heading.GetHeight() / 2));
  input.Drag(list, edge, edge - wxPoint(60, 0));
  vdtest::PumpFor(200);
  const int dragged = name->GetWidth();
  ASSERT_LT(dragged, fitted - 30) << "the drag did not narrow the column";
  Database().InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"NORTH FORK CAMPGROUND ENTRANCE")),
                            vdb::Waypoint_t(geo::Position_t(300000, 0)));
  Database().EndTransaction();
  vdapptest::SettleFrame();
  vdtest::PumpFor(100);
  EXPECT_EQ(list.GetItemCount(), 4);
  EXPECT_EQ(name->GetWidth(), dragged);
  Stop();
}

// What the Routes page leaves in the registry when the program ends: the
// program's own widths for the columns the list fitted (Name to its long
// name, and Color, which shows last and which GTK stretches over the room
// no column takes), so the next start fits them again.
TEST_F(MainPagesLayout, FittedAndStretchedColumnsLeaveTheProgramsWidthsStored) {
  vd::MainFrame_t& frame = StartAt(wxSize(1500, 900), 1100);
  Book(frame).SetSelection(static_cast<std::size_t>(vd::ListPage_t::kRoutes));
  vdapptest::SettleFrame();
  vdtest::PumpFor(100);
  afx::ListCtrlBase_t& list = ListOf(frame, vd::ListPage_t::kRoutes);
  vdwx::LayoutCheck_t::WaitUntilColumnsAreLaidOut(list);
  // Color shows last, wider than any width the program or the user gave.
  ASSERT_GT(list.GetColumnWidth(0), 200);
  ASSERT_GT(list.GetColumnWidth(1), 140);
  Stop();
  // The page's defaults (Part widths): Color 60, Name 140, Length 75,
  // Time 55, Course 75, Via Points 89.
  constexpr int kDefaults[] = {60, 140, 75, 55, 75, 89};
  afx::Header_t stored(win::GetSettingsKey(), L"Tabs\\Routes", 6);
  for (int i = 0; i < 6; ++i) {
    stored.AddColumn(i, i, L"", afx::kColumnLeft, 1);
    EXPECT_EQ(stored.GetColumn(i).width.Get(), kDefaults[i]) << "column " << i;
  }
}

}  // namespace mainpageslayout
