// The map display layer and its label layer: printing draws the whole view
// at once with its labels and asks for no tile; the maps a nearest search
// looks at; the user-mode layer's drawing and what it tells the display.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MAP_DrawingTestSupport.h"
#include "MAP_MapCacheTestSupport.h"
#include "MAP_SettingsTestSupport.h"
#include "gdi/GDI_Layer.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_Canvas.h"
#include "map/display/MAP_Display.h"
#include "map/display/MAP_MapDisplayLayer.h"
#include "map/display/MAP_UserModeDisplayLayer.h"
#include "map/maps/MAP_ScreenMapCache.h"
#include "map/render/MAP_Label.h"
#include "map/render/MAP_Labeler.h"
#include "map/render/MAP_MapRendererMaker.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_DrawResolution.h"
#include "map/tests/MAP_AssemblerTestSupport.h"
#include "map/tiles/MAP_Assembler.h"
#include "map/tiles/MAP_TileFactory.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_MapFactory.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_ProductSelection.h"

namespace {

// A pixel that still has this colour was not drawn on, so the tests tell drawn from untouched
// areas by comparing with it.
constexpr std::uint32_t kLayerSentinel = 0xFF123456u;
constexpr std::uint32_t kLayerMapFill = 0xFF00A000u;

// A canvas over an image of its own that can be switched to printing; it
// starts in a colour no layer draws.
class LayerCanvas_t : public map::CanvasIntf_t {
 public:
  LayerCanvas_t(int width, int height) : m_layer(gdi::Size_t(float(width), float(height)), 0) {
    m_layer.GetRenderer().Clear(gdi::Color_t(kLayerSentinel));
  }
  void SetPrinting(bool printing) override { m_printing = printing; }
  bool IsPrinting() const override { return m_printing; }
  bool NeedsRedraw() const override { return true; }
  gdi::RenderIntf_t& GetRenderer() override { return m_layer.GetRenderer(); }
  // The cast reaches the layer's non-const GetRenderer from a const method. The language allows it
  // as long as the canvas object itself is not declared const, and none here is.
  const gdi::RenderIntf_t& GetRenderer() const override { return const_cast<gdi::Layer_t&>(m_layer).GetRenderer(); }
  void Invalidate() override {}
  gdi::Size_t GetSize() const override { return m_layer.GetSize(); }
  void SetDrawingRect(const gdi::Rect_t& rect) override { m_rect = rect; }
  gdi::Rect_t GetDrawingRect() const override { return m_rect; }

  std::uint32_t Pixel(int x, int y) {
    // Drawing may still be pending in the renderer; it has to reach the image before the pixel is
    // read from memory.
    m_layer.GetRenderer().Flush();
    return m_layer.GetDibSection().GetPixel(x, y);
  }
  // Pixels of the rectangle that differ from the colour.
  int CountOther(int left, int top, int right, int bottom, std::uint32_t colour) {
    // The right and bottom edges are exclusive, so 0, 0, 200, 100 looks at 20000 pixels and
    // returns 20000 when none has the colour.
    int count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) count += Pixel(x, y) != colour ? 1 : 0;
    return count;
  }
  // Returns a copy, so later drawing cannot change a picture kept for comparison.
  std::vector<std::uint32_t> Snapshot() {
    m_layer.GetRenderer().Flush();
    const gdi::DibSection_t& image = m_layer.GetDibSection();
    return std::vector<std::uint32_t>(image.GetPixels(), image.GetPixels() + image.GetPixelCount());
  }

 private:
  gdi::Layer_t m_layer;
  bool m_printing = false;
  gdi::Rect_t m_rect;
};

// What the layers asked of the map renderer and what it is to draw: a
// rectangle on its drawing canvas and one label for its labeler.
struct DirectDrawing_t {
  // The counters and flags are written by the maker and the renderer; resolution, fill and label
  // are set by the test and read at each Render, so a test can change them between two draws.
  int made = 0;
  int renders = 0;
  bool detail = false, relief = false;
  // True when the renderer got a drawing canvas that is another object than the screen canvas.
  bool ownDrawingCanvas = false;
  // Starts at a value no test expects, so an expected mode of 0 can only come from a setup that
  // was really passed on.
  std::int32_t displayMode = -1;
  std::uint8_t resolution = 20;
  gdi::Rect_t fill;
  std::optional<map::Label_t> label;
};

// Stands in for the real map renderer: it opens no map, but draws the log's rectangle and hands
// over the log's label.
class DirectRenderer_t : public map::MapRendererIntf_t {
 public:
  // Keeps references to the log, the drawing canvas and the labeler, so all three must outlive the
  // renderer.
  DirectRenderer_t(DirectDrawing_t& log, const map::MapRendererSetup_t& setup)
      : m_log(log), m_canvas(setup.drawingCanvas), m_labeler(setup.labeler) {}
  std::int32_t GetMinLabelPriority(double) const override { return 0; }
  std::uint8_t Render(bool detail, bool relief) override {
    ++m_log.renders;
    // Each call overwrites the flags of the one before; only the number of renders adds up.
    m_log.detail = detail;
    m_log.relief = relief;
    if (m_log.fill.width > 0) {
      m_canvas.GetRenderer().SetSolidBrush(gdi::Color_t(kLayerMapFill));
      m_canvas.GetRenderer().FillRectangle(m_log.fill);
    }
    if (m_log.label) m_labeler.AddLabel(*m_log.label);
    // The caller takes this as the resolution of the maps drawn, which lets a test play any
    // outcome, 0 for nothing drawn included.
    return m_log.resolution;
  }

 private:
  DirectDrawing_t& m_log;
  map::CanvasIntf_t& m_canvas;
  map::Labeler_t& m_labeler;
};

// The renderers made while it lives draw as the log says.
struct DirectRendererScope_t {
  // The maker is shared by the whole process and holds the log by reference. Declare the log
  // before the scope, and the scope before any draw or layer that makes a renderer.
  explicit DirectRendererScope_t(DirectDrawing_t& log) {
    map::SetMapRendererMaker([&log](const map::MapRendererSetup_t& setup) {
      ++log.made;
      // Compares addresses, as the question is whether both names refer to one canvas object, not
      // whether two canvases look alike.
      log.ownDrawingCanvas = &setup.drawingCanvas != &setup.screenCanvas;
      log.displayMode = setup.displayMode;
      return std::make_unique<DirectRenderer_t>(log, setup);
    });
  }
  // Takes the maker away before the log goes, so no later test calls into a dead object. It puts
  // no earlier maker back, so these scopes must not be nested.
  ~DirectRendererScope_t() { map::SetMapRendererMaker({}); }
};

// The position has to fall inside the view of the test, since the tests look for the label's
// pixels around the middle of the canvas.
map::Label_t LayerLabel(const geo::Position_t& at) {
  map::Label_t label;
  label.id = 7;
  label.priority = 10;
  label.text = L"Fenmoor";
  label.position = at;
  label.labelClass = map::Label_t::kPointLabel;
  return label;
}

// The product consists of its record alone. The reference latitude of 0 matches the one the rig
// gives its projector.
tdb::Product_t PrintedProduct(std::uint32_t key, const geo::Box_t& box, bool boundsFromBasemap = false) {
  tdb::ProductRecord_t record;
  record.key = key;
  record.box = box;
  record.boundsFromBasemap = boundsFromBasemap;
  record.referenceLatitude = 0.0;
  return tdb::Product_t(record);
}

// A map layer of a 200 x 100 canvas at 0x100 semicircles a pixel over a
// product without map files; tile requests go to a recorder.
struct PrintRig_t {
  // The order of the members matters: they are built from top to bottom and destroyed from bottom
  // to top. The settings need the store's key, the selection needs the directory, and the layers,
  // declared last, go before everything they refer to.
  maptest::SettingsStore_t store;
  map::DisplaySettings_t settings{store.key};
  tdb::ProductDir_t directory;
  tdb::ProductSelection_t selection{directory};
  map::Scale_t scale{0, 0, false};
  maptest::ProgressRecorder progress;
  maptest::JobQueueRecorder queue;
  map::TileFactory_t tiles{vdtest::MakeTempDir("maplayer").wstring() + L"/", queue, 16, 16};
  mpl::MapFactory_t mapFactory = mpl::MapFactory_t::CreatePrivate();
  maptest::CairoLayers tileLayers;
  LayerCanvas_t canvas{200, 100};
  std::unique_ptr<map::MapDisplayLayer_t> layer;
  std::unique_ptr<map::LabelDisplayLayer_t> labels;

  PrintRig_t(const tdb::Product_t& product, const geo::Position_t& centre)
      : directory(std::vector<tdb::Product_t>{product}) {
    scale.Projector().SetReferenceLatitude(0.0);
    scale.SetScreenRect(gdi::Rect_t(0, 0, 200, 100));
    // At 256 semicircles a pixel the 200 x 100 view spans 51200 by 25600 semicircles around the
    // centre.
    scale.Projector().SetView(map::ProjectorView_t{256.0, centre, 0.0});
    selection.Select(product.GetId());
    // The two null pointers leave the layer without map caches, so printing has to work without
    // them. The view and the selection are already set when the layer is made.
    layer = std::make_unique<map::MapDisplayLayer_t>(selection, scale, progress, mapFactory, nullptr, nullptr, canvas,
                                                     tileLayers, 0, &settings, &tiles);
    // Takes the map layer by reference and therefore comes after it; being the later member, it is
    // also destroyed first.
    labels = std::make_unique<map::LabelDisplayLayer_t>(canvas, *layer);
  }
};

TEST(MapDisplayLayer, PrintingDrawsTheWholeViewOnceWithItsLabelsAndAsksForNoTile) {
  // Positions are in semicircles, where 1 << 31 is 180 degrees, so 1 << 30 is the pole at 90
  // degrees.
  constexpr std::int32_t kPole = 1 << 30;
  // The order is north, south, east, west: 45 degrees to each side of 0, 0.
  const geo::Box_t wide(1 << 29, -(1 << 29), 1 << 29, -(1 << 29));
  struct Case_t {
    const char* what;
    std::uint32_t key;
    geo::Box_t bounds;
    geo::Position_t centre;
    bool background;
    bool boundsFromBasemap = false;
  } cases[] = {
      {"a real product whose bounds hold the box", 0x00070001, wide, geo::Position_t(0, 0), false},
      {"the empty product's number", 0x00070000, wide, geo::Position_t(0, 0), true},
      {"a box beyond the bounds", 0x00070001, geo::Box_t(0x1000, -0x1000, 0x1000, -0x1000), geo::Position_t(0, 0),
       true},
      {"a box that reaches the north pole", 0x00070001, geo::Box_t(kPole, 0, 1 << 29, -(1 << 29)),
       geo::Position_t(kPole - 0x2000, 0), true},
      {"a box that reaches the south pole", 0x00070001, geo::Box_t(0, -kPole, 1 << 29, -(1 << 29)),
       geo::Position_t(-(kPole - 0x2000), 0), true},
      {"bounds from a basemap that is not open", 0x00070001, wide, geo::Position_t(0, 0), true, true},
      // Both corners of the view inside the bounds, its middle over 180
      // degrees not.
      {"a box across 180 degrees that the bounds leave open", 0x00070001,
       geo::Box_t(1 << 29, -(1 << 29), INT32_MAX - 10000, INT32_MIN + 10000), geo::Position_t(0, INT32_MIN), true},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    DirectDrawing_t drawing;
    // Covers 50 to 150 across and 25 to 75 down. The margin stays free of map, so the pixel at 5,
    // 5 tells whether a background was drawn.
    drawing.fill = gdi::Rect_t(50, 25, 100, 50);
    drawing.label = LayerLabel(c.centre);
    // Comes before the rig, so the maker is in place for whatever the layers make, and it is still
    // there when they are destroyed.
    DirectRendererScope_t scope(drawing);
    PrintRig_t rig(PrintedProduct(c.key, c.bounds, c.boundsFromBasemap), c.centre);
    // In the pole cases the centre is 0x2000 semicircles from the pole, 32 pixels at this scale,
    // while half the view is 50 pixels high. The visible box must therefore end exactly at the
    // pole, or the case would not test what it names.
    if (c.centre.GetLatitude() != 0) {
      const geo::Box_t box = rig.scale.Projector().GetVisibleBox();
      ASSERT_TRUE(box.GetNorth() == kPole || box.GetSouth() == -kPole);
      // The label is placed anew at whatever position the screen's middle shows, so that the pixel
      // check below finds it. The change still counts, as the renderer reads the log only when it
      // renders.
      drawing.label = LayerLabel(rig.scale.Projector().ScreenToMap(gdi::Point_t(100, 50)));
    }
    // Has to come before the draw: without it the layer would ask for tiles instead of rendering.
    rig.canvas.SetPrinting(true);
    // The map goes first, because its rendering collects the label that the label layer then
    // draws.
    rig.layer->Draw();
    rig.labels->Draw();

    EXPECT_EQ(drawing.made, 1);
    // One render serves both layers: drawing the labels must not render the map a second time.
    EXPECT_EQ(drawing.renders, 1);
    EXPECT_TRUE(drawing.detail);
    EXPECT_TRUE(drawing.relief);
    // The map is rendered to a canvas of its own and brought over from there, so the pixel checks
    // below also cover that step.
    EXPECT_TRUE(drawing.ownDrawingCanvas);
    EXPECT_EQ(drawing.displayMode, 0);
    // The map's own drawing reaches the canvas.
    EXPECT_EQ(rig.canvas.Pixel(55, 30), kLayerMapFill);
    // The label is placed and drawn over the map.
    EXPECT_GT(rig.canvas.CountOther(60, 35, 140, 65, kLayerMapFill), 0);
    // Background and grid only where the product may not cover the box.
    EXPECT_EQ(rig.canvas.Pixel(5, 5) != kLayerSentinel, c.background);
    // No tile was asked for and nothing was assembled.
    EXPECT_TRUE(rig.queue.added.empty());
    EXPECT_TRUE(rig.progress.reports.empty());
    // The assembler puts tiles together on screen only; a printout must leave it idle.
    EXPECT_FALSE(rig.layer->GetAssembler().IsActive());
  }
}

TEST(MapDisplayLayer, TheLabelLayerNeedsAMapLayer) {
  LayerCanvas_t canvas(4, 4);
  // A complete display layer of another kind, so that its type is the only reason to refuse it.
  struct OtherLayer_t : map::DisplayLayerIntf_t {
    void FindNearest(const map::NearestQuery_t&, map::NearestResults_t&) override {}
    std::int32_t GetLayerOrder() const override { return 0; }
    std::int32_t GetCanvasGroup() const override { return 0; }
    void Draw() override {}
  } other;
  // The wrong layer is refused on construction, not at the first draw.
  EXPECT_THROW(map::LabelDisplayLayer_t(canvas, other), glo::Assert_t);
}

// One searched map and which of its areas, lines and points are looked at. The defaulted
// comparison lets whole lists be compared at once.
struct SearchEntry_t {
  std::uint32_t mapId;
  bool areas, lines, points;
  friend bool operator==(const SearchEntry_t&, const SearchEntry_t&) = default;
};

// The test library finds this by argument type, so it must stay in the namespace of SearchEntry_t.
// A failure then prints the id and three digits, such as {2 111}.
void PrintTo(const SearchEntry_t& e, std::ostream* out) {
  *out << "{" << e.mapId << " " << e.areas << e.lines << e.points << "}";
}

// A map layer that keeps the products it would give the tile queue, so
// that no test here starts the process-wide queue.
struct QueuelessMapLayer_t : map::MapDisplayLayer_t {
  using map::MapDisplayLayer_t::MapDisplayLayer_t;
  int queueProducts = 0;
  void SetQueueProduct(const tdb::Product_t&) override { ++queueProducts; }
};

// Columns 1 to 3 of the product on a 200 x 100 screen at 0x10000
// semicircles a pixel, centred in column 2.
class NearestMaps : public maptest::MapCacheProducts {
 protected:
  // Column takes the map id first and the column second; by default each of the columns 1 to 4 has
  // one map with its own number.
  void Install(const maptest::ProductOptions_t& options) {
    Install(options, {Column(1, 1), Column(2, 2), Column(3, 3), Column(4, 4)});
  }
  void Install(const maptest::ProductOptions_t& options, const std::vector<maptest::DetailSpec_t>& details) {
    // Must come first: it builds the directory that the selection made next relies on.
    InstallMaps(details, options);
    // Over the directory the installation built.
    selection = std::make_unique<tdb::ProductSelection_t>();
    selection->Select(kTopo);
    scale.SetScreenRect(gdi::Rect_t(0, 0, 200, 100));
    // The centre longitude is the middle of column 2, so that column lies around x = 100 on the
    // screen.
    scale.SetView(map::ProjectorView_t{0x10000, geo::Position_t(0x11000000, 0x0A600000), 0.0});
    cache = std::make_unique<map::MapCache_t>(Factory(), 1);
    // Works on the cache and the projector it is given, so the cache is made before it and
    // released after it.
    screen = std::make_unique<map::ScreenMapCache_t>(cache.get(), &scale.Projector(), 0);
    // The view box is set before the update that fills the cache for columns 1 to 3.
    Factory().SetViewBox(ColumnsBox(1, 3));
    // The update is meant to run to its end: a map that did not get into the cache could not turn
    // up in a search.
    maptest::CountdownCancel_t never(-1);
    cache->Update(Topo(), 20, never);
    layer = std::make_unique<QueuelessMapLayer_t>(*selection, scale, progress, Factory(), cache.get(), screen.get(),
                                                     canvas, tileLayers, 0, &settings, &tiles);
  }
  // Releases the users before what they use: the layer, then the screen cache, then the map cache.
  // All go before the base class takes its installation down; left to the destructors, they would
  // outlive it.
  void TearDown() override {
    layer.reset();
    screen.reset();
    cache.reset();
    selection.reset();
    MapCacheProducts::TearDown();
  }
  // The screen point of a position.
  gdi::Point_t At(std::int32_t lat, std::int32_t lon) const {
    return scale.Projector().MapToScreen(geo::Position_t(lat, lon));
  }
  // Keeps the order of the search, so the expected lists check order too: detail maps come before
  // the basemap.
  std::vector<SearchEntry_t> Entries(const gdi::Point_t& point) {
    std::vector<SearchEntry_t> entries;
    // The loop binds to a member of the returned object, which keeps a returned temporary alive
    // until the loop ends.
    for (const map::NearestMapEntry_t& e : layer->ChooseSearchMaps(point).entries)
      entries.push_back({e.map.GetMapId(), e.areas, e.lines, e.points});
    return entries;
  }

  // The zoom levels below are those of the statute scale table, whatever
  // units the tests before these left behind.
  struct StatuteUnits_t {
    // Being declared ahead of the scale, this switches the units before the scale is built, and
    // puts the former ones back after the scale is gone.
    mat::DistUnitsTypes_t before = mat::GetUnitSettings().GetDistanceUnitsType();
    StatuteUnits_t() { mat::GetUnitSettings().SetDistanceUnitsType(mat::kStatuteDistance); }
    ~StatuteUnits_t() { mat::GetUnitSettings().SetDistanceUnitsType(before); }
  } units;
  maptest::SettingsStore_t store;
  map::DisplaySettings_t settings{store.key};
  std::unique_ptr<tdb::ProductSelection_t> selection;
  map::Scale_t scale{0, 5};
  maptest::ProgressRecorder progress;
  maptest::JobQueueRecorder queue;
  map::TileFactory_t tiles{vdtest::MakeTempDir("nearest").wstring() + L"/", queue, 16, 16};
  maptest::CairoLayers tileLayers;
  LayerCanvas_t canvas{200, 100};
  std::unique_ptr<map::MapCache_t> cache;
  std::unique_ptr<map::ScreenMapCache_t> screen;
  std::unique_ptr<QueuelessMapLayer_t> layer;
};

struct NearestCase_t {
  const char* what;
  maptest::ProductOptions_t options;
  std::int32_t lon;  // at the middle latitude of the columns
  std::vector<SearchEntry_t> expected;
};

// Makes a failing case print its description instead of its raw bytes.
void PrintTo(const NearestCase_t& c, std::ostream* out) { *out << c.what; }

// Switches off the basemap's areas and points, so a basemap entry expects only lines. The narrow
// zoom options switch off the opposite set, so a mix-up of the flags would show.
maptest::ProductOptions_t KeepBasemapOptions() {
  maptest::ProductOptions_t keep;
  keep.keepBasemapVisible = true;
  keep.basemapAreas = false;
  keep.basemapPoints = false;
  return keep;
}

// Detail maps only in the middle 100 x 100 pixels of the screen.
maptest::ProductOptions_t NarrowZoomOptions() {
  maptest::ProductOptions_t narrow;
  // Limits where the product's detail maps may show, so the same cache gives different answers at
  // different points of one screen.
  narrow.zoomRange = std::make_pair(0, 100);
  narrow.basemapLines = false;
  return narrow;
}

// kColumn1 lies 0x400000 semicircles west of the view's centre, beyond the 50 pixels that the
// narrow zoom range reaches to that side, while kColumn2 lies at the centre.
constexpr std::int32_t kColumn2 = 0x0A600000, kBorder23 = 0x0A800000, kColumn1 = 0x0A200000,
                       kWestOfAll = 0x09FD0000;
// Map id of the installed basemap; it has to agree with the kBasemapId that the test with an
// emptied cache expects.
constexpr std::uint32_t kNearestBase = 999;

class NearestMapChoice : public NearestMaps, public ::testing::WithParamInterface<NearestCase_t> {};

TEST_P(NearestMapChoice, DetailMapsUnderThePointAreSearchedAndTheBasemapWhenNoneQualifiesOrTheProductKeepsIt) {
  const NearestCase_t& c = GetParam();
  Install(c.options);
  EXPECT_EQ(Entries(At(0x11000000, c.lon)), c.expected);
}

// When detail maps are in the cache but none qualifies at the point, the basemap is searched with
// the product's flags. An empty cache is another case, tested below, where all three flags are
// set.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestMapChoice,
    ::testing::Values(
        NearestCase_t{"the map under the point", {}, kColumn2, {{2, true, true, true}}},
        NearestCase_t{"both maps whose areas meet the circle", {}, kBorder23,
                      {{2, true, true, true}, {3, true, true, true}}},
        NearestCase_t{"no detail map there: the basemap with the product's flags", KeepBasemapOptions(), kWestOfAll,
                      {{kNearestBase, false, true, false}}},
        NearestCase_t{"the product keeps its basemap", KeepBasemapOptions(), kColumn2,
                      {{2, true, true, true}, {kNearestBase, false, true, false}}},
        NearestCase_t{"outside the detail zoom range: the basemap alone", NarrowZoomOptions(), kColumn1,
                      {{kNearestBase, true, false, true}}},
        NearestCase_t{"inside the detail zoom range", NarrowZoomOptions(), kColumn2, {{2, true, true, true}}}));

TEST_F(NearestMaps, OfLayeredMapsOnlyThoseThatShowAtThePointAreSearched) {
  maptest::ProductOptions_t layered;
  layered.layered = true;
  // Map 1 over columns 1 and 2 under map 2 over column 2; map 3 over
  // column 3 wholly hidden by map 4 on top of it.
  maptest::DetailSpec_t wide = Column(1, 1);
  // Stretches map 1 over column 2, so there two maps cover the same point and only the layering
  // decides between them.
  wide.east = Column(2, 2).east;
  Install(layered, {wide, Column(2, 2), Column(3, 3), Column(4, 3)});
  struct Case_t {
    const char* what;
    std::int32_t lon;
    std::vector<SearchEntry_t> expected;
  } cases[] = {
      {"the part of map 1 that map 2 leaves", kColumn1, {{1, true, true, true}}},
      {"map 2 over map 1", kColumn2, {{2, true, true, true}}},
      {"map 4 over the hidden map 3", 0x0AA00000, {{4, true, true, true}}},
  };
  // Unlike at the border of two columns, where both maps are searched, each point here must give a
  // single map, though two cover it in columns 2 and 3.
  for (const Case_t& c : cases) EXPECT_EQ(Entries(At(0x11000000, c.lon)), c.expected) << c.what;
}

TEST_F(NearestMaps, TheQueryIsAnEightPixelCircleAtTheDrawResolutionAndAnEmptyCacheSearchesTheBasemapAlone) {
  Install({});
  const gdi::Point_t point(100.0f, 50.0f);
  const map::NearestMapQuery_t query = layer->ChooseSearchMaps(point);
  EXPECT_EQ(query.circle.centre, scale.Projector().ScreenToMap(point));
  EXPECT_EQ(query.circle.radius, std::uint32_t(scale.Projector().PixelsToSemicircles(8)));
  // The tolerance of 1 allows for the rounding to whole semicircles.
  EXPECT_NEAR(double(query.circle.radius), 8.0 * scale.GetScale(), 1.0);
  EXPECT_EQ(query.resolution, map::GetDrawResolution(scale.Projector()));

  // Without detail maps the basemap is searched for everything, whatever
  // the product lets it show under them.
  cache->Clear();
  EXPECT_EQ(Entries(point), (std::vector<SearchEntry_t>{{kBasemapId, true, true, true}}));
}

TEST_F(NearestMaps, WithoutAMapCacheNothingIsSearched) {
  Install({});
  map::MapDisplayLayer_t bare(*selection, scale, progress, Factory(), nullptr, nullptr, canvas, tileLayers, 0,
                              &settings, &tiles);
  // Choosing maps without a cache breaks a precondition and asserts.
  EXPECT_THROW(bare.ChooseSearchMaps(gdi::Point_t(100.0f, 50.0f)), glo::Assert_t);
  map::NearestResults_t results;
  // The public search has to notice the missing cache itself and return quietly, or the assertion
  // above would escape to its caller.
  EXPECT_NO_THROW(bare.FindNearest(map::NearestQuery_t{gdi::Point_t(100.0f, 50.0f)}, results));
}

TEST_F(NearestMaps, OnScreenTheMapLayerAsksForTilesOverBackgroundAndGridAndTheLabelsWaitForThem) {
  maptest::ProductOptions_t options;
  options.boundsFromBasemap = true;
  Install(options);
  map::LabelDisplayLayer_t labels(canvas, *layer);
  DirectDrawing_t drawing;
  drawing.fill = gdi::Rect_t(0, 0, 200, 100);
  DirectRendererScope_t scope(drawing);
  // On screen no map is rendered: the tiles are asked for instead.
  layer->Draw();
  EXPECT_EQ(drawing.made, 0);
  EXPECT_TRUE(layer->GetAssembler().IsActive());
  EXPECT_FALSE(queue.added.empty());
  // The draw hands the product over for the tile queue once; the override counts it and starts no
  // queue.
  EXPECT_EQ(layer->queueProducts, 1);
  // Not one pixel may keep the sentinel, so the background covers the whole canvas while the tiles
  // are on their way.
  EXPECT_EQ(canvas.CountOther(0, 0, 200, 100, kLayerSentinel), 200 * 100);

  // The labels wait for every tile, and never draw into a printout.
  const std::vector<std::uint32_t> before = canvas.Snapshot();
  // A precondition of the check: with all tiles done the labels would no longer have to wait, and
  // an unchanged picture would prove nothing.
  ASSERT_LT(layer->GetAssembler().GetPercentComplete(), 100u);
  labels.Draw();
  // Printing is switched on only after the map layer drew for the screen. In the printing test it
  // is on before that draw, and there the labels do appear.
  canvas.SetPrinting(true);
  labels.Draw();
  EXPECT_EQ(canvas.Snapshot(), before);
}

TEST(UserModeDisplayLayer, DrawsTheChosenMapsWithTheirLabelsAndReportsWhatItDrewToTheDisplay) {
  maptest::SettingsStore_t store;
  map::DisplaySettings_t settings(store.key);
  maptest::Products_t products;
  products.selection.Select(1);
  mpl::MapFactory_t mapFactory = mpl::MapFactory_t::CreatePrivate();
  map::MapCache_t cache(mapFactory, 1);
  maptest::CairoDisplay display(&products.selection, &mapFactory, &cache, nullptr);
  display.CreateCanvas();
  display.SetViewRect(gdi::Rect_t(0, 0, 200, 100));
  display.GetScale().Projector().SetView(map::ProjectorView_t{256.0, geo::Position_t(0, 0), 0.0});
  // The layer draws here and not on the display's own canvas; the size matches the view rectangle,
  // so screen points agree.
  LayerCanvas_t canvas(200, 100);
  struct Case_t {
    const char* what;
    std::uint8_t resolution;
    int detail;
    int finest;
  };
  // One layer draws the rounds in turn; the display keeps the OR of the
  // flags and the finest resolution.
  const Case_t cases[] = {
      {"nothing drawn reports nothing", 0, 0, 0},
      {"maps drawn up to 20 bits", 20, 1, 20},
      {"a coarser drawing keeps the finer resolution", 18, 1, 20},
      {"nothing drawn keeps what was reported", 0, 1, 20},
      {"a finer drawing", 23, 1, 23},
  };
  DirectDrawing_t drawing;
  // Covers 10 to 30 both ways, clear of the area where the label's pixels are counted, so each
  // check sees only its own drawing.
  drawing.fill = gdi::Rect_t(10, 10, 20, 20);
  drawing.label = LayerLabel(display.GetScale().Projector().ScreenToMap(gdi::Point_t(100, 50)));
  // Has to stand before the layer, which makes its renderer in its constructor.
  DirectRendererScope_t scope(drawing);
  map::UserModeDisplayLayer_t layer(cache, products.selection, display.GetScale(), display, canvas, &settings);
  EXPECT_EQ(layer.GetLayerOrder(), 1);
  EXPECT_EQ(layer.GetCanvasGroup(), 0);
  EXPECT_EQ(drawing.made, 1);
  // This layer renders straight onto its canvas, where printing goes through a separate one.
  EXPECT_FALSE(drawing.ownDrawingCanvas);
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // The one renderer reads this from the log at each draw, so every round can report another
    // resolution: 0, 20, 18, 0 and 23 leave the display at 0, 20, 20, 20 and 23.
    drawing.resolution = c.resolution;
    // Wipes the round before, whose pixels would otherwise satisfy the checks below without any
    // new drawing.
    canvas.GetRenderer().Clear(gdi::Color_t(kLayerSentinel));
    layer.Draw();
    EXPECT_EQ(int(display.HasDetailMaps()), c.detail);
    EXPECT_EQ(int(display.GetMapResolution()), c.finest);
    // The chosen maps are drawn directly, with their labels placed.
    EXPECT_TRUE(drawing.detail);
    // The relief follows the user's setting here, while a printout asks for it.
    EXPECT_EQ(drawing.relief, settings.GetDemShading());
    EXPECT_EQ(canvas.Pixel(15, 15), kLayerMapFill);
    EXPECT_GT(canvas.CountOther(60, 40, 140, 60, kLayerSentinel), 0);
  }
  // Five draws later there is still one renderer: it is made once and used again.
  EXPECT_EQ(drawing.made, 1);
}

}  // namespace
