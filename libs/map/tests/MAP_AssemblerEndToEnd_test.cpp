#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dio/pc/DIO_UiLoopThread.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "map/geometry/MAP_Scale.h"
#include "map/render/MAP_SimpleLabeler.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/tests/MAP_AssemblerTestSupport.h"
#include "map/tests/MAP_DenseRenderSupport.h"
#include "map/tests/MAP_QueueLoopSupport.h"
#include "map/tiles/MAP_Assembler.h"
#include "map/tiles/MAP_TileCanvas.h"
#include "map/tiles/MAP_TileFactory.h"
#include "map/tiles/MAP_TileFiles.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "map/tiles/MAP_TileWorker.h"
#include "tdb/TDB_ProductDir.h"

namespace {

// The fixture's areas: a box, its colour and its name.
struct EndToEndArea {
  geo::Box_t box;
  std::uint32_t colour;
  const wchar_t* name;
};

// Made before the workers start, read-only afterwards.
std::vector<EndToEndArea> g_endToEndAreas;

// On a 400 x 300 screen centred on 0, 0 at s semicircles a pixel (reference
// latitude 0): Fenmoor over the pixels x 30 to 120, y 20 to 90; Tarnwick
// over x 250 to 340, y 190 to 260.
void MakeEndToEndAreas(double s) {
  auto box = [s](double left, double top, double right, double bottom) {
    return geo::Box_t(std::int32_t((150 - top) * s), std::int32_t((150 - bottom) * s), std::int32_t((right - 200) * s),
                      std::int32_t((left - 200) * s));
  };
  g_endToEndAreas = {{box(30, 20, 120, 90), 0xFF00A000u, L"Fenmoor"},
                     {box(250, 190, 340, 260), 0xFF2040C0u, L"Tarnwick"}};
}

// The map side of a tile job for the fixture: fills each area's box in its
// colour and labels it with its name at its centre, as the map renderer
// does for the areas it reads.
class AreaBoxRenderer : public map::TileMapRendererIntf_t {
 public:
  explicit AreaBoxRenderer(map::TileRenderTarget_t& target) : m_target(target) {}
  std::int32_t GetMinLabelPriority(double) const override { return 0; }
  std::uint8_t Render(bool, bool) override {
    // The product's reference latitude, as the map side sets it.
    m_target.scale.SetReferenceLatitude(0.0);
    const map::ProjectorIntf_t& projector = m_target.scale.Projector();
    gdi::RenderIntf_t& r = m_target.areaCanvas.GetRenderer();
    for (const EndToEndArea& area : g_endToEndAreas) {
      const gdi::Point_t nw = projector.MapToScreen(geo::Position_t(area.box.GetNorth(), area.box.GetWest()));
      const gdi::Point_t se = projector.MapToScreen(geo::Position_t(area.box.GetSouth(), area.box.GetEast()));
      r.SetSolidBrush(gdi::Color_t(area.colour));
      r.FillRectangle(gdi::Rect_t(nw.x, nw.y, se.x - nw.x, se.y - nw.y));
      map::Label_t label;
      label.id = area.colour;
      label.priority = 10;
      label.text = area.name;
      label.position = area.box.GetCenter();
      label.labelClass = map::Label_t::kPointLabel;
      m_target.labeler.AddLabel(label);
    }
    return 24;
  }

 private:
  map::TileRenderTarget_t& m_target;
};

class AreaBoxServices : public maptest::FakeTileRenderServices {
 public:
  std::unique_ptr<map::TileMapRendererIntf_t> CreateRenderer(const map::TileRenderJob_t&,
                                                             map::TileRenderTarget_t& target,
                                                             const map::TileDrawSettings_t&,
                                                             thr::CancelRequested_t&) override {
    return std::make_unique<AreaBoxRenderer>(target);
  }
};

constexpr unsigned kEndToEndLevel = 12;

// Serves the loop until the assembly reports 100 percent, at most the given
// number of 20-millisecond rounds.
bool WaitForFullAssembly(dio::UiLoopThread_t& ui, const maptest::ProgressRecorder& progress, int rounds) {
  bool complete = false;
  for (int i = 0; i < rounds && !complete; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ui.Run([&] { complete = !progress.reports.empty() && std::get<2>(progress.Last()) == 100; });
  }
  return complete;
}

tdb::Product_t EndToEndProduct() {
  tdb::ProductRecord_t record;
  record.key = 0x00060001;
  record.box = geo::Box_t(1 << 29, -(1 << 29), 1 << 29, -(1 << 29));
  record.zoomRange = tdb::ZoomRange_t{0, 1000};
  record.referenceLatitude = 0.0;
  return tdb::Product_t(record);
}

// Everything of one map view, made and used on the user interface thread.
struct EndToEndView {
  map::TileFactory_t factory{map::GetTileCacheFolder(), map::TileQueueManager_t::Instance(), 64, 64};
  tdb::ProductDir_t directory{{EndToEndProduct()}};
  tdb::ProductSelection_t selection{directory};
  map::Scale_t scale{0, 0, false};
  maptest::SelectionView view{selection};
  maptest::ProgressRecorder progress;
  maptest::CairoLayers layers;
  maptest::LabelRecorder labels;
  std::unique_ptr<map::Assembler_t> assembler;
  gdi::DibSection_t screen{400, 300};
  gdi::GdiPlusRenderer_t display{screen};

  EndToEndView() {
    // Tiles are drawn at the zoom step of the view.
    scale.Projector().SetReferenceLatitude(0.0);
    scale.SetZoomLevel(kEndToEndLevel);
    scale.Projector().SetCenter(geo::Position_t(0, 0));
    scale.SetScreenRect(gdi::Rect_t(0, 0, 400, 300));
    view.level = scale.GetZoomLevel();
    assembler = std::make_unique<map::Assembler_t>(progress, selection, view, scale, factory, layers, labels, 0);
  }
  std::uint32_t Pixel(int x, int y) const { return screen.GetPixels()[y * 400 + x]; }
};

TEST(AssemblerEndToEnd, AProductIsAssembledThroughTheTileQueueAndItsWorkers) {
  map::SetTileRenderServicesMaker([] { return std::make_unique<AreaBoxServices>(); });
  {
    map::Scale_t step(0, kEndToEndLevel, false);
    MakeEndToEndAreas(step.GetScale());
  }
  std::unique_ptr<EndToEndView> v;
  maptest::QueueLoop_t loop(2, [&] {
    if (v) v->factory.Flush();
    v.reset();
  });
  dio::UiLoopThread_t& ui = loop.ui;
  ui.Run([&] {
    v = std::make_unique<EndToEndView>();
    v->selection.Select(0x00060001);
    v->assembler->Draw(v->display);
  });
  // The workers' tiles reach the view through the loop.
  const bool complete = WaitForFullAssembly(ui, v->progress, 500);
  ui.Run([&] {
    ASSERT_TRUE(complete);
    EXPECT_EQ(v->assembler->GetTileManager().GetHeld().size(), 4u);
    EXPECT_EQ(v->progress.Last(), maptest::ProgressRecorder::Report_t(0, 24, 100));
    v->display.Clear(gdi::Color_t(0xFF000000u));
    v->assembler->Draw(v->display);
    v->display.Flush();
    EXPECT_EQ(v->Pixel(75, 55), 0xFF00A000u);
    EXPECT_EQ(v->Pixel(295, 225), 0xFF2040C0u);
    EXPECT_EQ(v->Pixel(200, 150), map::Assembler_t::kCoveredFill);
    EXPECT_EQ(v->Pixel(380, 20), map::Assembler_t::kCoveredFill);

    // Each area's label comes from the tiles: placed once across the four
    // tiles, though every tile carries it.
    v->assembler->UpdateLabelerModes();
    v->assembler->GetBasicLabeler().DrawLabels(0);
    std::vector<std::wstring> drawn = v->labels.drawn;
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::wstring>{L"Fenmoor", L"Tarnwick"}));
  });
}

// The generated product (testing/mapkit) drawn by the map renderers on the
// real workers: the view needs detail, and the product has no zoom range,
// so every tile is a detailed one.
struct DenseView : maptest::SelectionView {
  DenseView(const tdb::ProductSelection_t& s, const map::Scale_t& sc) : SelectionView(s), scale(sc) {
    wantDetail = true;
  }
  const map::Scale_t& scale;
  geo::Position_t GetViewCentre() const override { return scale.Projector().GetView().centre; }
  void FillFilters(std::int32_t displayMode, std::vector<mpl::FeatureTypeFilter_t>& areaGroups,
                   std::vector<mpl::FeatureTypeFilter_t>& lineGroups, mpl::FeatureTypeFilter_t& pointFilter) override {
    map::DisplaySettings_t::Instance().SelectFeatureFilters(selection, areaGroups, lineGroups, pointFilter,
                                                             displayMode);
  }
};

struct DenseEndToEndView {
  map::TileFactory_t factory{map::GetTileCacheFolder(), map::TileQueueManager_t::Instance(), 64, 64};
  tdb::ProductSelection_t selection;
  map::Scale_t scale{0, 0, false};
  DenseView view{selection, scale};
  maptest::ProgressRecorder progress;
  maptest::CairoLayers layers;
  maptest::LabelRecorder labels;
  std::unique_ptr<map::Assembler_t> assembler;
  gdi::DibSection_t screen{400, 300};
  gdi::GdiPlusRenderer_t display{screen};

  explicit DenseEndToEndView(const geo::Position_t& centre) {
    selection.Select(mapkit::kDenseProductKey);
    scale.Projector().SetReferenceLatitude(selection.GetProduct().GetReferenceLatitude(nullptr));
    scale.SetScale(maptest::kDenseScale);
    scale.Projector().SetCenter(centre);
    scale.SetScreenRect(gdi::Rect_t(0, 0, 400, 300));
    view.level = scale.GetZoomLevel();
    assembler = std::make_unique<map::Assembler_t>(progress, selection, view, scale, factory, layers, labels, 0);
  }
  std::uint32_t Pixel(int x, int y) const { return screen.GetPixels()[y * 400 + x]; }
};

// A pixel of the tile in the middle of a 5 x 5 patch of one opaque colour,
// nearest the tile's middle, within the part of the tile the screen shows.
bool FindUniformPatch(const gdi::DibSection_t& image, int left, int top, int right, int bottom, int& px, int& py) {
  const int cx = image.GetWidth() / 2, cy = image.GetHeight() / 2;
  long best = -1;
  for (int y = std::max(top, 2); y < std::min(bottom, image.GetHeight() - 2); ++y) {
    for (int x = std::max(left, 2); x < std::min(right, image.GetWidth() - 2); ++x) {
      const std::uint32_t c = image.GetPixel(x, y);
      if ((c >> 24) != 0xFF) continue;
      bool uniform = true;
      for (int dy = -2; dy <= 2 && uniform; ++dy)
        for (int dx = -2; dx <= 2 && uniform; ++dx) uniform = image.GetPixel(x + dx, y + dy) == c;
      const long d = long(x - cx) * (x - cx) + long(y - cy) * (y - cy);
      if (uniform && (best < 0 || d < best)) {
        best = d;
        px = x;
        py = y;
      }
    }
  }
  return best >= 0;
}

TEST(AssemblerEndToEnd, TheGeneratedProductIsAssembledFromTilesTheMapRenderersDraw) {
  maptest::UseDenseProducts();
  map::SetTileRenderServicesMaker({});
  const mapkit::DenseBox& product = maptest::DenseProductOnce().box;
  const struct {
    const char* what;
    geo::Position_t centre;
    bool westBeyondTheProduct;
  } cases[] = {
      {"where four cells meet",
       geo::Position_t(mapkit::kDenseNorth - 2 * mapkit::kDenseCell, mapkit::kDenseWest + 2 * mapkit::kDenseCell), false},
      {"on the product's west edge", geo::Position_t(mapkit::kDenseNorth - 2 * mapkit::kDenseCell, product.west), true},
  };
  std::unique_ptr<DenseEndToEndView> v;
  maptest::QueueLoop_t loop(2, [&] {
    if (v) v->factory.Flush();
    v.reset();
  });
  dio::UiLoopThread_t& ui = loop.ui;
  for (const auto& c : cases) {
    ui.Run([&] {
      v = std::make_unique<DenseEndToEndView>(c.centre);
      v->assembler->Draw(v->display);
    });
    const bool complete = WaitForFullAssembly(ui, v->progress, 1500);
    ui.Run([&] {
      ASSERT_TRUE(complete) << c.what;
      const map::HeldTiles_t& held = v->assembler->GetTileManager().GetHeld();
      // A screen of 400 x 300 pixels meets at most four tiles of 512.
      ASSERT_FALSE(held.empty()) << c.what;
      EXPECT_LE(held.size(), 4u) << c.what;
      v->display.Clear(gdi::Color_t(0xFF000000u));
      v->assembler->Draw(v->display);
      v->display.Flush();
      // Each tile's colours stand where the tile lies on the screen.
      const map::ProjectorIntf_t& projector = v->scale.Projector();
      std::set<std::wstring> tileTexts;
      int probed = 0;
      for (const auto& [d, tile] : held) {
        EXPECT_TRUE(d.IsDetailed()) << c.what;
        EXPECT_NE(tile->GetResolution(), 0) << c.what;
        for (map::Label_t l : tile->GetLabeler().GetRankedLabels()) tileTexts.insert(l.GetText());
        const gdi::Point_t nw = projector.MapToScreen(geo::Position_t(d.GetBox().GetNorth(), d.GetBox().GetWest()));
        const gdi::DibSection_t& image = tile->GetAreaLayer().GetDibSection();
        int px = 0, py = 0;
        if (!FindUniformPatch(image, int(-nw.x) + 1, int(-nw.y) + 1, int(400 - nw.x) - 1, int(300 - nw.y) - 1, px,
                              py)) {
          continue;  // nothing of the product on screen in this tile
        }
        const int sx = int(std::lround(nw.x + px)), sy = int(std::lround(nw.y + py));
        ASSERT_TRUE(sx >= 0 && sx < 400 && sy >= 0 && sy < 300) << c.what;
        EXPECT_EQ(v->Pixel(sx, sy), image.GetPixel(px, py)) << c.what << " " << d.GetColumn() << " " << d.GetRow();
        ++probed;
      }
      EXPECT_GE(probed, 1) << c.what;
      if (c.westBeyondTheProduct) {
        // Beyond the product's coverage the picture is clear: the display's
        // own black shows through.
        EXPECT_EQ(v->Pixel(100, 150), 0xFF000000u) << c.what;
        EXPECT_NE(v->Pixel(300, 150), 0xFF000000u) << c.what;
      }
      // The labels placed are the tiles' own.
      v->assembler->UpdateLabelerModes();
      v->assembler->GetBasicLabeler().DrawLabels(0);
      ASSERT_FALSE(v->labels.drawn.empty()) << c.what;
      for (const std::wstring& text : v->labels.drawn) {
        EXPECT_EQ(tileTexts.count(text), 1u) << c.what << " " << std::string(text.begin(), text.end());
      }
      v->factory.Flush();
      v.reset();
      map::TileQueueManager_t::Instance().Shutdown();
    });
  }
  tdb::ProductDir_t::ResetInstance();
}

}  // namespace
