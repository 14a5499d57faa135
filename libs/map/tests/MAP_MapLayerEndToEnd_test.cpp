// A display over an installed product with the tile engine running: the
// display's map layers ask for the tiles, the tile queue's workers render
// them, and the labels come once every tile is there.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>

#include "MAP_MapCacheTestSupport.h"
#include "MAP_QueueLoopSupport.h"
#include "dio/pc/DIO_UiLoopThread.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_Layer.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_Canvas.h"
#include "map/display/MAP_Display.h"
#include "map/display/MAP_MapDisplayLayer.h"
#include "map/render/MAP_SimpleLabeler.h"
#include "map/tests/MAP_AssemblerTestSupport.h"
#include "map/tiles/MAP_Assembler.h"
#include "map/tiles/MAP_TileFactory.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "map/tiles/MAP_TileWorker.h"
#include "tdb/TDB_ProductSelection.h"

namespace {

constexpr std::uint32_t kWorkerTileFill = 0xFF00A000u;
constexpr std::uint32_t kWorkerBackground = 0xFFEBEBEBu;
constexpr std::uint32_t kWorkerGrid = 0xFFC0C0C0u;

// Set before the workers start, then only counted down by them.
std::atomic<int> g_workerTilesAllowed{0};
geo::Position_t g_workerLabelAt;

// A worker's renderer fills its tile and labels one place, but only once
// the test lets another tile through.
class GatedTileRenderer_t : public map::TileMapRendererIntf_t {
 public:
  explicit GatedTileRenderer_t(map::TileRenderTarget_t& target) : m_target(target) {}
  std::int32_t GetMinLabelPriority(double) const override { return 0; }
  std::uint8_t Render(bool, bool) override {
    for (int i = 0; i < 1000; ++i) {
      int left = g_workerTilesAllowed.load();
      if (left > 0 && g_workerTilesAllowed.compare_exchange_strong(left, left - 1)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The product's reference latitude, as the map side sets it.
    m_target.scale.SetReferenceLatitude(0.0);
    gdi::RenderIntf_t& r = m_target.areaCanvas.GetRenderer();
    const gdi::Size_t size = m_target.areaCanvas.GetSize();
    r.SetSolidBrush(gdi::Color_t(kWorkerTileFill));
    r.FillRectangle(gdi::Rect_t(0, 0, size.width, size.height));
    map::Label_t label;
    label.id = 5;
    label.priority = 10;
    label.text = L"Fenmoor";
    label.position = g_workerLabelAt;
    label.labelClass = map::Label_t::kPointLabel;
    m_target.labeler.AddLabel(label);
    return 20;
  }

 private:
  map::TileRenderTarget_t& m_target;
};

class GatedServices_t : public maptest::FakeTileRenderServices {
 public:
  std::unique_ptr<map::TileMapRendererIntf_t> CreateRenderer(const map::TileRenderJob_t&,
                                                             map::TileRenderTarget_t& target,
                                                             const map::TileDrawSettings_t&,
                                                             thr::CancelRequested_t&) override {
    return std::make_unique<GatedTileRenderer_t>(target);
  }
};

// Everything of the view, made and used on the user interface thread: a
// 400 x 300 screen whose centre lies 40 pixels inside a tile from its
// north-west corner, so that this tile comes first and holds the label.
struct EndToEndRig_t {
  gdi::DibSection_t tileTarget{1, 1};
  gdi::GdiPlusRenderer_t tileRenderer{tileTarget};
  tdb::ProductSelection_t selection;
  maptest::CairoDisplay display;
  gdi::Layer_t screen{gdi::Size_t(400, 300), 0};

  explicit EndToEndRig_t(mpl::MapFactory_t& mapFactory, std::uint32_t product)
      : display(&selection, &mapFactory, nullptr, &tileRenderer) {
    display.GetScale().Projector().SetReferenceLatitude(0.0);
    display.GetScale().SetView(map::ProjectorView_t{64.0, geo::Position_t(maptest::kBaseLat, maptest::kBaseLon), 0.0});
    const double s = display.GetScale().GetScale();
    const double cell = 512.0 * s;
    const auto corner = [cell](std::int32_t v) { return std::int32_t(std::floor(double(v) / cell) * cell); };
    const geo::Position_t centre(std::int32_t(corner(maptest::kBaseLat) + cell - 40.0 * s),
                                 std::int32_t(corner(maptest::kBaseLon) + 40.0 * s));
    display.GetScale().SetCenter(centre);
    g_workerLabelAt = centre;
    display.Initialize(gdi::Rect_t(0, 0, 400, 300));
    selection.Select(product);
  }
  map::MapDisplayLayer_t& MapLayer() {
    return dynamic_cast<map::MapDisplayLayer_t&>(display.GetDisplayList().GetLayer(0, 0));
  }
  void Paint() {
    display.GetCanvas().InvalidateAll();
    screen.GetRenderer().Clear(gdi::Color_t(0xFF000000u));
    display.Draw(screen.GetRenderer());
    screen.GetRenderer().Flush();
  }
  std::uint32_t Pixel(int x, int y) { return screen.GetDibSection().GetPixel(x, y); }
  // Pixels of the rectangle of one colour, and of neither of two.
  int Count(int left, int top, int right, int bottom, std::uint32_t colour) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += Pixel(x, y) == colour ? 1 : 0;
    return n;
  }
  int CountOthers(std::uint32_t a, std::uint32_t b) {
    return 400 * 300 - Count(0, 0, 400, 300, a) - Count(0, 0, 400, 300, b);
  }
};

class MapLayerEndToEnd : public maptest::MapCacheProducts {};

TEST_F(MapLayerEndToEnd, TilesComeFromTheWorkersAndTheLabelsOnlyOnceTheViewIsComplete) {
  maptest::ProductOptions_t options;
  options.boundsFromBasemap = true;
  options.referenceLatitude = 0.0;
  InstallMaps({Column(1, 1)}, options);
  // The queue starts here, with the workers and the thread of this test.
  ASSERT_FALSE(map::TileQueueManager_t::IsStarted());
  g_workerTilesAllowed = 0;
  map::SetTileRenderServicesMaker([] { return std::make_unique<GatedServices_t>(); });
  std::unique_ptr<EndToEndRig_t> rig;
  // One worker: the tiles come in the order asked for.
  maptest::QueueLoop_t loop(1, [&] {
    g_workerTilesAllowed = 1000;
    if (rig) map::TileFactory_t::Instance().Flush();
    rig.reset();
  });
  dio::UiLoopThread_t& ui = loop.ui;
  ui.Run([&] {
    rig = std::make_unique<EndToEndRig_t>(Factory(), kTopo);
    ASSERT_EQ(rig->display.GetDisplayList().GetLayerCount(0), 2u);
    // Before any tile: background and grid only, no labels.
    rig->Paint();
    EXPECT_EQ(rig->Count(0, 0, 400, 300, kWorkerTileFill), 0);
    EXPECT_EQ(rig->CountOthers(kWorkerBackground, kWorkerGrid), 0);
    EXPECT_GE(rig->MapLayer().GetAssembler().GetTileManager().GetPending().size(), 2u);
    EXPECT_FALSE(rig->display.IsComplete());
  });

  // One tile through: it shows, but its label waits for the others.
  g_workerTilesAllowed = 1;
  const auto waitFor = [&](auto done) {
    bool reached = false;
    for (int i = 0; i < 500 && !reached; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ui.Run([&] { reached = done(); });
    }
    return reached;
  };
  ASSERT_TRUE(waitFor([&] { return rig->MapLayer().GetAssembler().GetTileManager().GetHeld().size() == 1; }));
  ui.Run([&] {
    EXPECT_LT(rig->MapLayer().GetAssembler().GetPercentComplete(), 100u);
    EXPECT_FALSE(rig->display.IsComplete());
    rig->Paint();
    EXPECT_EQ(rig->Pixel(200, 150), kWorkerTileFill);
    EXPECT_EQ(rig->Count(170, 135, 250, 165, kWorkerTileFill), 80 * 30);
  });

  // Every tile: the label is drawn and the display is complete.
  g_workerTilesAllowed = 1000;
  ASSERT_TRUE(waitFor([&] { return rig->MapLayer().GetAssembler().GetPercentComplete() == 100; }));
  ui.Run([&] {
    EXPECT_TRUE(rig->display.IsComplete());
    rig->Paint();
    EXPECT_LT(rig->Count(170, 135, 250, 165, kWorkerTileFill), 80 * 30);
    EXPECT_EQ(rig->Pixel(5, 5), kWorkerTileFill);
  });
}

}  // namespace
