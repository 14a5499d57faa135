#pragma once
// Puts the tiles of one map display layer together into off-screen images
// and draws them on the display, rotated with the view: a basic image and,
// inside the detail rectangle of a product with a zoom range, a detailed
// one. Reports to the display how far the picture is. Owns the view's tile
// manager and its tile labelers. User interface thread only; inactive until
// the first Draw.

#include <cstdint>
#include <memory>
#include <vector>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Box.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/geometry/MAP_ScaleIntf.h"
#include "map/tiles/MAP_AssemblerListener.h"
#include "map/tiles/MAP_TileFactory.h"
#include "map/tiles/MAP_TileLabeler.h"
#include "map/tiles/MAP_TileManager.h"
#include "tdb/TDB_ProductSelection.h"

namespace gdi {
class LayerFactoryIntf_t;
class LayerIntf_t;
class RenderIntf_t;
}  // namespace gdi

namespace map {

class LabelRendererIntf_t;
class Scale_t;

class Assembler_t : public TileFactoryListener_t,
                    public ScaleListener_t,
                    public tdb::ProductSelectionListener_t,
                    public TileManagerListener_t {
 public:
  // The fill under the tiles where the product's coverage holds the image;
  // elsewhere the image is transparent so what lies below shows through.
  static constexpr std::uint32_t kCoveredFill = 0xFFEBEBEBu;
  static constexpr std::uint32_t kUncoveredFill = 0x00000000u;

  // Nothing is owned; the view answers the tile manager's questions about
  // product, basemap and settings (the map display layer in the program).
  // Registers with the product selection, the scale and the factory.
  Assembler_t(AssemblerListener_t& progressListener, tdb::ProductSelection_t& productSelection, TileViewIntf_t& view,
              Scale_t& scale, TileFactory_t& factory, gdi::LayerFactoryIntf_t& tileRenderer,
              LabelRendererIntf_t& labelRenderer, std::int32_t displayMode);
  ~Assembler_t() override;
  Assembler_t(const Assembler_t&) = delete;
  Assembler_t& operator=(const Assembler_t&) = delete;

  // Every paint of the map display layer; the first one starts the work.
  void Draw(gdi::RenderIntf_t& renderer);
  std::uint32_t GetPercentComplete() const;
  // Before labels are drawn: which labeler draws where.
  void UpdateLabelerModes();

  // Tile factory.
  void OnTilesFlushed() override;
  virtual void RefreshTiles();
  // Scale.
  void OnScreenBoxChanged() override;
  void OnScaleChanged(const ProjectorView_t& view) override;
  // Product selection.
  void OnProductSelectionChanged() override;
  // Tile manager.
  void OnTileReady(const ConstTilePtr_t& tile) override;
  void OnTilesChanged(const std::vector<TileDescriptor_t>& removed,
                      const std::vector<TileDescriptor_t>& added) override;
  void OnTilesCleared() override;
  void OnTilesStale(const std::vector<TileDescriptor_t>& descriptors) override;
  void OnAllTilesPresent() override;

  TileManager_t& GetTileManager() { return *m_tileManager; }
  TileLabeler_t& GetBasicLabeler() { return *m_basicLabeler; }
  // None while there is no detail rectangle.
  TileLabeler_t* GetDetailedLabeler() { return m_detailedLabeler.get(); }
  const gdi::Rect_t& GetDetailRect() const { return m_detailRect; }
  const geo::Box_t& GetViewBox() const { return m_viewBox; }
  const CosProjector_t& GetImageProjector() const { return m_projector; }
  gdi::LayerIntf_t* GetBasicLayer() const { return m_basicLayer.get(); }
  gdi::LayerIntf_t* GetDetailedLayer() const { return m_detailedLayer.get(); }
  float GetImageWidth() const { return m_imageWidth; }
  float GetImageHeight() const { return m_imageHeight; }
  bool IsActive() const { return m_active; }

 private:
  ProjectorIntf_t& ScaleProjector() const;
  gdi::Rect_t ComputeDetailRect() const;
  void UpdateLabelers();
  gdi::Color_t FillColour() const;
  void ClearLayers(const gdi::Color_t& colour);
  bool PaintTile(const Tile_t& tile);
  // Builds the image of the box from the held tiles; false (the image left
  // as it was) when its size is degenerate or beyond the image cap.
  bool Reassemble(const geo::Box_t& box);
  // A layer of at least w x h: the old one when it is large enough, else a
  // new one that is also at least as large as the old.
  std::unique_ptr<gdi::LayerIntf_t> GrowLayer(std::unique_ptr<gdi::LayerIntf_t> layer, float w, float h);
  void DrawImage(gdi::RenderIntf_t& renderer, const gdi::LayerIntf_t& layer, const gdi::Point_t& anchor,
                 bool rotated, const gdi::Rect_t* clip);
  void DrawDetailFrame(gdi::RenderIntf_t& renderer, gdi::Rect_t rect);
  void ReportProgress();

  AssemblerListener_t& m_progressListener;
  tdb::ProductSelection_t& m_productSelection;
  TileViewIntf_t& m_view;
  Scale_t& m_scale;
  TileFactory_t& m_factory;
  gdi::LayerFactoryIntf_t& m_tileRenderer;
  LabelRendererIntf_t& m_labelRenderer;
  std::unique_ptr<TileManager_t> m_tileManager;
  CosProjector_t m_projector;
  std::unique_ptr<gdi::LayerIntf_t> m_basicLayer;
  std::unique_ptr<gdi::LayerIntf_t> m_backLayer;
  float m_imageWidth = 0.0f;
  float m_imageHeight = 0.0f;
  std::unique_ptr<TileLabeler_t> m_basicLabeler;
  std::unique_ptr<gdi::LayerIntf_t> m_detailedLayer;
  std::unique_ptr<TileLabeler_t> m_detailedLabeler;
  gdi::Rect_t m_detailRect;
  geo::Box_t m_viewBox;
  std::uint8_t m_highestResolution = 0;
  bool m_detailedPainted = false;
  double m_lastResolution = 0.0;
  geo::Box_t m_coverage;
  bool m_coverageHoldsImage = false;
  bool m_coverageHoldsView = false;
  bool m_active = false;
};

}  // namespace map
