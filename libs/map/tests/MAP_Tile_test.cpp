/*
 * Checks how a tile gets drawn and turned into one image, using a fake set of render services for
 * most cases and the real ones for a generated product. A render call passes through the services,
 * and the tile then keeps the label priority, resolution and layers that came out of it.
 * Composition is a separate, later step: it stacks the layers into an image that is kept until the
 * tile is marked dirty. The tests paint known pixels into the layers, so the stacking order can be
 * read back from single pixels.
 */
#include <gtest/gtest.h>

#include "glo/GLO_Exception.h"
#include "map/tests/MAP_DenseRenderSupport.h"
#include "map/tests/MAP_TileTestSupport.h"
#include "map/tiles/MAP_Tile.h"
#include "map/tiles/MAP_TileRenderServices.h"

namespace {

// Hands out plain bitmap layers and counts them, so a test can tell a fresh composition from a
// reused image.
class BitmapLayerFactory : public gdi::LayerFactoryIntf_t {
 public:
  std::unique_ptr<gdi::LayerIntf_t> CreateLayer(const gdi::Size_t& size) override {
    ++made;
    return std::make_unique<gdi::Layer_t>(size, 1);
  }
  int made = 0;
};

TEST(Tile, RenderingTakesTheRenderersPriorityAndResolution) {
  const map::TileDescriptor_t d = maptest::MakeTileDescriptor(1, 1, 64, 32, true);
  for (bool second : {false, true}) {
    // A new fake for each pass, so flags such as drewDetail cannot carry over from the run before.
    maptest::FakeTileRenderServices services;
    services.minPriority = 17;
    services.resolution = 22;
    map::Tile_t tile(d, nullptr);
    maptest::RenderWith(tile, services, second);
    EXPECT_EQ(tile.GetLabeler().GetMinimumLabelPriority(), 17);
    EXPECT_EQ(tile.GetResolution(), 22);
    EXPECT_TRUE(services.drewDetail);
    EXPECT_FALSE(services.shadedRelief);
    EXPECT_GT(services.priorityScale, 0.0);
    EXPECT_EQ(services.separateLineLayer, second);
    EXPECT_EQ(tile.GetAreaLayer().GetSize(), gdi::Size_t(64, 32));
  }
}

// A tile of the generated product drawn by the map renderers: the labeler
// keeps the labels the land renderer thins to at the tile's scale, and the
// tile takes the resolution the renderer drew at.
TEST(Tile, ATileOfTheGeneratedProductTakesItsRenderersLabelPriorityAndResolution) {
  maptest::UseDenseProducts();
  const struct {
    double scale;
    std::int32_t minPriority;
  } cases[] = {{maptest::kDenseScale, 1}, {20000.0, 15}};
  for (const auto& c : cases) {
    map::Scale_t step(0, 0, false);
    step.SetScale(c.scale);
    const geo::Position_t centre = maptest::DenseCellCentre(1, 1);
    // Half of the 512 pixel tile is 256 pixels, so the box reaches 256 times the scale from the
    // centre on each side: 5120000 units if the step's scale is 20000. It uses the scale read back
    // from the step, the same one the later checks and the second renderer use.
    const std::int32_t half = std::int32_t(step.GetScale() * 256.0);
    const map::TileDescriptor_t d(mapkit::kDenseProductKey,
                                  geo::Box_t(centre.GetLatitude() + half, centre.GetLatitude() - half,
                                             centre.GetLongitude() + half, centre.GetLongitude() - half),
                                  0, 0, step.GetZoomLevel(), true, 512, 512, 0, 0);
    map::MapCache_t cache(mpl::MapFactory_t::CreatePrivate(), 0);
    map::MapTileRenderServices_t services(cache);
    map::TileRenderJob_t job;
    job.descriptor = d;
    tdb::ProductSelection_t selection;
    selection.Select(mapkit::kDenseProductKey);
    std::int32_t displayMode = 0;
    map::DisplaySettings_t::Instance().SelectFeatureFilters(selection, job.areaGroups, job.lineGroups,
                                                             job.pointFilter, displayMode);
    thr::CancelRequestedFunctor_t cancel;
    map::Tile_t tile(d, nullptr);
    tile.Render(services, job, services.GetDrawSettings(), cancel, false);
    EXPECT_EQ(map::GetUnifiedMinLabelPriority(step.GetScale()), c.minPriority) << c.scale;
    EXPECT_EQ(tile.GetLabeler().GetMinimumLabelPriority(), c.minPriority) << c.scale;
    // The same view drawn by a renderer of its own reaches the same maps.
    maptest::DenseTileRig_t rig(mapkit::kDenseProductKey, d.GetCenter(), true, step.GetScale());
    const std::uint8_t resolution = rig.Make()->Render(true, false);
    // Zero is also what an undrawn tile reports, so without this check two empty renderings would
    // pass as equal below.
    EXPECT_NE(resolution, 0) << c.scale;
    EXPECT_EQ(tile.GetResolution(), resolution) << c.scale;
    EXPECT_FALSE(tile.GetLabeler().GetRankedLabels().empty()) << c.scale;
  }
  // The checks above are all of the EXPECT kind, so a failed one still reaches this reset.
  tdb::ProductDir_t::ResetInstance();
}

TEST(Tile, ARendererFailureLeavesTheTileUndrawn) {
  const map::TileDescriptor_t d = maptest::MakeTileDescriptor();
  maptest::FakeTileRenderServices services;
  // The fake carries the exception as a pointer; the tile must let it through to the caller and
  // keep its resolution at 0.
  services.failure = std::make_exception_ptr(glo::Exception_t("MAP_Renderer", 1, L"aborted"));
  map::Tile_t tile(d, nullptr);
  EXPECT_THROW(maptest::RenderWith(tile, services, false), glo::Exception_t);
  EXPECT_EQ(tile.GetResolution(), 0);
}

TEST(Tile, ElevationGridParametersFollowTheDisplaySettings) {
  struct Case {
    std::int32_t quality, exaggeration;
    std::int32_t gridQuality;
    double gridExaggeration;
  } cases[] = {{0, 100, 100, 1.0}, {1, 250, 150, 2.0}, {-3, 99, 150, 0.0}, {-1, 100, 50, 1.0}};
  for (const Case& c : cases) {
    map::TileDrawSettings_t settings;
    settings.renderingQuality = c.quality;
    settings.elevationExaggeration = c.exaggeration;
    const map::ElevationGridParameters_t p = map::MakeElevationGridParameters(settings);
    EXPECT_EQ(p.quality, c.gridQuality) << c.quality;
    EXPECT_EQ(p.exaggeration, c.gridExaggeration) << c.exaggeration;
    // This is exactly 2 to the power of -24, so comparing for equality is sound.
    EXPECT_EQ(p.tolerance, 5.9604644775390625e-08);
  }
  // The tile hands the defaults to the grid builder and keeps its grid.
  maptest::FakeTileRenderServices services;
  // Two by one samples, matching the two heights.
  services.grid = {2, 1, {3.0f, 4.0f}};
  thr::CancelRequestedFunctor_t cancel;
  map::Tile_t tile(maptest::MakeTileDescriptor(), nullptr);
  tile.AddElevationGrid(services, map::TileDrawSettings_t(), cancel);
  EXPECT_EQ(services.lastParameters.quality, 100);
  EXPECT_EQ(services.lastParameters.exaggeration, 1.0);
  EXPECT_TRUE(tile.HasElevationGrid());
  EXPECT_EQ(tile.GetElevationGrid(), (std::vector<float>{3.0f, 4.0f}));
  // Two by two needs four heights; a single one must be refused.
  EXPECT_THROW(tile.SetElevationGrid(2, 2, {1.0f}), glo::Assert_t);
}

TEST(Tile, TwoLayersAreComposedAreaFirstThenLines) {
  // Declared before the tile that receives its address, so it is destroyed after it.
  BitmapLayerFactory factory;
  const map::TileDescriptor_t d = maptest::MakeTileDescriptor(1, 1, 2, 1);
  map::TilePtr_t tile = maptest::MakePaintedTile(d, true, false, &factory);
  tile->GetAreaLayer().GetDibSection().Fill(0xFF0000FFu);
  gdi::DibSection_t& lines = tile->GetLineLayer().GetDibSection();
  lines.Fill(0x00000000u);         // transparent: the area shows
  lines.SetPixel(1, 0, 0xFF00FF00u);  // opaque: the line covers it
  EXPECT_TRUE(tile->IsDirty());
  // The pixels are read through this reference before the tile is made dirty again, since the next
  // composition makes a new layer.
  const gdi::DibSection_t& image = tile->GetImage();
  EXPECT_FALSE(tile->IsDirty());
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(image.GetPixel(1, 0), 0xFF00FF00u);
  tile->GetImage();
  EXPECT_EQ(factory.made, 1);  // rebuilt only when dirty
  tile->SetDirty();
  tile->GetImage();
  EXPECT_EQ(factory.made, 2);
}

TEST(Tile, GroundOverlaysLieBetweenTheAreasAndTheLines) {
  BitmapLayerFactory factory;
  const map::TileDescriptor_t d = maptest::MakeTileDescriptor(1, 1, 2, 1);
  map::TilePtr_t tile = maptest::MakePaintedTile(d, true, false, &factory);
  tile->GetAreaLayer().GetDibSection().Fill(0xFF0000FFu);
  gdi::DibSection_t& lines = tile->GetLineLayer().GetDibSection();
  lines.Fill(0x00000000u);
  lines.SetPixel(1, 0, 0xFF00FF00u);
  tile->Compose();  // as the worker leaves it: no overlays yet
  maptest::ScopedGroundOverlay overlay(d.GetBox(), 0xFFFF0000u);
  // The image composed above predates the overlay and would be returned as it is if the tile were
  // not marked dirty.
  tile->SetDirty();
  const gdi::DibSection_t& image = tile->GetImage();
  EXPECT_EQ(image.GetPixel(0, 0), 0xFFFF0000u);  // the overlay covers the area
  EXPECT_EQ(image.GetPixel(1, 0), 0xFF00FF00u);  // the line covers the overlay
  // A tile of one layer is drawn as its area layer, without overlays.
  map::TilePtr_t single = maptest::MakePaintedTile(d, false, false, &factory);
  // Comparing addresses shows that no composed copy is made. The overlay is still in scope here,
  // so its absence comes from the single layer.
  EXPECT_EQ(&single->GetImage(), &single->GetAreaLayer().GetDibSection());
}

TEST(Tile, MissingPartsAreFailedChecks) {
  // Built without a descriptor or any layers, so each accessor has nothing to return and must
  // throw.
  map::Tile_t tile(nullptr);
  EXPECT_THROW(tile.GetLabeler(), glo::Assert_t);
  EXPECT_THROW(tile.GetImage(), glo::Assert_t);
  EXPECT_THROW(tile.GetLineLayer(), glo::Assert_t);
}

}  // namespace
