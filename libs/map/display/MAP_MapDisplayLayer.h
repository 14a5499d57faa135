#pragma once
// The display layer that draws the map products of a display, and its
// companion that draws their labels once the map picture is complete.
//
// On screen the map layer never renders map features itself: it fills the
// background, draws the grid and lets its tile assembler copy the tiles it
// holds, so a paint stays short while the tile workers render. While the
// canvas prints, it renders the whole view once, directly, with the
// product's map renderer, and places the labels itself. It also chooses
// the maps a nearest search looks at.
//
// The layer is the view the assembler's tile manager asks about product,
// basemap, settings and scale. User interface thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "gdi/GDI_Types.h"
#include "map/display/MAP_DisplayIntf.h"
#include "map/features/MAP_NearestMapSearch.h"
#include "map/tiles/MAP_TileManager.h"
#include "mpl/MPL_FeatureTypeFilter.h"

namespace gdi {
class LayerFactoryIntf_t;
}
namespace mpl {
class MapFactory_t;
}
namespace tdb {
class ProductSelection_t;
}

namespace map {

class AssemblerListener_t;
class Assembler_t;
class BackgroundRenderer_t;
class CanvasIntf_t;
class DisplaySettings_t;
class LabelRendererIntf_t;
class MapCache_t;
class ProjectorIntf_t;
class Scale_t;
class ScreenMapCache_t;
class TileFactory_t;

class MapDisplayLayer_t : public DisplayLayerIntf_t, public TileViewIntf_t {
 public:
  // Pixels around the point within which map features are searched.
  static constexpr std::uint32_t kSearchRadius = 8;

  // Nothing is owned. The map cache and the screen map cache may be null
  // (a display of a copied collection searches nothing). The tile renderer
  // makes the off-screen images of the tiles. Null settings and tile
  // factory are the process-wide ones.
  MapDisplayLayer_t(tdb::ProductSelection_t& productSelection, Scale_t& scale, AssemblerListener_t& listener,
                    mpl::MapFactory_t& mapFactory, MapCache_t* mapCache, ScreenMapCache_t* screenMapCache,
                    CanvasIntf_t& canvas, gdi::LayerFactoryIntf_t& tileRenderer, std::int32_t displayMode,
                    DisplaySettings_t* settings = nullptr, TileFactory_t* tileFactory = nullptr);
  // The assembler goes first, then the label renderer, then the background
  // renderer.
  ~MapDisplayLayer_t() override;
  MapDisplayLayer_t(const MapDisplayLayer_t&) = delete;
  MapDisplayLayer_t& operator=(const MapDisplayLayer_t&) = delete;

  void FindNearest(const NearestQuery_t& query, NearestResults_t& results) override;
  std::int32_t GetLayerOrder() const override { return 0; }
  std::int32_t GetCanvasGroup() const override { return 0; }
  void Draw() override;

  // The maps a nearest search at the screen point looks at, the circle
  // around it and the draw resolution. Without a map cache glo::Assert_t.
  NearestMapQuery_t ChooseSearchMaps(const gdi::Point_t& point);

  Assembler_t& GetAssembler() { return *m_assembler; }

  // The tile manager's questions.
  const tdb::Product_t* GetProduct() const override;
  BasemapState_t GetBasemapState() const override;
  std::uint8_t GetBasemapFirstLevel() const override;
  bool SettingsWantDetailedMaps() const override;
  std::uint32_t GetDrawResolution() const override;
  bool OpensDetailedMapInView() override;
  std::int32_t GetDetail() const override;
  std::uint32_t GetScaleLevel() const override;
  geo::Position_t GetViewCentre() const override;
  void FillFilters(std::int32_t displayMode, std::vector<mpl::FeatureTypeFilter_t>& areaFilters,
                   std::vector<mpl::FeatureTypeFilter_t>& lineFilters,
                   mpl::FeatureTypeFilter_t& pointFilter) override;
  void SetQueueProduct(const tdb::Product_t& product) override;
  std::uint64_t GetTileSource() const override;

 private:
  // The whole view at once, for printing.
  void DrawDirect();
  // Printing leaves the background out where the product's own data cover
  // the whole box.
  bool ProductCoversBox(const geo::Box_t& box) const;

  CanvasIntf_t& m_canvas;
  tdb::ProductSelection_t& m_productSelection;
  Scale_t& m_scale;
  const ProjectorIntf_t& m_projector;
  mpl::MapFactory_t& m_mapFactory;
  MapCache_t* m_mapCache;
  ScreenMapCache_t* m_screenMapCache;
  std::int32_t m_displayMode;
  DisplaySettings_t& m_settings;
  TileFactory_t& m_tileFactory;
  // Declared last so that they go first, the assembler before the rest.
  std::unique_ptr<BackgroundRenderer_t> m_backgroundRenderer;
  std::unique_ptr<LabelRendererIntf_t> m_labelRenderer;
  std::unique_ptr<Assembler_t> m_assembler;
};

// Has the tiles' labels drawn over the map group once the assembler holds
// every tile of the view; never while printing, where the map layer placed
// its own.
class LabelDisplayLayer_t : public DisplayLayerIntf_t {
 public:
  // The layer must be a map display layer (else glo::Assert_t); it
  // outlives this one.
  LabelDisplayLayer_t(CanvasIntf_t& canvas, DisplayLayerIntf_t& layer);

  void FindNearest(const NearestQuery_t& /*query*/, NearestResults_t& /*results*/) override {}
  std::int32_t GetLayerOrder() const override { return 3; }
  std::int32_t GetCanvasGroup() const override { return 0; }
  void Draw() override;

 private:
  CanvasIntf_t& m_canvas;
  Assembler_t& m_assembler;
};

}  // namespace map
