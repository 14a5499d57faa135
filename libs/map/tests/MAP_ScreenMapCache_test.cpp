// The screen map cache: the screen regions of the maps of a map cache, the
// uncovered region where the basemap shows, and which maps of a layered
// product are drawn where.

#include "map/maps/MAP_ScreenMapCache.h"

#include <gtest/gtest.h>

#include <vector>

#include "MAP_MapCacheTestSupport.h"
#include "map/geometry/MAP_CosProjector.h"
#include "mpl/MPL_MapReference.h"

namespace {

using maptest::DetailSpec_t;

// 200 x 100 pixels, 0x10000 semicircles a pixel, reference latitude 0:
// column k of the fixture spans x from 4 + 64 (k - 1) to 68 + 64 (k - 1),
// every column the whole height.
map::CosProjector_t ScreenProjector() {
  return map::CosProjector_t(0x10000, geo::Position_t(0x11000000, 0x0A600000), gdi::Rect_t(0, 0, 200, 100), 0.0);
}

bool Covers(const mat::Polygon_t& region, float x, float y) { return region.Contains({x, y}); }

class ScreenMapCaches : public maptest::MapCacheProducts {
 protected:
  void Load(map::MapCache_t& cache, const geo::Box_t& view, std::uint8_t resolution = 20) {
    Factory().SetViewBox(view);
    maptest::CountdownCancel_t never(-1);
    cache.Update(Topo(), resolution, never);
  }
  // The screen maps in set order.
  static std::vector<map::ScreenMapCache_t::ScreenMap_t*> MapsOf(map::ScreenMapCache_t& screen) {
    return {screen.Begin(), screen.End()};
  }
  map::CosProjector_t m_projector = ScreenProjector();
};

TEST_F(ScreenMapCaches, ClearingEmptiesAndALoadWithoutMapsLeavesTheScreenUncovered) {
  InstallMaps({Column(1, 1), Column(2, 2)});
  map::MapCache_t cache(Factory(), 1);
  Load(cache, ColumnsBox(1, 2));
  map::ScreenMapCache_t screen(&cache, &m_projector, 0);
  EXPECT_EQ(screen.GetCount(), 2u);  // heard of the held maps when it registered
  cache.Clear();
  EXPECT_EQ(screen.GetCount(), 0u);
  EXPECT_TRUE(screen.GetUncoveredRegion().IsEmpty());
  EXPECT_TRUE(screen.IsMapCacheEmpty());

  Load(cache, geo::Box_t(0x05000000, 0x04000000, 0x05000000, 0x04000000));
  mat::Polygon_t uncovered = screen.GetUncoveredRegion();
  const mat::RectF_t bounds = uncovered.GetBounds();
  EXPECT_EQ(bounds.x, 0.0f);
  EXPECT_EQ(bounds.y, 0.0f);
  EXPECT_EQ(bounds.width, 200.0f);
  EXPECT_EQ(bounds.height, 100.0f);
  EXPECT_TRUE(Covers(uncovered, 100, 50));
}

TEST_F(ScreenMapCaches, OpaqueMapsCoverTheScreenAndTransparentOnesDoNot) {
  DetailSpec_t overlay = Column(3, 3);
  overlay.transparent = true;
  InstallMaps({Column(1, 1), Column(2, 2), overlay, Column(5, 5)});
  map::MapCache_t cache(Factory(), 1);
  map::ScreenMapCache_t screen(&cache, &m_projector, 0);
  Factory().SetViewBox(ColumnsBox(1, 5));
  cache.SetPendingUpdate(Topo(), 20);
  // The first reader runs the update.
  const mat::Polygon_t& uncovered = screen.GetUncoveredRegion();
  struct Point_t {
    float x;
    bool uncovered;
  };
  for (const Point_t& p : {Point_t{2, true}, Point_t{30, false}, Point_t{100, false}, Point_t{150, true},
                           Point_t{198, true}})
    EXPECT_EQ(Covers(uncovered, p.x, 50), p.uncovered) << p.x;

  const auto maps = MapsOf(screen);
  ASSERT_EQ(maps.size(), 4u);
  for (const auto* m : maps) {
    EXPECT_TRUE(m->visible);  // not layered: all drawn, none clipped
    EXPECT_FALSE(m->clipRegion.IsSet());
  }
  EXPECT_TRUE(Covers(maps[0]->screenRegion, 30, 50));
  EXPECT_FALSE(Covers(maps[0]->screenRegion, 100, 50));
  EXPECT_TRUE(Covers(maps[2]->screenRegion, 150, 50));
  // Map 5 lies beyond the screen and its margin.
  EXPECT_EQ(maps[3]->map->GetMapId(), 5u);
  EXPECT_TRUE(maps[3]->screenRegion.IsEmpty());

  const auto inBox = screen.GetMapsInBox(ColumnsBox(2, 3));
  ASSERT_EQ(inBox.size(), 2u);
  EXPECT_EQ(inBox[0]->map->GetMapId(), 2u);
  EXPECT_EQ(inBox[1]->map->GetMapId(), 3u);
}

TEST_F(ScreenMapCaches, TheProductCanKeepTheBasemapVisible) {
  maptest::MapCacheProducts::ProductOptions_t options;
  options.keepBasemapVisible = true;
  InstallMaps({Column(1, 1), Column(2, 2)}, options);
  map::MapCache_t cache(Factory(), 1);
  map::ScreenMapCache_t screen(&cache, &m_projector, 0);
  Load(cache, ColumnsBox(1, 2));
  EXPECT_TRUE(Covers(screen.GetUncoveredRegion(), 30, 50));
}

TEST_F(ScreenMapCaches, WithLayeredMapsTheLaterMapHidesTheEarlier) {
  maptest::MapCacheProducts::ProductOptions_t layered;
  layered.layered = true;
  // Map 1 over columns 1 and 2, map 2 over column 2, map 3 exactly over
  // column 4 with map 4 on top of it.
  DetailSpec_t wide = Column(1, 1);
  wide.east = Column(2, 2).east;
  DetailSpec_t under = Column(3, 4), over = Column(4, 4);
  InstallMaps({wide, Column(2, 2), under, over}, layered);
  map::MapCache_t cache(Factory(), 1);
  map::ScreenMapCache_t screen(&cache, &m_projector, 0);
  Load(cache, ColumnsBox(1, 4));
  const auto maps = MapsOf(screen);
  ASSERT_EQ(maps.size(), 4u);
  // The later of two maps over one area takes all of it.
  EXPECT_TRUE(maps[3]->visible);
  EXPECT_FALSE(maps[3]->clipRegion.IsSet());
  EXPECT_FALSE(maps[2]->visible);
  EXPECT_TRUE(maps[1]->visible);
  EXPECT_FALSE(maps[1]->clipRegion.IsSet());
  // The earlier one keeps what the later leaves.
  EXPECT_TRUE(maps[0]->visible);
  ASSERT_TRUE(maps[0]->clipRegion.IsSet());
  EXPECT_TRUE(Covers(maps[0]->clipRegion.Get(), 30, 50));
  EXPECT_FALSE(Covers(maps[0]->clipRegion.Get(), 100, 50));
  EXPECT_FALSE(Covers(screen.GetUncoveredRegion(), 30, 50));

  // Coarser than the maps' coarsest level (18 bits) none is drawn and the
  // basemap shows everywhere.
  Load(cache, ColumnsBox(1, 4), 16);
  for (const auto* m : MapsOf(screen)) EXPECT_FALSE(m->visible);
  EXPECT_TRUE(Covers(screen.GetUncoveredRegion(), 30, 50));
}

TEST_F(ScreenMapCaches, RemovingAnAbsentMapDoesNothingAndAddingTwiceKeepsOne) {
  InstallMaps({Column(1, 1), Column(2, 2), Column(3, 3)});
  map::MapCache_t cache(Factory(), 1), other(Factory(), 1);
  Load(cache, ColumnsBox(1, 2));
  Load(other, ColumnsBox(3, 3));
  map::ScreenMapCache_t screen(&cache, &m_projector, 0);
  ASSERT_EQ(screen.GetCount(), 2u);
  mpl::MapReference_t* absent = *other.Begin();
  screen.OnMapRemoved(absent);
  EXPECT_EQ(screen.GetCount(), 2u);
  mpl::MapReference_t* first = *cache.Begin();
  screen.OnMapAdded(first);
  EXPECT_EQ(screen.GetCount(), 2u);
  screen.OnMapRemoved(first);
  EXPECT_EQ(screen.GetCount(), 1u);
  EXPECT_EQ(MapsOf(screen)[0]->map->GetMapId(), 2u);
}

}  // namespace
