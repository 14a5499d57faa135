#pragma once
// One map tile: a 512 x 512-pixel (or smaller, at the grid's edges) piece of
// the map at one level, rendered once on a tile worker and then shared by
// the tile caches and the displays. It holds an area canvas, in shared-cache
// mode a separate line canvas, its labels and an optional elevation grid, and
// it writes and reads itself as a tile file.

#include <cstdint>
#include <memory>
#include <vector>

#include "gdi/GDI_Layer.h"
#include "glo/GLO_SmartPtr.h"
#include "map/render/MAP_SimpleLabeler.h"
#include "map/tiles/MAP_TileCanvas.h"
#include "map/tiles/MAP_TileDescriptor.h"
#include "map/tiles/MAP_TileRenderIntf.h"

namespace bin {
class istream;
class ostream;
}  // namespace bin

namespace map {

class Tile_t : public glo::RefCounter_t {
 public:
  // Pixels a tile is at most wide or high; a tile file claiming more is bad.
  static constexpr float kMaxPixels = 512.0f;

  // A tile to read from a file: the default descriptor.
  explicit Tile_t(gdi::LayerFactoryIntf_t* imageFactory);
  Tile_t(const TileDescriptor_t& descriptor, gdi::LayerFactoryIntf_t* imageFactory);
  ~Tile_t() noexcept(false) override;

  const TileDescriptor_t& GetDescriptor() const { return m_descriptor; }
  std::uint8_t GetResolution() const { return m_resolution; }

  // New area canvas (and line canvas when asked) over bitmap layers of the
  // size, a new labeler for the tile's box, drawing rectangles set.
  void CreateLayers(const gdi::Size_t& size, bool secondLayer);
  bool HasLineLayer() const { return m_lineCanvas != nullptr; }
  // glo::Assert_t when the tile has no such canvas.
  TileCanvas_t& GetAreaCanvas() const;
  TileCanvas_t& GetLineCanvas() const;
  // The bitmap layers under the canvases (glo::Assert_t without one).
  gdi::Layer_t& GetAreaLayer() const;
  gdi::Layer_t& GetLineLayer() const;

  // Draws the map into the tile through the renderer the services make;
  // the renderer's exceptions (a cancelled rendering included) propagate.
  void Render(TileRenderServicesIntf_t& services, const TileRenderJob_t& job, const TileDrawSettings_t& settings,
              thr::CancelRequested_t& cancel, bool secondLayer);
  // Computes the elevation grid of the tile's box.
  void AddElevationGrid(TileRenderServicesIntf_t& services, const TileDrawSettings_t& settings,
                        thr::CancelRequested_t& cancel);

  // Merges area and line layer into the composed image; nothing without a
  // line layer.
  void Compose();
  // The image to draw: the composed one (rebuilt when dirty), else the area
  // layer's.
  const gdi::DibSection_t& GetImage();
  // Overlays under the tile changed: the composed image is built again.
  // A cached tile is shared as constant; the flag is the cache's to set.
  void SetDirty() const { m_dirty = true; }
  bool IsDirty() const { return m_dirty; }

  SimpleLabeler_t& GetLabeler() const;
  // A tile that was never drawn or read has no labels.
  bool HasLabeler() const { return m_labeler != nullptr; }

  bool HasElevationGrid() const { return m_gridColumns != 0 && m_gridRows != 0; }
  std::uint32_t GetGridColumns() const { return m_gridColumns; }
  std::uint32_t GetGridRows() const { return m_gridRows; }
  const std::vector<float>& GetElevationGrid() const { return m_grid; }
  // Heights row after row; columns x rows values (glo::Assert_t otherwise).
  void SetElevationGrid(std::uint32_t columns, std::uint32_t rows, std::vector<float> heights);

  // The tile file's content.
  void Write(bin::ostream& stream) const;
  // Reads a tile file's content that must describe the requested tile; any
  // fault (another tile, another version, nothing drawn, a size beyond 512
  // pixels, blocks longer than the bytes left) sets fail on the stream and
  // leaves the tile empty, to be rendered again.
  void Read(bin::istream& stream, const TileDescriptor_t& requested);
  // Writes the tile's file in the tile-cache folder (or the given folder)
  // through a temporary file renamed over it; failures raise
  // win::FileError_t and leave an older file as it was.
  void Save() const;
  void Save(const std::wstring& folder) const;
  // Reads the tile's file; false (the tile left empty) when it is missing
  // or bad.
  bool Load(const std::wstring& path, const TileDescriptor_t& requested);

 private:
  void Reset();

  TileDescriptor_t m_descriptor;
  std::uint8_t m_resolution = 0;
  std::unique_ptr<TileCanvas_t> m_lineCanvas;
  std::unique_ptr<TileCanvas_t> m_areaCanvas;
  std::unique_ptr<SimpleLabeler_t> m_labeler;
  std::vector<float> m_grid;
  std::uint32_t m_gridColumns = 0;
  std::uint32_t m_gridRows = 0;
  gdi::LayerFactoryIntf_t* m_imageFactory;
  std::unique_ptr<gdi::LayerIntf_t> m_composed;
  mutable bool m_dirty = true;
};

using TilePtr_t = glo::SmartPtr_t<Tile_t>;
using ConstTilePtr_t = glo::SmartPtr_t<const Tile_t>;

}  // namespace map
