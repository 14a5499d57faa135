// Elevation at a position: detail maps by ascending id, then the basemap;
// the product's elevation flag; the cached form that never opens a map.

#include "map/features/MAP_ElevationAt.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "MAP_MapCacheTestSupport.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MapReference.h"

namespace {

using maptest::DetailSpec_t;
using maptest::FlatElevation_t;

// Map 1 over columns 1 and 2 with 100 m over its western three quarters;
// map 2 over column 2 with 120 m; the basemap 50 m everywhere.
const geo::Position_t kBothFirstHasData(0x11000000, 0x0A500000);
const geo::Position_t kBothFirstHasNone(0x11000000, 0x0A700000);
const geo::Position_t kOnlyFirst(0x11000000, 0x0A100000);
const geo::Position_t kNoDetailMap(0x11000000, 0x0C000000);
const geo::Position_t kNowhere(0x11000000, 0x0E000000);

class Elevations : public maptest::MapCacheProducts {
 protected:
  void Install(bool hasElevation) {
    DetailSpec_t first = Column(1, 1);
    first.east = Column(2, 2).east;
    first.elevation = FlatElevation_t{100, 0x12000000, 0x0A000000, 0x80000, 0x18000};
    DetailSpec_t second = Column(2, 2);
    second.elevation = FlatElevation_t{120, 0x12000000, 0x0A400000, 0x80000, 0x10000};
    ProductOptions_t options;
    options.hasElevation = hasElevation;
    options.basemapElevation = FlatElevation_t{50, 0x13000000, 0x09000000, 0x100000, 0x100000};
    InstallMaps({first, second}, options);
  }
  void Load(map::MapCache_t& cache) {
    Factory().SetViewBox(ColumnsBox(1, 2));
    maptest::CountdownCancel_t never(-1);
    cache.Update(Topo(), 20, never);
  }
};

glo::Optional_t<double> Metres(double value) { return value; }

TEST_F(Elevations, DetailMapsByAscendingIdThenTheBasemap) {
  Install(true);
  struct Case_t {
    geo::Position_t at;
    glo::Optional_t<double> expected;
  };
  const Case_t cases[] = {{kBothFirstHasData, Metres(100)},
                          {kBothFirstHasNone, Metres(120)},
                          {kOnlyFirst, Metres(100)},
                          {kNoDetailMap, Metres(50)},
                          {kNowhere, {}}};
  // Opening the maps, then from the maps a cache holds.
  map::MapCache_t empty(Factory(), 1);
  for (const Case_t& c : cases)
    EXPECT_EQ(map::GetElevationAt(c.at, Topo(), empty), c.expected) << c.at.GetLongitude();
  EXPECT_TRUE(empty.GetMapCaching().IsEmpty());
  map::MapCache_t loaded(Factory(), 0);
  Load(loaded);
  for (const Case_t& c : cases) {
    EXPECT_EQ(map::GetElevationAt(c.at, Topo(), loaded), c.expected) << c.at.GetLongitude();
    EXPECT_EQ(map::GetCachedElevationAt(c.at, Topo(), loaded), c.expected) << c.at.GetLongitude();
  }
  // The queries leave the maps' own elevation state as it was.
  const MDB_work_area_tag_type* ctx = Factory().GetBaseMap().GetMdbContext();
  EXPECT_EQ(ctx->dem.decoder, nullptr);
}

TEST_F(Elevations, WithoutTheProductsElevationFlagNothingIsAsked) {
  Install(false);
  map::MapCache_t cache(Factory(), 1);
  Load(cache);
  // No map is touched: even missing files raise nothing.
  std::filesystem::remove(ImagePath(1));
  std::filesystem::remove(ImagePath(2));
  map::MapCache_t empty(Factory(), 1);
  for (const geo::Position_t& at : {kBothFirstHasData, kNoDetailMap}) {
    EXPECT_FALSE(map::GetElevationAt(at, Topo(), empty).IsSet());
    EXPECT_FALSE(map::GetCachedElevationAt(at, Topo(), cache).IsSet());
    EXPECT_FALSE(map::GetElevationAt(at, Topo(), cache).IsSet());
  }
}

TEST_F(Elevations, TheCachedFormNeverOpensAMap) {
  Install(true);
  map::MapCache_t cache(Factory(), 1);
  // Nothing held: only the basemap answers.
  EXPECT_EQ(map::GetCachedElevationAt(kBothFirstHasData, Topo(), cache), Metres(50));
  EXPECT_TRUE(cache.GetMapCaching().IsEmpty());
  Load(cache);
  EXPECT_EQ(map::GetCachedElevationAt(kBothFirstHasData, Topo(), cache), Metres(100));
  // A held map whose file is closed is passed over, and stays closed.
  mpl::MapReference_t* first = *cache.FindReference(1);
  cache.GetMapCaching().UnloadMap(*first);
  EXPECT_EQ(map::GetCachedElevationAt(kBothFirstHasData, Topo(), cache), Metres(120));
  EXPECT_FALSE(first->IsLoaded());
  // The other form opens it again.
  EXPECT_EQ(map::GetElevationAt(kBothFirstHasData, Topo(), cache), Metres(100));
  EXPECT_TRUE(first->IsLoaded());
}

}  // namespace
