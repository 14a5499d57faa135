// The selected-map and map-boundary layers over an installed product of a
// basemap and detail maps: which maps they mark, on which path, and how.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "MAP_MapCacheTestSupport.h"
#include "MAP_UserDataTestSupport.h"
#include "map/display/MAP_MapBoundaryDisplayLayer.h"
#include "map/display/MAP_SelectedMapDisplayLayer.h"
#include "map/geometry/MAP_CosProjector.h"
#include "tdb/TDB_ProductSelection.h"
#include "vdb/database/VDB_Database.h"

namespace {

using maptest::DetailSpec_t;
using maptest::RecordingCanvas_t;
using maptest::RecordingRenderer_t;

// 200 x 100 pixels, 0x10000 semicircles a pixel: column k of the fixture
// spans x from 64 (k - 1) to 64 k, every column the whole height.
map::CosProjector_t ColumnProjector() {
  // At 0x10000 a pixel the 100 pixels left of the centre are 0x640000, which puts x 0 at longitude
  // 0x0A000000, where column 1 begins. A column is 0x400000 wide, hence 64 pixels. Column 4 starts
  // at x 192 and shows only 8 pixels, and column 5 starts at 256, outside the screen.
  return map::CosProjector_t(0x10000, geo::Position_t(0x11000000, 0x0A640000), gdi::Rect_t(0, 0, 200, 100), 0.0);
}

// Records, besides the calls, the column each polygon drawn or filled
// covers (by the centre of its bounds).
class ColumnRenderer_t : public RecordingRenderer_t {
 public:
  ColumnRenderer_t() : RecordingRenderer_t(200, 100) {}
  void DrawPolygons(const gdi::PointBufferList_t& rings) override {
    // The base class is still called, because the tests also read its list of calls and its
    // pixels.
    outlined.push_back(ColumnOf(rings));
    RecordingRenderer_t::DrawPolygons(rings);
  }
  void FillPolygons(const gdi::PointBufferList_t& rings) override {
    filled.push_back(ColumnOf(rings));
    RecordingRenderer_t::FillPolygons(rings);
  }
  std::vector<int> outlined, filled;

 private:
  static int ColumnOf(const gdi::PointBufferList_t& rings) {
    // Starting from reversed extremes lets the first point set both bounds.
    float left = 1e9f, right = -1e9f;
    for (const auto& ring : rings)
      for (const gdi::Point_t& p : ring) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
      }
    // Column 2 spans x 64 to 128: its centre 96 divided by 64 is 1.5, the floor is 1, and adding 1
    // gives 2. Floor is used and not truncation, so that a shape left of the screen, centred at
    // -32, gives 0 and is not taken for column 1.
    return int(std::floor((left + right) / 2.0f / 64.0f)) + 1;
  }
};

// Order and repeats are dropped, so a map drawn twice counts once.
std::set<int> AsSet(const std::vector<int>& columns) { return {columns.begin(), columns.end()}; }

// Gives the layer fixed answers. The layer takes it by reference, so it must live until the
// drawing is done.
class Boundaries_t : public map::MapBoundaryDisplayLayer_t::Client_t {
 public:
  Boundaries_t(bool show, bool fill) : show(show), fill(fill) {}
  bool ShowBoundaries() const override { return show; }
  bool FillBoundaries() const override { return fill; }
  bool show, fill;
};

// Install builds a product and starts over with an empty map set, a new selection and new caches,
// so a test may call it repeatedly in a loop. It therefore comes before AddToMapSet and Load.
// Whether Load is called decides which way the layers search: without loaded detail maps they go
// by the view's box, otherwise by what is on the screen, the zoom range and the basemap's
// visibility. SelectedMaps and BoundaryMaps each draw with a new layer and recorder, so no result
// carries over.
class MapMarkingLayers : public maptest::MapCacheProducts {
 protected:
  void Install(const std::vector<std::uint32_t>& columns, const maptest::ProductOptions_t& options = {}) {
    std::vector<DetailSpec_t> details;
    // The map id equals the column number, so recorded columns can be compared directly with ids.
    for (std::uint32_t k : columns) details.push_back(Column(k, k));
    InstallMaps(details, options);
    // Maps entered before an earlier Install in the same test would otherwise still be marked.
    m_database.EraseAllMaps();
    m_database.EndTransaction();
    m_selection = std::make_unique<tdb::ProductSelection_t>();
    m_selection->Select(kTopo);
    // The screen map cache leaves its map cache when it goes.
    m_screen.reset();
    m_cache = std::make_unique<map::MapCache_t>(Factory(), 1);
    // Takes plain pointers to the cache and the projector, so both must outlive it.
    m_screen = std::make_unique<map::ScreenMapCache_t>(m_cache.get(), &m_projector, 0);
  }
  // Loads the detail maps of those columns.
  void Load(std::uint32_t first, std::uint32_t last) {
    Factory().SetViewBox(ColumnsBox(first, last));
    maptest::CountdownCancel_t never(-1);
    m_cache->Update(Topo(), 20, never);
  }
  void AddToMapSet(std::uint32_t mapId, std::uint32_t productId) {
    m_database.InsertMap(vdb::Map_t(mapId, L"Tile " + std::to_wstring(mapId), productId, L"", L""));
    m_database.EndTransaction();
  }
  // The columns the selected-map layer marks: fills and outlines.
  std::pair<std::set<int>, std::set<int>> SelectedMaps() {
    ColumnRenderer_t r;
    RecordingCanvas_t canvas(r);
    // The layer is a temporary that ends with this statement, so it holds no reference to the
    // caches when a test replaces them.
    map::SelectedMapDisplayLayer_t(m_database, *m_selection, m_projector, *m_cache, *m_screen, canvas, 1).Draw();
    return {AsSet(r.filled), AsSet(r.outlined)};
  }
  // The columns the boundary layer outlines and fills, and its calls.
  struct Boundary_t {
    std::vector<int> outlined, filled;
    std::vector<maptest::DrawCall_t> calls;
  };
  Boundary_t BoundaryMaps(bool show = true, bool fill = false) {
    ColumnRenderer_t r;
    RecordingCanvas_t canvas(r);
    const Boundaries_t client(show, fill);
    map::MapBoundaryDisplayLayer_t(*m_selection, m_projector, *m_cache, *m_screen, client, canvas).Draw();
    return {r.outlined, r.filled, r.calls};
  }
  void AddAllToMapSet(const std::vector<std::uint32_t>& columns) {
    for (std::uint32_t k : columns) AddToMapSet(k, kTopo);
  }

  map::CosProjector_t m_projector = ColumnProjector();
  vdb::Database_t m_database{vdb::Name_t(L""), 32};
  std::unique_ptr<tdb::ProductSelection_t> m_selection;
  std::unique_ptr<map::MapCache_t> m_cache;
  // Declared after the cache, so it is destroyed first and can still leave the cache properly.
  std::unique_ptr<map::ScreenMapCache_t> m_screen;
};

TEST_F(MapMarkingLayers, AnEmptyMapSetMarksNothingEvenWithMapsOnScreen) {
  Install({1, 2, 3});
  Load(1, 2);
  // Makes sure that maps are on the screen; otherwise the empty result would say nothing about the
  // empty set.
  ASSERT_EQ(m_screen->GetCount(), 2u);
  EXPECT_EQ(SelectedMaps(), (std::pair<std::set<int>, std::set<int>>{}));
}

TEST_F(MapMarkingLayers, AMapIsMarkedWhenTheSetHoldsItsIdWithTheProductsId) {
  Install({1, 2, 3});
  AddToMapSet(2, kTopo);
  // Id and product must match together: maps 1 and 3 are in the set only under the other product,
  // so map 2 alone is marked.
  AddToMapSet(3, kTopo + 1);  // the same map id of another product
  AddToMapSet(1, kTopo + 1);
  EXPECT_EQ(SelectedMaps().first, std::set<int>{2});
}

TEST_F(MapMarkingLayers, LayeredMapsAreOutlinedOthersFilledTranslucent) {
  for (const bool layered : {false, true}) {
    maptest::ProductOptions_t options;
    options.layered = layered;
    Install({1, 2}, options);
    AddAllToMapSet({1, 2});
    // Drawn here and not through SelectedMaps, because pen colour, width and pixels are needed
    // besides the columns.
    ColumnRenderer_t r;
    RecordingCanvas_t canvas(r);
    map::SelectedMapDisplayLayer_t(m_database, *m_selection, m_projector, *m_cache, *m_screen, canvas, 1).Draw();
    if (layered) {
      EXPECT_EQ(AsSet(r.outlined), (std::set<int>{1, 2}));
      EXPECT_TRUE(r.filled.empty());
      for (const auto& c : r.Of("DrawPolygons")) {
        EXPECT_EQ(c.colour, map::VdbRenderer_t::kSelectedMapPen);
        EXPECT_EQ(c.width, 5.0f);
      }
    } else {
      EXPECT_EQ(AsSet(r.filled), (std::set<int>{1, 2}));
      EXPECT_TRUE(r.outlined.empty());
      // Translucent red inside the map.
      const std::uint32_t inside = r.PixelAt(32, 50);
      // The top byte is alpha, here 32 of 255. Red is only compared with blue below, so the check
      // does not depend on the exact stored shade.
      EXPECT_EQ(inside >> 24, 0x20u);
      EXPECT_GT((inside >> 16) & 0xFF, inside & 0xFF);
    }
  }
}

TEST_F(MapMarkingLayers, WithoutDetailMapsBothSearchTheWholeViewWhateverTheZoomRange) {
  struct Case_t {
    std::optional<std::pair<std::int32_t, std::int32_t>> zoomRange;
  };
  // No range, the range that a later test uses as holding the view, and a higher one: with nothing
  // loaded the result must be the same for all three.
  for (const Case_t& c : {Case_t{}, Case_t{std::pair{50, 400}}, Case_t{std::pair{500, 900}}}) {
    maptest::ProductOptions_t options;
    options.zoomRange = c.zoomRange;
    Install({1, 2, 3, 5}, options);  // column 5 lies beyond the view
    AddAllToMapSet({1, 2, 3, 5});
    EXPECT_EQ(SelectedMaps().first, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(AsSet(BoundaryMaps().outlined), (std::set<int>{1, 2, 3}));
  }
}

TEST_F(MapMarkingLayers, WithDetailMapsAndNoZoomRangeOnlyTheScreenMapsAreMarked) {
  maptest::ProductOptions_t options;
  // Even with the basemap kept visible, column 3 stays unmarked: it lies in the view at x 128 to
  // 192 and in the map set, but it is not loaded.
  options.keepBasemapVisible = true;
  Install({1, 2, 3}, options);
  AddAllToMapSet({1, 2, 3});
  Load(1, 2);
  EXPECT_EQ(SelectedMaps().first, (std::set<int>{1, 2}));
  EXPECT_EQ(AsSet(BoundaryMaps().outlined), (std::set<int>{1, 2}));
}

TEST_F(MapMarkingLayers, InsideTheZoomRangeTheBoxPathCoversWhatTheBasemapShows) {
  for (const bool keep : {true, false}) {
    maptest::ProductOptions_t options;
    options.zoomRange = std::pair{50, 400};
    options.keepBasemapVisible = keep;
    Install({1, 2, 3, 4}, options);
    AddAllToMapSet({1, 2, 3, 4});
    Load(1, 2);  // columns 1 and 2 cover x 0 to 128
    const std::set<int> selected = SelectedMaps().first;
    const std::set<int> outlined = AsSet(BoundaryMaps().outlined);
    // Column 2 ends at x 128, exactly where the remaining box begins, and is not checked. Columns
    // 3 and 4 lie in the box either way, so only column 1 tells the two searches apart.
    for (const std::set<int>* marked : {&selected, &outlined}) {
      // The whole view, or only the box around x 128 to 200.
      EXPECT_EQ(marked->count(1), keep ? 1u : 0u) << keep;
      EXPECT_EQ(marked->count(3), 1u) << keep;
      EXPECT_EQ(marked->count(4), 1u) << keep;
    }
  }
}

TEST_F(MapMarkingLayers, NothingWhileTheBasemapIsClosed) {
  Install({1, 2});
  AddAllToMapSet({1, 2});
  // A cache over a factory of its own, which has no basemap open.
  m_screen.reset();
  // The product stays installed and the map set filled, so the closed basemap is the only reason
  // left for marking nothing.
  m_cache = std::make_unique<map::MapCache_t>(mpl::MapFactory_t::CreatePrivate(), 1);
  m_screen = std::make_unique<map::ScreenMapCache_t>(m_cache.get(), &m_projector, 0);
  EXPECT_EQ(SelectedMaps(), (std::pair<std::set<int>, std::set<int>>{}));
  // Both switches are on, and still not a single call may reach the renderer.
  EXPECT_TRUE(BoundaryMaps(true, true).calls.empty());
  // Not even the selection is asked then.
  m_selection->Clear();
  EXPECT_NO_THROW(SelectedMaps());
}

TEST_F(MapMarkingLayers, BoundariesFollowTheClientAndAreGrey) {
  struct Case_t {
    bool show, fill;
  };
  Install({1, 2});
  // One installation serves all four cases, since each draws with a layer of its own. Showing and
  // filling are independent: filling alone gives fills without outlines.
  for (const Case_t& c : {Case_t{false, false}, Case_t{true, false}, Case_t{false, true}, Case_t{true, true}}) {
    const Boundary_t b = BoundaryMaps(c.show, c.fill);
    const std::set<int> both{1, 2}, none;
    EXPECT_EQ(AsSet(b.outlined), c.show ? both : none) << c.show << c.fill;
    EXPECT_EQ(AsSet(b.filled), c.fill ? both : none) << c.show << c.fill;
    for (const auto& call : b.calls) {
      if (call.op == "DrawPolygons") {
        EXPECT_EQ(call.colour, map::VdbRenderer_t::kBoundaryPen);
      }
      if (call.op == "FillPolygons") {
        EXPECT_EQ(call.colour, map::VdbRenderer_t::kBoundaryFill);
      }
    }
  }
}

TEST_F(MapMarkingLayers, AMapWithoutItsImageFileGetsNoBoundaryOnTheBoxPath) {
  Install({1, 2, 3});
  // Removed after the installation, so the product still lists the map while its image is missing.
  // Nothing is loaded, which keeps the layers on the box search.
  std::filesystem::remove(ImagePath(2));
  EXPECT_EQ(AsSet(BoundaryMaps().outlined), (std::set<int>{1, 3}));
  // The map set still marks it: that test is the set's alone.
  AddToMapSet(2, kTopo);
  EXPECT_EQ(SelectedMaps().first, std::set<int>{2});
}

TEST_F(MapMarkingLayers, OnScreenDetailMapsWithoutAreasCountOnlyWhereTheBasemapShows) {
  for (const bool keep : {true, false}) {
    maptest::ProductOptions_t options;
    options.keepBasemapVisible = keep;
    Install({1, 2, 3, 4}, options);
    Load(1, 4);  // the whole screen is covered
    // Columns 1 to 4 reach x 256, past the screen's 200 pixels, so a basemap that is not kept
    // visible shows nowhere and no boundary remains.
    const std::set<int> expected = keep ? std::set<int>{1, 2, 3, 4} : std::set<int>{};
    EXPECT_EQ(AsSet(BoundaryMaps().outlined), expected) << keep;
  }
}

TEST_F(MapMarkingLayers, SlotsOfTheLayers) {
  Install({1});
  RecordingRenderer_t r;
  RecordingCanvas_t canvas(r);
  const Boundaries_t client(true, false);
  map::SelectedMapDisplayLayer_t selected(m_database, *m_selection, m_projector, *m_cache, *m_screen, canvas, 1);
  map::MapBoundaryDisplayLayer_t boundary(*m_selection, m_projector, *m_cache, *m_screen, client, canvas);
  EXPECT_EQ(selected.GetLayerOrder(), 2);
  EXPECT_EQ(selected.GetCanvasGroup(), 1);
  // The canvas group of the selected-map layer is the last constructor argument, so 2 gives 2
  // where 1 gave 1. The boundary layer takes no such argument and answers 0.
  EXPECT_EQ(map::SelectedMapDisplayLayer_t(m_database, *m_selection, m_projector, *m_cache, *m_screen, canvas, 2)
                .GetCanvasGroup(),
            2);
  EXPECT_EQ(boundary.GetLayerOrder(), 2);
  EXPECT_EQ(boundary.GetCanvasGroup(), 0);
}

}  // namespace
