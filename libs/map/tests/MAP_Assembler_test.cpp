#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_Layer.h"
#include "map/geometry/MAP_Scale.h"
#include "map/tests/MAP_AssemblerTestSupport.h"
#include "map/tests/MAP_TileTestSupport.h"
#include "map/tiles/MAP_Assembler.h"
#include "map/tiles/MAP_TileFactory.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"

namespace {

constexpr std::uint32_t kTileRed = 0xFFFF0000u;
constexpr std::uint32_t kScreenBlue = 0xFF0000FFu;
constexpr std::uint32_t kAssemblyFill = 0xFFEBEBEBu;

// Products by key: a wide one with a zoom range above the screen, one
// whose zoom range ends at 200 pixels (a detail rectangle), one whose
// coverage starts just north of the equator and one around the world.
constexpr std::uint32_t kWideProduct = 0x00050001, kInsetProduct = 0x00050002, kNorthOnlyProduct = 0x00050003, kWorldProduct = 0x00050004;
// Round the world from pole to pole.
constexpr std::uint32_t kPolesProduct = 0x00050005;

tdb::Product_t AssembledProduct(std::uint32_t key) {
  tdb::ProductRecord_t record;
  record.key = key;
  record.box = geo::Box_t(1 << 29, -(1 << 29), 1 << 29, -(1 << 29));
  record.zoomRange = tdb::ZoomRange_t{0, 1000};
  record.referenceLatitude = 0.0;
  if (key == kInsetProduct) record.zoomRange = tdb::ZoomRange_t{0, 200};
  if (key == kNorthOnlyProduct) record.box = geo::Box_t(1 << 29, 100, 1 << 29, -(1 << 29));
  if (key == kWorldProduct) record.box = geo::Box_t::AllLongitudes(1 << 29, -(1 << 29));
  if (key == kPolesProduct) record.box = geo::Box_t::AllLongitudes(1 << 30, -(1 << 30));
  return tdb::Product_t(record);
}

// Keeps the layers the assembler draws and the detail frame's pens; the
// images are drawn as the cairo renderer draws them.
class AssemblyDisplayRecorder : public gdi::GdiPlusRenderer_t {
 public:
  explicit AssemblyDisplayRecorder(gdi::DibSection_t& image) : gdi::GdiPlusRenderer_t(image) {}
  std::vector<gdi::Point_t> layerAt;
  std::vector<std::uint8_t> frameAlpha;
  std::vector<gdi::Rect_t> frames;
  std::uint32_t pen = 0;
  void DrawLayerPart(const gdi::Point_t& dest, const gdi::Rect_t& source, const gdi::LayerIntf_t& layer) override {
    layerAt.push_back(dest);
    if (std::fabs(dest.x) < 1e6f) gdi::GdiPlusRenderer_t::DrawLayerPart(dest, source, layer);
  }
  std::vector<float> rotations;
  void Rotate(float degrees) override {
    rotations.push_back(degrees);
    gdi::GdiPlusRenderer_t::Rotate(degrees);
  }
  void SetSolidPen(const gdi::Color_t& colour, float width) override {
    pen = colour.GetValue();
    gdi::GdiPlusRenderer_t::SetSolidPen(colour, width);
  }
  void DrawRectangle(const gdi::Rect_t& rect) override {
    frameAlpha.push_back(std::uint8_t(pen >> 24));
    frames.push_back(rect);
    gdi::GdiPlusRenderer_t::DrawRectangle(rect);
  }
};

// 16 semicircles a pixel (reference latitude 0) on a 400 x 300 screen
// centred on 0, 0: the four 8192-semicircle cells around the centre, an
// assembled image of 1024 x 1024 pixels.
struct AssemblerFixture : ::testing::Test {
  std::wstring folder = vdtest::MakeTempDir("assembler").wstring() + L"/";
  maptest::JobQueueRecorder queue;
  map::TileFactory_t factory{folder, queue, 256, 256};
  tdb::ProductDir_t directory{{AssembledProduct(kWideProduct), AssembledProduct(kInsetProduct), AssembledProduct(kNorthOnlyProduct),
                               AssembledProduct(kWorldProduct), AssembledProduct(kPolesProduct)}};
  tdb::ProductSelection_t selection{directory};
  map::Scale_t scale{0, 0, false};
  maptest::SelectionView view{selection};
  maptest::ProgressRecorder progress;
  maptest::CairoLayers layers;
  maptest::LabelRecorder labels;
  std::unique_ptr<map::Assembler_t> assembler;
  gdi::DibSection_t screen{400, 300};
  AssemblyDisplayRecorder display{screen};

  AssemblerFixture() {
    scale.Projector().SetReferenceLatitude(0.0);
    scale.Projector().SetScale(16.0);
    scale.Projector().SetCenter(geo::Position_t(0, 0));
    scale.SetScreenRect(gdi::Rect_t(0, 0, 400, 300));
    assembler = std::make_unique<map::Assembler_t>(progress, selection, view, scale, factory, layers, labels, 0);
  }
  void Start(std::uint32_t product) {
    selection.Select(product);
    Paint();
  }
  // Paints the display over blue and gives its pixel.
  std::uint32_t Paint(int x = 200, int y = 150) {
    display.Clear(gdi::Color_t(kScreenBlue));
    display.layerAt.clear();
    display.rotations.clear();
    display.frameAlpha.clear();
    display.frames.clear();
    assembler->Draw(display);
    display.Flush();
    return screen.GetPixels()[y * 400 + x];
  }
  // Delivers the asked-for tiles from the given one on.
  void Deliver(std::uint32_t colour, std::size_t from = 0, std::size_t to = 1000, std::uint8_t resolution = 24) {
    const std::vector<map::TileDescriptor_t> asked = queue.added;
    for (std::size_t i = from; i < asked.size() && i < to; ++i)
      factory.DeliverTile(maptest::MakeSolidTile(asked[i], colour, resolution));
  }
  // A fresh assembler on the wide product, its tiles red, then a zoom by the
  // factor to a view none of whose tiles is held yet.
  void ZoomAwayFromRedTiles(double factor) {
    assembler.reset();
    factory.Flush();
    queue.added.clear();
    scale.Projector().SetScale(16.0);
    view.level = 5;
    assembler = std::make_unique<map::Assembler_t>(progress, selection, view, scale, factory, layers, labels, 0);
    Start(kWideProduct);
    Deliver(kTileRed);
    ASSERT_EQ(Paint(), kTileRed);
    queue.added.clear();
    Zoom(factor);
    ASSERT_FALSE(queue.added.empty()) << factor;
    ASSERT_TRUE(assembler->GetTileManager().GetHeld().empty()) << factor;
  }
  // Another scale is another zoom step, so other tiles; a step of the scale
  // table, since a tile is drawn at its step's scale.
  void Zoom(double factor) {
    view.level = factor > 1.0 ? 5 + static_cast<std::uint32_t>(factor) : 1;
    scale.Projector().SetScale(16.0 / factor);
    assembler->OnScaleChanged(scale.Projector().GetView());
  }
};

TEST_F(AssemblerFixture, BeforeTheFirstDrawNothingHappens) {
  selection.Select(kWideProduct);
  assembler->OnScreenBoxChanged();
  assembler->OnScaleChanged(scale.Projector().GetView());
  assembler->OnTilesFlushed();
  assembler->RefreshTiles();
  assembler->OnTilesCleared();
  assembler->OnAllTilesPresent();
  EXPECT_TRUE(queue.added.empty());
  EXPECT_TRUE(progress.reports.empty());
  EXPECT_EQ(view.productsGiven, 0);
  EXPECT_FALSE(assembler->IsActive());

  Paint();
  EXPECT_TRUE(assembler->IsActive());
  EXPECT_EQ(queue.added.size(), 4u);
  EXPECT_EQ(progress.Last(), maptest::ProgressRecorder::Report_t(0, 0, 0));
  EXPECT_FLOAT_EQ(assembler->GetImageWidth(), 1024.0f);
  EXPECT_FLOAT_EQ(assembler->GetImageHeight(), 1024.0f);
}

TEST_F(AssemblerFixture, DeliveredTilesArePaintedAndProgressCounts) {
  Start(kWideProduct);
  EXPECT_EQ(Paint(), kAssemblyFill);
  Deliver(kTileRed, 0, 1);
  EXPECT_EQ(progress.Last(), maptest::ProgressRecorder::Report_t(0, 24, 25));
  Deliver(kTileRed, 1);
  EXPECT_EQ(progress.Last(), maptest::ProgressRecorder::Report_t(0, 24, 100));
  EXPECT_EQ(assembler->GetPercentComplete(), 100u);
  EXPECT_EQ(Paint(), kTileRed);
  EXPECT_EQ(Paint(0, 0), kTileRed);
  EXPECT_EQ(Paint(399, 299), kTileRed);
}

// Tiles of one colour meet without a seam wherever their edges fall
// between pixels: a tile drawn to a fractional edge covers that pixel only
// in part, and the fill under it showed through as a faint line along every
// tile edge.
TEST_F(AssemblerFixture, TilesOfOneColourMeetWithoutASeamAtAnyPlaceOfTheirEdges) {
  // The view's scale off its step's: the tiles are drawn at the step's
  // scale and stretched to the view's, so their edges fall anywhere.
  for (const double stretch : {1.0, 1.13, 1.37, 1.71}) {
    SCOPED_TRACE(stretch);
    assembler.reset();
    factory.Flush();
    queue.added.clear();
    selection.Clear();
    scale.Projector().SetScale(16.0 / stretch);
    assembler = std::make_unique<map::Assembler_t>(progress, selection, view, scale, factory, layers, labels, 0);
    Start(kWideProduct);
    Deliver(kTileRed);
    Paint();
    int other = 0;
    std::uint32_t first = 0;
    for (std::size_t i = 0; i < std::size_t(400 * 300); ++i) {
      if (screen.GetPixels()[i] == kTileRed) continue;
      if (other++ == 0) first = screen.GetPixels()[i];
    }
    EXPECT_EQ(other, 0) << "pixels not the tiles' colour, the first " << std::hex << first;
  }
}

TEST_F(AssemblerFixture, ANewViewWithoutTilesShowsTheOldPictureOnlyAfterASmallZoom) {
  const struct {
    double factor;
    std::uint32_t shown;
  } cases[] = {{3.0, kTileRed}, {5.0, kAssemblyFill}, {1.0 / 3.0, kTileRed}};
  for (const auto& c : cases) {
    ZoomAwayFromRedTiles(c.factor);
    EXPECT_EQ(Paint(), c.shown) << c.factor;
  }
}

TEST_F(AssemblerFixture, AnArrivingTileReplacesTheStandInUnderIt) {
  // What shows where a tile arrives over the stretched old picture: the
  // tile over the fill, as on a fresh image, and nothing of the old one.
  const struct {
    std::uint32_t tile;
    std::uint32_t shown;
  } cases[] = {{0x00000000u, kAssemblyFill}, {0xFF00FF00u, 0xFF00FF00u}};
  for (const auto& c : cases) {
    ZoomAwayFromRedTiles(3.0);
    // Inside two of the tiles, away from their edges at the view's centre.
    ASSERT_EQ(Paint(100, 75), kTileRed) << "the stand-in";
    Deliver(c.tile);
    EXPECT_EQ(Paint(100, 75), c.shown) << std::hex << c.tile;
    EXPECT_EQ(Paint(300, 225), c.shown) << std::hex << c.tile;
  }
}

TEST_F(AssemblerFixture, TheFillIsOpaqueOnlyWhereTheCoverageHoldsTheImage) {
  const struct {
    std::uint32_t product;
    std::uint32_t shown;
  } cases[] = {{kWideProduct, kAssemblyFill}, {kNorthOnlyProduct, kScreenBlue}};
  for (const auto& c : cases) {
    selection.Clear();
    Start(c.product);
    // A point north of the equator, where the image lies in both cases.
    EXPECT_EQ(Paint(200, 100), c.shown) << c.product;
  }
  // Outside the coverage a tile's transparent pixels stay transparent.
  Deliver(0x00000000u);
  EXPECT_EQ(Paint(200, 100), kScreenBlue);
}

TEST_F(AssemblerFixture, ATileOfResolutionZeroIsNotPainted) {
  Start(kWideProduct);
  progress.reports.clear();
  Deliver(kTileRed, 0, 3, 0);
  EXPECT_TRUE(progress.reports.empty());
  Deliver(kTileRed, 3, 4, 0);
  // Only the completion is reported.
  ASSERT_EQ(progress.reports.size(), 1u);
  EXPECT_EQ(progress.Last(), maptest::ProgressRecorder::Report_t(0, 0, 100));
  EXPECT_EQ(Paint(), kAssemblyFill);
}

TEST_F(AssemblerFixture, DetailedTilesShowInsideTheDetailRectangleOnceComplete) {
  view.wantDetail = true;
  Start(kInsetProduct);
  const gdi::Rect_t inset = assembler->GetDetailRect();
  EXPECT_EQ(inset, gdi::Rect_t(100, 50, 200, 200));
  ASSERT_NE(assembler->GetDetailedLabeler(), nullptr);
  // Outside the zoom range only detailed tiles are asked for.
  ASSERT_EQ(queue.added.size(), 4u);
  for (const auto& d : queue.added) EXPECT_TRUE(d.IsDetailed());
  Deliver(kTileRed, 0, 3);
  EXPECT_EQ(Paint(), kAssemblyFill);
  EXPECT_EQ(progress.Last(), maptest::ProgressRecorder::Report_t(1, 24, 75));
  Deliver(kTileRed, 3);
  EXPECT_EQ(progress.Last(), maptest::ProgressRecorder::Report_t(1, 24, 100));
  EXPECT_EQ(Paint(), kTileRed);
  EXPECT_EQ(Paint(50, 150), kAssemblyFill);
  EXPECT_EQ(Paint(350, 150), kAssemblyFill);
  EXPECT_EQ(display.frameAlpha, (std::vector<std::uint8_t>{255, 204, 153, 102, 51}));
  ASSERT_EQ(display.frames.size(), 5u);
  EXPECT_EQ(display.frames[0], inset);
  EXPECT_EQ(display.frames[4], gdi::Rect_t(96, 46, 208, 208));
}

TEST_F(AssemblerFixture, AViewAcrossTheDateLineDrawsTheImageTwiceOneWorldApart) {
  // A world 2048 pixels wide, centred on 180 degrees.
  const double resolution = 2097152.0;
  scale.Projector().SetScale(resolution);
  scale.Projector().SetCenter(geo::Position_t(0, std::numeric_limits<std::int32_t>::min()));
  Start(kWorldProduct);
  ASSERT_FALSE(assembler->GetViewBox().IsEmpty());
  ASSERT_EQ(display.layerAt.size(), 2u);
  EXPECT_FLOAT_EQ(std::fabs(display.layerAt[1].x - display.layerAt[0].x), float(4294967296.0 / resolution));
  EXPECT_FLOAT_EQ(display.layerAt[1].y, display.layerAt[0].y);

  // Away from the date line the image is drawn once.
  scale.Projector().SetScale(16.0);
  scale.Projector().SetCenter(geo::Position_t(0, 0));
  assembler->OnScaleChanged(scale.Projector().GetView());
  Paint();
  EXPECT_EQ(display.layerAt.size(), 1u);
}

// Views round a world a few screens wide, where the image is wider than
// half the world or goes round it: every pixel the tiles cover is theirs.
// The image's corner lay more than half a world west of the view centre
// and was drawn one world east, off the screen; the parts of a view across
// 180 degrees that met on the far side made an image of no width; and the
// tiles cut at 180 degrees, narrower than the grid's, were stretched by less
// than a pixel, which mixed the background into their edge down the
// meridian.
TEST_F(AssemblerFixture, ViewsRoundANarrowWorldAreTheTilesEverywhere) {
  const struct {
    double worldPixels, centreDegrees;
  } cases[] = {{1200.0, 50.0}, {1200.0, 179.0}, {1359.87, 180.0}, {1359.87, -135.0}, {1359.87, 60.0},
               {1359.87, -179.98}, {1500.0, 100.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.worldPixels << " pixels, centre " << c.centreDegrees);
    assembler.reset();
    factory.Flush();
    queue.added.clear();
    selection.Clear();
    scale.Projector().SetScale(4294967296.0 / c.worldPixels);
    scale.Projector().SetCenter(geo::Position_t(0, geo::LongitudeFromDegrees(c.centreDegrees)));
    assembler = std::make_unique<map::Assembler_t>(progress, selection, view, scale, factory, layers, labels, 0);
    Start(kWorldProduct);
    Deliver(kTileRed);
    Paint();
    // The product reaches 45 degrees either way: rows well inside.
    int other = 0, firstX = -1;
    std::uint32_t first = 0;
    for (int y = 20; y < 280; ++y) {
      for (int x = 0; x < 400; ++x) {
        const std::uint32_t p = screen.GetPixels()[y * 400 + x];
        if (p == kTileRed) continue;
        if (other++ == 0) first = p, firstX = x;
      }
    }
    EXPECT_EQ(other, 0) << "pixels not the tiles' colour, the first " << std::hex << first << std::dec << " at x "
                        << firstX;
  }
}

// An image that goes round the world is kept for every view within it, and
// its own edge, where its first column begins, is then anywhere on the
// screen: the world beyond it is its copy, not the window's grey.
TEST_F(AssemblerFixture, AnImageRoundTheWorldServesEveryViewWithinIt) {
  scale.Projector().SetScale(4294967296.0 / 1359.87);
  scale.Projector().SetCenter(geo::Position_t(0, geo::LongitudeFromDegrees(-178.0)));
  Start(kWorldProduct);
  Deliver(kTileRed);
  // The scale as the display tells it, once.
  assembler->OnScaleChanged(scale.Projector().GetView());
  ASSERT_EQ(assembler->GetViewBox().Width(), 0xFFFFFFFFu) << "the first view's parts meet round the world";
  for (double centre = -150.0; centre <= 180.0; centre += 15.0) {
    SCOPED_TRACE(centre);
    queue.added.clear();
    scale.Projector().SetCenter(geo::Position_t(0, geo::LongitudeFromDegrees(centre)));
    assembler->OnScaleChanged(scale.Projector().GetView());
    EXPECT_EQ(assembler->GetViewBox().Width(), 0xFFFFFFFFu) << "the image is kept";
    Paint();
    int other = 0;
    for (int y = 20; y < 280; ++y)
      for (int x = 0; x < 400; ++x) other += screen.GetPixels()[y * 400 + x] == kTileRed ? 0 : 1;
    EXPECT_EQ(other, 0) << "pixels not the tiles' colour";
  }
}

// Walks from view to view round a world a few screens wide, as Go To takes
// a user, each tile delivered as it is asked for: every view is the tiles'
// everywhere. An image that did not reach over 180 degrees held both
// corners of a view that did (the view from one to the other the long way
// round), so the view was taken as inside it and the columns either side
// of the meridian stayed the window's grey. The worlds: tiles of 167.6 and
// 135.5 degrees (the demo's coarsest step on a wide window), the columns
// at 180 degrees cut narrower.
TEST_F(AssemblerFixture, WalksBetweenViewsAcross180DegreesAreTheTilesEverywhere) {
  const double fixed[] = {-179.98, 179.98, 180.0, 65.0, 30.0, 0.0, -60.0, 90.0, -135.6, 135.6, -55.0, 120.0};
  for (const double worldPixels : {1100.0, 1359.87}) {
    std::mt19937 random{unsigned(worldPixels)};
    std::uniform_real_distribution<double> anywhere(-180.0, 180.0);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(fixed) - 1);
    for (int walk = 0; walk < 6; ++walk) {
      assembler.reset();
      factory.Flush();
      queue.added.clear();
      selection.Clear();
      scale.Projector().SetScale(4294967296.0 / worldPixels);
      scale.Projector().SetCenter(geo::Position_t(0, 0));
      assembler = std::make_unique<map::Assembler_t>(progress, selection, view, scale, factory, layers, labels, 0);
      Start(kWorldProduct);
      std::size_t delivered = 0;
      std::string path = "0";
      for (int step = 0; step < 12; ++step) {
        const double centre = random() % 3 == 0 ? anywhere(random) : fixed[pick(random)];
        path += " " + std::to_string(centre);
        SCOPED_TRACE(testing::Message() << worldPixels << " pixels, the walk " << path);
        scale.Projector().SetCenter(geo::Position_t(0, geo::LongitudeFromDegrees(centre)));
        assembler->OnScaleChanged(scale.Projector().GetView());
        Deliver(kTileRed, delivered);
        delivered = queue.added.size();
        Paint();
        int other = 0;
        for (int y = 20; y < 280; ++y)
          for (int x = 0; x < 400; ++x) other += screen.GetPixels()[y * 400 + x] == kTileRed ? 0 : 1;
        ASSERT_EQ(other, 0) << "pixels not the tiles' colour";
      }
    }
  }
}

// A view wholly beyond 85 degrees, where the tile grid has no cell, and
// then a view at its scale within the image of the view before it: the
// tiles of the new view are asked for and drawn. The view beyond 85 degrees
// had a box of no height, which left the image before it in place as if it
// showed the views after it (at another scale), and the window's grey
// stayed over every view within it.
TEST_F(AssemblerFixture, AfterAViewBeyond85DegreesTheNextViewIsTheTilesEverywhere) {
  Start(kPolesProduct);
  Deliver(kTileRed);
  ASSERT_EQ(Paint(), kTileRed);
  const double finer = 4.0;
  for (const double latitude : {88.0, -88.0}) {
    SCOPED_TRACE(latitude);
    queue.added.clear();
    view.level += 1;
    scale.Projector().SetScale(scale.Projector().GetScale() / finer);
    scale.Projector().SetCenter(geo::Position_t(geo::LatitudeFromDegrees(latitude), 0));
    assembler->OnScaleChanged(scale.Projector().GetView());
    EXPECT_TRUE(queue.added.empty()) << "no cell beyond 85 degrees";
    // Back near the equator at the finer scale, inside the first image.
    scale.Projector().SetCenter(geo::Position_t(1000, 1000));
    assembler->OnScaleChanged(scale.Projector().GetView());
    ASSERT_FALSE(queue.added.empty()) << "the tiles of the view were not asked for";
    Deliver(kTileRed);
    Paint();
    int other = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) other += screen.GetPixels()[y * 400 + x] == kTileRed ? 0 : 1;
    EXPECT_EQ(other, 0) << "pixels not the tiles' colour";
  }
}

TEST_F(AssemblerFixture, ATurnedViewDrawsTheImageTurnedAboutItsCorner) {
  const struct {
    double rotation;
    std::vector<float> turns;
  } cases[] = {{30.0, {30.0f}}, {0.4, {}}};
  for (const auto& c : cases) {
    map::Scale_t turned{1, 0, false};
    turned.Projector().SetReferenceLatitude(0.0);
    turned.Projector().SetScale(16.0);
    turned.Projector().SetCenter(geo::Position_t(0, 0));
    turned.SetScreenRect(gdi::Rect_t(0, 0, 400, 300));
    turned.Projector().SetRotation(c.rotation);
    // The assembler goes before the scale it listens to.
    struct Drop {
      std::unique_ptr<map::Assembler_t>& assembler;
      ~Drop() { assembler.reset(); }
    } drop{assembler};
    selection.Clear();
    assembler = std::make_unique<map::Assembler_t>(progress, selection, view, turned, factory, layers, labels, 0);
    Start(kWideProduct);
    Deliver(kTileRed);
    EXPECT_EQ(Paint(), kTileRed) << c.rotation;
    EXPECT_EQ(display.rotations, c.turns) << c.rotation;
    ASSERT_EQ(display.layerAt.size(), 1u) << c.rotation;
    if (!c.turns.empty()) {
      // Turned about the image's north-west corner, moved there first.
      EXPECT_FLOAT_EQ(display.layerAt[0].x, 0.0f);
      EXPECT_FLOAT_EQ(display.layerAt[0].y, 0.0f);
    }
  }
}

TEST_F(AssemblerFixture, ClearingTheViewReportsNothingToAssemble) {
  Start(kWideProduct);
  Deliver(kTileRed);
  selection.Clear();
  EXPECT_EQ(progress.Last(), maptest::ProgressRecorder::Report_t(0, 0, 100));
  EXPECT_TRUE(assembler->GetViewBox().IsEmpty());
  EXPECT_EQ(Paint(), kScreenBlue);
}

TEST_F(AssemblerFixture, AFailedTileEndsTheWaitAndLabelsAreDrawn) {
  Start(kWideProduct);
  const std::vector<map::TileDescriptor_t> asked = queue.added;
  ASSERT_EQ(asked.size(), 4u);
  // Each tile carries a label 1500 semicircles (about 94 pixels) from the
  // view centre, inside its box.
  for (std::size_t i = 0; i < 3; ++i) {
    map::Label_t label;
    label.id = std::uint32_t(i + 1);
    label.priority = 5;
    label.text = L"Kell" + std::to_wstring(i);
    const geo::Position_t middle = asked[i].GetBox().GetCenter();
    label.position = geo::Position_t(middle.GetLatitude() > 0 ? 1500 : -1500, middle.GetLongitude() > 0 ? 1500 : -1500);
    label.labelClass = map::Label_t::kPointLabel;
    label.horizontalAlignment = 2;
    label.verticalAlignment = 2;
    factory.DeliverTile(maptest::MakeSolidTile(asked[i], kTileRed, 24, {label}));
  }
  EXPECT_EQ(std::get<2>(progress.Last()), 75);
  factory.OnTileJobFailed(asked[3]);
  factory.OnTileJobFailed(asked[3]);
  EXPECT_EQ(std::get<2>(progress.Last()), 100);
  assembler->UpdateLabelerModes();
  assembler->GetBasicLabeler().DrawLabels(0);
  EXPECT_EQ(labels.drawn.size(), 3u);
}

TEST_F(AssemblerFixture, AnImageBeyondTheDrawingLibrarysCapKeepsThePicture) {
  Start(kWideProduct);
  Deliver(kTileRed);
  const gdi::LayerIntf_t* before = assembler->GetBasicLayer();
  // 10240 x 8192 pixels of four bytes are more than the cap.
  scale.SetScreenRect(gdi::Rect_t(0, 0, 10000, 8000));
  EXPECT_EQ(assembler->GetBasicLayer(), before);
  EXPECT_FLOAT_EQ(assembler->GetImageWidth(), 1024.0f);
  scale.SetScreenRect(gdi::Rect_t(0, 0, 400, 300));
  EXPECT_EQ(Paint(), kTileRed);
}

TEST_F(AssemblerFixture, AnOverlayChangeRepaintsTheStaleTiles) {
  Start(kWideProduct);
  Deliver(kTileRed);
  progress.reports.clear();
  assembler->RefreshTiles();
  EXPECT_EQ(progress.Last(), maptest::ProgressRecorder::Report_t(0, 24, 100));
  EXPECT_EQ(Paint(), kTileRed);
}

}  // namespace
