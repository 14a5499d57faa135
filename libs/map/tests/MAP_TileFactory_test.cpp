#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "glo/GLO_Exception.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_MapFont.h"
#include "map/tests/MAP_TileTestSupport.h"
#include "map/tiles/MAP_TileFactory.h"
#include "map/tiles/MAP_TileFiles.h"
#include "mat/MAT_Units.h"
#include "support/TestEnv.h"
#include "tdb/TDB_Product.h"

namespace {

using maptest::JobQueueRecorder;

class Requester : public map::TileRequester_t, public map::TileFactoryListener_t {
 public:
  void OnTileReady(const map::ConstTilePtr_t& tile) override { ready.push_back(tile); }
  void OnTileFailed(const map::TileDescriptor_t& d) override { failed.push_back(d); }
  void OnTilesFlushed() override { ++flushes; }
  std::vector<map::ConstTilePtr_t> ready;
  std::vector<map::TileDescriptor_t> failed;
  int flushes = 0;
};

class TileFactory : public ::testing::Test {
 protected:
  TileFactory() : folder(vdtest::MakeTempDir("factory").wstring() + L"/") {}
  void Request(map::TileFactory_t& factory, const map::TileDescriptor_t& d, map::TileRequester_t* r,
               std::int32_t priority = 10) {
    factory.RequestTile(d, {}, {}, mpl::FeatureTypeFilter_t(), r, nullptr, priority);
  }
  std::size_t TileFiles() const {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.path().extension() == ".tile";
    return n;
  }
  std::wstring folder;
  JobQueueRecorder queue;
};

TEST_F(TileFactory, ACachedTileGoesToTheRequestersWaitingNotToTheCaller) {
  map::TileFactory_t factory(folder, queue, 8, 8);
  const map::TileDescriptor_t d = maptest::MakeTileDescriptor(1, 1);
  Requester waiting, caller;
  Request(factory, d, &waiting);
  factory.GetMemoryCache().Insert(d, map::ConstTilePtr_t(maptest::MakePaintedTile(d, false)));
  Request(factory, d, &caller);
  EXPECT_EQ(queue.added.size(), 1u);
  EXPECT_EQ(waiting.ready.size(), 1u);
  EXPECT_TRUE(caller.ready.empty());
  EXPECT_FALSE(factory.IsPending(d));
  EXPECT_TRUE(factory.GetCachedTile(d));
}

TEST_F(TileFactory, OneJobPerTileUntilTheLastRequesterCancels) {
  map::TileFactory_t factory(folder, queue, 8, 8);
  const map::TileDescriptor_t detailed = maptest::MakeTileDescriptor(1, 1, 512, 512, true);
  const map::TileDescriptor_t basic = maptest::MakeTileDescriptor(1, 1, 512, 512, false);
  Requester a, b;
  Request(factory, detailed, &a, 10);
  Request(factory, detailed, &b, 10);
  Request(factory, detailed, &b, 10);
  Request(factory, basic, &a, 10);
  ASSERT_EQ(queue.added.size(), 2u);
  EXPECT_EQ(queue.priorities, (std::vector<std::int32_t>{60, 10}));
  factory.CancelRequest(detailed, &a);
  EXPECT_TRUE(queue.cancelled.empty());
  factory.CancelRequest(detailed, &b);
  ASSERT_EQ(queue.cancelled.size(), 1u);
  EXPECT_TRUE(queue.cancelled[0] == detailed);
  EXPECT_FALSE(factory.IsPending(detailed));
  // A delivered tile reaches its requesters and both caches.
  factory.DeliverTile(maptest::MakePaintedTile(basic, false));
  EXPECT_EQ(a.ready.size(), 1u);
  EXPECT_NE(factory.GetDiskCache().Find(basic), factory.GetDiskCache().End());
  EXPECT_EQ(factory.GetTileIndex().count(basic.GetKey()), 1u);
}

TEST_F(TileFactory, AFailedTileIsTriedOnceMoreThenItsRequestersAreTold) {
  map::TileFactory_t factory(folder, queue, 8, 8);
  const map::TileDescriptor_t d = maptest::MakeTileDescriptor(2, 2);
  Requester a, b;
  Request(factory, d, &a);
  Request(factory, d, &b);
  factory.OnTileJobFailed(d);
  EXPECT_EQ(queue.added.size(), 2u);
  EXPECT_TRUE(a.failed.empty());
  factory.OnTileJobFailed(d);
  EXPECT_EQ(queue.added.size(), 2u);
  EXPECT_EQ(a.failed.size(), 1u);
  EXPECT_EQ(b.failed.size(), 1u);
  EXPECT_FALSE(factory.IsPending(d));
  factory.OnTileJobFailed(d);  // nothing waits for it any more
  EXPECT_EQ(a.failed.size(), 1u);
}

TEST_F(TileFactory, ChangesOfLookEmptyBothCachesAndTheFolder) {
  map::TileFactory_t factory(folder, queue, 8, 8);
  Requester listener;
  factory.AddListener(&listener);
  auto fill = [&] {
    for (std::int32_t column : {1, 2}) {
      map::TilePtr_t tile = maptest::MakePaintedTile(maptest::MakeTileDescriptor(column, 0), false);
      tile->Save(folder);
      factory.DeliverTile(tile);
    }
    ASSERT_EQ(TileFiles(), 2u);
  };
  mat::Units_t& units = mat::GetUnitSettings();
  const auto unitsBefore = units.GetDistanceUnitsType();
  map::DisplaySettings_t& display = map::DisplaySettings_t::Instance();
  const std::int32_t detailBefore = display.GetDetail();
  map::MapFont_t& font = map::MapFont_t::Instance();
  const LOGFONTW fontBefore = font.Get();
  const std::function<void()> changes[] = {
      [&] {
        LOGFONTW larger = fontBefore;
        larger.lfHeight += larger.lfHeight < 0 ? -1 : 1;
        font.Set(larger);
      },
      [&] { display.SetDetail(detailBefore == 0 ? 1 : 0); },
      [&] { units.SetDistanceUnitsType(unitsBefore == mat::kMetricDistance ? mat::kStatuteDistance : mat::kMetricDistance); },
  };
  int flushes = 0;
  for (const auto& change : changes) {
    fill();
    const int clears = queue.clears;
    change();
    EXPECT_EQ(listener.flushes, ++flushes);
    EXPECT_EQ(queue.clears, clears + 1);
    EXPECT_EQ(factory.GetMemoryCache().Size(), 0u);
    EXPECT_EQ(factory.GetDiskCache().Size(), 0u);
    EXPECT_TRUE(factory.GetTileIndex().empty());
    EXPECT_EQ(TileFiles(), 0u);
  }
  display.SetDetail(detailBefore);
  units.SetDistanceUnitsType(unitsBefore);
  font.Set(fontBefore);
  factory.RemoveListener(&listener);
  EXPECT_THROW(factory.AddListener(nullptr), glo::Assert_t);
}

TEST_F(TileFactory, TheStartUpScanDeletesBadNamesAndTrimsToTheCapacity) {
  for (std::int32_t column : {1, 2, 3}) maptest::MakePaintedTile(maptest::MakeTileDescriptor(column, 0), false)->Save(folder);
  vdtest::WriteFileBytes(folder + L"not a tile name.tile", "x");
  vdtest::WriteFileBytes(folder + L"notes.txt", "kept");
  map::TileFactory_t factory(folder, queue, 8, 2);
  EXPECT_EQ(factory.GetDiskCache().Size(), 2u);
  EXPECT_EQ(TileFiles(), 2u);
  EXPECT_FALSE(std::filesystem::exists(folder + L"not a tile name.tile"));
  EXPECT_TRUE(std::filesystem::exists(folder + L"notes.txt"));
  // Shutdown keeps the files for the next run.
  factory.Shutdown();
  EXPECT_EQ(factory.GetDiskCache().Size(), 0u);
  EXPECT_EQ(TileFiles(), 2u);
}

// Tiles drawn from an old state of their product, or by another build,
// are never asked for again and go as the disk cache evicts them; files
// named without a source (an older program's) go at the start-up scan.
TEST_F(TileFactory, FilesOfAnOldSourceGoAsTheDiskCacheEvictsThem) {
  auto of = [](std::int32_t column, std::uint64_t source) {
    map::TileDescriptor_t d = maptest::MakeTileDescriptor(column, 0);
    d.SetSource(source);
    return d;
  };
  const map::TileDescriptor_t old = of(1, 0xA), current = of(1, 0xB);
  for (const map::TileDescriptor_t& d : {old, current}) maptest::MakePaintedTile(d, false)->Save(folder);
  const std::wstring unsourced = folder + L"00000007 14 1 100000 f0000 fff10000 fff00000 1 0 d 2.tile";
  vdtest::WriteFileBytes(unsourced, "x");
  map::TileFactory_t factory(folder, queue, 8, 3);
  EXPECT_FALSE(std::filesystem::exists(unsourced));
  EXPECT_EQ(factory.GetDiskCache().Size(), 2u);
  // The current tile is used; two more tiles of its source fill the cache.
  EXPECT_FALSE(factory.GetCachedTile(current));
  for (std::int32_t column : {2, 3}) factory.DeliverTile(maptest::MakePaintedTile(of(column, 0xB), false));
  EXPECT_FALSE(std::filesystem::exists(map::MakeTileFileName(folder, old))) << "the least used file, evicted";
  EXPECT_TRUE(std::filesystem::exists(map::MakeTileFileName(folder, current)));
  EXPECT_EQ(factory.GetDiskCache().Size(), 3u);
}

// A program that shows a map again after its end's release (a second main
// frame in one process) has the factory follow the settings again and find
// the files the first one kept.
TEST_F(TileFactory, AfterTheShutdownResumeReadsTheFilesBackAndFollowsTheLookAgain) {
  for (std::int32_t column : {1, 2}) maptest::MakePaintedTile(maptest::MakeTileDescriptor(column, 0), false)->Save(folder);
  map::TileFactory_t factory(folder, queue, 8, 8);
  Requester listener;
  factory.AddListener(&listener);
  map::DisplaySettings_t& display = map::DisplaySettings_t::Instance();
  const std::int32_t detailBefore = display.GetDetail();
  const std::int32_t otherDetail = detailBefore == 0 ? 1 : 0;

  factory.Shutdown();
  display.SetDetail(otherDetail);
  EXPECT_EQ(listener.flushes, 0);
  EXPECT_EQ(TileFiles(), 2u);

  factory.Resume();
  EXPECT_EQ(factory.GetDiskCache().Size(), 2u);
  factory.Resume();  // a second call changes nothing
  EXPECT_EQ(factory.GetDiskCache().Size(), 2u);
  display.SetDetail(detailBefore);
  EXPECT_EQ(listener.flushes, 1);
  EXPECT_EQ(TileFiles(), 0u);
  factory.RemoveListener(&listener);
}

class LayerMaker : public gdi::LayerFactoryIntf_t {
 public:
  std::unique_ptr<gdi::LayerIntf_t> CreateLayer(const gdi::Size_t& size) override {
    return std::make_unique<gdi::Layer_t>(size, 1);
  }
};

TEST_F(TileFactory, OverlayChangesMarkTheTilesUnderThem) {
  map::TileFactory_t factory(folder, queue, 8, 8);
  LayerMaker layers;
  std::vector<map::TilePtr_t> tiles;
  for (std::int32_t column : {1, 2}) {
    // Far apart: the boxes of columns 1 and 2 differ in latitude.
    const map::TileDescriptor_t d(7, geo::Box_t(column * 0x100000, column * 0x100000 - 0x1000, 0x1000, 0), column,
                                  0, 20, true, 4, 3, 1, 2);
    tiles.push_back(maptest::MakePaintedTile(d, true, false, &layers));
    tiles.back()->GetImage();
    EXPECT_FALSE(tiles.back()->IsDirty());
    factory.DeliverTile(tiles.back());
  }
  factory.OnOverlayChanged(geo::Box_t(-0x100000, -0x200000, 10, -10));  // meets neither
  EXPECT_FALSE(tiles[0]->IsDirty());
  factory.OnOverlayChanged(geo::Box_t(0x100000, 0x100000 - 0x10, 0x10, 0));
  EXPECT_TRUE(tiles[0]->IsDirty());
  EXPECT_FALSE(tiles[1]->IsDirty());

  // The factory hears the overlay manager itself.
  tiles[1]->GetImage();
  {
    maptest::ScopedGroundOverlay overlay(geo::Box_t(0x200000, 0x200000 - 0x10, 0x10, 0), 0xFF00FF00u);
    EXPECT_TRUE(tiles[1]->IsDirty());
    // A tile the worker composed without the overlay under it is composed
    // again when it arrives.
    const map::TileDescriptor_t d(7, geo::Box_t(0x200000, 0x200000 - 0x1000, 0x1000, 0), 3, 0, 20, true, 4, 3, 1, 2);
    map::TilePtr_t late = maptest::MakePaintedTile(d, true, false, &layers);
    late->Compose();
    ASSERT_FALSE(late->IsDirty());
    factory.DeliverTile(late);
    EXPECT_TRUE(late->IsDirty());
  }
  // A tile away from every overlay arrives as the worker composed it.
  const map::TileDescriptor_t away(7, geo::Box_t(0x300000, 0x300000 - 0x1000, 0x1000, 0), 4, 0, 20, true, 4, 3, 1, 2);
  map::TilePtr_t clean = maptest::MakePaintedTile(away, true, false, &layers);
  clean->Compose();
  factory.DeliverTile(clean);
  EXPECT_FALSE(clean->IsDirty());
}

// ---- the tile grid of a view

tdb::Product_t GridProduct(const geo::Box_t& box, double referenceLatitude = 0.0) {
  tdb::ProductRecord_t record;
  record.key = 0x00050001;
  record.box = box;
  record.referenceLatitude = referenceLatitude;
  return tdb::Product_t(record);
}

constexpr double kDegree = 2147483648.0 / 180.0;

TEST(ViewTiles, CellsOf512PixelsAnchoredAtZero) {
  const tdb::Product_t product = GridProduct(geo::Box_t(1 << 29, -(1 << 29), 1 << 29, -(1 << 29)));
  const map::BasemapState_t open{true, geo::Box_t()};
  std::vector<map::TileDescriptor_t> tiles;
  geo::Box_t covered;
  // 16 semicircles a pixel: a cell is 8192 semicircles each way.
  map::ComputeViewTiles(geo::Box_t(10000, -100, 20000, 9000), 16.0, 5, 2, product, open, tiles, covered);
  ASSERT_EQ(tiles.size(), 2u * 3u);
  for (const auto& t : tiles) {
    EXPECT_EQ(t.GetWidth(), 512.0f);
    EXPECT_EQ(t.GetHeight(), 512.0f);
    EXPECT_EQ(t.GetBox().GetWest() % 8192, 0);
    EXPECT_EQ(t.GetLevel(), 5u);
    EXPECT_EQ(t.GetDetail(), 2);
    EXPECT_FALSE(t.IsDetailed());
    EXPECT_EQ(t.GetProduct(), 0x00050001u);
  }
  EXPECT_EQ(tiles[0].GetColumn(), 1);
  EXPECT_EQ(tiles[0].GetRow(), -1);
  EXPECT_EQ(covered, geo::Box_t(16384, -8192, 24576, 8192));
  // No scale, no tiles; a closed basemap is a failed check.
  map::ComputeViewTiles(geo::Box_t(10000, -100, 20000, 9000), 0.0, 5, 2, product, open, tiles, covered);
  EXPECT_TRUE(tiles.empty());
  EXPECT_THROW(map::ComputeViewTiles(geo::Box_t(10000, -100, 20000, 9000), 16.0, 5, 2, product,
                                     map::BasemapState_t{false, geo::Box_t()}, tiles, covered),
               glo::Assert_t);
}

TEST(ViewTiles, CellsStopAt85DegreesAndCrossTheDateLine) {
  const tdb::Product_t world = GridProduct(geo::Box_t::AllLongitudes(1 << 30, -(1 << 30)));
  const map::BasemapState_t open{true, geo::Box_t()};
  std::vector<map::TileDescriptor_t> tiles;
  geo::Box_t covered;
  // A cell is 7 degrees high: the row from 84 degrees is cut at 85.
  const double scale = 7.0 * kDegree / 512.0;
  map::ComputeViewTiles(geo::Box_t(std::int32_t(88 * kDegree), std::int32_t(80 * kDegree), 1000, 0), scale, 3, 0,
                        world, open, tiles, covered);
  ASSERT_FALSE(tiles.empty());
  const map::TileDescriptor_t& top = tiles.back();
  EXPECT_EQ(top.GetBox().GetNorth(), std::int32_t(85 * kDegree));
  EXPECT_LT(top.GetHeight(), 512.0f);
  EXPECT_GT(top.GetHeight(), 0.0f);

  // With cells of a degree, a view wholly beyond 85 degrees, on either
  // side of 180 degrees or across it: no cell (the row that ends at 85
  // degrees, which the view's edge rounds into, has no height there), and
  // no box (a line along 85 degrees was given).
  for (const geo::Box_t& beyond :
       {geo::Box_t(std::int32_t(89 * kDegree), std::int32_t(86 * kDegree), 1000, 0),
        geo::Box_t(std::int32_t(-86 * kDegree), std::int32_t(-89 * kDegree), 1000, 0),
        geo::Box_t(std::int32_t(89 * kDegree), std::int32_t(86 * kDegree), std::int32_t(-179 * kDegree),
                   std::int32_t(179 * kDegree)),
        geo::Box_t(std::int32_t(89 * kDegree), std::int32_t(86 * kDegree), std::int32_t(10 * kDegree),
                   std::int32_t(20 * kDegree))}) {
    map::ComputeViewTiles(beyond, kDegree / 512.0, 3, 0, world, open, tiles, covered);
    EXPECT_TRUE(tiles.empty());
    EXPECT_TRUE(covered.IsEmpty());
  }

  map::ComputeViewTiles(geo::Box_t(1000, 0, std::int32_t(-179 * kDegree), std::int32_t(179 * kDegree)), scale, 3,
                        0, world, open, tiles, covered);
  bool east = false, west = false;
  for (const auto& t : tiles) {
    east |= t.GetBox().GetWest() > 0;
    west |= t.GetBox().GetWest() < 0;
  }
  EXPECT_TRUE(east);
  EXPECT_TRUE(west);
  EXPECT_GT(covered.GetWest(), covered.GetEast());
}

// A view across 180 degrees whose two parts meet or overlap on the far side
// of the world: each cell once, the cells round the whole world, and the
// covered box the world from the first column's west edge (a box whose east
// edge equals its west edge would be no wide at all, and nothing was drawn).
TEST(ViewTiles, TwoPartsThatMeetRoundTheWorldCoverItOnce) {
  const tdb::Product_t world = GridProduct(geo::Box_t::AllLongitudes(1 << 30, -(1 << 30)));
  const map::BasemapState_t open{true, geo::Box_t()};
  // At the equator's reference a cell is 100 degrees wide: columns -2 (cut
  // at 180 W), -1, 0 and 1 (cut at 180 E).
  const double scale = 100.0 * kDegree / 512.0;
  struct Case_t {
    double west, east;  // of the view, degrees, across 180
    double coveredWest;
  } cases[] = {
      {10.0, -10.0, 0.0},      // the parts meet at 0 degrees
      {-50.0, -60.0, -100.0},  // they overlap in column -1
      {-170.0, -175.0, -180.0},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.west);
    std::vector<map::TileDescriptor_t> tiles;
    geo::Box_t covered;
    map::ComputeViewTiles(geo::Box_t(1000, 0, std::int32_t(c.east * kDegree), std::int32_t(c.west * kDegree)), scale,
                          3, 0, world, open, tiles, covered);
    std::set<std::pair<std::int32_t, std::int32_t>> cells;
    std::uint64_t width = 0;
    for (const auto& t : tiles) {
      EXPECT_TRUE(cells.insert({t.GetColumn(), t.GetRow()}).second) << "column " << t.GetColumn() << " twice";
      if (t.GetRow() == 0) width += t.GetBox().Width();
    }
    EXPECT_EQ(cells.size(), 4u);
    // The four cells' widths make the world (less the one semicircle each
    // of the two cut at 180 degrees cannot reach).
    EXPECT_NEAR(double(width), 4294967296.0, 2.0);
    ASSERT_FALSE(covered.IsEmpty());
    EXPECT_EQ(covered.Width(), 0xFFFFFFFFu);
    EXPECT_NEAR(covered.GetWest(), c.coveredWest * kDegree, 1.0);
  }
}

}  // namespace
