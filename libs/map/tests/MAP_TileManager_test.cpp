/*
 * Runs a tile manager against a view made of plain fields, a job queue that records requests and a
 * listener that records events. A product change or an update works out which tiles the view
 * needs, takes those the factory has in memory and requests the others, which stay pending until
 * the factory delivers them or gives them up. Tests alter the view or the projector, call the
 * manager, and compare the requests, the events and the held and pending sets. Detailed and basic
 * tiles are wanted separately, so four cells can mean eight requests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fil/FIL_FileError.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/tests/MAP_TileTestSupport.h"
#include "map/tiles/MAP_TileFactory.h"
#include "map/tiles/MAP_TileManager.h"
#include "support/TestEnv.h"
#include "tdb/TDB_Product.h"

namespace {

using ManagerJobQueue_t = maptest::JobQueueRecorder;

struct ManagerEvents_t : map::TileManagerListener_t {
  // The ready list grows with each tile, while the other three keep just the lists of the latest
  // call.
  std::vector<map::TileDescriptor_t> ready, removed, added, stale;
  int changes = 0, clears = 0, complete = 0;
  void OnTileReady(const map::ConstTilePtr_t& tile) override { ready.push_back(tile->GetDescriptor()); }
  void OnTilesChanged(const std::vector<map::TileDescriptor_t>& r, const std::vector<map::TileDescriptor_t>& a) override {
    ++changes;
    removed = r;
    added = a;
  }
  void OnTilesCleared() override { ++clears; }
  void OnTilesStale(const std::vector<map::TileDescriptor_t>& d) override { stale = d; }
  void OnAllTilesPresent() override { ++complete; }
  // One number for whether anything was heard at all. Removed and added tiles are left out because
  // each such call already raises changes.
  int Count() const { return changes + clears + complete + int(ready.size()) + int(stale.size()); }
};

// Declared ahead of its definition because the view's member initialiser calls it. The default
// arguments stand here and may not be repeated below.
tdb::Product_t ManagedProduct(std::int32_t zoomMaximum, bool detailMaps = false, std::uint32_t key = 0x00050001);

struct ManagerView_t : map::TileViewIntf_t {
  tdb::Product_t product = ManagedProduct(1000);
  bool hasProduct = true;
  bool basemapOpen = true;
  bool wantDetail = true;
  bool mediumGone = false;
  int productsGiven = 0;
  geo::Position_t centre{0, 0};
  const tdb::Product_t* GetProduct() const override { return hasProduct ? &product : nullptr; }
  map::BasemapState_t GetBasemapState() const override { return {basemapOpen, geo::Box_t()}; }
  std::uint8_t GetBasemapFirstLevel() const override { return 10; }
  bool SettingsWantDetailedMaps() const override { return wantDetail; }
  std::uint32_t GetDrawResolution() const override { return 20; }
  bool OpensDetailedMapInView() override {
    // Stands for a medium that has gone away while the view is being worked out: the exception
    // passes through the manager's own update.
    if (mediumGone) throw fil::MediaUnavailable_t(__FILE__, __LINE__, L"gone");
    return true;
  }
  std::int32_t GetDetail() const override { return 0; }
  std::uint32_t GetScaleLevel() const override { return 5; }
  geo::Position_t GetViewCentre() const override { return centre; }
  void FillFilters(std::int32_t, std::vector<mpl::FeatureTypeFilter_t>&, std::vector<mpl::FeatureTypeFilter_t>&,
                   mpl::FeatureTypeFilter_t&) override {}
  void SetQueueProduct(const tdb::Product_t&) override { ++productsGiven; }
  // Ends up in the descriptors of the requested tiles, so changing it makes the same cells count
  // as different tiles.
  std::uint64_t GetTileSource() const override { return source; }
  // What the product's tiles are drawn from.
  std::uint64_t source = 0x5EED;
};

// A product over a wide box whose zoom range admits screens of 0 to the
// given size.
tdb::Product_t ManagedProduct(std::int32_t zoomMaximum, bool detailMaps, std::uint32_t key) {
  tdb::ProductRecord_t record;
  record.key = key;
  // Box_t takes north, south, east, west. 1 << 29 semicircles are 45 degrees, so the product's
  // edges lie far from the few cells the tests look at.
  record.box = geo::Box_t(1 << 29, -(1 << 29), 1 << 29, -(1 << 29));
  record.zoomRange = tdb::ZoomRange_t{0, zoomMaximum};
  record.hasDetailMaps = detailMaps;
  return tdb::Product_t(record);
}

// 16 semicircles a pixel on a 400 x 300 screen centred on 0, 0: the four
// 8192-semicircle cells around the centre, all at one distance from it.
struct TileManagerFixture : ::testing::Test {
  std::wstring folder = vdtest::MakeTempDir("tilemanager").wstring() + L"/";
  ManagerJobQueue_t queue;
  map::TileFactory_t factory{folder, queue, 64, 64};
  map::CosProjector_t projector{16.0, geo::Position_t(0, 0), gdi::Rect_t(0, 0, 400, 300), 0.0};
  ManagerView_t view;
  ManagerEvents_t events;
  // Takes the listener, view, projector and factory declared above, so it must remain the last
  // member: it is built after them and destroyed before them.
  map::TileManager_t manager{events, view, projector, factory, nullptr, 0};

  TileManagerFixture() { view.product = ManagedProduct(1000); }
  // Delivers by way of the factory, as a finished job would, so the manager hears of the tile from
  // the factory and the factory can cache it.
  void Deliver(const map::TileDescriptor_t& d) { factory.DeliverTile(maptest::MakePaintedTile(d, false)); }
};

TEST_F(TileManagerFixture, RequestsDetailedTilesFirstNearestFirstWithPrioritiesDownToOne) {
  // The three cases cover both forms together, detailed tiles alone when the product's zoom range
  // ends at 100, and basic tiles alone when the settings refuse detail.
  const struct {
    std::int32_t zoomMaximum;
    bool wantDetail;
    std::vector<bool> detailedOrder;
  } cases[] = {{1000, true, {true, true, true, true, false, false, false, false}},
               {100, true, {true, true, true, true}},
               {1000, false, {false, false, false, false}}};
  for (const auto& c : cases) {
    ManagerJobQueue_t q;
    map::TileFactory_t f(folder, q, 64, 64);
    ManagerView_t v;
    v.product = ManagedProduct(c.zoomMaximum);
    v.wantDetail = c.wantDetail;
    ManagerEvents_t e;
    map::TileManager_t m(e, v, projector, f, nullptr, 3);
    m.OnProductChanged();
    EXPECT_EQ(v.productsGiven, 1);
    ASSERT_EQ(q.added.size(), c.detailedOrder.size()) << c.zoomMaximum << c.wantDetail;
    std::vector<bool> order;
    for (std::size_t i = 0; i < q.added.size(); ++i) {
      order.push_back(q.added[i].IsDetailed());
      EXPECT_EQ(q.added[i].GetDisplayMode(), 3);
      // The factory adds 50 for detailed tiles.
      EXPECT_EQ(q.priorities[i], std::int32_t(q.added.size() - i) + (q.added[i].IsDetailed() ? 50 : 0));
    }
    EXPECT_EQ(order, c.detailedOrder);
    EXPECT_EQ(m.GetPending().size(), c.detailedOrder.size());
    // The requests belong to one change, and completeness is not reported while tiles are pending.
    EXPECT_EQ(e.changes, 1);
    EXPECT_EQ(e.complete, 0);
  }
}

TEST_F(TileManagerFixture, TilesNearerTheViewCentreAreAskedForFirst) {
  view.wantDetail = false;
  // A centre in the north-east cell: that cell is nearest, the south-west
  // one farthest.
  view.centre = geo::Position_t(6000, 7000);
  manager.OnProductChanged();
  ASSERT_EQ(queue.added.size(), 4u);
  std::vector<double> distances;
  for (map::TileDescriptor_t d : queue.added) distances.push_back(d.DistanceTo(view.centre));
  EXPECT_TRUE(std::is_sorted(distances.begin(), distances.end()));
  // is_sorted also accepts equal distances, which would prove nothing about the order; this makes
  // sure that the centre really tells the cells apart.
  EXPECT_LT(distances.front(), distances.back());
  EXPECT_EQ(queue.priorities, (std::vector<std::int32_t>{4, 3, 2, 1}));
}

TEST_F(TileManagerFixture, AnUnchangedViewDoesNothingUnlessForced) {
  manager.OnProductChanged();
  const std::size_t requests = queue.added.size();
  // Counts events of any kind, so the later comparison also catches a clearing or a completeness
  // report.
  const int heard = events.Count();
  manager.Update(false);
  manager.OnScaleChanged();
  EXPECT_EQ(queue.added.size(), requests);
  EXPECT_EQ(events.changes, 1);
  // OnScaleChanged still reports completeness only when nothing is pending.
  EXPECT_EQ(events.Count(), heard);
  // Forcing repeats the work and reports a change, even though the needed tiles are the same.
  manager.Update(true);
  EXPECT_EQ(events.changes, 2);
  // Pending tiles are not asked for twice.
  EXPECT_EQ(queue.added.size(), requests);
}

TEST_F(TileManagerFixture, ATileInTheMemoryCacheIsDeliveredInTheSameUpdate) {
  view.wantDetail = false;
  manager.OnProductChanged();
  ASSERT_EQ(queue.added.size(), 4u);
  const map::TileDescriptor_t cached = queue.added.back();
  map::TileManager_t other(events, view, projector, factory, nullptr, 0);
  // The first manager gives up its four requests, so that the second one alone decides what is
  // wanted next.
  manager.CancelAll();
  factory.GetMemoryCache().Insert(cached, map::ConstTilePtr_t(maptest::MakePaintedTile(cached, false)));
  queue.added.clear();
  other.Update(true);
  // The cached tile is already named in the change that the update reports, and is held when
  // Update returns. The other three cells become pending.
  EXPECT_EQ(events.added, std::vector<map::TileDescriptor_t>{cached});
  EXPECT_EQ(other.GetHeld().count(cached), 1u);
  EXPECT_EQ(std::count(queue.added.begin(), queue.added.end(), cached), 0);
  EXPECT_EQ(other.GetPending().size(), 3u);
}

// A product changed or replaced under its number, or a rebuilt program:
// the tiles of the old source in the factory's caches and files are not
// taken; every tile is asked for anew, carrying the new source.
TEST_F(TileManagerFixture, TilesOfAnotherSourceAreNeverTaken) {
  view.wantDetail = false;
  manager.OnProductChanged();
  ASSERT_EQ(queue.added.size(), 4u);
  for (const map::TileDescriptor_t& d : queue.added) {
    EXPECT_EQ(d.GetSource(), view.source);
    // Fills the first manager and the factory with tiles that carry the old source, giving the
    // second manager something it could wrongly pick up.
    Deliver(d);
  }
  ASSERT_EQ(manager.GetHeld().size(), 4u);
  queue.added.clear();
  // Product, cells and detail stay the same, so a lookup that left out the source would find the
  // four old tiles.
  view.source = 0xC4A6ED;
  map::TileManager_t other(events, view, projector, factory, nullptr, 0);
  other.OnProductChanged();
  EXPECT_TRUE(events.added.empty()) << "a tile of the old source came from the memory cache";
  ASSERT_EQ(queue.added.size(), 4u);
  for (const map::TileDescriptor_t& d : queue.added) EXPECT_EQ(d.GetSource(), view.source);
  EXPECT_TRUE(other.GetHeld().empty());
}

TEST_F(TileManagerFixture, ViewsWithoutAProductOrScreenClearEverything) {
  const struct {
    const char* what;
    bool hasProduct;
    std::uint32_t key;
    bool basemapOpen;
    gdi::Rect_t screen;
  } cases[] = {{"no product", false, 0x00050001, true, {0, 0, 400, 300}},
               {"product id 0", true, 0, true, {0, 0, 400, 300}},
               {"closed basemap", true, 0x00050001, false, {0, 0, 400, 300}},
               {"no width", true, 0x00050001, true, {0, 0, 0, 300}},
               {"tiny height", true, 0x00050001, true, {0, 0, 400, 1e-7f}}};
  for (const auto& c : cases) {
    ManagerJobQueue_t q;
    map::TileFactory_t f(folder, q, 64, 64);
    ManagerView_t v;
    v.product = ManagedProduct(1000);
    ManagerEvents_t e;
    map::CosProjector_t p(16.0, geo::Position_t(0, 0), gdi::Rect_t(0, 0, 400, 300), 0.0);
    map::TileManager_t m(e, v, p, f, nullptr, 0);
    m.OnProductChanged();
    // Each case starts from a working view with eight pending tiles, four of each form; without
    // them the clearing below would have nothing to cancel.
    ASSERT_FALSE(m.GetPending().empty());
    v.hasProduct = c.hasProduct;
    // Apart from the case of product id 0, the key equals the default, so the product stays the
    // same and one condition is tested at a time.
    v.product = ManagedProduct(1000, false, c.key);
    v.basemapOpen = c.basemapOpen;
    // A height of 1e-7 is above zero and still has to count as no screen.
    p.SetScreenRect(c.screen);
    m.Update(true);
    EXPECT_EQ(e.clears, 1) << c.what;
    EXPECT_TRUE(m.GetPending().empty()) << c.what;
    EXPECT_TRUE(m.GetHeld().empty()) << c.what;
    EXPECT_TRUE(m.GetLastBox().IsEmpty()) << c.what;
    EXPECT_EQ(q.cancelled.size(), 8u) << c.what;
  }
}

TEST_F(TileManagerFixture, AnUnavailableMediumLeavesTheViewAsItWas) {
  // A product with detail maps, so that the update comes to ask the view about opening one, which
  // is where the exception is thrown.
  view.product = ManagedProduct(1000, true);
  manager.OnProductChanged();
  const std::set<map::TileDescriptor_t> pending = manager.GetPending();
  const int heard = events.Count();
  view.mediumGone = true;
  // 50000 semicircles are more than six cells of 8192, so a finished update would want other
  // tiles. Unchanged pending tiles show that it was given up before anything was altered.
  projector.SetCenter(geo::Position_t(50000, 50000));
  manager.Update(true);
  EXPECT_EQ(manager.GetPending(), pending);
  EXPECT_EQ(events.Count(), heard);
}

TEST_F(TileManagerFixture, PercentCompleteCountsBothFormsAndFailedTilesEndTheWait) {
  // With nothing wanted yet the answer is 100, not a division by zero.
  EXPECT_EQ(manager.GetPercentComplete(), 100u);
  manager.OnProductChanged();
  ASSERT_EQ(manager.GetPending().size(), 8u);
  EXPECT_EQ(manager.GetPercentComplete(), 0u);
  // A copy, because the queue's own list is cleared further down.
  const std::vector<map::TileDescriptor_t> asked = queue.added;
  Deliver(asked[0]);
  // One of eight is 12.5 percent, cut down to 12.
  EXPECT_EQ(manager.GetPercentComplete(), 12u);
  EXPECT_EQ(events.ready, std::vector<map::TileDescriptor_t>{asked[0]});

  // A tile the view does not wait for is dropped.
  manager.OnTileReady(maptest::MakePaintedTile(maptest::MakeTileDescriptor(40, 40), false));
  EXPECT_EQ(events.ready.size(), 1u);

  // Every other tile fails twice at the factory: the view stops waiting.
  for (std::size_t i = 1; i < asked.size(); ++i) {
    factory.OnTileJobFailed(asked[i]);
    factory.OnTileJobFailed(asked[i]);
  }
  // One tile is held and seven have failed: the failed ones no longer count as outstanding, so the
  // view is complete without them.
  EXPECT_EQ(manager.GetPercentComplete(), 100u);
  EXPECT_EQ(events.complete, 1);
  // The next view change asks for them again.
  queue.added.clear();
  // A move of 100 semicircles is about 6 pixels, so the same cells are needed. The delivered tile
  // is still held, which leaves the seven failed ones to request.
  projector.SetCenter(geo::Position_t(100, 100));
  manager.Update(true);
  EXPECT_EQ(queue.added.size(), 7u);
}

TEST_F(TileManagerFixture, AnOverlayChangeMarksOnlyTheTilesUnderIt) {
  view.wantDetail = false;
  manager.OnProductChanged();
  const std::vector<map::TileDescriptor_t> asked = queue.added;
  for (const auto& d : asked) Deliver(d);
  ASSERT_EQ(manager.GetHeld().size(), 4u);
  const map::TileDescriptor_t& target = asked[0];
  const geo::Position_t inside = target.GetBox().GetCenter();
  // A square of 20 semicircles around the middle of one cell of 8192, so it cannot reach a
  // neighbour.
  geo::Box_t area(inside.GetLatitude() + 10, inside.GetLatitude() - 10, inside.GetLongitude() + 10,
                  inside.GetLongitude() - 10);
  manager.OnOverlayChanged(area);
  EXPECT_EQ(events.stale, std::vector<map::TileDescriptor_t>{target});
  EXPECT_TRUE(manager.GetHeld().at(target)->IsDirty());
  manager.MarkAllStale();
  EXPECT_EQ(events.stale.size(), 4u);

  // The manager hears the overlay manager itself, on arrival and removal.
  events.stale.clear();
  {
    // Nothing is called on the manager here: the overlay registers itself when constructed and
    // withdraws at the end of the block, and both must reach the manager.
    maptest::ScopedGroundOverlay overlay(area, 0xFF00FF00u);
    EXPECT_EQ(events.stale, std::vector<map::TileDescriptor_t>{target});
    // Emptied inside the block, so that the check after it can only be met by the event of the
    // removal.
    events.stale.clear();
  }
  EXPECT_EQ(events.stale, std::vector<map::TileDescriptor_t>{target});
}

}  // namespace
