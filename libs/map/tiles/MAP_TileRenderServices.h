#pragma once
// The map side of a tile worker: the product of a job selected, the map
// factory of the worker's thread moved to the tile, a map renderer made by
// the renderer factory over the tile's canvases, and the tile's elevation
// grid from the maps' elevation data. One per worker, used on its thread.

#include <cstdint>
#include <memory>

#include "map/tiles/MAP_TileRenderIntf.h"
#include "tdb/TDB_ProductSelection.h"

namespace map {

class MapCache_t;

class MapTileRenderServices_t : public TileRenderServicesIntf_t {
 public:
  // Over the calling thread's map cache.
  MapTileRenderServices_t();
  // Over a map cache the caller keeps (tests, benchmarks).
  explicit MapTileRenderServices_t(MapCache_t& mapCache);

  std::unique_ptr<TileMapRendererIntf_t> CreateRenderer(const TileRenderJob_t& job, TileRenderTarget_t& target,
                                                        const TileDrawSettings_t& settings,
                                                        thr::CancelRequested_t& cancel) override;
  ElevationGrid_t BuildElevationGrid(const TileDescriptor_t& descriptor, Scale_t& scale,
                                     const ElevationGridParameters_t& parameters,
                                     thr::CancelRequested_t& cancel) override;
  std::uint32_t GetCurrentProduct() const override;
  void DropProduct(std::uint32_t product) override;
  void ResetMapCache() override;
  TileDrawSettings_t GetDrawSettings() const override;

 private:
  // Selects the product and moves the factory to the tile; the draw
  // resolution of the scale, 0 when the product has no basemap open.
  std::uint8_t PrepareMaps(const TileDescriptor_t& descriptor, Scale_t& scale);

  MapCache_t& m_mapCache;
  tdb::ProductSelection_t m_selection;
  std::int32_t m_displayMode = 0;
};

}  // namespace map
