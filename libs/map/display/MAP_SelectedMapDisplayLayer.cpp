/*
 * Outlines the maps of the current product that are in the database's map set. Draw builds a
 * short-lived marker over that set and passes it to the shared marking routine together with the
 * map caches. The marker answers which maps belong to the set and draws their outlines with the
 * layer's renderer.
 */
#include "map/display/MAP_SelectedMapDisplayLayer.h"

#include "map/display/impl/MAP_MapMarking.h"
#include "mpl/MPL_MapReference.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductSelection.h"
#include "vdb/database/VDB_Database.h"

namespace map {

namespace {

// Holds references to the database's table and the layer's renderer, so it must not outlive the
// Draw call that makes it. Product id and layered flag are read once, which ties a marker to one
// product.
class SelectedMapMarker_t : public impl::MapMarkerIntf_t {
 public:
  SelectedMapMarker_t(const vdb::Database_t& database, const tdb::Product_t& product, VdbRenderer_t& renderer)
      : m_maps(database.GetMaps()),
        m_productId(product.GetId()),
        m_layered(product.GetRecord().layered),
        m_renderer(renderer) {}

  // The box plays no part: membership in the set is decided by map id alone, by the same test as
  // for maps given only by id.
  bool PassesScreenMap(ScreenMapCache_t::ScreenMap_t& screenMap, const geo::Box_t&) override {
    return PassesMapId(screenMap.map->GetMapId());
  }
  void DrawScreenMap(ScreenMapCache_t::ScreenMap_t& screenMap) override {
    m_renderer.DrawSelectedMapOutline(screenMap.screenRegion, m_layered);
  }
  // The map set's entries are keyed by the map id and the product id.
  bool PassesMapId(std::uint32_t mapId) override {
    // Builds a probe entry whose strings can stay empty because they are not part of the key. If
    // the set holds map 5 of product 1, map 5 passes while product 1 is current but not while
    // product 2 is.
    return m_maps.count(vdb::Map_t(mapId, L"", m_productId, L"", L"")) != 0;
  }
  void DrawRegion(const MapLineView_t& outline) override { m_renderer.DrawSelectedMapRegion(outline, m_layered); }

 private:
  const vdb::Database_t::MapTable_t& m_maps;
  std::uint32_t m_productId;
  bool m_layered;
  VdbRenderer_t& m_renderer;
};

}  // namespace

SelectedMapDisplayLayer_t::SelectedMapDisplayLayer_t(const vdb::Database_t& database,
                                                     const tdb::ProductSelection_t& productSelection,
                                                     const ProjectorIntf_t& projector, MapCache_t& mapCache,
                                                     ScreenMapCache_t& screenMaps, CanvasIntf_t& canvas,
                                                     std::int32_t canvasGroup)
    : m_renderer(std::make_unique<VdbRenderer_t>(projector, canvas)),
      m_database(database),
      m_productSelection(productSelection),
      m_projector(projector),
      m_mapCache(mapCache),
      m_screenMaps(screenMaps),
      m_canvasGroup(canvasGroup) {}

SelectedMapDisplayLayer_t::~SelectedMapDisplayLayer_t() {
  try {
    m_renderer.reset();
  } catch (...) {
  }
}

void SelectedMapDisplayLayer_t::Draw() {
  // With nothing selected the work ends here, before the product is asked for or any map is looked
  // up.
  if (m_database.GetMaps().empty()) return;
  if (!m_mapCache.GetMapFactory().GetBaseMap().IsOpen()) return;
  SelectedMapMarker_t marker(m_database, m_productSelection.GetProduct(), *m_renderer);
  impl::MarkMaps(m_projector, m_mapCache, m_screenMaps, m_productSelection, marker);
}

}  // namespace map
