// The map window's find commands, Zoom to Selected Item(s) and Select Maps
// Around Item(s) over the tile product: what they are enabled by, the view
// they leave and the map-set entries they add as one undo step.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "frame/VD_MainFrame.h"
#include "VD_MapToolTest.h"
#include "VD_Selection.h"
#include "VD_TileTopoProduct.h"
#include "fil/FIL_FileError.h"
#include "geo/GEO_Vector.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/records/VDB_Map.h"

namespace {

using vdapptest::Rte;
using vdapptest::Trk;
using vdapptest::Wpt;

constexpr std::uint32_t kTwinProduct = 0x000A0001;

// The middle of tile k (1 to 3) of the tile product.
geo::Position_t TileMiddle(int k) {
  return geo::Position_t(0x11000000, 0x0A000000 + (k - 1) * 0x400000 + 0x200000);
}

class MapWindowFind : public vdapptest::MapToolTest_t {
 protected:
  void SetUp() override {
    MapToolTest_t::SetUp();
    vdapptest::InstallTileTopoProduct("find", false, kTwinProduct, true);
  }
  void TearDown() override {
    vd::MapWindow_t::SetProductCheck({});
    MapToolTest_t::TearDown();
  }
  vd::MapWindow_t& Open() {
    m_frame = &Start();
    return vdapptest::ShowTileTopoView(*m_frame);
  }
  vdapptest::CommandState_t State(unsigned command) { return vdapptest::AskCommandState(*m_frame, vd::ToWindowId(command)); }
  void Send(vd::MapWindow_t& window, unsigned command) { vdapptest::SendCommandFrom(window, vd::ToWindowId(command)); }
  static void PutAt(const std::wstring& name, const geo::Position_t& position) {
    Db().InsertWaypoint(Wpt(name), vdb::Waypoint_t(position));
    Db().EndTransaction();
  }
  static vdb::Map_t TileEntry(std::uint32_t product, std::uint32_t tile) {
    const tdb::Product_t& p = tdb::ProductDir_t::Instance().Find(product);
    return vdb::Map_t(tile, p.GetRegion(tile).GetName(), product, p.GetName(), L"Tile Country");
  }
  static void AddMap(const vdb::Map_t& map) {
    Db().InsertMap(map);
    Db().EndTransaction();
  }
  static bool Near(const geo::Position_t& a, const geo::Position_t& b, std::int32_t units) {
    return std::abs(a.GetLatitude() - b.GetLatitude()) <= units && std::abs(a.GetLongitude() - b.GetLongitude()) <= units;
  }
  static bool Holds(const geo::Box_t& view, const geo::Position_t& p) { return view.ContainsPosition(p); }

  vd::MainFrame_t* m_frame = nullptr;
};

TEST_F(MapWindowFind, WithNoMapOnlyRecentlyFoundPlacesOpensAndAnyEndButOkClearsTheFoundPlace) {
  vd::MapWindow_t& window = Open();
  struct Case_t {
    unsigned command;
    const wchar_t* call;
  };
  const Case_t commands[] = {{vd::MapWindow_t::kFindPlacesCommand, L"find places"},
                             {vd::MapWindow_t::kFindNearestCommand, nullptr},
                             {vd::MapWindow_t::kFindRecentCommand, L"recent places"}};
  // With a product every form opens; OK keeps the found place, Cancel
  // takes it away. Find Nearest starts at the view's centre.
  for (const Case_t& c : commands) {
    SCOPED_TRACE(c.command);
    EXPECT_TRUE(State(c.command).enabled);
    for (const int result : {1, 2}) {
      m_dialogs->findPlacesResult = m_dialogs->findNearestResult = m_dialogs->findRecentResult = result;
      window.GetFoundResultMarker().Set(&window, L"Found", window.GetCenter(), 0);
      m_calls.clear();
      Send(window, c.command);
      ASSERT_EQ(m_calls.size(), 1u);
      const std::wstring expected =
          c.call != nullptr ? std::wstring(c.call) : L"nearest " + std::to_wstring(window.GetCenter().GetLatitude()) + L" 0";
      EXPECT_EQ(m_calls[0], expected);
      EXPECT_EQ(window.GetFoundResultMarker().IsClear(), result != 1);
    }
  }
  window.SetProduct(tdb::Product_t::GetEmpty(), L"", L"");
  vdapptest::SettleFrame();
  EXPECT_FALSE(State(vd::MapWindow_t::kFindPlacesCommand).enabled);
  EXPECT_FALSE(State(vd::MapWindow_t::kFindNearestCommand).enabled);
  EXPECT_TRUE(State(vd::MapWindow_t::kFindRecentCommand).enabled);
  m_calls.clear();
  Send(window, vd::MapWindow_t::kFindPlacesCommand);
  Send(window, vd::MapWindow_t::kFindNearestCommand);
  Send(window, vd::MapWindow_t::kFindRecentCommand);
  EXPECT_EQ(m_calls, std::vector<std::wstring>{L"recent places"});
}

TEST_F(MapWindowFind, ZoomToSelectedCentresOneWaypointAndFitsAWaypointWithARoute) {
  vd::MapWindow_t& window = Open();
  EXPECT_FALSE(State(vd::MapWindow_t::kZoomToSelectedCommand).enabled);
  const geo::Position_t far(0x11800000, 0x0B000000);
  PutAt(L"A", far);
  Selected().SelectWaypoint(Wpt(L"A"));
  const vdapptest::CommandState_t state = State(vd::MapWindow_t::kZoomToSelectedCommand);
  EXPECT_TRUE(state.enabled);
  EXPECT_EQ(state.text, L"Show Sele&cted " + Selected().GetItemTypeName() + L" On Map\tCtrl+D");
  const unsigned level = window.GetZoomLevel();
  Send(window, vd::MapWindow_t::kZoomToSelectedCommand);
  EXPECT_EQ(static_cast<unsigned>(window.GetZoomLevel()), level);
  EXPECT_TRUE(Near(window.GetCenter(), far, 0x4000));

  // A route between two waypoints far from A: the view takes in all three.
  PutAt(L"B", geo::Position_t(0x10400000, 0x0A200000));
  PutAt(L"C", geo::Position_t(0x10600000, 0x0A600000));
  Link(L"R", {L"B", L"C"});
  Selected().SelectRoute(Rte(L"R"));
  Send(window, vd::MapWindow_t::kZoomToSelectedCommand);
  const geo::Box_t view = window.GetVisibleBox();
  for (const wchar_t* name : {L"A", L"B", L"C"}) {
    EXPECT_TRUE(Holds(view, Db().FindWaypoint(Wpt(name))->position)) << name;
  }
}

TEST_F(MapWindowFind, ZoomToSelectedMapsSwitchToTheirOneProductUnlessItsDiskIsRefused) {
  vd::MapWindow_t& window = Open();
  // Two products: no switch, both tiles fit.
  AddMap(TileEntry(vdapptest::kTileTopoProduct, 1));
  AddMap(TileEntry(kTwinProduct, 3));
  Selected().SelectMap(TileEntry(vdapptest::kTileTopoProduct, 1));
  Selected().SelectMap(TileEntry(kTwinProduct, 3));
  Send(window, vd::MapWindow_t::kZoomToSelectedCommand);
  EXPECT_EQ(window.GetProductSelection().GetId(), vdapptest::kTileTopoProduct);
  const geo::Box_t both = window.GetVisibleBox();
  EXPECT_TRUE(Holds(both, geo::Position_t(0x11F00000, 0x0A010000)));
  EXPECT_TRUE(Holds(both, geo::Position_t(0x10100000, 0x0ABF0000)));

  // One product not shown whose disk the user refuses: the view stays.
  Selected().DeselectMap(TileEntry(vdapptest::kTileTopoProduct, 1));
  window.ZoomToBox(geo::Box_t(0x11400000, 0x10C00000, 0x0A600000, 0x0A200000));
  vdapptest::SettleFrame();
  const geo::Position_t centre = window.GetCenter();
  const unsigned level = window.GetZoomLevel();
  std::wstring refused;
  vd::MapWindow_t::SetProductCheck([&refused](const tdb::Product_t& product) {
    if (product.GetId() != kTwinProduct) return;
    refused = product.GetName();
    throw fil::MediaUnavailable_t(__FILE__, __LINE__, L"no disk");
  });
  Send(window, vd::MapWindow_t::kZoomToSelectedCommand);
  EXPECT_EQ(refused, L"Tile Topo Twin");
  EXPECT_EQ(window.GetCenter(), centre);
  EXPECT_EQ(static_cast<unsigned>(window.GetZoomLevel()), level);

  // With the disk there it switches and shows the tile.
  vd::MapWindow_t::SetProductCheck({});
  Send(window, vd::MapWindow_t::kZoomToSelectedCommand);
  EXPECT_EQ(window.GetProductSelection().GetId(), kTwinProduct);
  EXPECT_TRUE(Holds(window.GetVisibleBox(), TileMiddle(3)));
  EXPECT_TRUE(Near(window.GetCenter(), TileMiddle(3), 0x40000));
}

TEST_F(MapWindowFind, ZoomToSelectedWithOnlyATrackWithoutPointsLeavesTheView) {
  vd::MapWindow_t& window = Open();
  vdb::Track_t none;
  Db().InsertTrack(Trk(L"Empty"), none);
  Db().EndTransaction();
  Selected().SelectTrack(Trk(L"Empty"));
  const geo::Position_t centre = window.GetCenter();
  const unsigned level = window.GetZoomLevel();
  Send(window, vd::MapWindow_t::kZoomToSelectedCommand);
  EXPECT_EQ(window.GetCenter(), centre);
  EXPECT_EQ(static_cast<unsigned>(window.GetZoomLevel()), level);
}

// ---- Select Maps Around Item(s) ----

TEST_F(MapWindowFind, SelectMapsAroundAddsTheTileUnderAWaypointOnceAsOneUndoStep) {
  vd::MapWindow_t& window = Open();
  PutAt(L"In", TileMiddle(2));
  PutAt(L"Out", geo::Position_t(0x0E000000, 0x0A200000));
  // Outside every tile: nothing is added, the transaction still closes.
  Selected().SelectWaypoint(Wpt(L"Out"));
  EXPECT_TRUE(State(vd::MapWindow_t::kSelectMapsAroundCommand).enabled);
  EXPECT_EQ(State(vd::MapWindow_t::kSelectMapsAroundCommand).text,
            L"Select Maps Around " + Selected().GetItemTypeName());
  const std::size_t steps = UndoSteps();
  Send(window, vd::MapWindow_t::kSelectMapsAroundCommand);
  EXPECT_TRUE(Db().GetMaps().empty());

  Selected().Clear();
  Selected().SelectWaypoint(Wpt(L"In"));
  Send(window, vd::MapWindow_t::kSelectMapsAroundCommand);
  ASSERT_EQ(Db().GetMaps().size(), 1u);
  EXPECT_EQ(Db().GetMaps().begin()->regionId, 2u);
  // Already there: not added again.
  Send(window, vd::MapWindow_t::kSelectMapsAroundCommand);
  EXPECT_EQ(Db().GetMaps().size(), 1u);
  // The step that added it (the empty ones add none).
  EXPECT_EQ(UndoSteps(), steps + 1);

  // A selected map disables it.
  Selected().SelectMap(*Db().GetMaps().begin());
  EXPECT_FALSE(State(vd::MapWindow_t::kSelectMapsAroundCommand).enabled);
}

TEST_F(MapWindowFind, SelectMapsAroundALongRouteAddsTheTilesAlongItsLegAndOneUndoTakesExactlyThoseBack) {
  vd::MapWindow_t& window = Open();
  // Tile 1 is in the map set already; the route runs across all three
  // tiles (some 100 km) with one leg of many points.
  AddMap(TileEntry(vdapptest::kTileTopoProduct, 1));
  PutAt(L"W", geo::Position_t(0x11000000, 0x0A010000));
  PutAt(L"E", geo::Position_t(0x11000000, 0x0ABF0000));
  geo::Polyline_t shape;
  for (int i = 0; i <= 60; ++i) shape.Append(geo::Position_t(0x11000000, 0x0A010000 + i * (0xBE0000 / 60)));
  vdb::Route_t route;
  vdb::Path_t leg(Wpt(L"W"), Wpt(L"E"), Db());
  leg.SetPolyline(shape);
  route.points.emplace_back(Wpt(L"W"), leg);
  route.points.emplace_back(Wpt(L"E"), vdb::Path_t());
  route.RecalculateBounds();
  vdb::RouteId_t longKey = Rte(L"Long");
  Db().InsertRoute(longKey, route);
  // A route whose legs carry no geometry adds nothing.
  vdb::Route_t bare;
  bare.points.emplace_back(Wpt(L"W"), vdb::Path_t());
  bare.points.emplace_back(Wpt(L"E"), vdb::Path_t());
  vdb::RouteId_t bareKey = Rte(L"Bare");
  Db().InsertRoute(bareKey, bare);
  Db().EndTransaction();

  Selected().SelectRoute(Rte(L"Bare"));
  unsigned queries = window.GetTileQueryCount();
  Send(window, vd::MapWindow_t::kSelectMapsAroundCommand);
  EXPECT_EQ(Db().GetMaps().size(), 1u);
  EXPECT_EQ(window.GetTileQueryCount(), queries);

  Selected().Clear();
  Selected().SelectRoute(Rte(L"Long"));
  queries = window.GetTileQueryCount();
  Send(window, vd::MapWindow_t::kSelectMapsAroundCommand);
  std::set<std::uint32_t> tiles;
  for (const vdb::Map_t& map : Db().GetMaps()) tiles.insert(map.regionId);
  EXPECT_EQ(tiles, (std::set<std::uint32_t>{1, 2, 3}));
  // The whole leg is one append of 61 points spanning over 100 km: it goes
  // out as one chunk, since the rule is checked after each append.
  EXPECT_EQ(window.GetTileQueryCount(), queries + 1);

  vd::Document_t::GetDocument().OnEditUndo();
  tiles.clear();
  for (const vdb::Map_t& map : Db().GetMaps()) tiles.insert(map.regionId);
  EXPECT_EQ(tiles, (std::set<std::uint32_t>{1}));
}

TEST_F(MapWindowFind, SelectMapsAroundATrackExaminesItInChunksOfAHundredKilometres) {
  vd::MapWindow_t& window = Open();
  // 61 points from the west edge of tile 1 to the east edge of tile 3,
  // some 1.8 km apart: one chunk closes once it spans 100 km, the rest
  // goes out at the end.
  vdb::Track_t track;
  for (int i = 0; i <= 60; ++i)
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(0x11000000, 0x0A010000 + i * (0xBE0000 / 60))));
  Db().InsertTrack(Trk(L"T"), track);
  vdb::Track_t single;
  single.AppendTrackpoint(vdb::Trackpoint_t(TileMiddle(3)));
  Db().InsertTrack(Trk(L"One"), single);
  Db().EndTransaction();
  Selected().SelectTrack(Trk(L"One"));
  Send(window, vd::MapWindow_t::kSelectMapsAroundCommand);
  ASSERT_EQ(Db().GetMaps().size(), 1u);
  EXPECT_EQ(Db().GetMaps().begin()->regionId, 3u);

  Selected().Clear();
  Selected().SelectTrack(Trk(L"T"));
  const unsigned queries = window.GetTileQueryCount();
  Send(window, vd::MapWindow_t::kSelectMapsAroundCommand);
  EXPECT_EQ(Db().GetMaps().size(), 3u);
  const double span = geo::GreatCircleDistance(track.BeginPoints()->position, track.GetLastTrackpoint().Get().position);
  ASSERT_GT(span, 100000.0);
  ASSERT_LT(span, 200000.0);
  EXPECT_EQ(window.GetTileQueryCount() - queries, 2u);
}

}  // namespace
