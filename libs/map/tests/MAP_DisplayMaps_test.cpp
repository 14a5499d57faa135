// A display collection and a display over real detail maps: the collection
// made from a map factory selects the product and its display map cache
// loads the maps in view; a display with a map cache keeps a screen map
// cache that follows it; relief shading takes the maps of a screen map
// cache.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "MAP_MapCacheTestSupport.h"
#include "MAP_SettingsTestSupport.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_Canvas.h"
#include "map/display/MAP_Display.h"
#include "map/display/MAP_DisplayCollection.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/maps/MAP_ScreenMapCache.h"
#include "map/render/MAP_DemShader.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapReference.h"
#include "tdb/TDB_ProductSelection.h"

namespace {

std::vector<std::uint32_t> HeldMapIds(map::MapCache_t& cache) {
  std::vector<std::uint32_t> ids;
  for (auto it = cache.Begin(); it != cache.End(); ++it) ids.push_back((*it)->GetMapId());
  return ids;
}

// A display of the collection with a screen of 400 x 300 pixels.
struct MapsProbeDisplay_t : map::DisplayIntf_t {
  map::Scale_t scale{0, 5};
  std::set<map::MapListener_t*> listeners;
  MapsProbeDisplay_t() { scale.SetScreenRect(gdi::Rect_t(0, 0, 400, 300)); }
  void FindNearest(const map::NearestQuery_t&, map::NearestResults_t&) override {}
  map::Scale_t& GetScale() override { return scale; }
  const map::Scale_t& GetScale() const override { return scale; }
  void AddMapListener(map::MapListener_t* l) override { listeners.insert(l); }
  void RemoveMapListener(map::MapListener_t* l) override { listeners.erase(l); }
  bool IsComplete() const override { return true; }
  std::int32_t GetKind() const override { return 0; }
};

// A display without a window: no canvas, no timer.
struct WindowlessDisplay_t : map::Display_t {
  WindowlessDisplay_t(tdb::ProductSelection_t* selection, mpl::MapFactory_t* factory, map::MapCache_t* cache)
      : map::Display_t(selection, factory, cache, nullptr, 0, 0, 0) {}
  map::Canvas_t& GetCanvas() override { throw glo::Assert_t(__FILE__, __LINE__); }
  const map::Canvas_t& GetCanvas() const override { throw glo::Assert_t(__FILE__, __LINE__); }
  void CreateCanvas() override {}
  win::CallbackTimerIntf_t* GetTimer() override { return nullptr; }
  bool HasFocus() const override { return false; }
};

class DisplayMaps : public maptest::MapCacheProducts {
 protected:
  void SetUp() override {
    MapCacheProducts::SetUp();
    std::vector<maptest::DetailSpec_t> details;
    for (std::uint32_t k = 1; k <= 4; ++k) details.push_back(Column(k, k));
    InstallMaps(details);
  }
  void LoadColumns(map::MapCache_t& cache, std::uint32_t first, std::uint32_t last) {
    Factory().SetViewBox(ColumnsBox(first, last));
    maptest::CountdownCancel_t never(-1);
    cache.Update(Topo(), 20, never);
  }
};

TEST_F(DisplayMaps, ACollectionFromAFactorySelectsTheProductAndItsMapCacheLoadsTheMapsInView) {
  maptest::SettingsStore_t store;
  map::DisplaySettings_t settings(store.key);
  map::DisplayCollection_t collection(Factory(), nullptr, &settings);
  MapsProbeDisplay_t display;
  collection.AddDisplay(&display);
  collection.SetProduct(Topo(), L"", L"", 0);
  EXPECT_EQ(collection.GetProduct().GetId(), kTopo);
  EXPECT_EQ(Factory().GetProduct(), kTopo);

  map::MapCache_t* cache = collection.GetDisplayMapCache();
  ASSERT_NE(cache, nullptr);
  // The cache works over the same factory: the view the test gives it is
  // the one the cache loads from.
  Factory().SetViewBox(ColumnsBox(2, 3));
  collection.UpdateMapCache(20);
  EXPECT_TRUE(cache->HasPendingUpdate());
  cache->ApplyPendingUpdate();
  EXPECT_EQ(HeldMapIds(*cache), (std::vector<std::uint32_t>{2, 3}));
  EXPECT_FALSE(collection.GetMapCache()->IsEmpty());

  // A copy shares the factory but has no cache.
  map::DisplayCollection_t copy(collection);
  EXPECT_EQ(copy.GetDisplayMapCache(), nullptr);

  collection.Close();
  EXPECT_TRUE(HeldMapIds(*cache).empty());
}

TEST_F(DisplayMaps, ADisplayWithAMapCacheHasAScreenMapCacheThatFollowsItUntilTheDisplayGoes) {
  tdb::ProductSelection_t selection;
  map::MapCache_t cache(Factory(), 1);
  {
    WindowlessDisplay_t bare(&selection, &Factory(), nullptr);
    EXPECT_EQ(bare.GetScreenMapCache(), nullptr);
  }
  LoadColumns(cache, 1, 1);
  auto display = std::make_unique<WindowlessDisplay_t>(&selection, &Factory(), &cache);
  map::ScreenMapCache_t* screen = display->GetScreenMapCache();
  ASSERT_NE(screen, nullptr);
  // Maps held before the display came are heard of too.
  EXPECT_EQ(screen->GetCount(), 1u);
  // The view over the first columns; the window is not active yet, so the
  // display has no screen and no map shows on it.
  display->GetScale().SetView(map::ProjectorView_t{0x10000, geo::Position_t(0x11000000, 0x0A600000), 0.0});
  LoadColumns(cache, 1, 2);
  ASSERT_EQ(screen->GetCount(), 2u);
  for (auto it = screen->Begin(); it != screen->End(); ++it) EXPECT_TRUE((*it)->screenRegion.IsEmpty());
  EXPECT_TRUE(screen->GetUncoveredRegion().IsEmpty());
  display->SetViewRect(gdi::Rect_t(0, 0, 200, 100));
  LoadColumns(cache, 2, 4);
  EXPECT_EQ(screen->GetCount(), 3u);
  // Column 2 covers x 68 to 132 of the screen.
  EXPECT_FALSE(screen->GetUncoveredRegion().Contains({100.0f, 50.0f}));
  std::vector<std::uint32_t> onScreen;
  for (auto it = screen->Begin(); it != screen->End(); ++it) onScreen.push_back((*it)->map->GetMapId());
  EXPECT_EQ(onScreen, HeldMapIds(cache));
  cache.Clear();
  EXPECT_EQ(screen->GetCount(), 0u);
  EXPECT_TRUE(screen->IsMapCacheEmpty());

  // Gone with the display, it no longer listens: the cache keeps working.
  display.reset();
  LoadColumns(cache, 1, 2);
  EXPECT_EQ(HeldMapIds(cache), (std::vector<std::uint32_t>{1, 2}));
}

// Columns 1 and 2 carry elevation over their whole area, column 3 none.
class ShadedScreenMaps : public maptest::MapCacheProducts {
 protected:
  void SetUp() override {
    MapCacheProducts::SetUp();
    std::vector<maptest::DetailSpec_t> details;
    for (std::uint32_t k = 1; k <= 3; ++k) {
      maptest::DetailSpec_t d = Column(k, k);
      if (k < 3) d.elevation = maptest::FlatElevation_t{10, d.north, d.west};
      details.push_back(d);
    }
    maptest::ProductOptions_t options;
    options.hasElevation = true;
    InstallMaps(details, options);
  }
};

// Asks the shader's chooser, for a tile inside each column, every map it
// offers.
struct ChooserProbe_t : map::SlopeGridReaderIntf_t {
  std::vector<std::vector<std::uint32_t>> offered;  // per column
  void ReadSlopeGrid(std::uint32_t, std::uint32_t, const geo::Box_t&, const map::DemMapChooser_t& chooser,
                     const map::SlopeBlockSink_t&) override {
    for (std::int32_t k = 1; k <= 3; ++k) {
      const std::int32_t west = 0x0A000000 + (k - 1) * 0x400000 + 0x100000;
      const geo::Box_t tile(0x11400000, 0x11000000, west + 0x100000, west);
      std::vector<std::uint32_t> ids;
      for (bool first = true;; first = false) {
        const mpl::Map_t* map = chooser(tile, first);
        if (map == nullptr || ids.size() > 3) break;
        ids.push_back(map->GetMapId());
      }
      offered.push_back(ids);
    }
  }
};

TEST_F(ShadedScreenMaps, TheShaderTakesTheScreenMapCachesMapsInItsOrderAndChoosesThoseWithElevation) {
  map::MapCache_t cache(Factory(), 1);
  map::CosProjector_t projector(0x10000, geo::Position_t(0x11000000, 0x0A600000), gdi::Rect_t(0, 0, 200, 100), 0.0);
  map::ScreenMapCache_t screen(&cache, &projector, 0);
  map::ScreenShadedMaps_t shaded(&screen);
  EXPECT_TRUE(shaded.GetMapsOnScreen().empty());

  // Asked for through a pending update, which reading runs.
  Factory().SetViewBox(ColumnsBox(1, 3));
  cache.SetPendingUpdate(Topo(), 20);
  std::vector<std::uint32_t> ids;
  for (const mpl::Map_t* map : shaded.GetMapsOnScreen()) ids.push_back(map->GetMapId());
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 3}));
  std::vector<std::uint32_t> order;
  for (auto it = screen.Begin(); it != screen.End(); ++it) order.push_back((*it)->map->GetMapId());
  EXPECT_EQ(ids, order);

  ChooserProbe_t reader;
  map::DemShader_t shader(&shaded, nullptr, 0, &reader);
  shader.Resize(gdi::Size_t{200.0f, 100.0f}, 1.0);
  shader.ShadeAllMaps(projector);
  EXPECT_EQ(reader.offered, (std::vector<std::vector<std::uint32_t>>{{1}, {2}, {}}));

  cache.Clear();
  EXPECT_TRUE(shaded.GetMapsOnScreen().empty());
}

}  // namespace
