// The map side of the tile workers over the generated dense product: a tile
// job is drawn through the renderer factory with the labeler's least
// priority from the renderer, gets its elevation grid, and the worker's maps
// of a product go when it is dropped.

#include "map/tiles/MAP_TileRenderServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MAP_DenseRenderSupport.h"
#include "map/render/MAP_Labeler.h"
#include "map/render/MAP_SimpleLabeler.h"
#include "map/tiles/MAP_Tile.h"
#include "mpl/MPL_Map.h"

namespace {

// Each test gets a new map cache and cancel functor, while the product directory is process-wide.
// SetUp therefore points it at the dense products and TearDown resets it, so that later tests
// don't see them.
class DenseTileServices : public ::testing::Test {
 protected:
  void SetUp() override { maptest::UseDenseProducts(); }
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }

  // A job for the 512 x 512 tile at the level nearest 128 units per pixel.
  static map::TileRenderJob_t JobAt(std::uint32_t product, const geo::Position_t& centre, bool detailed) {
    // The nearest level is found by the logarithm of the scale ratio, so that twice and half the
    // wanted scale count as equally far: both give 0.693. The strict comparison keeps the first of
    // two equal levels.
    std::uint32_t level = 0;
    double best = 1e300;
    for (std::uint32_t l = 0;; ++l) {
      map::Scale_t probe(0, 0, false);
      if (l >= probe.GetStepCount()) break;
      probe.SetZoomLevel(l);
      const double error = std::fabs(std::log(probe.GetScale() / maptest::kDenseScale));
      if (error < best) {
        best = error;
        level = l;
      }
    }
    // The screen rectangle and the centre have to be set before GetVisibleBox is read for the
    // descriptor, as the box follows from both and the level.
    map::Scale_t scale(0, level, false);
    scale.SetScreenRect(gdi::Rect_t(0, 0, maptest::kDenseTile, maptest::kDenseTile));
    scale.SetCenter(centre);
    map::TileRenderJob_t job;
    job.descriptor = map::TileDescriptor_t(product, scale.GetVisibleBox(), 0, 0, level, detailed,
                                           float(maptest::kDenseTile), float(maptest::kDenseTile), 0, 0);
    tdb::ProductSelection_t selection;
    selection.Select(product);
    map::DisplaySettings_t::Instance().SelectFeatureFilters(selection, job.areaGroups, job.lineGroups,
                                                             job.pointFilter, 0);
    return job;
  }

  static std::size_t Inked(const gdi::DibSection_t& image) {
    // A pixel counts as drawn when its alpha byte, the top eight bits, isn't zero: 0x01000000
    // counts, 0x00FFFFFF doesn't.
    const std::uint32_t* p = image.GetPixels();
    return std::size_t(std::count_if(p, p + image.GetPixelCount(), [](std::uint32_t v) { return (v >> 24) != 0; }));
  }

  map::MapCache_t m_cache{mpl::MapFactory_t::CreatePrivate(), 0};
  thr::CancelRequestedFunctor_t m_cancel;
};

TEST_F(DenseTileServices, ATileIsDrawnWithTheRenderersLeastLabelPriority) {
  struct Case_t {
    std::uint32_t product;
    bool detailed;
    std::uint8_t resolution;
  };
  // With detail maps the job must report resolution 24, without them 20. The marine product is
  // there for its own label priority.
  for (const Case_t& c : {Case_t{mapkit::kDenseProductKey, true, 24}, Case_t{mapkit::kDenseProductKey, false, 20},
                          Case_t{mapkit::kDenseMarineProductKey, true, 24}}) {
    map::MapTileRenderServices_t services(m_cache);
    const map::TileRenderJob_t job = JobAt(c.product, maptest::DenseCellCentre(1, 1), c.detailed);
    map::Tile_t tile(job.descriptor, nullptr);
    tile.Render(services, job, services.GetDrawSettings(), m_cancel, true);
    EXPECT_EQ(tile.GetResolution(), c.resolution) << c.product;
    EXPECT_EQ(services.GetCurrentProduct(), c.product);
    const map::Scale_t scale(0, job.descriptor.GetLevel(), false);
    const std::int32_t expected = c.product == mapkit::kDenseMarineProductKey ? map::kMarineMinLabelPriority
                                                                              : map::GetUnifiedMinLabelPriority(scale.GetScale());
    EXPECT_EQ(tile.GetLabeler().GetMinimumLabelPriority(), expected) << c.product;
    // The area layer must cover the tile, all 262144 pixels. Lines leave gaps, so more than a
    // tenth, 26214 pixels, is enough for their layer.
    EXPECT_EQ(Inked(std::as_const(tile.GetAreaLayer()).GetDibSection()), std::size_t(512 * 512)) << c.product;
    EXPECT_GT(Inked(std::as_const(tile.GetLineLayer()).GetDibSection()), std::size_t(512 * 512 / 10)) << c.product;
    // Drawing may leave map references in the shared cache. The reset must let them go before the
    // next case builds new services over the same cache.
    services.ResetMapCache();
    EXPECT_TRUE(m_cache.GetReferences().empty());
  }
}

TEST_F(DenseTileServices, TheElevationTileGetsAGridAndADroppedProductsMapsGo) {
  const mapkit::DenseProduct& dense = maptest::DenseProductOnce();
  const auto hill = std::find_if(dense.details.begin(), dense.details.end(), [](const mapkit::DenseMap& m) { return m.elevation; });
  // An assertion that ends the test, because the lines below dereference the iterator.
  ASSERT_NE(hill, dense.details.end());
  // Half the extent is added to the south and west edges, so two large coordinates are never
  // summed.
  const geo::Position_t top(hill->box.south + (hill->box.north - hill->box.south) / 2,
                            hill->box.west + (hill->box.east - hill->box.west) / 2);
  map::MapTileRenderServices_t services(m_cache);
  const map::TileRenderJob_t job = JobAt(mapkit::kDenseProductKey, top, true);
  map::Tile_t tile(job.descriptor, nullptr);
  tile.AddElevationGrid(services, services.GetDrawSettings(), m_cancel);
  EXPECT_TRUE(tile.HasElevationGrid());

  EXPECT_FALSE(m_cache.GetReferences().empty());
  // Dropping a product that isn't the open one must leave the base map open. Only the second call,
  // with the open product's key, closes it and empties the cache's references.
  services.DropProduct(mapkit::kDenseMarineProductKey);
  EXPECT_TRUE(m_cache.GetMapFactory().GetBaseMap().IsOpen());
  services.DropProduct(mapkit::kDenseProductKey);
  EXPECT_FALSE(m_cache.GetMapFactory().GetBaseMap().IsOpen());
  EXPECT_TRUE(m_cache.GetReferences().empty());
}

}  // namespace
