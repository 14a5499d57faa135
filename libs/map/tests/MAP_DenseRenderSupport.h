#pragma once
// The generated dense products installed once per test program, and what a
// renderer needs to draw one 512 x 512 tile of them at 128 units per pixel:
// a map cache over a private map factory, the product selection, a scale,
// two tile canvases, a labeler and the display settings' filters.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>
#include <memory>
#include <vector>

#include "gdi/GDI_Layer.h"
#include "map/geometry/MAP_Scale.h"
#include "map/maps/MAP_MapCache.h"
#include "map/render/MAP_MapRenderer.h"
#include "map/render/MAP_SimpleLabeler.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/tiles/MAP_TileCanvas.h"
#include "mapkit/MapKitDense.h"
#include "mpl/MPL_MapFactory.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_ProductSelection.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace maptest {

inline constexpr int kDenseTile = 512;
inline constexpr double kDenseScale = 128.0;

inline const mapkit::DenseProduct& DenseProductOnce() {
  static const mapkit::DenseProduct product = mapkit::GenerateDense({});
  return product;
}

// Installs the dense products into a machine store of the test program's
// own, once for each kind of chart, and makes the product directory read it.
inline void UseDenseProducts(bool marineOverlay = false, bool marineCardFlag = false) {
  static std::map<std::pair<bool, bool>, std::filesystem::path> installed;
  auto found = installed.find({marineOverlay, marineCardFlag});
  if (found == installed.end()) {
    mapkit::DenseOptions options;
    options.marineOverlay = marineOverlay;
    options.marineCardFlag = marineCardFlag;
    const std::filesystem::path d = vdtest::MakeTempDir("denserender");
    mapkit::InstallDense(marineOverlay || marineCardFlag ? mapkit::GenerateDense(options) : DenseProductOnce(),
                         d / "maps", d / "machine.sqlite");
    found = installed.emplace(std::make_pair(marineOverlay, marineCardFlag), d).first;
  }
  std::shared_ptr<win::RegStore_t> store;
  ASSERT_EQ(win::RegStore_t::Open((found->second / "machine.sqlite").wstring(), true, store), 0u);
  const win::RegKey_t root = win::RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", false);
  tdb::ProductDir_t::ResetInstance(&root);
}

inline gdi::Layer_t& LayerOf(map::TileCanvas_t& canvas) { return static_cast<gdi::Layer_t&>(canvas.GetLayer()); }

// One tile of a dense product centred on the position.
struct DenseTileRig_t {
  map::MapCache_t cache{mpl::MapFactory_t::CreatePrivate(), 0};
  tdb::ProductSelection_t selection;
  map::Scale_t scale{0, 0, false};
  map::TileCanvas_t area{std::make_unique<gdi::Layer_t>(gdi::Size_t(kDenseTile, kDenseTile), 1)};
  map::TileCanvas_t line{std::make_unique<gdi::Layer_t>(gdi::Size_t(kDenseTile, kDenseTile), 1)};
  std::unique_ptr<map::SimpleLabeler_t> labeler;
  std::vector<mpl::FeatureTypeFilter_t> areaGroups, lineGroups;
  mpl::FeatureTypeFilter_t pointFilter;
  std::int32_t displayMode = 0;
  thr::CancelRequestedFunctor_t cancel;

  DenseTileRig_t(std::uint32_t product, const geo::Position_t& centre, bool openBasemap = true,
                 double scaleValue = kDenseScale) {
    selection.Select(product);
    map::DisplaySettings_t::Instance().SelectFeatureFilters(selection, areaGroups, lineGroups, pointFilter,
                                                             displayMode);
    const gdi::Rect_t rect(0, 0, kDenseTile, kDenseTile);
    scale.SetScreenRect(rect);
    scale.Projector().SetReferenceLatitude(selection.GetProduct().GetReferenceLatitude(nullptr));
    scale.Projector().SetScale(scaleValue);
    scale.Projector().SetCenter(centre);
    area.SetDrawingRect(rect);
    line.SetDrawingRect(rect);
    area.GetRenderer().SetClipRect(rect);
    line.GetRenderer().SetClipRect(rect);
    labeler = std::make_unique<map::SimpleLabeler_t>(rect, scale.GetVisibleBox());
    mpl::MapFactory_t& factory = cache.GetMapFactory();
    factory.SetProduct(product);
    if (!openBasemap) return;
    factory.OpenBaseMap(centre, 20, L"");
    factory.SetViewBox(scale.GetVisibleBox());
  }

  std::unique_ptr<map::MapRendererIntf_t> Make(const map::MapRendererSources_t& sources = {}) {
    return map::CreateMapRenderer(&area, &line, labeler.get(), &cache, &selection, &scale, &areaGroups, &lineGroups,
                                  &pointFilter, &map::DisplaySettings_t::Instance(), &displayMode, 1, &cancel,
                                  sources);
  }
  std::uint32_t AreaPixel(int x, int y) { return LayerOf(area).GetDibSection().GetPixel(x, y); }
  std::uint32_t LinePixel(int x, int y) { return LayerOf(line).GetDibSection().GetPixel(x, y); }
};

// Centres of places of the dense product's grid: a cell of a detail map
// (row, column of cells from the north-west), and beyond the grid.
inline geo::Position_t DenseCellCentre(int row, int column) {
  return geo::Position_t(mapkit::kDenseNorth - row * mapkit::kDenseCell - mapkit::kDenseCell / 2,
                         mapkit::kDenseWest + column * mapkit::kDenseCell + mapkit::kDenseCell / 2);
}

}  // namespace maptest
