#pragma once
// What the assembler's and map layers' tests share: a progress recorder, a
// label recorder, a display without a window, a view over a product
// selection and solid-coloured tiles.

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "gdi/GDI_Layer.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_Canvas.h"
#include "map/display/MAP_Display.h"
#include "map/render/MAP_LabelRenderer.h"
#include "map/tests/MAP_TileTestSupport.h"
#include "map/tiles/MAP_AssemblerListener.h"
#include "map/tiles/MAP_Tile.h"
#include "map/tiles/MAP_TileManager.h"
#include "tdb/TDB_ProductSelection.h"

namespace maptest {

struct ProgressRecorder : map::AssemblerListener_t {
  using Report_t = std::tuple<int, int, int>;
  std::vector<Report_t> reports;
  void OnAssemblyProgress(std::uint8_t detailed, std::uint8_t resolution, std::int32_t percent) override {
    reports.emplace_back(int(detailed), int(resolution), int(percent));
  }
  Report_t Last() const { return reports.empty() ? Report_t(-1, -1, -1) : reports.back(); }
};

// Texts 8 pixels a character wide and 10 high; drawings are recorded.
struct LabelRecorder : map::LabelRendererIntf_t {
  std::vector<std::wstring> drawn;
  gdi::Size_t MeasureText(const std::wstring& text, const map::FontKey_t&) override {
    return {8.0f * float(text.size()), 10.0f};
  }
  void DrawLabel(map::Label_t& label, const gdi::Point_t&, const map::GenericScreenBox_t&, float) override {
    drawn.push_back(label.GetText());
  }
};

// Off-screen layers drawn by the cairo renderer, which copies when
// blending is off.
struct CairoLayers : gdi::LayerFactoryIntf_t {
  int made = 0;
  std::unique_ptr<gdi::LayerIntf_t> CreateLayer(const gdi::Size_t& size) override {
    ++made;
    return std::make_unique<gdi::Layer_t>(size, 0);
  }
};

// The program's display without a window: its canvas layers are cairo
// layers; its map layers are the ones the display makes, over the map
// factory and the display map cache or the tiles' renderer given.
struct CairoDisplay : map::Display_t {
  CairoLayers layers;
  std::unique_ptr<map::Canvas_t> canvas;
  CairoDisplay(tdb::ProductSelection_t* selection, mpl::MapFactory_t* mapFactory, map::MapCache_t* cache,
               gdi::RenderIntf_t* tiles)
      : map::Display_t(selection, mapFactory, cache, tiles, 0, 0, 0) {}
  map::Canvas_t& GetCanvas() override {
    glo::Assert(canvas != nullptr, __FILE__, __LINE__);
    return *canvas;
  }
  const map::Canvas_t& GetCanvas() const override {
    glo::Assert(canvas != nullptr, __FILE__, __LINE__);
    return *canvas;
  }
  void CreateCanvas() override { canvas = std::make_unique<map::Canvas_t>(GetScale(), layers); }
  win::CallbackTimerIntf_t* GetTimer() override { return nullptr; }
  bool HasFocus() const override { return false; }
};

// The map display layer's side of the tile manager, over a selection:
// the basemap is open over the product's box and detail maps open.
struct SelectionView : map::TileViewIntf_t {
  explicit SelectionView(const tdb::ProductSelection_t& s) : selection(s) {}
  const tdb::ProductSelection_t& selection;
  bool basemapOpen = true;
  bool wantDetail = false;
  std::uint32_t drawResolution = 24;
  std::uint32_t level = 5;
  int productsGiven = 0;
  const tdb::Product_t* GetProduct() const override {
    return selection.HasProduct() ? &selection.GetProduct() : nullptr;
  }
  map::BasemapState_t GetBasemapState() const override {
    return {basemapOpen, selection.HasProduct() ? selection.GetProduct().GetRecord().box : geo::Box_t()};
  }
  std::uint8_t GetBasemapFirstLevel() const override { return 10; }
  bool SettingsWantDetailedMaps() const override { return wantDetail; }
  std::uint32_t GetDrawResolution() const override { return drawResolution; }
  bool OpensDetailedMapInView() override { return true; }
  std::int32_t GetDetail() const override { return 0; }
  std::uint32_t GetScaleLevel() const override { return level; }
  geo::Position_t GetViewCentre() const override { return geo::Position_t(0, 0); }
  void FillFilters(std::int32_t, std::vector<mpl::FeatureTypeFilter_t>&, std::vector<mpl::FeatureTypeFilter_t>&,
                   mpl::FeatureTypeFilter_t&) override {}
  void SetQueueProduct(const tdb::Product_t&) override { ++productsGiven; }
  std::uint64_t GetTileSource() const override { return source; }
  // What the product's tiles are drawn from.
  std::uint64_t source = 0x5EED;
};

// A drawn tile of one colour at the resolution, carrying the labels.
inline map::TilePtr_t MakeSolidTile(const map::TileDescriptor_t& d, std::uint32_t argb, std::uint8_t resolution = 24,
                                    const std::vector<map::Label_t>& labels = {}) {
  map::TilePtr_t tile(new map::Tile_t(d, nullptr));
  FakeTileRenderServices services;
  services.resolution = resolution;
  RenderWith(*tile, services, false);
  gdi::DibSection_t& image = tile->GetAreaLayer().GetDibSection();
  for (int i = 0; i < image.GetPixelCount(); ++i) image.GetPixels()[i] = argb;
  for (const map::Label_t& l : labels) tile->GetLabeler().AddLabel(l);
  return tile;
}

}  // namespace maptest
