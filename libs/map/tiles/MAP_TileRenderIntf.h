#pragma once
// What a tile needs to be drawn: the render job the tile factory queues, the
// display settings a tile reads, and the map side that turns a job into a
// renderer and an elevation grid.
//
// The tile engine sees the map renderers, the map factory and the map cache
// only through TileRenderServicesIntf_t, which MapTileRenderServices_t
// implements over the renderer factory. Tests give a double of it.

#include <cstdint>
#include <memory>
#include <vector>

#include "gdi/GDI_RenderIntf.h"
#include "map/render/MAP_MapRendererIntf.h"
#include "map/tiles/MAP_TileDescriptor.h"
#include "mpl/MPL_FeatureTypeFilter.h"

namespace thr {
class CancelRequested_t;
}

namespace map {

class CanvasIntf_t;
class Scale_t;
class SimpleLabeler_t;

// The element the tile factory queues.
struct TileRenderJob_t {
  TileDescriptor_t descriptor;
  std::vector<mpl::FeatureTypeFilter_t> areaGroups;
  std::vector<mpl::FeatureTypeFilter_t> lineGroups;
  mpl::FeatureTypeFilter_t pointFilter;
  gdi::LayerFactoryIntf_t* imageFactory = nullptr;
  bool elevation = false;
};

// The display settings a tile job reads, at their defaults.
struct TileDrawSettings_t {
  std::int32_t renderingQuality = 0;       // "RenderingQuality"
  std::int32_t elevationExaggeration = 100;  // "ElevationExaggeration", percent
  bool demShading = false;                 // "DemShading"
};

// The grid parameters of an elevation job.
struct ElevationGridParameters_t {
  std::int32_t quality = 0;
  std::uint8_t flags[4] = {1, 0, 1, 0};
  double exaggeration = 1.0;
  double tolerance = 0.0;
};

// A tile's grid: heights row after row.
struct ElevationGrid_t {
  std::uint32_t columns = 0;
  std::uint32_t rows = 0;
  std::vector<float> heights;
};

// Where a renderer draws a tile.
struct TileRenderTarget_t {
  CanvasIntf_t& areaCanvas;
  CanvasIntf_t& lineCanvas;  // the area canvas when the tile has one layer
  SimpleLabeler_t& labeler;
  Scale_t& scale;
};

// The map renderers draw a tile through their own interface.
using TileMapRendererIntf_t = MapRendererIntf_t;

class TileRenderServicesIntf_t {
 public:
  virtual ~TileRenderServicesIntf_t() = default;
  // Selects the job's product, opens and updates its basemap around the
  // tile's centre and sets the scale's reference latitude, then makes the
  // renderer for the target.
  virtual std::unique_ptr<TileMapRendererIntf_t> CreateRenderer(const TileRenderJob_t& job,
                                                                TileRenderTarget_t& target,
                                                                const TileDrawSettings_t& settings,
                                                                thr::CancelRequested_t& cancel) = 0;
  // Prepares the maps of the descriptor as for rendering (detail maps
  // loaded for a detailed tile) and builds its elevation grid.
  virtual ElevationGrid_t BuildElevationGrid(const TileDescriptor_t& descriptor, Scale_t& scale,
                                             const ElevationGridParameters_t& parameters,
                                             thr::CancelRequested_t& cancel) = 0;
  // The product the map factory has open (0 for none).
  virtual std::uint32_t GetCurrentProduct() const = 0;
  // Drops this thread's open maps of the product and closes the basemap
  // when it is the product's.
  virtual void DropProduct(std::uint32_t product) = 0;
  // Ends a job: this thread's map cache lets its maps go.
  virtual void ResetMapCache() = 0;
  // The display settings a job is drawn with.
  virtual TileDrawSettings_t GetDrawSettings() const { return {}; }
};

// The grid parameters for the display settings.
ElevationGridParameters_t MakeElevationGridParameters(const TileDrawSettings_t& settings);

}  // namespace map
