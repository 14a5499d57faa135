/*
 * Draws map coverage by handing a marker object to impl::MarkMaps, which calls back into it. The
 * marker decides which maps count and how each one is drawn, either from a screen map's region or
 * from an outline for a map id. The layer itself holds only its renderer and borrowed references,
 * so product, caches and client must outlive it.
 */
#include "map/display/MAP_MapBoundaryDisplayLayer.h"

#include "map/display/impl/MAP_MapMarking.h"
#include "mpl/MPL_MapReference.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductImageFiles.h"
#include "tdb/TDB_ProductSelection.h"

namespace map {

namespace {

class BoundaryMarker_t : public impl::MapMarkerIntf_t {
 public:
  BoundaryMarker_t(const tdb::Product_t& product, const ProjectorIntf_t& projector,
                   const MapBoundaryDisplayLayer_t::Client_t& client, VdbRenderer_t& renderer)
      : m_product(product), m_projector(projector), m_client(client), m_renderer(renderer) {}

  // A map with an index of its own areas has a precise screen region: it
  // is outlined unless layering hid part of it. Otherwise its region is its
  // rough extent, which counts only where it meets the basemap's part.
  bool PassesScreenMap(ScreenMapCache_t::ScreenMap_t& screenMap, const geo::Box_t& box) override {
    // Only a map that is both visible and clipped is turned away here; one that is not visible
    // passes whatever its clip region. The box plays no part in this branch.
    if (screenMap.map->HasAreas()) return !(screenMap.visible && screenMap.clipRegion.IsSet());
    const geo::Box_t mapBox = impl::BoxOfScreenPolygon(m_projector, screenMap.screenRegion);
    // An empty box on either side means no match, so neither reaches the intersection.
    return !box.IsEmpty() && !mapBox.IsEmpty() && !box.Intersection(mapBox).IsEmpty();
  }
  // The two switches are independent; with both on, the fill is drawn after the outline.
  void DrawScreenMap(ScreenMapCache_t::ScreenMap_t& screenMap) override {
    if (m_client.ShowBoundaries()) m_renderer.DrawMapBoundaryOutline(screenMap.screenRegion);
    if (m_client.FillBoundaries()) m_renderer.FillMapBoundary(screenMap.screenRegion);
  }
  bool PassesMapId(std::uint32_t mapId) override {
    return tdb::ProductImageFiles_t::Instance().HasMapImage(m_product, mapId);
  }
  void DrawRegion(const MapLineView_t& outline) override {
    if (m_client.ShowBoundaries()) m_renderer.DrawMapBoundaryRegionOutline(outline);
    if (m_client.FillBoundaries()) m_renderer.FillMapBoundaryRegion(outline);
  }

 private:
  const tdb::Product_t& m_product;
  const ProjectorIntf_t& m_projector;
  const MapBoundaryDisplayLayer_t::Client_t& m_client;
  VdbRenderer_t& m_renderer;
};

}  // namespace

MapBoundaryDisplayLayer_t::MapBoundaryDisplayLayer_t(const tdb::ProductSelection_t& productSelection,
                                                     const ProjectorIntf_t& projector, MapCache_t& mapCache,
                                                     ScreenMapCache_t& screenMaps, const Client_t& client,
                                                     CanvasIntf_t& canvas)
    : m_renderer(std::make_unique<VdbRenderer_t>(projector, canvas)),
      m_productSelection(productSelection),
      m_projector(projector),
      m_mapCache(mapCache),
      m_screenMaps(screenMaps),
      m_client(client) {}

MapBoundaryDisplayLayer_t::~MapBoundaryDisplayLayer_t() {
  try {
    // Reset here rather than left to the member's own destruction, so that an exception from the
    // renderer is caught instead of ending the process.
    m_renderer.reset();
  } catch (...) {
  }
}

void MapBoundaryDisplayLayer_t::Draw() {
  if (!m_client.ShowBoundaries() && !m_client.FillBoundaries()) return;
  // Tested before the product is fetched: with a closed basemap the layer draws nothing and a
  // missing product raises no exception.
  if (!m_mapCache.GetMapFactory().GetBaseMap().IsOpen()) return;
  BoundaryMarker_t marker(m_productSelection.GetProduct(), m_projector, m_client, *m_renderer);
  impl::MarkMaps(m_projector, m_mapCache, m_screenMaps, m_productSelection, marker);
}

}  // namespace map
