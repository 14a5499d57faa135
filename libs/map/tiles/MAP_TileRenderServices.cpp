/*
 * Moves the map factory held by the map cache to one tile and builds a map renderer or an
 * elevation grid from it. CreateRenderer and BuildElevationGrid both start with PrepareMaps, which
 * leaves the product in m_selection and the tile's box in the factory. The factory outlives a job,
 * so the next one may find its product already set and a basemap open.
 */
#include "map/tiles/MAP_TileRenderServices.h"

#include "map/geometry/MAP_Scale.h"
#include "map/maps/MAP_MapCache.h"
#include "map/render/MAP_MapRenderer.h"
#include "map/render/MAP_SimpleLabeler.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_DrawResolution.h"
#include "map/tiles/MAP_MapManager3d.h"
#include "mpl/MPL_Dem3d.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapStateSaver.h"
#include "tdb/TDB_Product.h"

namespace map {

MapTileRenderServices_t::MapTileRenderServices_t() : MapTileRenderServices_t(GetThreadMapCache()) {}

// Only a reference is kept, so the cache must outlive this object.
MapTileRenderServices_t::MapTileRenderServices_t(MapCache_t& mapCache) : m_mapCache(mapCache) {}

// The resolution is taken from the scale as it comes in, before the reference latitude is changed
// below.
std::uint8_t MapTileRenderServices_t::PrepareMaps(const TileDescriptor_t& descriptor, Scale_t& scale) {
  m_selection.Select(descriptor.GetProduct());
  const tdb::Product_t& product = m_selection.GetProduct();
  const std::uint8_t resolution = GetDrawResolution(scale.Projector());
  mpl::MapFactory_t& factory = m_mapCache.GetMapFactory();
  if (factory.GetProduct() != product.GetId()) factory.SetProduct(product.GetId());
  mpl::Map_t& basemap = factory.GetBaseMap();
  if (!basemap.IsOpen()) {
    // Leaving here or at the next check keeps the scale's latitude and the factory's view box as
    // they were.
    if (!product.GetRecord().hasBasemap) return 0;
    factory.OpenBaseMap(descriptor.GetCenter(), resolution, L"");
  }
  // Opening can fail without an exception, so the basemap is asked again before its bounds are
  // read.
  if (!basemap.IsOpen()) return 0;
  const geo::Box_t bounds = basemap.GetBounds();
  // The latitude depends on the basemap's bounds, so this can't move above the opening.
  scale.SetReferenceLatitude(product.GetReferenceLatitude(&bounds));
  factory.SelectBaseMap(descriptor.GetCenter(), resolution);
  mpl::MapStateSaver_t state(factory.GetBaseMap());
  state.SetResolution(resolution);
  factory.SetViewBox(descriptor.GetBox());
  return resolution;
}

std::unique_ptr<TileMapRendererIntf_t> MapTileRenderServices_t::CreateRenderer(const TileRenderJob_t& job,
                                                                               TileRenderTarget_t& target,
                                                                               const TileDrawSettings_t&,
                                                                               thr::CancelRequested_t& cancel) {
  // The result is not looked at: a renderer is made even when no basemap is open.
  PrepareMaps(job.descriptor, target.scale);
  m_displayMode = job.descriptor.GetDisplayMode();
  // The renderer gets addresses, not copies. The display mode is a member so that its address
  // stays good after this call returns.
  return CreateMapRenderer(&target.areaCanvas, &target.lineCanvas, &target.labeler, &m_mapCache, &m_selection,
                           &target.scale, &job.areaGroups, &job.lineGroups, &job.pointFilter,
                           &DisplaySettings_t::Instance(), &m_displayMode, 1, &cancel);
}

ElevationGrid_t MapTileRenderServices_t::BuildElevationGrid(const TileDescriptor_t& descriptor, Scale_t& scale,
                                                            const ElevationGridParameters_t& parameters,
                                                            thr::CancelRequested_t& cancel) {
  const std::uint8_t resolution = PrepareMaps(descriptor, scale);
  // With resolution 0 there is no open basemap to update the cache for, so even a detailed tile
  // skips this.
  if (descriptor.IsDetailed() && resolution != 0) m_mapCache.Update(m_selection.GetProduct(), resolution, cancel);
  MapManager3d_t manager(m_mapCache);
  // The first two flags are packed into one 16-bit value, low byte first: 1 and 1 give 1 + 256 =
  // 257.
  const mpl::Dem3dSettings_t settings{
      std::uint32_t(parameters.quality),
      std::uint16_t(parameters.flags[0] | (parameters.flags[1] << 8)), parameters.flags[2], parameters.flags[3],
      parameters.exaggeration};
  mpl::ElevationGrid_t grid;
  manager.BuildGrid(descriptor.GetBox(), descriptor.GetCenter(), scale.Projector().GetScale(), parameters.tolerance,
                    settings, grid);
  ElevationGrid_t result;
  result.columns = grid.columns;
  result.rows = grid.rows;
  result.heights = std::move(grid.values);
  return result;
}

std::uint32_t MapTileRenderServices_t::GetCurrentProduct() const { return m_mapCache.GetMapFactory().GetProduct(); }

void MapTileRenderServices_t::DropProduct(std::uint32_t product) {
  m_mapCache.Purge(product);
  mpl::MapFactory_t& factory = m_mapCache.GetMapFactory();
  mpl::Map_t& basemap = factory.GetBaseMap();
  // Another product's open basemap is left alone. Once closed, the next PrepareMaps opens one
  // again.
  if (basemap.IsOpen() && basemap.GetProductKey() == product) basemap.Close();
}

void MapTileRenderServices_t::ResetMapCache() { m_mapCache.Reset(); }

TileDrawSettings_t MapTileRenderServices_t::GetDrawSettings() const {
  const DisplaySettings_t& settings = DisplaySettings_t::Instance();
  TileDrawSettings_t draw;
  draw.renderingQuality = settings.GetRenderingQuality();
  draw.elevationExaggeration = settings.GetElevationExaggeration();
  draw.demShading = settings.GetDemShading();
  return draw;
}

}  // namespace map
