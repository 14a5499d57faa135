// The map display layer over the generated dense product with the real map
// renderers: printing renders the view once with its labels, and a display
// assembles the tiles that the tile queue's workers render.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "MAP_DenseRenderSupport.h"
#include "MAP_DenseViewSupport.h"
#include "MAP_QueueLoopSupport.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_Layer.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_Canvas.h"
#include "map/display/MAP_Display.h"
#include "map/display/MAP_MapDisplayLayer.h"
#include "map/render/MAP_CanvasIntf.h"
#include "map/render/MAP_Labeler.h"
#include "map/render/MAP_MapRenderer.h"
#include "map/render/MAP_MapRendererMaker.h"
#include "map/tests/MAP_AssemblerTestSupport.h"
#include "map/tiles/MAP_Assembler.h"
#include "map/tiles/MAP_TileFactory.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "mpl/MPL_MapFactory.h"

namespace {

// Draws the dense product along two paths and judges the pictures by their distinct colours and
// labels. A print runs to its end inside the DensePrint_t constructor: it installs a renderer
// maker, draws one layer on a page and keeps copies of the pixels and counts, so two finished
// prints can be compared. The display path builds its view on the user interface thread of a queue
// loop, looks at it before a tile has arrived, waits, and looks again. The colour here fills the
// page before drawing, so both prints start from equal pixels.
constexpr std::uint32_t kDenseSentinel = 0xFF123456u;

// A printer's page: an image of its own that says it prints.
class DensePage_t : public map::CanvasIntf_t {
 public:
  DensePage_t() : m_layer(gdi::Size_t(400, 300), 0) { m_layer.GetRenderer().Clear(gdi::Color_t(kDenseSentinel)); }
  bool IsPrinting() const override { return true; }
  bool NeedsRedraw() const override { return true; }
  gdi::RenderIntf_t& GetRenderer() override { return m_layer.GetRenderer(); }
  // The layer's renderer is taken through a non-const reference, so the constness of the member is
  // cast away; the page itself must therefore not be defined as a const object.
  const gdi::RenderIntf_t& GetRenderer() const override { return const_cast<gdi::Layer_t&>(m_layer).GetRenderer(); }
  void Invalidate() override {}
  gdi::Size_t GetSize() const override { return m_layer.GetSize(); }
  void SetDrawingRect(const gdi::Rect_t&) override {}
  gdi::Rect_t GetDrawingRect() const override { return {}; }
  std::vector<std::uint32_t> Pixels() {
    // Flushed first, so that drawing still held back by the renderer is in the image when it is
    // read. The pixels are then copied because the page is a local that ends before they are
    // compared.
    m_layer.GetRenderer().Flush();
    const gdi::DibSection_t& image = m_layer.GetDibSection();
    return std::vector<std::uint32_t>(image.GetPixels(), image.GetPixels() + image.GetPixelCount());
  }

 private:
  gdi::Layer_t m_layer;
};

// Passes the renderer's labels on to the print's labeler, or drops them,
// and counts them.
class PassingLabeler_t : public map::Labeler_t {
 public:
  // The target is held by reference and belongs to the print's layer setup. Once the layer is gone
  // only the count may be read, which is all the test does.
  PassingLabeler_t(map::Labeler_t& target, bool pass) : m_target(target), m_pass(pass) {}
  void Clear() override { m_target.Clear(); }
  void AddLabel(const map::Label_t& label) override {
    // Counted before the pass check, so a print that drops its labels still shows that the
    // renderer offered some.
    ++offered;
    if (m_pass) m_target.AddLabel(label);
  }
  void DrawLabels(std::uint32_t minimumPriority) override { m_target.DrawLabels(minimumPriority); }
  int offered = 0;

 private:
  map::Labeler_t& m_target;
  bool m_pass;
};

// The product directory is a shared instance, so it is reset after each test and the dense
// products do not reach the next one.
class DenseMapLayer : public ::testing::Test {
 protected:
  void SetUp() override { maptest::UseDenseProducts(); }
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }
};

// Prints the view around the centre of cell (1, 1) with the real renderer,
// its labels passed on or dropped.
struct DensePrint_t {
  // Owned here and not by the renderer, which gets a bare pointer, so that the count can be read
  // after the print. A second call of the maker would replace it, which is why the calls are
  // counted as well.
  std::unique_ptr<PassingLabeler_t> labeler;
  int made = 0;
  std::vector<std::uint32_t> pixels;
  std::size_t tilesAsked = 0;

  explicit DensePrint_t(bool passLabels) {
    // The maker captures this object, so it has to be taken out again before the constructor ends.
    // Two prints made one after the other thus never meet each other's maker.
    map::SetMapRendererMaker([this, passLabels](const map::MapRendererSetup_t& s) {
      ++made;
      labeler = std::make_unique<PassingLabeler_t>(s.labeler, passLabels);
      return map::CreateMapRenderer(&s.screenCanvas, &s.drawingCanvas, labeler.get(), &s.mapCache,
                                    &s.productSelection, &s.scale, &s.areaGroups, &s.lineGroups, &s.pointFilter,
                                    &s.settings, &s.displayMode, 0, &s.cancel);
    });
    tdb::ProductSelection_t selection;
    selection.Select(mapkit::kDenseProductKey);
    const geo::Position_t centre = maptest::DenseCellCentre(1, 1);
    // The screen rectangle, reference latitude, scale and centre are all set before the visible
    // box is read for the map factory, since that box depends on them.
    map::Scale_t scale(0, 0, false);
    scale.SetScreenRect(gdi::Rect_t(0, 0, 400, 300));
    scale.Projector().SetReferenceLatitude(selection.GetProduct().GetReferenceLatitude(nullptr));
    scale.Projector().SetScale(maptest::kDenseScale);
    scale.Projector().SetCenter(centre);
    mpl::MapFactory_t mapFactory = mpl::MapFactory_t::CreatePrivate();
    mapFactory.SetProduct(mapkit::kDenseProductKey);
    mapFactory.OpenBaseMap(centre, 20, L"");
    mapFactory.SetViewBox(scale.GetVisibleBox());
    maptest::ProgressRecorder progress;
    maptest::JobQueueRecorder queue;
    // The layer gets a working tile factory whose requests land in the recorder. Without one, the
    // absence of tile requests would prove nothing.
    map::TileFactory_t tiles(vdtest::MakeTempDir("denseprint").wstring() + L"/", queue, 16, 16);
    maptest::CairoLayers tileLayers;
    DensePage_t page;
    {
      // The layer refers to the page, the tile layers and the recorders, so they are declared
      // before it, and it is gone before the pixels are read.
      map::MapDisplayLayer_t layer(selection, scale, progress, mapFactory, nullptr, nullptr, page, tileLayers, 0,
                                   nullptr, &tiles);
      layer.Draw();
      EXPECT_FALSE(layer.GetAssembler().IsActive());
    }
    map::SetMapRendererMaker({});
    pixels = page.Pixels();
    tilesAsked = queue.added.size() + progress.reports.size();
  }
};

TEST_F(DenseMapLayer, PrintingRendersTheViewOnceWithTheRendersLabelsAndAsksForNoTile) {
  DensePrint_t withLabels(true);
  DensePrint_t withoutLabels(false);
  // Both prints have to pass the same checks, so the comparison below is between two complete maps
  // that differ in their labels alone.
  for (const DensePrint_t* print : {&withLabels, &withoutLabels}) {
    EXPECT_EQ(print->made, 1);
    ASSERT_NE(print->labeler, nullptr);
    EXPECT_GT(print->labeler->offered, 0);
    EXPECT_EQ(print->tilesAsked, 0u);
    // A map, not a fill: areas, lines and symbols of many colours.
    EXPECT_GT(std::set<std::uint32_t>(print->pixels.begin(), print->pixels.end()).size(), 10u);
  }
  // The labels the renderer collected are placed and drawn over the map.
  std::size_t differing = 0;
  for (std::size_t i = 0; i < withLabels.pixels.size(); ++i)
    differing += withLabels.pixels[i] != withoutLabels.pixels[i] ? 1 : 0;
  EXPECT_GT(differing, 100u);
}

// The colours of a view's picture, and the labels its tiles placed.
std::set<std::uint32_t> PaintedColours(maptest::DenseView_t& view) {
  // The picture belongs to the view, so its colours are gathered into a set of their own that
  // later paints cannot change.
  const gdi::DibSection_t& image = view.Paint();
  return std::set<std::uint32_t>(image.GetPixels(), image.GetPixels() + image.GetPixelCount());
}

std::size_t PlacedLabels(maptest::DenseView_t& view) {
  std::size_t placed = 0;
  for (const auto& [descriptor, labels] : view.Assembler().GetBasicLabeler().GetTiles())
    placed += labels->GetPlaced().GetLabels().size();
  return placed;
}

TEST_F(DenseMapLayer, ADisplayShowsBackgroundAndGridUntilTheWorkersTilesArriveAndThenTheirLabels) {
  // Declared before the loop because the loop's callback refers to it: locals are destroyed in
  // reverse order, so the pointer is still there while the loop shuts down.
  std::unique_ptr<maptest::DenseView_t> view;
  maptest::QueueLoop_t loop(2, [&] { maptest::EndTileQueue(view); });
  loop.ui.Run([&] {
    view = std::make_unique<maptest::DenseView_t>(mapkit::kDenseProductKey, maptest::DenseCellCentre(1, 1), 400, 300);
    // Before any tile: the background's fill and the grid's pen alone.
    const std::set<std::uint32_t> first = PaintedColours(*view);
    // Either colour may appear, but any third one fails.
    for (std::uint32_t colour : first) EXPECT_TRUE(colour == 0xFFEBEBEBu || colour == 0xFFC0C0C0u) << colour;
    EXPECT_FALSE(view->Assembler().GetTileManager().GetPending().empty());
    EXPECT_EQ(PlacedLabels(*view), 0u);
    EXPECT_FALSE(view->display.IsComplete());
  });
  // Called from the test's own thread and not inside Run, since it needs the user interface loop
  // to go on working while it waits.
  const bool complete = maptest::WaitForTiles(loop.ui, *view);
  loop.ui.Run([&] {
    // A failed ASSERT leaves only this lambda. As nothing follows the lambda, that also ends the
    // test before an incomplete view is examined.
    ASSERT_TRUE(complete);
    EXPECT_TRUE(view->display.IsComplete());
    EXPECT_GT(PaintedColours(*view).size(), 10u);
    EXPECT_GT(PlacedLabels(*view), 0u);
  });
}

}  // namespace
